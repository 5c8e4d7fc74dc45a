/*
 * Changes the size of each particle in the list it is given, either by a steady step added at
 * every update or by a blend fixed by the particle's life. The blend overwrites the size drawn at
 * emission, while the steady step builds on it.
 */
#include "pfx/PFX_GrowAffector.h"

#include "ent/ENT_PropertyStream.h"

namespace pfx {

// In the order of the Mode enum, ended by nullptr.
const char* const GrowAffector::s_aModeNames[] = {"ConstantSpeed", "OverLife", nullptr};

GrowAffector::GrowAffector()
    : m_eMode(CONSTANT_SPEED),
      m_vInitialSize(math::Vec3D::ONE),
      m_vFinalSize(math::Vec3D::ONE),
      m_vSpeed(math::Fixed(0.01f), math::Fixed(0.01f), math::Fixed(0.01f))
{
}

GrowAffector::~GrowAffector() {}

void GrowAffector::Serialize(ent::PropertyStream* p_pStream)
{
    Affector::Serialize(p_pStream);
    // The mode is read first because it decides which sizes or speed follow.
    if (SerializeEnum(p_pStream, "Mode", &m_eMode, s_aModeNames, MODE_COUNT)) SetPropertiesNeedRefreshed(true);
    if (m_eMode == OVER_LIFE) {
        p_pStream->Serialize(ent::PT_VEC3D, "Initial Size", &m_vInitialSize, nullptr, true, nullptr);
        p_pStream->Serialize(ent::PT_VEC3D, "Final Size", &m_vFinalSize, nullptr, true, nullptr);
    } else {
        p_pStream->Serialize(ent::PT_VEC3D, "Speed", &m_vSpeed, nullptr, true, nullptr);
    }
}

void GrowAffector::Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime)
{
    // Turns seconds into 1/60 s steps, the unit of the speed.
    const math::Fixed s = p_fDeltaTime * kFrameRate;
    const math::Vec3D vStep(m_vSpeed.x * s, m_vSpeed.y * s, m_vSpeed.z * s);
    const math::Vec3D vSpan = m_vFinalSize - m_vInitialSize;
    for (Particle* p = p_pFirst; p; p = p->m_pNext) {
        if (m_eMode == OVER_LIFE) {
            // A straight blend per axis: from 1 to 3 at life 0.25 gives 1 + 2 x 0.25 = 1.5.
            p->m_vSize = math::Vec3D(m_vInitialSize.x + vSpan.x * p->m_fLife, m_vInitialSize.y + vSpan.y * p->m_fLife,
                                     m_vInitialSize.z + vSpan.z * p->m_fLife);
        } else {
            p->m_vSize += vStep;
        }
    }
}

void GrowAffector::Copy(Affector* p_pSource)
{
    Affector::Copy(p_pSource);
    // Null for a source of another type, which leaves the settings here unchanged.
    const GrowAffector* pSource = dynamic_cast<const GrowAffector*>(p_pSource);
    if (!pSource) return;
    m_eMode = pSource->m_eMode;
    m_vInitialSize = pSource->m_vInitialSize;
    m_vFinalSize = pSource->m_vFinalSize;
    m_vSpeed = pSource->m_vSpeed;
}

}  // namespace pfx
