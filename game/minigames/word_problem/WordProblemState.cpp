/*
 * Runs a visit to the word game: it loads the screen, asks a series of questions with three answer
 * bubbles, judges the choices and hands over to the map or the next level. One member function at
 * a time is installed as the question phase; UpdateEnter and UpdateMain call it each frame, and it
 * installs its successor when done. UpdateQuestions picks a question and the reading phases
 * follow; touch and keys then both end in CheckAnswer, which starts the right or wrong sequence,
 * and NextQuestion closes the circle. Input counts only while m_bCanAnswer is set and no tutorial
 * runs. CleanUp frees what loading made, sprites before their files.
 */
#include "WordProblemState.h"
#include "shell/StateHelpers.h"

#include <cstdlib>
#include <cstring>

#include "learn/CLogger.h"
#include "data/GameData.h"
#include "minigames/MinigameCommon.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"
#include "flight/ZOQ_PFXManager.h"

namespace zoq {

namespace {

// Click answers input that is refused or has no effect, Select input that is accepted, so the
// player can hear the difference.
const char* const kWordClick = "h_ZELM_DefaultClickSfx_6";
const char* const kWordSelect = "L_ZELM_MenuSelectSfx_6";
const char* const kBack = "L_ZELM_BackSfx_6";

// The index is the d-pad position: 0 to 2 are the bubbles, with the same numbers as elsewhere, 3
// is hint and 4 is repeat. MoveDpad and PressCurrButtonViewSelected rely on this order, and the
// three tables must stay parallel.
const char* const kDpadGuiImages[WordProblemState::DPAD_ELEMENTS] = {
    "image_bubble_1", "image_bubble_2", "image_bubble_3", "image_btn_hint", "image_btn_repeat"};
const char* const kDpadSelectAnim[WordProblemState::DPAD_ELEMENTS] = {"select_bubble", "select_bubble", "select_bubble",
                                                                      "select_hint", "select_repeat"};
const char* const kDpadNormalAnim[WordProblemState::DPAD_ELEMENTS] = {"normal_bubble", "normal_bubble", "normal_bubble",
                                                                      "normal_hint", "normal_repeat"};

// Gives an empty string for a null view, a view that is no sprite, or one without a name, so
// callers can compare the result without testing it first.
const char* SpriteAnimName(gui::View* p_pView)
{
    gui::VornakSprite* pSprite = dynamic_cast<gui::VornakSprite*>(p_pView);
    if (pSprite == nullptr || pSprite->m_pSprite == nullptr) return "";
    const char* sz = pSprite->m_pSprite->m_currAnim.GetName();
    return sz != nullptr ? sz : "";
}

// Does nothing for a null view or one without a sprite, so a layout that lacks a picture only
// loses its animation.
void SetSpriteAnim(gui::View* p_pView, const char* p_szAnim)
{
    gui::VornakSprite* pSprite = dynamic_cast<gui::VornakSprite*>(p_pView);
    if (pSprite != nullptr && pSprite->m_pSprite != nullptr) pSprite->SetAnim(p_szAnim);
}

}  // namespace

dravik::BaseState* WordProblemState::Create(void* p_pParam0, void* p_pParam1)
{
    return new WordProblemState(p_pParam0, p_pParam1);
}

// Owns the level manager and the two data arrays from here on; LoadAssets fills the arrays later.
// A -1 means none for the selected bubble, the removed bubble and the d-pad position. For
// m_iSequentialQuestion it makes the first increment land on question 0.
WordProblemState::WordProblemState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_pLevelMgr(new LevelManager(2)),
      m_lWPQuestions(new WP_DataSetManager::WP_Question[WP_DataSetManager::MAX_QUESTIONS]),
      m_lWPSublevels(new WP_DataSetManager::WP_Sublevel[WP_DataSetManager::MAX_SUBLEVELS]),
      m_QuestionPhase(this),
      m_iRealSubLevel(0),
      m_iCurrSubLevelIndex(0),
      m_iQuestionIndex(0),
      m_iSequentialQuestion(-1),
      m_iQuestionsAsked(0),
      m_iMaxQuestions(WP_QUESTIONS_PER_VISIT),
      m_iCorrectBubble(0),
      m_iSelectedBubble(-1),
      m_iRemovedBubble(-1),
      m_iWA_Count(0),
      m_iHintLevel(1),
      m_iCorrectBubbleBagCount(0),
      m_bAssessAnswer(true),
      m_bNoWrongAnswers(true),
      m_bCanAnswer(false),
      m_bHintKeyEnabled(true),
      m_bTutorialActive(false),
      m_bRepeatRequested(false),
      m_bTutorialHintMark(false),
      m_bShowAnswerAfterWrong(false),
      m_bDpadUsed(false),
      m_bDpadPressBusy(false),
      m_iDpadSelectIndex(-1),
      m_bFirstQuestion(true),
      m_iBanterStep(0),
      m_iReadStep(0),
      m_iWAStep(0),
      m_iIdlePromptStep(0),
      m_iIntroStep(0),
      m_iPraiseStep(0),
      m_iExchangeStep(0),
      m_iOutroStep(0),
      m_iHowToPlayStep(0),
      m_iDynTutStep(0),
      m_iOperand1(0),
      m_iOperand2(0),
      m_iWAVariation(0),
      m_iHowToPlayReplayQuestion(-1),
      m_iPraiseBagCount(0),
      m_bDoppleRunning(false),
      m_bStylusMoving(false),
      m_iCupcakesToAnimate(0),
      m_bCupcakesDrawn(false),
      m_pRootView(nullptr),
      m_pMiniBubbles(nullptr),
      m_pHostSprite(nullptr),
      m_pDoppleSprite(nullptr),
      m_pPlayerSpot(nullptr),
      m_pDoppleSpot(nullptr),
      m_pGemView(nullptr),
      m_pGemImage(nullptr),
      m_pBackButton(nullptr),
      m_pConfirmView(nullptr),
      m_pConfirmImage(nullptr),
      m_pStylusView(nullptr),
      m_pStylusStartSpot(nullptr),
      m_pHtpAnsSpot(nullptr),
      m_pHtpDoneSpot(nullptr),
      m_pTutorialView(nullptr),
      m_bVariantMade(false),
      m_bWorldSpriteLoaded(false),
      m_pPFXManager(nullptr),
      m_pPoofEffect(nullptr)
{
    m_eStateID = STATE_WORD_PROBLEM;
    for (int i = 0; i < WP_DataSetManager::MAX_QUESTIONS; ++i) WP_DataSetManager::ClearQuestion(m_lWPQuestions[i]);
    for (int i = 0; i < WP_DataSetManager::MAX_SUBLEVELS; ++i) WP_DataSetManager::ClearSublevel(m_lWPSublevels[i]);
    for (int b = 0; b < BUBBLES; ++b) {
        m_abBubbleHidden[b] = m_abSavedBubbleHidden[b] = false;
        m_lCorrectBubbleBag[b] = 0;
        m_lPraiseBag[b] = 0;
        m_lSavedAnswerTexts[b][0] = '\0';
        m_lAnswerTextBoxes[b] = nullptr;
        m_lBubbles[b] = nullptr;
        m_lSignSpots[b] = nullptr;
        m_lSigns[b] = nullptr;
    }
    // This array has one entry more than there are bubbles, for the mini bubbles, so it is cleared
    // in a loop of its own and not with the others above.
    for (bool& b : m_abBubbleShown) b = false;
    for (gui::View*& p : m_lPileSpots) p = nullptr;
    for (vornak::Sprite*& p : m_lGems) p = nullptr;
    for (int i = 0; i < CUPCAKES; ++i) m_lCupcakes[i] = m_lCupcakePlates[i] = nullptr;
    for (gui::View*& p : m_lDpadViews) p = nullptr;
    m_sCorrectBubbleBuff[0] = m_sQuestionString[0] = m_sQuestionParamForDebug[0] = '\0';
    m_sAudioDialogueNameBuff[0] = m_sPraiseBuff[0] = m_szLine[0] = '\0';
    m_sHostSpritePath[0] = m_sDoppleSpritePath[0] = m_sDopplePathUsed[0] = '\0';
    str::cpy(m_sChosenAnswer, sizeof m_sChosenAnswer, "no selection");
    GameData* gd = GameData::m_pInstance;
    // The log line is built without GameData too, and the waypoint is read only for a journey from
    // 1 to JOURNEYS, because the table is indexed with the journey minus one.
    DebugPrintf(
        "\nIN WORD PROBLEM CONSTRUCTOR. ThemeID/Journey = %d, Leg = %d, Waypoint = %d\n",
        gd ? gd->GetThemeIDForAssets() : 0, gd ? gd->m_iCurrentLeg : 0,
        (gd && gd->m_iThemeID >= 1 && gd->m_iThemeID <= GameData::JOURNEYS) ? gd->m_iWaypoint[gd->m_iThemeID - 1] : 0);
}

// CleanUp leaves the question and sublevel arrays alone, so they last as long as the object and
// are freed only here.
WordProblemState::~WordProblemState()
{
    WordProblemState::CleanUp();
    delete[] m_lWPQuestions;
    delete[] m_lWPSublevels;
}

// ---- small helpers -------------------------------------------------------------

void WordProblemState::Voice(const char* p_szID, bool p_bQueue)
{
    PlayVoice(p_szID, p_bQueue);
}

void WordProblemState::Sfx(const char* p_szID)
{
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlaySFXByID(p_szID, true, false, -1, true);
}

void WordProblemState::Click()
{
    Sfx(kWordClick);
}

void WordProblemState::Select()
{
    Sfx(kWordSelect);
}

// Without GameData this says no voice is playing, so steps that wait for a line to end move on
// instead of hanging.
bool WordProblemState::VoicePlaying() const
{
    return GameData::m_pInstance != nullptr && GameData::m_pInstance->IsVoicePlaying();
}

// The host sprite is missing when its file could not be loaded; the sequences then run on with
// voice alone.
void WordProblemState::HostAnim(const char* p_szAnim)
{
    if (m_pHostSprite != nullptr) m_pHostSprite->SetAnim(p_szAnim, false);
}

void WordProblemState::DoppleAnim(const char* p_szAnim)
{
    if (m_pDoppleSprite != nullptr) m_pDoppleSprite->SetAnim(p_szAnim, false);
}

void WordProblemState::BubbleAnim(int p_iBubble, const char* p_szAnim)
{
    if (p_iBubble >= 0 && p_iBubble < BUBBLES) SetSpriteAnim(m_lBubbles[p_iBubble], p_szAnim);
}

// The d-pad passes its own positions here: hint and repeat (3 and 4) and no selection (-1) lie
// outside the bubbles and are therefore never gone.
bool WordProblemState::BubbleGone(int p_iBubble) const
{
    if (p_iBubble < 0 || p_iBubble >= BUBBLES) return false;
    // A bubble taken away after a wrong answer stays gone for the rest of the question.
    if (m_abBubbleHidden[p_iBubble]) return true;
    // The sprite's current animation is the record: from the start of the pop until another
    // animation is set, the bubble counts as gone.
    return str::cmp(SpriteAnimName(m_lBubbles[p_iBubble]), "disappear_bubble") == 0;
}

// Looks to the right from the selected bubble, wrapping round, for the first element still there.
// With bubble 2 gone it goes from 2 to 3, the hint button. Hint and repeat are never gone, so the
// search finds a place.
void WordProblemState::MoveDpadOffGoneBubble()
{
    const int k = m_iDpadSelectIndex;
    if (k < 0 || k >= BUBBLES || !BubbleGone(k)) return;
    for (int i = 1; i < DPAD_ELEMENTS; ++i) {
        const int next = (k + i) % DPAD_ELEMENTS;
        if (!BubbleGone(next)) {
            m_iDpadSelectIndex = next;
            return;
        }
    }
}

// The text is read back from the box, so the piles and signs built from it match the equation the
// player sees. A bad index or a missing box gives an empty string.
const char* WordProblemState::AnswerText(int p_iBubble) const
{
    if (p_iBubble < 0 || p_iBubble >= BUBBLES || m_lAnswerTextBoxes[p_iBubble] == nullptr) return "";
    const char* sz = m_lAnswerTextBoxes[p_iBubble]->GetText();
    return sz != nullptr ? sz : "";
}

// Tests first and adds the frame time afterwards, so it is true on a call after the limit was
// reached. With a limit of 0.5 and frames of 0.25 the tests see 0, 0.25 and 0.5: the third call
// passes, or the fourth when p_bStrict asks for more than the limit. The timer is not reset, which
// is the caller's job.
bool WordProblemState::TimerPassed(math::Fixed p_fDt, float p_fSeconds, bool p_bStrict)
{
    const math::Fixed fLimit(p_fSeconds);
    if (p_bStrict ? m_fPhaseTimer > fLimit : m_fPhaseTimer >= fLimit) return true;
    m_fPhaseTimer += p_fDt;
    return false;
}

int WordProblemState::GetSubLevelDatasetIndex(const char* p_szName)
{
    str::print(m_szDebugText, sizeof m_szDebugText, "Sublevel: %s", p_szName ? p_szName : "");
    DebugPrintf("\nGetSubLevelDatasetIndex: this is p_sSubLevel %s \n", p_szName ? p_szName : "");
    return WP_SublevelDatasetIndex(p_szName);
}

// The hint is logged under the level manager's present sublevel, whereas ReportAnswer uses the
// sublevel noted when the question was picked.
void WordProblemState::LogHintPressed()
{
    DebugPrintf("QMDEBUG: HINT PRESSED m_sQuestionString = %s, id = %d\n", m_sQuestionString, m_iRealSubLevel + 1);
    char szEmpty[1] = {'\0'};
    if (CLogger::m_pInstance != nullptr)
        CLogger::m_pInstance->LogHint(szEmpty, WP_QUESTION_ID_BASE + m_pLevelMgr->GetSublevelNum());
}

// ---- loading and lifecycle -------------------------------------------------------

void WordProblemState::LoadAssets()
{
    WP_DataSetManager::LoadDataSet(m_lWPQuestions, m_lWPSublevels);
    ZOQBaseState::LoadAssets();
    LoadView();
    LoadDynamicTutorialScreen();
    LoadPFX();
}

// A second call keeps the existing manager. The poof effect belongs to that manager, so
// m_pPoofEffect is only a borrowed pointer and is never deleted by itself.
void WordProblemState::LoadPFX()
{
    if (m_pPFXManager != nullptr) return;
    m_pPFXManager = new ZOQ_PFXManager();
    m_pPoofEffect = m_pPFXManager->Add("Effects/PFX/PFX_doppleganger_pooof.pfx", false);
}

void WordProblemState::Init()
{
    const char* szName = m_pLevelMgr->GetSublevelName();
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogGadgetStart("WP", szName ? szName : "");
    ZOQBaseState::Init();
    m_iRealSubLevel = m_pLevelMgr->GetSublevelNum();
    // Replaces the default limit from the constructor with the one for the current leg.
    m_iMaxQuestions = GetMaxNumOfQuestionsForCurrLeg();
    m_iIntroStep = 0;
    SetQuestionPhase(&WordProblemState::PlayIntro);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlayBGMByID("MG_WORD_MUS", math::Fixed(0.9f));
}

void WordProblemState::Update(math::Fixed p_fDt)
{
    ZOQBaseState::Update(p_fDt);
    if (m_pRootView != nullptr) m_pRootView->Process(p_fDt);
    if (m_pPFXManager != nullptr) m_pPFXManager->Update(p_fDt);
    // PlayGameEnd_VO sets the flag and the starting x. The runner then covers 500 units a second,
    // so a frame of 0.02 seconds moves it by 10, at the height of its spot.
    if (m_bDoppleRunning && m_pDoppleSprite != nullptr) {
        m_fDoppleX += math::Fixed(500) * p_fDt;
        m_pDoppleSprite->m_vPos =
            math::Vec2D(m_fDoppleX, m_pDoppleSpot != nullptr ? m_pDoppleSpot->m_vPos.y : m_pDoppleSprite->m_vPos.y);
        m_pDoppleSprite->Update(p_fDt);
    }
}

// Steps the phase during the entering stage too, so the intro that Init installed need not wait
// for UpdateMain.
void WordProblemState::UpdateEnter(math::Fixed p_fDt)
{
    m_fDtForPhase = p_fDt;
    if (m_QuestionPhase.m_bEnabled) m_QuestionPhase(p_fDt);
    ZOQBaseState::UpdateEnter(p_fDt);
}

void WordProblemState::UpdateMain(math::Fixed p_fDt)
{
    m_fDtForPhase = p_fDt;
    if (m_pHostSprite != nullptr) m_pHostSprite->Update(p_fDt);
    if (m_pDoppleSprite != nullptr) m_pDoppleSprite->Update(p_fDt);
    if (m_bStylusMoving) InterpolateItem(p_fDt, m_vStylusStart, m_vStylusAnswer, m_pStylusView);
    // An equation shows while its bubble is up: the box lives in the bubble's
    // view, which stays visible while the bubble pops away.
    for (int b = 0; b < BUBBLES; ++b)
        if (m_lAnswerTextBoxes[b] != nullptr)
            m_lAnswerTextBoxes[b]->m_bVisible = m_abBubbleShown[b] && !m_abBubbleHidden[b];
    // The cupcakes are children of the tutorial view and advance with it.
    if (m_pTutorialView != nullptr) m_pTutorialView->Update(p_fDt);
    // The phase runs after the sprites have advanced and before the idle test below, which
    // therefore sees any change the phase has just made to m_bCanAnswer or to itself.
    if (m_QuestionPhase.m_bEnabled) m_QuestionPhase(p_fDt);

    // The idle prompt starts only while the game waits for an answer: a
    // sequence that runs towards the next question is never cut off by it.
    const bool bAwaiting = !m_QuestionPhase.m_bEnabled && m_bCanAnswer && !m_bTutorialActive;
    // Speech and running sequences hold the timer at zero, so the idle time counts only from the
    // moment the player could really answer.
    if (VoicePlaying() || !bAwaiting) m_fInactivityTimer = 0;
    // The prompt is itself a phase. While it is enabled bAwaiting is false and the timer stays at
    // zero, so the prompt cannot start again on top of itself.
    if (m_fInactivityTimer >= math::Fixed(15)) {
        m_fInactivityTimer = 0;
        DebugPrintf("\n>>> INACTIVE!!! \n");
        m_iIdlePromptStep = 0;
        SetQuestionPhase(&WordProblemState::PlayHintVO);
    }
}

// The order is the depth, as later pictures cover earlier ones: the layout lies at the back, then
// the characters, gems and signs, then the tutorial and the effects. Characters, gems and signs
// are not views of the layout, so they must be drawn here by hand.
void WordProblemState::Render()
{
    if (m_pRootView != nullptr) m_pRootView->Render(true);
    if (m_pDoppleSprite != nullptr) m_pDoppleSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    if (m_pHostSprite != nullptr) m_pHostSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    if (m_bCupcakesDrawn)
        for (gui::View* pCupcake : m_lCupcakes)
            if (pCupcake != nullptr) pCupcake->Render(true);
    for (vornak::Sprite* pGem : m_lGems)
        if (pGem != nullptr && pGem->m_bVisible) pGem->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    for (vornak::Sprite* pSign : m_lSigns)
        if (pSign != nullptr && pSign->m_bVisible) pSign->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    if (m_pTutorialView != nullptr && m_pTutorialView->m_bVisible) m_pTutorialView->Render(true);
    if (m_pPFXManager != nullptr) m_pPFXManager->Render();
    ZOQBaseState::Render();
}

// May run more than once, as the destructor calls it again. Each pointer is nulled after its
// delete, and each path or flag is cleared after its unload, so a second pass finds nothing left
// to free.
void WordProblemState::CleanUp()
{
    GameData* gd = GameData::m_pInstance;
    // Both pointers are null after the first pass, so a later call from the destructor does not
    // fade the music or stop the sounds of whatever plays by then.
    if (gd != nullptr && (m_pRootView != nullptr || m_pLevelMgr != nullptr)) {
        gd->FadeOutBGM(math::Fixed(0.2f));
        gd->StopSFX();
    }
    // No phase may run from here on: the phases use sprites, views and the level manager, which
    // are about to go.
    m_QuestionPhase.m_bEnabled = false;
    if (m_pPFXManager != nullptr) {
        m_pPFXManager->ClearPFX();
        delete m_pPFXManager;
        m_pPFXManager = nullptr;
        m_pPoofEffect = nullptr;
    }
    delete m_pHostSprite;
    m_pHostSprite = nullptr;
    delete m_pDoppleSprite;
    m_pDoppleSprite = nullptr;
    // The sprite is deleted before its file is unloaded. LoadView empties the path when the file
    // could not be loaded, so Unload is called only for a file that was.
    if (m_sHostSpritePath[0] != '\0') {
        vornak::Sprite::Unload(m_sHostSpritePath);
        m_sHostSpritePath[0] = '\0';
    }
    // The variant goes after the doppelganger sprite that was made from it. The name must match
    // the one LoadView gave to CreateVariant.
    if (m_bVariantMade) {
        vornak::Sprite::DestroyVariant("ganger_bexil_handle");
        m_bVariantMade = false;
    }
    for (vornak::Sprite*& pGem : m_lGems) {
        delete pGem;
        pGem = nullptr;
    }
    for (vornak::Sprite*& pSign : m_lSigns) {
        delete pSign;
        pSign = nullptr;
    }
    // The looked-up views belong to the two roots: deleting a root deletes them.
    for (int b = 0; b < BUBBLES; ++b) {
        m_lAnswerTextBoxes[b] = nullptr;
        m_lBubbles[b] = nullptr;
        m_lSignSpots[b] = nullptr;
    }
    for (gui::View*& p : m_lPileSpots) p = nullptr;
    for (gui::View*& p : m_lDpadViews) p = nullptr;
    for (int i = 0; i < CUPCAKES; ++i) m_lCupcakes[i] = m_lCupcakePlates[i] = nullptr;
    m_pMiniBubbles = nullptr;
    m_pPlayerSpot = m_pDoppleSpot = m_pGemView = m_pBackButton = m_pConfirmView = m_pConfirmImage = nullptr;
    m_pGemImage = nullptr;
    m_pStylusView = m_pStylusStartSpot = m_pHtpAnsSpot = m_pHtpDoneSpot = nullptr;
    delete m_pRootView;
    m_pRootView = nullptr;
    // Gems and signs all come from this one file, so it is unloaded only after the loops above
    // have deleted them. The path must stay the same as the one LoadView preloads.
    if (m_bWorldSpriteLoaded) {
        vornak::Sprite::Unload("vornak/world_game/world_game.vnkb");
        m_bWorldSpriteLoaded = false;
    }
    delete m_pTutorialView;
    m_pTutorialView = nullptr;
    delete m_pLevelMgr;
    m_pLevelMgr = nullptr;
}

// ---- the question cycle ---------------------------------------------------------

void WordProblemState::UpdateQuestions(math::Fixed)
{
    // Must come before the hidden flags are cleared below. BubbleDisappear reads them, and a
    // bubble that was taken away is then simply made invisible and does not pop a second time.
    ClearVisuals(-1);
    m_iRemovedBubble = -1;
    m_bAssessAnswer = true;
    m_iHintLevel = 1;
    m_sChosenAnswer[0] = '\0';
    m_sQuestionString[0] = '\0';
    m_iWA_Count = 0;
    for (bool& b : m_abBubbleHidden) b = false;
    m_bShowAnswerAfterWrong = false;
    m_iSelectedBubble = -1;

    m_iRealSubLevel = m_pLevelMgr->GetSublevelNum();
    m_iCurrSubLevelIndex = GetSubLevelDatasetIndex(WP_SublevelName(m_iRealSubLevel));
    // WP_UsableRecord may give another record than the one asked for, or a negative number when
    // none has a question.
    const int iRecord = WP_UsableRecord(m_lWPSublevels, m_iCurrSubLevelIndex);
    if (iRecord < 0) {
        // Nothing to ask: the visit ends as if its questions were done.
        DebugPrintf("WordProblemState: the data set has no question; the visit ends\n");
        m_QuestionPhase.m_bEnabled = false;
        // EndVisit is called directly because NextQuestion would come back here, and with
        // auto-levelling off it would do so without end.
        EndVisit();
        return;
    }
    if (iRecord != m_iCurrSubLevelIndex) {
        DebugPrintf("WordProblemState: record %d has no question; record %d is used\n", m_iCurrSubLevelIndex, iRecord);
        m_iCurrSubLevelIndex = iRecord;
    }
    const WP_DataSetManager::WP_Sublevel& rSub = m_lWPSublevels[m_iCurrSubLevelIndex];
    GameData* gd = GameData::m_pInstance;
    int n = gd != nullptr ? gd->GetWPRandomQuestionIndex(m_iCurrSubLevelIndex, rSub.m_iNumQuestions) : 1;
    // The drawn number counts from 1. Anything outside the record's range becomes 1, so the index
    // below stays among its questions.
    if (n < 1 || n > rSub.m_iNumQuestions) n = 1;
    // Remembered for ReportAnswer, since the cheat keys can move the level manager to another
    // sublevel while this question is still on the screen.
    m_iQuestionSubLevel = m_pLevelMgr->GetSublevelNum();
    if (m_bAutoLevellingOff) {
        // Goes through the record in order and starts over at its end: with 5 questions the
        // numbers run 0 to 4 and then 0 again. The >= also catches a change to a record with fewer
        // questions.
        if (++m_iSequentialQuestion >= rSub.m_iNumQuestions) m_iSequentialQuestion = 0;
        m_iQuestionIndex = rSub.m_iFirstQuestion + m_iSequentialQuestion;
        DebugPrintf("\n>>>>>>>>>>>>>>>>>>>>>>> DEBUG INCREMENTAL QUESTION, m_iQuestionIndex = %d\n", m_iQuestionIndex);
    } else {
        // Turns the number within the record into an index of the whole question array: a first
        // question of 40 and a draw of 3 give 42.
        m_iQuestionIndex = rSub.m_iFirstQuestion + n - 1;
    }
    const WP_DataSetManager::WP_Question& rQ = m_lWPQuestions[m_iQuestionIndex];

    int iWrong1 = 1;
    int iWrong2 = 2;
    WP_DrawWrongAnswers(rQ.m_iLastAnswerIndex, iWrong1, iWrong2);
    str::print(m_sAudioDialogueNameBuff, sizeof m_sAudioDialogueNameBuff, "%d", iWrong2);

    if (gd != nullptr)
        gd->GrabRandomAudioHandle(m_sCorrectBubbleBuff, "", static_cast<BexilTheme>(0), 3, m_iCorrectBubbleBagCount,
                                  m_lCorrectBubbleBag, false, false);
    else
        str::cpy(m_sCorrectBubbleBuff, sizeof m_sCorrectBubbleBuff, "1");
    int lAnswers[BUBBLES];
    // lAnswers holds equation indices, one for each bubble, and the return value names the bubble
    // with equation 0, the right answer. If that is bubble 1 and the wrong draws are 2 and 3, the
    // bubbles 0 and 2 show equations 2 and 3.
    m_iCorrectBubble = WP_PlaceAnswers(std::atoi(m_sCorrectBubbleBuff), iWrong1, iWrong2, lAnswers);
    DebugPrintf("Right answer in bubble %d\n", m_iCorrectBubble);
    for (int b = 0; b < BUBBLES; ++b) {
        int a = lAnswers[b];
        // Keeps the index within this question's equations; m_iLastAnswerIndex is itself a valid
        // index, hence the > and not >=.
        if (a < 0 || a > rQ.m_iLastAnswerIndex) a = 0;
        if (m_lAnswerTextBoxes[b] != nullptr) m_lAnswerTextBoxes[b]->SetText(rQ.m_lEquations[a]);
    }

    str::print(m_sQuestionString, sizeof m_sQuestionString, "%s", rQ.m_lEquations[0]);
    DebugPrintf("Correct Answer is: %s\n", m_sQuestionString);
    str::print(m_sQuestionParamForDebug, sizeof m_sQuestionParamForDebug,
               "RealSublevel=%d, QnSublevel=%d, QnRange=%d to %d, RndBase=%d, Qn_Id=%d, Qn_String=%s", m_iRealSubLevel,
               m_iCurrSubLevelIndex, rSub.m_iFirstQuestion, rSub.m_iFirstQuestion + rSub.m_iNumQuestions - 1, n - 1,
               m_iQuestionIndex, rQ.m_lEquations[0]);
    DebugPrintf("%s\n", m_sQuestionParamForDebug);

    // Only the first question of the visit gets step 0 of the banter; later ones start at step 1.
    m_iBanterStep = m_bFirstQuestion ? 0 : 1;
    m_bFirstQuestion = false;
    m_fPhaseTimer = 0;
    SetQuestionPhase(&WordProblemState::ReadBanter);
}

// Judges by the number of the bubble, not by its text. A -1 records that nothing was chosen and
// changes nothing else, so it counts neither as right nor as wrong.
void WordProblemState::CheckAnswer(int p_iBubble)
{
    if (p_iBubble == -1) {
        str::cpy(m_sChosenAnswer, sizeof m_sChosenAnswer, "no selection");
        return;
    }
    if (p_iBubble < 0 || p_iBubble >= BUBBLES) return;
    str::print(m_sChosenAnswer, sizeof m_sChosenAnswer, "%s", AnswerText(p_iBubble));
    DebugPrintf("\nSelected answer %s\n", m_sChosenAnswer);
    DebugPrintf("\nCorrect answer %s\n", m_sQuestionString);
    if (p_iBubble == m_iCorrectBubble) {
        DebugPrintf("\nGot correct answer %s\n", m_sChosenAnswer);
        m_bHintKeyEnabled = false;
        GotCorrectAnswerAdmin();
    } else {
        DebugPrintf("\nGot WRONG answer %s\n", m_sChosenAnswer);
        GotWrongAnswerAdmin();
    }
    // Cleared only after the answer was reported, because ReportAnswer passes this flag on. The
    // first answer to a question is thus assessed and later tries are not, until UpdateQuestions
    // sets the flag again.
    m_bAssessAnswer = false;
}

// Passes the answer to the level manager and deals with a change of sublevel. Any change refreshes
// m_iRealSubLevel, but only a rise is logged and shown to the player.
void WordProblemState::ReportAnswer(bool p_bCorrect)
{
    // With auto-levelling off even a first answer goes in as not assessed.
    if (m_bAutoLevellingOff) m_bAssessAnswer = false;
    m_iRealSubLevel = m_pLevelMgr->GetSublevelNum();
    const eSublevelChange r =
        m_pLevelMgr->QuestionAnswered(p_bCorrect, "", "", WP_QUESTION_ID_BASE + m_iQuestionSubLevel, m_bAssessAnswer);
    if (r == SUBLEVEL_UNCHANGED) return;
    m_iRealSubLevel = m_pLevelMgr->GetSublevelNum();
    if (r != SUBLEVEL_UP) return;
    DebugPrintf("Level UP!\n");
    const char* szName = WP_SublevelName(m_iRealSubLevel);
    // The trackers mark the arrival at exactly these two sublevels, so a rise to another one logs
    // neither.
    if (str::cmp(szName, "2.2") == 0) LogTracker(WP_TRACKER_TO_2_2);
    if (str::cmp(szName, "3.2") == 0) LogTracker(WP_TRACKER_TO_3_2);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->ShowLevelUp();
}

void WordProblemState::GotCorrectAnswerAdmin()
{
    ReportAnswer(true);
    Sfx("h_ZELM_CorrectAnswerSfx_6");
    HostAnim("correct_01");
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->GotCA(MapMinigames(2));
    // ClearThoughtClouds starts from this step and timer, and the closing scene uses the same step
    // counter, so both are set before the phase is installed.
    m_iOutroStep = 0;
    m_fPhaseTimer = 0;
    SetQuestionPhase(&WordProblemState::ClearThoughtClouds);
}

void WordProblemState::GotWrongAnswerAdmin()
{
    // Holds for the rest of the visit and costs the badge that PlayGameEnd_VO gives for a visit
    // without mistakes.
    m_bNoWrongAnswers = false;
    ReportAnswer(false);
    Sfx("h_ZELM_WrongAnswerSfx_6");
    HostAnim("incorrect_01");
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->GotWA(MapMinigames(2));
    m_iWAStep = 0;
    SetQuestionPhase(&WordProblemState::PlayWA_VO);
}

// Called when a question is completely finished, so the count is of questions done. With a limit
// of 5 the fifth call makes it 5 and ends the visit, unless auto-levelling is off, when another
// question always follows.
void WordProblemState::NextQuestion()
{
    ++m_iQuestionsAsked;
    DebugPrintf("NEW QUESTION, total questions = %d\n", m_iQuestionsAsked);
    m_iBanterStep = 1;
    if (m_iQuestionsAsked < m_iMaxQuestions || m_bAutoLevellingOff) {
        SetQuestionPhase(&WordProblemState::UpdateQuestions);
        return;
    }
    EndVisit();
}

// Shared by the normal end and by a data set with no question. The minigame is recorded as played
// before NextLevel is asked to move on from this state.
void WordProblemState::EndVisit()
{
    LogActivityExit();
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    gd->PlayedMinigame(MapMinigames(2));
    gd->NextLevel(this);
}

// The B button passes true, which also shows the back button being pressed; a touch passes false.
void WordProblemState::PressBackButton(bool p_bPressed)
{
    // A screen that has chosen where it goes takes no second back: another
    // request would restart the fade-out and stop the activity again.
    if (IsLeaving()) return;
    if (p_bPressed) SetSpriteAnim(m_pBackButton, "press_back_btn");
    if (m_pRootView != nullptr) m_pRootView->TriggerEvent("finish", true, 1, -1);
    LogActivityExit();
    // Stops the running sequence, so it cannot speak another line or start a new question while
    // the screen goes away.
    m_QuestionPhase.m_bEnabled = false;
    ChangeState(StateHash(STATE_MAP), true);
}

// ---- input ------------------------------------------------------------------------

bool WordProblemState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr || DropWhileLeaving(p_szFunction)) return true;
    GameData* gd = GameData::m_pInstance;
    if (str::cmp(p_szFunction, "Back") == 0) {
        if (m_bTutorialActive) {
            Click();
        } else {
            Sfx(kBack);
            PressBackButton(false);
        }
        return true;
    }
    if (str::cmp(p_szFunction, "pause_button_touched") == 0) {
        if (!m_bTutorialActive) {
            if (gd != nullptr) gd->m_bPauseRequested = true;
            return true;
        }
        Click();
    }
    const bool bHint = str::icmp(p_szFunction, "hint_button_touched") == 0;
    const bool bRepeat = str::icmp(p_szFunction, "repeat_button_touched") == 0;
    const bool bBubble = str::cmp(p_szFunction, "bubbleTouched") == 0;
    // The gate for hint, repeat and bubbles together: outside the time for answering they only
    // click, so a touch cannot cut into a line or a sequence.
    if ((bHint || bRepeat || bBubble) && (!m_bCanAnswer || m_bTutorialActive)) {
        Click();
    } else if (bBubble) {
        const int b = CallParamInt(p_pParams, p_iCount);
        if (b < 0 || b >= BUBBLES) {
            // Only three bubbles exist: another number answers nothing.
            DebugPrintf("WordProblemState: bubbleTouched %d is not a bubble\n", b);
            Click();
        } else if (!BubbleGone(b)) {
            m_iSelectedBubble = b;
            // Closed before the answer is judged, so a quick second touch meets the gate above and
            // is not taken as another answer.
            m_bCanAnswer = false;
            DebugPrintf("\nbubble touched %d\n", b);
            // The removed bubble is left out, because setting its normal animation would bring it
            // back to the screen.
            for (int i = 0; i < BUBBLES; ++i)
                if (i != m_iRemovedBubble) BubbleAnim(i, "normal_bubble");
            BubbleAnim(b, "select_bubble");
            CheckAnswer(b);
        } else {
            m_iSelectedBubble = b;
            Click();
        }
    } else if (str::cmp(p_szFunction, "bexil_onTouch") == 0) {
        DebugPrintf("\nbexil_onTouch\n");
    } else if (str::cmp(p_szFunction, "repeat_button_touched") == 0) {
        m_bRepeatRequested = true;
        m_bTutorialHintMark = false;
        Select();
        DebugPrintf("\nrepeat_button_touched\n");
        ReadQuestion(math::Fixed(1));
    } else if (str::cmp(p_szFunction, "hint_button_touched") == 0) {
        Select();
        // Asking for help counts as activity, so the idle prompt does not follow straight after
        // the hint.
        ZeroOutInactivityTimers();
        LogHintPressed();
        PlayHint(math::Fixed(0));
    }
    if (!m_bTutorialActive) ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
    return true;
}

void WordProblemState::ProcessInput(math::Fixed p_fDt)
{
    if (io::Input::s_bHideInput) return;
    GameData* gd = GameData::m_pInstance;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if (uPressed & io::Input::BUTTON_B) {
        if (m_bTutorialActive) {
            Click();
        } else {
            PressBackButton(true);
            Sfx(kBack);
            // Nothing more is read in this frame, so a key pressed together with B cannot answer a
            // question on a screen that is being left.
            return;
        }
    }
    // With cheats and the debug display on, the arrow keys change the sublevel and the function
    // returns before the game's own keys are read. In screen mode 1 BUTTON_DOWN raises and
    // BUTTON_UP lowers it; otherwise right raises and left lowers. If both are pressed, raising
    // wins.
    if (gd != nullptr && gd->m_bCheatsEnabled && m_bShowDebug) {
        const bool bWide = gd->m_iScreenMode == 1;
        const uint32_t uUp = bWide ? io::Input::BUTTON_DOWN : io::Input::BUTTON_RIGHT;
        const uint32_t uDown = bWide ? io::Input::BUTTON_UP : io::Input::BUTTON_LEFT;
        int iStep = 0;
        if (uPressed & uDown) iStep = -1;
        if (uPressed & uUp) iStep = 1;
        if (iStep != 0) {
            m_iRealSubLevel = WP_StepSublevel(m_iRealSubLevel, iStep);
            DebugPrintf(iStep > 0 ? "Level Up via cheat to %d\n" : "Level Down via cheat to %d\n", m_iRealSubLevel);
            // The question on the screen stays as it is; UpdateQuestions asks the level manager
            // for the sublevel when it picks the next one.
            m_pLevelMgr->ForceSublevel(m_iRealSubLevel);
        }
        str::print(m_szDebugText, sizeof m_szDebugText, "Sub-Level: %s\nAuto-Levelling: %s",
                   WP_SublevelName(m_pLevelMgr->GetSublevelNum()), m_bAutoLevellingOff ? "Off" : "On");
        if (!m_bTutorialActive) ZOQBaseState::ProcessInput(p_fDt);
        return;
    }
    const bool bOpen = m_bCanAnswer && !m_bTutorialActive;
    if (uPressed & io::Input::BUTTON_HINT) {
        if (bOpen) {
            ZeroOutInactivityTimers();
            // A correct answer turns this key off, and the press then only clicks.
            if (m_bHintKeyEnabled) {
                Select();
                LogHintPressed();
                PlayHint(p_fDt);
            } else {
                Click();
            }
        } else {
            Click();
        }
    }
    if (bOpen && (uPressed & io::Input::BUTTON_A)) {
        ZeroOutInactivityTimers();
        DebugPrintf("QMDEBUG: A Pressed\n");
        if (!m_bDpadPressBusy) {
            m_bDpadPressBusy = true;
            PressCurrButtonViewSelected();
        }
    }
    // Tested afresh instead of using bOpen, since the A button above may just have given an
    // answer. An arrow pressed in the same frame must not move the selection any more.
    if (m_bCanAnswer && !m_bTutorialActive) {
        if (uPressed & io::Input::BUTTON_RIGHT) MoveDpad(1);
        if (uPressed & io::Input::BUTTON_LEFT) MoveDpad(-1);
    }
    if (!m_bTutorialActive) ZOQBaseState::ProcessInput(p_fDt);
}

// Moves through the five positions in a ring and steps over a gone bubble. From no selection (-1),
// right leads to 0 and left to 4.
void WordProblemState::MoveDpad(int p_iDirection)
{
    ZeroOutInactivityTimers();
    m_bDpadUsed = true;
    if (p_iDirection > 0) {
        DebugPrintf("\nKEY_RIGHT DETECTED>>>>>>>>>>>>>>>>>>>>>>>>>\n");
        if (m_iDpadSelectIndex > 3) {
            m_iDpadSelectIndex = BubbleGone(0) ? 1 : 0;
            DebugPrintf("\nUPPPP - back to 0\n");
        } else {
            ++m_iDpadSelectIndex;
            // With bubble 1 gone, a step right from 0 lands on 1 and is pushed on to 2.
            if (BubbleGone(m_iDpadSelectIndex)) m_iDpadSelectIndex = (m_iDpadSelectIndex + 1) % DPAD_ELEMENTS;
            DebugPrintf("\nUPPPP\n");
        }
        DpadSelectionChange();
        DebugPrintf("QMDEBUG: RIGHT selection change m_iDpadSelectIndex = %d\n", m_iDpadSelectIndex);
    } else {
        DebugPrintf("\nKEY_LEFT DETECTED<<<<<<<<<<<<<<<<<<<<<<<<<<<<<\n");
        if (m_iDpadSelectIndex < 1) {
            m_iDpadSelectIndex = BubbleGone(4) ? 3 : 4;
            DebugPrintf("\nDROPPING DOWN - back to 6\n");
        } else {
            // With bubble 0 gone, a step left from 1 lands on 0 and goes on to (0 + 4) % 5 = 4,
            // the repeat button. Adding DPAD_ELEMENTS keeps the remainder from turning negative.
            --m_iDpadSelectIndex;
            if (BubbleGone(m_iDpadSelectIndex))
                m_iDpadSelectIndex = (m_iDpadSelectIndex + DPAD_ELEMENTS - 1) % DPAD_ELEMENTS;
            DebugPrintf("\nDROPPING DOWN\n");
        }
        DpadSelectionChange();
        DebugPrintf("QMDEBUG: LEFT selection change m_iDpadSelectIndex = %d\n", m_iDpadSelectIndex);
    }
}

void WordProblemState::DpadSelectionChange()
{
    for (int i = 0; i < DPAD_ELEMENTS; ++i) {
        // The views are looked up at first use and kept. They belong to the layout, so CleanUp
        // nulls them before it deletes the root.
        if (m_lDpadViews[i] == nullptr && m_pRootView != nullptr)
            m_lDpadViews[i] = m_pRootView->GetSubview(kDpadGuiImages[i]);
        // A gone bubble must not get its normal animation: it would show again, and BubbleGone,
        // which goes by the animation's name, would take it for present.
        if (!BubbleGone(i)) SetSpriteAnim(m_lDpadViews[i], kDpadNormalAnim[i]);
    }
    const int k = m_iDpadSelectIndex;
    if (k >= 0 && k < DPAD_ELEMENTS && !BubbleGone(k)) SetSpriteAnim(m_lDpadViews[k], kDpadSelectAnim[k]);
    // Hint and repeat are no answers, so selecting one of them leaves no bubble selected.
    m_iSelectedBubble = (k >= 0 && k < BUBBLES) ? k : -1;
}

// Does for the A button what Call does for a touch. ProcessInput sets m_bDpadPressBusy before
// calling, and each way out must clear it, or the button would stay dead. With nothing selected
// (-1) no branch applies and only the flag is cleared.
void WordProblemState::PressCurrButtonViewSelected()
{
    const int k = m_iDpadSelectIndex;
    if (BubbleGone(k)) {
        // As a touch on it: a click, and the selection moves to a bubble still there.
        Click();
        MoveDpadOffGoneBubble();
        DpadSelectionChange();
        m_bDpadPressBusy = false;
        return;
    }
    DpadSelectionChange();
    if (k >= 0 && k < BUBBLES) {
        m_iSelectedBubble = k;
        // As with a touch: one answer, then no more until the game asks again.
        m_bCanAnswer = false;
        DebugPrintf("\nbubble dpad press %d\n", k);
        CheckAnswer(k);
    } else if (k == 3) {
        Select();
        m_iSelectedBubble = -1;
        ZeroOutInactivityTimers();
        LogHintPressed();
        PlayHint(math::Fixed(0));
    } else if (k == 4) {
        Select();
        m_iSelectedBubble = -1;
        ReadQuestion(math::Fixed(1));
    }
    m_bDpadPressBusy = false;
}

}  // namespace zoq
