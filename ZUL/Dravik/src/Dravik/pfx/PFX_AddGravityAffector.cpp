/*
 * Works out one velocity step per update and adds it to each particle in the list. The step comes
 * from the gravity setting, turned with the effect if asked and scaled by time if it is per
 * second.
 */
#include "pfx/PFX_AddGravityAffector.h"

#include "ent/ENT_PropertyStream.h"
#include "pfx/PFX_Effect.h"

namespace pfx {

// The gravity does not turn with a parent unless a file asks for it.
AddGravityAffector::AddGravityAffector()
    : m_vGravity(math::Fixed(), math::Fixed(-0.05f), math::Fixed()), m_bPerSecond(true), m_bRotateWithParent(false)
{
}

AddGravityAffector::~AddGravityAffector() {}

void AddGravityAffector::Serialize(ent::PropertyStream* p_pStream)
{
    Affector::Serialize(p_pStream);
    p_pStream->Serialize(ent::PT_VEC3D, "Gravity", &m_vGravity, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_BOOL, "Per Second", &m_bPerSecond, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_BOOL, "Rotate With Parent", &m_bRotateWithParent, nullptr, true, nullptr);
}

void AddGravityAffector::Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime)
{
    // A local copy is turned, so the setting keeps its own frame and the rotation does not build
    // up from update to update.
    math::Vec3D g = m_vGravity;
    if (m_bRotateWithParent && m_pEffect) {
        if (m_pEffect->m_pParentNode)
            g = Turn(NodeRotation(m_pEffect->m_pParentNode), g);
        else if (m_pEffect->m_bUseWorldMatrix)
            g = m_pEffect->m_mWorld.TransformNormal(g);
    }
    // With gravity -0.05 in y and a time step of 0.5, the per-second form adds -0.025; the other
    // adds the full -0.05 per update, whatever the time step.
    const math::Vec3D d = m_bPerSecond ? g * p_fDeltaTime : g;
    for (Particle* p = p_pFirst; p; p = p->m_pNext) p->m_vVelocity += d;
}

void AddGravityAffector::Copy(Affector* p_pSource)
{
    Affector::Copy(p_pSource);
    const AddGravityAffector* pSource = dynamic_cast<const AddGravityAffector*>(p_pSource);
    // A source of another type has given its enabled flag by now, and nothing more is taken from
    // it.
    if (!pSource) return;
    m_vGravity = pSource->m_vGravity;
    m_bPerSecond = pSource->m_bPerSecond;
    m_bRotateWithParent = pSource->m_bRotateWithParent;
}

}  // namespace pfx
