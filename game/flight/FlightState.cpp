/*
 * Builds, runs, draws and tears down the flight. LoadAssets creates the player, rival, layers,
 * effects and views that Init then places, so it has to come first; CleanUp releases them. In a
 * frame, UpdateMain runs the current step through m_PhaseFunctor, which moves the flight from
 * stage to stage, and then advances the world with the speeds that step has set. A running
 * tutorial holds the world still. GameData carries the leg, the phase and the shop's return values
 * into and out of the flight.
 */
#include "flight/FlightState.h"

#include <cstring>

#include "shell/AccelerometerManager.h"
#include "AppManager.h"
#include "learn/CLogger.h"
#include "shell/FlightStage.h"
#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_HashTable.h"
#include "ZUL_String.h"
#include "flight/BexilCam.h"
#include "flight/FG_EntityLayer.h"
#include "flight/FG_Layer.h"
#include "flight/FlightStateSupport.h"
#include "flight/ZOQ_PFXManager.h"
#include "flight/ZOQ_Player.h"
#include "flight/ZOQ_VexmarManager.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"
#include "memory/MEM_sys.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

namespace {

const char* const kObjectsFile = "vornak/objects/objects.vnkb";
const char* const kShieldFile = "vornak/flight_summery_screen/flight_summery_screen.vnkb";
const char* const kFlightVariant = "rororiz_bexil";

// The cast is unchecked, so the state passed in has to be a FlightState. The constructor installs
// this function for code that holds just a base state pointer.
int StageOf(const ZOQBaseState* p_pState)
{
    return static_cast<const FlightState*>(p_pState)->m_eStage;
}

// Builds a view from the first child of the file's root element. The caller owns the result; it is
// null, with a log line, when the file has no root or the root is empty.
gui::View* LoadGui(const char* p_szFile, gui::ViewController* p_pController)
{
    xml::Document doc(p_szFile, false);
    const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    if (!top) {
        DebugPrintf("FlightState: %s has no view\n", p_szFile);
        return nullptr;
    }
    gui::View* view = new gui::View(top, nullptr, true, nullptr);
    view->SetController(p_pController);
    return view;
}

}  // namespace

dravik::BaseState* FlightState::Create(void* p_pParam0, void* p_pParam1)
{
    return new FlightState(p_pParam0, p_pParam1);
}

// The first step is the intro. The pointers start as null so that CleanUp can also run on a flight
// that was never loaded.
FlightState::FlightState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_PhaseFunctor(this, &FlightState::UpdateIntro),
      m_eStage(FS_INTRO),
      m_pCamera(nullptr),
      m_pPlayer(nullptr),
      m_pRival(nullptr),
      m_pCloudLayer(nullptr),
      m_pBackgroundLayer(nullptr),
      m_pThemeLayer(nullptr),
      m_pEntityLayer(nullptr),
      m_pVexmarManager(nullptr),
      m_iTutorialStep(0),
      m_bInTutorial(false),
      m_iTutorial(FT_TAKE_OFF),
      m_iIntroStep(0),
      m_bBoostTutorial(false),
      m_iJourney(1),
      m_iBexilTheme(1),
      m_pHUDView(nullptr),
      m_pTutorialView(nullptr),
      m_pTutorialImage(nullptr),
      m_pSummaryView(nullptr),
      m_pEnergyBar(nullptr),
      m_pEnergyBarFill(nullptr),
      m_pLaunchBarIdle(nullptr),
      m_pLaunchBarView(nullptr),
      m_pLaunchBarBorder(nullptr),
      m_pAButton(nullptr),
      m_pEnergyBorder(nullptr),
      m_pShieldSprite(nullptr),
      m_bLaunchTouch(false),
      m_bLaunchButton(false),
      m_bLaunching(false),
      m_bLaunchTransition(false),
      m_bLaunchLevelled(false),
      m_bLaunched(false),
      m_bPitchUp(false),
      m_bPitchDown(false),
      m_bBoostPressed(false),
      m_bBoostFinished(false),
      m_fGustTimer(1),
      m_bCeilingVOPlayed(false),
      m_fTiltDeadZone(9.2),
      m_bFlyingVOPending(true),
      m_bRivalImpact(false),
      m_bCaptureLock(false),
      m_bRivalPassed(false),
      m_bRivalPresent(false),
      m_bRivalVOPlayed(false),
      m_bSightingPlayed(false),
      m_bRivalCaught(false),
      m_bLegDistanceReached(false),
      m_bOrchardVOPlayed(false),
      m_pDistanceBar(nullptr),
      m_pBexilMarker(nullptr),
      m_pStarView(nullptr),
      m_pMagicStarView(nullptr),
      m_pGemView(nullptr),
      m_pFlagEndView(nullptr),
      m_pStoreButton(nullptr),
      m_iCounterStep(0),
      m_iStarsAtLanding(0),
      m_iStarsShown(0),
      m_iMagicStarsShown(0),
      m_iGemsShown(0),
      m_iStarGemProgress(0),
      m_iMagicGemProgress(0),
      m_iStarsToCount(0),
      m_iMagicStarsToCount(0),
      m_bCountersStarted(false),
      m_bSummaryReady(false),
      m_CounterFunctor(this),
      m_pStarCounter(nullptr),
      m_pMagicStarCounter(nullptr),
      m_pGemCounter(nullptr),
      m_pPFXManager(nullptr),
      m_pTrailPFX(nullptr),
      m_pRivalTrailPFX(nullptr),
      m_pKarmaPFX(nullptr),
      m_pQuorblinPFX(nullptr),
      m_pBookPFX(nullptr),
      m_bALatch(false),
      m_bHUDButtonsOn(true),
      m_bRelaunchDelay(false),
      m_bLeaving(false),
      m_bTouchWasDown(false),
      m_bBackPressed(false),
      m_bBoostLogged(false),
      m_bLaunchTransitionAnimPlayed(false),
      m_bTutorialLogged(false)
{
    m_eStateID = STATE_FLIGHT;
    m_sPlayerSpriteFile[0] = '\0';
    m_sRivalSpriteFile[0] = '\0';
    str::cpy(m_sEnergyBarAnim, sizeof m_sEnergyBarAnim, "energy_bar_fill");
    // A light blue sky in 16.16 fixed point: the raw values are about 0.67, 0.93 and 0.96.
    m_aClearColour[0] = math::Fixed::FromRaw(43909);
    m_aClearColour[1] = math::Fixed::FromRaw(60948);
    m_aClearColour[2] = math::Fixed::FromRaw(62915);
    g_pfnFlightStageReader = &StageOf;
}

FlightState::~FlightState()
{
    // CleanUp sets what it frees to null, so it does no harm if it has already run.
    CleanUp();
    // The timer is off while the bexil flies; however the flight is left
    // (B or back in the air, the summary, home), the next state has it on.
    if (Quendrix::Tavu::CAppManager* app = Quendrix::Tavu::CAppManager::Instance()) app->EnableInactivity(true);
}

// ---- loading ------------------------------------------------------------------

void FlightState::LoadBexils()
{
    GameData* gd = GameData::m_pInstance;
    const int theme = gd ? gd->GetThemeIDForAssets() : 1;
    const int journey = gd ? gd->m_iThemeID : 1;
    const int phase = gd ? gd->m_iFGPhase : 0;
    m_pPlayer = new ZOQ_Player();
    str::print(m_sPlayerSpriteFile, sizeof m_sPlayerSpriteFile, "vornak/characters/bexil_0%d/bexil_0%d_Master.vnkb",
               theme, theme);
    m_sRivalSpriteFile[0] = '\0';
    // A rival exists in the two pursuit phases alone; elsewhere m_pRival stays null and the code
    // has to test it.
    if (phase == FG_PHASE_PURSUIT || phase == FG_PHASE_PURSUIT_DISTANCE_REACHED) {
        m_pRival = new ZOQ_Player();
        // Journeys 1 and 5 have a rival with its own sprite file, bexil_05 and bexil_06. On other
        // journeys the path stays empty and the rival is made from the player's file.
        if (journey == 1 || journey == 5) {
            const int rival = journey == 1 ? 5 : 6;
            str::print(m_sRivalSpriteFile, sizeof m_sRivalSpriteFile,
                       "vornak/characters/bexil_0%d/bexil_0%d_Master.vnkb", rival, rival);
        }
        // The rival is drawn with the dark atlas of its sprite file.
        ZUL::HashTable<const char*> table(mem::g_pMasterHeap);
        char key[64], value[64];
        const int atlas = m_sRivalSpriteFile[0] ? (journey == 1 ? 5 : 6) : theme;
        str::print(key, sizeof key, "bexil_0%d_Master_atlas0.png", atlas);
        str::print(value, sizeof value, "bexil_0%d_Master_atlas0_dg.png", atlas);
        // In journey 1 this maps bexil_05_Master_atlas0.png to bexil_05_Master_atlas0_dg.png. The
        // table holds a pointer to value and not its text, so the buffer has to live until
        // CreateVariant has returned.
        table[key] = value;
        vornak::Sprite::CreateVariant(kFlightVariant, m_sRivalSpriteFile[0] ? m_sRivalSpriteFile : m_sPlayerSpriteFile,
                                      &table);
    }
    vornak::Sprite::Preload(m_sPlayerSpriteFile, nullptr, 0);
}

void FlightState::LoadAssets()
{
    GameData* gd = GameData::m_pInstance;
    const FG_Phase phase = static_cast<FG_Phase>(gd ? gd->m_iFGPhase : 0);
    LoadBexils();
    ZOQBaseState::LoadAssets();
    m_pCloudLayer = new FG_Layer(false);
    m_pCloudLayer->LoadGFX(phase, "clouds", false);
    m_pBackgroundLayer = new FG_Layer(false);
    m_pBackgroundLayer->LoadGFX(phase, "background", false);
    m_pThemeLayer = new FG_Layer(true);
    m_pThemeLayer->LoadBinaryGFX(phase, false);
    m_pEntityLayer = new FG_EntityLayer();
    m_pEntityLayer->LoadBinaryData(phase);
    const int leg = gd ? gd->m_iCurrentLeg : 0;
    // Init gives these same three legs their own entry in the tuning tables, so a further leg
    // needs a change in both places.
    if (leg == 8 || leg == 10 || leg == 12) m_pVexmarManager = new ZOQ_VexmarManager();
    vornak::Sprite::Preload(kObjectsFile, nullptr, 0);
    // Has to come before LoadView: it chooses the name in m_sEnergyBarAnim, which LoadView sets on
    // the bar.
    LoadPFX();
    LoadView();
    if (gd && gd->m_MicromodData.IsMicromodEnabled(7)) {
        m_pShieldSprite = new vornak::Sprite(kShieldFile, nullptr);
        m_pShieldSprite->SetAnim("shield_idle", false);
        // Hidden until the player has a shield; UpdateMain shows it.
        m_pShieldSprite->m_bVisible = false;
    }
    LoadSummary();
    // Set after the loading, so LoadBexils and LoadPFX take the journey and theme from GameData
    // and not from these members.
    m_iJourney = gd ? gd->m_iThemeID : 1;
    m_iBexilTheme = gd ? gd->GetThemeIDForAssets() : 1;
}

// Chooses the effects by journey and bought upgrades: journeys 1 and 2 look at Lumbi's, 3 at
// Nimbrel's, 4 at Corvessa's, 5 and 6 at Skarra's. An effect that was not bought leaves its
// pointer null, and its users test for that.
void FlightState::LoadPFX()
{
    GameData* gd = GameData::m_pInstance;
    m_pPFXManager = new ZOQ_PFXManager();
    str::cpy(m_sEnergyBarAnim, sizeof m_sEnergyBarAnim, "energy_bar_fill");
    const int journey = gd ? gd->m_iThemeID : 1;
    // Without GameData nothing counts as bought.
    auto bought = [gd](PlayerBexil p_eBexil, int p_iUpgrade) {
        return gd && gd->GetBexilSpecificUpgrade(p_eBexil, p_iUpgrade) > math::Fixed();
    };
    const char* normal = "Effects/PFX/PFX_bexil_trail_normal.pfx";
    const char* trail = normal;
    if (journey == 1 || journey == 2) {
        if (bought(BEXIL_LUMBI, 1)) trail = "Effects/PFX/PFX_bexil_trail_boost_01.pfx";
    } else if (journey == 3) {
        if (bought(BEXIL_NIMBREL, 1)) trail = "Effects/PFX/PFX_bexil_trail_boost_02.pfx";
        if (bought(BEXIL_NIMBREL, 0)) m_pKarmaPFX = m_pPFXManager->Add("Effects/PFX/PFX_bexil_karma_03.pfx", false);
    } else if (journey == 4) {
        if (bought(BEXIL_CORVESSA, 0)) {
            m_pBookPFX = m_pPFXManager->Add("Effects/PFX/PFX_bexil_book_02.pfx", false);
            str::cpy(m_sEnergyBarAnim, sizeof m_sEnergyBarAnim, "pcs_bar_fill");
        }
        if (bought(BEXIL_CORVESSA, 1)) trail = "Effects/PFX/PFX_bexil_trail_boost_03.pfx";
    } else if (journey == 5 || journey == 6) {
        // These two journeys have the boost trail without an upgrade.
        trail = "Effects/PFX/PFX_bexil_trail_boost_04.pfx";
        if (bought(BEXIL_SKARRA, 1))
            m_pQuorblinPFX = m_pPFXManager->Add("Effects/PFX/PFX_bexil_quorblin_04.pfx", false);
    }
    m_pTrailPFX = m_pPFXManager->Add(trail, false);
    m_pRivalTrailPFX = m_pPFXManager->Add("Effects/PFX/PFX_doppleganger_trail_normal.pfx", false);
}

void FlightState::UnloadPFX()
{
    // The single effect pointers lead to effects obtained from the manager, so they are dropped
    // together with it.
    if (m_pPFXManager) m_pPFXManager->ClearPFX();
    delete m_pPFXManager;
    m_pPFXManager = nullptr;
    m_pTrailPFX = m_pRivalTrailPFX = m_pKarmaPFX = m_pQuorblinPFX = m_pBookPFX = nullptr;
}

void FlightState::LoadView()
{
    m_pHUDView = LoadGui("gui/flight_game_hud.gui", this);
    m_pTutorialView = LoadGui("gui/flight_tutorial.gui", this);
    if (m_pTutorialView) {
        m_pTutorialImage = m_pTutorialView->GetSubview("image_main");
        if (m_pTutorialImage) m_pTutorialImage->m_bVisible = false;
        // The tutorial's 96x96 pictures are drawn centred on the view's
        // corner, 12 px below the top of the 480x272 scene; the 320x240
        // screen shows the scene's middle, 16 px below its top, which would
        // cut 4 px off them: there they stand 16 px lower, 12 px below the
        // screen's top.
        static const ViewShift kSmallScreenPicture[] = {{"image_main", 0, 16}};
        if (GD() && GD()->m_iScreenMode == 0) ShiftViews(m_pTutorialView, kSmallScreenPicture, 1);
    }
    if (!m_pHUDView) return;
    // These point into the HUD's own tree. They are not deleted separately and become invalid when
    // UnloadView deletes the HUD.
    m_pEnergyBar = m_pHUDView->GetSubview("energy_bar");
    m_pEnergyBarFill = m_pHUDView->GetSubview("energy_bar_fill");
    m_pLaunchBarIdle = m_pHUDView->GetSubview("launch_bar_idle");
    m_pLaunchBarView = m_pHUDView->GetSubview("View_launch_bar");
    m_pLaunchBarBorder = m_pHUDView->GetSubview("launch_bar_border");
    m_pAButton = m_pHUDView->GetSubview("a_btn");
    m_pEnergyBorder = m_pHUDView->GetSubview("pink_boarder");
    if (vornak::Sprite* fill = SpriteOf(m_pEnergyBarFill)) {
        fill->SetAnim(m_sEnergyBarAnim, false);
        // Frame 99 is the full bar, the same end of the scale that DealWithBoost and UpdateMain
        // use.
        fill->SetFrame(99, false);
    }
    if (gui::View* stylus = m_pHUDView->GetSubview("image_stylus")) stylus->m_bVisible = false;
    // The energy meter (120 px at x 140) would run under the hint button at
    // the top right of the 320x240 screen: there it is centred between the
    // back and hint buttons (x 80 to 200).
    static const ViewShift kSmallScreenMeter[] = {{"energy_bar", -60}};
    if (GD() && GD()->m_iScreenMode == 0) ShiftViews(m_pHUDView, kSmallScreenMeter, 1);
}

void FlightState::UnloadView()
{
    // The summary view goes too, although LoadView does not create it. Pointers into the three
    // trees have to be cleared with them; CleanUp clears the summary's.
    delete m_pHUDView;
    delete m_pTutorialView;
    delete m_pSummaryView;
    m_pHUDView = m_pTutorialView = m_pSummaryView = nullptr;
    m_pTutorialImage = m_pEnergyBar = m_pEnergyBarFill = m_pLaunchBarIdle = m_pLaunchBarView = nullptr;
    m_pLaunchBarBorder = m_pAButton = m_pEnergyBorder = nullptr;
}

// ---- start ----------------------------------------------------------------------

void FlightState::Init()
{
    GameData* gd = GameData::m_pInstance;
    // Nothing in Init turns the input on again.
    if (gd) gd->m_bInputEnabled = false;
    if (CLogger::m_pInstance) CLogger::m_pInstance->LogGadgetStart("FG", "1.0");
    ZOQBaseState::Init();
    const int mode = gd ? gd->m_iScreenMode : 1;
    const int leg = gd ? gd->m_iCurrentLeg : 2;
    if (gd) {
        const char* music = "MG_FLIGHT_MUS_ALT";
        // Micromod 0 overrides the leg. Otherwise leg 2 has its own music, the other legs below 7
        // share a second piece, and later legs keep the default.
        if (gd->m_MicromodData.IsMicromodEnabled(0))
            music = "MG_FLIGHT_MUS_ALT_1";
        else if (leg == 2)
            music = "MG_FLIGHT_MUS";
        else if (leg < 7)
            music = "MG_FLIGHT_MUS_ALT_2";
        gd->PlayBGMByID(music, math::Fixed(1));
    }
    // Everything below is placed relative to the player, so without one the setup ends here.
    if (!m_pPlayer) return;

    // The player.
    m_pPlayer->Init(false);
    m_pPlayer->m_iNormalStars = 0;
    m_pPlayer->m_iMagicStars = 0;
    m_iStarsShown = m_iMagicStarsShown = 0;
    m_pPlayer->SetPos(math::Vec2D(math::Fixed(mode == 2 ? 284 : 134), math::Fixed()));
    m_pPlayer->SetAnim(ZOQ_Player::ANIM_IDLE);
    if (m_pPlayer->m_pCollision) m_pPlayer->m_pCollision->m_bEnabled = true;
    if (gd) {
        // Coming back from the shop continues the same leg: the sections flown and the progress
        // markers are restored from what GameData kept.
        if (gd->m_bShopFromFlight) {
            m_pPlayer->m_iSectionsFlown = gd->m_iShopSectionsFlown;
            m_pPlayer->m_iLegSectionsFlown = gd->m_iShopSectionsFlown;
            if (m_pDistanceBar) m_pDistanceBar->SetFrame(gd->m_iShopCompletionFrame, false);
            if (m_pBexilMarker) m_pBexilMarker->SetFrame(gd->m_iShopCompletionFrame, false);
        }
        gd->ResetAudioMemory(4, m_pPlayer->m_iTakeoffVOCount, m_pPlayer->m_aTakeoffVOUsed);
        gd->ResetAudioMemory(5, m_pPlayer->m_iStallVOCount, m_pPlayer->m_aStallVOUsed);
        gd->ResetAudioMemory(4, m_pPlayer->m_iPickupVOCount, m_pPlayer->m_aPickupVOUsed);
        gd->ResetAudioMemory(2, m_pPlayer->m_iSpareVOCount, m_pPlayer->m_aSpareVOUsed);
    }
    if (m_pPlayer->m_pSprite) m_pPlayer->m_pSprite->m_bLinearFilter = 1;

    // The rival waits ahead, beyond the right edge of the screen.
    if (m_pRival) {
        // Selects the dark texture variant that LoadBexils has created under the shared variant
        // name.
        m_pRival->UseTextureVariant();
        m_pRival->Init(true);
        m_pRival->m_vVelocity = math::Vec2D(math::Fixed(500), math::Fixed());
        // In screen mode 1 the player stands at 134 and the limit is 714.375, so the rival starts
        // at 848.375.
        m_pRival->SetPos(math::Vec2D(m_pPlayer->m_vPos.x + RivalAheadLimit(mode), math::Fixed()));
        m_pRival->SetAnim(ZOQ_Player::ANIM_FLY_DG);
        if (m_pRival->m_pSprite) {
            m_pRival->m_pSprite->SetFrame(3, false);
            m_pRival->m_pSprite->m_bLinearFilter = 1;
        }
        if (m_pRival->m_pCollision) m_pRival->m_pCollision->m_bEnabled = true;
    }

    // The camera.
    m_pCamera = new BexilCam();
    // The camera keeps a plain pointer to the player, so CleanUp deletes the camera first.
    m_pCamera->m_pTarget = m_pPlayer;
    m_pCamera->m_vOffset = math::Vec2D(math::Fixed(250), math::Fixed());
    m_pCamera->m_pCamera2D->pos = math::Vec2D(m_pPlayer->m_vPos.x + math::Fixed(250), m_pPlayer->m_vPos.y);
    // The same share of the screen in each mode: 200 of 1024 pixels across becomes 93.75 of 480
    // and 62.5 of 320. Minimum and maximum are equal below, so the offset has no range to move in.
    const math::Vec2D camOffset = mode == 2   ? math::Vec2D(math::Fixed(200), math::Fixed(120))
                                  : mode == 1 ? math::Vec2D(math::Fixed(93.75), math::Fixed(54.4))
                                              : math::Vec2D(math::Fixed(62.5), math::Fixed(48));
    m_pCamera->m_vMinOffset = camOffset;
    m_pCamera->m_vMaxOffset = camOffset;

    // The layers.
    auto parallax = [gd](int p_i) {
        // Entries 1 to 4 belong to the clouds, background, theme and entity layers. Without
        // GameData the factor is a zero vector.
        return gd ? math::Vec2D(gd->m_fParallax[p_i][0], gd->m_fParallax[p_i][1]) : math::Vec2D();
    };
    const bool fromShop = gd && gd->m_bShopFromFlight;
    if (m_pCloudLayer) {
        m_pCloudLayer->Init(m_pPlayer, parallax(1), true);
        m_pCloudLayer->m_vDrift = math::Vec2D(math::Fixed(10), math::Fixed());
        const math::Vec2D pos(math::Fixed(), math::Fixed(mode == 2 ? -1021 : -480));
        m_pCloudLayer->SetWorldPos(pos);
        FitLayerToWideScreen(m_pCloudLayer, pos);
    }
    if (m_pBackgroundLayer) {
        m_pBackgroundLayer->Init(m_pPlayer, parallax(2), true);
        // The far mountains are the same 480x272 pictures on both small
        // screens: on the 320x240 one they stand lower than at 480x272, so
        // that their peaks show under its shorter view, not only the foot of
        // the picture hanging from the top edge.
        const math::Fixed y = mode == 2   ? math::Fixed(-771)
                              : mode == 0 ? math::Fixed(-329.875)
                                          : math::Fixed(-362.8125);
        m_pBackgroundLayer->SetWorldPos(math::Vec2D(math::Fixed(), y));
        FitLayerToWideScreen(m_pBackgroundLayer, math::Vec2D(math::Fixed(), y));
    }
    if (m_pThemeLayer) {
        m_pThemeLayer->Init(m_pPlayer, parallax(3), true);
        // GroundCheck compares the layer's height with this same GroundLine; changing one without
        // the other would shift the point of landing.
        m_pThemeLayer->SetWorldPos(math::Vec2D(math::Fixed(), GroundLine(mode)));
        FitLayerToWideScreen(m_pThemeLayer, math::Vec2D(math::Fixed(), GroundLine(mode)));
        // After the shop the flight goes on in the middle of a leg, so the pictures of its start
        // are not wanted.
        if (!fromShop) m_pThemeLayer->SetStartTextures();
        m_pThemeLayer->m_bCountsDistance = true;
    }
    if (m_pEntityLayer) {
        m_pEntityLayer->Init(m_pPlayer, parallax(4), true);
        m_pEntityLayer->SetWorldPos(
            math::Vec2D(math::Fixed(), mode == 2 ? math::Fixed(-7270.4707) : math::Fixed(-3296)));
        // A step of zero time runs the layer once at its new position before the first frame.
        m_pEntityLayer->Update(math::Fixed());
    }
    if (m_pVexmarManager && gd) {
        // The manager exists on legs 8, 10 and 12 alone, so the last case stands for leg 12.
        const int entry = leg == 8 ? 0 : leg == 10 ? 1 : 2;
        m_pVexmarManager->Init(gd->m_iMaxVexmarObjects[entry], gd->m_fVexmarFrequency[entry]);
        m_pVexmarManager->m_pPlayer = m_pPlayer;
    }
    if (m_pFlagEndView && leg >= 8) {
        char anim[32];
        str::print(anim, sizeof anim, "journey_%d_end", gd ? gd->m_iThemeID : 1);
        PlayViewAnim(m_pFlagEndView, anim);
    }
    const math::Fixed maxEnergy = gd ? gd->GetMaxEnergyAmount() : math::Fixed(100);
    // The flight begins with a full bar, and m_fMaxEnergy fixes the amount that counts as full
    // when DealWithBoost works out the bar's frame.
    m_pPlayer->m_fEnergy = maxEnergy;
    m_pPlayer->m_fMaxEnergy = maxEnergy;
    if (vornak::Sprite* fill = SpriteOf(m_pEnergyBarFill)) {
        fill->SetFrame(99, false);
        fill->Stop();
        // The bar stands still in normal flight, so this speed shows when PlayerRecharge starts
        // it.
        fill->m_fSpeed = math::Fixed(5);
    }
    m_pCamera->m_bDynamic = true;
    // No time passes here; the call puts the camera in place before the first frame is drawn.
    m_pCamera->Update(math::Fixed(), math::Fixed(mode == 2 ? 71 : 32));
    if (gd) {
        if (gd->m_iFGPhase == FG_PHASE_PURSUIT || gd->m_iFGPhase == FG_PHASE_PURSUIT_DISTANCE_REACHED)
            m_bRivalPresent = true;
        // The shop's values are used up. This has to stay after the restoring of the sections and
        // the choice of start textures above, and it keeps the next flight from starting with old
        // progress.
        gd->m_bShopFromFlight = false;
        gd->m_iShopSectionsFlown = 0;
        gd->m_iShopCompletionFrame = 0;
    }
}

// ---- the frame --------------------------------------------------------------------

void FlightState::Update(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    // A one-time request to ignore a long pause: the frame still runs, but with zero time, so
    // nothing jumps ahead by the whole delay.
    if (gd && gd->m_bZeroNextFlightStep) {
        DebugPrintf("Large Delta: %f\n", static_cast<double>(p_fDt.ToFloat()));
        gd->m_bZeroNextFlightStep = false;
        p_fDt = math::Fixed();
    }
    // The controls last one frame. They are cleared before the base class runs, and whatever sets
    // them must do so again for as long as they are held.
    m_bPitchUp = m_bPitchDown = m_bBoostPressed = false;
    ZOQBaseState::Update(p_fDt);
    if (m_pHUDView) m_pHUDView->Process(p_fDt);
    // Gets no time here, as UpdateMain already passes the frame's time to the summary's Update.
    if (m_pSummaryView && m_pSummaryView->m_bVisible) m_pSummaryView->Process(math::Fixed());
}

// Runs the current step, then the world, then the checks that depend on the new positions: shield,
// end of leg, recharge, gust and altitude.
void FlightState::UpdateMain(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    const int mode = gd ? gd->m_iScreenMode : 1;
    // Comes first, so the velocity and pitch it sets move the player in this same frame, and a
    // tutorial it opens stops the world at once.
    m_PhaseFunctor(p_fDt);
    if (m_eStage == FS_LAUNCH && !m_bInTutorial && !m_bLaunched && !m_bLaunchTouch && !m_bLaunchButton)
        m_fHintIdleTimer += p_fDt;
    // After 30 seconds of waiting at the launch a hint is spoken, and the count starts again, so
    // it repeats every 30 seconds. Touching the launch control pauses the count without clearing
    // it.
    if (m_fHintIdleTimer >= math::Fixed(30) && m_eStage == FS_LAUNCH) {
        PlayHintVO();
        m_fHintIdleTimer = math::Fixed();
    }
    // The HUD buttons come back once a little more than 1.5 seconds have passed.
    if (m_bRelaunchDelay) {
        m_fRelaunchTimer += p_fDt;
        if (m_fRelaunchTimer > math::Fixed(1.5)) {
            m_fRelaunchTimer = math::Fixed();
            m_bHUDButtonsOn = true;
            m_bRelaunchDelay = false;
        }
    }
    if (m_bInTutorial != m_bTutorialLogged) {
        DebugPrintf("Flight: tutorial %s, next %d\n", m_bInTutorial ? "running" : "over", m_iTutorial);
        m_bTutorialLogged = m_bInTutorial;
    }
    // A tutorial holds the world still: player, rival, layers, effects and camera skip the frame,
    // while the step above keeps running and can end it.
    if (m_bInTutorial) {
        if (m_pTutorialView) m_pTutorialView->Update(p_fDt);
        return;
    }
    if (!m_pPlayer) return;

    m_pPlayer->Update(p_fDt);
    if (m_pRival) {
        UpdateDoppleRororiz(p_fDt);
        m_pRival->Update(p_fDt);
    }
    // The bexils have moved by now, so the layers, effects and camera below work with this frame's
    // positions and do not trail behind them.
    UpdateLayers(p_fDt);
    if (m_pVexmarManager && m_pThemeLayer) m_pVexmarManager->Update(p_fDt, m_pThemeLayer->m_vPos.y);
    UpdatePFX(p_fDt);
    if (m_pCamera) {
        math::Fixed ground = m_pThemeLayer ? m_pThemeLayer->m_vPos.y : math::Fixed();
        // The bottom of the ground picture as drawn: on the wide screen the
        // layer is scaled, and its pictures' own height would leave the view
        // far above the ground and the bexil below it.
        if (m_pThemeLayer && m_pThemeLayer->m_pTiles[0]) {
            const gfx::Quad2D* tile = m_pThemeLayer->m_pTiles[0];
            // Layer height plus the picture's drawn height: a layer at 100 with a picture 200 high
            // at scale 2 puts the bottom at 500.
            ground += tile->GetHeight() * tile->m_vScale.y;
        }
        m_pCamera->Update(p_fDt, ground);
    }
    if (m_pGemView) m_pGemView->Update(p_fDt);
    if (m_pSummaryView) m_pSummaryView->Update(p_fDt);

    // The shield follows the player while it lasts.
    if (m_pShieldSprite) {
        m_pShieldSprite->Update(p_fDt);
        const char* anim = m_pShieldSprite->m_currAnim.GetName();
        // Three cases: with a shield the sprite follows the body; when the shield has just gone,
        // the idle animation is swapped for the hit, and the changed name keeps that from
        // repeating; when the hit has finished, the sprite is hidden.
        if (m_pPlayer->m_bShield) {
            if (m_pPlayer->m_pSprite) {
                const math::Matrix4 m = m_pPlayer->m_pSprite->GetNodeMatrix("body_01", false, 0, nullptr);
                const math::Vec2D cam = m_pCamera ? m_pCamera->m_pCamera2D->pos : math::Vec2D();
                // Elements 12 and 13 hold the node's position in the world. The shield is drawn
                // after End2D, without the camera, so the camera's position is taken off here.
                m_pShieldSprite->m_vPos = math::Vec2D(m[12] - cam.x, m[13] - cam.y);
                m_pShieldSprite->m_fRotation = m_pPlayer->m_pSprite->m_fRotation;
            }
            if (!m_pShieldSprite->m_bVisible) {
                m_pShieldSprite->SetAnim("shield_idle", false);
                m_pShieldSprite->m_bVisible = true;
            }
        } else if (anim && std::strcmp(anim, "shield_idle") == 0) {
            m_pShieldSprite->SetAnim("shield_hit", false);
        } else if (m_pShieldSprite->m_bPaused || m_pShieldSprite->m_bFinished) {
            m_pShieldSprite->m_bVisible = false;
        }
    }

    // The end of the leg.
    if (gd && !gd->m_bFlightFromMap && m_pPlayer->m_iLegSectionsFlown >= LegDistance()) {
        if (gd->m_iFGPhase == FG_PHASE_PURSUIT || gd->m_iFGPhase == FG_PHASE_PURSUIT_DISTANCE_REACHED) {
            gd->m_iFGPhase = FG_PHASE_PURSUIT_DISTANCE_REACHED;
        } else {
            if (m_pThemeLayer) m_pThemeLayer->m_bOrchardMode = true;
            m_bLegDistanceReached = true;
            // Spoken once, in the air, and not after a sighting has already had its line.
            if (!m_bSightingPlayed && m_eStage == FS_FLIGHT && !m_bOrchardVOPlayed) {
                char id[64];
                str::print(id, sizeof id, "MG_FLIGHT_CHAR_TRAVEL_ORCHARD_%d_1", m_iBexilTheme);
                gd->PlayVOByID(id, true, false);
                m_bOrchardVOPlayed = true;
            }
        }
    }

    // The refill of the energy bar ends when its fill is full.
    if (m_pPlayer->m_bRecharging) {
        vornak::Sprite* fill = SpriteOf(m_pEnergyBarFill);
        if (fill && fill->m_iFrame >= 99) PlayerRecharge(false);
    }
    // A gust lasts one second. The timer is set back to 1 in frames without a gust, so the next
    // one gets its full time.
    if (m_pPlayer->m_bWindmillGust) {
        m_fGustTimer -= p_fDt;
        if (m_fGustTimer <= math::Fixed()) {
            m_fGustTimer = math::Fixed();
            m_pPlayer->m_bWindmillGust = false;
        }
    } else {
        m_fGustTimer = math::Fixed(1);
    }
    if (m_pThemeLayer) {
        // Written after the flight step has run, so CeilingCheck works with the altitude of the
        // frame before.
        m_fAltitude = m_pThemeLayer->m_vPos.y - m_pPlayer->m_vPos.y - m_pThemeLayer->m_vWorldPos.y;
        if (m_fAltitude > m_fAltitudePeak) m_fAltitudePeak = m_fAltitude;
        // The leg and altitude readout is only written for the cheat build's debug text.
        const int unit = mode == 2 ? 68 : 32;
        if (gd && gd->m_bCheatsEnabled)
            str::print(m_szDebugText, kDebugTextSize, "Leg Distance: %f\nDistTravelled: %d\nAlt: %d, Alt Peak: %d",
                       static_cast<double>(LegDistance()), m_pPlayer->m_iLegSectionsFlown,
                       static_cast<int>((m_fAltitude / math::Fixed(unit)).ToInt()),
                       static_cast<int>((m_fAltitudePeak / math::Fixed(unit)).ToInt()));
    }
    if (m_fSummaryInputDelay > math::Fixed()) m_fSummaryInputDelay -= p_fDt;
}

void FlightState::UpdateLayers(math::Fixed p_fDt)
{
    // In the first practice flight the entity layer neither moves nor is drawn; RenderLayers has
    // the same test, and the two must agree.
    const bool firstFlight = GameData::m_pInstance && GameData::m_pInstance->m_bFlightHowToPlayFirstTime;
    if (m_pCloudLayer) m_pCloudLayer->Update(p_fDt);
    if (m_pBackgroundLayer) m_pBackgroundLayer->Update(p_fDt);
    if (m_pThemeLayer) m_pThemeLayer->Update(p_fDt);
    if (m_pEntityLayer && !firstFlight) m_pEntityLayer->Update(p_fDt);
}

void FlightState::RenderLayers()
{
    const bool firstFlight = GameData::m_pInstance && GameData::m_pInstance->m_bFlightHowToPlayFirstTime;
    // Drawn from the back to the front, so the order of these calls decides what covers what.
    if (m_pCloudLayer) m_pCloudLayer->Render();
    if (m_pBackgroundLayer) m_pBackgroundLayer->Render();
    if (m_pThemeLayer) m_pThemeLayer->Render();
    if (m_pVexmarManager) m_pVexmarManager->Render();
    if (m_pEntityLayer && !firstFlight) m_pEntityLayer->Render();
}

void FlightState::UpdatePFX(math::Fixed p_fDt)
{
    if (!m_pPlayer) return;
    vornak::Sprite* ps = m_pPlayer->m_pSprite;
    const math::Matrix4 body = ps ? ps->GetNodeMatrix("body_01", false, 0, nullptr) : math::Matrix4();
    // Ties an effect to a node's matrix for this frame; an effect that was not loaded is skipped.
    auto follow = [](pfx::Effect* p_pEffect, const math::Matrix4& p_m) {
        if (!p_pEffect) return;
        p_pEffect->m_mWorld = p_m;
        p_pEffect->m_bUseWorldMatrix = true;
    };
    follow(m_pTrailPFX, body);
    // A flight without a rival has no rival trail to place.
    if (m_pRival && m_pRival->m_pSprite)
        follow(m_pRivalTrailPFX, m_pRival->m_pSprite->GetNodeMatrix("body_01", false, 0, nullptr));
    follow(m_pKarmaPFX, body);
    follow(m_pBookPFX, body);
    // A request from the player, cleared when served, so the effect starts once for each request.
    if (m_pPlayer->m_bMagicStarEffect && m_pKarmaPFX) {
        m_pKarmaPFX->Reset();
        m_pKarmaPFX->Start();
        m_pPlayer->m_bMagicStarEffect = false;
        DebugPrintf("KARMA!!!!! \n");
    }
    // This flag stays set until StopBoosting, so the test for a running effect keeps it from
    // restarting in each frame. The effect is placed where it starts and does not follow the body.
    if (m_pPlayer->m_bBoostEffectOn && m_pQuorblinPFX && !m_pQuorblinPFX->m_bRunning) {
        m_pQuorblinPFX->m_vPos = math::Vec3D(body[12], body[13], math::Fixed());
        m_pQuorblinPFX->Reset();
        m_pQuorblinPFX->Start();
        DebugPrintf("Boom!!!!\n");
    }
    // Comes after the placing above, so the particles start from this frame's positions.
    if (m_pPFXManager) m_pPFXManager->Update(p_fDt);
}

void FlightState::Render()
{
    gfx::State* state = gfx::State::m_pInstance;
    if (state) {
        state->SetClearColor(m_aClearColour[0], m_aClearColour[1], m_aClearColour[2], math::Fixed(1));
        state->ClearFramebuffer(true, false);
    }
    gfx::RenderQueue* queue = gfx::RenderQueue::m_pActive;
    if (queue && state) {
        state->Begin2D();
        RenderLayers();
        // Draws what the layers have queued before the effects and bexils are added, so that those
        // appear over the scenery. The effects come before the bexils, which puts the trails
        // behind them.
        queue->RenderPrimitives(static_cast<gfx::RenderQueue::PrimitiveRenderType>(5));
        if (m_pPFXManager) m_pPFXManager->Render();
        if (m_pRival) m_pRival->Render();
        if (m_pPlayer) m_pPlayer->Render();
        queue->RenderPrimitives(static_cast<gfx::RenderQueue::PrimitiveRenderType>(5));
        state->End2D();
    }
    // From here on the camera no longer applies: the HUD, the tutorial, the shield and the summary
    // use screen positions, and the later ones cover the earlier ones.
    if (m_pHUDView) m_pHUDView->Render(true);
    if (m_pTutorialView) m_pTutorialView->Render(true);
    if (m_pShieldSprite) m_pShieldSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    if (m_pSummaryView) m_pSummaryView->Render(true);
    ZOQBaseState::Render();
}

// ---- leaving ----------------------------------------------------------------------

void FlightState::PressBackButton(bool p_bFromKey)
{
    // A back key held over several frames leaves once.
    if (m_bBackPressed) return;
    m_bBackPressed = true;
    // Pressing the key does not touch the button on screen, so its animation is played here.
    if (p_bFromKey && m_pHUDView) PlayViewAnim(m_pHUDView->GetSubview("back_btn"), "press_back_btn");
    if (m_pHUDView) m_pHUDView->TriggerEvent("finish", true, 1, -1);
    if (CLogger::m_pInstance) {
        // Set before the stop is logged, so that the reason is in place when the record is
        // written.
        CLogger::m_pInstance->m_iActivityExitReason = 1;
        CLogger::m_pInstance->LogGadgetStop();
    }
    ChangeState(StateHash(STATE_MAP), true);
}

// Releases what loading and Init made. The pointers are set to null and the file unloads depend on
// what existed, so a second call, such as the one from the destructor, finds nothing left to free.
void FlightState::CleanUp()
{
    if (GameData::m_pInstance) GameData::m_pInstance->m_bFlightFromMap = false;
    // The graphics state must let go of the camera before it is deleted, or it would keep a
    // dangling pointer.
    if (gfx::State::m_pInstance) gfx::State::m_pInstance->SetCamera2D(nullptr);
    delete m_pCamera;
    m_pCamera = nullptr;
    // Remembered before the deletion, because the player's existence shows that LoadBexils ran.
    // The sprite files are released after the bexils that use them.
    const bool hadPlayer = m_pPlayer != nullptr;
    delete m_pPlayer;
    delete m_pRival;
    m_pPlayer = m_pRival = nullptr;
    if (hadPlayer) {
        vornak::Sprite::Unload(m_sPlayerSpriteFile);
        if (m_sRivalSpriteFile[0]) vornak::Sprite::Unload(m_sRivalSpriteFile);
        vornak::Sprite::DestroyVariant(kFlightVariant);
        m_sRivalSpriteFile[0] = '\0';
    }
    delete m_pCloudLayer;
    delete m_pBackgroundLayer;
    delete m_pThemeLayer;
    delete m_pEntityLayer;
    delete m_pVexmarManager;
    m_pCloudLayer = m_pBackgroundLayer = m_pThemeLayer = nullptr;
    m_pEntityLayer = nullptr;
    m_pVexmarManager = nullptr;
    // LoadAssets loads the objects file just before the effects, so the manager's existence stands
    // for both.
    const bool hadEffects = m_pPFXManager != nullptr;
    UnloadPFX();
    if (hadEffects) vornak::Sprite::Unload(kObjectsFile);
    if (m_pHUDView || m_pSummaryView || m_pTutorialView) UnloadView();
    delete m_pShieldSprite;
    m_pShieldSprite = nullptr;
    // These are forgotten and not deleted, since UnloadView has already freed the views.
    m_pDistanceBar = m_pBexilMarker = nullptr;
    m_pStarView = m_pMagicStarView = m_pGemView = m_pFlagEndView = m_pStoreButton = nullptr;
    m_pStarCounter = m_pMagicStarCounter = m_pGemCounter = nullptr;
    ZOQBaseState::CleanUp();
}

}  // namespace zoq

namespace zoq {

// Plays an animation on a view with a sprite, or sends the name as an event to one without. A null
// view is ignored, so callers can pass the result of GetSubview directly.
void PlayViewAnim(gui::View* p_pView, const char* p_szAnim)
{
    if (!p_pView) return;
    if (vornak::Sprite* s = SpriteOf(p_pView)) {
        s->SetAnim(p_szAnim, false);
        s->Start();
    } else {
        p_pView->TriggerEvent(p_szAnim, false, 1, -1);
    }
}

// Returns an empty string, not null, for a view without a sprite or animation, so the result can
// be compared directly.
const char* ViewAnimName(gui::View* p_pView)
{
    vornak::Sprite* s = SpriteOf(p_pView);
    const char* name = s ? s->m_currAnim.GetName() : nullptr;
    return name ? name : "";
}

// Distance ahead of the player at which the rival is off the screen: the screen's width plus a
// margin that grows with it. 500 at 1024 pixels becomes 234.375 at 480, which gives 714.375 in
// mode 1, and 156.25 at 320, which gives 476.25 in mode 0.
math::Fixed RivalAheadLimit(int p_iMode)
{
    const int width = p_iMode == 2 ? 1024 : p_iMode == 1 ? 480 : 320;
    const math::Fixed extra = p_iMode == 2   ? math::Fixed(500)
                              : p_iMode == 1 ? math::Fixed(234.375)
                                             : math::Fixed(156.25);
    return math::Fixed(width) + extra;
}

}  // namespace zoq
