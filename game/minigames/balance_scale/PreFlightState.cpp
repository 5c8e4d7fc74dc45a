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

namespace zoq {

namespace {

const char kHostSpriteFile[] = "vornak/characters/bexil_05_mini/bexil_05_Mini.vnkb";
const math::Fixed kHalfSecond = math::Fixed::FromRaw(0x8000);
const math::Fixed kScaleStepRaw = math::Fixed::FromRaw(654);
const math::Fixed kInactivitySeconds(30);
const math::Fixed kAmbientSeconds(22);
const math::Fixed kTwoSeconds(2);
const math::Fixed kTenthSecond = math::Fixed::FromRaw(6554);
const math::Fixed kStylusPause = math::Fixed::FromRaw(9830);

GameData* GD()
{
    return GameData::m_pInstance;
}

bool VoicePlaying()
{
    return GD() != nullptr && GD()->IsVoicePlaying();
}

void SayLine(const char* p_szID, bool p_bQueue)
{
    if (GD() != nullptr) GD()->PlayVOByID(p_szID, p_bQueue, false);
}

void PlaySFX(const char* p_szID)
{
    if (GD() != nullptr) GD()->PlaySFXByID(p_szID, true, false, -1, true);
}

gui::VornakSprite* AsSprite(gui::View* p_pView)
{
    if (p_pView == nullptr || std::strcmp(p_pView->GetTypeName(), "vornak_sprite") != 0) return nullptr;
    return static_cast<gui::VornakSprite*>(p_pView);
}

}  // namespace

// ---- Life of the state ------------------------------------------------------

dravik::BaseState* PreFlightState::Create(void* p_pParam0, void* p_pParam1)
{
    return new PreFlightState(p_pParam0, p_pParam1);
}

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
    for (int& s : m_aOptionSlotState) s = -1;
    for (int& s : m_aAnswerSlotState) s = -1;
    PF_DataSetManager::Clear(m_aQuestions, m_aSublevels);
    m_pLevelMgr = new LevelManager(0);
    GameData* gd = GD();
    DebugPrintf("\nIN PRE FLIGHT END CONSTRUCTOR. ThemeID/Journey = %d, Leg = %d, Waypoint = %d\n",
                gd ? gd->m_iThemeID : 0, gd ? gd->m_iCurrentLeg : 0,
                gd && gd->m_iThemeID >= 1 && gd->m_iThemeID <= 6 ? gd->m_iWaypoint[gd->m_iThemeID - 1] : 0);
}

PreFlightState::~PreFlightState()
{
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
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogGadgetStart("PFW", name ? name : "");
    ZOQBaseState::Init();
    GameData* gd = GD();
    const int leg = gd ? gd->m_iCurrentLeg : 1;
    m_iNumOfQuestionsIndex = leg == 4 ? 1 : (leg == 7 ? 2 : 0);
    if (gd != nullptr) gd->m_bInputEnabled = false;
    m_iAbsoluteSubLevel = m_pLevelMgr->GetSublevelNum();
    TutorialSetupInit();
    SetupQuestionSceneOnly();
    SetGamePhase(&PreFlightState::IntroPhase);
    m_bInitialised = true;
}

void PreFlightState::Update(math::Fixed p_fDt)
{
    ZOQBaseState::Update(p_fDt);
    if (m_pRoot != nullptr) m_pRoot->Update(p_fDt);
}

void PreFlightState::UpdateEnter(math::Fixed p_fDt)
{
    if (m_bGamePhaseEnabled && m_pGamePhase != nullptr) (this->*m_pGamePhase)(p_fDt);
    AttachAllMovingObjects();
    ZOQBaseState::UpdateEnter(p_fDt);
}

void PreFlightState::UpdateExit(math::Fixed p_fDt)
{
    ZOQBaseState::UpdateExit(p_fDt);
}

void PreFlightState::CleanUp()
{
    GameData* gd = GD();
    if (gd != nullptr && (m_pRoot != nullptr || m_pLevelMgr != nullptr)) {
        gd->FadeOutBGM(math::Fixed::FromRaw(13107));
        gd->StopSFX();
    }
    delete m_pLevelMgr;
    m_pLevelMgr = nullptr;
    delete m_pRoot;
    m_pRoot = nullptr;
    if (m_pHostSprite != nullptr) {
        delete m_pHostSprite;
        m_pHostSprite = nullptr;
        vornak::Sprite::Unload(kHostSpriteFile);
    }
    if (m_pPlayerSprite != nullptr) {
        delete m_pPlayerSprite;
        m_pPlayerSprite = nullptr;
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

void PreFlightState::SetGamePhase(GamePhase p_pPhase)
{
    m_pGamePhase = p_pPhase;
    m_bGamePhaseEnabled = p_pPhase != nullptr;
    if (p_pPhase == &PreFlightState::IntroPhase) m_iIntroPhase = 0;
    if (p_pPhase == &PreFlightState::ReadOutQuestion) m_iReadOutPhase = 0;
    if (p_pPhase == &PreFlightState::CheckAnswer || p_pPhase == &PreFlightState::CheckAnswerWaitForVOToFinish)
        m_iCheckPhase = 0;
    if (p_pPhase == &PreFlightState::DoneButtonClicked_TransitionNext) m_iTransitionPhase = 0;
    if (p_pPhase == &PreFlightState::OptionClickedWithFunctor) m_iOptionClickedPhase = 0;
    if (p_pPhase == &PreFlightState::AnswerClickedWithFunctor) m_iAnswerClickedPhase = 0;
    if (p_pPhase == &PreFlightState::TargetClickedWithFunctor) m_iTargetClickedPhase = 0;
    if (p_pPhase == &PreFlightState::Hint1_1 || p_pPhase == &PreFlightState::Hint1_2 ||
        p_pPhase == &PreFlightState::Hint2_1_WaitForVOToFinish)
        m_iHintPhase = 0;
    if (p_pPhase == &PreFlightState::TutorialVar1Start) m_iTutorialPhase = 0;
}

void PreFlightState::PressBackButton(bool p_bPressed)
{
    if (p_bPressed) {
        gui::VornakSprite* back = AsSprite(View("back_btn"));
        if (back != nullptr) back->SetAnim("press_back_btn");
    }
    if (m_pRoot != nullptr) m_pRoot->TriggerEvent("finish", false, 1, -1);
    if (!m_bActivityEnded && CLogger::m_pInstance != nullptr) {
        m_bActivityEnded = true;
        CLogger::m_pInstance->m_iActivityExitReason = 1;
        CLogger::m_pInstance->LogGadgetStop();
    }
    m_bGamePhaseEnabled = false;
    ChangeState(ZUL::StringToHash("mapstate", 0), true);
}

// ---- Questions ----------------------------------------------------------------

void PreFlightState::SetupQuestionSceneOnly()
{
    ClearHighlightStateForAllViews();
    ResetTargetOptionsAnswers();
    m_iAbsoluteSubLevel = m_pLevelMgr->GetSublevelNum();
    const char* name = PF_Rules::SublevelName(m_iAbsoluteSubLevel);
    str::print(m_szDebugText, sizeof(m_szDebugText), "Sublevel: %s", name);
    m_iCurrSubLevelIndex = GetSubLevelDatasetIndex(name);
    m_iSubLevelRecordIndex = GetSubLevelDatasetIndex_Core(PF_Rules::SublevelName(m_iCurrSubLevelIndex));

    // A record without questions (a short or broken data set) asks another's.
    const int record = PF_Rules::UsableRecord(m_aSublevels, m_iSubLevelRecordIndex);
    const PF_DataSetManager::PF_Sublevel* rec = record >= 0 ? &m_aSublevels[record] : nullptr;
    static const PF_DataSetManager::PF_Sublevel kEmptyRecord = {"", false, 1, 1, "", -1, 0};
    if (rec == nullptr) rec = &kEmptyRecord;

    if (m_bAutoLevellingOff && rec->question_count > 0) {
        m_iSequentialQuestion = (m_iSequentialQuestion + 1) % rec->question_count;
        m_iCurrQuestionIndex = PF_Rules::QuestionIndex(*rec, m_iSequentialQuestion + 1);
    } else {
        const int n = GD() != nullptr && rec->question_count > 0
                          ? GD()->GetPFRandomQuestionIndex(m_iCurrSubLevelIndex, rec->question_count)
                          : 1;
        m_iCurrQuestionIndex = PF_Rules::QuestionIndex(*rec, n);
    }
    static const PF_DataSetManager::PF_Question kEmptyQuestion = {"", 1, 1, "0", "0", "-1", "-1", ""};
    const PF_DataSetManager::PF_Question& q =
        m_iCurrQuestionIndex >= 0 ? m_aQuestions[m_iCurrQuestionIndex] : kEmptyQuestion;

    m_iWrongAnswerCount = 0;
    m_iNumAnswersNeeded = 0;
    m_iNumAnswersPlaced = 0;
    m_bConfirmFlashing = false;
    m_bConfirmEnabled = false;
    m_QMCanTouchScreen = true;
    m_iQuestionSubLevel = m_pLevelMgr->GetSublevelNum();
    m_bAssessAnswer = true;
    PF_FractionAndIntMath::OptionsListToMathArray(m_aOptionValues, q.range_of_options);

    PF_Rules::SetUp s;
    PF_Rules::SetUpQuestion(q, *rec, s);
    m_iMaxOptionSlots = s.optionSlots;
    m_iMaxAnswerSlots = s.answerSlots;
    m_bFirstSlotFixed = s.firstSlotFixed;
    for (int i = 0; i < kOptionSlots; ++i) m_aOptionSlotState[i] = -1;
    for (int i = 0; i < kAnswerSlots; ++i) m_aAnswerSlotState[i] = i < m_iMaxAnswerSlots ? 0 : -1;
    m_iNumAnswersNeeded = s.numAnswersNeeded;
    for (int i = 0; i < 3; ++i) m_iNumForZQBaseTut[i] = s.numForTutorial[i];

    if (m_bFirstSlotFixed) {
        char text[16];
        PF_FractionAndIntMath::FormatValue(text, sizeof(text), s.fixedAnswer);
        SetupFixedAnswer(text);
    }
    SetTextboxValue(LookTextBox("target", 1), s.target);
    ShowGuiBasedOnSubLevel("target", 1, true, true, false, false, false);
    for (int i = 0; i < kOptionSlots; ++i) {
        if (i >= m_iMaxOptionSlots || !s.optionUsed[i]) continue;
        SetTextboxValue(LookTextBox("option", i + 1), s.options[i]);
        PutOptionBack(i);
    }
    for (int i = 0; i < 5; ++i) ShowView(m_aShadows[i], s.shadow[i]);
}

void PreFlightState::SetupQuestion()
{
    m_iHintLevel = 1;
    m_iButtonSelectionIndex = 0;
    if (m_iQuestionsAsked >= PF_Rules::QuestionsPerVisit(GD() ? GD()->m_iCurrentLeg : 1)) return;
    if (!m_bQuestionCounted) {
        ++m_iQuestionsAsked;
        m_bQuestionCounted = true;
    }
    m_bDPadMode = false;
    m_QMCanTouchScreen = true;
    if (m_bReadQuestionAloud) {
        if (GD() != nullptr) GD()->m_bInputEnabled = false;
        m_bReadQuestionAloud = false;
        SetGamePhase(&PreFlightState::ReadOutQuestion);
    } else if (GD() != nullptr) {
        GD()->m_bInputEnabled = true;
    }
}

void PreFlightState::ComputeAnswer(int (&p_aResult)[2])
{
    PF_FractionAndIntMath::CheckAnswerTextboxValuesAndCompute(p_aResult, m_aAnswerSlotState, LookTextBox("target", 1),
                                                              LookTextBox("answer", 1), LookTextBox("answer", 2),
                                                              LookTextBox("answer", 3), m_szQuestionAnswer);
}

void PreFlightState::CheckAnswer(math::Fixed)
{
    switch (m_iCheckPhase) {
        case 0: {
            int result[2];
            ComputeAnswer(result);
            m_iCheckPhase = result[0] == 0 ? 1 : 3;
            break;
        }
        case 1:
            HostAnim("talk_02");
            SayVariant("MG_WEIGHT_CHAR_CONFIRM_EMPTY", VF_CONFIRM_EMPTY, 2, false, 0, false);
            if (!m_bDPadMode) PlayViewAnim("image_btn_confirm", "normal_confirm");
            m_bTouchBusy = false;
            m_QMCanTouchScreen = true;
            m_iCheckPhase = 2;
            break;
        case 2:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                m_iCheckPhase = 5;
            }
            break;
        case 3:
            m_bPlayScaleResultSound = true;
            if (m_bSayConfirmYes) {
                m_bSayConfirmYes = false;
                HostAnim("talk_02");
                SayVariant("MG_WEIGHT_CHAR_CONFIRM_YES", VF_CONFIRM_YES, 2, false, 0, false);
            }
            m_iCheckPhase = 4;
            break;
        case 4:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                SetGamePhase(&PreFlightState::CheckAnswerWaitForVOToFinish);
            }
            break;
        default:
            break;
    }
}

void PreFlightState::CheckAnswerWaitForVOToFinish(math::Fixed)
{
    switch (m_iCheckPhase) {
        case 0: {
            if (VoicePlaying()) break;
            if (!m_bDPadMode) PlayViewAnim("image_btn_confirm", "normal_confirm");
            int result[2];
            ComputeAnswer(result);
            // The exact sum always gives one of the three verdicts.
            m_iScaleResult = result[1];
            m_iCheckPhase = result[1] == 0 ? 1 : 3;
            for (int i = 0; i < kAnswerSlots; ++i)
                for (int k = 0; k < 2; ++k) {
                    gui::View* v = m_aAnswerViews[i][k];
                    if (v == nullptr) continue;
                    v->m_cColor = gfx::Color4{math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
                    v->ColorChanged();
                }
            m_fScaleStepTimer = 0;
            m_iAnswerVOPhase = 11;
            m_bAnimateScale = true;
            if (GD() != nullptr) GD()->PlaySFXByID("MG_WEIGHT_SFX_SCALE1", true, false, -1, true);
            m_bTouchBusy = false;
            break;
        }
        case 1:
            if (!VoicePlaying() && !m_bAnimateScale) {
                GotCorrectAnswerAdmin();
                m_iCheckPhase = 2;
            }
            break;
        case 2:
            if (!VoicePlaying() && !m_bAnswerVOPending) {
                m_iScaleResult = 1;
                m_bAnimateScale = true;
                m_iCheckPhase = 5;
                if (m_bConfirmEnabled) {
                    PlayViewAnim("image_btn_confirm", "normal_confirm");
                    if (View("view_btn_confirm")) View("view_btn_confirm")->TriggerEvent("disable", false, 1, -1);
                }
                SetGamePhase(&PreFlightState::DoneButtonClicked_TransitionNext);
            }
            break;
        case 3:
            if (!VoicePlaying() && !m_bAnimateScale && !m_bAnswerVOPending) {
                GotWrongAnswerAdmin();
                m_iCheckPhase = 4;
            }
            break;
        case 4:
            if (!VoicePlaying()) {
                m_iCheckPhase = 5;
                m_iHintPhase = 0;
                WA_Hint_DeFlash(math::Fixed(0));
                m_QMCanTouchScreen = true;
            }
            break;
        default:
            break;
    }
}

// The level manager hears of the answer; a move up to a tracked sublevel is logged and shown.
void PreFlightState::RecordAnswer(bool p_bCorrect)
{
    GameData* gd = GD();
    if (m_bAutoLevellingOff) m_bAssessAnswer = false;
    m_iAbsoluteSubLevel = m_pLevelMgr->GetSublevelNum();
    const eSublevelChange r =
        m_pLevelMgr->QuestionAnswered(p_bCorrect, "", m_szQuestionAnswer, m_iQuestionSubLevel + 1, m_bAssessAnswer);
    if (r != SUBLEVEL_UNCHANGED) {
        m_iAbsoluteSubLevel = m_pLevelMgr->GetSublevelNum();
        if (r == SUBLEVEL_UP) {
            const char* name = PF_Rules::SublevelName(m_iAbsoluteSubLevel);
            if (std::strcmp(name, "1.4") == 0) LogTracker(42);
            if (std::strcmp(name, "2.3") == 0) LogTracker(43);
            if (gd != nullptr) gd->ShowLevelUp();
        }
    }
}

void PreFlightState::GotCorrectAnswerAdmin()
{
    GameData* gd = GD();
    if (gd != nullptr) gd->GotCA(MG_BALANCE_SCALE);
    RecordAnswer(true);
    m_bAssessAnswer = false;
}

void PreFlightState::GotWrongAnswerAdmin()
{
    m_bNoWrongAnswerThisVisit = false;
    GameData* gd = GD();
    if (gd != nullptr) gd->GotWA(MG_BALANCE_SCALE);
    RecordAnswer(false);
    WrongAnswerAutoHint_New();
    m_bAssessAnswer = false;
}

void PreFlightState::DoneButtonClicked_TransitionNext(math::Fixed)
{
    GameData* gd = GD();
    switch (m_iTransitionPhase) {
        case 0:
            m_bAnimateScale = false;
            if (m_pScalesView != nullptr && m_pScalesView->m_pSprite != nullptr) m_pScalesView->m_pSprite->Stop();
            HostAnim("talk_02");
            if (m_iQuestionsAsked >= PF_Rules::QuestionsPerVisit(gd ? gd->m_iCurrentLeg : 1) && !m_bAutoLevellingOff) {
                if (m_bNoWrongAnswerThisVisit && gd != nullptr) gd->EarnBadge(static_cast<EBadgeID>(10));
                m_bVisitFinished = true;
                SayVariant("MG_WEIGHT_CHAR_OUTRO", VF_OUTRO, 3, false, 0, false);
                m_iTransitionPhase = 5;
            } else {
                SayVariant("MG_WEIGHT_CHAR_MORE_APPLE", VF_MORE, 3, false, 0, false);
                m_iTransitionPhase = 1;
            }
            break;
        case 1:
            if (!VoicePlaying()) {
                SayVariant("MG_WEIGHT_CHAR_Q_NEXT_", VF_NEXT, 3, false, 0, false);
                m_iTransitionPhase = 2;
            }
            break;
        case 2:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                fe::Manager::FadeOut(kHalfSecond, math::Fixed(0), math::Fixed(0), math::Fixed(0), false);
                m_iTransitionPhase = 3;
            }
            break;
        case 3:
            if (fe::Manager::IsFadedOut()) {
                if (m_pScalesView != nullptr && m_pScalesView->m_pSprite != nullptr) {
                    m_pScalesView->m_pSprite->SetAnim("scale_tilt", false);
                    m_pScalesView->m_pSprite->SetFrame(0, false);
                    m_pScalesView->m_pSprite->Stop();
                }
                m_iScaleTiltFrame = 0;
                m_bAnimateScale = true;
                SetupQuestionSceneOnly();
                fe::Manager::FadeIn(kHalfSecond, false);
                m_iTransitionPhase = 4;
            }
            break;
        case 4:
            if (fe::Manager::IsFadedIn()) {
                m_iTransitionPhase = 10;
                m_bQuestionCounted = false;
                SetupQuestion();
            }
            break;
        case 5:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                PlayerAnim("talk_02");
                SayVariant("MG_WEIGHT_CHAR_CA_", VF_CA_PLAYER, 2, true, gd ? gd->GetThemeIDForAssets() : 1, false);
                m_iTransitionPhase = 6;
            }
            break;
        case 6:
            if (!VoicePlaying()) {
                m_iTransitionPhase = 10;
                m_QMCanTouchScreen = true;
                FinishVisit();
            }
            break;
        default:
            break;
    }
}

void PreFlightState::FinishVisit()
{
    if (m_bActivityEnded) return;
    PlayerAnim("idle_02");
    m_bActivityEnded = true;
    m_bGamePhaseEnabled = false;
    if (CLogger::m_pInstance != nullptr) {
        CLogger::m_pInstance->m_iActivityExitReason = 1;
        CLogger::m_pInstance->LogGadgetStop();
    }
    if (GD() != nullptr) {
        GD()->PlayedMinigame(MG_BALANCE_SCALE);
        GD()->NextLevel(this);
    }
}

void PreFlightState::UpdateMain(math::Fixed p_fDt)
{
    GameData* gd = GD();
    if (m_bGamePhaseEnabled && m_pGamePhase != nullptr) (this->*m_pGamePhase)(p_fDt);
    if (!VoicePlaying()) {
        if (m_pHostSprite != nullptr && std::strcmp(m_pHostSprite->m_currAnim.GetName(), "talk_02") == 0)
            m_pHostSprite->SetAnim("idle_02", false);
        if (m_pPlayerSprite != nullptr && std::strcmp(m_pPlayerSprite->m_currAnim.GetName(), "talk_02") == 0)
            m_pPlayerSprite->SetAnim("idle_02", false);
    }
    m_fAmbientTimer += p_fDt;
    if (m_fAmbientTimer >= kAmbientSeconds) {
        if (gd != nullptr) gd->PlaySFXByID("MG_WEIGHT_SFX", true, false, -1, true);
        m_fAmbientTimer = 0;
    }
    // Confirm flash while exactly the needed values lie on the pan.
    if (!m_bConfirmFlashing && m_iNumAnswersPlaced == m_iNumAnswersNeeded && m_iNumAnswersNeeded > 0) {
        PlayViewAnim("image_btn_confirm", "flash_confirm");
        m_bConfirmFlashing = true;
    } else if (m_bConfirmFlashing && m_iNumAnswersPlaced < m_iNumAnswersNeeded) {
        PlayViewAnim("image_btn_confirm", "normal_confirm");
        m_bConfirmFlashing = false;
    }
    if (m_pSelectedObjView != nullptr) {
        const bool pile = std::strstr(m_pSelectedObjView->GetName(), "pile") != nullptr;
        const math::Fixed px(io::Input::s_iPointerX), py(io::Input::s_iPointerY);
        math::Vec2D p;
        if (gd != nullptr && gd->m_iScreenMode == 2)
            p = math::Vec2D(px - math::Fixed(pile ? 15 : 50), py - math::Fixed(50));
        else
            p = math::Vec2D(px - (pile ? math::Fixed::FromRaw(460800) : math::Fixed::FromRaw(1536000)),
                            py - math::Fixed::FromRaw(1485483));
        m_pSelectedObjView->SetPos(p);
    }
    if (m_pPlayerSprite != nullptr && gd != nullptr && gd->m_iScreenMode != 0) m_pPlayerSprite->Update(p_fDt);
    if (m_fInactivityTimer >= kInactivitySeconds) {
        PlayViewAnim("image_btn_confirm", "flash_confirm");
        m_fInactivityTimer = 0;
        SetGamePhase(&PreFlightState::ReadOutQuestion);
    }
    if (m_pHostSprite != nullptr) m_pHostSprite->Update(p_fDt);
    if (m_bAnimateScale) AnimateScale(p_fDt);
    if (m_bAnswerVOPending) AnimateScaleEndPlayAnswerVO(p_fDt);
    AttachAllMovingObjects();
}

void PreFlightState::AnimateScale(math::Fixed p_fDt)
{
    vornak::Sprite* scale = m_pScalesView ? m_pScalesView->m_pSprite : nullptr;
    bool ended = false;
    if (m_fScaleStepTimer > kScaleStepRaw) {
        m_fScaleStepTimer = 0;
        m_iScaleTiltFrame = PF_Rules::StepScaleFrame(m_iScaleTiltFrame, m_iScaleResult, ended);
    } else {
        m_fScaleStepTimer += p_fDt;
    }
    if (scale != nullptr) {
        if (std::strcmp(scale->m_currAnim.GetName(), "scale_tilt") != 0) scale->SetAnim("scale_tilt", false);
        int frame = m_iScaleTiltFrame;
        if (frame < 0) frame = 0;
        if (frame > 99) frame = 99;
        scale->SetFrame(frame, false);
        scale->Stop();
    }
    if (ended) {
        m_bAnimateScale = false;
        if (scale != nullptr) {
            if (m_iScaleTiltFrame <= 0)
                scale->SetAnim("scale_wobble_left", false);
            else if (m_iScaleTiltFrame >= 99)
                scale->SetAnim("scale_wobble_right", false);
            else
                scale->SetAnim("scale_wobble_centre", false);
            scale->Start();
        }
        if (m_bPlayScaleResultSound) {
            m_bPlayScaleResultSound = false;
            m_bAnswerVOPending = true;
            if (m_iScaleResult == 0) {
                PlaySFX("h_ZELM_CorrectAnswerSfx_6");
                HostAnim("correct_01");
                m_iAnswerVOPhase = 0;
                DebugPrintf("\nUpdateMain: Correct answer detected\n");
            } else {
                PlaySFX("h_ZELM_WrongAnswerSfx_6");
                HostAnim("incorrect_01");
                m_iAnswerVOPhase = m_iScaleResult == 1 ? 2 : 4;
            }
        }
    }
    if (scale != nullptr) scale->Update(p_fDt);
}

// ---- Voice, hints and tutorials -------------------------------------------------

void PreFlightState::SayVariant(const char* p_szBase, int p_iFamily, int p_iCount, bool p_bWithCode, int p_iTheme,
                                bool p_bQueue)
{
    GameData* gd = GD();
    if (gd == nullptr || p_iFamily < 0 || p_iFamily >= VF_COUNT) return;
    VoiceFamily& f = m_aVoiceFamilies[p_iFamily];
    gd->GrabRandomAudioHandle(m_szVOName, p_szBase, static_cast<BexilTheme>(p_iTheme), p_iCount, f.used, f.list,
                              p_bWithCode, false);
    gd->PlayVOByID(m_szVOName, p_bQueue, false);
}

void PreFlightState::HostAnim(const char* p_szAnim)
{
    if (m_pHostSprite != nullptr) m_pHostSprite->SetAnim(p_szAnim, false);
}

void PreFlightState::PlayerAnim(const char* p_szAnim)
{
    if (m_pPlayerSprite != nullptr) m_pPlayerSprite->SetAnim(p_szAnim, false);
}

bool PreFlightState::FirstTimeTutorialDue() const
{
    GameData* gd = GD();
    if (gd == nullptr) return false;
    const bool pileSets = m_iCurrSubLevelIndex == 0 || m_iCurrSubLevelIndex == 1;
    return pileSets ? gd->m_bPreFlightVar1HowToPlayFirstTime : gd->m_bPreFlightVar2HowToPlayFirstTime;
}

void PreFlightState::IntroPhase(math::Fixed)
{
    GameData* gd = GD();
    switch (m_iIntroPhase) {
        case 0:
            if (FirstTimeTutorialDue()) m_QMCanTouchScreen = false;
            // Every question is counted once, when it starts (SetupQuestion).
            m_iIntroPhase = (gd == nullptr || gd->m_iCurrentLeg == 1) ? 1 : 3;
            break;
        case 1:
            HostAnim("talk_02");
            SayLine("MG_WEIGHT_CHAR_INTRO_APPLE1", false);
            m_iIntroPhase = 2;
            break;
        case 2:
            if (!VoicePlaying()) {
                SayLine("MG_WEIGHT_CHAR_INTRO_APPLE2", false);
                m_iIntroPhase = 4;
            }
            break;
        case 3:
            HostAnim("talk_02");
            SayVariant("MG_WEIGHT_CHAR_INTRO2_", VF_INTRO2, 5, true, 0, false);
            m_iIntroPhase = 4;
            break;
        case 4:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                m_iIntroPhase = 5;
            }
            break;
        case 5:
            if (!VoicePlaying()) {
                PlayerAnim("talk_02");
                SayVariant("MG_WEIGHT_CHAR_INTRO_", VF_INTRO_PLAYER, 2, true, gd ? gd->GetThemeIDForAssets() : 1,
                           false);
                m_iIntroPhase = 8;
            }
            break;
        case 8:
            if (!VoicePlaying()) {
                PlayerAnim("idle_02");
                m_iIntroPhase = 9;
            }
            break;
        case 9:
            m_iIntroPhase = 10;
            if (FirstTimeTutorialDue()) {
                SetGamePhase(&PreFlightState::TutorialVar1Start);
            } else {
                ShowView(m_pStylusView, false);
                m_bGamePhaseEnabled = false;
                SetupQuestion();
            }
            break;
        default:
            break;
    }
}

void PreFlightState::ReadOutQuestion(math::Fixed)
{
    const int set = m_iCurrSubLevelIndex;
    switch (m_iReadOutPhase) {
        case 0:
            m_QMCanTouchScreen = m_bCanTouchRepeatButton;
            ShowView("view_target_ring_1", true);
            if (set == 0 || set == 1 || set == 6 || set == 7) {
                SayLine("MG_WEIGHT_CHAR_Q_01", true);
                m_iReadOutPhase = 2;
            } else {
                SayLine("MG_WEIGHT_CHAR_Q_02_1", true);
                m_iReadOutPhase = 1;
            }
            break;
        case 1:
            if (!VoicePlaying()) {
                SayLine("MG_WEIGHT_CHAR_Q_02_2", false);
                m_iReadOutPhase = 2;
            }
            break;
        case 2:
            if (!VoicePlaying()) {
                ShowView("view_target_ring_1", false);
                m_iReadOutPhase = 3;
                if (GD() != nullptr) GD()->m_bInputEnabled = true;
                m_bCanTouchRepeatButton = true;
                m_QMCanTouchScreen = true;
            }
            break;
        default:
            break;
    }
}

void PreFlightState::AnimateScaleEndPlayAnswerVO(math::Fixed)
{
    switch (m_iAnswerVOPhase) {
        case 0:
            HostAnim("talk_02");
            SayVariant("MG_WEIGHT_CHAR_CA_APPLE", VF_CA, 4, false, 0, true);
            m_iAnswerVOPhase = 1;
            break;
        case 2:
            HostAnim("talk_02");
            SayVariant("MG_WEIGHT_CHAR_WA_LIGHT", VF_WA_LIGHT, 4, false, 0, true);
            m_iAnswerVOPhase = 3;
            break;
        case 4:
            HostAnim("talk_02");
            SayVariant("MG_WEIGHT_CHAR_WA_HEAVY", VF_WA_HEAVY, 4, false, 0, false);
            m_iAnswerVOPhase = 5;
            break;
        case 1:
        case 3:
        case 5:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                m_iAnswerVOPhase = 10;
            }
            break;
        case 10:
            if (!VoicePlaying()) {
                if (m_pHostSprite && std::strcmp(m_pHostSprite->m_currAnim.GetName(), "idle_02") != 0)
                    HostAnim("idle_02");
                if (m_pPlayerSprite && std::strcmp(m_pPlayerSprite->m_currAnim.GetName(), "idle_02") != 0)
                    PlayerAnim("idle_02");
                m_bAnswerVOPending = false;
                m_iAnswerVOPhase = 11;
            }
            break;
        default:
            m_bAnswerVOPending = false;
            break;
    }
}

void PreFlightState::ZeroOutInactivityTimers()
{
    m_fInactivityTimer = 0;
    ShowView("view_target_ring_1", false);
    WA_Hint_DeFlash(math::Fixed(0));
}

// The hint button or key was pressed while touches count: no more until the hint has played.
void PreFlightState::StartHint()
{
    m_QMCanTouchScreen = false;
    if (GD() != nullptr) GD()->PlaySFXByID("L_ZELM_MenuSelectSfx_6", true, false, -1, true);
    ThingsToDoForHint();
}

void PreFlightState::ThingsToDoForHint()
{
    ZeroOutInactivityTimers();
    if (CLogger::m_pInstance != nullptr) {
        char empty[1] = "";
        CLogger::m_pInstance->LogHint(empty, m_pLevelMgr->GetSublevelNum() + 1);
    }
    const int set = m_iCurrSubLevelIndex;
    if (IsPileLook()) {
        if (m_iHintLevel == 1) {
            m_iHintLevel = 2;
            SetGamePhase(&PreFlightState::Hint1_1);
        } else {
            m_iHintLevel = 1;
            SetGamePhase(&PreFlightState::Hint1_2);
        }
        return;
    }
    if (m_iHintLevel == 1) {
        m_iHintLevel = 2;
        Hint2_1();
        return;
    }
    // In sets 2, 3, 5 and 6 the second hint is the math-facts tutorial; any other hint after the first shows how
    // to play, and the hints start over.
    if (m_iHintLevel == 2 && (set == 2 || set == 3 || set == 5 || set == 6)) {
        m_iHintLevel = 3;
        PlayZQQuillsumTutorial(nullptr, m_iNumForZQBaseTut[0], m_iNumForZQBaseTut[1], m_iNumForZQBaseTut[2]);
        return;
    }
    m_iHintLevel = 1;
    TutorialSetupInit();
    SetGamePhase(&PreFlightState::TutorialVar1Start);
}

void PreFlightState::Hint1_1(math::Fixed)
{
    switch (m_iHintPhase) {
        case 0: {
            ShowGuiBasedOnSubLevel("target", 1, true, true, true, false, false);
            gui::TextBox* t = LookTextBox("target", 1);
            const int value = t ? std::atoi(t->GetText()) : 0;
            if (value > 1) {
                SayLine("MG_WEIGHT_CHAR_HINT_A1_1", false);
                std::snprintf(m_szRememberedVO, sizeof(m_szRememberedVO), "MG_DAT_NUM_%d", value);
                m_iHintPhase = 1;
            } else {
                m_iHintPhase = 3;
            }
            break;
        }
        case 1:
            if (!VoicePlaying()) {
                SayLine(m_szRememberedVO, false);
                m_iHintPhase = 2;
            }
            break;
        case 2:
            if (!VoicePlaying()) {
                SayLine("MG_WEIGHT_CHAR_HINT_A1_2", false);
                m_iHintPhase = 4;
            }
            break;
        case 3:
            SayLine("MG_WEIGHT_CHAR_HINT_A1_3", false);
            m_iHintPhase = 4;
            break;
        case 4:
            if (!VoicePlaying()) {
                ShowGuiBasedOnSubLevel("target", 1, true, true, false, false, false);
                SayLine("MG_WEIGHT_CHAR_HINT_A1_4", false);
                m_iHintPhase = 5;
            }
            break;
        case 5:
            if (!VoicePlaying()) {
                m_QMCanTouchScreen = true;
                m_iHintPhase = 6;
            }
            break;
        default:
            break;
    }
}

void PreFlightState::Hint1_2_FlashCorrectAnswer(bool p_bOn)
{
    gui::TextBox* t = LookTextBox("target", 1);
    const int target = PF_FractionAndIntMath::GetTextBoxMathValue(t).whole;
    char name[32];
    for (int i = 1; i <= kOptionSlots; ++i) {
        if (PF_FractionAndIntMath::GetTextBoxMathValue(LookTextBox("option", i)).whole != target) continue;
        gui::View* pile = LookView("view_option", i);
        std::snprintf(name, sizeof(name), "view_option_ring_%d", i);
        ShowView(name, p_bOn && pile != nullptr && pile->m_bVisible);
        break;
    }
    if (PF_FractionAndIntMath::GetTextBoxMathValue(LookTextBox("answer", 1)).whole == target) {
        gui::View* pile = View("view_answer_pile_1");
        ShowView("view_answer_ring_1", p_bOn && pile != nullptr && pile->m_bVisible);
    }
}

void PreFlightState::Hint1_2(math::Fixed p_fDt)
{
    switch (m_iHintPhase) {
        case 0:
            SayLine("MG_WEIGHT_CHAR_HINT_A2_1", false);
            Hint1_2_FlashCorrectAnswer(true);
            m_iHintPhase = 1;
            break;
        case 1:
            if (!VoicePlaying()) {
                Hint1_2_FlashCorrectAnswer(false);
                m_fTutorialTimer = 0;
                m_iHintPhase = 2;
            }
            break;
        case 2:
            m_fTutorialTimer += p_fDt;
            if (m_fTutorialTimer > kTenthSecond) {
                m_QMCanTouchScreen = true;
                m_iHintPhase = 3;
            }
            break;
        default:
            break;
    }
}

void PreFlightState::Hint2_1()
{
    char name[32];
    for (int i = 0; i < kAnswerSlots; ++i) {
        if (m_aAnswerSlotState[i] != 0) continue;
        std::snprintf(name, sizeof(name), "view_answer_ring_%d", i + 1);
        ShowView(name, true);
    }
    SayLine("MG_WEIGHT_CHAR_HINT_B1_1", false);
    SetGamePhase(&PreFlightState::Hint2_1_WaitForVOToFinish);
}

void PreFlightState::Hint2_1_WaitForVOToFinish(math::Fixed)
{
    if (VoicePlaying()) return;
    char name[32];
    for (int i = 1; i <= kAnswerSlots; ++i) {
        std::snprintf(name, sizeof(name), "view_answer_ring_%d", i);
        ShowView(name, false);
    }
    m_bGamePhaseEnabled = false;
    m_QMCanTouchScreen = true;
}

void PreFlightState::WrongAnswerAutoHint()
{
    int options[kOptionSlots];
    for (int i = 0; i < kOptionSlots; ++i)
        options[i] = PF_FractionAndIntMath::GetTextBoxMathValue(LookTextBox("option", i + 1)).whole;
    int answers[3] = {-1, -1, -1};
    bool matched[3] = {false, false, false};
    if (m_iCurrQuestionIndex >= 0) {
        const PF_DataSetManager::PF_Question& q = m_aQuestions[m_iCurrQuestionIndex];
        answers[0] = std::atoi(q.correct_answer_1);
        answers[1] = std::atoi(q.correct_answer_2);
        answers[2] = std::atoi(q.correct_answer_3);
    }
    char name[32];
    for (int i = 0; i < kOptionSlots; ++i) {
        if (options[i] == -1 || m_aOptionSlotState[i] == -1) continue;
        bool mark = false;
        for (int a = 0; a < 3; ++a) {
            if (!matched[a] && answers[a] != -1 && answers[a] == options[i]) {
                matched[a] = true;
                mark = true;
            }
        }
        if (mark) {
            std::snprintf(name, sizeof(name), "view_option_ring_%d", i + 1);
            ShowView(name, true);
        }
    }
}

void PreFlightState::WrongAnswerAutoHint_New()
{
    ++m_iWrongAnswerCount;
    if (m_iWrongAnswerCount == 1) {
        SayLine("MG_WEIGHT_CHAR_WA_ALT1", true);
    } else {
        SayLine("MG_WEIGHT_CHAR_WA_ALT4", true);
        WrongAnswerAutoHint();
    }
    m_bAnimateScale = true;
    m_iScaleResult = 1;
    for (int i = 0; i < kAnswerSlots; ++i) {
        if (m_aAnswerSlotState[i] == 2) continue;
        bool hid = false;
        for (int k = 0; k < 2; ++k) {
            gui::View* v = m_aAnswerViews[i][k];
            if (v != nullptr && v->m_bVisible) {
                v->m_bVisible = false;
                hid = true;
            }
        }
        if (hid || m_aAnswerSlotState[i] == 1) m_aAnswerSlotState[i] = 0;
    }
    m_iNumAnswersPlaced = 0;
    for (int i = 0; i < kOptionSlots; ++i) {
        if (m_aOptionSlotState[i] != 0) continue;
        PutOptionBack(i);
    }
}

// Every option and answer ring goes out.
void PreFlightState::WA_Hint_DeFlash(math::Fixed)
{
    char name[32];
    for (int i = 1; i <= kOptionSlots; ++i) {
        std::snprintf(name, sizeof(name), "view_option_ring_%d", i);
        ShowView(name, false);
    }
    for (int i = 0; i < kAnswerSlots; ++i) ShowView(m_aAnswerViews[i][2], false);
}

void PreFlightState::TutorialSetupInit()
{
    auto pos = [this](const char* p_szName) {
        gui::View* v = View(p_szName);
        return v ? math::Vec2D(v->m_vPos.x, v->m_vPos.y) : math::Vec2D();
    };
    m_vStylusStart = pos("stylusStartSpot");
    m_vOptionSpot = pos("optionPileSpot");
    m_vAnswerSpot = pos("answerSpot_1");
    m_vAnswerSpot2 = pos("answerSpot_2");
    m_vButtonSpot = pos("buttonSpot");
    if (m_pStylusView != nullptr) {
        m_pStylusView->SetPos(m_vStylusStart);
        m_pStylusView->m_bVisible = false;
    }
}

// The stylus shows its pressed frame and its next move starts from the beginning.
void PreFlightState::PressTutorialStylus()
{
    gui::VornakSprite* stylus = AsSprite(m_pStylusView);
    if (stylus != nullptr) {
        stylus->SetAnim("press_stylus");
        if (stylus->m_pSprite) {
            stylus->m_pSprite->SetFrame(5, false);
            stylus->m_pSprite->Stop();
        }
    }
    m_fStylusTime = 0;
    m_fTutorialTimer = 0;
}

// The option of slot index p_iIndex stands on its ring again, shown and free to take.
void PreFlightState::PutOptionBack(int p_iIndex)
{
    ReturnOptionHome(LookView("view_option", p_iIndex + 1), p_iIndex + 1);
    ShowGuiBasedOnSubLevel("option", p_iIndex + 1, true, true, false, false, false);
    m_aOptionSlotState[p_iIndex] = 1;
}

// An option value goes back to its ring.
void PreFlightState::ReturnOptionHome(gui::View* p_pOption, int p_iSlot)
{
    char ring[32];
    std::snprintf(ring, sizeof(ring), "view_option_ring_%d", p_iSlot);
    gui::View* home = View(ring);
    if (p_pOption != nullptr && home != nullptr) p_pOption->SetPos(math::Vec2D(home->m_vPos.x, home->m_vPos.y));
}

void PreFlightState::UpdateTutorialStylus(math::Fixed p_fDt, const math::Vec2D& p_vFrom, const math::Vec2D& p_vTo,
                                          gui::View* p_pCarried)
{
    m_fStylusTime += p_fDt;
    gui::View* stylus = m_pStylusView;
    if (stylus == nullptr) return;
    const math::Fixed t = m_fStylusTime > math::Fixed(1) ? math::Fixed(1) : m_fStylusTime;
    const math::Vec2D p(p_vFrom.x + (p_vTo.x - p_vFrom.x) * t, p_vFrom.y + (p_vTo.y - p_vFrom.y) * t);
    stylus->SetPos(p);
    if (p_pCarried != nullptr) p_pCarried->SetPos(math::Vec2D(p.x - math::Fixed(20), p.y - math::Fixed(20)));
}

void PreFlightState::TutorialVar1Start(math::Fixed p_fDt)
{
    const bool pile = IsPileLook();
    auto say = [&](const char* p_szPile, const char* p_szBasket) { SayLine(pile ? p_szPile : p_szBasket, false); };
    auto sfx = [&](const char* p_szPile, const char* p_szBasket) { PlaySFX(pile ? p_szPile : p_szBasket); };
    gui::VornakSprite* stylus = AsSprite(m_pStylusView);
    switch (m_iTutorialPhase) {
        case 0:
            if (VoicePlaying()) break;
            m_QMCanTouchScreen = false;
            say("MG_WEIGHT_CHAR_H2P_ALT_01", "MG_WEIGHT_CHAR_H2P_ALT_05");
            ShowView(m_pStylusView, true);
            ShowView("view_target_ring_1", true);
            m_iTutorialPhase = 1;
            break;
        case 1:
            if (VoicePlaying()) break;
            ShowView("view_target_ring_1", false);
            say("MG_WEIGHT_CHAR_H2P_ALT_02", "MG_WEIGHT_CHAR_H2P_ALT_06");
            m_iTutorialPhase = 2;
            break;
        case 2: {
            if (VoicePlaying()) break;
            m_fStylusTime = 0;
            say("MG_WEIGHT_CHAR_H2P_ALT_03", "MG_WEIGHT_CHAR_H2P_ALT_07");
            m_vOptionPoint = m_vOptionSpot;
            m_pTutorialCarried = nullptr;
            for (int i = 1; i <= kOptionSlots; ++i) {
                gui::View* v = LookView("view_option", i);
                if (v != nullptr && v->m_bVisible) {
                    m_vOptionPoint = math::Vec2D(v->m_vPos.x + math::Fixed(20), v->m_vPos.y + math::Fixed(20));
                    m_iTutorialOptionIndex = i;
                    m_pTutorialCarried = v;
                    break;
                }
            }
            m_vAnswerPoint = m_vAnswerSpot;
            for (int i = (pile || !m_bFirstSlotFixed) ? 1 : 2; i <= kAnswerSlots; ++i) {
                gui::View* v = LookView("view_answer", i);
                if (v != nullptr && (pile ? v->m_bVisible : !v->m_bVisible)) {
                    m_vAnswerPoint = math::Vec2D(v->m_vPos.x + math::Fixed(20), v->m_vPos.y + math::Fixed(20));
                    break;
                }
            }
            m_fTutorialTimer = 0;
            m_iTutorialPhase = 3;
            break;
        }
        case 3:
            UpdateTutorialStylus(p_fDt, m_vStylusStart, m_vOptionPoint, nullptr);
            m_fTutorialTimer += p_fDt;
            if (!VoicePlaying()) {
                PressTutorialStylus();
                m_iTutorialPhase = 4;
            }
            break;
        case 4:
            UpdateTutorialStylus(p_fDt, m_vOptionPoint, m_vAnswerPoint, m_pTutorialCarried);
            m_fTutorialTimer += p_fDt;
            if (m_fTutorialTimer > kTwoSeconds) {
                if (stylus != nullptr && stylus->m_pSprite) {
                    stylus->m_pSprite->SetFrame(6, false);
                    stylus->m_pSprite->Start();
                }
                m_iOptionIdSelected = 1;
                sfx("MG_WEIGHT_SFX_PILE1", "MG_WEIGHT_SFX_BASKET1");
                m_iTutorialPhase = 6;
            }
            break;
        case 6:
            if (!m_bConfirmEnabled) {
                if (View("view_btn_confirm")) View("view_btn_confirm")->TriggerEvent("enable", false, 1, -1);
                m_bTutorialEnabledConfirm = true;
            }
            sfx("MG_WEIGHT_SFX_PILE2", "MG_WEIGHT_SFX_BASKET2");
            m_iTutorialPhase = 7;
            break;
        case 7:
            m_fStylusTime = 0;
            m_iTutorialPhase = 8;
            break;
        case 8:
            if (VoicePlaying()) break;
            say("MG_WEIGHT_CHAR_H2P_ALT_04", "MG_WEIGHT_CHAR_H2P_ALT_08");
            m_iTutorialPhase = 9;
            break;
        case 9:
            if (VoicePlaying()) break;
            PressTutorialStylus();
            m_iTutorialPhase = 10;
            break;
        case 10:
            UpdateTutorialStylus(p_fDt, m_vAnswerPoint, m_vOptionPoint, m_pTutorialCarried);
            m_fTutorialTimer += p_fDt;
            if (m_fTutorialTimer > kTwoSeconds) {
                sfx("MG_WEIGHT_SFX_PILE1", "MG_WEIGHT_SFX_BASKET1");
                m_fTutorialTimer = 0;
                m_iTutorialPhase = 11;
            }
            break;
        case 11:
            m_fTutorialTimer += p_fDt;
            if (m_fTutorialTimer > kStylusPause) m_iTutorialPhase = 12;
            break;
        case 12:
            sfx("MG_WEIGHT_SFX_PILE2", "MG_WEIGHT_SFX_BASKET2");
            m_iTutorialPhase = 13;
            break;
        case 13:
            m_fStylusTime = 0;
            m_iTutorialPhase = 14;
            break;
        case 14:
            if (VoicePlaying()) break;
            HostAnim("talk_02");
            SayLine("MG_WEIGHT_CHAR_H2P_ALT_09", false);
            m_iTutorialPhase = 15;
            break;
        case 15:
            UpdateTutorialStylus(p_fDt, m_vOptionPoint, m_vButtonSpot, nullptr);
            if (!VoicePlaying()) {
                PlayViewAnim("image_btn_confirm", "select_confirm");
                SayLine("MG_WEIGHT_CHAR_H2P_END", false);
                m_iTutorialPhase = 16;
            }
            break;
        case 16:
        case 17:
            if (VoicePlaying()) break;
            if (m_iTutorialPhase == 16) {
                HostAnim("idle_02");
                if (m_bTutorialEnabledConfirm && View("view_btn_confirm"))
                    View("view_btn_confirm")->TriggerEvent("disable", false, 1, -1);
                m_bTutorialEnabledConfirm = false;
            }
            fe::Manager::FadeOut(kHalfSecond, math::Fixed(0), math::Fixed(0), math::Fixed(0), false);
            ShowView(m_pStylusView, false);
            ++m_iTutorialPhase;
            break;
        case 18:
            if (!fe::Manager::IsFadedOut()) break;
            if (GD() != nullptr) {
                if (IsPileLook())
                    GD()->m_bPreFlightVar1HowToPlayFirstTime = false;
                else
                    GD()->m_bPreFlightVar2HowToPlayFirstTime = false;
                GD()->Save();
            }
            m_QMCanTouchScreen = true;
            m_iTutorialPhase = 0;
            fe::Manager::FadeIn(kHalfSecond, false);
            m_bGamePhaseEnabled = false;
            // The value the stylus carried goes back to its slot.
            if (m_iTutorialOptionIndex >= 1) ReturnOptionHome(m_pTutorialCarried, m_iTutorialOptionIndex);
            m_pTutorialCarried = nullptr;
            SetupQuestion();
            break;
        default:
            break;
    }
}

bool PreFlightState::QuillsumTutorialParams(int p_iOperand1, int p_iOperand2, char* p_szParams, int p_iSize)
{
    const char* id = nullptr;
    if (p_iOperand1 >= 0 && p_iOperand1 <= 10 && p_iOperand2 >= 0 && p_iOperand2 <= 10)
        id = "QS.1.1";
    else if (p_iOperand1 >= 10 && p_iOperand1 <= 49 && p_iOperand2 >= 1 && p_iOperand2 <= 40)
        id = "QS.2.1";
    if (id == nullptr || p_szParams == nullptr || p_iSize <= 0) return false;
    std::snprintf(p_szParams, static_cast<size_t>(p_iSize), "tutorialId=%s&operand1=%d&operand2=%d&result=%d", id,
                  p_iOperand1, p_iOperand2, p_iOperand1 + p_iOperand2);
    return true;
}

void PreFlightState::PlayZQQuillsumTutorial(const char*, int p_iOperand1, int p_iOperand2, int)
{
    if (GD() != nullptr) GD()->m_bTutorialInputH4X = true;
    char params[256];
    if (QuillsumTutorialParams(p_iOperand1, p_iOperand2, params, sizeof(params))) {
        char path[256];
        const Glib::ustring base = Quendrix::Tavu::CSystemData::Instance()->GetBaseTutorialPath();
        std::snprintf(path, sizeof(path), "%sEnglishQuillsumTutorial.so", base.c_str());
        const Glib::ustring sPath(path);
        const Glib::ustring sParams(params);
        Quendrix::Tavu::CAppManager::Instance()->PushApp(sPath, &sParams);
    } else {
        DebugPrintf("No math-facts tutorial for the operands %d and %d\n", p_iOperand1, p_iOperand2);
    }
    m_QMCanTouchScreen = true;
}

}  // namespace zoq
