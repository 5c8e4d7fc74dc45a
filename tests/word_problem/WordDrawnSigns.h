#ifndef TESTS_WORD_PROBLEM_WORDDRAWNSIGNS_H
#define TESTS_WORD_PROBLEM_WORDDRAWNSIGNS_H
// The word game's signs and gems as a child sees them: read from the pixels
// of a drawn frame against the same frame drawn without them, never from the
// names of the pictures the game chose.
//
// In a box where one thing was drawn in one colour (a sign, a glyph), a
// pixel is ink when the drawing moved it at least half as far as it moved
// the pixel it moved most: the edges a picture's smoothing leaves half
// covered count as what they mostly show. The ink's parts are its runs of
// touching pixels (a diagonal touch joins two), and a sign is read by them
// and by the shape of its box, as a child reads it:
// - a plus: one part, with ink at the middle of each side of its box and
//   none in its corners (a quarter of the box each way);
// - a times sign: one part, with ink in the four corners of its box and none
//   at the middle of its left and right sides;
// - a minus: one part at least twice as wide as tall (a bar);
// - an equals sign: two bars of about one width, one above the other;
// - a divide sign: a bar with a dot above and a dot below it, each apart
//   from the bar, narrower than half of it and over its middle;
// - a slash: one part taller than wide, with ink in the top right and bottom
//   left corners of its box and none in the other two;
// - an asterisk: one part raised in its line of text (its top in the line's
//   top quarter, its bottom a quarter of the line or more above the line's
//   foot), with ink at the top middle of its box.
// Gems are counted as the parts of what the gems' drawing changed: a pile of
// gems that run together counts fewer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/2D/GFX_Quad2D.h"
#include "support/RgbaImage.h"
#include "support/ViewCheck.h"

namespace wordpictures {

// A frame as drawn, read back.
using DrawnFrame = zoq_test::Image;

// The pixels of a box of the screen that one drawing covers.
struct InkMask {
    int x0 = 0, y0 = 0, w = 0, h = 0;  // where the box lies on the screen
    std::vector<uint8_t> lInk;         // 1 where there is ink, row by row
    bool At(int p_x, int p_y) const { return p_x >= 0 && p_y >= 0 && p_x < w && p_y < h && lInk[p_y * w + p_x] != 0; }
    // The rows as text ('#' ink, '.' none), for a message.
    std::string Text() const
    {
        std::string s;
        for (int y = 0; y < h; ++y) {
            s += "\n    ";
            for (int x = 0; x < w; ++x) s += At(x, y) ? '#' : '.';
        }
        return s;
    }
};

// How far the pixel moved between the two frames (the sum over red, green
// and blue).
inline int Moved(const DrawnFrame& p_without, const DrawnFrame& p_with, int p_x, int p_y)
{
    const uint8_t* a = p_without.At(p_x, p_y);
    const uint8_t* b = p_with.At(p_x, p_y);
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The whole pixels of the rectangle that lie on the screen: a pixel counts
// when its middle lies inside.
inline void PixelSpan(const zoq_test::ViewRect& p_r, int p_iWidth, int p_iHeight, int& p_x0, int& p_y0, int& p_x1,
                      int& p_y1)
{
    p_x0 = std::max(0, static_cast<int>(p_r.x + 0.5));
    p_y0 = std::max(0, static_cast<int>(p_r.y + 0.5));
    p_x1 = std::min(p_iWidth, static_cast<int>(p_r.x + p_r.w + 0.5));
    p_y1 = std::min(p_iHeight, static_cast<int>(p_r.y + p_r.h + 0.5));
}

// The pixels of the box the drawing moved by p_iLeast or more.
inline InkMask MovedBy(const DrawnFrame& p_without, const DrawnFrame& p_with, const zoq_test::ViewRect& p_box,
                       int p_iLeast)
{
    InkMask m;
    int x1 = 0, y1 = 0;
    PixelSpan(p_box, p_with.iWidth, p_with.iHeight, m.x0, m.y0, x1, y1);
    m.w = std::max(0, x1 - m.x0);
    m.h = std::max(0, y1 - m.y0);
    m.lInk.assign(static_cast<size_t>(m.w) * m.h, 0);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) m.lInk[y * m.w + x] = Moved(p_without, p_with, m.x0 + x, m.y0 + y) >= p_iLeast;
    return m;
}

// The ink of one drawing in the box: the pixels it moved at least half as
// far as the one it moved most (none when that is less than p_iLeast).
inline InkMask InkIn(const DrawnFrame& p_without, const DrawnFrame& p_with, const zoq_test::ViewRect& p_box,
                     int p_iLeast = 24)
{
    int most = 0;
    const InkMask box = MovedBy(p_without, p_with, p_box, 0);
    for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x) most = std::max(most, Moved(p_without, p_with, box.x0 + x, box.y0 + y));
    return MovedBy(p_without, p_with, p_box, most < p_iLeast ? 1 << 30 : (most + 1) / 2);
}

// A part of the ink: its box in the mask and how many pixels it has.
struct InkPart {
    int x0, y0, x1, y1;  // x1 and y1 one past the last
    int iPixels;
    int W() const { return x1 - x0; }
    int H() const { return y1 - y0; }
};

// The runs of touching ink pixels, a diagonal touch joining two, from the top.
inline std::vector<InkPart> Parts(const InkMask& p_m)
{
    std::vector<InkPart> parts;
    std::vector<uint8_t> seen(p_m.lInk.size(), 0);
    std::vector<int> stack;
    for (int start = 0; start < p_m.w * p_m.h; ++start) {
        if (!p_m.lInk[start] || seen[start]) continue;
        InkPart part{p_m.w, p_m.h, 0, 0, 0};
        stack.assign(1, start);
        seen[start] = 1;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % p_m.w, y = at / p_m.w;
            part.x0 = std::min(part.x0, x), part.y0 = std::min(part.y0, y);
            part.x1 = std::max(part.x1, x + 1), part.y1 = std::max(part.y1, y + 1);
            ++part.iPixels;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!p_m.At(x + dx, y + dy)) continue;
                    const int next = (y + dy) * p_m.w + x + dx;
                    if (!seen[next]) seen[next] = 1, stack.push_back(next);
                }
        }
        parts.push_back(part);
    }
    std::sort(parts.begin(), parts.end(),
              [](const InkPart& a, const InkPart& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
    return parts;
}

enum class SignShape { None, Plus, Minus, Times, Divide, Equals, Slash, Asterisk, Other };

inline const char* ShapeName(SignShape p_e)
{
    switch (p_e) {
        case SignShape::None:
            return "nothing";
        case SignShape::Plus:
            return "a plus";
        case SignShape::Minus:
            return "a minus";
        case SignShape::Times:
            return "a times sign";
        case SignShape::Divide:
            return "a divide sign";
        case SignShape::Equals:
            return "an equals sign";
        case SignShape::Slash:
            return "a slash";
        case SignShape::Asterisk:
            return "an asterisk";
        case SignShape::Other:
            break;
    }
    return "no sign";
}

// The shape a character of an equation's text stands for.
inline SignShape ShapeOfCharacter(char p_c)
{
    switch (p_c) {
        case '+':
            return SignShape::Plus;
        case '-':
            return SignShape::Minus;
        case '=':
            return SignShape::Equals;
        case '/':
            return SignShape::Slash;
        case '*':
            return SignShape::Asterisk;
        default:
            return SignShape::Other;
    }
}

// Whether there is ink in the box [x0, x1) x [y0, y1) of the mask.
inline bool InkWithin(const InkMask& p_m, int p_x0, int p_y0, int p_x1, int p_y1)
{
    for (int y = std::max(0, p_y0); y < std::min(p_m.h, p_y1); ++y)
        for (int x = std::max(0, p_x0); x < std::min(p_m.w, p_x1); ++x)
            if (p_m.At(x, y)) return true;
    return false;
}

inline bool IsBar(const InkPart& p_part)
{
    return p_part.W() >= 2 * p_part.H();
}

// What the ink reads as. p_iLineTop and p_iLineBottom (rows of the mask),
// when given, are the text line's, in which an asterisk stands raised.
inline SignShape ReadSign(const InkMask& p_m, int p_iLineTop = -1, int p_iLineBottom = -1)
{
    const std::vector<InkPart> parts = Parts(p_m);
    if (parts.empty()) return SignShape::None;
    if (parts.size() == 3) {
        const InkPart &top = parts[0], &bar = parts[1], &bottom = parts[2];
        const auto over = [&bar](const InkPart& p_dot) {
            const int middle2 = p_dot.x0 + p_dot.x1;  // twice its middle
            return 2 * p_dot.W() <= bar.W() && 3 * middle2 >= 2 * (2 * bar.x0 + bar.x1) &&
                   3 * middle2 <= 2 * (bar.x0 + 2 * bar.x1);
        };
        if (IsBar(bar) && top.y1 < bar.y0 && bottom.y0 > bar.y1 && over(top) && over(bottom)) return SignShape::Divide;
        return SignShape::Other;
    }
    if (parts.size() == 2) {
        const InkPart &a = parts[0], &b = parts[1];
        if (IsBar(a) && IsBar(b) && a.y1 < b.y0 && 4 * std::abs(a.W() - b.W()) <= std::max(a.W(), b.W()))
            return SignShape::Equals;
        return SignShape::Other;
    }
    if (parts.size() != 1) return SignShape::Other;
    const InkPart& p = parts[0];
    if (IsBar(p)) return SignShape::Minus;
    // Its corners (a quarter of its box each way) and the middles of its
    // sides (the pixels of the outermost row or column whose middles lie
    // within an eighth of its length of the side's middle).
    const int cw = (p.W() + 3) / 4, ch = (p.H() + 3) / 4;
    const bool topLeft = InkWithin(p_m, p.x0, p.y0, p.x0 + cw, p.y0 + ch);
    const bool topRight = InkWithin(p_m, p.x1 - cw, p.y0, p.x1, p.y0 + ch);
    const bool bottomLeft = InkWithin(p_m, p.x0, p.y1 - ch, p.x0 + cw, p.y1);
    const bool bottomRight = InkWithin(p_m, p.x1 - cw, p.y1 - ch, p.x1, p.y1);
    // Pixel k's middle k + 1/2 within L/8 of the middle (a + b) / 2, in eighths.
    const auto band = [](int p_a, int p_b, int& p_rFrom, int& p_rTo) {
        const int middle8 = 4 * (p_a + p_b), reach8 = p_b - p_a;
        p_rFrom = (middle8 - reach8 - 4 + 7) / 8;
        p_rTo = (middle8 + reach8 - 4) / 8 + 1;
    };
    int mx0 = 0, mx1 = 0, my0 = 0, my1 = 0;
    band(p.x0, p.x1, mx0, mx1);
    band(p.y0, p.y1, my0, my1);
    const bool topMiddle = InkWithin(p_m, mx0, p.y0, mx1, p.y0 + 1);
    const bool bottomMiddle = InkWithin(p_m, mx0, p.y1 - 1, mx1, p.y1);
    const bool leftMiddle = InkWithin(p_m, p.x0, my0, p.x0 + 1, my1);
    const bool rightMiddle = InkWithin(p_m, p.x1 - 1, my0, p.x1, my1);
    const bool anyCorner = topLeft || topRight || bottomLeft || bottomRight;
    if (topMiddle && bottomMiddle && leftMiddle && rightMiddle && !anyCorner) return SignShape::Plus;
    if (topLeft && topRight && bottomLeft && bottomRight && !leftMiddle && !rightMiddle) return SignShape::Times;
    if (p.H() > p.W() && topRight && bottomLeft && !topLeft && !bottomRight) return SignShape::Slash;
    // Raised: its top in the line's top quarter, its bottom a quarter of
    // the line's height or more above the line's bottom.
    const int line = p_iLineBottom - p_iLineTop;
    if (line > 0 && topMiddle && 4 * (p.y0 - p_iLineTop) <= line && 4 * (p_iLineBottom - p.y1) >= line)
        return SignShape::Asterisk;
    return SignShape::Other;
}

// The ink cut to its own box.
inline InkMask Trimmed(const InkMask& p_m)
{
    int x0 = p_m.w, y0 = p_m.h, x1 = 0, y1 = 0;
    for (int y = 0; y < p_m.h; ++y)
        for (int x = 0; x < p_m.w; ++x)
            if (p_m.At(x, y))
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    InkMask t;
    t.x0 = p_m.x0 + x0, t.y0 = p_m.y0 + y0;
    t.w = std::max(0, x1 - x0), t.h = std::max(0, y1 - y0);
    t.lInk.assign(static_cast<size_t>(t.w) * t.h, 0);
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x) t.lInk[y * t.w + x] = p_m.At(x0 + x, y0 + y);
    return t;
}

// Whether two signs are drawn alike: their ink of one size (within a
// pixel each way) and, laid over each other, differing in at most a tenth
// of the pixels either inks.
inline bool DrawnAlike(const InkMask& p_a, const InkMask& p_b)
{
    const InkMask a = Trimmed(p_a), b = Trimmed(p_b);
    if (std::abs(a.w - b.w) > 1 || std::abs(a.h - b.h) > 1) return false;
    int differ = 0, inked = 0;
    for (int y = 0; y < std::max(a.h, b.h); ++y)
        for (int x = 0; x < std::max(a.w, b.w); ++x) {
            differ += a.At(x, y) != b.At(x, y);
            inked += a.At(x, y) || b.At(x, y);
        }
    return 10 * differ <= inked;
}

// What the gems' drawing changed in the box: a gem's pixel is one it moved
// by a quarter of what a red gem moves the sky's, so that the smoothed
// edges of two neighbours do not meet.
inline InkMask GemMask(const DrawnFrame& p_without, const DrawnFrame& p_with, const zoq_test::ViewRect& p_box)
{
    return MovedBy(p_without, p_with, p_box, 96);
}

// Where each gem drawn in the box shows, on the screen.
inline std::vector<zoq_test::ViewRect> GemBoxes(const DrawnFrame& p_without, const DrawnFrame& p_with,
                                                const zoq_test::ViewRect& p_box)
{
    const InkMask m = GemMask(p_without, p_with, p_box);
    std::vector<zoq_test::ViewRect> boxes;
    for (const InkPart& part : Parts(m))
        boxes.push_back({double(m.x0 + part.x0), double(m.y0 + part.y0), double(part.W()), double(part.H())});
    return boxes;
}

// The gems drawn in the box, counted by the colour they show: red (a red
// channel well above the blue) or grey.
struct GemCount {
    int iRed = 0;
    int iGrey = 0;
};
inline GemCount CountGems(const DrawnFrame& p_without, const DrawnFrame& p_with, const zoq_test::ViewRect& p_box)
{
    const InkMask m = GemMask(p_without, p_with, p_box);
    GemCount count;
    for (const InkPart& part : Parts(m)) {
        long red = 0, blue = 0;
        for (int y = part.y0; y < part.y1; ++y)
            for (int x = part.x0; x < part.x1; ++x) {
                if (!m.At(x, y)) continue;
                const uint8_t* px = p_with.At(m.x0 + x, m.y0 + y);
                red += px[0], blue += px[2];
            }
        if (red > blue + 40L * part.iPixels)
            ++count.iRed;
        else
            ++count.iGrey;
    }
    return count;
}

// Where a glyph's quad lies on the screen.
inline zoq_test::ViewRect QuadRect(const gfx::Quad2D& p_quad)
{
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int v = 0; v < 4; ++v) {
        const double x = p_quad.GetVerts()[v].x.Raw() / 65536.0, y = p_quad.GetVerts()[v].y.Raw() / 65536.0;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace wordpictures

#endif
