// The animation base: timing, easing, the per-frame advance with its end
// (chain, removal), the attribute mask, copying and the `anim` element text.
#include "gui/GUI_Animation.h"

#include <cstdio>

#include "ZUL_String.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_FixedText.h"
#include "gui/GUI_View.h"
#include "memory/MEM_sys.h"

namespace gui {

const char* const g_strAnimModeLiterals[4] = {"playonce", "loop", "toggle", nullptr};
const char* const Animation::s_strAnimMotionTypes[5] = {"linear", "easeIn", "easeOut", "easeInOut", nullptr};
// The position of a name is its bit number in m_uAttributeMask. SaveAttributes tests these bits by
// plain number (2 for the mode, 10 for the speed), so the order must not change.
const char* const Animation::s_strAttributeNames[kNumAttributes] = {
    "start",    "end",   "mode",   "movement_type", "duration", "accel",
    "relative", "chain", "repeat", "end_event",     "speed",    "percentage"};

namespace {

// The speed of a zero duration: 2^32 / 66 raw, about 993 per second.
const int32_t kZeroDurationSpeedRaw = 65075262;

}  // namespace

// Speed and repeat count are copied because Advance changes them: acceleration, direction flips
// and the countdown stay with this play and leave the shared animation as it was. Colour and scale
// start at one, the neutral factor, and the other values at zero.
Animation::Instance::Instance(Animation* p_pAnimation, View* p_pView)
    : m_pAnimation(p_pAnimation),
      m_fTime(),
      m_fRate(p_pAnimation->GetSpeed()),
      m_iRepeatsLeft(p_pAnimation->GetRepeatCount()),
      m_uFlags(0),
      m_fFadeStart(),
      m_fFadeEnd(),
      m_vColorStart{math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE},
      m_vColorEnd{math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE},
      m_vSlideStart(),
      m_vSlideEnd(),
      m_vScaleStart(math::FIXED_ONE, math::FIXED_ONE),
      m_vScaleEnd(math::FIXED_ONE, math::FIXED_ONE),
      m_fRotationStart(),
      m_fRotationEnd(),
      m_pView(p_pView)
{
}

Animation::Animation()
    : m_fAcceleration(math::FIXED_ONE),
      m_fSpeed(math::FIXED_ONE),
      m_iRepeatCount(0),
      m_bFromCurrent(false),
      m_bRelative(false),
      m_eType(ANIM_PLAYONCE),
      m_eMotion(MOTION_LINEAR),
      m_lChain(mem::g_pMasterHeap != nullptr ? mem::g_pMasterHeap : mem::g_pCurrentHeap, nullptr, 16),
      m_sName(nullptr),
      m_sEndEvent(nullptr),
      m_sEndAction(nullptr),
      m_uAttributeMask(0),
      m_pOwnerView(nullptr)
{
    m_szChain[0] = '\0';
}

Animation::~Animation()
{
    // The list holds plain pointers to heap-allocated shared pointers. Deleting each holder gives
    // up its reference; clearing the list alone would leak them.
    for (ZUL::ListIterator it = m_lChain.First(); !it.IsEnd(); ++it) delete static_cast<ZUL::sptr<Animation>*>(*it);
    m_lChain.Clear();
    delete[] m_sName;
    delete[] m_sEndEvent;
    delete[] m_sEndAction;
}

void Animation::SetName(const char* p_szName)
{
    // The copy is made before the old text is freed, so passing the animation's own name works.
    char* s = str::dup(p_szName != nullptr ? p_szName : "");
    delete[] m_sName;
    m_sName = s;
}

void Animation::SetEndEvent(const char* p_szEvent)
{
    // An equal text keeps the old buffer, so pointers obtained from GetEndEvent stay valid. Null
    // clears the event.
    if (m_sEndEvent != nullptr && p_szEvent != nullptr && str::cmp(m_sEndEvent, p_szEvent) == 0) return;
    char* s = p_szEvent != nullptr ? str::dup(p_szEvent) : nullptr;
    delete[] m_sEndEvent;
    m_sEndEvent = s;
}

void Animation::SetEndAction(const char* p_szAction)
{
    char* s = str::dup(p_szAction != nullptr ? p_szAction : "");
    delete[] m_sEndAction;
    m_sEndAction = s;
}

// The speed is progress per time unit, where 1 is a whole pass: a duration of 2.0 (131072 raw)
// gives 32768 raw, or 0.5.
void Animation::SetDuration(math::Fixed p_fDuration)
{
    // 2^32 / d raw. A duration of 1 or 2 raw would need more than 32 bits:
    // it saturates, so the animation still ends on its first frame.
    if (p_fDuration == math::Fixed())
        m_fSpeed = math::Fixed::FromRaw(kZeroDurationSpeedRaw);
    else
        m_fSpeed = math::Reciprocal(p_fDuration);
}

void Animation::ChainAnim(ZUL::sptr<Animation> p_pAnim)
{
    ZUL::sptr<Animation>* p = new ZUL::sptr<Animation>(p_pAnim);
    // When the list refuses the entry, the holder is still ours to free.
    if (!m_lChain.PushBack(p)) delete p;
}

void Animation::RemoveChain(ZUL::sptr<Animation> p_pAnim)
{
    ZUL::ListIterator it = m_lChain.First();
    while (!it.IsEnd()) {
        // The successor is fetched first because removal invalidates the current position. The
        // walk goes on after a match, so an animation chained twice is removed twice.
        ZUL::ListIterator next = it;
        ++next;
        ZUL::sptr<Animation>* p = static_cast<ZUL::sptr<Animation>*>(*it);
        if (p->get() == p_pAnim.get()) {
            m_lChain.Remove(it);
            delete p;
        }
        it = next;
    }
}

Animation* Animation::GetChained(int p_iIndex) const
{
    int i = 0;
    for (ZUL::ListIterator it = m_lChain.First(); !it.IsEnd(); ++it, ++i)
        if (i == p_iIndex) return static_cast<ZUL::sptr<Animation>*>(*it)->get();
    // A negative index or one past the end finds nothing and gives null.
    return nullptr;
}

void Animation::Reset(View*, Instance*) {}

void Animation::RemovalCleanup(View*, Instance*) {}

void Animation::Copy(Animation* p_pTarget) const
{
    if (p_pTarget == nullptr || p_pTarget == this) return;
    Animation* t = p_pTarget;
    t->m_fAcceleration = m_fAcceleration;
    t->m_fSpeed = m_fSpeed;
    t->m_iRepeatCount = m_iRepeatCount;
    t->m_bFromCurrent = m_bFromCurrent;
    t->m_bRelative = m_bRelative;
    t->m_eType = m_eType;
    t->SetName(m_sName);
    // A target keeps its own end event when the source has none. In the same way, the loop below
    // appends to the target's chain and does not empty it first.
    if (m_sEndEvent != nullptr) t->SetEndEvent(m_sEndEvent);
    t->m_uAttributeMask = m_uAttributeMask;
    str::cpy(t->m_szChain, sizeof(t->m_szChain), m_szChain);
    // Chains may lead back to the animation being copied (A chains B, B
    // chains A): past a few levels the copy chains the same objects instead
    // of cloning them, so copying ends.
    static int s_iCloneDepth = 0;
    // The outermost copy runs at depth 1, and with a limit of 8 a copy at depth 9 is the first to
    // share its chained animations. The counter is a plain static, so copies must not run on two
    // threads at once.
    ++s_iCloneDepth;
    for (ZUL::ListIterator it = m_lChain.First(); !it.IsEnd(); ++it) {
        Animation* pChained = static_cast<ZUL::sptr<Animation>*>(*it)->get();
        // A self-chain: the copy of a view's own animation chains itself (its
        // view cuts that cycle when it goes); a copy deeper in a chain chains
        // the source instead, which adds no cycle.
        if (pChained == this)
            t->ChainAnim(ZUL::sptr<Animation>(s_iCloneDepth == 1 ? t : const_cast<Animation*>(this)));
        else if (s_iCloneDepth > kMaxCloneDepth)
            t->ChainAnim(ZUL::sptr<Animation>(pChained));
        else
            t->ChainAnim(ZUL::sptr<Animation>(pChained->Clone()));
    }
    --s_iCloneDepth;
}

// The curves are quadratic. From 0 to 100 at t = 0.5, ease-in gives 25, ease-out 75 and linear 50.
// An unknown motion is treated as linear.
math::Fixed Animation::Ease(int p_eMotion, math::Fixed S, math::Fixed E, math::Fixed t)
{
    switch (p_eMotion) {
        case MOTION_EASE_IN:
            return S + (E - S) * (t * t);
        case MOTION_EASE_OUT:
            return S + (S - E) * (t * (t - math::Fixed(2)));
        case MOTION_EASE_IN_OUT: {
            const math::Fixed u = t * math::Fixed(2);
            const math::Fixed h = (E - S) / math::Fixed(2);
            // Each half of the time covers half of the distance. From 0 to 100, h is 50: t = 0.25
            // gives u = 0.5 and 12.5, while t = 0.75 gives u = 1.5 and 87.5 through the line
            // below.
            if (u < math::FIXED_ONE) return S + (h * u) * u;
            return S + (((u - math::Fixed(3)) * (u - math::FIXED_ONE)) - math::FIXED_ONE) * (-h);
        }
        default:
            return S + (E - S) * t;
    }
}

int Animation::Advance(View* p_pView, Instance* p_pInstance, math::Fixed p_fDt)
{
    Instance* I = p_pInstance;
    // The end is handled one call after the flag was set, so the final time stays in the instance
    // for a frame before the chain starts.
    if (I->IsFinished()) {
        // Keeps this animation alive while its last instance goes.
        ZUL::sptr<Animation> self(this);
        for (ZUL::ListIterator it = m_lChain.First(); !it.IsEnd(); ++it)
            p_pView->AddAnimation(*static_cast<ZUL::sptr<Animation>*>(*it));
        // The instance is freed here, so nothing below may touch it; the 0 tells the caller the
        // same.
        p_pView->RemoveAnimation(self);
        return 0;
    }

    const math::Fixed step = I->m_fRate * p_fDt;
    // The factor is applied once per call, whatever the time step, and only after this frame's
    // step was taken with the old rate.
    I->m_fRate = I->m_fRate * m_fAcceleration;
    const math::Fixed t = I->m_fTime + step;
    // The sign of the rate picks the end to test: 1 when running forwards, 0 when running
    // backwards. A rate of exactly zero takes the second branch and keeps running where it stands.
    if (I->m_fRate > math::Fixed()) {
        if (t < math::FIXED_ONE) {
            I->m_fTime = t;
            return 1;
        }
        switch (m_eType) {
            case ANIM_LOOP:
                // The overshoot is carried into the next pass, so 1.25 goes on at 0.25 and the
                // loop keeps its rhythm.
                I->m_fTime = t - math::FIXED_ONE;
                // -1 repeats without end. A count of 0 does too, as the first pass takes it to -1,
                // while 3 finishes on the third pass. The time is then put at the end value, not
                // at the wrapped one.
                if (I->m_iRepeatsLeft != -1 && --I->m_iRepeatsLeft == 0) {
                    I->m_uFlags |= kFlagFinished;
                    I->m_fTime = math::FIXED_ONE;
                }
                break;
            case ANIM_TOGGLE:
                // The turn drops the overshoot. Each end reached counts as one repeat, so a count
                // of 2 runs there and back once.
                I->m_fTime = math::FIXED_ONE;
                I->m_fRate = -I->m_fRate;
                if (I->m_iRepeatsLeft != -1 && --I->m_iRepeatsLeft == 0) I->m_uFlags |= kFlagFinished;
                break;
            default:
                I->m_fTime = math::FIXED_ONE;
                I->m_uFlags |= kFlagFinished;
                break;
        }
    } else {
        if (t >= math::Fixed()) {
            I->m_fTime = t;
            return 1;
        }
        // Mirror of the forward case: a loop wraps from -0.25 to 0.75, and a finished play rests
        // at 0.
        switch (m_eType) {
            case ANIM_LOOP:
                I->m_fTime = t + math::FIXED_ONE;
                if (I->m_iRepeatsLeft != -1 && --I->m_iRepeatsLeft == 0) {
                    I->m_uFlags |= kFlagFinished;
                    I->m_fTime = math::Fixed();
                }
                break;
            case ANIM_TOGGLE:
                I->m_fTime = math::Fixed();
                I->m_fRate = -I->m_fRate;
                if (I->m_iRepeatsLeft != -1 && --I->m_iRepeatsLeft == 0) I->m_uFlags |= kFlagFinished;
                break;
            default:
                I->m_fTime = math::Fixed();
                I->m_uFlags |= kFlagFinished;
                break;
        }
    }
    return 1;
}

bool Animation::SetABM(int p_iBit, bool p_bOn)
{
    // The unsigned cast turns a negative bit into a huge number, so one comparison rejects both
    // sides and the shift stays in range.
    if (static_cast<unsigned>(p_iBit) >= static_cast<unsigned>(kNumAttributes)) return false;
    const uint64_t bit = uint64_t(1) << p_iBit;
    if (p_bOn)
        m_uAttributeMask |= bit;
    else
        m_uAttributeMask &= ~bit;
    return true;
}

bool Animation::IsABMActive(int p_iBit)
{
    if (static_cast<unsigned>(p_iBit) >= static_cast<unsigned>(kNumAttributes)) return false;
    return ((m_uAttributeMask >> p_iBit) & 1u) != 0;
}

// Gives 1 when the bit was changed, 0 for a null or unknown name, and -1 for "name" and "type",
// which have no bit because they are always saved.
int Animation::SetABM(const char* p_szName, bool p_bOn)
{
    if (p_szName == nullptr) return 0;
    if (str::cmp(p_szName, "name") == 0 || str::cmp(p_szName, "type") == 0) return -1;
    for (int i = 0; i < kNumAttributes; ++i)
        if (str::cmp(p_szName, s_strAttributeNames[i]) == 0) return SetABM(i, p_bOn) ? 1 : 0;
    return 0;
}

bool Animation::IsABMActive(const char* p_szName)
{
    if (p_szName == nullptr) return false;
    if (str::cmp(p_szName, "name") == 0 || str::cmp(p_szName, "type") == 0) return true;
    for (int i = 0; i < kNumAttributes; ++i)
        if (str::cmp(p_szName, s_strAttributeNames[i]) == 0) return IsABMActive(i);
    return false;
}

void Animation::AddAttribute(xml::Writer::Element* p_pElement, const char* p_szName, const char* p_szValue)
{
    // One name and one value are added together, so the two lists stay in step.
    p_pElement->m_lNames.Add(p_szName);
    p_pElement->AddValue(p_szValue);
}

void Animation::SaveAttributes(xml::Writer::Element* p_pElement)
{
    char sz[64];
    AddAttribute(p_pElement, "name", m_sName != nullptr ? m_sName : "");
    AddAttribute(p_pElement, "type", GetTypeName());
    // The range test matters because index 3 of the mode table is its closing null entry.
    if (IsABMActive(2) && static_cast<unsigned>(m_eType) < 3u)
        AddAttribute(p_pElement, "mode", g_strAnimModeLiterals[m_eType]);
    if (IsABMActive(3) && static_cast<unsigned>(m_eMotion) < 4u)
        AddAttribute(p_pElement, "motion", s_strAnimMotionTypes[m_eMotion]);
    if (IsABMActive(8)) {
        std::snprintf(sz, sizeof(sz), "%d", m_iRepeatCount);
        AddAttribute(p_pElement, "repeat", sz);
    }
    if (IsABMActive(6)) AddAttribute(p_pElement, "relative", m_bRelative ? "true" : "false");
    if (IsABMActive(7) && m_szChain[0] != '\0') AddAttribute(p_pElement, "chain", m_szChain);
    if (IsABMActive(9) && m_sEndEvent != nullptr && m_sEndEvent[0] != '\0')
        AddAttribute(p_pElement, "end_event", m_sEndEvent);
    if (IsABMActive(5)) {
        FormatFixedToFlt(m_fAcceleration, sz, sizeof(sz));
        AddAttribute(p_pElement, "accel", sz);
    }
    // The reader keeps the speed only as the reciprocal of a duration; a
    // slide's "speed" (pixels per second) makes that duration from the
    // slide's length. A slide's speed is written when a text is found that
    // gives the same speed; otherwise the duration is written (unless it is
    // the default), with a speed of 0 that the reader passes over.
    const bool bSlide = str::cmp(GetTypeName(), "slide") == 0;
    bool bSpeedDone = false;
    if (IsABMActive(10) && bSlide) {
        bSpeedDone = FormatSlideSpeed(sz, sizeof(sz));
        AddAttribute(p_pElement, "speed", bSpeedDone ? sz : "0");
    } else if (IsABMActive(10)) {
        AddAttribute(p_pElement, "speed", "1");
    }
    // A speed other than the default is saved as a duration even when its bit is off; otherwise
    // the timing would be lost on reading.
    const bool bDuration = IsABMActive(4) || (!bSpeedDone && m_fSpeed != math::FIXED_ONE);
    if (bDuration && !(bSpeedDone && !IsABMActive(4))) {
        FormatDuration(m_fSpeed, sz, sizeof(sz));
        AddAttribute(p_pElement, "duration", sz);
    }
}

math::Fixed Animation::SpeedOfDuration(math::Fixed p_fDuration)
{
    // Must stay the same mapping as SetDuration, since the duration and slide texts are checked
    // against it.
    return p_fDuration == math::Fixed() ? math::Fixed::FromRaw(kZeroDurationSpeedRaw) : math::Reciprocal(p_fDuration);
}

bool Animation::FormatDuration(math::Fixed p_fSpeed, char* p_szOut, unsigned p_uSize)
{
    // The speed of a zero duration gets the plain text "0", which maps back to that very speed, so
    // no search is needed.
    if (p_fSpeed.Raw() == kZeroDurationSpeedRaw) {
        std::snprintf(p_szOut, p_uSize, "0");
        return true;
    }
    const int32_t s = p_fSpeed.Raw();
    // The search starts from the inverse: a speed of 32768 raw gives 131072, a duration of 2.0. A
    // speed of 0 has no inverse and starts at 0.
    const int64_t iCentre = s != 0 ? (int64_t(1) << 32) / s : 0;
    return FormatFixedToFltMapped(
        p_fSpeed, [](math::Fixed d, const void*) { return SpeedOfDuration(d); }, nullptr, iCentre, 1024, p_szOut,
        p_uSize);
}

namespace {

// The speed a slide's "speed" text gives it when read back.
math::Fixed SpeedOfSlideSpeed(math::Fixed p_fSpeed, const void* p_pSlide)
{
    const SlideAnim* p = static_cast<const SlideAnim*>(p_pSlide);
    math::Fixed fDuration;
    // A slide that yields no duration reports speed 0.
    if (!SlideAnim::DurationFromSpeed(p->m_vStart, p->m_vEnd, p_fSpeed, &fDuration)) return math::Fixed();
    return Animation::SpeedOfDuration(fDuration);
}

// The first raw speed in [p_iLow, p_iHigh] at which p_pfnBeyond holds (it
// holds from some speed on), or p_iHigh + 1 when it never does.
template <typename Pred>
int64_t FirstSpeedWhere(int64_t p_iLow, int64_t p_iHigh, Pred p_pfnBeyond)
{
    // Binary search, right only if the predicate never turns false again once it holds. For 1 to
    // 10 with a predicate true from 7 on, the bounds close as 7-11, 7-9, 7-8 and 7-7. The 64-bit
    // type leaves room for p_iHigh + 1 when p_iHigh is INT32_MAX.
    int64_t lo = p_iLow, hi = p_iHigh + 1;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (p_pfnBeyond(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

}  // namespace

bool Animation::FormatSlideSpeed(char* p_szOut, unsigned p_uSize) const
{
    // The cast is valid only for a slide; SaveAttributes checks the type name before calling.
    const SlideAnim* pSlide = static_cast<const SlideAnim*>(this);
    auto duration = [pSlide](int64_t s) {
        math::Fixed d;
        SlideAnim::DurationFromSpeed(pSlide->m_vStart, pSlide->m_vEnd, math::Fixed::FromRaw(static_cast<int32_t>(s)),
                                     &d);
        return d.Raw();
    };
    math::Fixed fIgnored;
    // A trial with speed one: if the start and end points yield no duration, no speed text can
    // work and the caller falls back to the duration.
    if (!SlideAnim::DurationFromSpeed(pSlide->m_vStart, pSlide->m_vEnd, math::FIXED_ONE, &fIgnored)) return false;
    // The duration falls as the speed rises, and the speed it gives rises
    // with it while the duration is at least 1 raw; past that the duration
    // is 0 and gives the speed of a zero duration.
    const int32_t iTarget = m_fSpeed.Raw();
    // The last raw speed whose duration is still at least 1 raw; up to here the search order
    // holds.
    const int64_t iLast = FirstSpeedWhere(1, INT32_MAX, [&](int64_t s) { return duration(s) < 1; }) - 1;
    auto speedAt = [&](int64_t s) { return SpeedOfDuration(math::Fixed::FromRaw(duration(s))).Raw(); };
    // The two searches enclose the raw speeds that give exactly the target. If none does, both
    // stop at the same place and iHigh ends up one below iLow, an empty range.
    int64_t iLow = FirstSpeedWhere(1, iLast, [&](int64_t s) { return speedAt(s) >= iTarget; });
    int64_t iHigh = FirstSpeedWhere(1, iLast, [&](int64_t s) { return speedAt(s) > iTarget; }) - 1;
    if (FormatFixedToFltInRange(m_fSpeed, SpeedOfSlideSpeed, pSlide, iLow, iHigh, p_szOut, p_uSize)) return true;
    // Beyond iLast the duration is 0, so those speeds all give the zero-duration speed and form a
    // second range for that one target. The INT32_MAX test skips it when no such speeds exist.
    if (iTarget == kZeroDurationSpeedRaw && iLast < INT32_MAX)
        return FormatFixedToFltInRange(m_fSpeed, SpeedOfSlideSpeed, pSlide, iLast + 1, INT32_MAX, p_szOut, p_uSize);
    return false;
}

void Animation::Save(xml::Writer* p_pWriter)
{
    if (p_pWriter == nullptr) return;
    xml::Writer::Element e;
    e.m_szName = "anim";
    SaveAttributes(&e);
    p_pWriter->WriteElement(&e, true);
    p_pWriter->WriteLineBreak();
}

}  // namespace gui
