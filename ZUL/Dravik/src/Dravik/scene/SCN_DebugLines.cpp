/*
 * Collects coloured line segments and turns them into a vertex array, two vertices a line, when
 * they are drawn. Changes to the lines or their colours only set the dirty flag; Render rebuilds
 * the array if that flag is set and then hands over to the base renderable. A chain of points
 * starts with StartPoints, and AddPoint links each further point to the one before.
 */
#include "scene/SCN_DebugLines.h"

#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "memory/MEM_sys.h"

namespace scene {

DebugLines::DebugLines() : m_uiVertCapacity(0), m_uiPointCount(0)
{
    UseMaterial("dravik/materials/dravik.material:coloredLines");
}

DebugLines::~DebugLines() {}

void DebugLines::Append(const math::Vec3D& p_vStart, const math::Vec3D& p_vEnd, gfx::Color4b p_cColor, bool p_bOwn)
{
    m_lLines.Add(Line3D{p_vStart, p_vEnd, p_cColor, p_bOwn});
    m_bDirty = true;
}

void DebugLines::AddLine(math::Fixed p_x1, math::Fixed p_y1, math::Fixed p_z1, math::Fixed p_x2, math::Fixed p_y2,
                         math::Fixed p_z2)
{
    Append(math::Vec3D(p_x1, p_y1, p_z1), math::Vec3D(p_x2, p_y2, p_z2), m_cColor, false);
}

void DebugLines::AddLine(const math::Vec3D& p_vStart, const math::Vec3D& p_vEnd)
{
    Append(p_vStart, p_vEnd, m_cColor, false);
}

void DebugLines::AddLine(math::Fixed p_x1, math::Fixed p_y1, math::Fixed p_z1, math::Fixed p_x2, math::Fixed p_y2,
                         math::Fixed p_z2, gfx::Color4b p_cColor)
{
    Append(math::Vec3D(p_x1, p_y1, p_z1), math::Vec3D(p_x2, p_y2, p_z2), p_cColor, true);
}

void DebugLines::SetColor(unsigned char p_r, unsigned char p_g, unsigned char p_b)
{
    m_cColor.r = p_r;
    m_cColor.g = p_g;
    m_cColor.b = p_b;
    // Lines added with a colour of their own, and chain segments, keep it; the others follow the
    // new colour.
    for (uint32_t i = 0; i < m_lLines.GetCount(); ++i)
        if (!m_lLines[i].m_bOwnColor) m_lLines[i].m_cColor = m_cColor;
    m_bDirty = true;
}

void DebugLines::StartPoints(gfx::Color4b p_cColor)
{
    m_cColor = p_cColor;
    m_uiPointCount = 0;
    // This drops every line held so far, including those from AddLine, not just an earlier chain.
    m_lLines.Clear();
    m_bDirty = true;
}

void DebugLines::AddPoint(math::Vec3D& p_vPoint)
{
    m_vNextPoint = p_vPoint;
    // The first point only sets the start, so three points make two lines.
    if (m_uiPointCount != 0) Append(m_vLastPoint, m_vNextPoint, m_cColor, true);
    m_vLastPoint = m_vNextPoint;
    ++m_uiPointCount;
}

void DebugLines::Render()
{
    if (m_lLines.GetCount() == 0) return;
    // The queue reads the material instance without a test.
    if (!m_spMatInstance) return;
    if (m_bDirty) RecalculateVerts();
    gfx::Renderable::Render();
}

void DebugLines::RecalculateVerts()
{
    const uint32_t uNeeded = 2 * m_lLines.GetCount();
    if (m_pVerts == nullptr || m_uiVertCapacity < uNeeded) {
        delete[] m_pVerts;
        m_pVerts = uNeeded ? new Vertex[uNeeded]() : nullptr;
        m_uiVertCapacity = uNeeded;
    }
    for (uint32_t i = 0; i < m_lLines.GetCount(); ++i) {
        const Line3D& l = m_lLines[i];
        m_pVerts[2 * i] = Vertex{l.m_vStart.x, l.m_vStart.y, l.m_vStart.z, l.m_cColor};
        m_pVerts[2 * i + 1] = Vertex{l.m_vEnd.x, l.m_vEnd.y, l.m_vEnd.z, l.m_cColor};
    }
    m_bDirty = false;
}

}  // namespace scene
