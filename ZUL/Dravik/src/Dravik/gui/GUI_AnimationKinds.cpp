// The eight animation kinds: what each takes from the view when it starts,
// what it writes into the view every frame, and its `anim` attributes.
#include "gui/GUI_AnimationKinds.h"

#include <cstdio>

#include "ZUL_String.h"
#include "gui/GUI_FixedText.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewHelpers.h"

namespace gui {

// These hooks stay null until they are filled from outside, so Apply and RemovalCleanup test each
// one before calling it. While the first is null, a "sprite" view's instance gets no started or
// finished flag from Apply, which tries again on the next frame.
gfx::Sprite* (*SpriteAnim::s_pfnFrameSpriteOf)(View*) = nullptr;
void (*SpriteAnim::s_pfnVornakStart)(View*, const char*, Animation::Instance*) = nullptr;
void (*SpriteAnim::s_pfnVornakRemove)(View*, Animation::Instance*) = nullptr;

namespace {

// "x,y" of two str::toFlt texts; as percentages with a percent sign when asked.
// A part that no number text reads back as exactly (str::toFlt reaches only
// some fractions) but that is the view's own coordinate, as a part read as
// "curr" is, is written "curr": the reader gives it that coordinate again.
void FormatPair(const math::Vec2D& p_v, bool p_bPercent, const View* p_pView, char* p_szOut, unsigned p_uSize)
{
    // Each part holds at most 47 characters, so two parts, the comma and the terminator need 96
    // bytes at most. The callers' buffers of 112 bytes take that without cutting.
    char a[2][48];
    const math::Fixed c[2] = {p_v.x, p_v.y};
    for (int i = 0; i < 2; ++i) {
        bool bExact;
        if (p_bPercent) {
            // The shortest percentage that reads back exactly, else any near one.
            const int64_t iCentre = static_cast<int64_t>(c[i].Raw()) * 100;
            // One raw step of the stored fraction equals 100 raw steps of the percentage, so the
            // first search covers one step to either side of the centre. For 0.5 (raw 32768) the
            // centre is 3276800, which is 50.0. The product is 64 bits wide because a value above
            // about 327 would overflow 32. One byte of the buffer is held back for the percent
            // sign.
            bExact =
                FormatFixedToFltInRange(c[i], Percent, nullptr, iCentre - 100, iCentre + 100, a[i], sizeof(a[i]) - 1) ||
                FormatFixedToFltMapped(c[i], Percent, nullptr, iCentre, 256, a[i], sizeof(a[i]) - 1);
            str::cat(a[i], sizeof(a[i]), "%");
        } else {
            bExact = FormatFixedToFlt(c[i], a[i], sizeof(a[i]));
        }
        // Without a view fOwn is a placeholder, since the next line tests the view again before
        // using it. Copying "curr" replaces the whole part, including a percent sign already
        // added.
        const math::Fixed fOwn = p_pView == nullptr ? math::Fixed() : i == 0 ? p_pView->m_vPos.x : p_pView->m_vPos.y;
        if (!bExact && p_pView != nullptr && c[i] == fOwn) str::cpy(a[i], sizeof(a[i]), "curr");
    }
    std::snprintf(p_szOut, p_uSize, "%s,%s", a[0], a[1]);
}

void FormatColor3(const math::Fixed* p_c, char* p_szOut, unsigned p_uSize)
{
    char a[3][32];
    for (int i = 0; i < 3; ++i) FormatColorComponent(p_c[i], a[i], sizeof(a[i]));
    std::snprintf(p_szOut, p_uSize, "%s,%s,%s", a[0], a[1], a[2]);
}

// "end" is always active on the value kinds and cannot be changed.
int ValueKindSetABM(Animation* p_pAnim, const char* p_szName, bool p_bOn)
{
    // The answer -1 is given before the base is reached, so the base's attribute bits stay
    // untouched.
    if (p_szName != nullptr && str::cmp(p_szName, "end") == 0) return -1;
    // The qualified call goes straight to the base. A plain virtual call would land in the kind's
    // own override, which calls this helper again without end.
    return p_pAnim->Animation::SetABM(p_szName, p_bOn);
}

bool ValueKindIsABMActive(Animation* p_pAnim, const char* p_szName)
{
    if (p_szName != nullptr && str::cmp(p_szName, "end") == 0) return true;
    return p_pAnim->Animation::IsABMActive(p_szName);
}

// Each name is followed at once by its value, which keeps the two lists of the element in step.
// "start" is left out when attribute bit 0 is off, while "end" is written regardless, matching
// ValueKindIsABMActive.
void AddStartEnd(Animation* p_pAnim, xml::Writer::Element* p_pElement, const char* p_szStart, const char* p_szEnd)
{
    if (p_pAnim->IsABMActive(0)) {
        p_pElement->m_lNames.Add("start");
        p_pElement->AddValue(p_szStart);
    }
    p_pElement->m_lNames.Add("end");
    p_pElement->AddValue(p_szEnd);
}

}  // namespace

// ---- rotate, rotatex

math::Fixed& RotateAnim::Angle(View* p_pView) const
{
    // ResolveExtents and Apply read and write the angle only through this reference, so
    // RotateXAnim changes the axis by overriding this one method.
    return p_pView->m_vRotation.z;
}

math::Fixed& RotateXAnim::Angle(View* p_pView) const
{
    return p_pView->m_vRotation.x;
}

void RotateAnim::ResolveExtents(Instance* I, View* p_pView)
{
    // The start has to be settled first, because a relative end is added to the resolved start and
    // not to m_fStart. With a current angle of 1.0, m_bFromCurrent set and a relative end of 0.5,
    // the turn runs from 1.0 to 1.5.
    I->m_fRotationStart = m_bFromCurrent ? Angle(p_pView) : m_fStart;
    I->m_fRotationEnd = m_bRelative ? I->m_fRotationStart + m_fEnd : m_fEnd;
}

void RotateAnim::Apply(View* p_pView, Instance* I, math::Fixed p_fDt)
{
    Angle(p_pView) = Ease(m_eMotion, I->m_fRotationStart, I->m_fRotationEnd, I->m_fTime);
    Advance(p_pView, I, p_fDt);
}

void RotateAnim::Copy(RotateAnim* p_pTarget) const
{
    Animation::Copy(p_pTarget);
    p_pTarget->m_fStart = m_fStart;
    p_pTarget->m_fEnd = m_fEnd;
}

Animation* RotateAnim::Clone() const
{
    RotateAnim* p = new RotateAnim();
    Copy(p);
    return p;
}

Animation* RotateXAnim::Clone() const
{
    // RotateXAnim adds no fields, so the inherited Copy is enough. The override is still needed,
    // as RotateAnim::Clone would return an object that turns about z.
    RotateXAnim* p = new RotateXAnim();
    Copy(p);
    return p;
}

void RotateAnim::SaveAttributes(xml::Writer::Element* p_pElement)
{
    Animation::SaveAttributes(p_pElement);
    char s[48], e[48];
    // The fields hold radians and the attributes hold degrees, so both values are converted on the
    // way out.
    FormatDegrees(m_fStart, s, sizeof(s));
    FormatDegrees(m_fEnd, e, sizeof(e));
    AddStartEnd(this, p_pElement, s, e);
}

int RotateAnim::SetABM(const char* p_szName, bool p_bOn)
{
    return ValueKindSetABM(this, p_szName, p_bOn);
}

bool RotateAnim::IsABMActive(const char* p_szName)
{
    return ValueKindIsABMActive(this, p_szName);
}

// ---- slide

void SlideAnim::ResolveExtents(Instance* I, View* p_pView)
{
    // Both ends are offsets, but from different bases: an absolute end counts from the view's
    // position, a relative one from the resolved start. With the view at x 100, a start of 20 and
    // an end of 50, the slide runs from 120 to 150, or to 170 when relative.
    const math::Vec2D P(p_pView->m_vPos.x, p_pView->m_vPos.y);
    I->m_vSlideStart = m_bFromCurrent ? P : math::Vec2D(P.x + m_vStart.x, P.y + m_vStart.y);
    I->m_vSlideEnd = m_bRelative ? math::Vec2D(I->m_vSlideStart.x + m_vEnd.x, I->m_vSlideStart.y + m_vEnd.y)
                                 : math::Vec2D(P.x + m_vEnd.x, P.y + m_vEnd.y);
}

void SlideAnim::Apply(View* p_pView, Instance* I, math::Fixed p_fDt)
{
    math::Vec2D v(Ease(m_eMotion, I->m_vSlideStart.x, I->m_vSlideEnd.x, I->m_fTime),
                  Ease(m_eMotion, I->m_vSlideStart.y, I->m_vSlideEnd.y, I->m_fTime));
    // The size is asked for on every frame, so a change of the available size takes effect at the
    // next Apply. An eased x of 0.5 with a width of 800 gives 400.
    if (m_bUsePercentage) {
        v.x = v.x * p_pView->GetMaxScreenWidth();
        v.y = v.y * p_pView->GetMaxScreenHeight();
    }
    p_pView->SetAnimPos(v);
    Advance(p_pView, I, p_fDt);
}

// A slide's duration from its "speed": the length of end - start over the
// speed. False when the speed gives no duration (the duration read stays).
bool SlideAnim::DurationFromSpeed(const math::Vec2D& p_vStart, const math::Vec2D& p_vEnd, math::Fixed p_fSpeed,
                                  math::Fixed* p_pfDuration)
{
    // The difference of two 32-bit raw values can need 33 bits, so it is formed in 64.
    const int64_t dx = static_cast<int64_t>(p_vEnd.x.Raw()) - p_vStart.x.Raw();
    const int64_t dy = static_cast<int64_t>(p_vEnd.y.Raw()) - p_vStart.y.Raw();
    if (dx == 0 && dy == 0) return false;
    // A speed of 0 (or less) would divide by zero: the duration read is kept.
    if (p_fSpeed <= math::Fixed()) return false;
    const uint64_t ax = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    const uint64_t ay = static_cast<uint64_t>(dy < 0 ? -dy : dy);
    uint64_t len;
    // The vector's reduced-precision length (Vec2D::Length), as long as its
    // sum of sixteenths fits 32 bits (a slide of up to about 11585 pixels).
    const uint64_t sx = ax >> 12, sy = ay >> 12;
    // Shifting a raw value right by 12 leaves sixteenths of a pixel. For an offset of 300 by 400
    // these are 4800 and 6400; their squares sum to 64000000, and a further shift by 4 gives
    // 4000000, which fits. Each part must also fit a signed 32-bit raw value, or the casts below
    // would change it.
    if (ax <= static_cast<uint64_t>(INT32_MAX) && ay <= static_cast<uint64_t>(INT32_MAX) &&
        ((sx * sx + sy * sy) >> 4) <= static_cast<uint64_t>(INT32_MAX)) {
        const math::Vec2D d(math::Fixed::FromRaw(static_cast<int32_t>(ax)),
                            math::Fixed::FromRaw(static_cast<int32_t>(ay)));
        len = static_cast<uint32_t>(d.Length().Raw());
    } else {
        // Beyond that Length saturates: the exact length in raw units, the
        // integer square root of the sum of the squares (more than 64 bits).
        const unsigned __int128 sq = static_cast<unsigned __int128>(ax) * ax + static_cast<unsigned __int128>(ay) * ay;
        // Newton's method from above: the estimate falls until it no longer shrinks, and x is then
        // the root rounded down. For 10 it goes 10, 5, 3 and stops at 3. The sum is not 0 here, as
        // equal ends have returned already, so x never becomes a zero divisor.
        unsigned __int128 x = sq, y = (x + 1) / 2;
        while (y < x) {
            x = y;
            y = (x + sq / x) / 2;
        }
        len = static_cast<uint64_t>(x);
    }
    // Different ends do not guarantee a usable length, since the reduced precision can lose a tiny
    // offset.
    if (len == 0) return false;
    // The factor 65536 keeps the quotient in 16.16. A length of 500 at a speed of 250 gives raw
    // 131072, a duration of 2.0. A quotient too large for 32 bits is held at the largest value.
    const int64_t q = static_cast<int64_t>(len) * 65536 / p_fSpeed.Raw();
    *p_pfDuration = math::Fixed::FromRaw(q > INT32_MAX ? INT32_MAX : static_cast<int32_t>(q));
    return true;
}

void SlideAnim::Reset(View* p_pView, Instance* I)
{
    // This uses the start resolved on the instance, not m_vStart, and sets z to 0. The field is
    // written directly, so PositionChanged has to be called afterwards.
    p_pView->m_vPos = math::Vec3D(I->m_vSlideStart.x, I->m_vSlideStart.y, math::Fixed());
    p_pView->PositionChanged(false);
}

void SlideAnim::Copy(SlideAnim* p_pTarget) const
{
    Animation::Copy(p_pTarget);
    p_pTarget->m_vStart = m_vStart;
    p_pTarget->m_vEnd = m_vEnd;
    p_pTarget->m_bUsePercentage = m_bUsePercentage;
}

Animation* SlideAnim::Clone() const
{
    SlideAnim* p = new SlideAnim();
    Copy(p);
    return p;
}

void SlideAnim::SaveAttributes(xml::Writer::Element* p_pElement)
{
    Animation::SaveAttributes(p_pElement);
    char s[112], e[112];
    // The owner view is passed so that a coordinate without an exact text can be written as
    // "curr". AddStartEnd is not used because "percentage" goes between the two.
    FormatPair(m_vStart, m_bUsePercentage, m_pOwnerView, s, sizeof(s));
    FormatPair(m_vEnd, m_bUsePercentage, m_pOwnerView, e, sizeof(e));
    if (IsABMActive(0)) AddAttribute(p_pElement, "start", s);
    AddAttribute(p_pElement, "percentage", m_bUsePercentage ? "true" : "false");
    AddAttribute(p_pElement, "end", e);
}

int SlideAnim::SetABM(const char* p_szName, bool p_bOn)
{
    return ValueKindSetABM(this, p_szName, p_bOn);
}

bool SlideAnim::IsABMActive(const char* p_szName)
{
    return ValueKindIsABMActive(this, p_szName);
}

// ---- scale

void ScaleAnim::ResolveExtents(Instance* I, View* p_pView)
{
    I->m_vScaleStart = m_bFromCurrent ? p_pView->m_vScale : m_vStart;
    // A relative end is added to each axis, not multiplied: a start of 2.0 and an end of -0.5 give
    // 1.5.
    I->m_vScaleEnd = m_bRelative ? math::Vec2D(I->m_vScaleStart.x + m_vEnd.x, I->m_vScaleStart.y + m_vEnd.y) : m_vEnd;
}

void ScaleAnim::Apply(View* p_pView, Instance* I, math::Fixed p_fDt)
{
    p_pView->m_vScale.x = Ease(m_eMotion, I->m_vScaleStart.x, I->m_vScaleEnd.x, I->m_fTime);
    p_pView->m_vScale.y = Ease(m_eMotion, I->m_vScaleStart.y, I->m_vScaleEnd.y, I->m_fTime);
    Advance(p_pView, I, p_fDt);
}

void ScaleAnim::Copy(ScaleAnim* p_pTarget) const
{
    Animation::Copy(p_pTarget);
    p_pTarget->m_vStart = m_vStart;
    p_pTarget->m_vEnd = m_vEnd;
}

Animation* ScaleAnim::Clone() const
{
    ScaleAnim* p = new ScaleAnim();
    Copy(p);
    return p;
}

void ScaleAnim::SaveAttributes(xml::Writer::Element* p_pElement)
{
    Animation::SaveAttributes(p_pElement);
    char s[112], e[112];
    // The reader takes "start" as a pair only when "end" holds a comma.
    FormatPair(m_vStart, false, nullptr, s, sizeof(s));
    // With no view given, "curr" is never written; a value without an exact text keeps the near
    // one.
    FormatPair(m_vEnd, false, nullptr, e, sizeof(e));
    AddStartEnd(this, p_pElement, s, e);
}

int ScaleAnim::SetABM(const char* p_szName, bool p_bOn)
{
    return ValueKindSetABM(this, p_szName, p_bOn);
}

bool ScaleAnim::IsABMActive(const char* p_szName)
{
    return ValueKindIsABMActive(this, p_szName);
}

// ---- fade

void FadeAnim::ResolveExtents(Instance* I, View* p_pView)
{
    I->m_fFadeStart = m_bFromCurrent ? p_pView->GetFade() : m_fStart;
    I->m_fFadeEnd = m_bRelative ? I->m_fFadeStart + m_fEnd : m_fEnd;
}

void FadeAnim::Apply(View* p_pView, Instance* I, math::Fixed p_fDt)
{
    p_pView->m_cColor.a = Ease(m_eMotion, I->m_fFadeStart, I->m_fFadeEnd, I->m_fTime);
    // The alpha is written straight into the colour, so the view has to be told of the change, as
    // in ColorBlendAnim::Apply.
    p_pView->ColorChanged();
    Advance(p_pView, I, p_fDt);
}

void FadeAnim::Copy(FadeAnim* p_pTarget) const
{
    Animation::Copy(p_pTarget);
    p_pTarget->m_fStart = m_fStart;
    p_pTarget->m_fEnd = m_fEnd;
}

Animation* FadeAnim::Clone() const
{
    FadeAnim* p = new FadeAnim();
    Copy(p);
    return p;
}

void FadeAnim::SaveAttributes(xml::Writer::Element* p_pElement)
{
    Animation::SaveAttributes(p_pElement);
    char s[48], e[48];
    FormatFixedToFlt(m_fStart, s, sizeof(s));
    FormatFixedToFlt(m_fEnd, e, sizeof(e));
    AddStartEnd(this, p_pElement, s, e);
}

int FadeAnim::SetABM(const char* p_szName, bool p_bOn)
{
    return ValueKindSetABM(this, p_szName, p_bOn);
}

bool FadeAnim::IsABMActive(const char* p_szName)
{
    return ValueKindIsABMActive(this, p_szName);
}

// ---- color_blend

ColorBlendAnim::ColorBlendAnim()
    : m_vStart{math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE},
      m_vEnd{math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE}
{
}

void ColorBlendAnim::ResolveExtents(Instance* I, View* p_pView)
{
    const gfx::Color4 c = p_pView->GetColor();
    // The channels are put in an array so that one loop can resolve them in the order r, g, b,
    // which Apply relies on for its indices.
    const math::Fixed cur[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        I->m_vColorStart[i] = m_bFromCurrent ? cur[i] : m_vStart[i];
        I->m_vColorEnd[i] = m_bRelative ? I->m_vColorStart[i] + m_vEnd[i] : m_vEnd[i];
    }
}

void ColorBlendAnim::Apply(View* p_pView, Instance* I, math::Fixed p_fDt)
{
    gfx::Color4& c = p_pView->m_cColor;
    c.r = Ease(m_eMotion, I->m_vColorStart[0], I->m_vColorEnd[0], I->m_fTime);
    c.g = Ease(m_eMotion, I->m_vColorStart[1], I->m_vColorEnd[1], I->m_fTime);
    c.b = Ease(m_eMotion, I->m_vColorStart[2], I->m_vColorEnd[2], I->m_fTime);
    // The alpha is set again on every frame, so a fade running on the same view shows its value
    // only if it is applied later in that frame.
    c.a = math::FIXED_ONE;
    p_pView->ColorChanged();
    Advance(p_pView, I, p_fDt);
}

void ColorBlendAnim::Copy(ColorBlendAnim* p_pTarget) const
{
    Animation::Copy(p_pTarget);
    for (int i = 0; i < 3; ++i) {
        p_pTarget->m_vStart[i] = m_vStart[i];
        p_pTarget->m_vEnd[i] = m_vEnd[i];
    }
}

Animation* ColorBlendAnim::Clone() const
{
    ColorBlendAnim* p = new ColorBlendAnim();
    Copy(p);
    return p;
}

void ColorBlendAnim::SaveAttributes(xml::Writer::Element* p_pElement)
{
    Animation::SaveAttributes(p_pElement);
    char s[112], e[112];
    FormatColor3(m_vStart, s, sizeof(s));
    FormatColor3(m_vEnd, e, sizeof(e));
    AddStartEnd(this, p_pElement, s, e);
}

int ColorBlendAnim::SetABM(const char* p_szName, bool p_bOn)
{
    return ValueKindSetABM(this, p_szName, p_bOn);
}

bool ColorBlendAnim::IsABMActive(const char* p_szName)
{
    return ValueKindIsABMActive(this, p_szName);
}

// ---- delay

void DelayAnim::Apply(View* p_pView, Instance* I, math::Fixed p_fDt)
{
    // The view's look is not touched; only the instance's time moves on.
    Advance(p_pView, I, p_fDt);
}

void DelayAnim::Copy(DelayAnim* p_pTarget) const
{
    Animation::Copy(p_pTarget);
}

Animation* DelayAnim::Clone() const
{
    DelayAnim* p = new DelayAnim();
    Copy(p);
    return p;
}

// ---- sprite_anim

void SpriteAnim::Apply(View* p_pView, Instance* I, math::Fixed p_fDt)
{
    const char* szType = p_pView->GetTypeName();
    const bool bFrame = str::cmp(szType, "sprite") == 0;
    const bool bVornak = !bFrame && str::cmp(szType, "vornak_sprite") == 0;
    // On other view types the method leaves before Advance, so the instance does not progress
    // here.
    if (!bFrame && !bVornak) return;

    // Either flag blocks a second start, so the animation is set and the callback added once per
    // instance.
    if ((I->m_uFlags & (kFlagSpriteStarted | kFlagFinished)) == 0) {
        if (bFrame) {
            gfx::Sprite* pSprite = s_pfnFrameSpriteOf != nullptr ? s_pfnFrameSpriteOf(p_pView) : nullptr;
            if (pSprite != nullptr) {
                // With an empty name the sprite keeps the animation it has, and the instance waits
                // for that one.
                if (m_szAnimName[0] != '\0') pSprite->SetAnim(m_szAnimName);
                if (pSprite->GetPlayMode() == gfx::Sprite::LOOP) {
                    // A looping animation has no end to wait for, so the instance counts as
                    // finished at once and reaches Advance in this same call.
                    I->m_uFlags |= kFlagFinished;
                } else {
                    // The instance itself is the callback's user data. It must stay alive while
                    // registered, and RemovalCleanup must pass the same arguments to take it off
                    // again.
                    pSprite->AddAnimCallback(StaticAnimFinishedCallback, kCallbackMask, I, 0);
                    I->m_uFlags |= kFlagSpriteStarted;
                }
            }
        } else {
            // Without a name nothing is played and nothing waits for an end:
            // such an instance runs until it is removed.
            if (s_pfnVornakStart != nullptr && m_szAnimName[0] != '\0') s_pfnVornakStart(p_pView, m_szAnimName, I);
            I->m_uFlags |= kFlagSpriteStarted;
        }
    }
    // The instance is freed inside Advance once it has finished.
    if (I->IsFinished()) Advance(p_pView, I, p_fDt);
}

// Undoes the registration made in Apply. Without it the sprite could later set a flag in an
// instance that has been freed.
void SpriteAnim::RemovalCleanup(View* p_pView, Instance* I)
{
    const char* szType = p_pView->GetTypeName();
    if (str::cmp(szType, "sprite") == 0) {
        gfx::Sprite* pSprite = s_pfnFrameSpriteOf != nullptr ? s_pfnFrameSpriteOf(p_pView) : nullptr;
        if (pSprite != nullptr) pSprite->RemoveAnimCallback(StaticAnimFinishedCallback, kCallbackMask, I, 0);
    } else if (str::cmp(szType, "vornak_sprite") == 0) {
        if (s_pfnVornakRemove != nullptr) s_pfnVornakRemove(p_pView, I);
    }
}

void SpriteAnim::StaticAnimFinishedCallback(gfx::Sprite*, gfx::Sprite::CallbackType, void* p_pInstance)
{
    // Only the flag is set here; the next Apply does the finishing, so the instance is not freed
    // in the middle of the sprite's own callback. The event type is not looked at, so each event
    // in kCallbackMask counts as the end.
    if (p_pInstance != nullptr) static_cast<Instance*>(p_pInstance)->m_uFlags |= kFlagFinished;
}

void SpriteAnim::VornakAnimFinishedCallback(VornakSprite*, Instance* p_pInstance)
{
    if (p_pInstance != nullptr) p_pInstance->m_uFlags |= kFlagFinished;
}

void SpriteAnim::Copy(SpriteAnim* p_pTarget) const
{
    Animation::Copy(p_pTarget);
    str::cpy(p_pTarget->m_szAnimName, sizeof(p_pTarget->m_szAnimName), m_szAnimName);
}

Animation* SpriteAnim::Clone() const
{
    SpriteAnim* p = new SpriteAnim();
    Copy(p);
    return p;
}

void SpriteAnim::SaveAttributes(xml::Writer::Element* p_pElement)
{
    // The base version is not called, so of the shared attributes only name, type, chain and end
    // event are written, the last two only when their bit is on and their text is not empty.
    AddAttribute(p_pElement, "name", m_sName != nullptr ? m_sName : "");
    AddAttribute(p_pElement, "type", GetTypeName());
    if (IsABMActive(7) && m_szChain[0] != '\0') AddAttribute(p_pElement, "chain", m_szChain);
    if (IsABMActive(9) && m_sEndEvent != nullptr && m_sEndEvent[0] != '\0')
        AddAttribute(p_pElement, "end_event", m_sEndEvent);
    AddAttribute(p_pElement, "anim_name", m_szAnimName);
}

int SpriteAnim::SetABM(const char* p_szName, bool p_bOn)
{
    // "anim_name" has the fixed role here that "end" has on the value kinds: it cannot be switched
    // and reports itself active, in line with SaveAttributes writing it without a test.
    if (p_szName != nullptr && str::cmp(p_szName, "anim_name") == 0) return -1;
    return Animation::SetABM(p_szName, p_bOn);
}

bool SpriteAnim::IsABMActive(const char* p_szName)
{
    if (p_szName != nullptr && str::cmp(p_szName, "anim_name") == 0) return true;
    return Animation::IsABMActive(p_szName);
}

}  // namespace gui
