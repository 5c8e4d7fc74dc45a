// Animations on views: the `anim` elements, the loaded and running lists,
// starting, running, ending, stopping and finishing animations, and the end
// callbacks.
#include <vector>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewController.h"
#include "gui/GUI_ViewHelpers.h"
#include "xml/XML_Element.h"

namespace gui {

namespace {

// The two comma-separated parts of a pair; a missing part is empty.
void SplitPair(const char* p_szText, char* p_szA, char* p_szB, unsigned p_uSize)
{
    // Both outputs are emptied first, so a null text or a text without a comma still leaves valid
    // strings. "curr,40" gives "curr" and "40", while "12" gives "12" and an empty second part.
    p_szA[0] = p_szB[0] = '\0';
    if (p_szText == nullptr) return;
    const char* comma = p_szText;
    while (*comma != '\0' && *comma != ',') ++comma;
    unsigned n = static_cast<unsigned>(comma - p_szText);
    // The clamp keeps one character for the terminator: with the 64 byte buffers used below, at
    // most 63 characters of the first part are kept. p_uSize must be at least 1.
    if (n > p_uSize - 1) n = p_uSize - 1;
    for (unsigned i = 0; i < n; ++i) p_szA[i] = p_szText[i];
    p_szA[n] = '\0';
    // Only the first comma splits, so whatever follows it, further commas included, goes to the
    // second part.
    if (*comma == ',') str::cpy(p_szB, p_uSize, comma + 1);
}

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// One part of a slide pair: "curr" is the view's coordinate; with
// percentages the number is a percentage of the available size.
math::Fixed SlidePart(const char* p_szPart, math::Fixed p_fCurr, bool p_bPercent)
{
    const char* p = SkipBlanks(p_szPart);
    // Only four characters are compared, so a longer word that begins with "curr" matches as well.
    // The coordinate is returned as it is, before the percentage step.
    if (str::ncmp(p, "curr", 4) == 0) return p_fCurr;
    math::Fixed f = str::toFlt(p);
    // With percentages, "50" becomes 0.5; without them it stays 50.
    return p_bPercent ? f / math::Fixed(100) : f;
}

math::Vec2D SlidePair(const char* p_szText, const View* p_pView, bool p_bPercent)
{
    char a[64], b[64];
    SplitPair(p_szText, a, b, sizeof(a));
    return math::Vec2D(SlidePart(a, p_pView->m_vPos.x, p_bPercent), SlidePart(b, p_pView->m_vPos.y, p_bPercent));
}

// A scale pair ("curr" reads as 0), or one number for both when p_bPair is false.
math::Vec2D ScaleValue(const char* p_szText, bool p_bPair)
{
    // A single number such as "1.5" scales both axes and gives (1.5, 1.5); the pair "2,3" gives
    // (2, 3).
    if (!p_bPair) {
        math::Fixed f = str::toFlt(SkipBlanks(p_szText));
        return math::Vec2D(f, f);
    }
    char a[64], b[64];
    SplitPair(p_szText, a, b, sizeof(a));
    return math::Vec2D(str::toFlt(SkipBlanks(a)), str::toFlt(SkipBlanks(b)));
}

math::Fixed Degrees(const char* p_szText)
{
    return RotateAnim::RadiansOfDegrees(str::toFlt(SkipBlanks(p_szText)));
}

// Each name here needs a branch in CreateKind. ParseAnimsFromXml uses this list to tell which
// elements built an animation, so a name without a branch would shift the indices of its chain
// pass.
const char* const kKindNames[] = {"fade", "slide", "scale", "delay", "rotate", "rotatex", "color_blend", "sprite_anim"};

bool IsKnownKind(const char* p_szType)
{
    if (p_szType == nullptr) return false;
    for (const char* n : kKindNames)
        if (str::icmp(p_szType, n) == 0) return true;
    return false;
}

// The caller owns the new object until it goes into a handle, which ParseAnimsFromXml does through
// AddLoadedAnimation. Case is ignored, so "Fade" and "fade" build the same kind.
Animation* CreateKind(const char* p_szType)
{
    if (!IsKnownKind(p_szType)) return nullptr;
    if (str::icmp(p_szType, "fade") == 0) return new FadeAnim();
    if (str::icmp(p_szType, "slide") == 0) return new SlideAnim();
    if (str::icmp(p_szType, "scale") == 0) return new ScaleAnim();
    if (str::icmp(p_szType, "delay") == 0) return new DelayAnim();
    if (str::icmp(p_szType, "rotate") == 0) return new RotateAnim();
    if (str::icmp(p_szType, "rotatex") == 0) return new RotateXAnim();
    if (str::icmp(p_szType, "color_blend") == 0) return new ColorBlendAnim();
    if (str::icmp(p_szType, "sprite_anim") == 0) return new SpriteAnim();
    return nullptr;
}

// Reads "start" and "end" of a value kind; false for delay and sprite_anim,
// which have neither. Sets the start bit when "start" is given.
void ReadValues(Animation* p_pAnim, const xml::Element* e, const View* p_pView)
{
    const char* szEnd = e->GetAttribute("end");
    const char* szStart = e->GetAttribute("start");
    // The type name is taken from the object that was built, not from the attribute. The exact
    // comparisons below therefore hold however the attribute was capitalised, and each cast
    // matches its class.
    const char* szType = p_pAnim->GetTypeName();
    if (str::cmp(szType, "sprite_anim") == 0) {
        SpriteAnim* a = static_cast<SpriteAnim*>(p_pAnim);
        str::cpy(a->m_szAnimName, sizeof(a->m_szAnimName), e->GetAttribute("anim_name"));
        return;
    }
    if (str::cmp(szType, "delay") == 0) return;
    if (str::cmp(szType, "fade") == 0) {
        FadeAnim* a = static_cast<FadeAnim*>(p_pAnim);
        if (szEnd != nullptr) a->m_fEnd = str::toFlt(SkipBlanks(szEnd));
        if (szStart != nullptr) a->m_fStart = str::toFlt(SkipBlanks(szStart));
    } else if (str::cmp(szType, "slide") == 0) {
        SlideAnim* a = static_cast<SlideAnim*>(p_pAnim);
        // The flag is read before the pairs because SlidePair needs it to decide whether to divide
        // by 100.
        a->m_bUsePercentage = IsTrue(e->GetAttribute("percentage"));
        if (szEnd != nullptr) a->m_vEnd = SlidePair(szEnd, p_pView, a->m_bUsePercentage);
        if (szStart != nullptr) a->m_vStart = SlidePair(szStart, p_pView, a->m_bUsePercentage);
    } else if (str::cmp(szType, "scale") == 0) {
        ScaleAnim* a = static_cast<ScaleAnim*>(p_pAnim);
        // The form of "end" decides for both values: a comma in it makes "start" be read as a pair
        // too, and without one both are read as single numbers.
        const bool bPair = szEnd != nullptr && str::sub(szEnd, ",") != nullptr;
        if (szEnd != nullptr) a->m_vEnd = ScaleValue(szEnd, bPair);
        if (szStart != nullptr) a->m_vStart = ScaleValue(szStart, bPair);
    } else if (str::cmp(szType, "color_blend") == 0) {
        ColorBlendAnim* a = static_cast<ColorBlendAnim*>(p_pAnim);
        if (szEnd != nullptr) {
            math::Vec3D c = View::ParseColor3(szEnd);
            a->m_vEnd[0] = c.x, a->m_vEnd[1] = c.y, a->m_vEnd[2] = c.z;
        }
        if (szStart != nullptr) {
            math::Vec3D c = View::ParseColor3(szStart);
            a->m_vStart[0] = c.x, a->m_vStart[1] = c.y, a->m_vStart[2] = c.z;
        }
    } else {
        // What is left here is rotate and rotatex, both filled in through RotateAnim, with the
        // angles converted from degrees to radians.
        RotateAnim* a = static_cast<RotateAnim*>(p_pAnim);
        if (szEnd != nullptr) a->m_fEnd = Degrees(szEnd);
        if (szStart != nullptr) a->m_fStart = Degrees(szStart);
    }
    // Without a "start" the animation is flagged to begin from the current value, as StockFade
    // does for its fades. Delay and sprite_anim returned earlier and get neither mark.
    if (szStart != nullptr)
        p_pAnim->SetABM(0, true);
    else
        p_pAnim->m_bFromCurrent = true;
}

}  // namespace

void View::RawEvent::Save(xml::Writer* p_pWriter)
{
    if (p_pWriter == nullptr) return;
    p_pWriter->WriteElement("event", true, "type", m_szType, "do", m_szDo);
    p_pWriter->WriteLineBreak();
}

// Works in two passes over the same elements: the first builds and stores the animations, the
// second links their chains. An animation can thus chain one that is written further down in the
// same element.
void View::ParseAnimsFromXml(const xml::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    // The count before adding is the index of the first animation built here. If the view already
    // holds two, the new ones start at index 2, and the second pass begins there.
    const unsigned uFirstNew = static_cast<unsigned>(m_lLoadedAnims.GetCount());
    for (const xml::Element* e = p_pElement->IterateChildren(nullptr, "anim"); e != nullptr;
         e = p_pElement->IterateChildren(e, "anim")) {
        const char* szName = e->GetAttribute("name");
        Animation* pAnim = CreateKind(e->GetAttribute("type"));
        if (pAnim == nullptr) {
            dravik::Logger::LogError("Unknown animation type found in gui::View");
            continue;
        }
        ReadValues(pAnim, e, this);

        // These defaults apply when an attribute is absent: duration 1, acceleration 1, play once,
        // not relative. The mask bits are set only for attributes that are present, so a default
        // can be told from a written value.
        const char* v;
        math::Fixed fDuration = math::FIXED_ONE;
        math::Fixed fAccel = math::FIXED_ONE;
        Animation::EAnimType eMode = Animation::ANIM_PLAYONCE;
        bool bRelative = false;
        if ((v = e->GetAttribute("duration")) != nullptr) fDuration = str::toFlt(v), pAnim->SetABM(4, true);
        if ((v = e->GetAttribute("accel")) != nullptr) fAccel = str::toFlt(v), pAnim->SetABM(5, true);
        // An unrecognised mode still sets bit 2 but leaves the animation on play once.
        if ((v = e->GetAttribute("mode")) != nullptr) {
            if (str::icmp(v, "loop") == 0)
                eMode = Animation::ANIM_LOOP;
            else if (str::icmp(v, "toggle") == 0)
                eMode = Animation::ANIM_TOGGLE;
            pAnim->SetABM(2, true);
        }
        if ((v = e->GetAttribute("relative")) != nullptr) bRelative = IsTrue(v), pAnim->SetABM(6, true);
        if ((v = e->GetAttribute("repeat")) != nullptr)
            pAnim->SetRepeatCount(str::toFlt(v).ToInt()), pAnim->SetABM(8, true);
        if ((v = e->GetAttribute("end_event")) != nullptr) pAnim->SetEndEvent(v), pAnim->SetABM(9, true);
        if ((v = e->GetAttribute("end_action")) != nullptr) pAnim->SetEndAction(v);
        // The motion name is compared exactly, unlike the mode, against entries 1 to 3 of the name
        // table. The matching index becomes the motion; without a match it stays linear.
        if ((v = e->GetAttribute("motion")) != nullptr) {
            pAnim->m_eMotion = Animation::MOTION_LINEAR;
            for (int i = 1; i < 4; ++i)
                if (str::cmp(v, Animation::s_strAnimMotionTypes[i]) == 0) pAnim->m_eMotion = i;
            pAnim->SetABM(3, true);
        }
        // For a slide the speed can replace the duration read above. This has to come after
        // ReadValues, which fills in the two end points, and before SetDuration, which stores the
        // result.
        if ((v = e->GetAttribute("speed")) != nullptr) {
            const math::Fixed fSpeed = str::toFlt(v);
            pAnim->SetSpeed(fSpeed);
            pAnim->SetABM(10, true);
            if (str::cmp(pAnim->GetTypeName(), "slide") == 0) {
                // A quotient of 0 raw is a duration of 0: the slide ends at once.
                SlideAnim::DurationFromSpeed(static_cast<SlideAnim*>(pAnim)->m_vStart,
                                             static_cast<SlideAnim*>(pAnim)->m_vEnd, fSpeed, &fDuration);
            }
        }
        pAnim->SetDuration(fDuration);
        pAnim->SetAcceleration(fAccel);
        pAnim->SetType(eMode);
        pAnim->m_pOwnerView = this;
        if (bRelative) pAnim->m_bRelative = true;

        // The name must be set before the animation is added, because AddLoadedAnimation copies it
        // into the list entry that FindAnim searches.
        pAnim->SetName(szName != nullptr ? szName : "");
        AddLoadedAnimation(pAnim);
    }

    // Chains name animations of this view or of its ancestors, so they are
    // resolved once every element of this view was read.
    unsigned uIndex = uFirstNew;
    for (const xml::Element* e = p_pElement->IterateChildren(nullptr, "anim"); e != nullptr;
         e = p_pElement->IterateChildren(e, "anim")) {
        // Elements rejected above built nothing and take no index.
        if (!IsKnownKind(e->GetAttribute("type"))) continue;
        // The index moves on for each element of a known kind, including those without a chain.
        // Advancing it only for chained elements would link the wrong animations.
        ZUL::sptr<Animation> pAnim = GetLoadedAnimation(uIndex++);
        const char* szChain = e->GetAttribute("chain");
        if (!pAnim || szChain == nullptr) continue;
        str::cpy(pAnim->m_szChain, sizeof(pAnim->m_szChain), szChain);
        const char* p = pAnim->m_szChain;
        // Commas and spaces both separate names, and runs of them count as one: "open, close"
        // yields "open" and "close".
        while (*p != '\0') {
            while (*p == ',' || *p == ' ') ++p;
            const char* q = p;
            while (*q != '\0' && *q != ',' && *q != ' ') ++q;
            if (q > p) {
                char szName[256];
                unsigned n = static_cast<unsigned>(q - p);
                for (unsigned i = 0; i < n; ++i) szName[i] = p[i];
                szName[n] = '\0';
                // The search starts at this view and climbs through its parents; a name found
                // nowhere is left out of the chain. Nothing stops animations from chaining each
                // other, and such cycles are what ReleaseUnheldAnimationChains breaks up.
                ZUL::sptr<Animation> pFound = FindAnim(szName);
                if (pFound) pAnim->ChainAnim(pFound);
            }
            p = q;
        }
        pAnim->SetABM(7, true);
    }
}

// Takes over the animation through a handle. The entry keeps its own copy of the name, so renaming
// the animation later does not change the name FindAnim finds it by.
void View::AddLoadedAnimation(Animation* p_pAnim)
{
    if (p_pAnim == nullptr) return;
    LoadedAnim* e = new LoadedAnim{str::dup(p_pAnim->GetName() != nullptr ? p_pAnim->GetName() : ""),
                                   ZUL::sptr<Animation>(p_pAnim)};
    // If the list cannot take the entry, deleting it also drops its handle, and the animation goes
    // with it unless someone else holds one.
    if (!m_lLoadedAnims.PushBack(e)) {
        delete[] e->m_sName;
        delete e;
    }
}

// Removes only the first entry for the animation. The handle is passed by value, which keeps the
// animation alive for the owner check after its entry is deleted.
void View::RemoveLoadedAnimation(ZUL::sptr<Animation> p_pAnim)
{
    for (ZUL::ListIterator it = m_lLoadedAnims.First(); !it.IsEnd(); ++it) {
        LoadedAnim* e = static_cast<LoadedAnim*>(*it);
        if (e->m_pAnim.get() == p_pAnim.get()) {
            m_lLoadedAnims.Remove(it);
            delete[] e->m_sName;
            delete e;
            // An animation may outlive the view it no longer belongs to.
            if (p_pAnim->m_pOwnerView == this && !HoldsLoadedAnimation(p_pAnim.get())) p_pAnim->m_pOwnerView = nullptr;
            return;
        }
    }
}

bool View::HoldsLoadedAnimation(const Animation* p_pAnim) const
{
    for (ZUL::ListIterator it = m_lLoadedAnims.First(); !it.IsEnd(); ++it)
        if (static_cast<LoadedAnim*>(*it)->m_pAnim.get() == p_pAnim) return true;
    return false;
}

ZUL::sptr<Animation> View::GetLoadedAnimation(unsigned p_uIndex)
{
    unsigned i = 0;
    for (ZUL::ListIterator it = m_lLoadedAnims.First(); !it.IsEnd(); ++it, ++i)
        if (i == p_uIndex) return static_cast<LoadedAnim*>(*it)->m_pAnim;
    return ZUL::sptr<Animation>();
}

// The nearest view wins: an animation loaded here hides one of the same name in a parent. Case is
// ignored, and the name compared is the one stored at loading time.
ZUL::sptr<Animation> View::FindAnim(const char* p_szName)
{
    if (p_szName == nullptr) return ZUL::sptr<Animation>();
    for (View* v = this; v != nullptr; v = v->m_pParent)
        for (ZUL::ListIterator it = v->m_lLoadedAnims.First(); !it.IsEnd(); ++it) {
            LoadedAnim* e = static_cast<LoadedAnim*>(*it);
            if (e->m_sName != nullptr && str::icmp(e->m_sName, p_szName) == 0) return e->m_pAnim;
        }
    return ZUL::sptr<Animation>();
}

bool View::HaveAnim(const char* p_szName)
{
    return static_cast<bool>(FindAnim(p_szName));
}

// Looks at the running instances of this view alone, not at its parents. The comparison is
// case-sensitive, unlike FindAnim, and uses the animation's present name.
bool View::IsPlayingAnim(const char* p_szName)
{
    if (p_szName == nullptr) return false;
    for (ZUL::ListIterator it = m_lAnimInstances.First(); !it.IsEnd(); ++it) {
        const char* n = static_cast<Animation::Instance*>(*it)->m_pAnimation->GetName();
        if (n != nullptr && str::cmp(n, p_szName) == 0) return true;
    }
    return false;
}

// The instance stays owned by the view, so the pointer is good only until FreeInstance deletes it.
// An index past the end gives null.
Animation::Instance* View::GetAnimInstance(unsigned p_uIndex) const
{
    unsigned i = 0;
    for (ZUL::ListIterator it = m_lAnimInstances.First(); !it.IsEnd(); ++it, ++i)
        if (i == p_uIndex) return static_cast<Animation::Instance*>(*it);
    return nullptr;
}

// An animation has at most one instance per view. Adding one that is already running returns the
// existing instance untouched and does not restart it.
Animation::Instance* View::AddAnimation(ZUL::sptr<Animation> p_pAnim)
{
    if (!p_pAnim) return nullptr;
    for (ZUL::ListIterator it = m_lAnimInstances.First(); !it.IsEnd(); ++it) {
        Animation::Instance* I = static_cast<Animation::Instance*>(*it);
        if (I->m_pAnimation.get() == p_pAnim.get()) return I;
    }
    Animation::Instance* I = new Animation::Instance(p_pAnim.get(), this);
    if (!m_lAnimInstances.PushBack(I)) {
        delete I;
        return nullptr;
    }
    // The epoch changes whenever an instance is added or freed, which tells a walk in
    // ApplyAnimations that its saved iterator may be stale. It is raised before ResolveExtents,
    // when the instance is already in the list.
    ++s_uAnimEpoch;
    p_pAnim->ResolveExtents(I, this);
    return I;
}

// The instance leaves the list before its cleanup runs, so the cleanup no longer meets it there.
// Callers that walk the list must have stepped past the entry first, since it is deleted here.
void View::FreeInstance(Animation::Instance* p_pInstance)
{
    m_lAnimInstances.Remove(p_pInstance);
    ++s_uAnimEpoch;
    p_pInstance->m_pAnimation->RemovalCleanup(p_pInstance->m_pView, p_pInstance);
    delete p_pInstance;
}

// Does the full ending of an animation: optional reset, freeing the instance, telling the
// controller, firing the end event and queueing callbacks. The notifications go out even if no
// instance was running. The handle passed by value keeps the animation usable throughout.
void View::RemoveAnimation(ZUL::sptr<Animation> p_pAnim)
{
    if (!p_pAnim) return;
    WalkGuard guard(this);
    const char* szAction = p_pAnim->GetEndAction();
    const bool bReset = szAction != nullptr && str::cmp(szAction, "reset") == 0;
    ZUL::ListIterator it = m_lAnimInstances.First();
    while (!it.IsEnd()) {
        ZUL::ListIterator next = it;
        ++next;
        Animation::Instance* I = static_cast<Animation::Instance*>(*it);
        if (I->m_pAnimation.get() == p_pAnim.get()) {
            // Reset works on the instance and so has to run before FreeInstance deletes it.
            if (bReset) p_pAnim->Reset(this, I);
            FreeInstance(I);
        }
        it = next;
    }

    // The controller and the end event may delete this view.
    ViewController* pController = GetNearestController();
    if (pController != nullptr) pController->AnimFinished(this, p_pAnim->GetName());
    if (!guard.m_bAlive) return;
    const char* szEvent = p_pAnim->GetEndEvent();
    if (szEvent != nullptr && szEvent[0] != '\0') {
        TriggerEvent(szEvent, false, 1, -1);
        if (!guard.m_bAlive) return;
    }

    // The walk starts afresh here because the controller or the end event may have changed the
    // lists. Matching records are only moved to the pending list; RunAnimations calls them later,
    // so no callback runs in the middle of an ending.
    it = m_lAnimFinishedCallbacks.First();
    while (!it.IsEnd()) {
        ZUL::ListIterator next = it;
        ++next;
        AnimCallbackRecord* r = static_cast<AnimCallbackRecord*>(*it);
        if (r->m_pAnim.get() == p_pAnim.get()) {
            m_lAnimFinishedCallbacks.Remove(it);
            if (!m_lPendingAnimCallbacks.PushBack(r)) delete r;
        }
        it = next;
    }
}

// Stops by name, ignoring case, without a reset, a controller notice or an end event. Finished
// callbacks registered for that name are still queued, whether or not an instance was running.
void View::RemoveAnimation(const char* p_szName)
{
    if (p_szName == nullptr) return;
    ZUL::ListIterator it = m_lAnimFinishedCallbacks.First();
    while (!it.IsEnd()) {
        ZUL::ListIterator next = it;
        ++next;
        AnimCallbackRecord* r = static_cast<AnimCallbackRecord*>(*it);
        if (r->m_pAnim && r->m_pAnim->GetName() != nullptr && str::icmp(r->m_pAnim->GetName(), p_szName) == 0) {
            m_lAnimFinishedCallbacks.Remove(it);
            if (!m_lPendingAnimCallbacks.PushBack(r)) delete r;
        }
        it = next;
    }
    it = m_lAnimInstances.First();
    while (!it.IsEnd()) {
        ZUL::ListIterator next = it;
        ++next;
        Animation::Instance* I = static_cast<Animation::Instance*>(*it);
        const char* n = I->m_pAnimation->GetName();
        if (n != nullptr && str::icmp(n, p_szName) == 0) FreeInstance(I);
        it = next;
    }
}

// Reads the first entry anew each round, so it does not depend on an iterator while instances are
// being freed. Registered callbacks stay where they are and nobody is notified.
void View::RemoveAllAnimations()
{
    while (m_lAnimInstances.GetCount() > 0) FreeInstance(static_cast<Animation::Instance*>(*m_lAnimInstances.First()));
}

// Runs the animations to their end at once, including chains started on the way. Callbacks that
// become pending are not called here but wait for the next RunAnimations.
void View::FinishAnimations()
{
    WalkGuard guard(this);
    // A step of 1000 is far beyond ordinary durations such as the default of 1.
    const math::Fixed kLongStep(1000);
    // Every running instance takes one long step, then again while any
    // instance left is neither a loop nor a toggle.
    for (int iPass = 0;; ++iPass) {
        // A sprite animation waiting for its sprite, or chains that start
        // each other, would keep instances running for ever.
        if (iPass >= kMaxFinishPasses) {
            dravik::Logger::LogWarning("View '%s': animations still running after %d passes of FinishAnimations",
                                       m_sName != nullptr ? m_sName : "?", kMaxFinishPasses);
            return;
        }
        // False means the view was deleted during the pass, so no member may be touched after it.
        if (!ApplyAnimations(kLongStep, guard)) return;
        if (m_lAnimInstances.GetCount() == 0) return;
        bool bAllRepeat = true;
        // Loops and toggles do not hold up the return and may still be running afterwards. As long
        // as one other instance remains, a further pass steps all of them again.
        for (ZUL::ListIterator it = m_lAnimInstances.First(); !it.IsEnd(); ++it) {
            Animation::EAnimType t = static_cast<Animation::Instance*>(*it)->m_pAnimation->GetType();
            if (t != Animation::ANIM_LOOP && t != Animation::ANIM_TOGGLE) bAllRepeat = false;
        }
        if (bAllRepeat) return;
    }
}

// Returns false once the view has been deleted, and the caller must then leave it alone. Queued
// callbacks come first, then a requested removal of all animations, then the step itself.
bool View::RunAnimations(math::Fixed p_fDt)
{
    WalkGuard guard(this);
    // The callbacks of animations that ended in the last frame; the ones
    // they make pending wait for the next frame.
    for (int n = m_lPendingAnimCallbacks.GetCount(); n > 0 && m_lPendingAnimCallbacks.GetCount() > 0; --n) {
        // The record is unlinked and deleted before its function is called, because the callback
        // may change the list or delete the view. With two records queued and a third added by the
        // first callback, the count stops after two.
        ZUL::ListIterator it = m_lPendingAnimCallbacks.First();
        AnimCallbackRecord* r = static_cast<AnimCallbackRecord*>(*it);
        m_lPendingAnimCallbacks.Remove(it);
        AnimCallback pfn = r->m_pfn;
        void* pData = r->m_pData;
        delete r;
        if (pfn != nullptr) pfn(this, pData);
        if (!guard.m_bAlive) return false;
    }
    // Handling the request before the step means the instances to be removed do not advance once
    // more.
    if (m_bRemoveAllAnimsPending) {
        RemoveAllAnimations();
        m_bRemoveAllAnimsPending = false;
    }
    // An instance may remove itself, start its chain (appended here and
    // applied in this pass) or, through an end event or a `call`, remove
    // other instances or delete the view: the walk then finds its next entry
    // again, or stops.
    return ApplyAnimations(p_fDt, guard);
}

// The guard belongs to the caller and reports whether the view still exists after each Apply. Both
// RunAnimations and FinishAnimations step their instances through here.
bool View::ApplyAnimations(math::Fixed p_fDt, const WalkGuard& p_guard)
{
    ZUL::ListIterator it = m_lAnimInstances.First();
    while (!it.IsEnd()) {
        Animation::Instance* I = static_cast<Animation::Instance*>(*it);
        ZUL::ListIterator next = it;
        ++next;
        // The next instance is remembered by address as well as by iterator, so it can be searched
        // for if the list changes during Apply.
        Animation::Instance* pNext = next.IsEnd() ? nullptr : static_cast<Animation::Instance*>(*next);
        // An unchanged epoch means no instance was added or freed, so the saved iterator is still
        // good and the search through the list is avoided.
        const uint32_t uEpoch = s_uAnimEpoch;
        I->m_pAnimation->Apply(this, I, p_fDt);
        if (!p_guard.m_bAlive) return false;
        if (uEpoch != s_uAnimEpoch)
            next = pNext == nullptr ? m_lAnimInstances.End()
                                    : m_lAnimInstances.Find(m_lAnimInstances.First(), m_lAnimInstances.End(), pNext);
        it = next;
    }
    return true;
}

// The record holds a handle, so the animation lives at least until the record is deleted.
// Registering the same function twice makes two records and thus two calls.
void View::RegisterAnimFinishedCallback(Animation* p_pAnim, AnimCallback p_pfn, void* p_pData)
{
    AnimCallbackRecord* r = new AnimCallbackRecord{ZUL::sptr<Animation>(p_pAnim), p_pfn, p_pData};
    if (!m_lAnimFinishedCallbacks.PushBack(r)) delete r;
}

// Matches by function alone, so it drops the records of that function for all animations and data
// pointers. Records already moved to the pending list are not searched.
void View::UnregisterAnimFinishedCallback(AnimCallback p_pfn)
{
    ZUL::ListIterator it = m_lAnimFinishedCallbacks.First();
    while (!it.IsEnd()) {
        ZUL::ListIterator next = it;
        ++next;
        AnimCallbackRecord* r = static_cast<AnimCallbackRecord*>(*it);
        if (r->m_pfn == p_pfn) {
            m_lAnimFinishedCallbacks.Remove(it);
            delete r;
        }
        it = next;
    }
}

// The fade never enters the loaded list, so FindAnim does not see it; only its instance and
// callback record keep it. Each call builds a new animation, so repeated fades are not merged by
// AddAnimation.
void View::StockFade(const char* p_szName, math::Fixed p_fEnd, math::Fixed p_fDuration, math::Fixed p_fAccel,
                     AnimCallback p_pfn, void* p_pData)
{
    FadeAnim* pFade = new FadeAnim();
    pFade->SetName(p_szName);
    pFade->m_bFromCurrent = true;
    pFade->m_fEnd = p_fEnd;
    pFade->SetDuration(p_fDuration);
    pFade->SetAcceleration(p_fAccel);
    // This handle keeps the fade alive until the function returns, so pFade is still valid when
    // the callback is registered.
    ZUL::sptr<Animation> pAnim(pFade);
    AddAnimation(pAnim);
    if (p_pfn != nullptr) RegisterAnimFinishedCallback(pFade, p_pfn, p_pData);
}

void View::FadeIn(math::Fixed p_fDuration, math::Fixed p_fAccel, AnimCallback p_pfn, void* p_pData)
{
    StockFade("Stock_FadeIn", math::FIXED_ONE, p_fDuration, p_fAccel, p_pfn, p_pData);
}

void View::FadeOut(math::Fixed p_fDuration, math::Fixed p_fAccel, AnimCallback p_pfn, void* p_pData)
{
    StockFade("Stock_FadeOut", math::Fixed(), p_fDuration, p_fAccel, p_pfn, p_pData);
}

// Moves the animated position by the same distance as the view, which preserves the offset between
// them. With m_vPos.x at 10, m_vAnimPos.x at 14 and a new x of 25, the animated x becomes 29. The
// differences must be taken before m_vPos is overwritten.
void View::SetAnimPos(const math::Vec2D& p_vPos)
{
    m_vAnimPos.x += p_vPos.x - m_vPos.x;
    m_vAnimPos.y += p_vPos.y - m_vPos.y;
    m_vPos.x = p_vPos.x;
    m_vPos.y = p_vPos.y;
    PositionChanged(true);
}

namespace {

// One animation met while a tree is released, with the references to it
// that the tree and the other animations met hold.
struct HeldAnim {
    // A plain pointer on purpose: a handle would raise the reference count that is later compared
    // with m_iInnerRefs.
    Animation* m_pAnim;
    int32_t m_iInnerRefs;
    // Starts false; set for an animation with a holder outside and for everything reachable from
    // it through chains.
    bool m_bHeldOutside;
};

// The first meeting adds an entry with a count of 1, later ones raise it. Adding may move the
// vector's storage, so callers go by index instead of keeping references.
void Count(std::vector<HeldAnim>& p_aAnims, Animation* p_pAnim)
{
    if (p_pAnim == nullptr) return;
    for (HeldAnim& h : p_aAnims)
        if (h.m_pAnim == p_pAnim) {
            ++h.m_iInnerRefs;
            return;
        }
    p_aAnims.push_back(HeldAnim{p_pAnim, 1, false});
}

// Visits the four lists of a view that hold animation handles, then its children. A further list
// of handles would have to be counted here too, or its animations would seem to be held from
// outside.
void CountTree(std::vector<HeldAnim>& p_aAnims, const View* p_pView)
{
    for (ZUL::ListIterator it = p_pView->m_lLoadedAnims.First(); !it.IsEnd(); ++it)
        Count(p_aAnims, static_cast<View::LoadedAnim*>(*it)->m_pAnim.get());
    for (ZUL::ListIterator it = p_pView->m_lAnimInstances.First(); !it.IsEnd(); ++it)
        Count(p_aAnims, static_cast<Animation::Instance*>(*it)->m_pAnimation.get());
    for (ZUL::ListIterator it = p_pView->m_lAnimFinishedCallbacks.First(); !it.IsEnd(); ++it)
        Count(p_aAnims, static_cast<View::AnimCallbackRecord*>(*it)->m_pAnim.get());
    for (ZUL::ListIterator it = p_pView->m_lPendingAnimCallbacks.First(); !it.IsEnd(); ++it)
        Count(p_aAnims, static_cast<View::AnimCallbackRecord*>(*it)->m_pAnim.get());
    for (ZUL::ListIterator it = p_pView->m_lChildren.First(); !it.IsEnd(); ++it)
        CountTree(p_aAnims, static_cast<const View*>(*it));
}

// Returns the size of the list when the animation is not in it.
size_t IndexOf(const std::vector<HeldAnim>& p_aAnims, const Animation* p_pAnim)
{
    for (size_t i = 0; i < p_aAnims.size(); ++i)
        if (p_aAnims[i].m_pAnim == p_pAnim) return i;
    return p_aAnims.size();
}

}  // namespace

// Breaks chain cycles that would keep animations alive after the tree is gone. Say A is loaded
// here and A and B chain each other: A has two references, both met, so both chains are cut. One
// more handle in game code makes three against two, and both are spared. It needs the tree's lists
// still filled.
void View::ReleaseUnheldAnimationChains()
{
    // The tree's own references, then (growing the list as it goes) every
    // animation the ones met chain, with the chain references counted.
    std::vector<HeldAnim> aAnims;
    CountTree(aAnims, this);
    if (aAnims.empty()) return;
    for (size_t i = 0; i < aAnims.size(); ++i)
        for (ZUL::ListIterator it = aAnims[i].m_pAnim->m_lChain.First(); !it.IsEnd(); ++it)
            Count(aAnims, static_cast<ZUL::sptr<Animation>*>(*it)->get());

    // A count above the references met means a holder outside (game code,
    // another view): that animation lives on, and so does all it chains.
    std::vector<size_t> aLive;
    for (size_t i = 0; i < aAnims.size(); ++i)
        if (aAnims[i].m_pAnim->m_iRefCount > aAnims[i].m_iInnerRefs) {
            aAnims[i].m_bHeldOutside = true;
            aLive.push_back(i);
        }
    // The flag is set before an index is pushed, so each animation is queued at most once and the
    // loop ends even when chains form a circle.
    while (!aLive.empty()) {
        const size_t i = aLive.back();
        aLive.pop_back();
        for (ZUL::ListIterator it = aAnims[i].m_pAnim->m_lChain.First(); !it.IsEnd(); ++it) {
            const size_t j = IndexOf(aAnims, static_cast<ZUL::sptr<Animation>*>(*it)->get());
            if (j < aAnims.size() && !aAnims[j].m_bHeldOutside) {
                aAnims[j].m_bHeldOutside = true;
                aLive.push_back(j);
            }
        }
    }

    // The rest goes with the tree: their chains are cut while a handle keeps
    // each alive, so none is freed while another one's chain is walked.
    std::vector<ZUL::sptr<Animation>> aKeep;
    for (const HeldAnim& h : aAnims)
        if (!h.m_bHeldOutside) aKeep.push_back(ZUL::sptr<Animation>(h.m_pAnim));
    // The chain entries are handles allocated one by one, so each is deleted before the list is
    // cleared. Animations that only a chain was holding are freed when aKeep goes out of scope.
    for (ZUL::sptr<Animation>& p : aKeep) {
        ZUL::LinkedList& l = p->m_lChain;
        for (ZUL::ListIterator it = l.First(); !it.IsEnd(); ++it) delete static_cast<ZUL::sptr<Animation>*>(*it);
        l.Clear();
    }
}

}  // namespace gui
