// The apple-orchard state's construction, its small helpers on views and
// sounds, loading its screens and the per-frame lifecycle.
#include "AppleOrchardState.h"

#include <cstring>

#include "learn/CLogger.h"
#include "data/GameData.h"
#include "KernelMPI.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "shell/StateHelpers.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "vornak/VNK_Sprite.h"
#include "minigames/MinigameCommon.h"

namespace zoq {

namespace {

// Builds the minigame's screen from two gui trees and a character sprite, drives it through step
// functions and takes it down again. LoadAssets fills the question arrays and the views, and Init
// sets the first step. UpdateEnter and UpdateMain then run the current step, after storing the
// frame time in m_fDt for StepWait. UpdateMain also runs an idle prompt, whose timers and flags it
// shares with ZeroOutInactivityTimers. The level manager lives from the constructor to CleanUp, so
// Init has to run before CleanUp.
const char* const kOrchardGuiFile = "gui/apple_orchard.gui";
const char* const kOrchardTutorialGuiFile = "gui/mini_game_tutorial.gui";
const char* const kOrchardClick = "h_ZELM_DefaultClickSfx_6";

}  // namespace

// The state comes from new, so whoever receives it has to delete it.
dravik::BaseState* AppleOrchardState::Create(void* p_pParam0, void* p_pParam1)
{
    return new AppleOrchardState(p_pParam0, p_pParam1);
}

// Leaves the state with no screen: the roots and the character stay null until LoadAssets. The
// level manager and the two data arrays are owned from here on. An index of -1 means that no slot,
// box or D-pad entry is selected, since 0 is a real position.
AppleOrchardState::AppleOrchardState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_pLevelMgr(new LevelManager(3)),
      m_lAOQuestions(new AO_DataSetManager::AO_Question[AO_DataSetManager::MAX_QUESTIONS]),
      m_lAOSublevels(new AO_DataSetManager::AO_Sublevel[AO_DataSetManager::MAX_SUBLEVELS]),
      m_iRealSubLevel(0),
      m_iCurrSubLevelIndex(0),
      m_iQuestionIndex(0),
      m_iPart(1),
      m_iStage(0),
      m_iQuestionsAsked(0),
      m_iApplesLeft(0),
      m_iGreenOnTree(0),
      m_iRedOnTree(0),
      m_iSelectedSlot(-1),
      m_iSelectedBox(-1),
      m_iCorrectSlot(0),
      m_iSliderWrongCount(0),
      m_iFractionWrongCount(0),
      m_bAssessed(true),
      m_bSliderWrong(false),
      m_bFractionWrong(false),
      m_bAnyWrong(false),
      m_bNoWrongAnswers(true),
      m_bInputAllowed(false),
      m_bHintAllowed(false),
      m_bRepeatAllowed(false),
      m_bTutorialActive(false),
      m_bRepeating(false),
      m_bSliderHintMode(false),
      m_bCheckAfterWord(false),
      m_bSliderIn(false),
      m_iSliderHintStage(1),
      m_iFractionHintStage(1),
      m_StepFunctor(this),
      m_iStep(0),
      m_iSliderWalkSlot(0),
      m_iLesson(-1),
      m_iOrderedCounter(0),
      m_iAudioUsed(0),
      m_bIdlePromptShown(false),
      m_bIdleRingsPending(false),
      m_bConfirmPressed(false),
      m_iDpadSelectIndex(-1),
      m_iDpadDirection(1),
      m_bFirstA(true),
      m_bFirstB(true),
      m_pRoot(nullptr),
      m_pTutorialRoot(nullptr),
      m_pCharacter(nullptr)
{
    m_eStateID = STATE_APPLE_ORCHARD;
    std::memset(&m_Boxes, 0, sizeof m_Boxes);
    // new[] alone may leave the records' fields unset, so each record is cleared here; LoadAssets
    // fills the arrays later.
    for (int i = 0; i < AO_DataSetManager::MAX_QUESTIONS; ++i) AO_DataSetManager::ClearQuestion(m_lAOQuestions[i]);
    for (int i = 0; i < AO_DataSetManager::MAX_SUBLEVELS; ++i) AO_DataSetManager::ClearSublevel(m_lAOSublevels[i]);
    std::memset(m_lAudioList, 0, sizeof m_lAudioList);
    m_szLine[0] = m_szPartA[0] = m_szPartB[0] = m_szFirstAnswers[0] = '\0';
    m_sQuestionString[0] = m_sQuestionParamForDebug[0] = m_szCharacterFile[0] = '\0';
    for (int i = 0; i < SLOTS; ++i) m_lSlotShown[i] = false;
    for (int i = 0; i < BOXES; ++i) m_bOptionBoxIn[i] = false;
    for (int i = 0; i < APPLES; ++i) {
        m_lAppleColour[i] = APPLE_NONE;
        m_lAppleFalling[i] = m_lAppleSelected[i] = false;
        m_lShelfColour[i] = APPLE_NONE;
    }
    // Nulls the looked-up view pointers, so that code testing them before LoadView, or after a
    // failed load, finds null and not garbage.
    ForgetViews();
    GameData* gd = GameData::m_pInstance;
    // Journeys count from 1 but the waypoint array from 0: theme 2 reads m_iWaypoint[1]. The range
    // test keeps a theme of 0 or one above JOURNEYS from reading outside the array; 0 is printed
    // instead.
    DebugPrintf(
        "\nIN APPLE ORCHARD CONSTRUCTOR. ThemeID/Journey = %d, Leg = %d, Waypoint = %d\n", gd ? gd->m_iThemeID : 0,
        gd ? gd->m_iCurrentLeg : 0,
        (gd && gd->m_iThemeID >= 1 && gd->m_iThemeID <= GameData::JOURNEYS) ? gd->m_iWaypoint[gd->m_iThemeID - 1] : 0);
}

AppleOrchardState::~AppleOrchardState()
{
    // CleanUp may already have run by now. It nulls what it deletes, so a second pass frees
    // nothing twice. The two data arrays are freed here and not there, so they outlast an earlier
    // CleanUp.
    AppleOrchardState::CleanUp();
    delete[] m_lAOQuestions;
    delete[] m_lAOSublevels;
}

// ---- helpers ---------------------------------------------------------------

BexilTheme AppleOrchardState::AssetTheme()
{
    GameData* gd = GameData::m_pInstance;
    // Without GameData the screen falls back to theme 1, which LoadView shows with the first
    // background.
    return static_cast<BexilTheme>(gd != nullptr ? gd->GetThemeIDForAssets() : 1);
}

// Changes the step and restarts its counter and clock together, so that a new step begins at
// m_iStep 0 and its first StepWait does not inherit time from the step before.
void AppleOrchardState::SetStep(Step p_pStep)
{
    m_StepFunctor.SetMethod(p_pStep);
    m_iStep = 0;
    m_fStepTimer = 0;
}

// Adds one frame to the step clock per call, so a step should call it once a frame. With p_bAny
// false the clock stands still while a voice line plays: a wait of 2 seconds then means 2 seconds
// without voice. With p_bAny true it counts through the voice. Reaching the time does not reset
// the clock; SetStep does.
bool AppleOrchardState::StepWait(math::Fixed p_fSeconds, bool p_bAny)
{
    if (!p_bAny && VoicePlaying()) return false;
    m_fStepTimer += m_fDt;
    return m_fStepTimer >= p_fSeconds;
}

// Looks in the main root only, so the tutorial's views have to be fetched from their own root. The
// number fills a %d in the name; plain names leave it at 0.
gui::View* AppleOrchardState::Find(const char* p_szFormat, int p_iNumber)
{
    return FindNumberedView(m_pRoot, p_szFormat, p_iNumber, "AppleOrchardState");
}

void AppleOrchardState::PlayAnim(gui::View* p_pView, const char* p_szAnim)
{
    ShowViewLook(p_pView, p_szAnim);
}

void AppleOrchardState::Show(gui::View* p_pView, bool p_bShow)
{
    ShowView(p_pView, p_bShow);
}

void AppleOrchardState::Slide(gui::View* p_pView, bool p_bIn)
{
    SlideView(p_pView, p_bIn);
}

void AppleOrchardState::Voice(const char* p_szID)
{
    PlayVoice(p_szID);
}

void AppleOrchardState::Sfx(const char* p_szID)
{
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlaySFXByID(p_szID, false, false, -1, false);
}

void AppleOrchardState::Click()
{
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlaySFXByID(kOrchardClick, true, false, -1, false);
}

// Answers false without GameData, so steps that wait for the voice to end go on by their clock
// alone.
bool AppleOrchardState::VoicePlaying() const
{
    return GameData::m_pInstance != nullptr && GameData::m_pInstance->IsVoicePlaying();
}

void AppleOrchardState::CharacterAnim(const char* p_szAnim)
{
    if (m_pCharacter != nullptr) m_pCharacter->SetAnim(p_szAnim, false);
}

// Called when the idle count has to start over. If a prompt is showing, its tree rings are not
// hidden here but marked for the next UpdateMain. That pass also clears m_bIdlePromptShown, which
// the countdown can no longer do once its timer is 0.
void AppleOrchardState::ZeroOutInactivityTimers()
{
    m_fInactivityTimer = 0;
    if (m_bIdlePromptShown) m_bIdleRingsPending = true;
    m_fIdlePromptTimer = 0;
}

// The clock is read for sublevel "3.1" alone; any other name, null included, passes 0 milliseconds
// to the lookup. The name is also kept in the debug text, where null becomes an empty string.
int AppleOrchardState::GetSubLevelDatasetIndex(const char* p_szName)
{
    unsigned uMs = 0;
    if (p_szName != nullptr && str::cmp(p_szName, "3.1") == 0) {
        Quendrix::Tavu::CKernelMPI kernel;
        uMs = kernel.GetElapsedTimeAsMSecs();
    }
    str::print(m_szDebugText, sizeof m_szDebugText, "Sublevel: %s", p_szName ? p_szName : "");
    return AO_SublevelDatasetIndex(p_szName, uMs);
}

void AppleOrchardState::LogHint()
{
    // The logged id is the sublevel number plus a fixed base, so it tells sublevels apart, not the
    // questions within one.
    DebugPrintf("QMDEBUG: HINT PRESSED m_sQuestionString = %s, id = %d\n", m_sQuestionString,
                m_iRealSubLevel + AO_QUESTION_ID_BASE);
    char szEmpty[1] = {'\0'};
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogHint(szEmpty, m_iRealSubLevel + AO_QUESTION_ID_BASE);
}

// ---- loading and lifecycle ---------------------------------------------------

void AppleOrchardState::LoadAssets()
{
    AO_DataSetManager::LoadDataSet(m_lAOQuestions, m_lAOSublevels);
    ZOQBaseState::LoadAssets();
    LoadView();
    LoadDynamicTutorialScreen();
}

// The looked-up views belong to the two roots: deleting a root deletes them.
void AppleOrchardState::ForgetViews()
{
    m_pSlider = m_pShelf = m_pConfirm = m_pBack = m_pStylus = m_pStylusStart = nullptr;
    for (int i = 0; i < APPLES; ++i)
        m_lTreeApples[i] = m_lTreeTouch[i] = m_lTreeRings[i] = m_lShelfApples[i] = m_lShelfRings[i] = m_lPlates[i] =
            m_lCupcakes[i] = nullptr;
    for (int i = 0; i < SLOTS; ++i) {
        m_lSlots[i] = m_lBoxViews[i] = m_lBoxImages[i] = nullptr;
        m_lSlotTexts[i] = m_lBoxNum[i] = m_lBoxDenom[i] = m_lBoxWhole[i] = nullptr;
    }
}

void AppleOrchardState::LoadView()
{
    // A second call keeps the tree already loaded, as reloading would leak it and leave the view
    // pointers on the old one. CleanUp nulls the root, after which a load builds it anew.
    if (m_pRoot != nullptr) return;
    m_pRoot = LoadGuiTree(kOrchardGuiFile, "AppleOrchardState");
    // On the wide screen the tree, its shelf and the character stand in the
    // middle; the small screen keeps the tree at its left edge.
    StandSceneCentred(m_pRoot, false);
    if (m_pRoot == nullptr) return;
    m_pRoot->SetController(this);

    const int iTheme = AssetTheme();
    if (iTheme != 1 && (iTheme < 2 || iTheme > 4)) DebugPrintf("\nDEFAULT CASE: Show BG 1\n");
    const char* const kBackgrounds[4] = {"bg", "bg_2", "bg_3", "bg_4"};
    for (int i = 0; i < 4; ++i) {
        gui::View* pBg = m_pRoot->GetSubview(kBackgrounds[i]);
        // Themes 2 to 4 map to indices 1 to 3 and anything else to 0: theme 3 shows "bg_3", theme
        // 7 shows "bg". Each background is set explicitly, so exactly one index is asked to show.
        const int iShown = (iTheme >= 2 && iTheme <= 4) ? iTheme - 1 : 0;
        Show(pBg, i == iShown);
    }
    m_pShelf = Find("view_apple_shelf");
    m_pSlider = Find("view_apple_slider");
    m_pConfirm = Find("image_btn_confirm");
    m_pBack = Find("back_btn");
    m_pStylus = Find("image_stylus");
    m_pStylusStart = Find("stylusStartSpot");
    // View names count from 1 and the arrays from 0: index 0 holds "image_apple_1", index 9
    // "image_apple_10".
    for (int i = 0; i < APPLES; ++i) {
        m_lTreeApples[i] = Find("image_apple_%d", i + 1);
        m_lTreeTouch[i] = Find("view_tree_apple_%d", i + 1);
        m_lTreeRings[i] = Find("image_tree_ring_%d", i + 1);
        m_lShelfApples[i] = Find("image_shelf_apple_%d", i + 1);
        m_lShelfRings[i] = Find("image_shelf_ring_%d", i + 1);
    }
    // The option boxes' arrays are filled in the slots' loop, which works because SLOTS and BOXES
    // are both 5. If either count changes, the boxes need a loop of their own.
    for (int i = 0; i < SLOTS; ++i) {
        m_lSlots[i] = Find("image_slider_slot_%d", i + 1);
        m_lSlotTexts[i] = AsTextBox(Find("textbox_slider_%d", i + 1));
        m_lBoxViews[i] = Find("view_option_box_%d", i + 1);
        m_lBoxImages[i] = Find("image_option_box_%d", i + 1);
        m_lBoxNum[i] = AsTextBox(Find("textbox_option_box_num_%d", i + 1));
        m_lBoxDenom[i] = AsTextBox(Find("textbox_option_box_denom_%d", i + 1));
        m_lBoxWhole[i] = AsTextBox(Find("textbox_wholeNum_%d", i + 1));
    }
    m_pRoot->TriggerEvent("startup", true, 1, -1);

    if (m_pStylus != nullptr && m_pStylusStart != nullptr) {
        m_pStylus->SetPos(math::Vec2D(m_pStylusStart->m_vPos.x, m_pStylusStart->m_vPos.y));
        Show(m_pStylus, false);
    }
    HideShelfRings();
    // The views and the m_bOptionBoxIn flags have to agree, so both are put in the "out" state
    // together.
    for (int i = 0; i < BOXES; ++i) {
        if (m_lBoxViews[i] != nullptr) m_lBoxViews[i]->TriggerEvent("fractionDisappear", true, 1, -1);
        m_bOptionBoxIn[i] = false;
    }

    // The character stands on its spot, 72 px above the 480x272 screen's
    // bottom edge; the 320x240 screen is 32 px shorter and its slider stands
    // 32 px higher, 10 px over the character's feet: there the spot stands
    // 16 px higher, so that the character keeps clear of the slider's last
    // place.
    static const ViewShift kSmallScreenCharacter[] = {{"view_playerBexilSpot", 0, -16}};
    GameData* gdMode = GameData::m_pInstance;
    // This has to come before the character is placed below: the sprite copies the spot's position
    // once and does not follow later shifts of the view.
    if (gdMode != nullptr && gdMode->m_iScreenMode == 0) ShiftViews(m_pRoot, kSmallScreenCharacter, 1);

    // The theme goes into the path as it is, without the backgrounds' fallback: theme 2 gives
    // "bexil_02_mini/bexil_02_Mini.vnkb". A theme with no such file ends in the else branch, and
    // the game runs without a character.
    str::print(m_szCharacterFile, sizeof m_szCharacterFile, "vornak/characters/bexil_0%d_mini/bexil_0%d_Mini.vnkb",
               iTheme, iTheme);
    vornak::Sprite::Preload(m_szCharacterFile, nullptr, 0);
    if (vornak::Sprite::GetPreloadedFile(m_szCharacterFile) != nullptr) {
        // The sprite is no child of the root, so this class has to update, draw and delete it
        // itself.
        m_pCharacter = new vornak::Sprite(m_szCharacterFile, nullptr);
        gui::View* pSpot = Find("view_playerBexilSpot");
        if (pSpot != nullptr) {
            m_pCharacter->m_vPos = math::Vec2D(pSpot->m_vPos.x, pSpot->m_vPos.y);
        }
        m_pCharacter->SetFrame(0, false);
        m_pCharacter->SetAnim("idle_02", false);
        m_pCharacter->Start();
    } else {
        // m_pCharacter stays null, and the code that moves, draws or frees the character tests for
        // that.
        m_szCharacterFile[0] = '\0';
    }
}

void AppleOrchardState::LoadDynamicTutorialScreen()
{
    if (m_pTutorialRoot != nullptr) return;
    m_pTutorialRoot = LoadGuiTree(kOrchardTutorialGuiFile, "AppleOrchardState");
    if (m_pTutorialRoot == nullptr) return;
    // The tree is loaded ahead but kept hidden; Render skips it until its root is made visible.
    Show(m_pTutorialRoot, false);
    for (int i = 0; i < APPLES; ++i) {
        char sz[40];
        str::print(sz, sizeof sz, "cupcake_plate_node_%d", i + 1);
        m_lPlates[i] = m_pTutorialRoot->GetSubview(sz);
        str::print(sz, sizeof sz, "image_cupcake_%d", i + 1);
        m_lCupcakes[i] = m_pTutorialRoot->GetSubview(sz);
        Show(m_lPlates[i], false);
        Show(m_lCupcakes[i], false);
        // Each cupcake starts on the plate of the same number; a pair with either view absent is
        // left where it is.
        if (m_lPlates[i] != nullptr && m_lCupcakes[i] != nullptr)
            m_lCupcakes[i]->SetPos(math::Vec2D(m_lPlates[i]->m_vPos.x, m_lPlates[i]->m_vPos.y));
    }
}

void AppleOrchardState::Init()
{
    const char* szName = m_pLevelMgr->GetSublevelName();
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogGadgetStart("AOP", szName ? szName : "");
    ZOQBaseState::Init();
    m_iRealSubLevel = m_pLevelMgr->GetSublevelNum();
    DebugPrintf("\nDEBUG: m_pLevelMgr->GetSublevelNum() = %d, m_iRealSubLevel = %d\n", m_pLevelMgr->GetSublevelNum(),
                m_iRealSubLevel);
    // The step is only chosen here; it first runs at the next UpdateEnter or UpdateMain.
    SetStep(&AppleOrchardState::ReadIntro);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlayBGMByID("MG_ORCHARD_MUSIC", math::Fixed(0.9f));
}

void AppleOrchardState::Update(math::Fixed p_fDt)
{
    ZOQBaseState::Update(p_fDt);
    // The main tree is processed on every Update, whereas the character and the tutorial tree
    // advance only in UpdateMain.
    if (m_pRoot != nullptr) m_pRoot->Process(p_fDt);
}

void AppleOrchardState::UpdateEnter(math::Fixed p_fDt)
{
    // Stored before the step runs, because StepWait reads m_fDt and would otherwise add the
    // previous frame's time.
    m_fDt = p_fDt;
    m_StepFunctor(p_fDt);
    ZOQBaseState::UpdateEnter(p_fDt);
}

void AppleOrchardState::UpdateMain(math::Fixed p_fDt)
{
    m_fDt = p_fDt;
    if (m_pCharacter != nullptr) m_pCharacter->Update(p_fDt);
    m_StepFunctor(p_fDt);
    if (m_pTutorialRoot != nullptr) m_pTutorialRoot->Update(p_fDt);
    // The cupcakes are children of the tutorial root, updated with it.

    // Idle prompt: the base timer counts while no voice line plays.
    if (m_bIdleRingsPending) {
        m_bIdleRingsPending = false;
        m_bIdlePromptShown = false;
        for (gui::View* pRing : m_lTreeRings) Show(pRing, false);
    }
    // Voice pauses the count but does not reset it. With frames of 0.5 seconds, the 60th silent
    // frame reaches 30 and sets off the prompt.
    if (!VoicePlaying()) m_fInactivityTimer += p_fDt;
    if (m_fInactivityTimer >= math::Fixed(30)) {
        m_bInputAllowed = true;
        if (!m_bIdlePromptShown) {
            // Stage 0 flashes the shown slider words and repeats the question; stage 1 rings the
            // apples still to be picked, leaving out those falling or selected. Any other case
            // gives no prompt, yet input is still opened and the timers restart.
            if (m_iStage == 0) {
                Voice("MG_ORCHARD_CHAR_IDLE");
                for (int k = 0; k < SLOTS; ++k) {
                    if (!m_lSlotShown[k]) continue;
                    PlayAnim(m_lSlots[k], kSlotFlash[k]);
                    Show(m_lShelfRings[k], true);
                }
                RepeatQuestion(p_fDt);
            } else if (m_iStage == 1 && m_iApplesLeft > 0) {
                Voice("MG_ORCHARD_CHAR_IDLE2");
                for (int i = 0; i < APPLES; ++i)
                    if (m_lAppleColour[i] != APPLE_NONE && !m_lAppleFalling[i] && !m_lAppleSelected[i])
                        Show(m_lTreeRings[i], true);
            }
        }
        m_fIdlePromptTimer = math::Fixed(5);
        m_bIdlePromptShown = true;
        m_fInactivityTimer = 0;
    }
    // The frame that sets the 5 seconds already counts: with frames of 0.5 it ends at 4.5, and the
    // tenth frame reaches 0 and clears the flag.
    if (m_fIdlePromptTimer > 0) {
        m_fIdlePromptTimer -= p_fDt;
        if (m_fIdlePromptTimer <= 0) {
            m_fIdlePromptTimer = 0;
            m_bIdlePromptShown = false;
        }
    }
    if (m_bConfirmPressed) {
        m_fConfirmTimer += p_fDt;
        // The time must exceed half a second: with frames of 0.25 the second gives exactly 0.5 and
        // waits, the third gives 0.75 and fires. Only then does the button look normal again and
        // GameData's input switch go back on.
        if (m_fConfirmTimer > math::Fixed(0.5f)) {
            m_bConfirmPressed = false;
            PlayAnim(m_pConfirm, "normal_confirm");
            if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_bInputEnabled = true;
        }
    }
}

// Later calls draw over earlier ones, so the character stands in front of the orchard, and the
// tutorial, when visible, covers both.
void AppleOrchardState::Render()
{
    if (m_pRoot != nullptr) m_pRoot->Render(true);
    if (m_pCharacter != nullptr) m_pCharacter->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    if (m_pTutorialRoot != nullptr && m_pTutorialRoot->m_bVisible) m_pTutorialRoot->Render(true);
    ZOQBaseState::Render();
}

void AppleOrchardState::VornakAnimFinished(const char*)
{
    DebugPrintf("VornakAnimFinished  APPLE SLIDE IN ANIM FINISH\n");
}

void AppleOrchardState::CleanUp()
{
    GameData* gd = GameData::m_pInstance;
    // After a first CleanUp both pointers are null, so the destructor's second pass does not fade
    // the music or stop sounds that may by then belong to another screen.
    if (gd != nullptr && (m_pRoot != nullptr || m_pLevelMgr != nullptr)) {
        gd->FadeOutBGM(math::Fixed(0.2f));
        gd->StopSFX();
    }
    // With the functor disabled, StepRunning and the other step queries answer false from here on.
    m_StepFunctor.m_bEnabled = false;
    // The pointers are dropped before the roots are deleted, so none is left pointing at a freed
    // view.
    ForgetViews();
    if (m_pCharacter != nullptr) {
        // The sprite goes before the file it was made from. The file is unloaded only if a sprite
        // exists, as a failed load has emptied the file name.
        delete m_pCharacter;
        m_pCharacter = nullptr;
        vornak::Sprite::Unload(m_szCharacterFile);
    }
    delete m_pRoot;
    m_pRoot = nullptr;
    delete m_pTutorialRoot;
    m_pTutorialRoot = nullptr;
    delete m_pLevelMgr;
    m_pLevelMgr = nullptr;
}

}  // namespace zoq
