/*
 * Wraps view lookups, view events and voice playback in null checks, so a caller can hand on the
 * view it got without testing it.
 */
#include "shell/StateHelpers.h"

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "data/GameData.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"

namespace zoq {

gui::View* FindNumberedView(gui::View* p_pRoot, const char* p_szFormat, int p_iNumber, const char* p_szOwner)
{
    // A null root gives null without a log line; only a name absent under a real root is reported.
    if (p_pRoot == nullptr) return nullptr;
    char sz[64];
    str::print(sz, sizeof sz, p_szFormat, p_iNumber);
    gui::View* p = p_pRoot->GetSubview(sz);
    if (p == nullptr) DebugPrintf("%s: view %s is missing\n", p_szOwner, sz);
    return p;
}

vornak::Sprite* SpriteOf(gui::View* p_pView)
{
    // A view of another class fails the dynamic_cast and gives null, so callers need not know its
    // type.
    gui::VornakSprite* v = p_pView ? dynamic_cast<gui::VornakSprite*>(p_pView) : nullptr;
    return v ? v->m_pSprite : nullptr;
}

void ShowView(gui::View* p_pView, bool p_bShow)
{
    if (p_pView != nullptr) p_pView->m_bVisible = p_bShow;
}

void SlideView(gui::View* p_pView, bool p_bIn)
{
    if (p_pView != nullptr) p_pView->TriggerEvent(p_bIn ? "slide_in" : "slide_out", false, 1, -1);
}

void PlayVoice(const char* p_szID, bool p_bQueue)
{
    if (GameData::m_pInstance != nullptr && p_szID != nullptr)
        GameData::m_pInstance->PlayVOByID(p_szID, p_bQueue, false);
}

}  // namespace zoq
