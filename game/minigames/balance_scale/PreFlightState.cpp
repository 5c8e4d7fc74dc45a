// The life of the balance-scale state: creating, loading, entering, leaving
// and cleaning up, and the phase it runs.
#include "PreFlightState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppManager.h"
#include "learn/CLogger.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "SystemData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "fe/FE_Manager.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "PreFlightShared.h"
#include "shell/StateHelpers.h"

namespace zoq {

using namespace preflight;

// ---- Life of the state ------------------------------------------------------

dravik::BaseState* PreFlightState::Create(void* p_pParam0, void* p_pParam1)
{
    return new PreFlightState(p_pParam0, p_pParam1);
}

// Views and sprites stay null until LoadAssets builds them. The level manager is made here
// already, because Init uses it without testing for null. CleanUp deletes it, so Init must not run
// again on the same object afterwards.
PreFlightState::PreFlightState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_pLevelMgr(nullptr),
      m_pRoot(nullptr),
      m_pScalesView(nullptr),
      m_pHostSprite(nullptr),
      m_pPlayerSprite(nullptr),
      m_szPlayerSpriteFile(),
      m_iMaxOptionSlots(0),
      m_iMaxAnswerSlots(0),
      m_iSubLevelRecordIndex(0),
      m_iCurrSubLevelIndex(0),
      m_bFirstSlotFixed(false),
      m_iScaleTiltFrame(0),
      m_bAnimateScale(false),
      m_iScaleResult(1),
      m_iAbsoluteSubLevel(0),
      m_bPlayScaleResultSound(false),
      m_bReadQuestionAloud(true),
      m_bSayConfirmYes(true),
      m_iNumOfQuestionsIndex(0),
      m_iQuestionsAsked(0),
      m_bAssessAnswer(true),
      m_iCurrQuestionIndex(-1),
      m_fScaleStepTimer(0),
      m_iCheckPhase(0),
      m_iAnswerVOPhase(11),
      m_iTransitionPhase(0),
      m_bNoWrongAnswerThisVisit(true),
      m_iNumForZQBaseTut(),
      m_bTutorialSumWhole(false),
      m_iSequentialQuestion(-1),
      m_iWrongAnswerCount(0),
      m_iNumAnswersNeeded(0),
      m_iNumAnswersPlaced(0),
      m_bVisitFinished(false),
      m_bQuestionCounted(false),
      m_bAnswerVOPending(false),
      m_bWobble(false),
      m_fAmbientTimer(0),
      m_pGamePhase(nullptr),
      m_bGamePhaseEnabled(false),
      m_bActivityEnded(false),
      m_szQuestionAnswer(),
      m_pSelectedButtonView(nullptr),
      m_iButtonSelectionIndex(0),
      m_bSelectBackwards(false),
      m_iOptionIdSelected(0),
      m_iAnswerIdSelected(0),
      m_bDPadMode(false),
      m_iOptionClickedPhase(0),
      m_iAnswerClickedPhase(0),
      m_iTargetClickedPhase(0),
      m_iFreeAnswerSlot(-1),
      m_iFreeOptionSlot(-1),
      m_szSelectedValue(),
      m_bTouchBusy(false),
      m_bConfirmEnabled(false),
      m_pSelectedObjView(nullptr),
      m_bDroppedInArea(false),
      m_QMCanTouchScreen(false),
      m_bConfirmFlashing(false),
      m_bCanTouchRepeatButton(true),
      m_iTutorialOptionIndex(0),
      m_aVoiceFamilies(),
      m_szVOName(),
      m_szRememberedVO(),
      m_pTutorialCarried(nullptr),
      m_bTutorialEnabledConfirm(false),
      m_fStylusTime(0),
      m_iHintLevel(1),
      m_fTutorialTimer(0),
      m_iTutorialPhase(0),
      m_iHintPhase(0),
      m_iReadOutPhase(0),
      m_iIntroPhase(0),
      m_aTargetViews(),
      m_aAnswerViews(),
      m_pFixedAnswerView(nullptr),
      m_pAnswerArea(nullptr),
      m_aShadows(),
      m_pStylusView(nullptr),
      m_aOnTopViews(),
      m_aOptionViews()
{
    DebugPrintf("\nIN PRE FLIGHT CONSTRUCTOR\n");
    m_eStateID = STATE_PREFLIGHT;
    // With -1 a slot is closed: the searches for a free slot accept only 0 and return -1 until
    // slots have been opened.
    for (int& s : m_aOptionSlotState) s = -1;
    for (int& s : m_aAnswerSlotState) s = -1;
    PF_DataSetManager::Clear(m_aQuestions, m_aSublevels);
    m_pLevelMgr = new LevelManager(0);
    GameData* gd = GD();
    // Waypoints are stored from 0 and themes count from 1, so theme 3 reads m_iWaypoint[2]. A
    // theme outside 1 to 6 prints 0 instead of reading outside the array.
    DebugPrintf("\nIN PRE FLIGHT END CONSTRUCTOR. ThemeID/Journey = %d, Leg = %d, Waypoint = %d\n",
                gd ? gd->m_iThemeID : 0, gd ? gd->m_iCurrentLeg : 0,
                gd && gd->m_iThemeID >= 1 && gd->m_iThemeID <= 6 ? gd->m_iWaypoint[gd->m_iThemeID - 1] : 0);
}

PreFlightState::~PreFlightState()
{
    // CleanUp may have run already. It sets each pointer it frees to null, so this second pass
    // deletes nothing twice.
    PreFlightState::CleanUp();
}

int PreFlightState::GetSubLevelDatasetIndex(const char* p_szName)
{
    return PF_Rules::DataSetIndex(p_szName);
}

int PreFlightState::GetSubLevelDatasetIndex_Core(const char* p_szName)
{
    return PF_Rules::RecordIndex(p_szName);
}

// Fills the question tables and builds the screen, then starts the music and the looping scene
// sound that CleanUp later stops.
void PreFlightState::LoadAssets()
{
    PF_DataSetManager::LoadPreFlightDataSet(m_aQuestions, m_aSublevels);
    LoadView();
    if (GD() != nullptr) {
        GD()->PlayBGMByID("MG_WEIGHT_MUSIC", math::Fixed(1));
        GD()->PlaySFXByID("MG_WEIGHT_SFX", true, false, -1, true);
    }
    ZOQBaseState::LoadAssets();
}

void PreFlightState::Init()
{
    const char* name = m_pLevelMgr->GetSublevelName();
    // The logger gets an empty string when the sub-level has no name, so it is never handed null.
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogGadgetStart("PFW", name ? name : "");
    ZOQBaseState::Init();
    GameData* gd = GD();
    const int leg = gd ? gd->m_iCurrentLeg : 1;
    // Leg 4 gives 1, leg 7 gives 2 and every other leg gives 0. Without game data the leg counts
    // as 1, which also gives 0.
    m_iNumOfQuestionsIndex = leg == 4 ? 1 : (leg == 7 ? 2 : 0);
    // Input is off from here, before the intro phase begins.
    if (gd != nullptr) gd->m_bInputEnabled = false;
    m_iAbsoluteSubLevel = m_pLevelMgr->GetSublevelNum();
    TutorialSetupInit();
    SetupQuestionSceneOnly();
    // SetGamePhase also resets the intro's step counter, so the intro starts from its beginning.
    SetGamePhase(&PreFlightState::IntroPhase);
    m_bInitialised = true;
}

// Moves only the view tree on. The game phase is run by UpdateEnter.
void PreFlightState::Update(math::Fixed p_fDt)
{
    ZOQBaseState::Update(p_fDt);
    if (m_pRoot != nullptr) m_pRoot->Update(p_fDt);
}

void PreFlightState::UpdateEnter(math::Fixed p_fDt)
{
    // The phase runs before the attaching, so a tilt it gives the scale moves the pans in the same
    // frame. If the phase picks another one through SetGamePhase, that one first runs on the next
    // call.
    if (m_bGamePhaseEnabled && m_pGamePhase != nullptr) (this->*m_pGamePhase)(p_fDt);
    AttachAllMovingObjects();
    ZOQBaseState::UpdateEnter(p_fDt);
}

void PreFlightState::UpdateExit(math::Fixed p_fDt)
{
    // While leaving, no game phase runs and the pans are not attached again.
    ZOQBaseState::UpdateExit(p_fDt);
}

void PreFlightState::CleanUp()
{
    GameData* gd = GD();
    // On a second pass both pointers are null, so the sound is left alone. Otherwise the
    // destructor could silence music that another screen has started since.
    if (gd != nullptr && (m_pRoot != nullptr || m_pLevelMgr != nullptr)) {
        gd->FadeOutBGM(math::Fixed::FromRaw(13107));
        gd->StopSFX();
    }
    delete m_pLevelMgr;
    m_pLevelMgr = nullptr;
    // The tree goes as a whole. The view pointers kept in members point into it, so they are only
    // set to null further down and must not be deleted one by one.
    delete m_pRoot;
    m_pRoot = nullptr;
    if (m_pHostSprite != nullptr) {
        // The sprite is deleted before its file is unloaded, and the test keeps each Unload paired
        // with the Preload in LoadView.
        delete m_pHostSprite;
        m_pHostSprite = nullptr;
        vornak::Sprite::Unload(kHostSpriteFile);
    }
    if (m_pPlayerSprite != nullptr) {
        delete m_pPlayerSprite;
        m_pPlayerSprite = nullptr;
        // Uses the name stored by LoadView instead of building it again, since the theme may have
        // changed in the meantime.
        vornak::Sprite::Unload(m_szPlayerSpriteFile);
    }
    m_pScalesView = nullptr;
    m_pSelectedButtonView = nullptr;
    m_pSelectedObjView = nullptr;
    m_pTutorialCarried = nullptr;
    m_pFixedAnswerView = nullptr;
    m_pAnswerArea = nullptr;
    std::memset(m_aTargetViews, 0, sizeof(m_aTargetViews));
    std::memset(m_aAnswerViews, 0, sizeof(m_aAnswerViews));
    std::memset(m_aShadows, 0, sizeof(m_aShadows));
    m_pStylusView = nullptr;
    std::memset(m_aOnTopViews, 0, sizeof(m_aOnTopViews));
    std::memset(m_aOptionViews, 0, sizeof(m_aOptionViews));
    ZOQBaseState::CleanUp();
}

// Switches the phase that UpdateEnter runs and sets its step counter to 0, so choosing the current
// phase again restarts it. Null turns the phases off. A phase not listed here keeps its counter,
// so whoever selects it must reset that counter.
void PreFlightState::SetGamePhase(GamePhase p_pPhase)
{
    m_pGamePhase = p_pPhase;
    m_bGamePhaseEnabled = p_pPhase != nullptr;
    if (p_pPhase == &PreFlightState::IntroPhase) m_iIntroPhase = 0;
    // Each test compares the member pointer itself, so at most one of these resets applies per
    // call.
    if (p_pPhase == &PreFlightState::ReadOutQuestion) m_iReadOutPhase = 0;
    // Both checking phases share one counter, so a change from one to the other begins at step 0
    // and does not carry the step over.
    if (p_pPhase == &PreFlightState::CheckAnswer || p_pPhase == &PreFlightState::CheckAnswerWaitForVOToFinish)
        m_iCheckPhase = 0;
    if (p_pPhase == &PreFlightState::DoneButtonClicked_TransitionNext) m_iTransitionPhase = 0;
    if (p_pPhase == &PreFlightState::OptionClickedWithFunctor) m_iOptionClickedPhase = 0;
    if (p_pPhase == &PreFlightState::AnswerClickedWithFunctor) m_iAnswerClickedPhase = 0;
    if (p_pPhase == &PreFlightState::TargetClickedWithFunctor) m_iTargetClickedPhase = 0;
    // The three hint phases share m_iHintPhase in the same way.
    if (p_pPhase == &PreFlightState::Hint1_1 || p_pPhase == &PreFlightState::Hint1_2 ||
        p_pPhase == &PreFlightState::Hint2_1_WaitForVOToFinish)
        m_iHintPhase = 0;
    if (p_pPhase == &PreFlightState::TutorialVar1Start) m_iTutorialPhase = 0;
}

void PreFlightState::PressBackButton(bool p_bPressed)
{
    // A screen that has chosen where it goes takes no second back: another
    // request would restart the fade-out and stop the activity again.
    if (IsLeaving()) return;
    // The flag decides only whether the button plays its press animation. The screen is left in
    // either case.
    if (p_bPressed) {
        gui::VornakSprite* back = AsSprite(View("back_btn"));
        if (back != nullptr) back->SetAnim("press_back_btn");
    }
    if (m_pRoot != nullptr) m_pRoot->TriggerEvent("finish", false, 1, -1);
    // m_bActivityEnded lets the stop be logged once only, even if the activity was ended earlier
    // by another route.
    if (!m_bActivityEnded && CLogger::m_pInstance != nullptr) {
        m_bActivityEnded = true;
        // The reason is set before LogGadgetStop, so it is in place when the stop is logged.
        CLogger::m_pInstance->m_iActivityExitReason = 1;
        CLogger::m_pInstance->LogGadgetStop();
    }
    // Stops the current phase, so it cannot go on with the question while the screen is leaving.
    m_bGamePhaseEnabled = false;
    // The target state is named by the hash of its name, so the string must match the registered
    // one exactly.
    ChangeState(ZUL::StringToHash("mapstate", 0), true);
}

}  // namespace zoq
