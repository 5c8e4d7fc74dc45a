// The sprite's placement about its hotspot, shared by the node update, the
// bounding volumes and the node queries.
#include "vornak/VNK_Sprite.h"

namespace vornak {

using math::Fixed;
using math::Matrix4;

bool Sprite::IsPlaced() const
{
    return m_bFlipX || m_bFlipY || m_fRotation != Fixed() || m_vScale.x != Fixed(1) || m_vScale.y != Fixed(1);
}

// P = T(h) x Rz(rotation) x S(sx, sy, 1) x T(-h), the scale negated by the flips.
Matrix4 Sprite::PlacementMatrix(const math::Vec2D& p_vHotspot) const
{
    const Fixed sx = m_bFlipX ? m_vScale.x * Fixed(-1) : m_vScale.x;
    const Fixed sy = m_bFlipY ? m_vScale.y * Fixed(-1) : m_vScale.y;
    Matrix4 t, r, s, back;
    t.TranslationMatrix(p_vHotspot.x, p_vHotspot.y, Fixed());
    r.RotateZMatrix(m_fRotation);
    s.ScaleMatrix(sx, sy, Fixed(1));
    back.TranslationMatrix(-p_vHotspot.x, -p_vHotspot.y, Fixed());
    return ((t * r) * s) * back;
}

math::Vec2D Sprite::CurrentHotspot() const
{
    if (m_bHotspotOverride) return m_vHotspotOverride;
    return m_currAnim.GetHotspot(m_iFrame);
}

}  // namespace vornak
