#ifndef SCN_DEBUGLINES_H
#define SCN_DEBUGLINES_H

#include <cstdint>

#include "ZUL_List.h"
#include "gfx/common/GFX_Color.h"
#include "gfx/common/GFX_LineList.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec3D.h"

namespace scene {

struct LineSegment3D {
    math::Vec3D m_vStart;
    math::Vec3D m_vEnd;
    gfx::Color4b m_cColor;
    bool m_bOwnColor;
};

// Coloured 3D line segments drawn as one batchable renderable in the render
// queue's lines queue. Lines are added one by one or as a chain of points;
// the vertex array is rebuilt only after a change and never shrinks.
class DebugLines : public gfx::LineList<LineSegment3D> {
public:
    using Line3D = LineSegment3D;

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

    uint32_t m_uiVertCapacity;
    uint32_t m_uiPointCount;
    math::Vec3D m_vLastPoint;
    math::Vec3D m_vNextPoint;

private:
    void Append(const math::Vec3D& p_vStart, const math::Vec3D& p_vEnd, gfx::Color4b p_cColor, bool p_bOwn);
};

}  // namespace scene

#endif
