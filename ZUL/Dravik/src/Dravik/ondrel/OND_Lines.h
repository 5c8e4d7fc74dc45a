#ifndef OND_LINES_H
#define OND_LINES_H

#include <cstdint>

#include "ZUL_List.h"
#include "gfx/common/GFX_Color.h"
#include "gfx/common/GFX_LineList.h"
#include "math/MATH_Fixed.h"

namespace ondrel {

struct LineSegment2D {
    math::Fixed m_fX1;
    math::Fixed m_fY1;
    math::Fixed m_fX2;
    math::Fixed m_fY2;
    gfx::Color4b m_cColor;
    bool m_bOwnColor;
};

// A list of coloured 2D line segments in screen coordinates, drawn as one
// batchable renderable in the render queue's lines queue. The vertex array
// is rebuilt only after a change and never shrinks.
class Lines : public gfx::LineList<LineSegment2D> {
public:
    using Line = LineSegment2D;

    Lines();
    ~Lines() override;

    void AddLine(math::Fixed p_fX1, math::Fixed p_fY1, math::Fixed p_fX2, math::Fixed p_fY2);
    void AddLine(math::Fixed p_fX1, math::Fixed p_fY1, math::Fixed p_fX2, math::Fixed p_fY2, gfx::Color4b p_cColor);
    // Red, green and blue of the default colour; segments without a colour
    // of their own take the whole default colour.
    void SetColor(unsigned char p_r, unsigned char p_g, unsigned char p_b);
    // Empties the list and keeps its storage.
    void Clear();
    // Queues the list; nothing when it is empty or has no material.
    void Render() override;
    void RecalculateVerts();

    int m_iNumVertsAllocated;
};

}  // namespace ondrel

#endif
