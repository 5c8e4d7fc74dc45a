/*
 * Small helpers for minigame screens: building a view tree, centring its scene, switching a view's
 * look, reading a call's parameter and logging the exit. They keep no state of their own and do
 * not call one another, though centring needs a tree that is already built. A null view, null
 * parameters or an absent logger simply leave them with nothing to do.
 */
#include "minigames/MinigameCommon.h"

#include "learn/CLogger.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

gui::View* LoadGuiTree(const char* p_szFile, const char* p_szOwner)
{
    xml::Document doc(p_szFile, false);
    const xml::Element* pTop = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    if (pTop == nullptr) {
        DebugPrintf("%s: %s has no top element\n", p_szOwner, p_szFile);
        return nullptr;
    }
    // The elements die with doc on return, so pTop must not be used after this.
    return new gui::View(pTop, nullptr, true, nullptr);
}

void StandSceneCentred(gui::View* p_pRoot, bool p_bOnSmaller)
{
    if (p_pRoot == nullptr) return;
    const math::Fixed w = p_pRoot->GetWidth(false), h = p_pRoot->GetHeight(false);
    // An 800x480 screen gives margins of 160 and 104; a 400x240 one gives -40 and -16, applied
    // only with p_bOnSmaller.
    const math::Fixed dx = (w - math::Fixed(480)) / math::Fixed(2), dy = (h - math::Fixed(272)) / math::Fixed(2);
    if ((dx == math::Fixed(0) && dy == math::Fixed(0)) ||
        (!p_bOnSmaller && (dx < math::Fixed(0) || dy < math::Fixed(0))))
        return;
    for (int i = 0; i < p_pRoot->GetChildCount(); ++i) {
        gui::View* v = p_pRoot->GetChild(static_cast<unsigned>(i));
        if (v->m_eHorizontalAlignment != gui::View::HA_LEFT || v->m_eVerticalAlignment != gui::View::VA_TOP ||
            v->m_bPosXPercent || v->m_bPosYPercent || v->GetWidth(false) >= w || v->GetHeight(false) >= h)
            continue;
        // The margin is added to the present position, so a second call on the same tree would
        // move the views again.
        v->m_vPos.x += dx;
        v->m_vPos.y += dy;
        v->PositionChanged(false);
    }
}

void ShowViewLook(gui::View* p_pView, const char* p_szLook)
{
    if (p_pView == nullptr) return;
    gui::VornakSprite* pSprite = dynamic_cast<gui::VornakSprite*>(p_pView);
    // A sprite view whose m_pSprite is null takes the event path too.
    if (pSprite != nullptr && pSprite->m_pSprite != nullptr)
        pSprite->SetAnim(p_szLook);
    else
        p_pView->TriggerEvent(p_szLook, false, 1, -1);
}

int CallParamInt(gui::Param* p_pParams, int p_iCount)
{
    if (p_pParams == nullptr || p_iCount < 1) return -1;
    if (p_pParams[0].m_eType == gui::Param::TYPE_NUMBER) return p_pParams[0].m_fValue.ToInt();
    if (p_pParams[0].m_eType == gui::Param::TYPE_TEXT && p_pParams[0].m_sValue != nullptr)
        return str::toInt(p_pParams[0].m_sValue);
    return -1;
}

void LogActivityExit()
{
    CLogger* pLog = CLogger::m_pInstance;
    if (pLog == nullptr) return;
    // Set before LogGadgetStop, so that the reason is in place when the stop is logged.
    pLog->m_iActivityExitReason = 1;
    pLog->LogGadgetStop();
}

}  // namespace zoq
