#ifndef GFX_TEXTURECOVERAGE_H
#define GFX_TEXTURECOVERAGE_H

#include <cstdint>

namespace gfx {

// Where a picture holds pixels, worked out once from its alpha when it loads,
// so that a large picture that is mostly transparent (a layer of clouds, a
// strip of ground) can be drawn as the few rectangles that hold anything,
// and its opaque parts without blending. A software renderer shades every
// pixel a draw covers, transparent or not, and blends each one it shades.
//
// The picture is judged by cells of kCell x kCell texels. A cell is empty
// when it and the kMargin texels around it are all transparent, opaque when
// they are all opaque, and mixed otherwise: so a pixel drawn from a cell's
// rectangle, or left out with it, reads its colour from a texel of the class
// the cell has even when the edge between two rectangles falls a texel or two
// off on the screen (nearest or linear sampling, drawn at three quarters of
// its size or larger).
// Each band of cells gives runs of opaque and mixed cells; a gap of empty
// cells too small to pay for a draw of its own (kDrawCost pixels) is drawn
// as mixed, and so is an opaque run narrower than kMinOpaqueCells beside
// mixed cells (it would split their draw in two); equal runs of bands one
// under the other are one rectangle, and two mixed rectangles whose bounding
// box adds less than kDrawCost pixels and meets no other rectangle merge.
// The rectangles do not overlap and hold every texel that is not
// transparent. At most kMaxRects: more merge into the bounding box of
// everything drawn, as one mixed rectangle.
struct CoverageRect {
    uint16_t x0, y0, x1, y1;  // texels [x0, x1) x [y0, y1)
    bool bOpaque;             // every texel in it (and near it) opaque
};

class TextureCoverage {
public:
    static const int kCell = 16;
    static const int kMargin = 2;
    static const int kDrawCost = 4096;
    static const int kMinOpaqueCells = 8;
    static const int kMaxRects = 12;

    TextureCoverage() : m_iCount(0), m_shown{0, 0, 0, 0, false} {}

    // From the alpha of a p_uWidth x p_uHeight picture, one byte a texel,
    // rows top to bottom; false (and no rectangles) for an empty size or
    // one past 4096 texels a side.
    bool Compute(const uint8_t* p_pAlpha, unsigned p_uWidth, unsigned p_uHeight);

    int GetCount() const { return m_iCount; }
    const CoverageRect& GetRect(int p_iIndex) const { return m_aRects[p_iIndex]; }
    // The smallest rectangle that holds every texel with alpha above 0, to
    // the texel (no cells, no margin); empty (x0 == x1) for a picture with
    // none. A turned picture is clipped to where this falls on the screen.
    const CoverageRect& GetShown() const { return m_shown; }

private:
    int m_iCount;
    CoverageRect m_aRects[kMaxRects];
    CoverageRect m_shown;
};

}  // namespace gfx

#endif
