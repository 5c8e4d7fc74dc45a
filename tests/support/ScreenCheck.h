// Checks of what a child sees, for end-to-end runs on the sample title: a
// text is drawn where its screen puts it, not covered, and readable against
// what lies behind it (measured on the screenshot); a place meant to be empty
// shows only what lies behind; the title has every file the run asked for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/GoldenImage.h"

namespace zoq_test {

// The lowest contrast a text may have against what lies behind it.
const double kReadableContrast = 3.0;

struct Rgb {
    int r, g, b;
};

// Relative luminance of an sRGB colour (0 black to 1 white).
inline double Luminance(const Rgb& p_c)
{
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p_c.r) + 0.7152 * lin(p_c.g) + 0.0722 * lin(p_c.b);
}

// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
inline double Contrast(const Rgb& p_a, const Rgb& p_b)
{
    const double a = Luminance(p_a), b = Luminance(p_b);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A text on the screen: its box in screen pixels and the colour it is drawn in.
struct ScreenText {
    const char* szName;
    int x, y, w, h;
    Rgb ink;
};

inline bool Near(const uint8_t* p_px, const Rgb& p_c, int p_iTolerance)
{
    return std::abs(p_px[0] - p_c.r) <= p_iTolerance && std::abs(p_px[1] - p_c.g) <= p_iTolerance &&
           std::abs(p_px[2] - p_c.b) <= p_iTolerance;
}

// The text is drawn in its box (some pixels show its colour: a text covered by
// a picture shows none) and what lies behind it (the most common colour of the
// box's other pixels) is at least 3:1 from the colour its pixels show.
inline ::testing::AssertionResult TextReadable(const Image& p_shot, const ScreenText& p_t)
{
    const int kInkTolerance = 24;  // the glyphs' cores; their smoothed edges blend into the background
    const int kMinInkPixels = 6;
    int x0 = std::max(p_t.x, 0), y0 = std::max(p_t.y, 0);
    int x1 = std::min(p_t.x + p_t.w, p_shot.iWidth), y1 = std::min(p_t.y + p_t.h, p_shot.iHeight);
    if (x0 >= x1 || y0 >= y1) return ::testing::AssertionFailure() << p_t.szName << ": off the screen";
    int iInk = 0;
    long sum[3] = {0, 0, 0};
    std::map<uint32_t, int> others;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = p_shot.At(x, y);
            if (Near(p, p_t.ink, kInkTolerance)) {
                ++iInk;
                for (int i = 0; i < 3; ++i) sum[i] += p[i];
            } else {
                ++others[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
            }
        }
    if (iInk < kMinInkPixels)
        return ::testing::AssertionFailure()
               << p_t.szName << ": not drawn or covered (" << iInk << " pixels of its colour in its box)";
    if (others.empty()) return ::testing::AssertionFailure() << p_t.szName << ": nothing but its colour in its box";
    uint32_t uBack = 0;
    int iBest = -1;
    for (const auto& kv : others)
        if (kv.second > iBest) {
            iBest = kv.second;
            uBack = kv.first;
        }
    const Rgb ink = {int(sum[0] / iInk), int(sum[1] / iInk), int(sum[2] / iInk)};
    const Rgb back = {int(uBack >> 16), int((uBack >> 8) & 0xFF), int(uBack & 0xFF)};
    const double c = Contrast(ink, back);
    if (c < kReadableContrast)
        return ::testing::AssertionFailure() << p_t.szName << ": contrast " << c << ":1 of " << ink.r << "," << ink.g
                                             << "," << ink.b << " on " << back.r << "," << back.g << "," << back.b;
    return ::testing::AssertionSuccess();
}

// Whether p_uColour shows p_iBeyond pixels beyond a side of the box: a
// backdrop runs on past the text, where a mark drawn over it ends near it.
inline bool ColourBeyondBox(const Image& p_shot, int p_x0, int p_y0, int p_x1, int p_y1, uint32_t p_uColour,
                            int p_iBeyond)
{
    auto shows = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= p_shot.iWidth || y >= p_shot.iHeight) return false;
        const uint8_t* p = p_shot.At(x, y);
        return ((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]) == p_uColour;
    };
    for (int y = p_y0; y < p_y1; ++y)
        if (shows(p_x0 - p_iBeyond, y) || shows(p_x1 - 1 + p_iBeyond, y)) return true;
    for (int x = p_x0; x < p_x1; ++x)
        if (shows(x, p_y0 - p_iBeyond) || shows(x, p_y1 - 1 + p_iBeyond)) return true;
    return false;
}

// Nothing else is drawn over the text: every pixel of its box shows its
// colour, what lies behind it (the box's most common other colour, and the
// next one too where the backdrop changes across the box, as at a hill's
// edge, and runs on well past it) or a blend of the text with it (its
// smoothed edges). A mark drawn over it shows another colour.
inline ::testing::AssertionResult TextUncovered(const Image& p_shot, const ScreenText& p_t)
{
    const int kBlendTolerance = 48;
    const double kMostForeign = 0.08;
    const int x0 = std::max(p_t.x, 0), y0 = std::max(p_t.y, 0);
    const int x1 = std::min(p_t.x + p_t.w, p_shot.iWidth), y1 = std::min(p_t.y + p_t.h, p_shot.iHeight);
    if (x0 >= x1 || y0 >= y1) return ::testing::AssertionFailure() << p_t.szName << ": off the screen";
    std::map<uint32_t, int> others;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = p_shot.At(x, y);
            if (!Near(p, p_t.ink, 24)) ++others[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
        }
    const int kBackdropRunsOn = 24;
    uint32_t uBack = 0, uNext = 0;
    int iBest = -1, iNext = -1;
    for (const auto& kv : others)
        if (kv.second > iBest) {
            iNext = iBest, uNext = uBack;
            iBest = kv.second, uBack = kv.first;
        } else if (kv.second > iNext) {
            iNext = kv.second, uNext = kv.first;
        }
    std::vector<uint32_t> backs = {uBack};
    if (iNext > 0 && ColourBeyondBox(p_shot, x0, y0, x1, y1, uNext, kBackdropRunsOn)) backs.push_back(uNext);
    // Whether the pixel lies on the blend of colour p_a with colour p_uB.
    auto blend = [kBlendTolerance](const uint8_t* p, const double p_a[3], uint32_t p_uB) {
        const double b[3] = {double(p_uB >> 16), double((p_uB >> 8) & 0xFF), double(p_uB & 0xFF)};
        double len2 = 0, t = 0;
        for (int i = 0; i < 3; ++i) len2 += (p_a[i] - b[i]) * (p_a[i] - b[i]), t += (p[i] - b[i]) * (p_a[i] - b[i]);
        t = len2 > 0 ? std::min(1.0, std::max(0.0, t / len2)) : 0;
        double d2 = 0;
        for (int i = 0; i < 3; ++i) {
            const double e = p[i] - (b[i] + t * (p_a[i] - b[i]));
            d2 += e * e;
        }
        return d2 <= kBlendTolerance * kBlendTolerance;
    };
    const double ink[3] = {double(p_t.ink.r), double(p_t.ink.g), double(p_t.ink.b)};
    const double next[3] = {double(uNext >> 16), double((uNext >> 8) & 0xFF), double(uNext & 0xFF)};
    int iForeign = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = p_shot.At(x, y);
            // The ink over a background, or the backdrop's own smoothed edge.
            const bool edge = backs.size() == 2 && blend(p, next, uBack);
            if (!edge && std::none_of(backs.begin(), backs.end(), [&](uint32_t c) { return blend(p, ink, c); }))
                ++iForeign;
        }
    const double share = double(iForeign) / ((x1 - x0) * (y1 - y0));
    if (share <= kMostForeign) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << p_t.szName << ": " << int(share * 100)
                                         << " % of its box shows neither it nor what lies behind it";
}

// No pixel of the box shows p_ink: what is meant to be off the screen or
// hidden leaves nothing of its colour there.
inline ::testing::AssertionResult NothingOfColour(const Image& p_shot, const char* p_szWhat, int p_x, int p_y, int p_w,
                                                  int p_h, const Rgb& p_ink)
{
    int n = 0;
    for (int y = std::max(p_y, 0); y < std::min(p_y + p_h, p_shot.iHeight); ++y)
        for (int x = std::max(p_x, 0); x < std::min(p_x + p_w, p_shot.iWidth); ++x)
            if (Near(p_shot.At(x, y), p_ink, 24)) ++n;
    if (n == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << p_szWhat << ": " << n << " pixels show where nothing should";
}

}  // namespace zoq_test
