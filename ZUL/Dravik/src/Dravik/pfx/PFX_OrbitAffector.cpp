/*
 * Turns particle positions about a coordinate axis by a fixed angle per Apply call, whatever the
 * time step, and can shrink them toward the origin with age. Serialize refreshes the cosine and
 * sine that Apply uses, so a speed assigned directly has no effect until the next Serialize. Copy
 * takes that pair over with the settings, so a copied affector needs no Serialize first.
 */
#include "pfx/PFX_OrbitAffector.h"

#include "ent/ENT_PropertyStream.h"
#include "math/MATH_Trig.h"

namespace pfx {

const char* const OrbitAffector::s_aAxisNames[] = {"X", "Y", "Z", nullptr};

OrbitAffector::OrbitAffector()
    : m_eAxis(AXIS_Y), m_fSpeed(), m_fDecaySpeed(1), m_bEnableDecay(false), m_fCos(1), m_fSin()
{
}

OrbitAffector::~OrbitAffector() {}

void OrbitAffector::Serialize(ent::PropertyStream* p_pStream)
{
    Affector::Serialize(p_pStream);
    SerializeEnum(p_pStream, "Axis", &m_eAxis, s_aAxisNames, AXIS_COUNT);
    p_pStream->Serialize(ent::PT_FLOAT, "Speed", &m_fSpeed, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_FLOAT, "Decay Speed", &m_fDecaySpeed, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_BOOL, "Enable Decay", &m_bEnableDecay, nullptr, true, nullptr);
    m_fCos = math::Cos(m_fSpeed);
    m_fSin = math::Sin(m_fSpeed);
}

void OrbitAffector::Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime)
{
    (void)p_fDeltaTime;
    for (Particle* p = p_pFirst; p; p = p->m_pNext) {
        const math::Vec3D vBefore = p->m_vPos;
        math::Fixed* pA = &p->m_vPos.x;
        math::Fixed* pB = &p->m_vPos.z;
        if (m_eAxis == AXIS_X)
            pA = &p->m_vPos.y;
        else if (m_eAxis == AXIS_Z)
            pB = &p->m_vPos.y;
        // Both old coordinates are saved first, because the second formula still needs the first
        // one unturned.
        const math::Fixed a = *pA;
        const math::Fixed b = *pB;
        *pA = m_fCos * a - m_fSin * b;
        *pB = m_fSin * a + m_fCos * b;
        // The pull uses the position before the turn: with decay speed 1 and life 0.5, half of the
        // old position is subtracted from the turned one.
        if (m_bEnableDecay) p->m_vPos -= vBefore * (m_fDecaySpeed * p->m_fLife);
    }
}

void OrbitAffector::Copy(Affector* p_pSource)
{
    Affector::Copy(p_pSource);
    const OrbitAffector* pSource = dynamic_cast<const OrbitAffector*>(p_pSource);
    if (!pSource) return;
    m_eAxis = pSource->m_eAxis;
    m_fSpeed = pSource->m_fSpeed;
    m_fDecaySpeed = pSource->m_fDecaySpeed;
    m_bEnableDecay = pSource->m_bEnableDecay;
    m_fCos = pSource->m_fCos;
    m_fSin = pSource->m_fSin;
}

}  // namespace pfx
