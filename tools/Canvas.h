#ifndef ZOQ_TOOLS_CANVAS_H
#define ZOQ_TOOLS_CANVAS_H

// An RGBA image that flat shapes and text are drawn onto, for the title's
// art. Edges are smoothed by 4 x 4 samples per pixel; colours are blended
// "over" what lies below (straight alpha).

#include <cstdint>
#include <string>
#include <vector>

namespace ztool {

struct Rgba {
    uint8_t r, g, b, a;
};

class Canvas {
public:
    Canvas(unsigned p_uiWidth, unsigned p_uiHeight, Rgba p_background);

    void Rect(double p_x, double p_y, double p_w, double p_h, Rgba p_c);
    void Circle(double p_cx, double p_cy, double p_r, Rgba p_c);
    // A closed polygon of (x, y) points, filled by the even-odd rule.
    void Polygon(const std::vector<double>& p_points, Rgba p_c);
    // One line of UTF-8 text whose line box starts at (x, y) top-left, in the
    // outline font at the given pixel size; centred on x when asked. False
    // with p_rsError set when the font cannot be used, the text is not UTF-8
    // or the font has no letter for one of its characters.
    bool Text(double p_x, double p_y, int p_iSize, Rgba p_c, const std::string& p_sText, const std::string& p_sTtf,
              bool p_bCentre, std::string& p_rsError);
    // Shapes drawn from now on cover only the samples inside this rectangle
    // (x0 <= x < x1, y0 <= y < y1); the whole plane until it is set.
    void SetClip(double p_x0, double p_y0, double p_x1, double p_y1);
    // Makes the corners outside a rounded square of the whole image
    // transparent, the rounding smoothed as shape edges are.
    void RoundCorners(double p_radius);

    unsigned Width() const { return m_uiWidth; }
    unsigned Height() const { return m_uiHeight; }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }

private:
    void Blend(unsigned p_x, unsigned p_y, Rgba p_c, unsigned p_uiCoverage255);
    template <typename Inside>
    void Fill(double p_x0, double p_y0, double p_x1, double p_y1, Rgba p_c, Inside p_inside);

    unsigned m_uiWidth, m_uiHeight;
    std::vector<uint8_t> m_pixels;
    double m_clip[4] = {-1e9, -1e9, 1e9, 1e9};
};

// "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseColour(const std::string& p_s, Rgba& p_rOut);

}  // namespace ztool

#endif
