/*
 * Shows a column of text that climbs the screen and starts again from the bottom once it has
 * passed the top. The constructor loads the layout, builds the CreditsManager on its credits view
 * and fires "startup"; UpdateMain then moves the column and eases two alphas each frame. Leaving
 * takes two stages: BackAction fires "finish" and sets the alpha targets to 0, and the layout's
 * finish_anim_finished call then makes Call change to the options.
 */
#include "CreditsState.h"

#include <cmath>

#include "shell/CreditsManager.h"
#include "data/GameData.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"

namespace zoq {

namespace {

const char kCreditsScreen[] = "CreditsState";
// Index of "bg_color" in the view attribute table.
const int kCreditsBgColorAttribute = 17;
// The backdrop and the credits reach their alpha at this rate per second.
const math::Fixed kAlphaRate = math::Fixed(5);
// 22938 / 65536 is about 0.35, so the white layer stays mostly see-through.
const math::Fixed kBackdropAlpha = math::Fixed::FromRaw(22938);

}  // namespace

dravik::BaseState* CreditsState::Create(void* p_pParam0, void* p_pParam1)
{
    return new CreditsState(p_pParam0, p_pParam1);
}

CreditsState::CreditsState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_Functor(this),
      m_pView(nullptr),
      m_pCreditsView(nullptr),
      m_pBackdrop(nullptr),
      m_fSpeed(0),
      m_pCredits(nullptr),
      m_iStartupLock(0),
      m_fBackdropAlphaTarget(0),
      m_fCreditsAlphaTarget(0)
{
    ApplyNoFadePolicy(this);
    Init();
    if (m_pView != nullptr) m_pView->TriggerEvent("startup", true, 1, -1);
    m_iStartupLock = 1;
}

CreditsState::~CreditsState()
{
    CreditsState::CleanUp();
    // CleanUp frees the view but not the manager, so that is done here; LoadView likewise frees an
    // old manager before building another.
    delete m_pCredits;
    m_pCredits = nullptr;
}

math::Fixed CreditsState::ScrollSpeedForHeight(int p_iHeight)
{
    // A screen 272 high scrolls 27.2 units a second, raw 1782579. As the speed grows with the
    // height, a line takes about ten seconds to cross a screen of any size.
    const float fSpeed = static_cast<float>(p_iHeight) * 0.1f;
    return math::Fixed::FromRaw(static_cast<int32_t>(std::lround(static_cast<double>(fSpeed) * 65536.0)));
}

void CreditsState::Init()
{
    ZOQBaseState::Init();
    LoadAssets();
}

void CreditsState::LoadAssets()
{
    LoadView();
    ZOQBaseState::LoadAssets();
}

void CreditsState::LoadView()
{
    if (m_pView != nullptr) return;
    m_pView = LoadScreenView("gui/credits.gui", this);
    if (m_pView == nullptr) return;
    gui::View* pFirst = m_pView->GetChild(0);
    if (pFirst == nullptr) DebugPrintf("%s: the layout has no first child; no credits\n", kCreditsScreen);
    m_pCreditsView = FindScreenView(pFirst, "view_credits", kCreditsScreen);
    m_pBackdrop = FindScreenView(pFirst, "transparent_layer", kCreditsScreen);
    GameData* gd = GameData::m_pInstance;
    const int iHeight = gd != nullptr ? gd->GetDeviceScreenHeight() : 272;
    if (m_pCreditsView != nullptr) {
        delete m_pCredits;
        m_pCredits = new CreditsManager("credits.xml", m_pCreditsView);
        m_pCreditsView->m_vPos.y = math::Fixed(iHeight);
        m_pCreditsView->PositionChanged(false);
        // Bound only when the credits view exists; without it neither the scroll nor the fades
        // run.
        m_Functor.SetMethod(&CreditsState::UpdateCreditsPosition);
    }
    m_fSpeed = ScrollSpeedForHeight(iHeight);
    if (m_pBackdrop != nullptr) {
        m_pBackdrop->m_cBGColor.r = math::Fixed(1);
        m_pBackdrop->m_cBGColor.g = math::Fixed(1);
        m_pBackdrop->m_cBGColor.b = math::Fixed(1);
        m_pBackdrop->m_cBGColor.a = math::Fixed(0);
        m_pBackdrop->SetABM(kCreditsBgColorAttribute, true);
    }
    m_fBackdropAlphaTarget = kBackdropAlpha;
    m_fCreditsAlphaTarget = math::Fixed(1);
}

void CreditsState::UpdateMain(math::Fixed p_fDt)
{
    const math::Fixed dt = ClampMenuStep(p_fDt);
    m_Functor.Call(dt);
    if (m_pView != nullptr) m_pView->Update(dt);
}

void CreditsState::UpdateCreditsPosition(math::Fixed p_fDt)
{
    if (m_pCreditsView == nullptr) return;
    const int iHeight = m_pCredits != nullptr ? m_pCredits->GetTotalHeight() : 0;
    math::Fixed& y = m_pCreditsView->m_vPos.y;
    // The column wraps once it has risen by its whole height: with a total of 1000, at the first y
    // below -1000. That frame only puts it back at the screen's height; the movement resumes on
    // the next one.
    if (y < -math::Fixed(iHeight)) {
        GameData* gd = GameData::m_pInstance;
        y = math::Fixed(gd != nullptr ? gd->GetDeviceScreenHeight() : 272);
    } else {
        y -= m_fSpeed * p_fDt;
    }
    m_pCreditsView->PositionChanged(false);
    if (m_pBackdrop != nullptr) {
        math::Fixed& a = m_pBackdrop->m_cBGColor.a;
        // Closes a share of the remaining gap, so the fade slows as it nears the target.
        // UpdateMain holds the step to about a thirtieth of a second, so the share is at most
        // about a sixth and cannot overshoot; from 0 towards 0.35 the first such step gives about
        // 0.058.
        a += ((m_fBackdropAlphaTarget - a) * kAlphaRate) * p_fDt;
        m_pBackdrop->SetABM(kCreditsBgColorAttribute, true);
    }
    math::Fixed& c = m_pCreditsView->m_cColor.a;
    c += ((m_fCreditsAlphaTarget - c) * kAlphaRate) * p_fDt;
    m_pCreditsView->ColorChanged();
}

void CreditsState::Render()
{
    ClearScreenToBlack();
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void CreditsState::CleanUp()
{
    delete m_pView;
    m_pView = nullptr;
    m_pCreditsView = nullptr;
    m_pBackdrop = nullptr;
    m_Functor.m_bEnabled = false;
    ZOQBaseState::CleanUp();
}

void CreditsState::ProcessInput(math::Fixed p_fDt)
{
    if ((io::Input::s_uiQueryPressed & io::Input::BUTTON_B) != 0) {
        DebugPrintf("KEY B Pressed\n");
        BackAction();
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

bool CreditsState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    // The two animation calls are handled before the guards below. Behind the leaving test,
    // finish_anim_finished would be swallowed and the screen would never change; behind the lock,
    // startup_anim_finished could not release it.
    if (str::icmp(p_szFunction, "finish_anim_finished") == 0) {
        ChangeState(StateHash(STATE_OPTIONS), false);
        if (GameData::m_pInstance != nullptr) GameData::m_pInstance->Save();
        return true;
    }
    if (str::icmp(p_szFunction, "startup_anim_finished") == 0) {
        --m_iStartupLock;
        return true;
    }
    if (m_iStartupLock > 0) return false;
    // Once leaving, other calls are reported as handled and dropped, so a second "Back" cannot
    // restart the exit; sounds still go through to the base class.
    if (IsLeaving() && str::cmp(p_szFunction, "PlaySFX") != 0) return true;
    if (str::icmp(p_szFunction, "Back") == 0) {
        DebugPrintf("\nBackButtonPress Pressed\n");
        BackAction();
        return true;
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

void CreditsState::PressBackButton()
{
    // A layout without back_btn loses only the animation, since both helpers accept null.
    PlaySpriteAnim(GetVornakSprite(m_pView, "back_btn"), "press_back_btn");
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlayVOByID("UI_NAR_BACK", false, false);
}

void CreditsState::BackAction()
{
    // The exit animation ends in the change to the options: no key or touch counts meanwhile.
    MarkLeaving();
    PressBackButton();
    if (m_pView != nullptr) m_pView->TriggerEvent("finish", true, 1, -1);
    m_fBackdropAlphaTarget = math::Fixed(0);
    m_fCreditsAlphaTarget = math::Fixed(0);
}

}  // namespace zoq
