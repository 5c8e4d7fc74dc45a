#pragma once
// What a child sees, measured on the host's screenshots alone (no view
// tree): a control drawn whole where its screen puts it, text ink kept off
// the screen's edges and out of a button, a scrolling layer's edge without a
// seam, and a change of screen that darkens the whole picture evenly, shows
// no screen half built and brings the next screen in with a fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/GoldenImage.h"
#include "support/ScreenCheck.h"

namespace shotcheck {

using zoq_test::Image;
using zoq_test::Rgb;

struct Box {
    int x, y, w, h;
};

inline bool Close(const uint8_t* p_px, const Rgb& p_c, int p_iTolerance)
{
    return std::abs(p_px[0] - p_c.r) <= p_iTolerance && std::abs(p_px[1] - p_c.g) <= p_iTolerance &&
           std::abs(p_px[2] - p_c.b) <= p_iTolerance;
}

inline std::string Where(const Box& p_b)
{
    return std::to_string(p_b.x) + "," + std::to_string(p_b.y) + " size " + std::to_string(p_b.w) + "x" +
           std::to_string(p_b.h);
}

// A control is drawn whole where its screen puts it: its box lies inside the
// screen and at least 40 % of the box shows the control's face colours (one
// or the other of a flashing button; a button parked off the screen, hidden
// or cut by the edge shows little or none of them there).
inline ::testing::AssertionResult ControlWhole(const Image& p_shot, const char* p_szName, const Box& p_b,
                                               const std::vector<Rgb>& p_lFaces)
{
    if (p_b.x < 0 || p_b.y < 0 || p_b.x + p_b.w > p_shot.iWidth || p_b.y + p_b.h > p_shot.iHeight)
        return ::testing::AssertionFailure() << p_szName << " at " << Where(p_b) << " runs past the screen's edge";
    int n = 0;
    for (int y = p_b.y; y < p_b.y + p_b.h; ++y)
        for (int x = p_b.x; x < p_b.x + p_b.w; ++x)
            for (const Rgb& face : p_lFaces)
                if (Close(p_shot.At(x, y), face, 30)) {
                    ++n;
                    break;
                }
    const double share = double(n) / (p_b.w * p_b.h);
    if (share >= 0.4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << p_szName << " is not drawn at " << Where(p_b) << ": " << int(share * 100)
                                         << " % of its box shows its face colour " << p_lFaces[0].r << ","
                                         << p_lFaces[0].g << "," << p_lFaces[0].b;
}

// Text ink touches none of the screen's four outermost rows and columns: a
// text cut by the edge has its glyphs running into them.
inline ::testing::AssertionResult InkOffTheEdges(const Image& p_shot, const char* p_szWhat, const Rgb& p_ink)
{
    const int w = p_shot.iWidth, h = p_shot.iHeight;
    int n = 0, firstX = -1, firstY = -1;
    auto look = [&](int x, int y) {
        if (!Close(p_shot.At(x, y), p_ink, 24)) return;
        if (n++ == 0) firstX = x, firstY = y;
    };
    for (int x = 0; x < w; ++x) look(x, 0), look(x, h - 1);
    for (int y = 1; y < h - 1; ++y) look(0, y), look(w - 1, y);
    if (n == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << p_szWhat << ": " << n << " pixels of text ink on the screen's edge, the "
                                         << "first at " << firstX << "," << firstY;
}

// How many pixels of the box show the colour (within p_iTolerance).
inline int CountColour(const Image& p_shot, const Box& p_b, const Rgb& p_c, int p_iTolerance)
{
    int n = 0;
    for (int y = std::max(p_b.y, 0); y < std::min(p_b.y + p_b.h, p_shot.iHeight); ++y)
        for (int x = std::max(p_b.x, 0); x < std::min(p_b.x + p_b.w, p_shot.iWidth); ++x)
            if (Close(p_shot.At(x, y), p_c, p_iTolerance)) ++n;
    return n;
}

// The rows from the highest to the lowest pixel of the colour (within 24),
// or -1, -1 when none shows.
inline std::pair<int, int> RowsOf(const Image& p_shot, const Rgb& p_c)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < p_shot.iHeight; ++y)
        for (int x = 0; x < p_shot.iWidth; ++x)
            if (Close(p_shot.At(x, y), p_c, 24)) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

// ---- scrolling layers ----

// Per column, the top of a layer's silhouette: the first row from p_iFrom
// down to p_iTo whose pixel shows the layer's colour, right under a pixel of
// one of the colours that lie behind it (sky, haze); -1 where something else
// covers the edge (a cloud, a button, a character) or the layer is not there.
inline std::vector<int> SilhouetteTops(const Image& p_shot, const Rgb& p_layer, const std::vector<Rgb>& p_lBehind,
                                       int p_iFrom, int p_iTo, int p_iBlend = 2)
{
    std::vector<int> tops(static_cast<size_t>(p_shot.iWidth), -1);
    p_iFrom = std::max(p_iFrom, 1);
    p_iTo = std::min(p_iTo, p_shot.iHeight);
    for (int x = 0; x < p_shot.iWidth; ++x)
        for (int y = p_iFrom; y < p_iTo; ++y) {
            if (!Close(p_shot.At(x, y), p_layer, 6)) continue;
            // The smoothed edge blends the two colours over a row (over a
            // few more where the picture is stretched, p_iBlend): look that
            // far up for what lies behind.
            for (int up = 1; up <= p_iBlend && y - up >= 0 && tops[static_cast<size_t>(x)] < 0; ++up)
                for (const Rgb& c : p_lBehind)
                    if (Close(p_shot.At(x, y - up), c, 6)) {
                        tops[static_cast<size_t>(x)] = y;
                        break;
                    }
            break;
        }
    return tops;
}

// The columns where the silhouette's top jumps by more than p_iStep rows
// from the column before while it runs on smoothly on both sides (two
// columns measured on each): a seam between two tiles that do not meet. A
// single column out of line (a spark, a star passing the edge) is none.
inline std::vector<int> Seams(const std::vector<int>& p_lTops, int p_iStep)
{
    std::vector<int> seams;
    auto smooth = [&](size_t a, size_t b) {
        return p_lTops[a] >= 0 && p_lTops[b] >= 0 && std::abs(p_lTops[a] - p_lTops[b]) <= p_iStep;
    };
    for (size_t x = 2; x + 1 < p_lTops.size(); ++x)
        if (p_lTops[x] >= 0 && p_lTops[x - 1] >= 0 && std::abs(p_lTops[x] - p_lTops[x - 1]) > p_iStep &&
            smooth(x - 2, x - 1) && smooth(x, x + 1))
            seams.push_back(static_cast<int>(x));
    return seams;
}

// How far a silhouette moved left between two pictures, 0 to p_iMost
// pixels: the shift that best lays the earlier tops over the later ones (the
// layer may also have moved up or down by a whole number of rows); -1 when
// too few columns were measured in both.
inline int ShiftLeft(const std::vector<int>& p_lBefore, const std::vector<int>& p_lAfter, int p_iMost)
{
    int best = -1;
    double bestCost = 1e18;
    const int w = static_cast<int>(p_lAfter.size());
    const int every = std::max(1, w / 320);  // enough columns to tell the shifts apart
    std::vector<int> d;
    for (int s = 0; s <= p_iMost; ++s) {
        d.clear();
        for (int x = 0; x + s < w; x += every) {
            const int a = p_lAfter[static_cast<size_t>(x)], b = p_lBefore[static_cast<size_t>(x + s)];
            if (a >= 0 && b >= 0) d.push_back(a - b);
        }
        if (d.size() < 30) continue;
        std::nth_element(d.begin(), d.begin() + static_cast<long>(d.size() / 2), d.end());
        const int dy = d[d.size() / 2];
        double cost = 0;
        for (int v : d) cost += std::min(std::abs(v - dy), 8);
        cost /= double(d.size());
        if (cost < bestCost) bestCost = cost, best = s;
    }
    return bestCost <= 1.5 ? best : -1;
}

// ---- fades ----

// How a picture stands to a screen's settled picture under an even fade,
// which multiplies every pixel by one factor f (0 black, 1 the screen as it
// settles): measured on the pixels of the settled screen's most common
// colour (its backdrop) that still show its hue, in the cells of a 12 x 8
// grid over the screen; f is the median of the cells' factors. The fade is
// even when nearly all cells agree with f: a view that slides or grows while the screen fades in moves
// over a few cells' backdrop, while a fade that misses part of the screen,
// or a picture left over from another, differs over a whole region.
struct FadeMeasure {
    bool bMeasured = false;  // enough of the backdrop showed its hue to measure
    double f = 0;
    bool bEven = false;
    double spread = 0;  // how far the cells that disagree most lie from f
};

// A settled screen ready for measuring fades against: its backdrop colour and,
// per cell, up to a few hundred of its backdrop pixels.
class FadeRef {
public:
    explicit FadeRef(const Image& p_settled) : m_iWidth(p_settled.iWidth), m_iHeight(p_settled.iHeight)
    {
        const int w = p_settled.iWidth, h = p_settled.iHeight;
        std::vector<uint32_t> samples;
        for (int y = 0; y < h; y += 4)
            for (int x = 0; x < w; x += 4) {
                const uint8_t* p = p_settled.At(x, y);
                samples.push_back((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
            }
        std::sort(samples.begin(), samples.end());
        uint32_t backdrop = 0;
        size_t bestRun = 0;
        for (size_t i = 0; i < samples.size();) {
            size_t j = i;
            while (j < samples.size() && samples[j] == samples[i]) ++j;
            if (j - i > bestRun) bestRun = j - i, backdrop = samples[i];
            i = j;
        }
        m_aBackdrop[0] = int(backdrop >> 16), m_aBackdrop[1] = int((backdrop >> 8) & 0xFF),
        m_aBackdrop[2] = int(backdrop & 0xFF);
        const int* bc = m_aBackdrop;
        m_iChannel = bc[0] >= bc[1] && bc[0] >= bc[2] ? 0 : (bc[1] >= bc[2] ? 1 : 2);
        // About 200 samples a cell at most: the step grows with the screen.
        const int step = std::max(2, w / 240);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                std::vector<size_t> cell;
                for (int y = r * h / kRows; y < (r + 1) * h / kRows; y += step)
                    for (int x = c * w / kCols; x < (c + 1) * w / kCols; x += step) {
                        const uint8_t* p = p_settled.At(x, y);
                        if (p[0] == bc[0] && p[1] == bc[1] && p[2] == bc[2])
                            cell.push_back((static_cast<size_t>(y) * w + x) * 4);
                    }
                if (cell.size() >= size_t(kEnough)) m_lCells.push_back(std::move(cell));
            }
    }

    FadeMeasure Measure(const Image& p_frame) const
    {
        FadeMeasure m;
        const int* bc = m_aBackdrop;
        if (p_frame.iWidth != m_iWidth || p_frame.iHeight != m_iHeight || bc[m_iChannel] < 40) return m;
        std::vector<double> cellF, ratios;
        for (const std::vector<size_t>& cell : m_lCells) {
            ratios.clear();
            for (size_t at : cell) {
                const uint8_t* p = &p_frame.lRGBA[at];
                const double f = p[m_iChannel] / double(bc[m_iChannel]);
                // A dimmed backdrop keeps its hue: the three channels fall by
                // one factor. A view moving over it (a tile popping up, a list
                // sliding in) shows its own colours.
                if (f > 0.1) {
                    double lo = 9, hi = 0;
                    for (int k = 0; k < 3; ++k) {
                        if (bc[k] < 24) continue;
                        const double r = p[k] / double(bc[k]);
                        lo = std::min(lo, r), hi = std::max(hi, r);
                    }
                    if (hi - lo > 0.08 + 2.0 / bc[m_iChannel]) continue;
                }
                ratios.push_back(f);
            }
            if (ratios.size() < size_t(kEnough) / 2) continue;
            std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
            cellF.push_back(ratios[ratios.size() / 2]);
        }
        if (cellF.empty()) return m;
        m.bMeasured = true;
        std::vector<double> sorted = cellF;
        std::sort(sorted.begin(), sorted.end());
        m.f = sorted[sorted.size() / 2];
        std::vector<double> off;
        for (double v : cellF) off.push_back(std::abs(v - m.f));
        std::sort(off.begin(), off.end());
        // The cells that disagree most, beyond the eighth of them a moving
        // view may cover.
        m.spread = off[std::min(off.size() - 1, off.size() * 7 / 8)];
        m.bEven = m.spread <= 0.06;
        return m;
    }

private:
    static const int kCols = 12, kRows = 8, kEnough = 24;
    int m_iWidth, m_iHeight;
    int m_aBackdrop[3] = {0, 0, 0};
    int m_iChannel = 0;
    std::vector<std::vector<size_t>> m_lCells;
};

inline FadeMeasure MeasureFade(const Image& p_frame, const Image& p_settled)
{
    return FadeRef(p_settled).Measure(p_frame);
}

// Whether the whole picture is black (the depth of a fade between screens).
inline bool Black(const Image& p_frame)
{
    for (size_t i = 0; i < p_frame.lRGBA.size(); i += 4)
        if (p_frame.lRGBA[i] > 6 || p_frame.lRGBA[i + 1] > 6 || p_frame.lRGBA[i + 2] > 6) return false;
    return true;
}

// A change of screens, frame by frame: the frames (consecutive, with their
// numbers) from the first screen settled to the last settled, given one at a
// time, and the settled pictures of the screens met on the way, in order.
// Every frame is black or an even fade of one of the screens (of the same one
// as the frame before, or of the next); a screen dims without brightening
// again once it has started to leave; each screen after the first comes in
// dark (below half) and passes through at least two frames of its fade before
// it shows fully; and the last frame shows the last screen settled.
class FadeWalk {
public:
    FadeWalk(const std::vector<const Image*>& p_lScreens, std::vector<std::string> p_lNames)
        : m_lNames(std::move(p_lNames))
    {
        for (const Image* screen : p_lScreens) m_lScreens.emplace_back(*screen);
    }

    ::testing::AssertionResult Step(const Image& p_frame, int p_iNumber)
    {
        if (m_bFailed) return ::testing::AssertionSuccess();  // the first fault is the one reported
        const std::string at = "frame " + std::to_string(p_iNumber) + ": ";
        if (Black(p_frame)) {
            // Black after a screen has shown fully: it has left; black before
            // that is the start of its fade-in.
            m_fLast = 0;
            if (m_bArrived) m_bLeaving = true;
            return ::testing::AssertionSuccess();
        }
        FadeMeasure here = m_lScreens[m_k].Measure(p_frame);
        FadeMeasure next;
        const bool canMove = m_k + 1 < m_lScreens.size();
        if (canMove) next = m_lScreens[m_k + 1].Measure(p_frame);
        // Views moving over nearly all of the backdrop leave nothing to
        // measure the frame by.
        if (!here.bMeasured && !next.bMeasured) return ::testing::AssertionSuccess();
        // A frame that fits the next screen as well as this one belongs to
        // this one until this one has gone dark.
        const bool moveOn = canMove && next.bEven && (!here.bEven || (m_bLeaving && m_fLast <= 0.05 && next.f > 0.02));
        if (moveOn) {
            ++m_k;
            m_bLeaving = false;
            m_bArrived = false;
            m_iFading = 0;
            m_fLast = next.f;
            if (next.f > 0.5) return Fail(at + m_lNames[m_k] + " appears at " + Percent(next.f) + " without fading in");
            if (next.f > 0.05) ++m_iFading;
            return ::testing::AssertionSuccess();
        }
        if (!here.bEven)
            return Fail(at + "not an even fade of " + m_lNames[m_k] + (canMove ? " or " + m_lNames[m_k + 1] : "") +
                        ": parts of the picture differ by up to " + Percent(here.spread) +
                        " in brightness (a screen half built, or a fade that misses part of it)");
        if (!m_bArrived) {
            if (here.f >= 0.95) {
                if (m_iFading < 2)
                    return Fail(at + m_lNames[m_k] + " shows fully after " + std::to_string(m_iFading) +
                                " frames of fading in");
                m_bArrived = true;
            } else if (here.f > 0.05) {
                ++m_iFading;
            }
        }
        if (here.f < m_fLast - 0.02) m_bLeaving = true;
        if (m_bLeaving && here.f > m_fLast + 0.02) {
            // Coming out of the dark: the next screen, unevenly lit.
            if (canMove && next.bMeasured && !next.bEven)
                return Fail(at + "not an even fade of " + m_lNames[m_k + 1] +
                            ": parts of the picture differ by up to " + Percent(next.spread) +
                            " in brightness (a fade that misses part of it)");
            return Fail(at + m_lNames[m_k] + " brightens from " + Percent(m_fLast) + " to " + Percent(here.f) +
                        " while it leaves");
        }
        m_fLast = here.f;
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult Finish() const
    {
        if (m_bFailed) return ::testing::AssertionSuccess();
        if (m_k + 1 != m_lScreens.size())
            return ::testing::AssertionFailure() << "the frames never showed " << m_lNames.back();
        if (m_fLast < 0.95) return ::testing::AssertionFailure() << m_lNames.back() << " ends at " << Percent(m_fLast);
        return ::testing::AssertionSuccess();
    }

private:
    static std::string Percent(double p_f) { return std::to_string(int(p_f * 100 + 0.5)) + " %"; }
    ::testing::AssertionResult Fail(const std::string& p_sWhy)
    {
        m_bFailed = true;
        return ::testing::AssertionFailure() << p_sWhy;
    }

    std::vector<FadeRef> m_lScreens;
    std::vector<std::string> m_lNames;
    size_t m_k = 0;
    bool m_bLeaving = false;  // the current screen has started to dim
    bool m_bArrived = true;   // the current screen has shown fully
    bool m_bFailed = false;
    double m_fLast = 0;  // the first screen may still be fading in
    int m_iFading = 0;   // frames of the current screen's fade-in so far
};

}  // namespace shotcheck
