/*
 * Changes only the alpha of the particles in the list it is given, by fade type and mode. The
 * emitter calls Apply after spawning and before ageing, so a newborn is first seen at age and life
 * 0, and the alpha left here decides whether the ageing step kills it. Constant speed adds to the
 * alpha already there, while the other modes overwrite it from life or age.
 */
#include "pfx/PFX_FadeAffector.h"

#include "ent/ENT_PropertyStream.h"

namespace pfx {

// Both name tables follow the order of their enums and end in nullptr, so a new enum value needs
// its name at the same place.
const char* const FadeAffector::s_aFadeTypeNames[] = {"Fade Out", "Fade In", "Fade Both", nullptr};
const char* const FadeAffector::s_aModeNames[] = {"ConstantSpeed", "OverLife", "Timed", nullptr};

namespace {

// Keeps a newborn particle that fades in above alpha 0, which the emitter
// would otherwise kill once it has lived a tenth of its life.
constexpr math::Fixed kFadeInBias = math::Fixed::FromRaw(2621);

// Both ends count as inside, so an age exactly at the end still gets the window's final value.
bool Inside(math::Fixed p_fAge, math::Fixed p_fStart, math::Fixed p_fEnd)
{
    return p_fStart <= p_fAge && p_fAge <= p_fEnd;
}

}  // namespace

// By default alpha falls by 0.01 per 1/60 s, so a particle starting at 1 fades out in 100 steps,
// about 1.67 s.
FadeAffector::FadeAffector()
    : m_eFadeType(FADE_OUT),
      m_eMode(CONSTANT_SPEED),
      m_fInStart(),
      m_fInEnd(1),
      m_fOutStart(2),
      m_fOutEnd(3),
      m_fSpeed(0.01f)
{
}

FadeAffector::~FadeAffector() {}

math::Fixed FadeAffector::WindowFraction(math::Fixed p_fAge, math::Fixed p_fStart, math::Fixed p_fEnd)
{
    const math::Fixed fLength = p_fEnd - p_fStart;
    if (fLength == math::Fixed()) return math::Fixed();
    return (p_fAge - p_fStart) / fLength;
}

// Type and mode come first because they decide which of the other properties are offered; a change
// asks for the property list to be refreshed.
void FadeAffector::Serialize(ent::PropertyStream* p_pStream)
{
    Affector::Serialize(p_pStream);
    bool bChanged = SerializeEnum(p_pStream, "Fade Type", &m_eFadeType, s_aFadeTypeNames, FADE_TYPE_COUNT);
    bChanged |= SerializeEnum(p_pStream, "Mode", &m_eMode, s_aModeNames, MODE_COUNT);
    if (bChanged) SetPropertiesNeedRefreshed(true);
    // A two-way fade has settings only when timed; its other modes follow the particle's life and
    // need none.
    if (m_eFadeType == FADE_BOTH) {
        if (m_eMode == TIMED) {
            p_pStream->Serialize(ent::PT_FLOAT, "Fade In start time", &m_fInStart, nullptr, true, nullptr);
            p_pStream->Serialize(ent::PT_FLOAT, "Fade In end time", &m_fInEnd, nullptr, true, nullptr);
            p_pStream->Serialize(ent::PT_FLOAT, "Fade Out start time", &m_fOutStart, nullptr, true, nullptr);
            p_pStream->Serialize(ent::PT_FLOAT, "Fade Out end time", &m_fOutEnd, nullptr, true, nullptr);
        }
        return;
    }
    if (m_eMode == TIMED) {
        p_pStream->Serialize(ent::PT_FLOAT, "Start time", &m_fInStart, nullptr, true, nullptr);
        p_pStream->Serialize(ent::PT_FLOAT, "End time", &m_fInEnd, nullptr, true, nullptr);
    } else if (m_eMode == CONSTANT_SPEED) {
        p_pStream->Serialize(ent::PT_FLOAT, "Speed", &m_fSpeed, nullptr, true, nullptr);
    }
}

void FadeAffector::Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime)
{
    // Scaled by the elapsed time, so the speed does not depend on the update rate.
    const math::Fixed fStep = m_fSpeed * p_fDeltaTime * kFrameRate;
    const math::Fixed fOne(1);
    for (Particle* p = p_pFirst; p; p = p->m_pNext) {
        math::Fixed& a = p->m_fAlpha;
        const math::Fixed age = p->m_fAge;
        if (m_eFadeType == FADE_OUT) {
            // Timed mode leaves alpha alone outside its window: before it the emitted alpha
            // stands, after it the last value set.
            if (m_eMode == CONSTANT_SPEED)
                a -= fStep;
            else if (m_eMode == OVER_LIFE)
                a = fOne - p->m_fLife;
            else if (Inside(age, m_fInStart, m_fInEnd))
                a = fOne - WindowFraction(age, m_fInStart, m_fInEnd);
        } else if (m_eFadeType == FADE_IN) {
            if (m_eMode == CONSTANT_SPEED)
                a += fStep;
            else if (m_eMode == OVER_LIFE)
                a = p->m_fLife + kFadeInBias;
            else if (Inside(age, m_fInStart, m_fInEnd))
                a = WindowFraction(age, m_fInStart, m_fInEnd) + kFadeInBias;
        } else if (m_eMode == TIMED) {
            // The fade-in window is tested first, so it wins at an age both windows contain.
            if (Inside(age, m_fInStart, m_fInEnd))
                a = WindowFraction(age, m_fInStart, m_fInEnd) + kFadeInBias;
            else if (Inside(age, m_fOutStart, m_fOutEnd))
                a = fOne - WindowFraction(age, m_fOutStart, m_fOutEnd);
        } else {
            // Constant speed and over life share this curve, which peaks at mid-life: life 0.25
            // gives 1 - 0.25 x 2 = 0.5, life 0.5 gives 1, and life 1 gives 0.
            math::Fixed fFromMid = math::Fixed(0.5f) - p->m_fLife;
            if (fFromMid < math::Fixed()) fFromMid = -fFromMid;
            a = fOne - fFromMid * math::Fixed(2);
        }
    }
}

void FadeAffector::Copy(Affector* p_pSource)
{
    Affector::Copy(p_pSource);
    // A source of another type gives null here, and this affector's own settings then stay
    // unchanged.
    const FadeAffector* pSource = dynamic_cast<const FadeAffector*>(p_pSource);
    if (!pSource) return;
    m_eFadeType = pSource->m_eFadeType;
    m_eMode = pSource->m_eMode;
    m_fInStart = pSource->m_fInStart;
    m_fInEnd = pSource->m_fInEnd;
    m_fOutStart = pSource->m_fOutStart;
    m_fOutEnd = pSource->m_fOutEnd;
    m_fSpeed = pSource->m_fSpeed;
}

}  // namespace pfx
