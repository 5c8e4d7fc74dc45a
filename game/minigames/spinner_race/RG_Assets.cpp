// Loading and unloading the spinner race: its screen, pies, effects, layers
// and characters.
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
#include "shell/StateHelpers.h"

namespace zoq {

using namespace race;

namespace {

// Builds and tears down everything the race shows: sprites, parallax layers, gui view, wheels,
// effects, characters and camera. LoadAssets creates the objects and calls LoadView before
// LoadPies, since the wheels are looked up inside the view. Init then places the characters, ties
// the layers and camera to them and sets the starting sublevel. CleanUp deletes what both created
// and clears the borrowed pointers, so nothing is left pointing into a deleted view or effect
// manager.
const char* const kRaceGuiFile = "gui/spinner.gui";
const char* const kRaceVariant = "rororiz_bexil";

// Returns the two scroll factors for one layer. A bad index or missing game data gives a default
// vector instead of reading outside the table.
math::Vec2D ParallaxPair(int p_iIndex)
{
    GameData* gd = GD();
    if (gd == nullptr || p_iIndex < 0 || p_iIndex >= GameData::PARALLAX_LAYERS) return math::Vec2D();
    return math::Vec2D(gd->m_fParallax[p_iIndex][0], gd->m_fParallax[p_iIndex][1]);
}

}  // namespace

// ---- assets ----------------------------------------------------------------

void RacingState::LoadAssets()
{
    GameData* gd = GD();
    const int journey = Journey();
    // Without game data, theme 1 is used.
    const int theme = gd != nullptr ? gd->GetThemeIDForAssets() : 1;
    m_pPlayer = new ZOQ_Player();
    m_pRival = new ZOQ_Player();
    // The theme number fills both the folder and the file name: theme 3 gives
    // bexil_03/bexil_03_Master.vnkb.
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
        // Maps the normal atlas name to the dark one for CreateVariant. The text buffers share
        // this block with the table, so they are still alive during the call.
        ZUL::HashTable<const char*> atlas(nullptr);
        char szFrom[64];
        char szTo[64];
        const char* szFile = m_sPlayerSpriteFile;
        if (journey == 1 || journey == 5) {
            // Must match the rival files chosen above: journey 1 uses 5 and journey 5 uses 6. On
            // other journeys the variant is made from the player's own sprite.
            const int rival = journey == 1 ? 5 : 6;
            str::print(szFrom, sizeof szFrom, "bexil_0%d_Master_atlas0.png", rival);
            str::print(szTo, sizeof szTo, "bexil_0%d_Master_atlas0_dg.png", rival);
            szFile = m_sRivalSpriteFile;
        } else {
            str::print(szFrom, sizeof szFrom, "bexil_0%d_Master_atlas0.png", theme);
            str::print(szTo, sizeof szTo, "bexil_0%d_Master_atlas0_dg.png", theme);
        }
        atlas[szFrom] = szTo;
        vornak::Sprite::CreateVariant(kRaceVariant, szFile, &atlas);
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
    xml::Document doc(kRaceGuiFile, false);
    // The view is described by the first child of the document's root, not by the root itself.
    const xml::Element* root = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    if (root == nullptr) {
        DebugPrintf("RacingState: %s could not be read\n", kRaceGuiFile);
        // Leaves without creating a view; LoadPies then returns early, and later code tests its
        // gui pointers for null.
        return;
    }
    m_pView = new gui::View(root, nullptr, true, nullptr);
    // Makes this state the view's controller, so the view's events come to Call.
    m_pView->SetController(this);
    gui::View* bg = m_pView->GetSubview("bg");
    if (bg != nullptr && GD() != nullptr) {
        const math::Vec2D p = GD()->OffsetVec2D(math::Vec2D(bg->m_vPos.x, bg->m_vPos.y));
        bg->SetPos(p);
    }
    // The cast gives null when the subview is missing or is not a sprite, so each use of the
    // stylus checks it first.
    m_pStylus = dynamic_cast<gui::VornakSprite*>(m_pView->GetSubview("image_stylus"));
    gui::View* wp = m_pView->GetSubview("wp_1");
    if (m_pStylus != nullptr) {
        if (wp != nullptr) m_pStylus->SetPos(math::Vec2D(wp->m_vPos.x, wp->m_vPos.y));
        m_pStylus->m_bVisible = false;
    }
    m_pSpinnerMains[0] = m_pView->GetSubview("view_spinner_main_1");
    m_pSpinnerMains[1] = m_pView->GetSubview("view_spinner_main_2");
    // On the 320x240 screen the question box (centred, 120 wide) leaves no
    // room for the repeat button beside the hint button at the top right:
    // there it stands at the top left, 8 px right of the back button.
    static const ViewShift kSmallScreenRepeat[] = {{"view_btn_repeat", -178}};
    if (GD() != nullptr && GD()->m_iScreenMode == 0) ShiftViews(m_pView, kSmallScreenRepeat, 1);
}

void RacingState::LoadPies()
{
    // Without a view the wheels are not created, which is why other methods test m_pSpinners[0]
    // before reading its type.
    if (m_pView == nullptr) return;
    char szName[32];
    for (int w = 0; w < 2; ++w) {
        str::print(szName, sizeof szName, "view_spinner_%d", w + 1);
        // Both wheels start as colour wheels. The state owns them and CleanUp deletes them.
        m_pSpinners[w] = new Spinner(m_pView->GetSubview(szName), Spinner::eColourSpinner);
        m_pSpinners[w]->LoadAssets();
        str::print(szName, sizeof szName, "image_spinner_highlight_%d", w + 1);
        m_pHighlights[w] = m_pView->GetSubview(szName);
    }
    m_pQuestionBox = m_pView->GetSubview("image_question_box");
    m_pConfirmButton = dynamic_cast<gui::VornakSprite*>(m_pView->GetSubview("image_btn_confirm"));
    for (int w = 0; w < 2; ++w)
        for (int s = 0; s < 6; ++s) {
            // Names count from 1 while the arrays count from 0: wheel 1, slot 5 is textbox_2_6.
            str::print(szName, sizeof szName, "textbox_%d_%d", w + 1, s + 1);
            m_pNumberBoxes[w][s] = dynamic_cast<gui::TextBox*>(m_pView->GetSubview(szName));
            // The wheel and m_pNumberBoxes point at the same box, which belongs to the view.
            m_pSpinners[w]->SetTextBox(s, m_pNumberBoxes[w][s]);
        }
    m_pQuestionText = dynamic_cast<gui::TextBox*>(m_pView->GetSubview("textbox_q_1"));
    HideNumbers();
}

// Hides all twelve slot numbers and the question text, skipping boxes the view does not have.
void RacingState::HideNumbers()
{
    for (int w = 0; w < 2; ++w)
        for (int s = 0; s < 6; ++s)
            if (m_pNumberBoxes[w][s] != nullptr) m_pNumberBoxes[w][s]->m_bVisible = false;
    if (m_pQuestionText != nullptr) m_pQuestionText->m_bVisible = false;
}

void RacingState::LoadPFX()
{
    // The manager holds the effects; the pointers kept from Add are only borrowed and are cleared
    // in UnloadPFX.
    m_pEffects = new ZOQ_PFXManager();
    m_pSparkles = m_pEffects->Add("Effects/PFX/PFX_sparkles.pfx", false);
    GameData* gd = GD();
    const char* szTrail = "Effects/PFX/PFX_bexil_trail_normal.pfx";
    const int journey = Journey();
    if (gd != nullptr) {
        // Journeys 1 and 2 check the upgrade of character 0, journey 3 that of character 1 and
        // journey 4 that of character 2. Without the upgrade the normal trail stays.
        if ((journey == 1 || journey == 2) && gd->GetBexilSpecificUpgrade(PlayerBexil(0), 1) > math::Fixed())
            szTrail = "Effects/PFX/PFX_bexil_trail_boost_01.pfx";
        else if (journey == 3 && gd->GetBexilSpecificUpgrade(PlayerBexil(1), 1) > math::Fixed())
            szTrail = "Effects/PFX/PFX_bexil_trail_boost_02.pfx";
        else if (journey == 4 && gd->GetBexilSpecificUpgrade(PlayerBexil(2), 1) > math::Fixed())
            szTrail = "Effects/PFX/PFX_bexil_trail_boost_03.pfx";
    }
    // Journeys 5 and 6 get their trail whether or not there is game data or an upgrade.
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
        // Effects are cleared while the manager still exists, then the borrowed pointers are set
        // to null so that checks such as the one on m_pSparkles hold.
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
    // Both runners start at the same x with the same velocity, so neither has a lead at the start.
    const math::Fixed x0 = StartX(mode);
    if (m_pPlayer != nullptr) {
        m_pPlayer->Init(false);
        m_pPlayer->m_vVelocity = math::Vec2D(math::Fixed(500), math::Fixed());
        m_pPlayer->SetPos(math::Vec2D(x0, math::Fixed()));
        m_pPlayer->SetAnim(ZOQ_Player::ANIM_RUN);
        m_pPlayerEntity = m_pPlayer;
    }
    if (m_pRival != nullptr) {
        // The dark variant is selected before Init is called on the rival.
        m_pRival->UseTextureVariant();
        m_pRival->Init(true);
        m_pRival->m_vVelocity = math::Vec2D(math::Fixed(500), math::Fixed());
        // The rival's height depends on the screen mode; this value stays for modes other than 0
        // and 2.
        math::Fixed y = math::Fixed::FromRaw(-1901418);
        if (mode == 0) y = math::Fixed::FromRaw(-1677722);
        if (mode == 2) y = math::Fixed(-64);
        m_pRival->SetPos(math::Vec2D(x0, y));
        m_pRival->SetAnim(ZOQ_Player::ANIM_RUN);
        // Only the rival's run is moved to frame 3 here; the player's is left where SetAnim put
        // it.
        if (m_pRival->m_pSprite != nullptr) m_pRival->m_pSprite->SetFrame(3, false);
        m_pRivalEntity = m_pRival;
    }
    m_pCamera = new BexilCam();
    // The camera follows both runners, so they have to exist before this point and CleanUp deletes
    // the camera before them.
    m_pCamera->m_pTarget = m_pPlayer;
    m_pCamera->m_pSecondTarget = m_pRival;

    const math::Vec2D start(math::Fixed(), mode == 2 ? math::Fixed(-1021) : math::Fixed(-480));
    if (m_pSkyLayer != nullptr) {
        // Each layer scrolls relative to the player with its own parallax pair: 0 sky, 1 clouds, 2
        // background, 3 theme.
        m_pSkyLayer->Init(m_pPlayer, ParallaxPair(0), true);
        m_pSkyLayer->SetWorldPos(start);
        FitLayerToWideScreen(m_pSkyLayer, start);
    }
    if (m_pCloudLayer != nullptr) {
        m_pCloudLayer->Init(m_pPlayer, ParallaxPair(1), true);
        // The clouds also get a drift of their own, which the other layers do not.
        m_pCloudLayer->m_vDrift = math::Vec2D(math::Fixed(10), math::Fixed());
        m_pCloudLayer->SetWorldPos(start);
        FitLayerToWideScreen(m_pCloudLayer, start);
    }
    if (m_pBackgroundLayer != nullptr) {
        m_pBackgroundLayer->Init(m_pPlayer, ParallaxPair(2), true);
        m_pBackgroundLayer->SetWorldPos(start);
        FitLayerToWideScreen(m_pBackgroundLayer, start);
    }
    if (GD() != nullptr) GD()->m_iFGPhase = FG_PHASE_ORCHARD;
    if (m_pThemeLayer != nullptr) {
        const math::Vec2D ground(math::Fixed(), mode == 2 ? math::Fixed(-494) : math::Fixed(-224));
        // Set before Init, as is the game's phase above, so both are in place when the theme layer
        // starts up.
        m_pThemeLayer->m_bOrchardMode = true;
        m_pThemeLayer->Init(m_pPlayer, ParallaxPair(3), true);
        m_pThemeLayer->SetWorldPos(ground);
        FitLayerToWideScreen(m_pThemeLayer, ground);
    }
    const int sub = QuestionSublevel(m_pLevelManager != nullptr ? m_pLevelManager->GetSublevelNum() : 0);
    // The player's sublevel and the question's sublevel start out equal; answers later change
    // m_iSublevel on its own.
    m_iSublevel = m_iRaceQuestionSubLevel = sub;
    // A zero time step brings the camera up to date with the runners without advancing anything.
    m_pCamera->Update(math::Fixed(), GroundY());
    if (GD() != nullptr) {
        GD()->PlayBGMByID("MG_RACE_MUS", math::Fixed(1));
        GD()->PlaySFXByID("MG_FLIGHT_SFX_CTRL_GALLOP", true, true, -1, true);
    }
    // The scoring compares the question number with this, so only questions 1 to 4 can add points.
    m_iQuestionsPerRace = 4;
}

void RacingState::CleanUp()
{
    // The graphics state must let go of the camera before it is deleted, or it would keep a
    // dangling pointer.
    if (gfx::State::m_pInstance != nullptr) gfx::State::m_pInstance->SetCamera2D(nullptr);
    delete m_pCamera;
    m_pCamera = nullptr;
    delete m_pPlayer;
    delete m_pRival;
    m_pPlayer = m_pRival = nullptr;
    // These are second pointers to the runners just deleted, so they are cleared and not deleted
    // again.
    m_pPlayerEntity = m_pRivalEntity = nullptr;
    // Sprite data is released after the characters that use it. An empty name means there is
    // nothing to unload.
    if (m_sPlayerSpriteFile[0] != '\0') vornak::Sprite::Unload(m_sPlayerSpriteFile);
    if (m_sRivalSpriteFile[0] != '\0') vornak::Sprite::Unload(m_sRivalSpriteFile);
    if (m_sPlayerSpriteFile[0] != '\0') vornak::Sprite::DestroyVariant(kRaceVariant);
    // Emptying the names makes a second CleanUp skip the unloading.
    m_sPlayerSpriteFile[0] = m_sRivalSpriteFile[0] = '\0';
    delete m_pSkyLayer;
    delete m_pCloudLayer;
    delete m_pBackgroundLayer;
    delete m_pThemeLayer;
    m_pSkyLayer = m_pCloudLayer = m_pBackgroundLayer = m_pThemeLayer = nullptr;
    // The wheels' pictures go before the view that draws them.
    for (Spinner*& p : m_pSpinners) {
        // Wheels are missing when the view could not be read.
        if (p == nullptr) continue;
        p->UnloadAssets();
        delete p;
        p = nullptr;
    }
    delete m_pView;
    m_pView = nullptr;
    // The stylus, buttons, highlights and text boxes are parts of the view, so they are only set
    // to null here.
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

}  // namespace zoq
