#include "OptionsState.h"

#include <utility>

#include "shell/AccelerometerManager.h"
#include "FrontEnd.h"
#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "shell/ShellServices.h"
#include "shell/StateHelpers.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_Animation.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"

namespace zoq {

namespace {

const char kOptionsScreen[] = "OptionsState";
const math::Fixed kIntroPause = math::Fixed::FromRaw(32768);

void PlayVO(const char* p_szID, bool p_bQueue)
{
    if (GD() != nullptr) GD()->PlayVOByID(p_szID, p_bQueue, false);
}

}  // namespace

dravik::BaseState* OptionsState::Create(void* p_pParam0, void* p_pParam1)
{
    return new OptionsState(p_pParam0, p_pParam1);
}

OptionsState::OptionsState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_Functor(this),
      m_pView(nullptr),
      m_pCalibrationPanel(nullptr),
      m_pControlPanel(nullptr),
      m_pCreditsPanel(nullptr),
      m_pErasePanel(nullptr),
      m_iStartupLock(0),
      m_pTiltIcon(nullptr),
      m_pDpadIcon(nullptr),
      m_pFirstBar(nullptr),
      m_pSecondBar(nullptr),
      m_bHasTilt(false),
      m_eTarget(STATE_BASE),
      m_iIntroStep(0),
      m_fIntroTimer(0),
      m_bIntroRunning(true),
      m_bAreYouSurePending(false),
      m_bBusy(false)
{
    // The shell and its tools tell the states apart by this id.
    m_eStateID = STATE_OPTIONS;
    ApplyNoFadePolicy(this);
    Init();
}

OptionsState::~OptionsState()
{
    OptionsState::CleanUp();
}

void OptionsState::LoadView()
{
    if (m_pView != nullptr) return;
    m_pView = LoadScreenView("gui/options.gui", this);
    if (m_pView == nullptr) return;
    m_pView->Update(math::Fixed(0));
    m_pCalibrationPanel = FindScreenView(m_pView, "View_calibration", kOptionsScreen);
    m_pControlPanel = FindScreenView(m_pView, "View_main_control", kOptionsScreen);
    m_pCreditsPanel = FindScreenView(m_pView, "View_credits", kOptionsScreen);
    m_pErasePanel = FindScreenView(m_pView, "View_erase", kOptionsScreen);
    if (GD() != nullptr && GD()->m_iScreenMode == 0) FitSmallScreen();
    if (GD() != nullptr && GD()->m_iScreenMode == 2) CentreEraseQuestion();
}

// The two columns of panels (180 wide at 480x272, 40 apart) do not fit side by
// side in 320 pixels: there each panel is 152 wide, the left ones 4 from the
// left edge and the right ones 164, so that no label runs under the icon of
// the panel beside it. The labels narrow with their panels. In the steering
// panel the two choices move 9 px left and their 64 px bars 9 px more within
// them, so that each bar ends at the panel's right edge and starts right of
// its choice's icon.
void OptionsState::FitSmallScreen()
{
    struct Fit {
        const char* szView;
        int iDx;     // moved right by
        int iWidth;  // its new width, or 0 to keep it
    };
    static const Fit kFits[] = {
        {"View_calibration", 4, 152},
        {"View_main_control", 4, 152},
        {"View_calibration_label", 0, 84},
        {"select_accelerometer_btn", -9, 84},
        {"select_dpad_btn", -9, 84},
        {"select_accelerometer_label", 0, 48},
        {"select_dpad_label", 0, 48},
        {"image_control_drop_down_bar", -9, 0},
        {"image_control_drop_down_bar_1", -9, 0},
        {"View_erase", 24, 152},
        {"View_credits", 24, 152},
        {"View_erase_label", 0, 84},
        {"View_credits_label", 0, 84},
    };
    for (const Fit& f : kFits) {
        gui::View* v = m_pView->GetSubview(f.szView);
        if (v == nullptr) continue;
        if (f.iDx != 0) {
            v->m_vPos.x += math::Fixed(f.iDx);
            v->PositionChanged(false);
        }
        if (f.iWidth > 0) v->SetSize(math::Fixed(f.iWidth), v->GetHeight(false));
    }
    // The columns stand 16 px higher on the 320x240 screen than on 480x272:
    // there the title goes 6 px up, clear of the top panels, and the steering
    // panel 16 px up, clear of the back button under it.
    static const ViewShift kRaised[] = {{"options_title", 0, -6}, {"View_main_control", 0, -16}};
    ShiftViews(m_pView, kRaised, 2);
}

// On the 1024x600 screen the erase question, which waits under the bottom
// edge and slides 240 px up, would stop low on the screen: there it slides up
// to the middle of the screen, and back down by as much.
void OptionsState::CentreEraseQuestion()
{
    gui::View* v = m_pView->GetSubview("View_erase_confirm");
    if (v == nullptr) return;
    const math::Fixed rise = v->m_vPos.y - (v->GetMaxScreenHeight() - v->GetHeight(false)) / math::Fixed(2);
    const std::pair<const char*, math::Fixed> slides[] = {{"show", -rise}, {"hide", rise}};
    for (const auto& slide : slides) {
        ZUL::sptr<gui::Animation> a = v->FindAnim(slide.first);
        if (a && str::cmp(a->GetTypeName(), "slide") == 0)
            static_cast<gui::SlideAnim*>(a.get())->m_vEnd.y = slide.second;
    }
}

void OptionsState::LoadAssets()
{
    LoadView();
    ZOQBaseState::LoadAssets();
}

void OptionsState::Init()
{
    ZOQBaseState::Init();
    LoadAssets();
    ++m_iStartupLock;
    if (m_pView != nullptr) m_pView->TriggerEvent("startup", true, 1, -1);
    if (io::AccelerometerManager::HasAccelerometerOnDevice()) {
        m_bHasTilt = true;
        m_pTiltIcon = FindScreenView(m_pView, "image_accelorometer", kOptionsScreen);
        m_pDpadIcon = FindScreenView(m_pView, "image_dpad", kOptionsScreen);
        PlaySpriteAnim(SpriteOf(m_pTiltIcon), "normal_accelorometer");
        PlaySpriteAnim(SpriteOf(m_pDpadIcon), "normal_dpad");
        m_pFirstBar = FindScreenView(m_pView, "image_control_drop_down_bar", kOptionsScreen);
        m_pSecondBar = FindScreenView(m_pView, "image_control_drop_down_bar_1", kOptionsScreen);
        CheckAccelerometor();
    } else {
        if (m_pControlPanel != nullptr) m_pControlPanel->m_bVisible = false;
        if (m_pCalibrationPanel != nullptr) m_pCalibrationPanel->m_bVisible = false;
    }
}

// The bar of the chosen way of steering shows it as chosen.
void OptionsState::ShowSteering(bool p_bTilt)
{
    PlaySpriteAnim(SpriteOf(m_pFirstBar), p_bTilt ? "normal_on_control_drop_down" : "normal_control_drop_down");
    PlaySpriteAnim(SpriteOf(m_pSecondBar), p_bTilt ? "normal_control_drop_down" : "normal_on_control_drop_down");
}

void OptionsState::CheckAccelerometor()
{
    const io::AccelerometerManager* pAccel = io::AccelerometerManager::m_pInstance;
    const bool bOn = pAccel != nullptr && pAccel->m_bAccelerometerOn;
    DebugPrintf(bOn ? "Accelerometor Is ON\n" : "Accelerometor Is OFF\n");
    ShowSteering(bOn);
}

void OptionsState::Render()
{
    ClearScreenToBlack();
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void OptionsState::CleanUp()
{
    delete m_pView;
    m_pView = nullptr;
    m_pCalibrationPanel = m_pControlPanel = m_pCreditsPanel = m_pErasePanel = nullptr;
    m_pTiltIcon = m_pDpadIcon = m_pFirstBar = m_pSecondBar = nullptr;
    ZOQBaseState::CleanUp();
}

void OptionsState::UpdateMain(math::Fixed p_fDt)
{
    GameData* gd = GD();
    if (m_bAreYouSurePending && gd != nullptr && !gd->IsVoicePlaying()) {
        m_bAreYouSurePending = false;
        PlaySpriteAnim(GetVornakSprite(m_pView, "back_btn"), "flash_back_btn");
        PlayVO("FE_OPT_AREYOUSURE3", false);
    }
    const math::Fixed dt = ClampMenuStep(p_fDt);
    m_Functor.Call(dt);
    if (m_pView != nullptr) m_pView->Update(dt);
    if (m_bIntroRunning) UpdateIntro(dt);
}

// The timer runs only while the voice is silent (except after the first line).
bool OptionsState::IntroStepReady(math::Fixed p_fDt)
{
    if (GD() != nullptr && GD()->IsVoicePlaying()) return false;
    m_fIntroTimer = m_fIntroTimer - p_fDt;
    return !(m_fIntroTimer > math::Fixed(0));
}

void OptionsState::UpdateIntro(math::Fixed p_fDt)
{
    switch (m_iIntroStep) {
        case 0:
            PlayVO("FE_OPT_INTRO1", false);
            m_fIntroTimer = kIntroPause;
            m_iIntroStep = 1;
            break;
        case 1:
            m_fIntroTimer = m_fIntroTimer - p_fDt;
            if (m_fIntroTimer > math::Fixed(0)) break;
            PlaySpriteAnim(GetVornakSprite(m_pView, "image_calibrate"), "flash_calibrate");
            m_fIntroTimer = kIntroPause;
            m_iIntroStep = 2;
            break;
        case 2:
            if (!IntroStepReady(p_fDt)) break;
            PlayVO("FE_OPT_INTRO2", false);
            PlaySpriteAnim(GetVornakSprite(m_pView, "image_erase"), "flash_erase");
            m_fIntroTimer = kIntroPause;
            m_iIntroStep = 3;
            break;
        case 3:
            if (!IntroStepReady(p_fDt)) break;
            PlayVO("FE_OPT_INTRO3", false);
            PlaySpriteAnim(GetVornakSprite(m_pView, "image_credits"), "flash_credits");
            m_fIntroTimer = kIntroPause;
            m_iIntroStep = 4;
            break;
        case 4:
            if (!m_bHasTilt) {
                m_iIntroStep = 5;
                m_fIntroTimer = kIntroPause;
                break;
            }
            if (!IntroStepReady(p_fDt)) break;
            PlayVO("FE_MAIN_NAR_OPTIONS", false);
            PlaySpriteAnim(GetVornakSprite(m_pView, "image_controls"), "flash_controls");
            m_fIntroTimer = kIntroPause;
            m_iIntroStep = 5;
            break;
        default:
            break;
    }
}

void OptionsState::Interupt()
{
    if (!m_bIntroRunning) return;
    m_iIntroStep = 0;
    m_bIntroRunning = false;
    if (GD() != nullptr) GD()->StopDialogue();
}

void OptionsState::ProcessTouch(math::Fixed p_fDt)
{
    ZOQBaseState::ProcessTouch(p_fDt);
    io::TouchManager* pTouch = io::TouchManager::m_pInstance;
    if (pTouch != nullptr && pTouch->IsStillTouching(0)) Interupt();
}

void OptionsState::ProcessInput(math::Fixed p_fDt)
{
    if (m_iStartupLock > 0) return;
    if (io::Input::s_uiQueryPressed & io::Input::BUTTON_B) {
        DebugPrintf("KEY B Pressed\n");
        // B closes the erase question as its back button does, and leaves
        // the screen otherwise.
        if (m_bEraseQuestionOpen)
            CloseConfirmation();
        else
            PrepareToGoToState(STATE_MAIN_MENU);
        PressBackButton();
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

void OptionsState::SetPanelsEnabled(bool p_bEnabled)
{
    gui::View* panels[4] = {m_pControlPanel, m_pCreditsPanel, m_pErasePanel, m_pCalibrationPanel};
    for (gui::View* p : panels) {
        if (p == nullptr) continue;
        if (p_bEnabled)
            p->Enable();
        else
            p->Disable();
    }
}

// Closes the erase question once: a second press while it slides away would
// send it further down, and the next question would not come whole.
void OptionsState::CloseConfirmation()
{
    if (!m_bEraseQuestionOpen) return;
    m_bEraseQuestionOpen = false;
    if (m_pView != nullptr) m_pView->TriggerEvent("hide_erase", true, 1, -1);
    m_bAreYouSurePending = false;
    if (GD() != nullptr) GD()->StopDialogue();
}

bool OptionsState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    if (str::equals(p_szFunction, "finish_anim_finished", false)) {
        ChangeState(StateHash(m_eTarget), false);
        return true;
    }
    if (str::equals(p_szFunction, "startup_anim_finished", false)) {
        if (m_iStartupLock > 0) --m_iStartupLock;
        return true;
    }
    if (m_iStartupLock > 0) return false;
    // Leaving: the exit animation runs to its end, and nothing else is chosen or switched meanwhile.
    if (IsLeaving() && !str::equals(p_szFunction, "PlaySFX", true)) return true;
    Interupt();
    if (str::equals(p_szFunction, "erase", false) && !m_bBusy) {
        DebugPrintf("Erase Data Confrim Pressed\n");
        if (m_pView != nullptr) m_pView->TriggerEvent("show_erase", true, 1, -1);
        SetPanelsEnabled(false);
        m_bBusy = true;
        m_bEraseQuestionOpen = true;
    }
    if (str::equals(p_szFunction, "erase_screen_visible", false)) {
        PlayVO("FE_OPT_AREYOUSURE", true);
        m_bAreYouSurePending = true;
        return true;
    }
    if (str::equals(p_szFunction, "erase_screen_hidden", false)) {
        SetPanelsEnabled(true);
        m_bBusy = false;
        return true;
    }
    if (str::equals(p_szFunction, "erase_data_no", false)) {
        CloseConfirmation();
        return true;
    }
    if (str::equals(p_szFunction, "erase_data", false)) {
        if (GD() != nullptr) GD()->ResetData();
        CloseConfirmation();
        return true;
    }
    if (str::equals(p_szFunction, "credits", false)) {
        DebugPrintf("EnableMinigames Pressed\n");
        PrepareToGoToState(STATE_CREDITS);
        return true;
    }
    if (str::equals(p_szFunction, "Calibration", false)) {
        DebugPrintf("EnableMinigames Pressed\n");
        PrepareToGoToState(STATE_ACCEL_CALIBRATION);
        return true;
    }
    if (str::equals(p_szFunction, "Back", false)) {
        if (m_pControlPanel == nullptr || !m_pControlPanel->m_bDisabled)
            PrepareToGoToState(STATE_MAIN_MENU);
        else
            CloseConfirmation();
        return true;
    }
    io::AccelerometerManager* pAccel = io::AccelerometerManager::m_pInstance;
    if (m_bHasTilt && str::equals(p_szFunction, "select_accelerometer", false)) {
        ShowSteering(true);
        DebugPrintf("OptionsState::Call - Setting Acc to ON\n");
        if (pAccel != nullptr) pAccel->SetAccelerometerOn(true);
        return true;
    }
    if (m_bHasTilt && str::equals(p_szFunction, "select_dpad", false)) {
        ShowSteering(false);
        DebugPrintf("OptionsState::Call - Setting to OFF\n");
        if (pAccel != nullptr) pAccel->SetAccelerometerOn(false);
        return true;
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

void OptionsState::PrepareToGoToState(StateNames p_eTarget)
{
    if (m_bBusy) return;
    m_eTarget = p_eTarget;
    if (m_pView != nullptr) m_pView->TriggerEvent("finish", true, 1, -1);
    m_bBusy = true;
    MarkLeaving();
}

void OptionsState::PressBackButton()
{
    PlaySpriteAnim(GetVornakSprite(m_pView, "back_btn"), "press_back_btn");
    if (GD() != nullptr) GD()->PlaySFXByID("L_ZELM_BackSfx_6", true, false, -1, true);
}

}  // namespace zoq
