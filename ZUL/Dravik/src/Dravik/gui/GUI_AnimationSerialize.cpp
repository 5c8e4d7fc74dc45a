// The animations' property sets, through which editors list and change them.
// Collecting reads each value into a property; applying writes back only the
// values that differ from what collecting would give, so that a collect
// followed by an apply leaves an animation exactly as it was (durations and
// degrees do not survive a conversion there and back bit for bit).
#include <cstdio>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "ent/ENT_PropertyStream.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_FixedText.h"
#include "gui/GUI_View.h"

namespace gui {

namespace {

// The last choice of "chain": no chained animation.
const char* const kNoChain = "-- NONE --";
// Names are offered with at most 63 characters.
const unsigned kNameSize = 64;

bool Applying(const ent::PropertyStream* p_pStream)
{
    return p_pStream->m_iMode == ent::PropertyStream::MODE_APPLY;
}

// A text field through a buffer of the given size; true when applying
// changed it (compared with what was offered, so a long text cut to the
// buffer is not taken for a change).
bool SerializeText(ent::PropertyStream* s, const char* p_szName, const char* p_szValue, char* p_szBuffer,
                   unsigned p_uSize)
{
    str::cpy(p_szBuffer, p_uSize, p_szValue != nullptr ? p_szValue : "");
    char szBefore[ent::Property::kTextSize];
    str::cpy(szBefore, sizeof(szBefore), p_szBuffer);
    const ent::Property::Params params = ent::Property::Params::MaxLength(p_uSize);
    s->Serialize(ent::PT_STRING, p_szName, p_szBuffer, &params, true, nullptr);
    return str::cmp(szBefore, p_szBuffer) != 0;
}

// A 16.16 value; true when applying changed it.
bool SerializeFixed(ent::PropertyStream* s, const char* p_szName, math::Fixed& p_fValue)
{
    const math::Fixed fBefore = p_fValue;
    s->Serialize(ent::PT_FLOAT, p_szName, &p_fValue, nullptr, true, nullptr);
    return p_fValue != fBefore;
}

// An index into a null-terminated list of literals; true when applying
// changed it.
bool SerializeEnum(ent::PropertyStream* s, const char* p_szName, const char* const* p_pLiterals, int32_t& p_iIndex)
{
    const int32_t iBefore = p_iIndex;
    const ent::Property::Params params = ent::Property::Params::Literals(p_pLiterals);
    s->Serialize(ent::PT_ENUM, p_szName, &p_iIndex, &params, true, nullptr);
    return p_iIndex != iBefore;
}

// Whether a stored property (when there is one) holds one of the choices;
// an absent one counts as a choice, since applying it changes nothing.
bool IsChoice(const ent::Property* p_pStored, const char* const* p_pChoices)
{
    if (p_pStored == nullptr) return true;
    char sz[ent::Property::kTextSize] = {};
    p_pStored->GetString(sz, sizeof(sz));
    for (unsigned i = 0; p_pChoices[i] != nullptr; ++i)
        if (str::cmp(sz, p_pChoices[i]) == 0) return true;
    dravik::Logger::LogWarning("Animation chain '%s' is not among the choices; chain kept", sz);
    return false;
}

void SerializeNameAndEndEvent(Animation* a, ent::PropertyStream* s)
{
    char szName[kNameSize];
    if (SerializeText(s, "name", a->GetName(), szName, sizeof(szName))) a->SetName(szName);
    char szEvent[ent::Property::kTextSize];
    if (SerializeText(s, "end_event", a->GetEndEvent(), szEvent, sizeof(szEvent))) a->SetEndEvent(szEvent);
}

int64_t RoundedQuotient(int64_t p_iNum, int64_t p_iDen)
{
    return (p_iNum >= 0 ? p_iNum + p_iDen / 2 : p_iNum - p_iDen / 2) / p_iDen;
}

// Degrees for radians: the shortest decimal (up to four places) near the
// exact conversion that the screen files' reader turns back into these
// radians. Its truncation maps many degree values onto one angle, so a
// file's "-30" shows as -30, not as the nearest value of that range.
math::Fixed DegreesOf(math::Fixed p_fRadians)
{
    const int64_t iCentre = RoundedQuotient(static_cast<int64_t>(p_fRadians.Raw()) * 180 * 65536, 205887);
    int64_t iScale = 1;
    for (int iPlaces = 0; iPlaces <= 4; ++iPlaces, iScale *= 10) {
        const int64_t n = RoundedQuotient(iCentre * iScale, 65536);
        const uint64_t a = static_cast<uint64_t>(n < 0 ? -n : n);
        char sz[48];
        if (iPlaces == 0)
            std::snprintf(sz, sizeof(sz), "%s%llu", n < 0 ? "-" : "", static_cast<unsigned long long>(a));
        else
            std::snprintf(sz, sizeof(sz), "%s%llu.%0*llu", n < 0 ? "-" : "",
                          static_cast<unsigned long long>(a / static_cast<uint64_t>(iScale)), iPlaces,
                          static_cast<unsigned long long>(a % static_cast<uint64_t>(iScale)));
        const math::Fixed fDegrees = str::toFlt(sz);
        if (RotateAnim::RadiansOfDegrees(fDegrees) == p_fRadians) return fDegrees;
    }
    char sz[48];
    FormatDegrees(p_fRadians, sz, sizeof(sz));
    return str::toFlt(sz);
}

void SerializeDegrees(ent::PropertyStream* s, const char* p_szName, math::Fixed& p_fRadians)
{
    math::Fixed fDegrees = DegreesOf(p_fRadians);
    if (SerializeFixed(s, p_szName, fDegrees)) p_fRadians = RotateAnim::RadiansOfDegrees(fDegrees);
}

void SerializeVec2D(ent::PropertyStream* s, const char* p_szName, math::Vec2D& p_v)
{
    s->Serialize(ent::PT_VEC2D, p_szName, &p_v, nullptr, true, nullptr);
}

void SerializeFloat(ent::PropertyStream* s, const char* p_szName, math::Fixed& p_f)
{
    s->Serialize(ent::PT_FLOAT, p_szName, &p_f, nullptr, true, nullptr);
}

void SerializeColor3(ent::PropertyStream* s, const char* p_szName, math::Fixed* p_c)
{
    ent::ColorRGB c{p_c[0], p_c[1], p_c[2]};
    s->Serialize(ent::PT_COLOR_RGB, p_szName, &c, nullptr, true, nullptr);
    p_c[0] = c.r, p_c[1] = c.g, p_c[2] = c.b;
}

}  // namespace

// ---- base

void Animation::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    ent::PropertyStream* s = p_pStream;
    SerializeNameAndEndEvent(this, s);

    int32_t iMode = m_eType;
    if (SerializeEnum(s, "mode", g_strAnimModeLiterals, iMode) && iMode >= ANIM_PLAYONCE && iMode <= ANIM_TOGGLE)
        SetType(static_cast<EAnimType>(iMode));
    int32_t iMotion = m_eMotion;
    if (SerializeEnum(s, "movement_type", s_strAnimMotionTypes, iMotion) && iMotion >= MOTION_LINEAR &&
        iMotion <= MOTION_EASE_IN_OUT)
        m_eMotion = iMotion;

    // The duration the screen files would write for this speed; a changed
    // one goes through SetDuration, which turns 0 into the speed of an
    // animation that ends on its first frame.
    char szDuration[48];
    FormatDuration(m_fSpeed, szDuration, sizeof(szDuration));
    math::Fixed fDuration = str::toFlt(szDuration);
    if (SerializeFixed(s, "duration", fDuration)) SetDuration(fDuration);

    s->Serialize(ent::PT_BOOL, "relative", &m_bRelative, nullptr, true, nullptr);
    int32_t iRepeat = m_iRepeatCount;
    s->Serialize(ent::PT_INT, "repeat", &iRepeat, nullptr, true, nullptr);
    if (iRepeat != m_iRepeatCount) SetRepeatCount(iRepeat);
    math::Fixed fAccel = m_fAcceleration;
    if (SerializeFixed(s, "accel", fAccel)) SetAcceleration(fAccel);

    SerializeChainChoice(s);
}

void Animation::SerializeChainChoice(ent::PropertyStream* s)
{
    // The owner view's loaded animations by the names they were added
    // under, then "no chain". An animation built in code (or one whose view
    // is gone) has no owner and offers only "no chain".
    const unsigned uCount = m_pOwnerView != nullptr ? static_cast<unsigned>(m_pOwnerView->GetLoadedAnimCount()) : 0u;
    const char** pChoices = new const char*[uCount + 2];
    unsigned n = 0;
    int32_t iCurrent = -1;
    if (m_pOwnerView != nullptr) {
        for (ZUL::ListIterator it = m_pOwnerView->m_lLoadedAnims.First(); !it.IsEnd() && n < uCount; ++it) {
            const char* szName = static_cast<View::LoadedAnim*>(*it)->m_sName;
            pChoices[n] = szName != nullptr ? szName : "";
            if (iCurrent < 0 && m_szChain[0] != '\0' && str::icmp(pChoices[n], m_szChain) == 0)
                iCurrent = static_cast<int32_t>(n);
            ++n;
        }
    }
    const int32_t iNone = static_cast<int32_t>(n);
    pChoices[n++] = kNoChain;
    pChoices[n] = nullptr;
    // A chain text that names several animations is shown as no single
    // choice; it stays as it is unless another choice is applied. A stored
    // name that is not among the choices (the enum would read it as the
    // first) changes nothing.
    int32_t iChoice = iCurrent >= 0 ? iCurrent : iNone;
    if (Applying(s) && !IsChoice(s->GetProperty("chain"), pChoices)) {
        delete[] pChoices;
        return;
    }
    if (SerializeEnum(s, "chain", pChoices, iChoice) && iChoice >= 0 && iChoice <= iNone) {
        if (iChoice == iNone)
            m_szChain[0] = '\0';
        else
            str::cpy(m_szChain, sizeof(m_szChain), pChoices[iChoice]);
    }
    delete[] pChoices;
}

// ---- rotate, rotatex

math::Fixed RotateAnim::RadiansOfDegrees(math::Fixed p_fDegrees)
{
    // The division first, truncated toward zero; pi is 205887 raw.
    return (p_fDegrees / math::Fixed(180)) * math::Fixed::FromRaw(205887);
}

void RotateAnim::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    Animation::Serialize(p_pStream);
    SerializeDegrees(p_pStream, "start", m_fStart);
    SerializeDegrees(p_pStream, "end", m_fEnd);
}

// ---- slide

void SlideAnim::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    ent::PropertyStream* s = p_pStream;
    Animation::Serialize(s);
    bool bPercent = m_bUsePercentage;
    s->Serialize(ent::PT_BOOL, "percentage", &bPercent, nullptr, true, nullptr);
    // A switch of unit converts the values held; the start and end of the
    // stream are in the old unit and are not applied.
    if (Applying(s) && bPercent != m_bUsePercentage && ConvertUnits(bPercent)) return;
    SerializeVec2D(s, "start", m_vStart);
    SerializeVec2D(s, "end", m_vEnd);
}

bool SlideAnim::ConvertUnits(bool p_bToPercentage)
{
    // Fractions of the owner view's available width and height. Without a
    // size to measure by, the values would lose their meaning (or become 0):
    // the unit then stays.
    const math::Vec2D vSize = m_pOwnerView != nullptr ? m_pOwnerView->GetMaxScreenSize() : math::Vec2D();
    if (vSize.x <= math::Fixed() || vSize.y <= math::Fixed()) {
        dravik::Logger::LogWarning("Slide animation '%s': no available size to convert its %s by; unit kept",
                                   m_sName != nullptr ? m_sName : "", p_bToPercentage ? "pixels" : "fractions");
        return false;
    }
    math::Vec2D* v[2] = {&m_vStart, &m_vEnd};
    for (math::Vec2D* p : v) {
        if (p_bToPercentage)
            *p = math::Vec2D(p->x / vSize.x, p->y / vSize.y);
        else
            *p = math::Vec2D(p->x * vSize.x, p->y * vSize.y);
    }
    SetUsePercentage(p_bToPercentage);
    return true;
}

// ---- scale, fade, color_blend

void ScaleAnim::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    Animation::Serialize(p_pStream);
    SerializeVec2D(p_pStream, "start", m_vStart);
    SerializeVec2D(p_pStream, "end", m_vEnd);
}

void FadeAnim::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    Animation::Serialize(p_pStream);
    SerializeFloat(p_pStream, "start", m_fStart);
    SerializeFloat(p_pStream, "end", m_fEnd);
}

void ColorBlendAnim::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    Animation::Serialize(p_pStream);
    SerializeColor3(p_pStream, "start", m_vStart);
    SerializeColor3(p_pStream, "end", m_vEnd);
}

// ---- sprite_anim: its own set, without the timing

void SpriteAnim::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    ent::PropertyStream* s = p_pStream;
    SerializeNameAndEndEvent(this, s);
    const ent::Property::Params params = ent::Property::Params::MaxLength(ent::Property::kTextSize);
    s->Serialize(ent::PT_STRING, "anim_name", m_szAnimName, &params, true, nullptr);
    s->Serialize(ent::PT_STRING, "chain", m_szChain, &params, true, nullptr);
}

}  // namespace gui
