#ifndef OND_LINES_H
#define OND_LINES_H

#include <cstdint>

#include "ZUL_List.h"
#include "gfx/common/GFX_Color.h"
#include "gfx/common/GFX_Renderable.h"
#include "math/MATH_Fixed.h"

namespace ondrel {

// A list of coloured 2D line segments in screen coordinates, drawn as one
// batchable renderable in the render queue's lines queue. The vertex array
// is rebuilt only after a change and never shrinks.
class Lines : public gfx::Renderable {
public:
    struct Line {
        math::Fixed m_fX1;
        math::Fixed m_fY1;
        math::Fixed m_fX2;
        math::Fixed m_fY2;
        gfx::Color4b m_cColor;
        bool m_bOwnColor;
    };

    // Two per segment, in the lines batcher's layout.
    struct Vertex {
        math::Fixed x, y, z;
        gfx::Color4b color;
    };
    static_assert(sizeof(Vertex) == 16, "line vertices are 16 bytes");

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

    gfx::PrimitiveRenderType GetPrimitiveType() const override { return gfx::PRT_LINES; }
    bool IsPrimitiveType() const override { return true; }
    bool IsBatchable() const override { return true; }
    gfx::PrimitiveType BatchGetPrimitiveType() const override { return gfx::PRIM_LINES; }
    uint32_t BatchGetNumVerts() const override { return 2 * m_lLines.GetCount(); }
    uint32_t BatchGetNumPrimitives() const override { return m_lLines.GetCount(); }
    void* BatchGetVertexData() override { return m_pVerts; }
    uint32_t BatchGetVertexDataSize() const override { return 32 * m_lLines.GetCount(); }
    uint32_t BatchGetVertexSize() const override { return 16; }

    int m_iNumVertsAllocated;
    Vertex* m_pVerts;
    gfx::Color4b m_cColor;
    ZUL::List<Line> m_lLines;
    bool m_bDirty;
};

}  // namespace ondrel

#endif
