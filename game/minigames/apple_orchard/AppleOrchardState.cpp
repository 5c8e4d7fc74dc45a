#include "AppleOrchardState.h"

#include <cstdlib>
#include <cstring>

#include "learn/CLogger.h"
#include "data/GameData.h"
#include "KernelMPI.h"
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
#include "minigames/MinigameCommon.h"

namespace zoq {

namespace {

const char* const kGuiFile = "gui/apple_orchard.gui";
const char* const kTutorialGuiFile = "gui/mini_game_tutorial.gui";
const char* const kClick = "h_ZELM_DefaultClickSfx_6";
const char* const kSelect = "L_ZELM_MenuSelectSfx_6";

const char* const kSlotNormal[5] = {"normal_apple_empty", "normal_apple_quarter", "normal_apple_half",
                                    "normal_apple_threequarter", "normal_apple_full"};
const char* const kSlotFlash[5] = {"flash_apple_empty", "flash_apple_quarter", "flash_apple_half",
                                   "flash_apple_threequarter", "flash_apple_full"};
const char* const kSlotSelect[5] = {"select_apple_empty", "select_apple_quarter", "select_apple_half",
                                    "select_apple_threequarter", "select_apple_full"};

// One step of a picture lesson.
struct LessonStep {
    float m_fWait;    // seconds after the previous step that acted
    bool m_bAny;      // the wait counts while a voice line plays too
    int m_iFlash;     // slider position 1..5 to flash, 0 none
    bool m_bClosing;  // a closing flash: only a shown position flashes
    int m_iPlate;     // 1 show the plate, 2 hide it
    const char* m_szLine;
};

const LessonStep kLesson11[] = {
    {0, false, 5, false, 0, "MG_APPLE_DYNTUT_1X1_STEP1_1"},
    {0.7f, false, 1, false, 0, "MG_APPLE_DYNTUT_1X1_STEP1_2"},
    {0.7f, false, 0, false, 1, nullptr},
    {0.7f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X1_STEP2_1"},
    {1.0f, false, 0, false, 2, nullptr},
    {0.25f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X1_STEP3_1"},
    {1.0f, true, 1, true, 0, nullptr},
    {4.25f, true, 5, true, 0, nullptr},
};
const LessonStep kLesson12[] = {
    {0, false, 5, false, 0, "MG_APPLE_DYNTUT_1X2_STEP1_1"},
    {1.5f, false, 1, false, 0, "MG_APPLE_DYNTUT_1X2_STEP1_2"},
    {1.5f, false, 0, false, 1, nullptr},
    {1.5f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X2_STEP2_1"},
    {2.0f, false, 0, false, 2, nullptr},
    {0.5f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X2_STEP3_1"},
    {2.0f, true, 1, true, 0, nullptr},
    {12.0f, true, 5, true, 0, nullptr},
};
const LessonStep kLesson21[] = {
    {0, false, 5, false, 0, "MG_APPLE_DYNTUT_1X2_STEP1_1"},
    {0.7f, false, 1, false, 0, "MG_APPLE_DYNTUT_1X2_STEP1_2"},
    {0.7f, false, 3, false, 0, "MG_APPLE_DYNTUT_1X3_STEP1_3"},
    {0.7f, false, 0, false, 1, nullptr},
    {0.6f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X3_STEP2_1"},
    {0.25f, false, 0, false, 2, nullptr},
    {0.25f, false, 0, false, 0, "MG_APPLE_DYNTUT_1X3_STEP3_1"},
    {0.25f, true, 1, true, 0, nullptr},
    {5.0f, true, 5, true, 0, nullptr},
    {4.5f, true, 3, true, 0, nullptr},
};
const LessonStep kLesson22[] = {
    {0, false, 5, false, 0, "MG_APPLE_DYNTUT_2X2_STEP1_1"},
    {4.4f, true, 1, false, 0, nullptr},
    {3.0f, true, 3, false, 0, nullptr},
    {0.75f, false, 0, false, 1, nullptr},
    {0.75f, true, 0, false, 0, "MG_APPLE_DYNTUT_2X2_STEP2_1"},
    {0.75f, false, 0, false, 2, nullptr},
    {0.25f, false, 0, false, 0, "MG_APPLE_DYNTUT_2X2_STEP3_1"},
    {0.25f, true, 1, true, 0, nullptr},
    {6.9f, true, 5, true, 0, nullptr},
    {7.0f, true, 3, true, 0, nullptr},
};
const LessonStep kLesson32[] = {
    {0, false, 4, false, 0, "MG_APPLE_DYNTUT_3X2_STEP1_1"},
    {0.75f, false, 2, false, 0, "MG_APPLE_DYNTUT_3X2_STEP1_2"},
    {0.75f, false, 0, false, 1, nullptr},
    {0.75f, true, 0, false, 0, "MG_APPLE_DYNTUT_3X2_STEP2_1"},
    {0.75f, false, 0, false, 2, nullptr},
    {0.25f, false, 0, false, 0, "MG_APPLE_DYNTUT_3X2_STEP3_1"},
    {0.4f, true, 1, true, 0, nullptr},
    {5.05f, true, 3, true, 0, nullptr},
    {6.0f, true, 5, true, 0, nullptr},
};

struct Lesson {
    const LessonStep* m_pSteps;
    int m_iCount;
    int m_iBlue;  // cupcakes 1..m_iBlue are blue
};
const Lesson kLessons[5] = {
    {kLesson11, sizeof kLesson11 / sizeof kLesson11[0], 0}, {kLesson12, sizeof kLesson12 / sizeof kLesson12[0], 0},
    {kLesson21, sizeof kLesson21 / sizeof kLesson21[0], 5}, {kLesson22, sizeof kLesson22 / sizeof kLesson22[0], 5},
    {kLesson32, sizeof kLesson32 / sizeof kLesson32[0], 2},
};

const char* const kDpadPhase1[7] = {"image_slider_slot_1", "image_slider_slot_2", "image_slider_slot_3",
                                    "image_slider_slot_4", "image_slider_slot_5", "image_btn_hint",
                                    "image_btn_repeat"};
const char* const kDpadSelectPhase1[7] = {
    "select_apple_empty", "select_apple_quarter", "select_apple_half", "select_apple_threequarter",
    "select_apple_full",  "select_hint",          "select_repeat"};
const char* const kDpadPhase3[7] = {"image_option_box_1", "image_option_box_2", "image_option_box_3",
                                    "image_option_box_4", "image_option_box_5", "image_btn_hint",
                                    "image_btn_repeat"};

BexilTheme AssetTheme()
{
    GameData* gd = GameData::m_pInstance;
    return static_cast<BexilTheme>(gd != nullptr ? gd->GetThemeIDForAssets() : 1);
}

}  // namespace

dravik::BaseState* AppleOrchardState::Create(void* p_pParam0, void* p_pParam1)
{
    return new AppleOrchardState(p_pParam0, p_pParam1);
}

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
    ForgetViews();
    GameData* gd = GameData::m_pInstance;
    DebugPrintf(
        "\nIN APPLE ORCHARD CONSTRUCTOR. ThemeID/Journey = %d, Leg = %d, Waypoint = %d\n", gd ? gd->m_iThemeID : 0,
        gd ? gd->m_iCurrentLeg : 0,
        (gd && gd->m_iThemeID >= 1 && gd->m_iThemeID <= GameData::JOURNEYS) ? gd->m_iWaypoint[gd->m_iThemeID - 1] : 0);
}

AppleOrchardState::~AppleOrchardState()
{
    AppleOrchardState::CleanUp();
    delete[] m_lAOQuestions;
    delete[] m_lAOSublevels;
}

// ---- helpers ---------------------------------------------------------------

void AppleOrchardState::SetStep(Step p_pStep)
{
    m_StepFunctor.SetMethod(p_pStep);
    m_iStep = 0;
    m_fStepTimer = 0;
}

bool AppleOrchardState::StepWait(math::Fixed p_fSeconds, bool p_bAny)
{
    if (!p_bAny && VoicePlaying()) return false;
    m_fStepTimer += m_fDt;
    return m_fStepTimer >= p_fSeconds;
}

gui::View* AppleOrchardState::Find(const char* p_szFormat, int p_iNumber)
{
    if (m_pRoot == nullptr) return nullptr;
    char sz[64];
    str::print(sz, sizeof sz, p_szFormat, p_iNumber);
    gui::View* p = m_pRoot->GetSubview(sz);
    if (p == nullptr) DebugPrintf("AppleOrchardState: view %s is missing\n", sz);
    return p;
}

void AppleOrchardState::PlayAnim(gui::View* p_pView, const char* p_szAnim)
{
    ShowViewLook(p_pView, p_szAnim);
}

void AppleOrchardState::Show(gui::View* p_pView, bool p_bShow)
{
    if (p_pView != nullptr) p_pView->m_bVisible = p_bShow;
}

void AppleOrchardState::Slide(gui::View* p_pView, bool p_bIn)
{
    if (p_pView != nullptr) p_pView->TriggerEvent(p_bIn ? "slide_in" : "slide_out", false, 1, -1);
}

void AppleOrchardState::Voice(const char* p_szID)
{
    if (GameData::m_pInstance != nullptr && p_szID != nullptr) GameData::m_pInstance->PlayVOByID(p_szID, false, false);
}

void AppleOrchardState::Sfx(const char* p_szID)
{
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlaySFXByID(p_szID, false, false, -1, false);
}

void AppleOrchardState::Click()
{
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlaySFXByID(kClick, true, false, -1, false);
}

bool AppleOrchardState::VoicePlaying() const
{
    return GameData::m_pInstance != nullptr && GameData::m_pInstance->IsVoicePlaying();
}

void AppleOrchardState::CharacterAnim(const char* p_szAnim)
{
    if (m_pCharacter != nullptr) m_pCharacter->SetAnim(p_szAnim, false);
}

void AppleOrchardState::ZeroOutInactivityTimers()
{
    m_fInactivityTimer = 0;
    if (m_bIdlePromptShown) m_bIdleRingsPending = true;
    m_fIdlePromptTimer = 0;
}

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
    if (m_pRoot != nullptr) return;
    m_pRoot = LoadGuiTree(kGuiFile, "AppleOrchardState");
    if (m_pRoot == nullptr) return;
    m_pRoot->SetController(this);

    const int iTheme = AssetTheme();
    if (iTheme != 1 && (iTheme < 2 || iTheme > 4)) DebugPrintf("\nDEFAULT CASE: Show BG 1\n");
    const char* const kBackgrounds[4] = {"bg", "bg_2", "bg_3", "bg_4"};
    for (int i = 0; i < 4; ++i) {
        gui::View* pBg = m_pRoot->GetSubview(kBackgrounds[i]);
        const int iShown = (iTheme >= 2 && iTheme <= 4) ? iTheme - 1 : 0;
        Show(pBg, i == iShown);
    }
    m_pShelf = Find("view_apple_shelf");
    m_pSlider = Find("view_apple_slider");
    m_pConfirm = Find("image_btn_confirm");
    m_pBack = Find("back_btn");
    m_pStylus = Find("image_stylus");
    m_pStylusStart = Find("stylusStartSpot");
    for (int i = 0; i < APPLES; ++i) {
        m_lTreeApples[i] = Find("image_apple_%d", i + 1);
        m_lTreeTouch[i] = Find("view_tree_apple_%d", i + 1);
        m_lTreeRings[i] = Find("image_tree_ring_%d", i + 1);
        m_lShelfApples[i] = Find("image_shelf_apple_%d", i + 1);
        m_lShelfRings[i] = Find("image_shelf_ring_%d", i + 1);
    }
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
    for (int i = 0; i < BOXES; ++i) {
        if (m_lBoxViews[i] != nullptr) m_lBoxViews[i]->TriggerEvent("fractionDisappear", true, 1, -1);
        m_bOptionBoxIn[i] = false;
    }

    str::print(m_szCharacterFile, sizeof m_szCharacterFile, "vornak/characters/bexil_0%d_mini/bexil_0%d_Mini.vnkb",
               iTheme, iTheme);
    vornak::Sprite::Preload(m_szCharacterFile, nullptr, 0);
    if (vornak::Sprite::GetPreloadedFile(m_szCharacterFile) != nullptr) {
        m_pCharacter = new vornak::Sprite(m_szCharacterFile, nullptr);
        gui::View* pSpot = Find("view_playerBexilSpot");
        if (pSpot != nullptr) {
            m_pCharacter->m_vPos = math::Vec2D(pSpot->m_vPos.x, pSpot->m_vPos.y);
        }
        m_pCharacter->SetFrame(0, false);
        m_pCharacter->SetAnim("idle_02", false);
        m_pCharacter->Start();
    } else {
        m_szCharacterFile[0] = '\0';
    }
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr && gd->m_iScreenMode == 0) {
        Show(Find("View_btn_pause"), false);
        Show(Find("view_btn_hint"), false);
    }
}

void AppleOrchardState::LoadDynamicTutorialScreen()
{
    if (m_pTutorialRoot != nullptr) return;
    m_pTutorialRoot = LoadGuiTree(kTutorialGuiFile, "AppleOrchardState");
    if (m_pTutorialRoot == nullptr) return;
    Show(m_pTutorialRoot, false);
    for (int i = 0; i < APPLES; ++i) {
        char sz[40];
        str::print(sz, sizeof sz, "cupcake_plate_node_%d", i + 1);
        m_lPlates[i] = m_pTutorialRoot->GetSubview(sz);
        str::print(sz, sizeof sz, "image_cupcake_%d", i + 1);
        m_lCupcakes[i] = m_pTutorialRoot->GetSubview(sz);
        Show(m_lPlates[i], false);
        Show(m_lCupcakes[i], false);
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
    SetStep(&AppleOrchardState::ReadIntro);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlayBGMByID("MG_ORCHARD_MUSIC", math::Fixed(0.9f));
}

void AppleOrchardState::Update(math::Fixed p_fDt)
{
    ZOQBaseState::Update(p_fDt);
    if (m_pRoot != nullptr) m_pRoot->Process(p_fDt);
}

void AppleOrchardState::UpdateEnter(math::Fixed p_fDt)
{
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
    if (!VoicePlaying()) m_fInactivityTimer += p_fDt;
    if (m_fInactivityTimer >= math::Fixed(30)) {
        m_bInputAllowed = true;
        if (!m_bIdlePromptShown) {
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
    if (m_fIdlePromptTimer > 0) {
        m_fIdlePromptTimer -= p_fDt;
        if (m_fIdlePromptTimer <= 0) {
            m_fIdlePromptTimer = 0;
            m_bIdlePromptShown = false;
        }
    }
    if (m_bConfirmPressed) {
        m_fConfirmTimer += p_fDt;
        if (m_fConfirmTimer > math::Fixed(0.5f)) {
            m_bConfirmPressed = false;
            PlayAnim(m_pConfirm, "normal_confirm");
            if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_bInputEnabled = true;
        }
    }
}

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
    if (gd != nullptr && (m_pRoot != nullptr || m_pLevelMgr != nullptr)) {
        gd->FadeOutBGM(math::Fixed(0.2f));
        gd->StopSFX();
    }
    m_StepFunctor.m_bEnabled = false;
    ForgetViews();
    if (m_pCharacter != nullptr) {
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

// ---- intro, set-up, check, next, outro ---------------------------------------

void AppleOrchardState::ReadIntro(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    const int iJourney = gd->m_iThemeID;
    switch (m_iStep) {
        case 0: {
            if (VoicePlaying()) return;
            CharacterAnim("talk_02");
            const char* szCode = nullptr;
            if (iJourney == 1 || iJourney == 2) szCode = "LUMB";
            if (iJourney == 3) szCode = "NIBR";
            if (iJourney == 4) szCode = "CORV";
            if (iJourney == 5 || iJourney == 6) szCode = "SKAR";
            int iVariation = 1;
            if (gd->m_iAOIntroVOVariation) {
                gd->m_iAOIntroVOVariation = 0;
                iVariation = 2;
            } else {
                gd->m_iAOIntroVOVariation = 1;
            }
            if (szCode != nullptr) {
                str::print(m_szLine, sizeof m_szLine, "MG_ORCHARD_CHAR_INTRO_%s%d", szCode, iVariation);
                Voice(m_szLine);
            }
            ++m_iStep;
            break;
        }
        case 1:
            if (VoicePlaying()) return;
            CharacterAnim("idle_02");
            m_fStepTimer = 0;
            ++m_iStep;
            break;
        case 2: {
            if (!StepWait(math::Fixed(0.8f), false)) return;
            const char* szNarr = nullptr;
            if (iJourney == 1 || iJourney == 2) szNarr = "MG_ORCHARD_CHAR_INTRO_NARR1";
            if (iJourney == 3) szNarr = "MG_ORCHARD_CHAR_INTRO_NARR2";
            if (iJourney == 4) szNarr = "MG_ORCHARD_CHAR_INTRO_NARR3";
            if (iJourney == 5 || iJourney == 6) szNarr = "MG_ORCHARD_CHAR_INTRO_NARR4";
            Voice(szNarr);
            m_fStepTimer = 0;
            ++m_iStep;
            break;
        }
        case 3:
            if (!StepWait(math::Fixed(1), false)) return;
            if (gd->m_bAppleOrchardHowToPlayFirstTime && m_iStage == 0)
                SetStep(&AppleOrchardState::SetupSceneForSliderHowToPlay);
            else
                UpdateQuestions(m_fDt);
            break;
        default:
            break;
    }
}

void AppleOrchardState::SetUpTree(int p_iGreen, int p_iRed)
{
    for (int i = 0; i < APPLES; ++i) {
        m_lAppleColour[i] = APPLE_NONE;
        m_lAppleFalling[i] = m_lAppleSelected[i] = false;
        Show(m_lTreeApples[i], false);
        if (m_lTreeTouch[i] != nullptr) m_lTreeTouch[i]->Disable();
        Show(m_lShelfApples[i], false);
        m_lShelfColour[i] = APPLE_NONE;
    }
    m_Shelf.Reset(p_iGreen);
    for (int i = 0; i < p_iGreen + p_iRed && i < APPLES; ++i) {
        const bool bGreen = i < p_iGreen;
        m_lAppleColour[i] = bGreen ? APPLE_GREEN : APPLE_RED;
        PlayAnim(m_lTreeApples[i], bGreen ? "apple_green" : "apple_red");
        Show(m_lTreeApples[i], true);
        if (m_lTreeTouch[i] != nullptr) m_lTreeTouch[i]->Enable();
    }
}

void AppleOrchardState::SetUpSlider(const AO_DataSetManager::AO_Question& p_rQ)
{
    for (int k = 0; k < SLOTS; ++k) {
        const AO_DataSetManager::AO_SliderOption& rOpt = p_rQ.m_lSliderOptions[k];
        int n = str::toInt(rOpt.m_sNumWords);
        if (n > AO_DataSetManager::MAX_SLIDER_WORDS) n = AO_DataSetManager::MAX_SLIDER_WORDS;
        if (n <= 0) {
            m_lSlotShown[k] = false;
            Show(m_lSlots[k], false);
            if (m_lSlotTexts[k] != nullptr) m_lSlotTexts[k]->SetText("");
            continue;
        }
        const char* szWord = rOpt.m_lWords[std::rand() % n];
        if (m_lSlotTexts[k] != nullptr) m_lSlotTexts[k]->SetText(szWord);
        m_lSlotShown[k] = true;
        Show(m_lSlots[k], true);
        char szA[64];
        char szB[64];
        str::cpy(szA, sizeof szA, szWord);
        str::cpy(szB, sizeof szB, p_rQ.m_sCA_A);
        if (str::icmp(str::trim(szA), str::trim(szB)) == 0) m_iCorrectSlot = k;
    }
    for (gui::TextBox* pText : m_lSlotTexts) Show(pText, false);
}

void AppleOrchardState::UpdateQuestions(math::Fixed p_fDt)
{
    ++m_iQuestionsAsked;
    m_bFirstA = m_bFirstB = true;
    m_bAssessed = true;
    m_iStage = 0;
    m_iPart = 1;
    m_iSliderWrongCount = m_iFractionWrongCount = 0;
    m_bSliderWrong = m_bFractionWrong = m_bAnyWrong = false;
    m_szPartA[0] = m_szPartB[0] = m_szFirstAnswers[0] = '\0';
    m_iSliderHintStage = 1;
    m_iFractionHintStage = 1;

    m_iRealSubLevel = m_pLevelMgr->GetSublevelNum();
    const char* szName = AO_SublevelName(m_iRealSubLevel);
    DebugPrintf("\n IN UpdateQuestions - m_iRealSubLevel=%d, m_lAOSublevelsList[m_iRealSubLevel]=%s\n", m_iRealSubLevel,
                szName);
    m_iCurrSubLevelIndex = GetSubLevelDatasetIndex(szName);
    const int iRecord = AO_UsableRecord(m_lAOSublevels, m_iCurrSubLevelIndex);
    if (iRecord < 0) {
        // Nothing to ask: the visit ends as if it were over.
        DebugPrintf("AppleOrchardState: the data set has no question; the visit ends\n");
        SetStep(&AppleOrchardState::PlayOutro);
        return;
    }
    if (iRecord != m_iCurrSubLevelIndex) {
        DebugPrintf("AppleOrchardState: record %d has no question; record %d is used\n", m_iCurrSubLevelIndex, iRecord);
        m_iCurrSubLevelIndex = iRecord;
    }
    const AO_DataSetManager::AO_Sublevel& rSub = m_lAOSublevels[m_iCurrSubLevelIndex];
    GameData* gd = GameData::m_pInstance;
    int r = (gd != nullptr ? gd->GetAORandomQuestionIndex(m_iCurrSubLevelIndex, rSub.m_iNumQuestions) : 1) - 1;
    if (r < 0 || r >= rSub.m_iNumQuestions) r = 0;
    m_iQuestionSubLevel = m_iRealSubLevel;
    m_iQuestionIndex = rSub.m_iFirstQuestion + r;
    if (m_bAutoLevellingOff) {
        if (m_iOrderedCounter >= rSub.m_iNumQuestions) m_iOrderedCounter = 0;
        m_iQuestionIndex = rSub.m_iFirstQuestion + m_iOrderedCounter++;
        DebugPrintf("\n>>>>>>>>>>>>>>>>>>>>>>> DEBUG INCREMENTAL QUESTION, m_iQuestionIndex = %d\n", m_iQuestionIndex);
    }
    const AO_DataSetManager::AO_Question& rQ = m_lAOQuestions[m_iQuestionIndex];

    m_iGreenOnTree = rQ.m_iGreenApples;
    m_iRedOnTree = rQ.m_iRedApples;
    m_iApplesLeft = m_iGreenOnTree + m_iRedOnTree;
    SetUpTree(m_iGreenOnTree, m_iRedOnTree);

    ClearSliderAndBoxes(rQ);
    GetFractionValues();

    str::print(m_sQuestionString, sizeof m_sQuestionString, "Apples: Green=%d, Red=%d, Slider: CA=%s, Fraction: CA=%s",
               rQ.m_iGreenApples, rQ.m_iRedApples, rQ.m_sCA_A, rQ.m_sCA_B);
    str::print(m_sQuestionParamForDebug, sizeof m_sQuestionParamForDebug,
               "RealSublevel=%d, QnSublevel=%d, QnRange=%d to %d, RndBase=%d, Qn_Id=%d, Qn_String=%s", m_iRealSubLevel,
               m_iCurrSubLevelIndex, rSub.m_iFirstQuestion, rSub.m_iFirstQuestion + rSub.m_iNumQuestions - 1, r,
               m_iRealSubLevel + AO_QUESTION_ID_BASE, m_sQuestionString);
    ReadQuestion(p_fDt);
}

void AppleOrchardState::CheckAnswer(math::Fixed)
{
    char szEmpty[1] = {'\0'};
    char szSlider[] = "slider";
    const int iID = m_iRealSubLevel + AO_QUESTION_ID_BASE;
    CLogger* pLog = CLogger::m_pInstance;
    if (m_iPart == 1) {
        if (m_iSelectedSlot < 0 || m_iSelectedSlot >= SLOTS) {
            if (m_bFirstA) str::cpy(m_szPartA, sizeof m_szPartA, "Part A: no selection");
            m_bFirstA = false;
            return;
        }
        char szWord[64] = "";
        if (m_lSlotTexts[m_iSelectedSlot] != nullptr)
            str::cpy(szWord, sizeof szWord, m_lSlotTexts[m_iSelectedSlot]->GetText());
        char szCA[64];
        str::cpy(szCA, sizeof szCA, m_lAOQuestions[m_iQuestionIndex].m_sCA_A);
        const bool bRight = str::icmp(str::trim(szWord), str::trim(szCA)) == 0;
        if (m_bFirstA) str::print(m_szPartA, sizeof m_szPartA, "Part A: %s", szWord);
        m_bFirstA = false;
        if (!bRight) {
            DebugPrintf("\n WRONG Part 1\n");
            m_bSliderWrong = m_bAnyWrong = true;
            if (pLog != nullptr) pLog->LogUserAnswer(false, szSlider, szEmpty, iID);
            SetStep(&AppleOrchardState::Slider_WA_VO);
        } else {
            DebugPrintf("\n Correct Part 1\n");
            if (pLog != nullptr) pLog->LogUserAnswer(true, szSlider, szEmpty, iID);
            SetStep(&AppleOrchardState::Slider_CA_VO);
        }
        return;
    }
    const bool bRight = m_iSelectedBox >= 0 && m_iSelectedBox == m_Boxes.m_iCorrectBox;
    if (bRight) {
        DebugPrintf("\n Correct Part 2\n");
        SetStep(&AppleOrchardState::Fraction_CA_VO);
    } else {
        m_bFractionWrong = m_bAnyWrong = true;
        DebugPrintf("\n WRONG Part 2\n");
        ++m_iFractionWrongCount;
        SetStep(&AppleOrchardState::Fraction_WA_VO);
    }
    if (m_bFirstB) {
        if (m_iSelectedBox >= 0 && m_iSelectedBox < BOXES)
            str::print(m_szPartB, sizeof m_szPartB, "Part B:  %s/%s", m_Boxes.m_lNum[m_iSelectedBox],
                       m_Boxes.m_lDenom[m_iSelectedBox]);
        else
            str::cpy(m_szPartB, sizeof m_szPartB, "Part B: no selection");
        str::print(m_szFirstAnswers, sizeof m_szFirstAnswers, "%s, %s", m_szPartA, m_szPartB);
        m_bFirstB = false;
    }
    ReportFractionAnswer(!m_bAnyWrong);
    DebugPrintf("\nGOING TO NEXT LEVEL\n");
}

void AppleOrchardState::ReportFractionAnswer(bool p_bCorrect)
{
    GameData* gd = GameData::m_pInstance;
    char szEmpty[1] = {'\0'};
    char szFraction[] = "fraction";
    const int iID = m_iRealSubLevel + AO_QUESTION_ID_BASE;
    if (!p_bCorrect) {
        m_bNoWrongAnswers = false;
        if (gd != nullptr) gd->GotWA(MapMinigames(3));
        DebugPrintf("\n WRONG! Debug RandExhaustive: m_sQuestionParamForDebug: %s\n", m_sQuestionParamForDebug);
    } else {
        if (gd != nullptr) gd->GotCA(MapMinigames(3));
        DebugPrintf("\n CORRECT! Debug RandExhaustive: m_sQuestionParamForDebug = %s\n", m_sQuestionParamForDebug);
    }
    if (m_bAutoLevellingOff) m_bAssessed = false;
    if (!m_bAssessed) {
        if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogUserAnswer(p_bCorrect, szFraction, szEmpty, iID);
        if (!p_bCorrect) m_bAnyWrong = false;
        return;
    }
    m_bAssessed = false;
    char szAssess[64];
    AO_AssessText(szAssess, sizeof szAssess, m_bSliderWrong, m_bFractionWrong);
    const eSublevelChange change = m_pLevelMgr->QuestionAnswered(p_bCorrect, szAssess, szEmpty, iID, true);
    if (!p_bCorrect) m_bAnyWrong = false;
    if (change == SUBLEVEL_UNCHANGED) return;
    m_iRealSubLevel = m_pLevelMgr->GetSublevelNum();
    if (p_bCorrect) {
        DebugPrintf("\n NEW LEVEL = %d \n", m_iRealSubLevel);
        DebugPrintf("\nDEBUG - GotCorrectAnswerAdmin: m_pLevelMgr->GetSublevelNum() = %d\n", m_iRealSubLevel);
    } else {
        DebugPrintf("\nDEBUG - GotWrongAnswerAdmin: m_pLevelMgr->GetSublevelNum() = %d\n", m_iRealSubLevel);
    }
    if (change == SUBLEVEL_UP) {
        DebugPrintf("Level UP!\n");
        if (str::cmp(AO_SublevelName(m_iRealSubLevel), "3.2") == 0) LogTracker(AO_LEVEL_UP_TRACKER);
        if (gd != nullptr) gd->ShowLevelUp();
    }
}

void AppleOrchardState::NextQuestion()
{
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) gd->m_bInputEnabled = true;
    DebugPrintf("NEW QUESTION, total questions = %d\n", m_iQuestionsAsked);
    if (m_iQuestionsAsked >= AO_QUESTIONS_PER_VISIT && !m_bAutoLevellingOff)
        SetStep(&AppleOrchardState::PlayOutro);
    else
        UpdateQuestions(m_fDt);
}

void AppleOrchardState::PlayOutro(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    switch (m_iStep) {
        case 0:
            if (VoicePlaying()) return;
            m_bInputAllowed = m_bHintAllowed = m_bRepeatAllowed = false;
            if (m_bNoWrongAnswers) gd->EarnBadge(EBadgeID(AO_NO_WRONG_BADGE));
            Voice("MG_ORCHARD_STG2_FINAL_CA");
            m_fStepTimer = 0;
            ++m_iStep;
            break;
        case 1:
            if (!StepWait(math::Fixed(2), false)) return;
            CharacterAnim("talk_02");
            gd->GrabRandomAudioHandle(m_szLine, "MG_ORCHARD_CHAR_OUTRO_", AssetTheme(), 1, m_iAudioUsed, m_lAudioList,
                                      true, false);
            Voice(m_szLine);
            ++m_iStep;
            break;
        case 2:
            if (VoicePlaying()) return;
            CharacterAnim("idle_02");
            LogActivityExit();
            gd->PlayedMinigame(MapMinigames(3));
            ++m_iStep;
            m_StepFunctor.m_bEnabled = false;
            gd->NextLevel(this);
            break;
        default:
            break;
    }
}

void AppleOrchardState::PressBackButton(bool p_bPlayAnim)
{
    if (p_bPlayAnim) PlayAnim(m_pBack, "press_back_btn");
    if (m_pRoot != nullptr) m_pRoot->TriggerEvent("finish", true, 1, -1);
    LogActivityExit();
    m_StepFunctor.m_bEnabled = false;
    ChangeState(StateHash(STATE_MAP), false);
}

// ---- part A: the slider --------------------------------------------------------

void AppleOrchardState::SetAllSliderSlotNormalAnim()
{
    for (int k = 0; k < SLOTS; ++k)
        if (m_lSlotShown[k]) PlayAnim(m_lSlots[k], kSlotNormal[k]);
    if (m_pSlider != nullptr) m_pSlider->Enable();
}

void AppleOrchardState::FlashSlot(int p_iPosition)
{
    if (p_iPosition >= 1 && p_iPosition <= SLOTS) PlayAnim(m_lSlots[p_iPosition - 1], kSlotFlash[p_iPosition - 1]);
}

void AppleOrchardState::SliderSlotTouched(int p_iSlot)
{
    if (p_iSlot < 0 || p_iSlot >= SLOTS) return;
    SetAllSliderSlotNormalAnim();
    char szWord[64] = "";
    if (m_lSlotTexts[p_iSlot] != nullptr) str::cpy(szWord, sizeof szWord, m_lSlotTexts[p_iSlot]->GetText());
    str::trim(szWord);
    if (m_lSlotShown[p_iSlot]) {
        const AO_WordLines* pLines = AO_FindWordLines(p_iSlot + 1, szWord);
        if (pLines != nullptr) Voice(m_bSliderHintMode ? pLines->m_szHintLine : pLines->m_szWordLine);
        PlayAnim(m_lSlots[p_iSlot], kSlotSelect[p_iSlot]);
    }
    if (m_bCheckAfterWord) {
        m_bCheckAfterWord = false;
        SetStep(&AppleOrchardState::ClickOnSliderSlotWaitToCheckAnswer);
    }
}

void AppleOrchardState::ReadQuestion(math::Fixed)
{
    m_bRepeating = false;
    SetStep(&AppleOrchardState::ReadSliderQuestion);
}

void AppleOrchardState::ReadSliderQuestion(math::Fixed)
{
    switch (m_iStep) {
        case 0: {
            m_bInputAllowed = false;
            m_bRepeatAllowed = true;
            m_fStepTimer = 0;
            if (!m_bSliderHintMode) {
                char szType[16];
                str::cpy(szType, sizeof szType, m_lAOQuestions[m_iQuestionIndex].m_sQuestionType);
                str::trim(szType);
                if (str::icmp(szType, "red") == 0) Voice("MG_ORCHARD_CHAR_STG1_Q1");
                if (str::icmp(szType, "green") == 0) Voice("MG_ORCHARD_CHAR_STG1_Q2");
            }
            ++m_iStep;
            break;
        }
        case 1:
            if (!StepWait(math::Fixed(1), true)) return;
            if (!m_bRepeating && !m_bSliderIn) {
                Slide(m_pSlider, true);
                m_bSliderIn = true;
            }
            m_fStepTimer = 0;
            ++m_iStep;
            break;
        case 2:
            if (!StepWait(math::Fixed(0.2f), true)) return;
            m_bInputAllowed = m_bHintAllowed = true;
            m_iSliderWalkSlot = 0;
            SetStep(&AppleOrchardState::PlaySliderHint1);
            break;
        default:
            break;
    }
}

void AppleOrchardState::PlaySliderHint1(math::Fixed)
{
    if (m_iSliderWalkSlot >= SLOTS) {
        m_bHintAllowed = true;
        m_bSliderHintMode = false;
        m_iSliderWalkSlot = 0;
        m_StepFunctor.m_bEnabled = false;
        return;
    }
    const int k = m_iSliderWalkSlot;
    if (!m_lSlotShown[k]) {
        m_fStepTimer = 0;
        ++m_iSliderWalkSlot;
        return;
    }
    if (!StepWait(math::Fixed(1), false)) return;
    SetAllSliderSlotNormalAnim();
    SliderSlotTouched(k);
    PlayAnim(m_lSlots[k], kSlotFlash[k]);
    ++m_iSliderWalkSlot;
}

void AppleOrchardState::ClickOnSliderSlotWaitToCheckAnswer(math::Fixed p_fDt)
{
    if (VoicePlaying()) return;
    m_StepFunctor.m_bEnabled = false;
    CheckAnswer(p_fDt);
}

void AppleOrchardState::Slider_CA_VO(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    if (m_iStep > 0 && VoicePlaying()) return;
    switch (m_iStep) {
        case 0:
            m_bInputAllowed = m_bRepeatAllowed = m_bHintAllowed = false;
            Sfx("h_ZELM_CorrectAnswerSfx_6");
            CharacterAnim("correct_01");
            m_iPart = 2;
            if (m_bSliderIn) {
                Slide(m_pSlider, false);
                m_bSliderIn = false;
            }
            break;
        case 1: {
            int iUsed = 0;
            int lList[3] = {};
            char szNum[16];
            if (gd != nullptr) gd->GrabRandomAudioHandle(szNum, "", BexilTheme(0), 3, iUsed, lList, false, false);
            str::print(m_szLine, sizeof m_szLine, "MG_ORCHARD_CHAR_STG1_CA_%d",
                       std::atoi(szNum) > 0 ? std::atoi(szNum) : 1);
            Voice(m_szLine);
            break;
        }
        case 2:
            CharacterAnim("talk_02");
            if (gd != nullptr) {
                gd->GrabRandomAudioHandle(m_szLine, "MG_ALL_CHAR_CA_", AssetTheme(), 5, m_iAudioUsed, m_lAudioList,
                                          true, false);
                if (str::cmp(m_szLine, "MG_ALL_CHAR_CA_LUMB1") == 0)
                    str::cpy(m_szLine, sizeof m_szLine, "MG_ALL_CHAR_CA_LUMB2");
                Voice(m_szLine);
            }
            break;
        case 3:
            Slide(m_pShelf, true);
            m_bInputAllowed = true;
            CharacterAnim("idle_02");
            HideShelfRings();
            if (gd != nullptr && gd->m_bAppleOrchardHowToPlayFirstTime) {
                SetStep(&AppleOrchardState::ReadTapHowToPlay);
                return;
            }
            Voice("MG_ORCHARD_CHAR_H2P_STG2_B_01");
            break;
        case 4:
            m_bHintAllowed = m_bInputAllowed = m_bRepeatAllowed = true;
            m_StepFunctor.m_bEnabled = false;
            return;
        default:
            return;
    }
    (void)p_fDt;
    ++m_iStep;
}

void AppleOrchardState::Slider_WA_VO(math::Fixed p_fDt)
{
    switch (m_iStep) {
        case 0:
            m_bInputAllowed = false;
            Sfx("h_ZELM_WrongAnswerSfx_6");
            CharacterAnim("incorrect_01");
            ++m_iSliderWrongCount;
            ++m_iStep;
            return;
        case 1:
            if (VoicePlaying()) return;
            SetAllSliderSlotNormalAnim();
            if (m_iSliderWrongCount == 1) {
                Voice("MG_ORCHARD_CHAR_WA_1");
            } else if (m_iSliderWrongCount == 2) {
                Voice("MG_ORCHARD_CHAR_WA_2");
                const int iFirst = AO_FlashAroundFirst(m_iCorrectSlot);
                for (int p = iFirst; p < iFirst + 3; ++p)
                    if (m_lSlotShown[p - 1]) FlashSlot(p);
            } else {
                Voice(AO_SliderGivesUp(m_iSliderWrongCount) ? "MG_WORD_NA_THISISANSWER" : "MG_ORCHARD_CHAR_WA_3");
                FlashSlot(m_iCorrectSlot + 1);
            }
            ++m_iStep;
            return;
        case 2:
            if (VoicePlaying()) return;
            m_bInputAllowed = true;
            m_fStepTimer = 0;
            if (m_iSliderWrongCount == 1) {
                m_StepFunctor.m_bEnabled = false;
                RepeatQuestion(p_fDt);
                return;
            }
            ++m_iStep;
            return;
        case 3:
            if (!StepWait(math::Fixed(2), true)) return;
            SetAllSliderSlotNormalAnim();
            if (!AO_SliderGivesUp(m_iSliderWrongCount)) {
                m_StepFunctor.m_bEnabled = false;
                return;
            }
            m_bInputAllowed = false;
            if (m_bSliderIn) {
                Slide(m_pSlider, false);
                m_bSliderIn = false;
            }
            m_fStepTimer = 0;
            ++m_iStep;
            return;
        case 4:
            if (!StepWait(math::Fixed(1), true)) return;
            m_StepFunctor.m_bEnabled = false;
            NextQuestion();
            return;
        default:
            return;
    }
}

void AppleOrchardState::PlaySliderHint(math::Fixed p_fDt)
{
    switch (m_iSliderHintStage) {
        case 1:
            m_iSliderHintStage = 2;
            m_bSliderHintMode = true;
            m_iSliderWalkSlot = 0;
            m_bRepeating = true;
            SetStep(&AppleOrchardState::ReadSliderQuestion);
            break;
        case 2:
            m_iSliderHintStage = 3;
            m_bTutorialActive = true;
            DynamicTutorial(p_fDt);
            break;
        default:
            m_iSliderHintStage = 1;
            m_bSliderHintMode = false;
            m_bRepeating = true;
            SetStep(&AppleOrchardState::ReadSliderQuestion);
            break;
    }
}

void AppleOrchardState::SetupSceneForSliderHowToPlay(math::Fixed)
{
    m_iQuestionIndex = 0;
    m_iCurrSubLevelIndex = 0;
    const AO_DataSetManager::AO_Question& rQ = m_lAOQuestions[0];
    m_iGreenOnTree = rQ.m_iGreenApples;
    m_iRedOnTree = rQ.m_iRedApples;
    m_iApplesLeft = m_iGreenOnTree + m_iRedOnTree;
    SetUpTree(APPLES, 0);
    ClearSliderAndBoxes(rQ);
    if (m_pStylus != nullptr && m_pStylusStart != nullptr)
        m_pStylus->SetPos(math::Vec2D(m_pStylusStart->m_vPos.x, m_pStylusStart->m_vPos.y));
    Show(m_pStylus, true);
    SetStep(&AppleOrchardState::ReadSliderHowToPlay);
}

void AppleOrchardState::ReadSliderHowToPlay(math::Fixed p_fDt)
{
    switch (m_iStep) {
        case 0:
            if (VoicePlaying()) return;
            Voice("MG_ORCHARD_CHAR_H2P_STG1_01");
            break;
        case 1:
            if (VoicePlaying()) return;
            Voice("MG_ORCHARD_CHAR_H2P_STG1_02");
            for (int k = 0; k < SLOTS; ++k) {
                m_lSlotShown[k] = true;
                Show(m_lSlots[k], true);
                PlayAnim(m_lSlots[k], kSlotNormal[k]);
            }
            if (!m_bSliderIn) {
                Slide(m_pSlider, true);
                m_bSliderIn = true;
            }
            m_fStepTimer = 0;
            break;
        case 2:
            if (!StepWait(math::Fixed(1), false)) return;
            Voice("MG_ORCHARD_CHAR_H2P_STG1_03_A");
            m_fStepTimer = 0;
            break;
        case 3:
            if (!StepWait(math::Fixed(4), true)) return;
            FlashSlot(5);
            m_fStepTimer = 0;
            break;
        case 4:
            if (!StepWait(math::Fixed(1), true)) return;
            PlayAnim(m_lSlots[4], kSlotNormal[4]);
            FlashSlot(1);
            m_fStepTimer = 0;
            break;
        case 5:
            if (!StepWait(math::Fixed(1), true)) return;
            PlayAnim(m_lSlots[0], kSlotNormal[0]);
            FlashSlot(2);
            FlashSlot(3);
            FlashSlot(4);
            break;
        case 6:
        case 7:
        case 8:
            if (VoicePlaying()) return;
            m_fStepTimer = 0;
            break;
        case 9:
            if (!StepWait(math::Fixed(1), false)) return;
            if (m_bSliderIn) {
                Slide(m_pSlider, false);
                m_bSliderIn = false;
            }
            Show(m_pStylus, false);
            m_fStepTimer = 0;
            break;
        case 10:
            if (!StepWait(math::Fixed(1), true)) return;
            for (int k = 0; k < SLOTS; ++k) {
                PlayAnim(m_lSlots[k], kSlotNormal[k]);
                Show(m_lSlots[k], false);
                m_lSlotShown[k] = false;
            }
            UpdateQuestions(p_fDt);
            return;
        default:
            return;
    }
    ++m_iStep;
}

// ---- part B: apples and fraction boxes ---------------------------------------

void AppleOrchardState::GetFractionValues()
{
    AO_FillFractionBoxes(m_lAOQuestions[m_iQuestionIndex], m_Boxes);
    for (int i = 0; i < BOXES; ++i) {
        if (m_lBoxNum[i] != nullptr) m_lBoxNum[i]->SetText(m_Boxes.m_lNum[i]);
        if (m_lBoxWhole[i] != nullptr) m_lBoxWhole[i]->SetText(m_Boxes.m_lNum[i]);
        if (m_lBoxDenom[i] != nullptr) m_lBoxDenom[i]->SetText(m_Boxes.m_lDenom[i]);
    }
}

void AppleOrchardState::TreeAppleTouched(int p_iApple)
{
    if (p_iApple < 0 || p_iApple >= APPLES || m_lAppleColour[p_iApple] == APPLE_NONE || m_lAppleFalling[p_iApple])
        return;
    Sfx("MG_ORCHARD_SFX_PICK");
    const bool bGreen = ColourOfApple(p_iApple);
    m_lAppleFalling[p_iApple] = true;
    m_lAppleSelected[p_iApple] = false;
    PlayAnim(m_lTreeApples[p_iApple], bGreen ? "apple_green_fall" : "apple_red_fall");
    Show(m_lTreeRings[p_iApple], false);
    if (m_lTreeTouch[p_iApple] != nullptr) m_lTreeTouch[p_iApple]->Disable();
    const int iPlace = m_Shelf.Take(bGreen);
    if (iPlace >= 0) {
        m_lShelfColour[iPlace] = bGreen ? APPLE_GREEN : APPLE_RED;
        PlayAnim(m_lShelfApples[iPlace], bGreen ? "apple_green" : "apple_red");
        Show(m_lShelfApples[iPlace], true);
    }
    Sfx("MG_ORCHARD_SFX_DROP");
    if (--m_iApplesLeft <= 0) {
        m_iApplesLeft = 0;
        m_iStage = 2;
        m_bRepeatAllowed = m_bHintAllowed = false;
        SetStep(&AppleOrchardState::CollectedAllApplesPlayVO);
    }
}

// Nothing is selected and the slider shows the question's choices.
void AppleOrchardState::ClearSliderAndBoxes(const AO_DataSetManager::AO_Question& p_rQ)
{
    SetAllSliderSlotNormalAnim();
    SetAllFracBoxNormalAnim();
    m_iSelectedSlot = m_iSelectedBox = -1;
    SetUpSlider(p_rQ);
}

void AppleOrchardState::SetAllFracBoxNormalAnim()
{
    for (gui::View* pBox : m_lBoxImages)
        if (pBox != nullptr && pBox->m_bVisible) PlayAnim(pBox, "normal_fraction_box");
}

void AppleOrchardState::FracBoxTouched(int p_iBox)
{
    SetAllFracBoxNormalAnim();
    if (p_iBox >= 0 && p_iBox < BOXES && m_lBoxImages[p_iBox] != nullptr && m_lBoxImages[p_iBox]->m_bVisible)
        PlayAnim(m_lBoxImages[p_iBox], "select_fraction_box");
}

void AppleOrchardState::CollectedAllApplesPlayVO(math::Fixed)
{
    if (VoicePlaying()) return;
    if (m_iStep == 0) {
        Voice("MG_ORCHARD_CHAR_STG1_CA_2");
        ++m_iStep;
        return;
    }
    m_bRepeating = false;
    SetStep(&AppleOrchardState::AskFractionQuestionVO);
}

void AppleOrchardState::AskFractionQuestionVO(math::Fixed)
{
    switch (m_iStep) {
        case 0:
            for (int i = 0; i < m_Boxes.m_iBoxes; ++i)
                if (m_lBoxViews[i] != nullptr) m_lBoxViews[i]->TriggerEvent("fractionDisappear", true, 1, -1);
            m_fStepTimer = 0;
            break;
        case 1:
            if (!StepWait(math::Fixed(0.5f), true)) return;
            m_bInputAllowed = false;
            SlideInBoxes();
            Voice(m_Boxes.m_bAskGreen ? "MG_ORCHARD_CHAR_STG2_Q1" : "MG_ORCHARD_CHAR_STG2_Q2");
            m_fStepTimer = 0;
            break;
        case 2:
            if (!StepWait(math::Fixed(2), true)) return;
            DebugPrintf(
                "\n >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> DONE reading question : Count the number of red/green "
                "apples you picked >>>>>>>>>>>>>>>>>>>>>>\n");
            m_bHintAllowed = m_bInputAllowed = true;
            break;
        case 3:
            if (VoicePlaying()) return;
            if (!m_bRepeating) SlideInBoxes();
            m_bHintAllowed = m_bRepeatAllowed = true;
            m_StepFunctor.m_bEnabled = false;
            return;
        default:
            return;
    }
    ++m_iStep;
}

// The fraction boxes not yet in slide in.
void AppleOrchardState::SlideInBoxes()
{
    for (int i = 0; i < m_Boxes.m_iBoxes; ++i) {
        if (m_bOptionBoxIn[i]) continue;
        Slide(m_lBoxViews[i], true);
        m_bOptionBoxIn[i] = true;
    }
}

void AppleOrchardState::Fraction_CA_VO(math::Fixed)
{
    const int c = m_Boxes.m_iCorrectBox;
    switch (m_iStep) {
        case 0:
            m_bInputAllowed = m_bRepeatAllowed = m_bHintAllowed = false;
            Sfx("h_ZELM_CorrectAnswerSfx_6");
            CharacterAnim("correct_01");
            m_iPart = 1;
            if (m_lBoxViews[c] != nullptr) m_lBoxViews[c]->TriggerEvent("fractionAppear", true, 1, -1);
            for (int i = 0; i < m_Boxes.m_iBoxes; ++i) {
                if (i == c || !m_bOptionBoxIn[i]) continue;
                if (m_lBoxViews[i] != nullptr) m_lBoxViews[i]->TriggerEvent("fractionDisappear", true, 1, -1);
                Slide(m_lBoxViews[i], false);
                m_bOptionBoxIn[i] = false;
            }
            break;
        case 1:
            if (VoicePlaying()) return;
            Voice("MG_ORCHARD_CHAR_STG2_CA_1");
            m_fStepTimer = 0;
            break;
        case 2:
            if (!StepWait(math::Fixed(1), true)) return;
            str::print(m_szLine, sizeof m_szLine, "MG_DAT_NUM_%s", m_Boxes.m_lNum[c]);
            Voice(m_szLine);
            CharacterAnim("idle_02");
            m_fStepTimer = 0;
            break;
        case 3:
            if (!StepWait(math::Fixed(0.5f), true)) return;
            Voice("MG_ORCHARD_CHAR_STG2_CA_2");
            m_fStepTimer = 0;
            break;
        case 4:
            if (!StepWait(math::Fixed(0.7f), true)) return;
            str::print(m_szLine, sizeof m_szLine, "MG_DAT_NUM_%s", m_Boxes.m_lDenom[c]);
            Voice(m_szLine);
            m_fStepTimer = 0;
            break;
        case 5:
            if (!StepWait(math::Fixed(0.5f), true)) return;
            Voice(m_Boxes.m_bAskGreen ? "MG_ORCHARD_CHAR_STG2_CA_3_GREEN" : "MG_ORCHARD_CHAR_STG2_CA_3_RED");
            break;
        case 6:
            if (VoicePlaying()) return;
            if (m_bOptionBoxIn[c]) {
                Slide(m_lBoxViews[c], false);
                if (m_lBoxViews[c] != nullptr) m_lBoxViews[c]->TriggerEvent("fractionDisappear", true, 1, -1);
                m_bOptionBoxIn[c] = false;
            }
            Slide(m_pShelf, false);
            break;
        case 7:
            if (VoicePlaying()) return;
            m_bInputAllowed = true;
            m_StepFunctor.m_bEnabled = false;
            NextQuestion();
            return;
        default:
            return;
    }
    ++m_iStep;
}

void AppleOrchardState::ShowShelfRings(bool p_bGreen, bool p_bRedAlso)
{
    for (int i = 0; i < APPLES; ++i) {
        if (m_lShelfApples[i] == nullptr || !m_lShelfApples[i]->m_bVisible) continue;
        const bool bShow = (p_bGreen && m_lShelfColour[i] == APPLE_GREEN) ||
                           (!p_bGreen && m_lShelfColour[i] == APPLE_RED) ||
                           (p_bRedAlso && m_lShelfColour[i] == APPLE_GREEN);
        if (bShow) Show(m_lShelfRings[i], true);
    }
}

void AppleOrchardState::HideShelfRings()
{
    for (gui::View* pRing : m_lShelfRings) Show(pRing, false);
}

void AppleOrchardState::Fraction_WA_VO(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (m_iStep == 0) {
        m_bInputAllowed = false;
        Sfx("h_ZELM_WrongAnswerSfx_6");
        CharacterAnim("incorrect_01");
        ++m_iStep;
        return;
    }
    if (VoicePlaying()) return;
    const int n = m_iFractionWrongCount;
    if (n <= 1) {
        switch (m_iStep) {
            case 1:
                Voice("MG_ORCHARD_CHAR_STG2_WA_A1");
                break;
            case 2:
                CharacterAnim("talk_02");
                if (gd != nullptr) {
                    gd->GrabRandomAudioHandle(m_szLine, "MG_ALL_CHAR_WA_", AssetTheme(), 5, m_iAudioUsed, m_lAudioList,
                                              true, false);
                    Voice(m_szLine);
                }
                break;
            case 3:
                CharacterAnim("idle_02");
                Voice(m_iGreenOnTree > 0 && m_iRedOnTree > 0 ? "MG_ORCHARD_CHAR_STG2_WA_B1"
                                                             : "MG_ORCHARD_CHAR_STG2_WA_B2");
                m_bInputAllowed = true;
                m_StepFunctor.m_bEnabled = false;
                return;
        }
        ++m_iStep;
        return;
    }
    const int c = m_Boxes.m_iCorrectBox;
    if (m_iStep == 1) {
        CharacterAnim("idle_02");
        if (n == 2) {
            Voice("MG_ORCHARD_CHAR_STG2_WA_B3");
            ShowShelfRings(m_Boxes.m_bAskGreen, !m_Boxes.m_bAskGreen);
        } else {
            Voice("MG_ORCHARD_CHAR_STG2_WA_B4");
            PlayAnim(m_lBoxImages[c], "flash_fraction_box");
        }
        ++m_iStep;
        return;
    }
    if (n == 2)
        HideShelfRings();
    else
        PlayAnim(m_lBoxImages[c], "normal_fraction_box");
    m_bInputAllowed = true;
    m_StepFunctor.m_bEnabled = false;
}

void AppleOrchardState::PlayFractionHint(math::Fixed p_fDt)
{
    if (m_iFractionHintStage == 1) {
        if (m_iStep == 0) {
            if (VoicePlaying()) return;
            Voice("MG_ORCHARD_CHAR_STG2_HINT1_01");
            ++m_iStep;
            return;
        }
        if (VoicePlaying()) return;
        m_iFractionHintStage = 2;
        m_bHintAllowed = true;
        m_StepFunctor.m_bEnabled = false;
        return;
    }
    if (VoicePlaying()) return;
    m_iFractionHintStage = 1;
    SetStep(&AppleOrchardState::PlayFractionHint2);
    PlayFractionHint2(p_fDt);
}

void AppleOrchardState::PlayFractionHint2(math::Fixed)
{
    if (m_iStep == 0) {
        if (VoicePlaying()) return;
        Voice("MG_ORCHARD_CHAR_STG2_HINT2_01");
        m_fStepTimer = 0;
        bool bGreen = m_Boxes.m_bAskGreen;
        if ((bGreen && m_iGreenOnTree == 0) || (!bGreen && m_iRedOnTree == 0)) bGreen = !bGreen;
        ShowShelfRings(bGreen, false);
        ++m_iStep;
        return;
    }
    m_fStepTimer += m_fDt;
    if (VoicePlaying() || m_fStepTimer < math::Fixed(1)) return;
    HideShelfRings();
    m_StepFunctor.m_bEnabled = false;
    m_bHintAllowed = true;
}

void AppleOrchardState::ReadTapApples(math::Fixed)
{
    if (VoicePlaying()) return;
    if (m_iStep == 0) {
        Voice("MG_ORCHARD_CHAR_H2P_STG2_B_01");
        ++m_iStep;
        return;
    }
    m_bHintAllowed = m_bRepeatAllowed = true;
    m_StepFunctor.m_bEnabled = false;
}

void AppleOrchardState::ReadTapHowToPlay(math::Fixed)
{
    if (VoicePlaying()) return;
    GameData* gd = GameData::m_pInstance;
    switch (m_iStep) {
        case 0:
            m_bInputAllowed = false;
            Voice("MG_ORCHARD_CHAR_H2P_STG2_A_01");
            break;
        case 1:
            Voice("MG_ORCHARD_CHAR_H2P_STG2_A_02");
            break;
        default:
            m_bRepeatAllowed = m_bHintAllowed = true;
            if (gd != nullptr) {
                gd->m_bAppleOrchardHowToPlayFirstTime = false;
                gd->Save();
            }
            m_bInputAllowed = true;
            m_StepFunctor.m_bEnabled = false;
            return;
    }
    ++m_iStep;
}

// ---- picture tutorial ------------------------------------------------------

void AppleOrchardState::DynamicTutorial(math::Fixed)
{
    m_iLesson = AO_LessonForRecord(m_iCurrSubLevelIndex);
    if (m_iLesson < 0) {
        m_bTutorialActive = false;
        return;
    }
    m_bInputAllowed = false;
    SetStep(&AppleOrchardState::RunLesson);
}

void AppleOrchardState::RunLesson(math::Fixed)
{
    const Lesson& rLesson = kLessons[m_iLesson];
    if (m_iStep >= rLesson.m_iCount) {
        // The last step: the lesson rests here once its lines have ended.
        if (VoicePlaying()) return;
        m_bTutorialActive = false;
        m_bHintAllowed = m_bInputAllowed = true;
        m_StepFunctor.m_bEnabled = false;
        return;
    }
    const LessonStep& rStep = rLesson.m_pSteps[m_iStep];
    if (m_iStep == 0) {
        for (int i = 0; i < APPLES; ++i) {
            if (m_lPlates[i] != nullptr && m_lCupcakes[i] != nullptr)
                m_lCupcakes[i]->SetPos(math::Vec2D(m_lPlates[i]->m_vPos.x, m_lPlates[i]->m_vPos.y));
            PlayAnim(m_lCupcakes[i], "normal_cupcake");
            Show(m_lCupcakes[i], false);
        }
    } else if (!StepWait(math::Fixed(rStep.m_fWait), rStep.m_bAny)) {
        return;
    }
    if (rStep.m_iFlash > 0 && (!rStep.m_bClosing || m_lSlotShown[rStep.m_iFlash - 1])) FlashSlot(rStep.m_iFlash);
    if (rStep.m_iPlate == 1) {
        Show(m_pTutorialRoot, true);
        for (int i = 0; i < APPLES; ++i) {
            Show(m_lCupcakes[i], true);
            if (i < rLesson.m_iBlue) PlayAnim(m_lCupcakes[i], "normal_cupcake_blue");
        }
    } else if (rStep.m_iPlate == 2) {
        Show(m_pTutorialRoot, false);
        for (gui::View* pCake : m_lCupcakes) Show(pCake, false);
    }
    if (rStep.m_szLine != nullptr) Voice(rStep.m_szLine);
    m_fStepTimer = 0;
    ++m_iStep;
}

// ---- input -------------------------------------------------------------------

void AppleOrchardState::RepeatQuestion(math::Fixed)
{
    m_bRepeating = true;
    if (m_iPart == 1) {
        m_iSliderWalkSlot = 0;
        SetStep(&AppleOrchardState::ReadSliderQuestion);
    } else if (m_iApplesLeft > 0) {
        SetStep(&AppleOrchardState::ReadTapApples);
    } else {
        SetStep(&AppleOrchardState::AskFractionQuestionVO);
        m_bRepeating = true;
    }
}

void AppleOrchardState::PlayHint(math::Fixed p_fDt)
{
    if (m_iStage == 0) {
        PlaySliderHint(p_fDt);
    } else if (m_iStage == 1) {
        Voice("MG_ORCHARD_CHAR_IDLE2");
        m_bHintAllowed = true;
    } else {
        SetStep(&AppleOrchardState::PlayFractionHint);
    }
}

void AppleOrchardState::ClearAllGuiHighlights()
{
    SetAllSliderSlotNormalAnim();
    SetAllFracBoxNormalAnim();
    PlayAnim(m_pConfirm, "normal_confirm");
    PlayAnim(Find("image_btn_hint"), "normal_hint");
    PlayAnim(Find("image_btn_repeat"), "normal_repeat");
    for (int i = 0; i < APPLES; ++i) {
        if (m_lAppleColour[i] == APPLE_NONE || m_lAppleFalling[i] || !m_lAppleSelected[i]) continue;
        m_lAppleSelected[i] = false;
        PlayAnim(m_lTreeApples[i], ColourOfApple(i) ? "apple_green" : "apple_red");
    }
}

void AppleOrchardState::DpadSelectionChange(int)
{
    ClearAllGuiHighlights();
    const int iCount = m_iStage == 1 ? APPLES : 7;
    // At most one full turn: a list with nothing to select leaves the index.
    for (int t = 0; t < iCount; ++t) {
        m_iDpadSelectIndex = ((m_iDpadSelectIndex + m_iDpadDirection) % iCount + iCount) % iCount;
        const int i = m_iDpadSelectIndex;
        if (m_iStage == 0) {
            gui::View* pView = Find(kDpadPhase1[i]);
            if (i < SLOTS ? !m_lSlotShown[i] : (pView == nullptr || !pView->m_bVisible)) continue;
            if (i < SLOTS) m_iSelectedSlot = i;
            PlayAnim(pView, kDpadSelectPhase1[i]);
            return;
        }
        if (m_iStage == 1) {
            if (m_lAppleColour[i] == APPLE_NONE || m_lAppleFalling[i]) continue;
            m_lAppleSelected[i] = true;
            PlayAnim(m_lTreeApples[i], ColourOfApple(i) ? "select_apple_green" : "select_apple_red");
            return;
        }
        if (i < BOXES && (i >= m_Boxes.m_iBoxes || !m_bOptionBoxIn[i])) continue;
        if (i < BOXES) m_iSelectedBox = i;
        gui::View* pView = Find(kDpadPhase3[i]);
        if (pView != nullptr && pView->m_bVisible)
            PlayAnim(pView, i < BOXES ? "select_fraction_box" : kDpadSelectPhase1[i]);
        return;
    }
}

void AppleOrchardState::PressCurrButtonViewSelected()
{
    const int i = m_iDpadSelectIndex;
    if (i < 0) return;
    if (m_iStage == 1) {
        if (i < APPLES && m_lAppleSelected[i] && m_lTreeApples[i] != nullptr && m_lTreeApples[i]->m_bVisible)
            TreeAppleTouched(i);
        return;
    }
    if (i == 5) {
        ZeroOutInactivityTimers();
        LogHint();
        PlayHint(m_fDt);
    } else if (i == 6) {
        RepeatQuestion(m_fDt);
    } else if ((m_iStage == 0 && m_iSelectedSlot >= 0) || (m_iStage == 2 && m_iSelectedBox >= 0)) {
        CheckAnswer(m_fDt);
    }
}

bool AppleOrchardState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return true;
    GameData* gd = GameData::m_pInstance;
    const int iParam = CallParamInt(p_pParams, p_iCount);
    if (str::cmp(p_szFunction, "pause_button_touched") == 0) {
        if (m_bTutorialActive)
            Click();
        else if (gd != nullptr)
            gd->m_bPauseRequested = true;
        if (!m_bTutorialActive) return true;
    } else if (str::cmp(p_szFunction, "optionBoxInDone") == 0) {
        DebugPrintf("\noptionBoxInDone %d\n", iParam);
    } else if (str::cmp(p_szFunction, "optionBoxOutDone") == 0) {
        DebugPrintf("\noptionBoxOutDone %d\n", iParam);
    } else if (str::cmp(p_szFunction, "sliderInDone") == 0 || str::cmp(p_szFunction, "sliderScaleDownDone") == 0) {
        DebugPrintf("\n%s\n", p_szFunction);
    } else if (str::cmp(p_szFunction, "shelfInDone") == 0) {
        m_iStage = 1;
        if (m_iPart == 2 && m_iApplesLeft <= 0) {
            // A tree without apples: nothing to pick, the fraction question follows.
            m_iStage = 2;
            m_bRepeatAllowed = m_bHintAllowed = false;
            SetStep(&AppleOrchardState::CollectedAllApplesPlayVO);
        }
    } else if (str::cmp(p_szFunction, "Back") == 0) {
        if (m_bTutorialActive) {
            Click();
        } else {
            Sfx("L_ZELM_BackSfx_6");
            PressBackButton(false);
            return true;
        }
    }
    ZeroOutInactivityTimers();

    static const char* const kGated[] = {"optionbox_touched",  "repeat_button_touched", "slider_slot_ontouch",
                                         "tree_apple_ontouch", "hint_button_touched",   "confirm_btn_OnTouch"};
    bool bGated = false;
    for (const char* sz : kGated) bGated = bGated || str::icmp(p_szFunction, sz) == 0;
    if (bGated && (!m_bInputAllowed || m_bTutorialActive)) {
        DebugPrintf("\nCANNOT TOUCH SCREEN Y\n");
        Click();
    } else if (str::cmp(p_szFunction, "optionbox_touched") == 0) {
        if (iParam >= 0 && iParam < BOXES) {
            m_iSelectedBox = iParam;
            FracBoxTouched(iParam);
            CheckAnswer(m_fDt);
        }
    } else if (str::cmp(p_szFunction, "slider_slot_ontouch") == 0) {
        m_iSelectedSlot = iParam;
        if (iParam >= 0 && iParam < SLOTS && m_lSlotShown[iParam]) {
            m_bInputAllowed = false;
            m_bCheckAfterWord = true;
            SliderSlotTouched(iParam);
        } else {
            Click();
        }
    } else if (str::cmp(p_szFunction, "tree_apple_ontouch") == 0 || str::cmp(p_szFunction, "tree_apple_onEnter") == 0) {
        if (m_iPart == 2 && m_iStage == 1)
            TreeAppleTouched(iParam);
        else
            Click();
    } else if (str::cmp(p_szFunction, "bexil_onTouch") == 0) {
        if (!m_bTutorialActive) RepeatQuestion(m_fDt);
    } else if (str::cmp(p_szFunction, "repeat_button_touched") == 0) {
        if (m_bRepeatAllowed) {
            Sfx(kSelect);
            m_bRepeatAllowed = false;
            RepeatQuestion(m_fDt);
        } else {
            Click();
        }
    } else if (str::cmp(p_szFunction, "hint_button_touched") == 0) {
        AskForHint(m_fDt);
    } else if (str::icmp(p_szFunction, "confirm_btn_ontouch") == 0) {
        if (m_iStage == 1) {
            Click();
        } else {
            Sfx(kSelect);
            PlayAnim(m_pConfirm, "press_confirm");
            m_fConfirmTimer = 0;
            m_bConfirmPressed = true;
            if (gd != nullptr) gd->m_bInputEnabled = false;
            CheckAnswer(m_fDt);
        }
    }
    if (!m_bTutorialActive) ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
    return true;
}

// The hint button or key: a hint when one is allowed now, else the refusing click.
void AppleOrchardState::AskForHint(math::Fixed p_fDt)
{
    if (!m_bHintAllowed) {
        Click();
        return;
    }
    m_bHintAllowed = false;
    Sfx(kSelect);
    ZeroOutInactivityTimers();
    LogHint();
    PlayHint(p_fDt);
}

void AppleOrchardState::ProcessInput(math::Fixed p_fDt)
{
    if (io::Input::s_bHideInput) return;
    GameData* gd = GameData::m_pInstance;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if (uPressed & io::Input::BUTTON_B) {
        if (m_bTutorialActive) {
            Click();
        } else {
            PressBackButton(true);
            Sfx("L_ZELM_BackSfx_6");
            return;
        }
    }
    if (gd != nullptr && gd->m_bCheatsEnabled && m_bShowDebug) {
        const bool bWide = gd->m_iScreenMode == 1;
        const uint32_t uUp = bWide ? io::Input::BUTTON_DOWN : io::Input::BUTTON_RIGHT;
        const uint32_t uDown = bWide ? io::Input::BUTTON_UP : io::Input::BUTTON_LEFT;
        int iStep = 0;
        if (uPressed & uUp) iStep = 1;
        if (uPressed & uDown) iStep = -1;
        if (iStep != 0) {
            const int iNew = AO_StepSublevel(m_pLevelMgr->GetSublevelNum(), iStep);
            DebugPrintf(iStep > 0 ? "Level Up via cheat to %d\n" : "Level Down via cheat to %d\n", iNew);
            m_pLevelMgr->ForceSublevel(iNew);
            m_iRealSubLevel = iNew;
        }
        if (!m_bTutorialActive) ZOQBaseState::ProcessInput(p_fDt);
        str::print(m_szDebugText, sizeof m_szDebugText, "Sub-Level: %s\nAuto-Levelling: %s",
                   AO_SublevelName(m_pLevelMgr->GetSublevelNum()), m_bAutoLevellingOff ? "Off" : "On");
        return;
    }
    if (m_bInputAllowed && !m_bTutorialActive) {
        if (uPressed & io::Input::BUTTON_A) {
            ZeroOutInactivityTimers();
            PressCurrButtonViewSelected();
        }
        if (uPressed & (io::Input::BUTTON_RIGHT | io::Input::BUTTON_LEFT)) {
            ZeroOutInactivityTimers();
            m_iDpadDirection = (uPressed & io::Input::BUTTON_RIGHT) ? 1 : -1;
            DpadSelectionChange(0);
        }
        if (uPressed & io::Input::BUTTON_HINT) AskForHint(p_fDt);
        ZOQBaseState::ProcessInput(p_fDt);
    } else if (uPressed & io::Input::BUTTON_HINT) {
        Click();
    }
}

}  // namespace zoq
