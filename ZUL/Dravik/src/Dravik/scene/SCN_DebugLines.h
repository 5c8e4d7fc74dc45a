#ifndef SCN_DEBUGLINES_H
#define SCN_DEBUGLINES_H

#include <cstdint>

#include "ZUL_List.h"
#include "gfx/common/GFX_Color.h"
#include "gfx/common/GFX_Renderable.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec3D.h"

namespace scene {

// Coloured 3D line segments drawn as one batchable renderable in the render
// queue's lines queue. Lines are added one by one or as a chain of points;
// the vertex array is rebuilt only after a change and never shrinks.
class DebugLines : public gfx::Renderable {
public:
    struct Line3D {
        math::Vec3D m_vStart;
        math::Vec3D m_vEnd;
        gfx::Color4b m_cColor;
        bool m_bOwnColor;
    };

    struct Vertex {
        math::Fixed x, y, z;
        gfx::Color4b color;
    };
    static_assert(sizeof(Vertex) == 16, "line vertices are 16 bytes");

    DebugLines();
    ~DebugLines() override;

    void AddLine(math::Fixed p_x1, math::Fixed p_y1, math::Fixed p_z1, math::Fixed p_x2, math::Fixed p_y2,
                 math::Fixed p_z2);
    void AddLine(const math::Vec3D& p_vStart, const math::Vec3D& p_vEnd);
    void AddLine(math::Fixed p_x1, math::Fixed p_y1, math::Fixed p_z1, math::Fixed p_x2, math::Fixed p_y2,
                 math::Fixed p_z2, gfx::Color4b p_cColor);
    void SetColor(unsigned char p_r, unsigned char p_g, unsigned char p_b);
    void StartPoints(gfx::Color4b p_cColor);
    void AddPoint(math::Vec3D& p_vPoint);
    void EndPoints() {}
    void RecalculateVerts();
    void Render() override;

    gfx::PrimitiveRenderType GetPrimitiveType() const override { return gfx::PRT_LINES; }
    bool IsPrimitiveType() const override { return true; }
    bool IsBatchable() const override { return true; }
    gfx::PrimitiveType BatchGetPrimitiveType() const override { return gfx::PRIM_LINES; }
    uint32_t BatchGetNumVerts() const override { return 2 * m_lLines.GetCount(); }
    uint32_t BatchGetNumPrimitives() const override { return m_lLines.GetCount(); }
    void* BatchGetVertexData() override { return m_pVerts; }
    uint32_t BatchGetVertexDataSize() const override { return 32 * m_lLines.GetCount(); }
    uint32_t BatchGetVertexSize() const override { return 16; }

    uint32_t m_uiVertCapacity;
    Vertex* m_pVerts;
    gfx::Color4b m_cColor;
    ZUL::List<Line3D> m_lLines;
    uint32_t m_uiPointCount;
    math::Vec3D m_vLastPoint;
    math::Vec3D m_vNextPoint;
    bool m_bDirty;

private:
    void Append(const math::Vec3D& p_vStart, const math::Vec3D& p_vEnd, gfx::Color4b p_cColor, bool p_bOwn);
};

}  // namespace scene

#endif
