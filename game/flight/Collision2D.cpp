#include "flight/Collision2D.h"

#include "math/MATH_SAT.h"

namespace zoq {

Collision2D::Collision2D() : m_pVerts(nullptr), m_iNumVerts(0), m_bEnabled(false)
{
    m_Lines.SetColor(255, 255, 255);
}

Collision2D::~Collision2D()
{
    delete[] m_pVerts;
}

void Collision2D::SetVerts(const math::Vec2D* p_pVerts, int p_iCount)
{
    if (p_iCount < 0) p_iCount = 0;
    if (p_iCount != m_iNumVerts) {
        delete[] m_pVerts;
        m_pVerts = p_iCount > 0 ? new math::Vec2D[p_iCount]() : nullptr;
        m_iNumVerts = p_iCount;
    }
    if (!p_pVerts) return;
    for (int i = 0; i < p_iCount; ++i) m_pVerts[i] = p_pVerts[i];
}

bool Collision2D::CollidesWith(const Collision2D* p_pOther) const
{
    if (!p_pOther || !m_bEnabled || !p_pOther->m_bEnabled) return false;
    // A point or a segment is no area: fewer than three corners on either side never collide.
    if (m_iNumVerts < 3 || p_pOther->m_iNumVerts < 3) return false;
    return math::SAT(m_pVerts, m_iNumVerts, p_pOther->m_pVerts, p_pOther->m_iNumVerts);
}

void Collision2D::SetColor(int p_r, int p_g, int p_b)
{
    m_Lines.SetColor(static_cast<unsigned char>(p_r), static_cast<unsigned char>(p_g), static_cast<unsigned char>(p_b));
}

void Collision2D::Render()
{
    // The shapes of the flight world are quadrilaterals; fewer corners draw nothing.
    if (!m_bEnabled || m_iNumVerts < 4) return;
    m_Lines.Clear();
    for (int i = 0; i < 4; ++i) {
        const math::Vec2D& a = m_pVerts[i];
        const math::Vec2D& b = m_pVerts[(i + 1) % 4];
        m_Lines.AddLine(a.x, a.y, b.x, b.y);
    }
    m_Lines.Render();
}

}  // namespace zoq
