#include "AccelerometerCalibrationState.h"

#include "shell/AccelerometerManager.h"
#include "AppManager.h"
#include "FrontEnd.h"
#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"

namespace zoq {

namespace {

const char kCalibratorScreen[] = "CalibratorState";
const math::Fixed kFirstSparkle = math::Fixed::FromRaw(409600);
const math::Fixed kSparkleGap = math::Fixed::FromRaw(136315);
const math::Fixed kLastGap = math::Fixed(0.5);

io::AccelerometerManager* Accel()
{
    return io::AccelerometerManager::m_pInstance;
}

void Trigger(gui::View* p_pView, const char* p_szEvent, bool p_bRecurse)
{
    if (p_pView != nullptr) p_pView->TriggerEvent(p_szEvent, p_bRecurse, 1, -1);
}

}  // namespace

dravik::BaseState* AccelerometerCalibrationState::Create(void* p_pParam0, void* p_pParam1)
{
    return new AccelerometerCalibrationState(p_pParam0, p_pParam1);
}

AccelerometerCalibrationState::AccelerometerCalibrationState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_iStep(0),
      m_fSparkleTimer(0),
      m_iSparkles(0),
      m_pView(nullptr),
      m_pConfirmPanel(nullptr),
      m_pConfirmButton(nullptr),
      m_pBackButton(nullptr),
      m_bWaitingToStart(true),
      m_bCalibrationFinished(false),
      m_bConfirmed(false),
      m_bBackAllowed(true),
      m_bAnimFinished(false),
      m_bDoneShown(false)
{
    // The shell and its tools tell the states apart by this id.
    m_eStateID = STATE_ACCEL_CALIBRATION;
    if (!io::AccelerometerManager::HasAccelerometerOnDevice()) {
        DebugPrintf("CalibratorState: Device does not have an accelerometer! Exiting...\n");
        Exit();
        ChangeState(StateHash(STATE_OPTIONS), false);
        return;
    }
    Init();
}

AccelerometerCalibrationState::~AccelerometerCalibrationState()
{
    AccelerometerCalibrationState::CleanUp();
}

void AccelerometerCalibrationState::Init()
{
    ZOQBaseState::Init();
    Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(false);
    LoadAssets();
}

void AccelerometerCalibrationState::LoadAssets()
{
    if (m_pView != nullptr) return;
    m_pView = LoadScreenView("gui/calibration.gui", this);
    m_pConfirmPanel = FindScreenView(m_pView, "view_btn_confirm", kCalibratorScreen);
    m_pConfirmButton = FindScreenView(m_pView, "image_btn_confirm", kCalibratorScreen);
    m_pBackButton = FindScreenView(m_pView, "back_btn", kCalibratorScreen);
    if (GD() != nullptr && GD()->m_bCalibrationFirstTime) {
        if (m_pBackButton != nullptr) m_pBackButton->m_bVisible = false;
        m_bBackAllowed = false;
    }
    // The gems wait in a row 8 px above the bottom edge of the 480x272 scene,
    // which the 320x240 screen cuts 16 px short: there the row (and where
    // the gems fly to) stands 16 px higher, as far from that screen's edge.
    static const ViewShift kSmallScreenGems[] = {{"gems", 0, -16}};
    if (GD() != nullptr && GD()->m_iScreenMode == 0) ShiftViews(m_pView, kSmallScreenGems, 1);
    if (m_pBackButton != nullptr && m_pBackButton->m_bVisible) FitGemsBesideBack();
}

// Back stands at the bottom left, beside the row of gems on the larger
// screens; on the 320x240 one the row starts inside it. A row that reaches
// Back stands instead evenly between Back and the screen's right edge, as far
// from each as Back is from the left edge, and each gem still flies to where
// it flies from its place in the layout.
void AccelerometerCalibrationState::FitGemsBesideBack()
{
    const int kGems = 6;
    gui::View* aGems[kGems] = {};
    for (int i = 0; i < kGems; ++i) {
        char szName[8];
        str::print(szName, sizeof szName, "gem_%d", i + 1);
        aGems[i] = m_pView->GetSubview(szName);
        if (aGems[i] == nullptr) return;
    }
    // In screen pixels: Back's rectangle, and whether a gem's meets it.
    const int iMargin = m_pBackButton->GetScreenPos().x.ToInt();
    const int iBackX = iMargin, iBackY = m_pBackButton->GetScreenPos().y.ToInt();
    const int iBackRight = iBackX + m_pBackButton->GetScreenWidth().ToInt();
    const int iBackBottom = iBackY + m_pBackButton->GetScreenHeight().ToInt();
    bool bReached = false;
    for (gui::View* gem : aGems) {
        const int x = gem->GetScreenPos().x.ToInt(), y = gem->GetScreenPos().y.ToInt();
        bReached = bReached || (x <= iBackRight && x + gem->GetScreenWidth().ToInt() >= iBackX && y <= iBackBottom &&
                                y + gem->GetScreenHeight().ToInt() >= iBackY);
    }
    if (!bReached) return;
    const int iGem = aGems[0]->GetScreenWidth().ToInt();
    const int iLeft = iBackRight + iMargin;
    const int iRight = (GD() != nullptr ? GD()->GetDeviceScreenWidth() : 320) - iMargin - iGem;
    const int iStep = (iRight - iLeft) / (kGems - 1);
    for (int i = 0; i < kGems; ++i) {
        const int iDx = iLeft + i * iStep - aGems[i]->GetScreenPos().x.ToInt();
        const ViewShift shift = {aGems[i]->GetName(), iDx};
        ShiftViews(m_pView, &shift, 1);
        ZUL::sptr<gui::Animation> fly = aGems[i]->FindAnim("fly");
        if (fly && str::equals(fly->GetTypeName(), "slide", true))
            static_cast<gui::SlideAnim*>(fly.get())->m_vEnd.x -= math::Fixed(iDx);
    }
}

void AccelerometerCalibrationState::SetInput(bool p_bEnabled)
{
    if (GD() != nullptr) GD()->m_bInputEnabled = p_bEnabled;
}

void AccelerometerCalibrationState::Update(math::Fixed p_fDt)
{
    if (m_pView != nullptr) m_pView->Update(p_fDt);
    ZOQBaseState::Update(p_fDt);
}

void AccelerometerCalibrationState::UpdateMain(math::Fixed p_fDt)
{
    GameData* gd = GD();
    switch (m_iStep) {
        case 0:
            SetInput(false);
            if (gd != nullptr) gd->PlayVOByID("FE_OPT_CALIBRATE2", false, false);
            Trigger(m_pBackButton, "startup", false);
            Trigger(m_pConfirmPanel, "enable", false);
            m_iStep = 1;
            break;
        case 1:
            if (gd != nullptr && gd->IsVoicePlaying()) break;
            PlaySpriteAnim(GetVornakSprite(m_pView, "image_btn_confirm"), "flash_confirm");
            m_iStep = 2;
            break;
        case 2:
            SetInput(true);
            m_iStep = 3;
            break;
        case 3:
            if (!m_bWaitingToStart) UpdateSparkles(p_fDt);
            break;
        case 4:
            if (gd != nullptr && gd->IsVoicePlaying()) break;
            DoneState();
            m_iStep = 5;
            break;
        default:
            break;
    }
    io::AccelerometerManager* pAccel = Accel();
    if (pAccel == nullptr) return;
    if (pAccel->CalibrationStarted() && pAccel->GetCalibCounter() <= kSamples) {
        str::print(m_szDebugText, sizeof m_szDebugText, "Calibration Counter: %d\n", pAccel->GetCalibCounter());
        if (m_pDebugTextBox != nullptr) m_pDebugTextBox->SetText(m_szDebugText);
        pAccel->FeedAccDataInstantForCalibrating();
    } else if (pAccel->GetCalibCounter() > kSamples - 1 && !m_bCalibrationFinished && !m_bWaitingToStart) {
        m_bCalibrationFinished = true;
        // The layout's animation may have ended before the last sample.
        if (m_bAnimFinished) ShowDone();
    }
}

void AccelerometerCalibrationState::UpdateSparkles(math::Fixed p_fDt)
{
    if (m_iSparkles > kSparkles) return;
    m_fSparkleTimer = m_fSparkleTimer - p_fDt;
    if (m_fSparkleTimer > math::Fixed(0)) return;
    if (m_iSparkles < kSparkles) {
        PlaySFX("MG_FLIGHT_SFX_PU_STAR2");
        ++m_iSparkles;
        if (m_iSparkles < kSparkles) {
            m_fSparkleTimer = kSparkleGap;
        } else {
            m_fSparkleTimer = kLastGap;
            if (GD() != nullptr) GD()->StopLoopingSFX();
        }
    } else {
        m_iSparkles = kSparkles + 1;
        PlaySFX("MG_FLIGHT_SFX_UPGRADE_CORV1");
    }
}

void AccelerometerCalibrationState::Render()
{
    ClearScreenToBlack();
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void AccelerometerCalibrationState::CleanUp()
{
    if (m_pView != nullptr) {
        delete m_pView;
        m_pView = nullptr;
        m_pConfirmPanel = m_pConfirmButton = m_pBackButton = nullptr;
    }
    Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(true);
    ZOQBaseState::CleanUp();
}

void AccelerometerCalibrationState::Exit()
{
    CleanUp();
}

void AccelerometerCalibrationState::StartState()
{
    if (Accel() != nullptr) Accel()->ResetCalibrator();
    BeginCalibration();
}

void AccelerometerCalibrationState::BeginCalibration()
{
    Trigger(m_pView, "start_calibration_anim", true);
    m_fSparkleTimer = kFirstSparkle;
    if (Accel() != nullptr && !Accel()->IsCalibDone()) Accel()->StartCalibration(true, kSamples);
}

void AccelerometerCalibrationState::StartCalibrating()
{
    GameData* gd = GD();
    m_iStep = 2;
    if (gd != nullptr) gd->StopDialogue();
    SetInput(false);
    StartState();
    Trigger(m_pConfirmPanel, "disable", false);
    Trigger(m_pBackButton, "finish", false);
    m_bBackAllowed = false;
    m_bWaitingToStart = false;
    if (gd != nullptr) {
        gd->PlayVOAfterZELM("FE_OPT_CALIBRATE3");
        gd->PlaySFXByID("FE_OPT_SFX_GEMSFLYING", true, true, -1, true);
    }
}

// Confirm enabled again, the done line, the result saved: once, when both
// the samples and the layout's animation have finished.
void AccelerometerCalibrationState::ShowDone()
{
    if (m_bDoneShown) return;
    m_bDoneShown = true;
    SetInput(true);
    Trigger(m_pConfirmPanel, "enable", false);
    Trigger(m_pBackButton, "startup", false);
    PlaySpriteAnim(GetVornakSprite(m_pView, "image_btn_confirm"), "flash_confirm");
    GameData* gd = GD();
    if (gd != nullptr) gd->PlayVOByID("FE_OPT_CALIBRATE_DONE", false, false);
    m_bBackAllowed = true;
    if (gd != nullptr) gd->Save();
}

void AccelerometerCalibrationState::DoneState()
{
    GameData* gd = GD();
    if (gd == nullptr || !gd->m_bCalibrationFirstTime) {
        ChangeState(StateHash(STATE_OPTIONS), false);
        SetInput(true);
        return;
    }
    if (m_bConfirmed) {
        gd->m_bCalibrationFirstTime = false;
        gd->Save();
        ChangeState(StateHash(STATE_MAIN_MENU), false);
    }
    SetInput(true);
}

bool AccelerometerCalibrationState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    // Once the screen has chosen where it goes, only button clicks still sound.
    if (IsLeaving() && !str::equals(p_szFunction, "PlaySFX", true)) return false;
    GameData* gd = GD();
    if (str::equals(p_szFunction, "confirm_btn_ontouch", true)) {
        // Asked before the click, whose sound would cut the voice line that
        // makes a confirm too early.
        const bool bCanTouch = gd != nullptr && gd->CanTouchScreen();
        PlaySpriteAnim(GetVornakSprite(m_pView, "image_btn_confirm"), "select_confirm");
        PlaySFX("L_ZELM_MenuSelectSfx_6");
        if (m_bWaitingToStart) {
            StartCalibrating();
        } else if (bCanTouch && m_bDoneShown) {
            // The confirm takes one tap until the samples are in and the
            // button is enabled again: a second tap must not end the first run
            // with no calibration.
            m_iStep = 4;
            m_bConfirmed = true;
        }
        return true;
    }
    if (str::equals(p_szFunction, "calibration_anim_finished", true)) {
        // Only the animation that the calibration started counts.
        if (!m_bWaitingToStart) m_bAnimFinished = true;
        if (m_bCalibrationFinished) ShowDone();
        return true;
    }
    if (str::equals(p_szFunction, "Back", true)) {
        Trigger(m_pView, "finish", true);
        Trigger(m_pConfirmPanel, "disable", false);
        DoneState();
        if (gd != nullptr) gd->StopDialogue();
        return true;
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

void AccelerometerCalibrationState::ProcessInput(math::Fixed)
{
    if (IsLeaving()) return;
    if (m_pBackButton == nullptr || !m_pBackButton->m_bVisible || !m_bBackAllowed) return;
    if ((io::Input::s_uiQueryPressed & io::Input::BUTTON_B) == 0) return;
    Trigger(m_pView, "finish", true);
    Trigger(m_pConfirmPanel, "disable", false);
    if (GD() != nullptr) GD()->StopDialogue();
    PlaySFX("h_ZELM_BackSfx_6");
    DoneState();
}

}  // namespace zoq
