/*
 * Draws flat shapes and text into a straight-alpha RGBA buffer, four bytes per pixel, row by row
 * from the top. The shapes pass a bounding box and an inside test to one sampler, which turns the
 * samples hit in a pixel into a coverage; text takes its coverage from FreeType's glyph bitmaps.
 * Both end in the same blending step, which also drops pixels beyond the right and bottom edges.
 * Corner rounding changes alpha alone and belongs after the drawing, since anything painted later
 * would fill the corners again.
 */
#include "tools/Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/RecipeText.h"

namespace ztool {

namespace {
const int kSamples = 4;  // per axis

int HexDigit(char p_c)
{
    if (p_c >= '0' && p_c <= '9') return p_c - '0';
    if (p_c >= 'a' && p_c <= 'f') return p_c - 'a' + 10;
    if (p_c >= 'A' && p_c <= 'F') return p_c - 'A' + 10;
    return -1;
}
}  // namespace

// The output is written only on success. Without an alpha pair the colour is opaque: "#FF8000"
// gives 255, 128, 0, 255.
bool ParseColour(const std::string& p_s, Rgba& p_rOut)
{
    if ((p_s.size() != 7 && p_s.size() != 9) || p_s[0] != '#') return false;
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 1, k = 0; i < p_s.size(); i += 2, ++k) {
        const int hi = HexDigit(p_s[i]), lo = HexDigit(p_s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v[k] = uint8_t(hi * 16 + lo);
    }
    p_rOut = Rgba{v[0], v[1], v[2], v[3]};
    return true;
}

Canvas::Canvas(unsigned p_uiWidth, unsigned p_uiHeight, Rgba p_background)
    : m_uiWidth(p_uiWidth), m_uiHeight(p_uiHeight), m_pixels(size_t(p_uiWidth) * p_uiHeight * 4)
{
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = p_background.r;
        m_pixels[i + 1] = p_background.g;
        m_pixels[i + 2] = p_background.b;
        m_pixels[i + 3] = p_background.a;
    }
}

void Canvas::Blend(unsigned p_x, unsigned p_y, Rgba p_c, unsigned p_uiCoverage255)
{
    if (p_x >= m_uiWidth || p_y >= m_uiHeight || p_uiCoverage255 == 0) return;
    uint8_t* d = &m_pixels[(size_t(p_y) * m_uiWidth + p_x) * 4];
    // Integer "over" with straight alpha, so every machine gives the same bytes.
    const unsigned sa = p_c.a * p_uiCoverage255 / 255;
    // What still shows of the pixel below. White at coverage 127 over opaque black gives sa 127,
    // da 128 and oa 255, so each colour byte becomes (255 * 127 + 127) / 255 = 127.
    const unsigned da = d[3] * (255 - sa) / 255;
    const unsigned oa = sa + da;
    // Nothing visible above or below; going on would divide by zero.
    if (oa == 0) return;
    const uint8_t src[3] = {p_c.r, p_c.g, p_c.b};
    for (int k = 0; k < 3; ++k) d[k] = uint8_t((src[k] * sa + d[k] * da + oa / 2) / oa);
    // Alpha is stored last, after the colour bytes have been mixed with the old alpha in da.
    d[3] = uint8_t(oa);
}

template <typename Inside>
void Canvas::Fill(double p_x0, double p_y0, double p_x1, double p_y1, Rgba p_c, Inside p_inside)
{
    // The box is cut to the image, so a shape partly or wholly outside it costs no samples there.
    const int x0 = std::max(0, int(std::floor(p_x0))), y0 = std::max(0, int(std::floor(p_y0)));
    const int x1 = std::min(int(m_uiWidth) - 1, int(std::ceil(p_x1))),
              y1 = std::min(int(m_uiHeight) - 1, int(std::ceil(p_y1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis,
                    // never on its border.
                    const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
                    if (px >= m_clip[0] && px < m_clip[2] && py >= m_clip[1] && py < m_clip[3] && p_inside(px, py))
                        ++hits;
                }
            // 16 hits give 255 and 8 give 127; a pixel with no hits is left untouched by Blend.
            Blend(unsigned(x), unsigned(y), p_c, unsigned(hits * 255 / (kSamples * kSamples)));
        }
}

// The right and bottom edges are exclusive, so rectangles that share an edge never both claim a
// sample. One from x = 0.5 with width 1 covers half of pixel 0 and half of pixel 1.
void Canvas::Rect(double p_x, double p_y, double p_w, double p_h, Rgba p_c)
{
    Fill(p_x, p_y, p_x + p_w, p_y + p_h, p_c,
         [&](double x, double y) { return x >= p_x && x < p_x + p_w && y >= p_y && y < p_y + p_h; });
}

void Canvas::Circle(double p_cx, double p_cy, double p_r, Rgba p_c)
{
    Fill(p_cx - p_r, p_cy - p_r, p_cx + p_r, p_cy + p_r, p_c,
         [&](double x, double y) { return (x - p_cx) * (x - p_cx) + (y - p_cy) * (y - p_cy) <= p_r * p_r; });
}

void Canvas::Polygon(const std::vector<double>& p_points, Rgba p_c)
{
    // The list is flat, x then y. Fewer than three points enclose nothing and draw nothing.
    const size_t n = p_points.size() / 2;
    if (n < 3) return;
    double x0 = p_points[0], x1 = x0, y0 = p_points[1], y1 = y0;
    for (size_t i = 0; i < n; ++i) {
        x0 = std::min(x0, p_points[2 * i]);
        x1 = std::max(x1, p_points[2 * i]);
        y0 = std::min(y0, p_points[2 * i + 1]);
        y1 = std::max(y1, p_points[2 * i + 1]);
    }
    Fill(x0, y0, x1, y1, p_c, [&](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = p_points[2 * i], yi = p_points[2 * i + 1];
            const double xj = p_points[2 * j], yj = p_points[2 * j + 1];
            // Each edge crossed to the right of the sample flips the state. The first test passes
            // only when the ends lie on different sides of y, which rules out horizontal edges and
            // so a division by zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    });
}

// Only the sampler behind the shapes looks at this rectangle; text and corner rounding do not.
void Canvas::SetClip(double p_x0, double p_y0, double p_x1, double p_y1)
{
    m_clip[0] = p_x0;
    m_clip[1] = p_y0;
    m_clip[2] = p_x1;
    m_clip[3] = p_y1;
}

void Canvas::RoundCorners(double p_radius)
{
    const double w = m_uiWidth, h = m_uiHeight;
    // Inside when within the square with its corners cut, or within a
    // corner's circle.
    auto inside = [&](double x, double y) {
        // The nearest point of the inner rectangle, which lies p_radius in from each side. With a
        // 64 x 64 image and radius 10, the sample (0.125, 0.125) is about 14 from (10, 10) and
        // falls outside, while (0.125, 32) is 9.875 from (10, 32) and stays inside.
        const double cx = std::min(std::max(x, p_radius), w - p_radius);
        const double cy = std::min(std::max(y, p_radius), h - p_radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= p_radius * p_radius;
    };
    for (unsigned y = 0; y < m_uiHeight; ++y)
        for (unsigned x = 0; x < m_uiWidth; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
            uint8_t& a = m_pixels[(size_t(y) * m_uiWidth + x) * 4 + 3];
            // Scales the alpha already there, rounded to nearest: 255 with 8 of 16 hits becomes
            // 128. The colour bytes stay.
            a = uint8_t((a * hits + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
}

bool Canvas::Text(double p_x, double p_y, int p_iSize, Rgba p_c, const std::string& p_sText, const std::string& p_sTtf,
                  bool p_bCentre, std::string& p_rsError)
{
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        p_rsError = "FreeType did not start";
        return false;
    }
    if (FT_New_Face(lib, p_sTtf.c_str(), 0, &face) != 0) {
        p_rsError = "cannot open font " + p_sTtf;
        FT_Done_FreeType(lib);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(p_iSize));
    // The text is UTF-8: each character is one letter of the font, and a
    // character the font has no letter for stops the line rather than being
    // drawn as the font's empty box.
    std::vector<uint32_t> text;
    std::string why;
    // All characters are checked before the first pixel is drawn, so a refused line leaves the
    // image unchanged. The first problem found is the one reported.
    if (!DecodeUtf8(p_sText, text)) why = "the text is not UTF-8";
    for (uint32_t c : text)
        if (why.empty() && FT_Get_Char_Index(face, c) == 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            why = std::string("the font ") + p_sTtf + " has no letter " + code;
        }
    if (!why.empty()) {
        p_rsError = why;
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        return false;
    }
    // FreeType gives these metrics in 1/64 pixel, hence the shift by 6 here and for the advances.
    const int ascender = int(face->size->metrics.ascender >> 6);
    int width = 0;
    for (uint32_t c : text)
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width += int(face->glyph->advance.x >> 6);
    // Centring needs the whole width first, so the line is measured in one pass and drawn in a
    // second.
    int pen = int(std::lround(p_bCentre ? p_x - width / 2.0 : p_x));
    const int baseline = int(std::lround(p_y)) + ascender;
    for (uint32_t c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
            for (unsigned k = 0; k < g->bitmap.width; ++k) {
                const int px = pen + g->bitmap_left + int(k), py = baseline - g->bitmap_top + int(r);
                // Must come before the casts below, which would turn a negative position into a
                // huge one. Glyphs can start left of the pen.
                if (px < 0 || py < 0) continue;
                // The rendered bitmap holds one coverage byte per pixel, 0 to 255, which is what
                // Blend takes.
                Blend(unsigned(px), unsigned(py), p_c, g->bitmap.buffer[int(r) * g->bitmap.pitch + int(k)]);
            }
        pen += int(g->advance.x >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return true;
}

}  // namespace ztool
