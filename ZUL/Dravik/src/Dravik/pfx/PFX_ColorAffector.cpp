/*
 * Recolours each live particle once per update in one of three ways: adding a fixed amount,
 * blending by life, or blending by age inside a time window. The mode also decides which settings
 * are serialized, so both Serialize and Apply must know a new mode. Both blends share one helper
 * and one pair of colours.
 */
#include "pfx/PFX_ColorAffector.h"

#include "ent/ENT_PropertyStream.h"

namespace pfx {

const char* const ColorAffector::s_aModeNames[] = {"ConstantSpeed", "OverLife", "Timed", nullptr};

ColorAffector::ColorAffector()
    : m_eMode(CONSTANT_SPEED),
      m_fStartTime(),
      m_fEndTime(1),
      m_cInitial{math::Fixed(1), math::Fixed(1), math::Fixed(1)},
      m_cFinal{math::Fixed(1), math::Fixed(1), math::Fixed(1)},
      m_vSpeed(math::Fixed(0.01f), math::Fixed(0.01f), math::Fixed(0.01f))
{
}

ColorAffector::~ColorAffector() {}

void ColorAffector::Serialize(ent::PropertyStream* p_pStream)
{
    Affector::Serialize(p_pStream);
    // The mode goes first because the tests below depend on it; a change of mode changes the set
    // of properties, hence the refresh.
    if (SerializeEnum(p_pStream, "Mode", &m_eMode, s_aModeNames, MODE_COUNT)) SetPropertiesNeedRefreshed(true);
    if (m_eMode == TIMED) {
        p_pStream->Serialize(ent::PT_FLOAT, "Start Time", &m_fStartTime, nullptr, true, nullptr);
        p_pStream->Serialize(ent::PT_FLOAT, "End Time", &m_fEndTime, nullptr, true, nullptr);
        // An end at or before the start is moved just above it, so that Apply divides by a
        // positive length: start 2 and end 1 become 2 and a touch over 2. This is done only when
        // values are applied, not when they are collected.
        if (p_pStream->m_iMode == ent::PropertyStream::MODE_APPLY && m_fEndTime <= m_fStartTime)
            m_fEndTime = m_fStartTime + math::Fixed::FromRaw(7);
    }
    if (m_eMode == OVER_LIFE || m_eMode == TIMED) {
        p_pStream->Serialize(ent::PT_COLOR_RGB, "Initial Color", &m_cInitial, nullptr, true, nullptr);
        p_pStream->Serialize(ent::PT_COLOR_RGB, "Final Color", &m_cFinal, nullptr, true, nullptr);
    }
    if (m_eMode == CONSTANT_SPEED) p_pStream->Serialize(ent::PT_VEC3D, "Speed", &m_vSpeed, nullptr, true, nullptr);
}

namespace {

// Linear per channel: from 1 to 0.5 at t = 0.5 gives 0.75. t is not clamped here, so the caller
// must keep it between 0 and 1.
math::Vec3D Blend(const ent::ColorRGB& a, const ent::ColorRGB& b, math::Fixed t)
{
    return math::Vec3D(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

}  // namespace

void ColorAffector::Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime)
{
    (void)p_fDeltaTime;
    for (Particle* p = p_pFirst; p; p = p->m_pNext) {
        switch (m_eMode) {
            case CONSTANT_SPEED:
                // Not scaled by the time step: at 0.01 a channel gains about 0.1 in 10 updates,
                // however long they take. Nothing here limits the sum.
                p->m_vColor += m_vSpeed;
                break;
            case OVER_LIFE:
                p->m_vColor = Blend(m_cInitial, m_cFinal, p->m_fLife);
                break;
            case TIMED: {
                // Both ends belong to the window. Outside it the colour is left alone, so after
                // the end a particle keeps the last blend it was given. For a window from 1 to 3,
                // age 1.5 gives t = 0.25.
                if (p->m_fAge < m_fStartTime || p->m_fAge > m_fEndTime) break;
                // The end lies above the start after every read; a window
                // set to zero length in code gives t = 0.
                math::Fixed t = (p->m_fAge - m_fStartTime) / (m_fEndTime - m_fStartTime);
                if (t < math::Fixed()) t = math::Fixed();
                if (t > math::Fixed(1)) t = math::Fixed(1);
                p->m_vColor = Blend(m_cInitial, m_cFinal, t);
                break;
            }
            default:
                break;
        }
    }
}

// Takes the settings of all modes, including those the current mode does not use.
void ColorAffector::Copy(Affector* p_pSource)
{
    Affector::Copy(p_pSource);
    const ColorAffector* pSource = dynamic_cast<const ColorAffector*>(p_pSource);
    if (!pSource) return;
    m_eMode = pSource->m_eMode;
    m_fStartTime = pSource->m_fStartTime;
    m_fEndTime = pSource->m_fEndTime;
    m_cInitial = pSource->m_cInitial;
    m_cFinal = pSource->m_cFinal;
    m_vSpeed = pSource->m_vSpeed;
}

}  // namespace pfx
