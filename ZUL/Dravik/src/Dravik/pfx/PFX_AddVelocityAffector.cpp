/*
 * Moves particles by the velocity they already have, and stores a velocity range with a legacy
 * flag. Apply does not read the range: it is only kept, serialized and copied here.
 */
#include "pfx/PFX_AddVelocityAffector.h"

#include "ent/ENT_PropertyStream.h"

namespace pfx {

AddVelocityAffector::AddVelocityAffector() : m_rVelocity(), m_bIsLegacy(true)
{
    m_rVelocity.random = false;
    m_rVelocity.minimum = math::Vec3D(math::Fixed(-0.1f), math::Fixed(), math::Fixed(-0.1f));
    m_rVelocity.maximum = math::Vec3D(math::Fixed(0.1f), math::Fixed(0.1f), math::Fixed(0.1f));
    m_rVelocity.uniform = false;
}

AddVelocityAffector::~AddVelocityAffector() {}

void AddVelocityAffector::Serialize(ent::PropertyStream* p_pStream)
{
    Affector::Serialize(p_pStream);
    // What is collected is what gets saved: a written file carries the
    // affector's own range.
    if (p_pStream->m_iMode == ent::PropertyStream::MODE_COLLECT) m_bIsLegacy = false;
    p_pStream->Serialize(ent::PT_VEC3D_RANGE, "velocity", &m_rVelocity, nullptr, true, nullptr);
    // Must follow the collect test above, so that a saved file gets false.
    p_pStream->Serialize(ent::PT_BOOL, "is_legacy", &m_bIsLegacy, nullptr, true, nullptr);
}

void AddVelocityAffector::Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime)
{
    // Turns the time step into a number of frames, because velocities are per frame. At 60 frames
    // a second, 0.05 s gives 3, so a velocity of 0.1 moves a particle by 0.3.
    const math::Fixed s = p_fDeltaTime * kFrameRate;
    for (Particle* p = p_pFirst; p; p = p->m_pNext) p->m_vPos += p->m_vVelocity * s;
}

void AddVelocityAffector::Copy(Affector* p_pSource)
{
    Affector::Copy(p_pSource);
    const AddVelocityAffector* pSource = dynamic_cast<const AddVelocityAffector*>(p_pSource);
    if (!pSource) return;
    m_rVelocity = pSource->m_rVelocity;
    m_bIsLegacy = pSource->m_bIsLegacy;
}

}  // namespace pfx
