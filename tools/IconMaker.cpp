/*
 * Draws an icon recipe from one set of shape words in two ways: as pixels on a Canvas for a PNG,
 * and as SVG elements. Both go through PlaceMapping, which turns a picture's coordinates into the
 * icon's; the PNG path applies it to the numbers itself, the SVG path hands it to the viewer as a
 * transform. Shape words are not checked here, so their count and order must already be right when
 * a recipe arrives.
 */
#include "tools/IconMaker.h"

#include <cstdio>

#include "tools/PngWriter.h"
#include "tools/RecipeText.h"

namespace ztool {

namespace {

// The answer of ParseNumber is not looked at: the words were checked when the picture was read
// from art.txt.
double IconNum(const std::string& p_sWord)
{
    double v = 0;
    ParseNumber(p_sWord, v);
    return v;
}

Rgba IconColour(const std::string& p_sWord)
{
    Rgba c{0, 0, 0, 0};
    ParseColour(p_sWord, c);
    return c;
}

// Shortest text that reads back as the same number ("24", "3.14285714"), in
// the C locale's notation whatever the machine's.
std::string SvgNumber(double p_v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", p_v);
    return buf;
}

std::string SvgFill(Rgba p_c)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "fill=\"#%02X%02X%02X\"", p_c.r, p_c.g, p_c.b);
    std::string s = buf;
    // SVG carries opacity apart from the colour, from 0 to 1: alpha 128 gives fill-opacity
    // 0.501960784.
    if (p_c.a != 255) s += " fill-opacity=\"" + SvgNumber(p_c.a / 255.0) + "\"";
    return s;
}

// The map from a picture's pixels to the icon's: p * scale + offset.
struct IconMapping {
    double scale, dx, dy;
    double X(double p_x) const { return p_x * scale + dx; }
    double Y(double p_y) const { return p_y * scale + dy; }
};

// Picks the offset that puts the cut's corner on the place's corner. A cut at x = 10, size 20,
// placed at atX = 128, atSize = 64 with unit 1 has scale 3.2 and dx 128 - 32 = 96, so 10 maps to
// 128 and 30 to 192. The cut's size must not be 0.
IconMapping PlaceMapping(const IconPlace& p_place, double p_unit)
{
    const double scale = p_place.atSize / p_place.size * p_unit;
    return IconMapping{scale, p_place.atX * p_unit - p_place.x * scale, p_place.atY * p_unit - p_place.y * scale};
}

void DrawIconShape(Canvas& p_canvas, const std::vector<std::string>& w, const IconMapping& m)
{
    if (w[0] == "rect") {
        p_canvas.Rect(m.X(IconNum(w[1])), m.Y(IconNum(w[2])), IconNum(w[3]) * m.scale, IconNum(w[4]) * m.scale,
                      IconColour(w[5]));
    } else if (w[0] == "circle") {
        p_canvas.Circle(m.X(IconNum(w[1])), m.Y(IconNum(w[2])), IconNum(w[3]) * m.scale, IconColour(w[4]));
    } else if (w[0] == "poly") {
        std::vector<double> points;
        // Words from the third on are x y pairs; w[1] is the colour.
        for (size_t i = 2; i + 1 < w.size(); i += 2) {
            points.push_back(m.X(IconNum(w[i])));
            points.push_back(m.Y(IconNum(w[i + 1])));
        }
        p_canvas.Polygon(points, IconColour(w[1]));
    }
}

std::string SvgIconShape(const std::vector<std::string>& w)
{
    if (w[0] == "rect")
        return "<rect x=\"" + SvgNumber(IconNum(w[1])) + "\" y=\"" + SvgNumber(IconNum(w[2])) + "\" width=\"" +
               SvgNumber(IconNum(w[3])) + "\" height=\"" + SvgNumber(IconNum(w[4])) + "\" " +
               SvgFill(IconColour(w[5])) + "/>";
    if (w[0] == "circle")
        return "<circle cx=\"" + SvgNumber(IconNum(w[1])) + "\" cy=\"" + SvgNumber(IconNum(w[2])) + "\" r=\"" +
               SvgNumber(IconNum(w[3])) + "\" " + SvgFill(IconColour(w[4])) + "/>";
    if (w[0] == "poly") {
        std::string points;
        for (size_t i = 2; i + 1 < w.size(); i += 2)
            points += (points.empty() ? "" : " ") + SvgNumber(IconNum(w[i])) + "," + SvgNumber(IconNum(w[i + 1]));
        return "<polygon points=\"" + points + "\" fill-rule=\"evenodd\" " + SvgFill(IconColour(w[1])) + "/>";
    }
    return "";
}

}  // namespace

bool ArtPicture::HasText() const
{
    for (const std::vector<std::string>& s : shapes)
        if (s[0] == "text" || s[0] == "ctext") return true;
    return false;
}

std::vector<uint8_t> RenderIconPng(const IconRecipe& p_recipe, unsigned p_uiSize)
{
    Canvas canvas(p_uiSize, p_uiSize, Rgba{0, 0, 0, 0});
    // Pixels per grid unit: 0.75 for a 48 pixel image of a 64 unit grid.
    const double unit = p_uiSize / p_recipe.grid;
    for (const IconPlace& place : p_recipe.places) {
        const ArtPicture& picture = *place.pPicture;
        const IconMapping m = PlaceMapping(place, unit);
        // The clip is the place's square, so parts of the picture outside the cut do not spill
        // over the rest of the icon.
        canvas.SetClip(place.atX * unit, place.atY * unit, (place.atX + place.atSize) * unit,
                       (place.atY + place.atSize) * unit);
        if (picture.background.a != 0)
            canvas.Rect(m.dx, m.dy, picture.uiWidth * m.scale, picture.uiHeight * m.scale, picture.background);
        for (const std::vector<std::string>& shape : picture.shapes) DrawIconShape(canvas, shape, m);
    }
    // Rounded last, so the corners are cut from everything drawn.
    if (p_recipe.corner > 0) canvas.RoundCorners(p_recipe.corner * unit);
    return EncodeRgbaPng(p_uiSize, p_uiSize, canvas.Pixels());
}

std::string RenderIconSvg(const IconRecipe& p_recipe)
{
    const std::string grid = SvgNumber(p_recipe.grid);
    std::string defs = "<clipPath id=\"icon\"><rect width=\"" + grid + "\" height=\"" + grid + "\" rx=\"" +
                       SvgNumber(p_recipe.corner) + "\"/></clipPath>\n";
    std::string body;
    int n = 0;
    for (const IconPlace& place : p_recipe.places) {
        const ArtPicture& picture = *place.pPicture;
        // Unit 1 keeps the numbers in grid units, which the viewBox uses.
        const IconMapping m = PlaceMapping(place, 1.0);
        const std::string id = "cut" + std::to_string(++n);
        defs += "<clipPath id=\"" + id + "\"><rect x=\"" + SvgNumber(place.atX) + "\" y=\"" + SvgNumber(place.atY) +
                "\" width=\"" + SvgNumber(place.atSize) + "\" height=\"" + SvgNumber(place.atSize) +
                "\"/></clipPath>\n";
        // The clip sits on an outer group because its rectangle is in icon units; on the group
        // with the transform it would be scaled and moved too. The transform scales first and then
        // translates, the same as IconMapping.
        body += "<g clip-path=\"url(#" + id + ")\"><g transform=\"translate(" + SvgNumber(m.dx) + " " +
                SvgNumber(m.dy) + ") scale(" + SvgNumber(m.scale) + ")\">\n";
        if (picture.background.a != 0)
            body += "<rect width=\"" + std::to_string(picture.uiWidth) + "\" height=\"" +
                    std::to_string(picture.uiHeight) + "\" " + SvgFill(picture.background) + "/>\n";
        for (const std::vector<std::string>& shape : picture.shapes) body += SvgIconShape(shape) + "\n";
        body += "</g></g>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           grid + "\" height=\"" + grid + "\" viewBox=\"0 0 " + grid + " " + grid + "\">\n<defs>\n" + defs +
           "</defs>\n<g clip-path=\"url(#icon)\">\n" + body + "</g>\n</svg>\n";
}

}  // namespace ztool
