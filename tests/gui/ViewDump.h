/*
 * Turns a view and everything below it into lines of text that a test can compare as strings. The
 * one-argument Dump opens a stream and passes it down the tree; each view writes its own line,
 * then its events, its loaded animations through DumpAnim, and last its children, one space
 * deeper. The order of events, animations and siblings is therefore part of the comparison.
 */
#ifndef TESTS_GUI_VIEWDUMP_H
#define TESTS_GUI_VIEWDUMP_H

// A view tree as text: every value a screen file can give a view and its
// loaded animations (16.16 values raw), its events and its children, so two
// trees compare equal only when they hold the same values.
#include <sstream>
#include <string>

#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_View.h"

namespace guitest {

inline void Put(std::ostringstream& o, const char* p_szName, math::Fixed p_f)
{
    o << p_szName << "=" << p_f.Raw() << " ";
}

// Every value of a loaded animation that its element carries.
inline void DumpAnim(std::ostringstream& o, gui::Animation* a)
{
    // A null end event is written as '', the same as an empty one.
    o << "  anim " << a->GetName() << " " << a->GetTypeName() << " mode=" << a->GetType() << " motion=" << a->m_eMotion
      << " repeat=" << a->GetRepeatCount() << " cur=" << a->m_bFromCurrent << " rel=" << a->m_bRelative
      << " mask=" << a->m_uAttributeMask << " chain='" << a->GetChainString() << "'/" << a->GetChainCount()
      << " event='" << (a->GetEndEvent() != nullptr ? a->GetEndEvent() : "") << "' ";
    Put(o, "speed", a->GetSpeed());
    Put(o, "accel", a->m_fAcceleration);
    // The kinds are separate tests, not else branches, so an animation that matches two of them
    // writes both sets. The comma operator joins the Puts into one statement, which keeps them all
    // under the if.
    if (auto* f = dynamic_cast<gui::FadeAnim*>(a)) Put(o, "s", f->m_fStart), Put(o, "e", f->m_fEnd);
    if (auto* r = dynamic_cast<gui::RotateAnim*>(a)) Put(o, "s", r->m_fStart), Put(o, "e", r->m_fEnd);
    if (auto* s = dynamic_cast<gui::SlideAnim*>(a))
        o << "pct=" << s->m_bUsePercentage << " ", Put(o, "sx", s->m_vStart.x), Put(o, "sy", s->m_vStart.y),
            Put(o, "ex", s->m_vEnd.x), Put(o, "ey", s->m_vEnd.y);
    if (auto* s = dynamic_cast<gui::ScaleAnim*>(a))
        Put(o, "sx", s->m_vStart.x), Put(o, "sy", s->m_vStart.y), Put(o, "ex", s->m_vEnd.x), Put(o, "ey", s->m_vEnd.y);
    if (auto* c = dynamic_cast<gui::ColorBlendAnim*>(a))
        for (int i = 0; i < 3; ++i) Put(o, "s", c->m_vStart[i]), Put(o, "e", c->m_vEnd[i]);
    if (auto* s = dynamic_cast<gui::SpriteAnim*>(a)) o << "sprite=" << s->m_szAnimName;
    o << "\n";
}

inline void Dump(std::ostringstream& o, gui::View* v, int p_iDepth)
{
    // The depth must not be negative, since it becomes an unsigned string length. Only this line
    // is indented by depth; event and animation lines belong to the nearest view line above them.
    // A null name is written like an empty one.
    o << std::string(size_t(p_iDepth), ' ') << v->GetTypeName() << " '" << (v->GetName() ? v->GetName() : "") << "' "
      << "tag=" << v->m_iTag << " depth=" << v->m_iDepth << " root=" << v->m_bIsRoot << " vis=" << v->m_bVisible
      << " dis=" << v->m_bDisabled << " top=" << v->m_bOnTop << " over=" << v->m_bOverlay
      << " inh=" << v->m_bInheritColor << v->m_bInheritAlpha << v->m_bInheritScale << " clip=" << v->m_bClip
      << " keep=" << v->m_bKeepOrder << " skip=" << v->m_bSkipInputWhenHandled << " stretch=" << v->m_eStretch
      << " align=" << v->m_eHorizontalAlignment << v->m_eVerticalAlignment << " ptype=" << v->m_iPositionTypeX
      << v->m_iPositionTypeY << " pct=" << v->m_bPosXPercent << v->m_bPosYPercent << " filter="
      << v->m_eFilterMode
      // An overlay is written without "on_top": its on_top bit is not kept.
      << " mask=" << (v->m_bOverlay ? v->m_uAttributeMask & ~(uint64_t(1) << 24) : v->m_uAttributeMask) << " ";
    Put(o, "x", v->m_vPos.x), Put(o, "y", v->m_vPos.y), Put(o, "z", v->m_vPos.z);
    Put(o, "mx", v->m_vMargin.x), Put(o, "my", v->m_vMargin.y);
    Put(o, "px", v->m_vPivot.x), Put(o, "py", v->m_vPivot.y);
    Put(o, "sx", v->m_vScale.x), Put(o, "sy", v->m_vScale.y);
    Put(o, "rot", v->m_vRotation.z);
    Put(o, "w", v->m_vSize.x), Put(o, "h", v->m_vSize.y);
    Put(o, "wp", v->m_vSizePercent.x), Put(o, "hp", v->m_vSizePercent.y);
    Put(o, "xp", v->m_vPosPercent.x), Put(o, "yp", v->m_vPosPercent.y);
    const gfx::Color4 c = v->m_cColor, b = v->m_cBGColor;
    Put(o, "r", c.r), Put(o, "g", c.g), Put(o, "b", c.b), Put(o, "a", c.a);
    Put(o, "br", b.r), Put(o, "bg", b.g), Put(o, "bb", b.b), Put(o, "ba", b.a);
    o << "\n";
    // No count is asked for: the loop ends at the first index for which GetRawEvent returns null.
    for (int i = 0; v->GetRawEvent(unsigned(i)) != nullptr; ++i)
        o << "  event " << v->GetRawEvent(unsigned(i))->m_szType << " -> " << v->GetRawEvent(unsigned(i))->m_szDo
          << "\n";
    // The smart pointer's raw pointer is used only within this statement, so even a temporary
    // holder lives until DumpAnim returns.
    for (int i = 0; i < v->GetLoadedAnimCount(); ++i) DumpAnim(o, v->GetLoadedAnimation(unsigned(i)).get());
    for (int i = 0; i < v->GetChildCount(); ++i) Dump(o, v->GetChild(unsigned(i)), p_iDepth + 1);
}

inline std::string Dump(gui::View* v)
{
    std::ostringstream o;
    Dump(o, v, 0);
    return o.str();
}

}  // namespace guitest

#endif
