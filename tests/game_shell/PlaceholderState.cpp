#include "PlaceholderState.h"

#include "shell/AccelerometerManager.h"
#include "data/GameData.h"
#include "shell/LoadingScreen.h"
#include "PlaceholderMinigame.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

namespace {

const char* const kPlaceholderFile = "gui/placeholder.gui";
bool s_aLogged[STATE_COUNT] = {};

}  // namespace

bool PlaceholderState::NeedsLoadingScreen(StateNames p_eID)
{
    switch (p_eID) {
        case STATE_NIS:
        case STATE_FLIGHT:
        case STATE_PREFLIGHT:
        case STATE_APPLE_ORCHARD:
        case STATE_WORD_PROBLEM:
        case STATE_SPINNER:
            return true;
        default:
            return false;
    }
}

bool PlaceholderState::HidesLoadingScreen(StateNames p_eID)
{
    return p_eID == STATE_MAIN_MENU || p_eID == STATE_BEXIL_SELECT || p_eID == STATE_MAP || p_eID == STATE_SHOP;
}

PlaceholderState::PlaceholderState(void* p_pParam0, void* p_pParam1, StateNames p_eID)
    : ZOQBaseState(p_pParam0, p_pParam1), m_pView(nullptr), m_pMinigame(nullptr)
{
    m_eStateID = p_eID;
    m_pMinigame = PlaceholderMinigame::Create(p_eID);
    const int i = static_cast<int>(p_eID);
    if (i > 0 && i < STATE_COUNT && !s_aLogged[i]) {
        s_aLogged[i] = true;
        DebugPrintf("State %s is not built yet\n", s_StateNames[i]);
    }
    // States without the loading screen set themselves up at once.
    if (!NeedsLoadingScreen(p_eID)) {
        LoadView();
        Init();
    }
}

PlaceholderState::~PlaceholderState()
{
    PlaceholderState::CleanUp();
}

bool PlaceholderState::RequiresLoadingScreen()
{
    return NeedsLoadingScreen(m_eStateID);
}

void PlaceholderState::LoadView()
{
    if (m_pView != nullptr) return;
    xml::Document doc(kPlaceholderFile, false);
    const xml::Element* pTop = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr, "view") : nullptr;
    if (pTop == nullptr) {
        DebugPrintf("PlaceholderState: %s has no \"view\" element\n", kPlaceholderFile);
        return;
    }
    m_pView = new gui::View(pTop, nullptr, true, nullptr);
    m_pView->SetController(this);
    gui::TextBox* pName = AsTextBox(m_pView->GetSubview("state_name"));
    if (pName != nullptr) pName->SetText(s_StateNames[m_eStateID]);
    if (m_pMinigame != nullptr) m_pMinigame->AttachButtons(m_pView);
}

void PlaceholderState::LoadAssets()
{
    ZOQBaseState::LoadAssets();
    LoadView();
}

void PlaceholderState::Init()
{
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) {
        if (m_eStateID == STATE_MAIN_MENU) {
            gd->m_bHomeMenuEnabled = false;
            io::AccelerometerManager* pAccel = io::AccelerometerManager::m_pInstance;
            if (pAccel != nullptr && io::AccelerometerManager::HasAccelerometerOnDevice())
                pAccel->SetAccelerometerOn(gd->m_bAccelerometerUserPreference);
        } else if (m_eStateID == STATE_BEXIL_SELECT) {
            gd->m_bHomeMenuEnabled = true;
        }
    }
    if (m_pMinigame != nullptr) m_pMinigame->Start();
    ZOQBaseState::Init();
}

void PlaceholderState::UpdateEnter(math::Fixed p_fDt)
{
    LoadingScreen* pLoading = LoadingScreen::m_pInstance;
    if (HidesLoadingScreen(m_eStateID)) {
        if (pLoading != nullptr && pLoading->IsVisible()) pLoading->Hide(false, true);
        // The hand-over is done: later states wait for the screen again.
        if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_bNextStateHidesLoadingScreen = false;
    }
    ZOQBaseState::UpdateEnter(p_fDt);
}

void PlaceholderState::Update(math::Fixed p_fDt)
{
    ZOQBaseState::Update(p_fDt);
    if (m_pView != nullptr) m_pView->Process(p_fDt);
}

void PlaceholderState::UpdateMain(math::Fixed) {}

void PlaceholderState::Render()
{
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void PlaceholderState::CleanUp()
{
    delete m_pView;
    m_pView = nullptr;
    delete m_pMinigame;
    m_pMinigame = nullptr;
    ZOQBaseState::CleanUp();
}

bool PlaceholderState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    const bool bNext = str::cmp(p_szFunction, "next") == 0;
    const bool bPause = str::cmp(p_szFunction, "pause") == 0;
    const bool bRight = str::cmp(p_szFunction, "right") == 0;
    const bool bWrong = str::cmp(p_szFunction, "wrong") == 0;
    if (!bNext && !bPause && !bRight && !bWrong) return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return true;
    // Only while the state runs and takes input; otherwise a click answers.
    if (!IsPhase(&ZOQBaseState::UpdateMain) || !gd->CanTouchScreen()) {
        gd->PlaySFXByID("h_ZELM_DefaultClickSfx_6", true, false, -1, true);
        return true;
    }
    if (bRight || bWrong) {
        if (m_pMinigame != nullptr) m_pMinigame->Answer(bRight);
    } else if (bPause)
        gd->m_bPauseRequested = true;
    else if (m_eStateID == STATE_NIS)
        LeaveCutScene();
    else
        NextStep();
    return true;
}

void PlaceholderState::NextStep()
{
    GameData* gd = GameData::m_pInstance;
    if (m_pMinigame != nullptr) m_pMinigame->Stop();
    gd->NextLevel(this);
    // A screen without the loading screen has none up to keep: the next
    // loading state brings its own, as the journey select does.
    if (!RequiresLoadingScreen()) gd->m_bKeepLoadingScreen = false;
}

void PlaceholderState::LeaveCutScene()
{
    // The cut-scene's own choice of what follows it: the first of a run leads
    // to the tilt calibration or the main menu, an intro to its journey, and
    // the ends of journeys to the journey select.
    GameData* gd = GameData::m_pInstance;
    if (gd->m_bFirstCutSceneOfRun) {
        gd->m_bFirstCutSceneOfRun = false;
        const bool bCalibrate = gd->m_bCalibrationFirstTime && io::AccelerometerManager::HasAccelerometerOnDevice();
        ChangeState(StateHash(bCalibrate ? STATE_ACCEL_CALIBRATION : STATE_MAIN_MENU), false);
        return;
    }
    const int iLeg = gd->m_iCurrentLeg;
    const int iJourney = gd->m_iThemeID;
    const int iLastLeg = (iJourney >= 1 && iJourney <= GameData::JOURNEYS) ? gd->m_iLastLeg[iJourney - 1] : 0;
    if (iLeg == 1 && iLastLeg == 0) {
        gd->m_bKeepLoadingScreen = true;
        ChangeState(StateHash(STATE_PREFLIGHT), true);
    } else if (iLeg == 0 || iLeg == 14 || iLastLeg >= 1) {
        gd->m_bNextStateHidesLoadingScreen = true;
        ChangeState(StateHash(STATE_BEXIL_SELECT), false);
    } else {
        ChangeState(StateHash(STATE_MAIN_MENU), false);
    }
}

}  // namespace zoq
