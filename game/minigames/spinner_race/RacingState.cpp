#include "RacingState.h"
#include "RaceShared.h"

#include <cstdlib>
#include <cstring>

#include "flight/BexilCam.h"
#include "learn/CLogger.h"
#include "learn/CurricularLevel.h"
#include "flight/FG_Layer.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "flight/ZOQ_PFXManager.h"
#include "flight/ZOQ_Player.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_Hash.h"
#include "ZUL_HashTable.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

using namespace race;

namespace {

const char* const kGuiFile = "gui/spinner.gui";
const char* const kVariant = "rororiz_bexil";
const char* const kBoostSfx = "MG_RACE_SFX_BOOST2";
// The bexil's speed falls by this factor (0.99989) each outro frame.
const math::Fixed kSlowing = math::Fixed::FromRaw(0xFFF9);

int ScreenMode()
{
    GameData* gd = GD();
    return gd != nullptr ? gd->m_iScreenMode : 1;
}

math::Fixed GroundY()
{
    return ScreenMode() == 2 ? math::Fixed(71) : math::Fixed(32);
}

math::Vec2D ParallaxPair(int p_iIndex)
{
    GameData* gd = GD();
    if (gd == nullptr || p_iIndex < 0 || p_iIndex >= GameData::PARALLAX_LAYERS) return math::Vec2D();
    return math::Vec2D(gd->m_fParallax[p_iIndex][0], gd->m_fParallax[p_iIndex][1]);
}

}  // namespace

// ---- construction ----------------------------------------------------------

dravik::BaseState* RacingState::Create(void* p_pParam0, void* p_pParam1)
{
    return new RacingState(p_pParam0, p_pParam1);
}

RacingState::RacingState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_iHighOddsVOCount(0),
      m_iLowOddsVOCount(0),
      m_iSubLevel11_14Count(0),
      m_iSubLevel22_24Count(0),
      m_iSubLevel32_35Count(0),
      m_RacePhase(this, &RacingState::UpdateIntro),
      m_pLevelManager(nullptr),
      m_iIntroVOCount(0),
      m_iHowToPlayStage(0),
      m_iDynTutStage(0),
      m_bTutorialRunning(false),
      m_iOutroStage(0),
      m_bHowToPlayReplay(false),
      m_iHintPresses(0),
      m_iQuestionVOType(0),
      m_bFreeFlight(false),
      m_pCamera(nullptr),
      m_pPlayer(nullptr),
      m_pRival(nullptr),
      m_pSkyLayer(nullptr),
      m_pCloudLayer(nullptr),
      m_pBackgroundLayer(nullptr),
      m_pThemeLayer(nullptr),
      m_pView(nullptr),
      m_pQuestionBox(nullptr),
      m_pStylus(nullptr),
      m_pConfirmButton(nullptr),
      m_pQuestionText(nullptr),
      m_iAnswerSpinner(0),
      m_iCA(1),
      m_iOdds(0),
      m_iChosenSpinner(-1),
      m_iNumWAColours(0),
      m_iPaletteSize(5),
      m_iOddsVOBase(0),
      m_iOddsVORange(1),
      m_iSublevel(0),
      m_iRaceQuestionSubLevel(0),
      m_iQuestionsAsked(0),
      m_iWrongAttempts(0),
      m_iPlayerPoints(0),
      m_iRivalPoints(0),
      m_iQuestionsPerRace(4),
      m_bNextQuestion(false),
      m_bRaceFinished(false),
      m_bPlayerBoosting(false),
      m_pPlayerEntity(nullptr),
      m_bRivalBoosting(false),
      m_pRivalEntity(nullptr),
      m_bReplaying(false),
      m_bConfirmPressed(false),
      m_bWrongFlash(false),
      m_bRetryOpen(false),
      m_bWrongLockout(false),
      m_bRaceOver(false),
      m_pEffects(nullptr),
      m_pSparkles(nullptr),
      m_pPlayerTrail(nullptr),
      m_pRivalTrail(nullptr),
      m_pPlayerDust(nullptr),
      m_pRivalDust(nullptr),
      m_pPlayerBoostHooves(nullptr),
      m_pRivalBoostHooves(nullptr)
{
    m_eStateID = STATE_SPINNER;
    m_sPlayerSpriteFile[0] = m_sRivalSpriteFile[0] = m_sQuestionString[0] = '\0';
    for (int i = 0; i < 2; ++i) {
        m_pSpinners[i] = nullptr;
        m_pHighlights[i] = nullptr;
        m_pSpinnerMains[i] = nullptr;
        for (int s = 0; s < 6; ++s) m_pNumberBoxes[i][s] = nullptr;
    }
    for (int i = 0; i < PALETTE; ++i) m_aWAColours[i] = -1;
    ResetHighOddsVO();
    ResetLowOddsVO();
    ResetSubLevel11_14();
    ResetSubLevel22_24();
    ResetSubLevel32_35();
    GameData* gd = GD();
    const int journey = Journey();
    DebugPrintf("\nIN RACING STATE CONSTRUCTOR. ThemeID/Journey = %d, Leg = %d, Waypoint = %d\n",
                gd != nullptr ? gd->GetThemeIDForAssets() : 1, gd != nullptr ? gd->m_iCurrentLeg : 0,
                (gd != nullptr && journey >= 1 && journey <= GameData::JOURNEYS) ? gd->m_iWaypoint[journey - 1] : 0);
    m_pLevelManager = new LevelManager(kMinigame);
}

RacingState::~RacingState()
{
    RacingState::CleanUp();
}

// ---- small helpers ---------------------------------------------------------

void RacingState::Voice(const char* p_szID, bool p_bQueue)
{
    if (GD() != nullptr && p_szID != nullptr) GD()->PlayVOByID(p_szID, p_bQueue, false);
}

void RacingState::Sfx(const char* p_szID)
{
    if (GD() != nullptr) GD()->PlaySFXByID(p_szID, true, false, -1, true);
}

void RacingState::Fire(gui::View* p_pView, const char* p_szEvent, bool p_bRecurse)
{
    if (p_pView != nullptr) p_pView->TriggerEvent(p_szEvent, p_bRecurse, 1, -1);
}

void RacingState::Highlights(const char* p_szEvent)
{
    Fire(m_pHighlights[0], p_szEvent);
    Fire(m_pHighlights[1], p_szEvent);
}

void RacingState::FlashWheels(bool p_bStart)
{
    for (Spinner* p : m_pSpinners)
        if (p != nullptr) p->FlashCA(p_bStart);
}

math::Fixed RacingState::StartX(int p_iScreenMode)
{
    if (p_iScreenMode == 0) return math::Fixed(160);
    if (p_iScreenMode == 2) return math::Fixed(512);
    return math::Fixed(240);
}

math::Fixed RacingState::BoostDistance(int p_iScreenMode)
{
    if (p_iScreenMode == 0) return math::Fixed::FromRaw(0x1F4000);  // 31.25
    if (p_iScreenMode == 2) return math::Fixed(100);
    return math::Fixed::FromRaw(0x2EE000);  // 46.875
}

const char* RacingState::CharacterCode(int p_iJourney)
{
    switch (p_iJourney) {
        case 3:
            return "NIBR";
        case 4:
            return "CORV";
        case 5:
        case 6:
            return "SKAR";
        default:
            return "LUMB";
    }
}

// ---- assets ----------------------------------------------------------------

void RacingState::LoadAssets()
{
    GameData* gd = GD();
    const int journey = Journey();
    const int theme = gd != nullptr ? gd->GetThemeIDForAssets() : 1;
    m_pPlayer = new ZOQ_Player();
    m_pRival = new ZOQ_Player();
    str::print(m_sPlayerSpriteFile, sizeof m_sPlayerSpriteFile, "vornak/characters/bexil_0%d/bexil_0%d_Master.vnkb",
               theme, theme);
    if (journey == 1)
        str::cpy(m_sRivalSpriteFile, sizeof m_sRivalSpriteFile, "vornak/characters/bexil_05/bexil_05_Master.vnkb");
    else if (journey == 5)
        str::cpy(m_sRivalSpriteFile, sizeof m_sRivalSpriteFile, "vornak/characters/bexil_06/bexil_06_Master.vnkb");
    else
        m_sRivalSpriteFile[0] = '\0';

    // The rival's dark look-alike: the same sprite with the dark atlas.
    {
        ZUL::HashTable<const char*> atlas(nullptr);
        char szFrom[64];
        char szTo[64];
        const char* szFile = m_sPlayerSpriteFile;
        if (journey == 1 || journey == 5) {
            const int rival = journey == 1 ? 5 : 6;
            str::print(szFrom, sizeof szFrom, "bexil_0%d_Master_atlas0.png", rival);
            str::print(szTo, sizeof szTo, "bexil_0%d_Master_atlas0_dg.png", rival);
            szFile = m_sRivalSpriteFile;
        } else {
            str::print(szFrom, sizeof szFrom, "bexil_0%d_Master_atlas0.png", theme);
            str::print(szTo, sizeof szTo, "bexil_0%d_Master_atlas0_dg.png", theme);
        }
        atlas[szFrom] = szTo;
        vornak::Sprite::CreateVariant(kVariant, szFile, &atlas);
    }
    vornak::Sprite::Preload(m_sPlayerSpriteFile, nullptr, 0);
    ZOQBaseState::LoadAssets();

    m_pSkyLayer = new FG_Layer(false);
    m_pSkyLayer->LoadGFX(FG_PHASE_TRAVEL, "sky", false);
    m_pCloudLayer = new FG_Layer(false);
    m_pCloudLayer->LoadGFX(FG_PHASE_TRAVEL, "clouds", false);
    m_pBackgroundLayer = new FG_Layer(false);
    m_pBackgroundLayer->LoadGFX(FG_PHASE_TRAVEL, "background", false);
    m_pThemeLayer = new FG_Layer(true);
    m_pThemeLayer->LoadBinaryGFX(FG_PHASE_TRAVEL, false);

    LoadView();
    LoadPies();
    LoadPFX();
}

void RacingState::LoadView()
{
    xml::Document doc(kGuiFile, false);
    const xml::Element* root = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    if (root == nullptr) {
        DebugPrintf("RacingState: %s could not be read\n", kGuiFile);
        return;
    }
    m_pView = new gui::View(root, nullptr, true, nullptr);
    m_pView->SetController(this);
    gui::View* bg = m_pView->GetSubview("bg");
    if (bg != nullptr && GD() != nullptr) {
        const math::Vec2D p = GD()->OffsetVec2D(math::Vec2D(bg->m_vPos.x, bg->m_vPos.y));
        bg->SetPos(p);
    }
    m_pStylus = dynamic_cast<gui::VornakSprite*>(m_pView->GetSubview("image_stylus"));
    gui::View* wp = m_pView->GetSubview("wp_1");
    if (m_pStylus != nullptr) {
        if (wp != nullptr) m_pStylus->SetPos(math::Vec2D(wp->m_vPos.x, wp->m_vPos.y));
        m_pStylus->m_bVisible = false;
    }
    m_pSpinnerMains[0] = m_pView->GetSubview("view_spinner_main_1");
    m_pSpinnerMains[1] = m_pView->GetSubview("view_spinner_main_2");
    if (ScreenMode() == 0) {
        gui::View* p = m_pView->GetSubview("View_btn_pause");
        if (p != nullptr) p->m_bVisible = false;
        p = m_pView->GetSubview("view_btn_hint");
        if (p != nullptr) p->m_bVisible = false;
    }
}

void RacingState::LoadPies()
{
    if (m_pView == nullptr) return;
    char szName[32];
    for (int w = 0; w < 2; ++w) {
        str::print(szName, sizeof szName, "view_spinner_%d", w + 1);
        m_pSpinners[w] = new Spinner(m_pView->GetSubview(szName), Spinner::eColourSpinner);
        m_pSpinners[w]->LoadAssets();
        str::print(szName, sizeof szName, "image_spinner_highlight_%d", w + 1);
        m_pHighlights[w] = m_pView->GetSubview(szName);
    }
    m_pQuestionBox = m_pView->GetSubview("image_question_box");
    m_pConfirmButton = dynamic_cast<gui::VornakSprite*>(m_pView->GetSubview("image_btn_confirm"));
    for (int w = 0; w < 2; ++w)
        for (int s = 0; s < 6; ++s) {
            str::print(szName, sizeof szName, "textbox_%d_%d", w + 1, s + 1);
            m_pNumberBoxes[w][s] = dynamic_cast<gui::TextBox*>(m_pView->GetSubview(szName));
            m_pSpinners[w]->SetTextBox(s, m_pNumberBoxes[w][s]);
        }
    m_pQuestionText = dynamic_cast<gui::TextBox*>(m_pView->GetSubview("textbox_q_1"));
    HideNumbers();
}

void RacingState::HideNumbers()
{
    for (int w = 0; w < 2; ++w)
        for (int s = 0; s < 6; ++s)
            if (m_pNumberBoxes[w][s] != nullptr) m_pNumberBoxes[w][s]->m_bVisible = false;
    if (m_pQuestionText != nullptr) m_pQuestionText->m_bVisible = false;
}

void RacingState::LoadPFX()
{
    m_pEffects = new ZOQ_PFXManager();
    m_pSparkles = m_pEffects->Add("Effects/PFX/PFX_sparkles.pfx", false);
    GameData* gd = GD();
    const char* szTrail = "Effects/PFX/PFX_bexil_trail_normal.pfx";
    const int journey = Journey();
    if (gd != nullptr) {
        if ((journey == 1 || journey == 2) && gd->GetBexilSpecificUpgrade(PlayerBexil(0), 1) > math::Fixed())
            szTrail = "Effects/PFX/PFX_bexil_trail_boost_01.pfx";
        else if (journey == 3 && gd->GetBexilSpecificUpgrade(PlayerBexil(1), 1) > math::Fixed())
            szTrail = "Effects/PFX/PFX_bexil_trail_boost_02.pfx";
        else if (journey == 4 && gd->GetBexilSpecificUpgrade(PlayerBexil(2), 1) > math::Fixed())
            szTrail = "Effects/PFX/PFX_bexil_trail_boost_03.pfx";
    }
    if (journey == 5 || journey == 6) szTrail = "Effects/PFX/PFX_bexil_trail_boost_04.pfx";
    m_pPlayerTrail = m_pEffects->Add(szTrail, false);
    m_pPlayerDust = m_pEffects->Add("Effects/PFX/PFX_bexil_hoof_dust.pfx", true);
    m_pRivalDust = m_pEffects->Add("Effects/PFX/PFX_bexil_hoof_dust.pfx", false);
    m_pPlayerBoostHooves = m_pEffects->Add("Effects/PFX/PFX_bexil_hoof_boost.pfx", true);
    m_pRivalBoostHooves = m_pEffects->Add("Effects/PFX/PFX_bexil_hoof_boost.pfx", false);
    m_pRivalTrail = m_pEffects->Add("Effects/PFX/PFX_doppleganger_trail_normal.pfx", false);
}

void RacingState::UnloadPFX()
{
    if (m_pEffects != nullptr) {
        m_pEffects->ClearPFX();
        delete m_pEffects;
        m_pEffects = nullptr;
    }
    m_pSparkles = m_pPlayerTrail = m_pRivalTrail = m_pPlayerDust = m_pRivalDust = nullptr;
    m_pPlayerBoostHooves = m_pRivalBoostHooves = nullptr;
}

void RacingState::Init()
{
    if (CLogger::m_pInstance != nullptr) {
        const char* szName = m_pLevelManager != nullptr ? m_pLevelManager->GetSublevelName() : nullptr;
        CLogger::m_pInstance->LogGadgetStart("SRP", szName != nullptr ? szName : "");
    }
    ZOQBaseState::Init();
    ResetWAColours();
    const int mode = ScreenMode();
    const math::Fixed x0 = StartX(mode);
    if (m_pPlayer != nullptr) {
        m_pPlayer->Init(false);
        m_pPlayer->m_vVelocity = math::Vec2D(math::Fixed(500), math::Fixed());
        m_pPlayer->SetPos(math::Vec2D(x0, math::Fixed()));
        m_pPlayer->SetAnim(ZOQ_Player::ANIM_RUN);
        m_pPlayerEntity = m_pPlayer;
    }
    if (m_pRival != nullptr) {
        m_pRival->UseTextureVariant();
        m_pRival->Init(true);
        m_pRival->m_vVelocity = math::Vec2D(math::Fixed(500), math::Fixed());
        math::Fixed y = math::Fixed::FromRaw(-1901418);
        if (mode == 0) y = math::Fixed::FromRaw(-1677722);
        if (mode == 2) y = math::Fixed(-64);
        m_pRival->SetPos(math::Vec2D(x0, y));
        m_pRival->SetAnim(ZOQ_Player::ANIM_RUN);
        if (m_pRival->m_pSprite != nullptr) m_pRival->m_pSprite->SetFrame(3, false);
        m_pRivalEntity = m_pRival;
    }
    m_pCamera = new BexilCam();
    m_pCamera->m_pTarget = m_pPlayer;
    m_pCamera->m_pSecondTarget = m_pRival;

    const math::Vec2D start(math::Fixed(), mode == 2 ? math::Fixed(-1021) : math::Fixed(-480));
    if (m_pSkyLayer != nullptr) {
        m_pSkyLayer->Init(m_pPlayer, ParallaxPair(0), true);
        m_pSkyLayer->SetWorldPos(start);
    }
    if (m_pCloudLayer != nullptr) {
        m_pCloudLayer->Init(m_pPlayer, ParallaxPair(1), true);
        m_pCloudLayer->m_vDrift = math::Vec2D(math::Fixed(10), math::Fixed());
        m_pCloudLayer->SetWorldPos(start);
    }
    if (m_pBackgroundLayer != nullptr) {
        m_pBackgroundLayer->Init(m_pPlayer, ParallaxPair(2), true);
        m_pBackgroundLayer->SetWorldPos(start);
    }
    if (GD() != nullptr) GD()->m_iFGPhase = FG_PHASE_ORCHARD;
    if (m_pThemeLayer != nullptr) {
        m_pThemeLayer->m_bOrchardMode = true;
        m_pThemeLayer->Init(m_pPlayer, ParallaxPair(3), true);
        m_pThemeLayer->SetWorldPos(math::Vec2D(math::Fixed(), mode == 2 ? math::Fixed(-494) : math::Fixed(-224)));
    }
    const int sub = QuestionSublevel(m_pLevelManager != nullptr ? m_pLevelManager->GetSublevelNum() : 0);
    m_iSublevel = m_iRaceQuestionSubLevel = sub;
    m_pCamera->Update(math::Fixed(), GroundY());
    if (GD() != nullptr) {
        GD()->PlayBGMByID("MG_RACE_MUS", math::Fixed(1));
        GD()->PlaySFXByID("MG_FLIGHT_SFX_CTRL_GALLOP", true, true, -1, true);
    }
    m_iQuestionsPerRace = 4;
}

void RacingState::CleanUp()
{
    if (gfx::State::m_pInstance != nullptr) gfx::State::m_pInstance->SetCamera2D(nullptr);
    delete m_pCamera;
    m_pCamera = nullptr;
    delete m_pPlayer;
    delete m_pRival;
    m_pPlayer = m_pRival = nullptr;
    m_pPlayerEntity = m_pRivalEntity = nullptr;
    if (m_sPlayerSpriteFile[0] != '\0') vornak::Sprite::Unload(m_sPlayerSpriteFile);
    if (m_sRivalSpriteFile[0] != '\0') vornak::Sprite::Unload(m_sRivalSpriteFile);
    if (m_sPlayerSpriteFile[0] != '\0') vornak::Sprite::DestroyVariant(kVariant);
    m_sPlayerSpriteFile[0] = m_sRivalSpriteFile[0] = '\0';
    delete m_pSkyLayer;
    delete m_pCloudLayer;
    delete m_pBackgroundLayer;
    delete m_pThemeLayer;
    m_pSkyLayer = m_pCloudLayer = m_pBackgroundLayer = m_pThemeLayer = nullptr;
    // The wheels' pictures go before the view that draws them.
    for (Spinner*& p : m_pSpinners) {
        if (p == nullptr) continue;
        p->UnloadAssets();
        delete p;
        p = nullptr;
    }
    delete m_pView;
    m_pView = nullptr;
    m_pStylus = nullptr;
    m_pConfirmButton = nullptr;
    m_pQuestionBox = m_pQuestionText = nullptr;
    for (int w = 0; w < 2; ++w) {
        m_pHighlights[w] = m_pSpinnerMains[w] = nullptr;
        for (int s = 0; s < 6; ++s) m_pNumberBoxes[w][s] = nullptr;
    }
    UnloadPFX();
    delete m_pLevelManager;
    m_pLevelManager = nullptr;
}

// ---- frame -----------------------------------------------------------------

void RacingState::Update(math::Fixed p_fDt)
{
    if (m_bWrongLockout) {
        m_fWrongLockoutTimer -= p_fDt;
        if (m_fWrongLockoutTimer <= math::Fixed()) {
            m_bWrongLockout = false;
            m_fWrongLockoutTimer = math::Fixed();
        }
    }
    ZOQBaseState::Update(p_fDt);
    if (m_pView != nullptr) m_pView->Update(p_fDt);
    for (Spinner* p : m_pSpinners)
        if (p != nullptr) p->Update(p_fDt);
}

void RacingState::UpdateEnter(math::Fixed p_fDt)
{
    if (m_RacePhase.m_bEnabled) m_RacePhase(p_fDt);
    ZOQBaseState::UpdateEnter(p_fDt);
}

void RacingState::UpdateMain(math::Fixed p_fDt)
{
    if (m_RacePhase.m_bEnabled) m_RacePhase(p_fDt);
    if (m_pCamera != nullptr) m_pCamera->Update(p_fDt, GroundY());

    // Inactivity repeat: the base has already advanced the timer this frame.
    m_fInactivityTimer += p_fDt;
    if (m_bTutorialRunning || VoicePlaying()) m_fInactivityTimer = math::Fixed();
    if (m_fInactivityTimer >= math::Fixed(30)) RepeatQuestion();

    if (m_bReplaying) {
        m_fReplayTimer -= p_fDt;
        if (m_fReplayTimer <= math::Fixed()) {
            Highlights("normal");
            if (m_iChosenSpinner >= 0 && m_iChosenSpinner < 2) Fire(m_pHighlights[m_iChosenSpinner], "select");
            m_bReplaying = false;
        }
    }
    if (m_bWrongFlash) {
        m_fWrongFlashTimer -= p_fDt;
        if (m_fWrongFlashTimer <= math::Fixed()) {
            m_bWrongFlash = false;
            if (m_iChosenSpinner >= 0 && m_iChosenSpinner < 2) Fire(m_pHighlights[m_iChosenSpinner], "normal");
        }
    }
    if (m_bConfirmPressed) {
        m_fConfirmTimer += p_fDt;
        if (m_fConfirmTimer > kHalf) {
            if (m_pConfirmButton != nullptr) m_pConfirmButton->SetAnim("normal_confirm");
            m_bConfirmPressed = false;
        }
    }
}

void RacingState::UpdateExit(math::Fixed p_fDt)
{
    UpdateChase(p_fDt);
    ZOQBaseState::UpdateExit(p_fDt);
}

void RacingState::UpdateChase(math::Fixed p_fDt)
{
    BoostBexil(p_fDt);
    if (m_pRival != nullptr) m_pRival->Update(p_fDt);
    if (m_pPlayer != nullptr) m_pPlayer->Update(p_fDt);
    UpdateLayers(p_fDt);
    UpdatePFX(p_fDt);
}

void RacingState::UpdateLayers(math::Fixed p_fDt)
{
    if (m_pSkyLayer != nullptr) m_pSkyLayer->Update(p_fDt);
    if (m_pCloudLayer != nullptr) m_pCloudLayer->Update(p_fDt);
    if (m_pBackgroundLayer != nullptr) m_pBackgroundLayer->Update(p_fDt);
    if (m_pThemeLayer != nullptr) m_pThemeLayer->Update(p_fDt);
}

void RacingState::RenderLayers()
{
    if (m_pSkyLayer != nullptr) m_pSkyLayer->Render();
    if (m_pCloudLayer != nullptr) m_pCloudLayer->Render();
    if (m_pBackgroundLayer != nullptr) m_pBackgroundLayer->Render();
    if (m_pThemeLayer != nullptr) m_pThemeLayer->Render();
}

void RacingState::UpdatePFX(math::Fixed p_fDt)
{
    if (m_pEffects == nullptr) return;
    if (m_pPlayer != nullptr && m_pPlayer->m_pSprite != nullptr) {
        const math::Matrix4 m = m_pPlayer->m_pSprite->GetNodeMatrix("body_01", false, 0, nullptr);
        for (pfx::Effect* e : {m_pPlayerTrail, m_pPlayerDust, m_pPlayerBoostHooves})
            if (e != nullptr) {
                e->m_mWorld = m;
                e->m_bUseWorldMatrix = true;
            }
    }
    if (m_pRival != nullptr && m_pRival->m_pSprite != nullptr) {
        const math::Matrix4 m = m_pRival->m_pSprite->GetNodeMatrix("body_01", false, 0, nullptr);
        for (pfx::Effect* e : {m_pRivalTrail, m_pRivalBoostHooves, m_pRivalDust})
            if (e != nullptr) {
                e->m_mWorld = m;
                e->m_bUseWorldMatrix = true;
            }
    }
    m_pEffects->Update(p_fDt);
    m_pEffects->UpdateInFront(p_fDt);
}

void RacingState::BoostBexil(math::Fixed p_fDt)
{
    struct Runner {
        bool& boosting;
        math::Fixed& t;
        math::Vec2D& from;
        math::Vec2D& to;
        ZOQ_Player* player;
    };
    Runner runners[2] = {
        {m_bPlayerBoosting, m_fPlayerBoostT, m_vPlayerBoostFrom, m_vPlayerBoostTo, m_pPlayer},
        {m_bRivalBoosting, m_fRivalBoostT, m_vRivalBoostFrom, m_vRivalBoostTo, m_pRival},
    };
    for (Runner& r : runners) {
        if (!r.boosting) continue;
        r.t += p_fDt;
        math::Vec2D p;
        p.Interpolate(r.from, r.to, r.t);
        if (r.player != nullptr) r.player->SetPos(math::Vec2D(p.x, m_bFreeFlight ? p.y : r.player->m_vPos.y));
        if (r.t > math::FIXED_ONE) {
            r.from = r.to;
            r.t = math::Fixed();
            r.boosting = false;
            if (r.player != nullptr && r.player->m_pSprite != nullptr) r.player->m_pSprite->m_fSpeed = math::FIXED_ONE;
            if (m_pPlayerTrail != nullptr) m_pPlayerTrail->Stop();
            if (m_pRivalTrail != nullptr) m_pRivalTrail->Stop();
        }
    }
}

void RacingState::StartBoost(bool p_bRival)
{
    ZOQ_Player* runner = p_bRival ? m_pRival : m_pPlayer;
    math::Vec2D& from = p_bRival ? m_vRivalBoostFrom : m_vPlayerBoostFrom;
    math::Vec2D& to = p_bRival ? m_vRivalBoostTo : m_vPlayerBoostTo;
    if (runner != nullptr) from.x = runner->m_vPos.x;
    to.x = from.x + BoostDistance(ScreenMode());
    (p_bRival ? m_bRivalBoosting : m_bPlayerBoosting) = true;
    if (runner != nullptr && runner->m_pSprite != nullptr) runner->m_pSprite->m_fSpeed = math::Fixed(2);
    Sfx(kBoostSfx);
    pfx::Effect* trail = p_bRival ? m_pRivalTrail : m_pPlayerTrail;
    if (trail != nullptr) {
        trail->Reset();
        trail->Start();
    }
}

void RacingState::Render()
{
    gfx::State* pState = gfx::State::m_pInstance;
    if (pState != nullptr) {
        pState->SetClearColor(math::Fixed(0), math::Fixed(1), math::Fixed(1), math::Fixed(1));
        pState->ClearFramebuffer(true, false);
    }
    gfx::RenderQueue* queue = gfx::RenderQueue::m_pActive;
    if (pState != nullptr && queue != nullptr) {
        pState->Begin2D();
        RenderLayers();
        if (m_pRival != nullptr) m_pRival->Render();
        queue->RenderPrimitives(gfx::PRT_ALL);
        if (m_pEffects != nullptr) m_pEffects->Render();
        if (m_pPlayer != nullptr) m_pPlayer->Render();
        queue->RenderPrimitives(gfx::PRT_ALL);
        if (m_pEffects != nullptr) m_pEffects->RenderInFront();
        pState->End2D();
    }
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

// ---- race phases -----------------------------------------------------------

void RacingState::UpdateIntro(math::Fixed p_fDt)
{
    if (GD() != nullptr) GD()->m_bInputEnabled = false;
    m_bTutorialRunning = true;
    for (pfx::Effect* e : {m_pRivalDust, m_pPlayerDust})
        if (e != nullptr) {
            e->Reset();
            e->Start();
        }
    if (m_iIntroVOCount > 0 && !VoicePlaying()) {
        SetRacePhase(&RacingState::UpdateHowToPlayVar1);
        return;
    }
    if (!VoicePlaying()) {
        const int journey = Journey();
        const bool bFirst = GD() != nullptr && GD()->m_iCurrentLeg == 9;
        char szBexil[48];
        char szRival[48];
        const int pair = (journey == 1 || journey == 3 || journey == 5) && !bFirst ? 2 : 1;
        const int j = journey >= 1 && journey <= 6 ? journey : 1;
        str::print(szBexil, sizeof szBexil, "MG_RACE_CHAR_INTRO_J%d_%s_%d", j, CharacterCode(j), pair);
        str::print(szRival, sizeof szRival, "MG_RACE_CHAR_INTRO_J%d_DOPL_%d", j, pair);
        Voice(szBexil, false);
        Voice(szRival, true);
        ++m_iIntroVOCount;
    }
    UpdateChase(p_fDt);
}

void RacingState::UpdateQuestions(math::Fixed p_fDt)
{
    UpdateChase(p_fDt);
}

void RacingState::NextQuestion()
{
    if (GD() != nullptr) GD()->m_bInputEnabled = false;
    if (!m_bTutorialRunning) {
        ++m_iQuestionsAsked;
        DebugPrintf("NEW QUESTION, total questions = %d\n", m_iQuestionsAsked);
    }
    Fire(m_pView, "on_spin", true);
    Sfx("MG_RACE_SFX_UI_SPIN");
    FlashWheels(false);
    m_bNextQuestion = false;
    if (!m_bTutorialRunning) SetRacePhase(&RacingState::UpdateQuestions);
}

void RacingState::UpdateGameplay(math::Fixed p_fDt)
{
    if (!VoicePlaying()) {
        const char* szName = m_iSublevel >= 0 && m_iSublevel < SUBLEVELS ? m_lRGSublevels[m_iSublevel] : "";
        if (m_bNextQuestion) {
            DebugPrintf("Draw New Question for Sub Level: %s\n", szName);
            NextQuestion();
        }
        if (m_bRaceFinished) {
            DebugPrintf("End Game for Sub Level: %s\n", szName);
            SetRacePhase(&RacingState::UpdateOutro);
        }
    }
    UpdateChase(p_fDt);
}

bool RacingState::CheckEndGame()
{
    return !m_bAutoLevellingOff && m_iQuestionsAsked >= m_iQuestionsPerRace;
}

void RacingState::UpdateOutro(math::Fixed p_fDt)
{
    m_bFreeFlight = true;
    m_bRaceOver = true;
    m_fOutroTimer -= p_fDt;
    GameData* gd = GD();
    switch (m_iOutroStage) {
        case 0:
            Fire(m_pSpinnerMains[0], "finish");
            Fire(m_pSpinnerMains[1], "finish");
            m_iOutroStage = 1;
            break;
        case 1: {
            const int diff = m_iRivalPoints - m_iPlayerPoints;
            if (diff < 0)
                PlayVictory();
            else if (diff == 0)
                PlayTie();
            else
                PlayLoss();
            m_iOutroStage = 2;
            break;
        }
        case 2:
            m_iOutroStage = 3;
            break;
        case 3:
            if (VoicePlaying()) break;
            if (m_pRival != nullptr) m_pRival->SetAnim(ZOQ_Player::ANIM_FLY);
            if (m_pCamera != nullptr) {
                m_pCamera->m_pSecondTarget = nullptr;
                m_pCamera->m_bDynamic = true;
            }
            Sfx(kBoostSfx);
            if (m_pRivalDust != nullptr) m_pRivalDust->Stop();
            m_iOutroStage = 4;
            break;
        case 4:
            if (m_fOutroTimer > math::Fixed()) break;
            if (m_pRival != nullptr && gd != nullptr) {
                m_vRivalBoostTo = math::Vec2D(m_pRival->m_vPos.x + math::Fixed(gd->GetDeviceScreenWidth()),
                                              m_vRivalBoostFrom.y - math::Fixed(gd->GetDeviceScreenHeight()));
                m_vRivalBoostFrom = m_pRival->m_vPos;
            }
            m_bRivalBoosting = true;
            m_iOutroStage = 5;
            break;
        case 5: {
            const int width = gd != nullptr ? gd->GetDeviceScreenWidth() : 480;
            if (m_pRival == nullptr || m_pRival->m_vPos.x > math::Fixed(width)) {
                if (m_pPlayer != nullptr) m_pPlayer->SetAnim(ZOQ_Player::ANIM_STOP);
                m_iOutroStage = 6;
            }
            break;
        }
        case 6:
            if (m_pPlayer != nullptr) {
                math::Fixed v = m_pPlayer->m_vVelocity.x;
                v = v - p_fDt * (v * kSlowing);
                m_pPlayer->m_vVelocity.x = v;
                if (v < math::Fixed(200)) {
                    m_pPlayer->m_vVelocity = math::Vec2D();
                    if (gd != nullptr) gd->StopLoopingSFX();
                    if (m_pPlayerDust != nullptr) m_pPlayerDust->Stop();
                    m_iOutroStage = 7;
                }
            } else {
                m_iOutroStage = 7;
            }
            break;
        case 7:
            if (gd != nullptr) {
                gd->NextLevel(this);
                gd->FadeOutBGM(math::Fixed(2));
            }
            if (CLogger::m_pInstance != nullptr) {
                CLogger::m_pInstance->m_iActivityExitReason = 1;
                CLogger::m_pInstance->LogGadgetStop();
            }
            if (gd != nullptr) {
                gd->PlayedMinigame(MapMinigames(kMinigame));
                if (gd->m_iThemeID == 4) gd->EarnBadge(EBadgeID(8));
            }
            if (m_pPlayer != nullptr) m_pPlayer->SetAnim(ZOQ_Player::ANIM_IDLE);
            m_iOutroStage = 8;
            break;
        default:
            break;
    }
    UpdateChase(p_fDt);
}

void RacingState::PressBackButton(bool p_bPressed)
{
    if (p_bPressed && m_pView != nullptr) {
        gui::VornakSprite* back = dynamic_cast<gui::VornakSprite*>(m_pView->GetSubview("back_btn"));
        if (back != nullptr)
            back->SetAnim("press_back_btn");
        else
            Fire(m_pView->GetSubview("back_btn"), "press_back_btn");
    }
    Fire(m_pView, "finish", true);
    if (CLogger::m_pInstance != nullptr) {
        CLogger::m_pInstance->m_iActivityExitReason = 1;
        CLogger::m_pInstance->LogGadgetStop();
    }
    ChangeState(ZUL::StringToHash("mapstate", 0), true);
    if (GD() != nullptr) GD()->FadeOutBGM(math::Fixed(2));
}

}  // namespace zoq
