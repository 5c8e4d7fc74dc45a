#include "pfx/PFX_RotateAffector.h"

#include "ent/ENT_PropertyStream.h"
#include "math/MATH_Trig.h"

namespace pfx {

const char* const RotateAffector::s_aModeNames[] = {"ConstantSpeed", "OverLife", nullptr};

namespace {

// The stream holds degrees, the field radians. A stream value equal to what
// the field would give leaves the field as it is, so a collect-and-apply
// round does not wear the angle down.
void SerializeDegrees(ent::PropertyStream* p_pStream, const char* p_szName, math::Fixed* p_pRadians)
{
    const math::Fixed fDegrees = (*p_pRadians / kPi) * math::Fixed(180);
    math::Fixed fValue = fDegrees;
    p_pStream->Serialize(ent::PT_FLOAT, p_szName, &fValue, nullptr, true, nullptr);
    if (p_pStream->m_iMode == ent::PropertyStream::MODE_APPLY && fValue != fDegrees)
        *p_pRadians = (fValue / math::Fixed(180)) * kPi;
}

}  // namespace

RotateAffector::RotateAffector() : m_eMode(CONSTANT_SPEED), m_fInitialRot(), m_fFinalRot(), m_fSpeed() {}

RotateAffector::~RotateAffector() {}

void RotateAffector::Serialize(ent::PropertyStream* p_pStream)
{
    Affector::Serialize(p_pStream);
    if (SerializeEnum(p_pStream, "Mode", &m_eMode, s_aModeNames, MODE_COUNT)) SetPropertiesNeedRefreshed(true);
    if (m_eMode == OVER_LIFE) {
        SerializeDegrees(p_pStream, "Initial Rot", &m_fInitialRot);
        SerializeDegrees(p_pStream, "Final Rot", &m_fFinalRot);
    } else {
        SerializeDegrees(p_pStream, "Speed", &m_fSpeed);
    }
}

void RotateAffector::Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime)
{
    const math::Fixed fStep = (m_fSpeed * kFrameRate) * p_fDeltaTime;
    for (Particle* p = p_pFirst; p; p = p->m_pNext) {
        if (m_eMode == OVER_LIFE)
            p->m_fRotation = m_fInitialRot + (m_fFinalRot - m_fInitialRot) * p->m_fLife;
        else
            p->m_fRotation += fStep;
        p->m_fRotSin = math::Sin(p->m_fRotation);
        p->m_fRotCos = math::Cos(p->m_fRotation);
    }
}

void RotateAffector::Copy(Affector* p_pSource)
{
    Affector::Copy(p_pSource);
    const RotateAffector* pSource = dynamic_cast<const RotateAffector*>(p_pSource);
    if (!pSource) return;
    m_eMode = pSource->m_eMode;
    m_fInitialRot = pSource->m_fInitialRot;
    m_fFinalRot = pSource->m_fFinalRot;
    m_fSpeed = pSource->m_fSpeed;
}

}  // namespace pfx
