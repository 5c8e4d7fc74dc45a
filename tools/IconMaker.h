#ifndef ZOQ_TOOLS_ICONMAKER_H
#define ZOQ_TOOLS_ICONMAKER_H

// The title's icon for the desktop, drawn from the shapes of the title's own
// pictures: square cuts of pictures that art.txt draws, each placed on a
// square of the icon, the whole inside a rounded square. It comes out as PNG
// images at the sizes a desktop's icon theme asks for and as one SVG file
// holding the same shapes, so every size is drawn from the shapes, none
// scaled from another's pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/Canvas.h"

namespace ztool {

// A picture of art.txt as its recipe draws it: its size, its background and
// its shape lines (rect, circle, poly, text, ctext) as words, already checked.
struct ArtPicture {
    unsigned uiWidth = 0, uiHeight = 0;
    Rgba background{0, 0, 0, 0};
    std::vector<std::vector<std::string>> shapes;
    bool HasText() const;
};

// The square (x, y, size) of a picture, in its pixels, drawn onto the square
// (atX, atY, atSize) of the icon.
struct IconPlace {
    const ArtPicture* pPicture = nullptr;
    double x = 0, y = 0, size = 1;
    double atX = 0, atY = 0, atSize = 1;
};

// An icon of grid x grid units (the SVG's size; a PNG of N pixels scales the
// grid to N), with corners rounded to a radius of `corner` units. Places are
// drawn in order, each over the ones before.
struct IconRecipe {
    double grid = 256;
    double corner = 0;
    std::vector<IconPlace> places;
};

// The icon as an RGBA PNG of p_uiSize x p_uiSize pixels. The pictures hold no
// text (HasText() false): a text's glyphs have no shapes the SVG could share.
std::vector<uint8_t> RenderIconPng(const IconRecipe& p_recipe, unsigned p_uiSize);
// The same icon as SVG text (a document of its own, no external references).
std::string RenderIconSvg(const IconRecipe& p_recipe);

}  // namespace ztool

#endif
