#ifndef GFX_QUADREGIONS_H
#define GFX_QUADREGIONS_H

#include "gfx/common/GFX_TextureCoverage.h"

namespace gfx {

class Quad2D;

// Draws a large quad as the regions of its texture that hold pixels (the
// texture's coverage, FLAG_COVERAGE) and fall on the screen: each region is
// the quad itself, the same vertices and texture coordinates, under a scissor
// rectangle around the region, so the pixels it draws are those the whole quad
// would draw there, and the transparent rest is neither shaded nor blended.
// Opaque regions are drawn without blending (an opaque texel over anything is
// itself either way). The regions' rectangles meet edge to edge on the screen,
// each edge on the pixel nearest to where the texels' edge falls, so that no
// pixel is drawn twice; the coverage's margins keep every pixel's texel of
// the class its region was judged by. The region quads and their material
// instances are made once, with this object.
class QuadRegions {
public:
    static const int kMaxRegions = TextureCoverage::kMaxRects;

    QuadRegions();
    ~QuadRegions();
    QuadRegions(const QuadRegions&) = delete;
    QuadRegions& operator=(const QuadRegions&) = delete;

    // Submits the regions of p_rQuad that fall on the screen to the active
    // render queue, placed by the render state's projection and view as they
    // are (the 2D pass's, set by Begin2D before the layers are submitted).
    // False, submitting nothing, when the quad is not drawn whole from such a
    // texture at three quarters of its size or larger (no coverage, a
    // sub-image, a flip, a turn, a world matrix, a scissor, a depth, a
    // material of its own, a colour that is not opaque, a smaller size), or
    // no queue is taking drawables: the caller draws the quad itself then.
    bool Render(Quad2D& p_rQuad);

private:
    Quad2D* m_apOpaque[kMaxRegions];
    Quad2D* m_apBlended[kMaxRegions];
};

}  // namespace gfx

#endif
