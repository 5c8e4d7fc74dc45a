/*
 * Sets or advances particle rotation and keeps the stored sine and cosine in step with it. The
 * mode decides both which properties Serialize exchanges and how Apply computes the angle. Angles
 * cross the property stream in degrees, and on writing they are adjusted so that the text reads
 * back as the same radians.
 */
#include "pfx/PFX_RotateAffector.h"

#include "ZUL_String.h"
#include "ent/ENT_Property.h"
#include "ent/ENT_PropertyScalar.h"
#include "ent/ENT_PropertyStream.h"
#include "math/MATH_Trig.h"

namespace pfx {

const char* const RotateAffector::s_aModeNames[] = {"ConstantSpeed", "OverLife", nullptr};

namespace {

math::Fixed ToRadians(math::Fixed p_fDegrees)
{
    // Dividing first keeps the intermediate in 16.16 range: 20000 degrees times pi would not fit.
    return (p_fDegrees / math::Fixed(180)) * kPi;
}

// A value as it comes back from its text in a file.
math::Fixed ThroughText(math::Fixed p_f)
{
    ent::FloatProperty property;
    property.SetValue(&p_f);
    char szText[ent::Property::kTextSize];
    property.GetString(szText, sizeof(szText));
    property.SetString(szText);
    return property.GetFloat();
}

// The degrees to write for an angle: the plain conversion, or when that
// would read back as another angle, the nearest value whose text does, so
// that a saved effect loads with the angles it had.
math::Fixed DegreesFor(math::Fixed p_fRadians)
{
    const math::Fixed fPlain = (p_fRadians / kPi) * math::Fixed(180);
    // The search widens around the plain value one raw step (1/65536 degree) at a time, trying
    // above before below, up to 1/16 degree away.
    for (int32_t i = 0; i <= 4096; ++i) {
        for (int32_t iSign = 1; iSign >= -1; iSign -= 2) {
            const math::Fixed fTry = fPlain + math::Fixed::FromRaw(i * iSign);
            if (ToRadians(ThroughText(fTry)) == p_fRadians) return fTry;
            // At distance 0 both signs give the same value, so one try is enough.
            if (i == 0) break;
        }
    }
    // No neighbour reads back exactly, so the plain conversion is used.
    return fPlain;
}

// The stream holds degrees, the field radians.
void SerializeDegrees(ent::PropertyStream* p_pStream, const char* p_szName, math::Fixed* p_pRadians)
{
    if (p_pStream->m_iMode == ent::PropertyStream::MODE_APPLY) {
        math::Fixed fValue;
        // A property missing from the stream leaves the angle as it was instead of setting it to
        // zero.
        if (!p_pStream->GetProperty(p_szName)) return;
        p_pStream->Serialize(ent::PT_FLOAT, p_szName, &fValue, nullptr, true, nullptr);
        *p_pRadians = ToRadians(fValue);
        return;
    }
    math::Fixed fValue = DegreesFor(*p_pRadians);
    p_pStream->Serialize(ent::PT_FLOAT, p_szName, &fValue, nullptr, true, nullptr);
}

}  // namespace

RotateAffector::RotateAffector() : m_eMode(CONSTANT_SPEED), m_fInitialRot(), m_fFinalRot(), m_fSpeed() {}

RotateAffector::~RotateAffector() {}

void RotateAffector::Serialize(ent::PropertyStream* p_pStream)
{
    Affector::Serialize(p_pStream);
    // The mode goes first because it selects the angles that follow; when applying changes it, the
    // property set differs and needs a refresh.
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
    // The frame rate factor turns seconds into 1/60 s units, so a step of 1/30 s adds about twice
    // the speed.
    const math::Fixed fStep = (m_fSpeed * kFrameRate) * p_fDeltaTime;
    for (Particle* p = p_pFirst; p; p = p->m_pNext) {
        // Over life the angle is set outright, so from 0 to 2 radians it is 1 at life 0.5; at
        // constant speed it accumulates.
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
