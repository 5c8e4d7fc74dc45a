/*
 * Gives the menu screens shared helpers for loading a layout, reaching the views and sprites in
 * it, settling the fade on entry and clearing the frame. They keep no state of their own. The
 * lookups return null for what the layout lacks and the sprite helpers accept that null, so a
 * screen can chain them without checks.
 */
#include "FrontEnd.h"

#include "data/GameData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "fe/FE_Manager.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

math::Fixed ClampMenuStep(math::Fixed p_fDt)
{
    // A hitch of 0.1 seconds becomes raw 2184, about 0.033, so an animation slows down rather than
    // jumps; shorter steps pass unchanged.
    return p_fDt > kMaxMenuStep ? kMaxMenuStep : p_fDt;
}

gui::View* LoadScreenView(const char* p_szPath, gui::ViewController* p_pController, const char* p_szBackground)
{
    xml::Document doc(p_szPath, false);
    const xml::Element* pRoot = doc.GetRoot();
    const xml::Element* pTop = pRoot != nullptr ? pRoot->IterateChildren(nullptr) : nullptr;
    if (pTop == nullptr) {
        DebugPrintf("LoadScreenView: %s has no top view\n", p_szPath);
        return nullptr;
    }
    // The caller owns this view and deletes it, as the screens' CleanUp methods do. A missing
    // background is no error: the view is returned without the shift.
    gui::View* pView = new gui::View(pTop, nullptr, true, nullptr);
    pView->SetController(p_pController);
    gui::View* pBackground = pView->GetSubview(p_szBackground);
    if (pBackground != nullptr && GameData::m_pInstance != nullptr) {
        const math::Vec2D v =
            GameData::m_pInstance->OffsetVec2D(math::Vec2D(pBackground->m_vPos.x, pBackground->m_vPos.y));
        pBackground->m_vPos = math::Vec3D(v.x, v.y, math::Fixed(0));
        pBackground->PositionChanged(false);
    }
    return pView;
}

vornak::Sprite* GetVornakSprite(gui::View* p_pRoot, const char* p_szName)
{
    if (p_pRoot == nullptr || p_szName == nullptr) return nullptr;
    gui::VornakSprite* pView = dynamic_cast<gui::VornakSprite*>(p_pRoot->GetSubview(p_szName));
    return pView != nullptr ? pView->m_pSprite : nullptr;
}

gui::View* FindScreenView(gui::View* p_pRoot, const char* p_szName, const char* p_szScreen)
{
    gui::View* pView = p_pRoot != nullptr ? p_pRoot->GetSubview(p_szName) : nullptr;
    if (pView == nullptr) DebugPrintf("%s: the layout has no view \"%s\"; skipped\n", p_szScreen, p_szName);
    return pView;
}

void PlaySpriteAnim(vornak::Sprite* p_pSprite, const char* p_szAnim)
{
    if (p_pSprite != nullptr) p_pSprite->SetAnim(p_szAnim, false);
}

void PlaySpriteAnimKeepFrame(vornak::Sprite* p_pSprite, const char* p_szAnim)
{
    if (p_pSprite == nullptr) return;
    // Read before SetAnim switches the animation, so that the old number can be put back
    // afterwards.
    const int iFrame = p_pSprite->m_iFrame;
    p_pSprite->SetAnim(p_szAnim, false);
    p_pSprite->SetFrame(iFrame, false);
}

bool SpriteDone(const vornak::Sprite* p_pSprite)
{
    return p_pSprite == nullptr || p_pSprite->m_bPaused || p_pSprite->m_bFinished;
}

const char* SpriteAnimName(const vornak::Sprite* p_pSprite)
{
    // The result is never null, so callers can compare it directly.
    if (p_pSprite == nullptr) return "";
    const char* szName = p_pSprite->m_currAnim.GetName();
    return szName != nullptr ? szName : "";
}

void ApplyNoFadePolicy(ZOQBaseState* p_pState)
{
    p_pState->m_bUseFades = false;
    // With fades off the state would not lift an earlier fade-out itself, so a zero-length fade-in
    // does it here.
    if (fe::Manager::IsFadedOut()) fe::Manager::FadeIn(math::Fixed(0), false);
}

void ApplyKeptFadePolicy(ZOQBaseState* p_pState)
{
    // When the display is faded out nothing is touched, so the state keeps its own m_bUseFades
    // setting; otherwise fading is turned off for this entry.
    if (!fe::Manager::IsFadedOut()) {
        p_pState->m_bUseFades = false;
        fe::Manager::FadeIn(math::Fixed(0), false);
    }
}

void ClearScreenToBlack()
{
    gfx::State* pState = gfx::State::m_pInstance;
    if (pState == nullptr) return;
    pState->SetClearColor(math::Fixed(0), math::Fixed(0), math::Fixed(0), math::Fixed(1));
    pState->ClearFramebuffer(true, false);
}

}  // namespace zoq
