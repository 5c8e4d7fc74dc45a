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

    // Has a quad about to be submitted (turned, scaled or flipped, as a
    // sprite's node) drawn clipped to the screen box around the texels of its
    // picture that hold pixels (the coverage's shown rectangle, a few texels
    // wider), inside the scissor it already has: the box is worked out when
    // the batch reads the quad's scissor, with the matrices that draw it
    // (NarrowToShown). Outside that box the quad shows only texels of alpha
    // 0, which its blending leaves as they are, so the pixels drawn are the
    // same and the transparent rest of a picture that fills a small part of
    // its quad (a wheel's segment) is not shaded. False, leaving the quad as
    // it is (not clipped to its shown texels), when it draws a sub-image, no
    // coverage, not blended by its own default material, in 3D or at a
    // depth, or when no queue takes drawables. Call it after setting the
    // quad's own scissor, each time that is set.
    static bool ClipToShown(Quad2D& p_rQuad);
    // The quad's scissor (p_rX.. in screen pixels; a width below 0: the whole
    // screen) narrowed to the box around its shown texels as the render
    // state now maps it; left as it is when the quad is drawn at under three
    // quarters of its picture's size, into another target or turned screen,
    // or is no parallelogram.
    static void NarrowToShown(Quad2D& p_rQuad, short& p_rX, short& p_rY, short& p_rW, short& p_rH);

private:
    Quad2D* m_apOpaque[kMaxRegions];
    Quad2D* m_apBlended[kMaxRegions];
};

}  // namespace gfx

#endif
