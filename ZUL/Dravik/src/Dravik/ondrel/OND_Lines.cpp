/*
 * Collects coloured segments and turns them into a vertex array, two vertices to a segment.
 * Adding, recolouring and clearing only mark the array dirty; Render rebuilds it when needed and
 * then lets the base class queue it.
 */
#include "ondrel/OND_Lines.h"

#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "memory/MEM_sys.h"

namespace ondrel {

Lines::Lines() : m_iNumVertsAllocated(0)
{
    UseMaterial("dravik/materials/dravik.material:coloredLinesBlend");
}

Lines::~Lines() {}

void Lines::AddLine(math::Fixed p_fX1, math::Fixed p_fY1, math::Fixed p_fX2, math::Fixed p_fY2)
{
    // The false flag lets a later SetColor recolour this segment; the overload with a colour
    // stores true and keeps its own.
    m_lLines.Add(Line{p_fX1, p_fY1, p_fX2, p_fY2, m_cColor, false});
    m_bDirty = true;
}

void Lines::AddLine(math::Fixed p_fX1, math::Fixed p_fY1, math::Fixed p_fX2, math::Fixed p_fY2, gfx::Color4b p_cColor)
{
    m_lLines.Add(Line{p_fX1, p_fY1, p_fX2, p_fY2, p_cColor, true});
    m_bDirty = true;
}

void Lines::SetColor(unsigned char p_r, unsigned char p_g, unsigned char p_b)
{
    m_cColor.r = p_r;
    m_cColor.g = p_g;
    m_cColor.b = p_b;
    for (uint32_t i = 0; i < m_lLines.GetCount(); ++i)
        if (!m_lLines[i].m_bOwnColor) m_lLines[i].m_cColor = m_cColor;
    m_bDirty = true;
}

void Lines::Clear()
{
    m_lLines.Clear();
    m_bDirty = true;
}

void Lines::Render()
{
    // Returning here leaves the dirty flag set, so the rebuild waits until there is something to
    // draw.
    if (m_lLines.GetCount() == 0) return;
    // The queue reads the material instance without a test: a list whose
    // material did not load is not drawn.
    if (!m_spMatInstance) return;
    if (m_bDirty) RecalculateVerts();
    gfx::Renderable::Render();
}

void Lines::RecalculateVerts()
{
    const uint32_t uNeeded = 2 * m_lLines.GetCount();
    // Storage for 3 segments holds 6 vertices: 2 segments reuse it, 4 need 8 and replace it.
    // Nothing is copied over, as the loop below rewrites every vertex in use.
    if (m_pVerts != nullptr && uint32_t(m_iNumVertsAllocated) < uNeeded) {
        delete[] m_pVerts;
        m_pVerts = nullptr;
    }
    if (m_pVerts == nullptr && uNeeded != 0) {
        m_pVerts = new Vertex[uNeeded]();
        m_iNumVertsAllocated = static_cast<int>(uNeeded);
    }
    for (uint32_t i = 0; i < m_lLines.GetCount(); ++i) {
        const Line& l = m_lLines[i];
        m_pVerts[2 * i] = Vertex{l.m_fX1, l.m_fY1, math::Fixed(), l.m_cColor};
        m_pVerts[2 * i + 1] = Vertex{l.m_fX2, l.m_fY2, math::Fixed(), l.m_cColor};
    }
    m_bDirty = false;
}

}  // namespace ondrel
