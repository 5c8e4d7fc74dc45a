#ifndef GFX_QUADPIECES_H
#define GFX_QUADPIECES_H

#include "gfx/common/GFX_TextureCoverage.h"

namespace gfx {

class Quad2D;

// Draws a large quad as the pieces of its texture that hold pixels (the
// texture's coverage, FLAG_COVERAGE) and fall on the screen: each piece is
// the quad itself, the same vertices and texture coordinates, under a scissor
// rectangle around the piece, so the pixels it draws are those the whole quad
// would draw there, and the transparent rest is neither shaded nor blended.
// Opaque pieces are drawn without blending (an opaque texel over anything is
// itself either way). The pieces' rectangles meet edge to edge on the screen,
// each edge on the pixel nearest to where the texels' edge falls, so that no
// pixel is drawn twice; the coverage's margins keep every pixel's texel of
// the class its piece was judged by. The piece quads and their material
// instances are made once, with this object.
class QuadPieces {
public:
    static const int kMaxPieces = TextureCoverage::kMaxRects;

    QuadPieces();
    ~QuadPieces();
    QuadPieces(const QuadPieces&) = delete;
    QuadPieces& operator=(const QuadPieces&) = delete;

    // Submits the pieces of p_rQuad that fall on the screen to the active
    // render queue, placed by the render state's projection and view as they
    // are (the 2D pass's, set by Begin2D before the layers are submitted); false, submitting nothing, when the quad is
    // not drawn whole from such a texture at three quarters of its size or larger (no coverage, a sub-image, a flip, a
    // turn, a world matrix, a scissor, a depth, a material of its own, a colour that is not opaque, a smaller size), or
    // no queue is taking drawables: the caller draws the quad itself then.
    bool Render(Quad2D& p_rQuad);

private:
    Quad2D* m_apOpaque[kMaxPieces];
    Quad2D* m_apBlended[kMaxPieces];
};

}  // namespace gfx

#endif
