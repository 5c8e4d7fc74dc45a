/*
 * Runs the journey map: it builds the screen for the current journey, walks the bexil between
 * waypoints and leaves for the next level, a minigame, the shop or another menu. View callbacks
 * enter through Call and keys through ProcessInput, and both work on the same selection and lock
 * counter. Walking, unlock sequences, the closing speech and delays take turns on one functor,
 * called from UpdateMain, so setting one method replaces another. Init must choose the journey
 * before loading, and loading must record the waypoint positions before the bexil is placed.
 */
#include "MapState.h"

#include <cstdlib>

#include "data/GameData.h"
#include "shell/LoadingScreen.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "GLO_StateManager.h"
#include "fe/FE_Manager.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_Image.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

const char kMapScreen[] = "MapState";
const char kMapMusic[] = "UI_MUS_MAIN";
const math::Fixed kMapMusicFade = math::Fixed::FromRaw(13107);
const math::Fixed kMapAppearDelay = math::Fixed::FromRaw(26214);
const math::Fixed kWalkRate = math::Fixed::FromRaw(43254);
const math::Fixed kRunSpeed = math::Fixed::FromRaw(29491);
const math::Fixed kMapConfirmDelay = math::Fixed(0.15);
// Used as theme id minus 1 when PlayVOForSelectedWaypoint builds a voice id.
const char* const kMapBexilCodes[4] = {"LUMB", "NIBR", "CORV", "SKAR"};
// Ordered by minigame index, which is not the order of the numbers in the ids: index 1 speaks
// GAMES_3 and index 3 speaks GAMES_2.
const char* const kMinigameVoices[MapState::kMinigames] = {
    "FE_MAP_BN_GAMES_1", "FE_MAP_BN_GAMES_3", "FE_MAP_BN_GAMES_4", "FE_MAP_BN_GAMES_2", "FE_MAP_BN_FOREVERMODE"};
// Formats indexed by EWaypointStates, so the two must keep the same order. The stem
// waypoint_regular with the first entry gives waypoint_regular_locked.
const char* const kWaypointSuffix[] = {"%s_locked", "%s_unlocked",      "%s_locked_flash",
                                       "%s_flash",  "%s_unlocked_anim", "%s_pressed"};

// Brings any number into 0 to kWaypoints - 1, so that saved or computed waypoints can index the
// sprite and position arrays.
int ClampWaypoint(int p_iWaypoint)
{
    return p_iWaypoint < 0 ? 0 : (p_iWaypoint >= MapState::kWaypoints ? MapState::kWaypoints - 1 : p_iWaypoint);
}

}  // namespace

// Parallel to kMinigameVoices and to the sprites minigame_1 to minigame_5.
const int MapState::m_aMinigameIdToGameStateId[kMinigames] = {STATE_PREFLIGHT, STATE_SPINNER, STATE_WORD_PROBLEM,
                                                              STATE_APPLE_ORCHARD, STATE_FLIGHT};

dravik::BaseState* MapState::Create(void* p_pParam0, void* p_pParam1)
{
    return new MapState(p_pParam0, p_pParam1);
}

MapState::MapState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_pView(nullptr),
      m_pBexilView(nullptr),
      m_pMinigames(),
      m_pWaypoints(),
      m_pDots(),
      m_pStoreBtn(nullptr),
      m_pGem(nullptr),
      m_vWaypointPos(),
      m_iJourney(0),
      m_szNextState(nullptr),
      m_iIgnoreInput(0),
      m_iSelectedMinigame(-1),
      m_iUnlockIndex(-1),
      m_iCurrentWaypoint(0),
      m_iTargetWaypoint(0),
      m_fHop(0),
      m_iNarrationCounter(std::rand()),
      m_bScaledDown(true),
      m_iSpealStep(0),
      m_fSpealTimer(0),
      m_bKeepMusic(false),
      m_bAppearSound(false),
      m_fAppearDelay(kMapAppearDelay),
      m_iWaypointBeingUnlocked(-1),
      m_Functor(this),
      m_Wait()
{
    m_eStateID = STATE_MAP;
    if (m_iNarrationCounter < 0) m_iNarrationCounter = 0;
    Init();
    // Done after Init has placed the bexil and triggered the startup event, so the view has been
    // stepped before it is first drawn.
    if (m_pView != nullptr) {
        m_pView->Update(math::Fixed::FromRaw(66));
        m_pView->Update(math::Fixed(0));
    }
}

MapState::~MapState()
{
    MapState::CleanUp();
}

bool MapState::IsJourneyCompleted() const
{
    GameData* gd = GameData::m_pInstance;
    return gd != nullptr && gd->m_JourneyData.IsJourneyCompleted(Journey());
}

// Clamped, so the result can be used as an index; without game data the first waypoint is the
// furthest one reached.
int MapState::Progression() const
{
    GameData* gd = GameData::m_pInstance;
    return gd != nullptr ? ClampWaypoint(gd->m_MapData.GetWaypointProgression(Journey(), true)) : 0;
}

bool MapState::IsMinigameLocked(int p_iMinigame) const
{
    // Missing game data counts as locked, which keeps the minigames from being started without it.
    GameData* gd = GameData::m_pInstance;
    return gd == nullptr || gd->m_MapData.IsMinigameLocked(Journey(), p_iMinigame);
}

void MapState::GetAnimationNameForWaypoint(int p_iWaypoint, EWaypointStates p_eState, char* p_szOut, int p_iSize) const
{
    char szStem[32];
    // The last waypoint has its own art for each journey, while the others share one stem. A state
    // outside the enum's range falls back to unlocked, so the table is not read past its ends.
    if (p_iWaypoint == kWaypoints - 1)
        str::print(szStem, sizeof szStem, "journey_%d", Journey());
    else
        str::cpy(szStem, sizeof szStem, "waypoint_regular");
    const int iState = (p_eState >= WP_LOCKED && p_eState <= WP_PRESSED) ? p_eState : WP_UNLOCKED;
    str::print(p_szOut, static_cast<unsigned>(p_iSize), kWaypointSuffix[iState], szStem);
}

void MapState::LoadView()
{
    if (m_pView != nullptr) return;
    m_pView = LoadScreenView("gui/new_map.gui", this, "bg");
    if (m_pView == nullptr) return;
    GameData* gdMode = GameData::m_pInstance;
    // The waypoints must move before LoadAssets copies their positions into m_vWaypointPos;
    // otherwise the bexil would walk along the old places.
    if (gdMode != nullptr && gdMode->m_iScreenMode == 0) DrawWaypointsNearerTheMiddle();
    m_pStoreBtn = GetVornakSprite(m_pView, "store_btn");
    m_pGem = GetVornakSprite(m_pView, "image_gem");
    AddBackgroundMapToScreen();
    KeepMinigameRowOverTheMap();
}

// The 320x240 screen shows the middle 320x240 of the 480x272 map, where the
// first waypoint stands 20 px from the left edge, the bexil on it cut by that
// edge and behind the back button, and the last one 20 px from the right
// edge. There the waypoints and the dots between them stand 6/7 as far from
// the map's centre, so that the bexil shows whole at each of them, between
// the minigame row and the buttons at the bottom.
void MapState::DrawWaypointsNearerTheMiddle()
{
    const math::Fixed kCentreX(240), kCentreY(136);
    const math::Fixed kFactor = math::Fixed(6) / math::Fixed(7);
    char szName[32];
    // Index d 0 is the waypoint itself and 1 to kDots are the dots leading to the next one. The
    // last waypoint leads nowhere, so its inner loop ends after d 0.
    for (int w = 0; w < kWaypoints; ++w)
        for (int d = 0; d <= (w < kWaypoints - 1 ? kDots : 0); ++d) {
            if (d == 0)
                str::print(szName, sizeof szName, "waypoint_%d", w + 1);
            else
                str::print(szName, sizeof szName, "waypoint_path_%d_%d", w + 1, d);
            gui::View* v = m_pView->GetSubview(szName);
            if (v == nullptr) continue;
            // The centre of the view moves; the view keeps its size.
            const math::Fixed halfW = v->GetWidth(false) / math::Fixed(2), halfH = v->GetHeight(false) / math::Fixed(2);
            const math::Fixed cx = v->m_vPos.x + halfW, cy = v->m_vPos.y + halfH;
            // A waypoint centred at x 100 lies 140 left of the centre and moves to 240 - 120 =
            // 120. If it is 40 wide, half of that is taken off again and the view's left edge is
            // 100.
            v->m_vPos.x = kCentreX + (cx - kCentreX) * kFactor - halfW;
            v->m_vPos.y = kCentreY + (cy - kCentreY) * kFactor - halfH;
            v->PositionChanged(false);
        }
}

// The minigame row starts at three quarters of the screen's width less its
// own, which keeps it over the map on the smaller screens; on the wide screen
// that would leave it beside the centred map, so there it stands over the map
// where it stands on the 480x272 screen.
void MapState::KeepMinigameRowOverTheMap()
{
    GameData* gd = GameData::m_pInstance;
    gui::View* pRow = m_pView->GetSubview("minigames_place");
    gui::View* pMap = m_pView->GetSubview("middle");
    if (gd == nullptr || gd->m_iScreenMode != 2 || pRow == nullptr || pMap == nullptr) return;
    // The x position set below is in pixels, so the percent reading of it has to be switched off
    // first.
    pRow->m_bPosXPercent = false;
    pRow->m_vPos.x = pMap->GetScreenPos().x + math::Fixed(360);
    pRow->PositionChanged(false);
}

void MapState::AddBackgroundMapToScreen()
{
    gui::View* pMap = FindScreenView(m_pView, "View_map", kMapScreen);
    if (pMap == nullptr) return;
    char szPath[64];
    // Theme 2, for example, loads gui/map/bexil_2_map.png.
    str::print(szPath, sizeof szPath, "gui/map/bexil_%d_map.png", GameData::GetThemeIDForAssets(Journey()));
    gui::Image* pImage = new gui::Image(szPath, "bg_map", pMap);
    pMap->AddSubview(pImage);
    pImage->m_vPos = math::Vec3D(math::Fixed(0), math::Fixed(0), math::Fixed(0));
    const math::Vec2D vSize = pImage->GetSize(false);
    pImage->m_vPivot = math::Vec2D(vSize.x / math::Fixed(2), vSize.y / math::Fixed(2));
    pImage->PositionChanged(false);
    pImage->SetVerticalAlignment(static_cast<gui::View::eVerticalAlignment>(1));
    pImage->SetHorizontalAlignment(static_cast<gui::View::eHorizontalAlignment>(1));
}

void MapState::LoadAssets()
{
    LoadView();
    ZOQBaseState::LoadAssets();
    GameData* gd = GameData::m_pInstance;
    char szName[48];
    char szAnim[48];
    for (int m = 0; m < kMinigames; ++m) {
        str::print(szName, sizeof szName, "minigame_%d", m + 1);
        if (FindScreenView(m_pView, szName, kMapScreen) == nullptr) continue;
        m_pMinigames[m] = GetVornakSprite(m_pView, szName);
        // A minigame that has just been unlocked is still drawn locked here, so that the unlock
        // sequence has something to reveal.
        const bool bUnlocked =
            gd != nullptr && !IsMinigameLocked(m) && !gd->m_MapData.IsMinigameJustUnlocked(Journey(), m);
        str::print(szAnim, sizeof szAnim, bUnlocked ? "minigame_%d_unlocked" : "minigame_%d_locked", m + 1);
        PlaySpriteAnim(m_pMinigames[m], szAnim);
    }
    const int iProgression = Progression();
    // The newest waypoint is held back in the same way. With progression 3 and last unlocked 3,
    // waypoints 0 to 2 are drawn open while 3 and those beyond it are drawn locked.
    const int iLastUnlocked = gd != nullptr ? gd->m_MapData.GetLastUnlockedWaypoint(Journey()) : -1;
    const bool bCompleted = IsJourneyCompleted();
    for (int w = 0; w < kWaypoints; ++w) {
        str::print(szName, sizeof szName, "waypoint_%d", w + 1);
        gui::View* pView = FindScreenView(m_pView, szName, kMapScreen);
        if (pView != nullptr) {
            // Stores the pivot point in the parent's coordinates rather than the view's corner:
            // position 100 with pivot 16 gives 116. PlaceBexil uses these points directly.
            m_vWaypointPos[w] = math::Vec2D(pView->m_vPos.x + pView->m_vPivot.x, pView->m_vPos.y + pView->m_vPivot.y);
            m_pWaypoints[w] = GetVornakSprite(m_pView, szName);
        }
        const bool bLocked = iProgression < w || w == iLastUnlocked;
        GetAnimationNameForWaypoint(w, bLocked ? WP_LOCKED : WP_UNLOCKED, szAnim, sizeof szAnim);
        PlaySpriteAnim(m_pWaypoints[w], szAnim);
        // A completed journey hides its waypoints and dots, and InitBexil hides the bexil as well,
        // as Init shows the gem instead.
        if (bCompleted && m_pWaypoints[w] != nullptr) m_pWaypoints[w]->m_bVisible = false;
        if (w >= kWaypoints - 1) continue;
        for (int d = 0; d < kDots; ++d) {
            str::print(szName, sizeof szName, "waypoint_path_%d_%d", w + 1, d + 1);
            if (FindScreenView(m_pView, szName, kMapScreen) == nullptr) continue;
            m_pDots[w][d] = GetVornakSprite(m_pView, szName);
            // The dots after waypoint w lead to w + 1, so they are open if that one has been
            // reached: with progression 3, the paths from 0, 1 and 2.
            PlaySpriteAnim(m_pDots[w][d], w < iProgression ? "waypoint_path_unlocked" : "waypoint_path_locked");
            if (bCompleted && m_pDots[w][d] != nullptr) m_pDots[w][d]->m_bVisible = false;
        }
    }
    gui::View* pPlacement = FindScreenView(m_pView, "bexil_view_placement", kMapScreen);
    // The null test keeps a second LoadAssets from creating another bexil and losing the first
    // pointer.
    if (pPlacement != nullptr && m_pBexilView == nullptr) {
        const int iTheme = GameData::GetThemeIDForAssets(Journey());
        str::print(szName, sizeof szName, "vornak/characters/bexil_0%d/bexil_0%d_Master.vnkb", iTheme, iTheme);
        m_pBexilView = new gui::VornakSprite(szName, "bexil", pPlacement);
    }
    gui::View* pCentre = FindScreenView(m_pView, "minigame_unlocked", kMapScreen);
    if (pCentre != nullptr) {
        // Kept invisible and at zero size until the unlock sequence fills in a picture and scales
        // it up.
        pCentre->m_vScale = math::Vec2D(math::Fixed(0), math::Fixed(0));
        pCentre->m_bVisible = false;
    }
}

void MapState::Init()
{
    m_iSelectedMinigame = -1;
    GameData* gd = GameData::m_pInstance;
    // Theme ids start at 1 and journeys here at 0; anything out of range falls back to the first.
    // This comes before LoadAssets, which picks the map and the character by journey.
    m_iJourney = gd != nullptr ? gd->m_iThemeID - 1 : 0;
    if (m_iJourney < 0 || m_iJourney >= GameData::JOURNEYS) m_iJourney = 0;
    ZOQBaseState::Init();
    LoadAssets();
    // Read before SelectWaypoint, which writes the last selected waypoint back.
    m_iCurrentWaypoint = gd != nullptr ? ClampWaypoint(gd->m_MapData.GetLastSelectedWaypoint(Journey())) : 0;
    m_iTargetWaypoint = m_iCurrentWaypoint;
    SelectWaypoint(m_iCurrentWaypoint, false);
    InitBexil();
    // Released when startup_anim_finished reaches Call.
    LockInput();
    if (m_pView != nullptr) m_pView->TriggerEvent("startup", true, 1, -1);
    m_bAppearSound = true;
    if (IsJourneyCompleted()) {
        // The gem animations number two journeys the other way round, so 3 and 4 are exchanged and
        // other values are used unchanged.
        int iGem = Journey();
        if (iGem == 3)
            iGem = 4;
        else if (iGem == 4)
            iGem = 3;
        char szAnim[32];
        str::print(szAnim, sizeof szAnim, "journey_%d_gem", iGem);
        PlaySpriteAnim(m_pGem, szAnim);
        if (m_pView != nullptr) m_pView->TriggerEvent("showGem", true, 1, -1);
    }
    if (gd != nullptr) {
        const int iBexil = GameData::GetThemeIDForAssets(Journey()) - 1;
        if (gd->CanPlayerBuyAnyItem(static_cast<PlayerBexil>(iBexil), gd->m_iGemCount))
            PlaySpriteAnim(m_pStoreBtn, "flash_store_btn");
        if (!gd->IsPlayingBGM(kMapMusic)) gd->PlayBGMByID(kMapMusic, math::Fixed(1));
    }
}

void MapState::PlaceBexil(const math::Vec2D& p_vPos)
{
    if (m_pBexilView == nullptr) return;
    m_pBexilView->m_vPos = math::Vec3D(p_vPos.x, p_vPos.y, math::Fixed(0));
    m_pBexilView->PositionChanged(false);
    // The parent's pivot follows the bexil, so a transform of the parent is centred on where the
    // character stands.
    if (m_pBexilView->m_pParent != nullptr) m_pBexilView->m_pParent->m_vPivot = p_vPos;
}

void MapState::InitBexil()
{
    if (m_pBexilView == nullptr) return;
    PlaceBexil(m_vWaypointPos[m_iCurrentWaypoint]);
    PlaySpriteAnim(m_pBexilView->m_pSprite, "idle_01");
    m_pBexilView->m_bVisible = !IsJourneyCompleted();
    // Brought forward after placing, so that waypoints and dots do not cover the character.
    m_pBexilView->BringToFront();
}

void MapState::Update(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    if (m_bAppearSound) {
        m_fAppearDelay = m_fAppearDelay - p_fDt;
        if (!(m_fAppearDelay > math::Fixed(0))) {
            m_fAppearDelay = math::Fixed(0);
            m_bAppearSound = false;
            if (gd != nullptr) gd->PlaySFXByID("FE_MAIN_SFX_APPEAR3", true, false, -1, true);
        }
    }
    // The appear sound above counts real frame time, while the base state and the view get the
    // clamped step, so one long frame cannot make the walk or the animations jump.
    const math::Fixed dt = ClampMenuStep(p_fDt);
    ZOQBaseState::Update(dt);
    if (m_pView != nullptr) m_pView->Update(dt);
}

void MapState::UpdateEnter(math::Fixed p_fDt)
{
    LoadingScreen* pLoading = LoadingScreen::m_pInstance;
    if (pLoading != nullptr && pLoading->IsVisible()) pLoading->Hide(false, true);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_bNextStateHidesLoadingScreen = false;
    ZOQBaseState::UpdateEnter(p_fDt);
}

void MapState::UpdateMain(math::Fixed p_fDt)
{
    m_Functor.Call(p_fDt);
}

void MapState::UpdateExit(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    // Holds the exit until the last line has been spoken, for example the name of the chosen
    // minigame. With fades on, the next test then waits for the screen to be dark as well.
    if (gd != nullptr && gd->IsVoicePlaying()) return;
    if (gd != nullptr) gd->m_bInputEnabled = false;
    if (!m_bUseFades || fe::Manager::IsFadedOut()) {
        // Nothing after this call reads a member; gd is a local pointer to the shared game data.
        dravik::StateManager::ChangeState(m_uiNextState, nullptr, nullptr);
        if (gd != nullptr) gd->StopAllAudio(false);
    }
}

void MapState::Render()
{
    ClearScreenToBlack();
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void MapState::CleanUp()
{
    // The back button and the shop keep the tune for the next screen. Testing the view makes the
    // fade happen on the first CleanUp only, as the destructor runs it again with the view already
    // null.
    if (!m_bKeepMusic && m_pView != nullptr && GameData::m_pInstance != nullptr)
        GameData::m_pInstance->FadeOutBGM(kMapMusicFade);
    if (m_pView != nullptr) {
        // The bexil is deleted first, while the view that contains its parent still exists.
        delete m_pBexilView;
        m_pBexilView = nullptr;
        delete m_pView;
        m_pView = nullptr;
    }
    ZOQBaseState::CleanUp();
}

void MapState::LockInput()
{
    // A counter and not a flag, because locks overlap: the startup and a sequence, or a touch and
    // the change of screen, each add their own.
    ++m_iIgnoreInput;
    DebugPrintf("%s, m_iIgnoreInput=%d\n", "LockInput", m_iIgnoreInput);
}

void MapState::UnlockInput()
{
    // Stops at zero, so an extra unlock cannot cancel a lock taken later.
    if (m_iIgnoreInput > 0) --m_iIgnoreInput;
    DebugPrintf("%s, m_iIgnoreInput=%d\n", "UnlockInput", m_iIgnoreInput);
}

bool MapState::PassesGate() const
{
    GameData* gd = GameData::m_pInstance;
    // Waypoints, minigames, Continue and Back wait until the voice is silent. Without game data
    // the gate stays shut.
    return !IgnoreInput() && gd != nullptr && gd->CanTouchScreen() && !gd->IsVoicePlaying();
}

void MapState::ContinueJourney()
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    // Not released in this method: the map is on its way out, and a second press must not ask for
    // another level.
    LockInput();
    m_bUseFades = true;
    gd->m_bPlayingJourney = true;
    gd->NextLevel(this);
    gd->m_bKeepLoadingScreen = false;
}

bool MapState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    GameData* gd = GameData::m_pInstance;
    // This and the next two callbacks come from the view's own animations, some of which end while
    // input is locked, so they must be handled before the gate.
    if (str::icmp(p_szFunction, "unlockMinigameScaledDownComplete") == 0) {
        m_bScaledDown = true;
        return true;
    }
    if (str::icmp(p_szFunction, "finish_anim_finished") == 0) {
        m_bUseFades = false;
        ChangeState(ZUL::StringToHash(m_szNextState != nullptr ? m_szNextState : s_StateNames[STATE_BEXIL_SELECT], 0),
                    false);
        return true;
    }
    if (str::icmp(p_szFunction, "startup_anim_finished") == 0) {
        // Drops the lock from Init, and the unlock sequence at once takes its own: the count goes
        // from 1 to 0 and back to 1 until that sequence ends.
        UnlockInput();
        StartWaypointUnlockedAnimations();
        return true;
    }
    if (str::icmp(p_szFunction, "Shop") == 0) {
        // The shop passes no gate, but once the map has chosen where it goes it stays chosen.
        if (IsLeaving()) return false;
        DebugPrintf("\nShop Pressed\n");
        if (gd != nullptr) {
            gd->PlayVOAfterZELM("FE_MAP_BN_SHOP");
            gd->m_bShopFromFlight = false;
            gd->m_bShopThenNextLevel = false;
        }
        // Set before leaving so that CleanUp does not fade the music out.
        m_bKeepMusic = true;
        m_bUseFades = true;
        ChangeState(StateHash(STATE_SHOP), false);
        return true;
    }
    if (str::cmp(p_szFunction, "PlaySFX") == 0) {
        // The map's one sound event is Continue's click: once the map has
        // chosen, a click would only hold back the next screen's voices.
        if (IsLeaving()) return true;
        return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
    }
    if (!PassesGate()) return false;
    if (str::icmp(p_szFunction, "Continue") == 0) {
        DebugPrintf("\nContinue Pressed\n");
        ContinueJourney();
        return true;
    }
    if (str::icmp(p_szFunction, "Back") == 0) {
        DebugPrintf("\nBackButtonPress Pressed\n");
        PressBackButton(false);
        return true;
    }
    if (str::icmp(p_szFunction, "WP") == 0) {
        // With the journey finished there is no level to continue, so the closing speech starts
        // instead, at whatever step m_iSpealStep holds.
        if (IsJourneyCompleted()) {
            m_Functor.SetMethod(&MapState::UpdateCompletedJourneySpeal);
            return false;
        }
        // Whichever waypoint was touched, play goes on from the furthest one reached.
        SelectWaypoint(Progression(), true);
        ContinueJourney();
        return true;
    }
    if (str::icmp(p_szFunction, "Minigame") == 0) {
        DebugPrintf("\nMinigame Pressed\n");
        // A minigame number 1 to 5 as the first parameter; anything else is ignored.
        if (p_pParams == nullptr || p_iCount < 1 || p_pParams[0].m_eType != gui::Param::TYPE_NUMBER) {
            DebugPrintf("%s: Minigame without a minigame number; ignored\n", kMapScreen);
            return true;
        }
        // The layout counts from 1 and the arrays from 0, so 5 becomes index 4. Numbers outside
        // the row are logged and count as handled.
        const int iMinigame = p_pParams[0].m_fValue.ToInt() - 1;
        if (iMinigame < 0 || iMinigame >= kMinigames) {
            DebugPrintf("%s: Minigame %d is not a minigame; ignored\n", kMapScreen, iMinigame + 1);
            return true;
        }
        SelectMinigame(iMinigame, true);
        return true;
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

void MapState::UnselectCurrentWaypoint()
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    // The waypoint to reset is the one stored in the map data, so this must run before a new one
    // is stored there.
    const int w = ClampWaypoint(gd->m_MapData.GetLastSelectedWaypoint(Journey()));
    char szAnim[48];
    GetAnimationNameForWaypoint(w, WP_UNLOCKED, szAnim, sizeof szAnim);
    PlaySpriteAnim(m_pWaypoints[w], szAnim);
}

void MapState::SetWaypoint(int p_iWaypoint)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    // GoToSelectedMinigame overwrites the current leg, so it is taken again from the journey's
    // last leg before the waypoint is set. SetWaypoint on the game data counts from 1, hence the +
    // 1 below.
    gd->m_iCurrentLeg = gd->m_iLastLeg[m_iJourney];
    gd->SetWaypoint(p_iWaypoint + 1);
}

void MapState::SelectWaypoint(int p_iWaypoint, bool p_bPressed)
{
    const int w = ClampWaypoint(p_iWaypoint);
    // Order matters: the old waypoint is found through the stored value that is replaced further
    // down. If old and new are the same, the flash or press simply follows the normal animation.
    UnselectCurrentWaypoint();
    char szAnim[48];
    GetAnimationNameForWaypoint(w, p_bPressed ? WP_PRESSED : WP_FLASH, szAnim, sizeof szAnim);
    PlaySpriteAnim(m_pWaypoints[w], szAnim);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_MapData.SetLastSelectedWaypoint(Journey(), w);
    SetWaypoint(w);
}

void MapState::FlashLockedWaypoint(int p_iWaypoint)
{
    const int w = ClampWaypoint(p_iWaypoint);
    char szAnim[48];
    GetAnimationNameForWaypoint(w, WP_LOCKED_FLASH, szAnim, sizeof szAnim);
    PlaySpriteAnim(m_pWaypoints[w], szAnim);
}

void MapState::MoveToWaypoint(int p_iWaypoint, bool)
{
    const int w = ClampWaypoint(p_iWaypoint);
    GameData* gd = GameData::m_pInstance;
    // A waypoint beyond the progress flashes and is refused by voice; target, selection and any
    // walk under way stay as they were.
    if (w > Progression()) {
        FlashLockedWaypoint(w);
        if (gd != nullptr) gd->PlayVOByID("FE_MAP_NAR_WP_LOCKED", false, false);
        return;
    }
    // Already there or already heading there: the marker is refreshed and the walk is not
    // restarted.
    if (w == m_iTargetWaypoint) {
        SelectWaypoint(w, false);
        return;
    }
    if (m_iTargetWaypoint == m_iCurrentWaypoint) {
        m_iTargetWaypoint = w;
        m_fHop = math::Fixed(0);
        m_Functor.SetMethod(&MapState::UpdateMoveToWaypoint);
        PlayVOForSelectedWaypoint();
    } else {
        const int iDir = m_iTargetWaypoint < m_iCurrentWaypoint ? -1 : 1;
        const int iHeading = m_iCurrentWaypoint + iDir;
        // The new target lies behind the bexil: it turns on the spot.
        const bool bBehind = iDir > 0 ? w <= m_iCurrentWaypoint : w >= m_iCurrentWaypoint;
        // Turning swaps the ends of the current hop so that the bexil does not jump. At 0.3 of the
        // way from 2 to 3 with a new target 1, it becomes 0.7 of the way from 3 to 2, which is the
        // same spot.
        if (m_fHop > math::Fixed(0) && bBehind) {
            m_iCurrentWaypoint = iHeading;
            m_fHop = math::Fixed(1) - m_fHop;
        }
        m_iTargetWaypoint = w;
        m_Functor.SetMethod(&MapState::UpdateMoveToWaypoint);
    }
    if (m_pBexilView != nullptr) {
        vornak::Sprite* pSprite = m_pBexilView->m_pSprite;
        PlaySpriteAnim(pSprite, "run_01");
        if (pSprite != nullptr) pSprite->m_fSpeed = kRunSpeed;
        // Compared after a possible turn has changed the current waypoint, so the bexil faces the
        // way it will really walk.
        m_pBexilView->m_bFlipH = m_iTargetWaypoint < m_iCurrentWaypoint;
        if (pSprite != nullptr) pSprite->ForceUpdateNodes();
    }
    SelectWaypoint(w, false);
}

void MapState::UpdateMoveToWaypoint(math::Fixed p_fDt)
{
    if (m_iTargetWaypoint == m_iCurrentWaypoint) {
        m_Functor.m_bEnabled = false;
        return;
    }
    m_fHop = m_fHop + p_fDt * kWalkRate;
    // Time left over at a waypoint is dropped, so the bexil lands exactly on each point it passes.
    if (m_fHop > math::Fixed(1)) m_fHop = math::Fixed(1);
    const int iDir = m_iTargetWaypoint < m_iCurrentWaypoint ? -1 : 1;
    const math::Vec2D& a = m_vWaypointPos[m_iCurrentWaypoint];
    // The walk goes by neighbours: from 1 to 4 it passes 2 and 3 as separate hops. The target
    // differs from the current waypoint here, so the neighbour lies between the two and stays
    // within the array.
    const math::Vec2D& b = m_vWaypointPos[m_iCurrentWaypoint + iDir];
    // A straight line between the two points: from x 100 to x 180 at a hop of 0.25 the bexil
    // stands at 120.
    PlaceBexil(math::Vec2D(a.x + (b.x - a.x) * m_fHop, a.y + (b.y - a.y) * m_fHop));
    if (m_fHop < math::Fixed(1)) return;
    m_iCurrentWaypoint += iDir;
    m_fHop = math::Fixed(0);
    if (m_iCurrentWaypoint != m_iTargetWaypoint) return;
    m_Functor.m_bEnabled = false;
    if (m_pBexilView != nullptr) {
        PlaySpriteAnim(m_pBexilView->m_pSprite, "idle_01");
        // The run set its own speed on this sprite, and the idle animation would keep it without
        // this.
        if (m_pBexilView->m_pSprite != nullptr) m_pBexilView->m_pSprite->m_fSpeed = math::Fixed(1);
    }
    char szAnim[48];
    GetAnimationNameForWaypoint(m_iCurrentWaypoint, WP_FLASH, szAnim, sizeof szAnim);
    PlaySpriteAnim(m_pWaypoints[m_iCurrentWaypoint], szAnim);
    // Saved on arrival and not at each change of target during the walk.
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->Save();
}

void MapState::PlayVOForSelectedWaypoint()
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    const int n = m_iNarrationCounter % 4;
    // The four lines are spoken in turn, starting from a random one. The mask wraps the counter at
    // a multiple of four, so the turn order carries on across the wrap.
    m_iNarrationCounter = (m_iNarrationCounter + 1) & 0x3fffffff;
    const int iTheme = GameData::GetThemeIDForAssets(Journey());
    const char* szCode = (iTheme >= 1 && iTheme <= 4) ? kMapBexilCodes[iTheme - 1] : kMapBexilCodes[0];
    char szId[32];
    // Theme 2 with n 1 gives FE_MAP_WP_NIBR2; a theme outside 1 to 4 uses the first code.
    str::print(szId, sizeof szId, "FE_MAP_WP_%s%d", szCode, n + 1);
    gd->PlayVOByID(szId, false, false);
    gd->PlaySFXByID("MG_FLIGHT_SFX_CTRL_GALLOP", true, false, -1, true);
}

void MapState::PlayVOForMinigame(int p_iMinigame)
{
    GameData* gd = GameData::m_pInstance;
    // Index -1 returns here, which is what makes clearing the selection silent.
    if (p_iMinigame < 0 || p_iMinigame >= kMinigames || gd == nullptr) return;
    gd->PlayVOByID(IsMinigameLocked(p_iMinigame) ? "FE_MAP_NAR_GAMES_LOCKED" : kMinigameVoices[p_iMinigame], false,
                   false);
}

void MapState::SelectMinigame(int p_iMinigame, bool p_bByTouch)
{
    if (p_iMinigame >= kMinigames) return;
    char szAnim[48];
    // A locked minigame is answered by voice and leaves the current selection alone.
    if (p_iMinigame >= 0 && IsMinigameLocked(p_iMinigame)) {
        PlayVOForMinigame(p_iMinigame);
        return;
    }
    // Choosing the selected minigame again starts it, while asking for -1 when nothing is selected
    // changes nothing.
    if (p_iMinigame == m_iSelectedMinigame) {
        if (p_iMinigame >= 0) GoToSelectedMinigame();
        PlayVOForMinigame(m_iSelectedMinigame);
        return;
    }
    if (m_iSelectedMinigame >= 0) {
        str::print(szAnim, sizeof szAnim, "minigame_%d_unlocked", m_iSelectedMinigame + 1);
        PlaySpriteAnim(m_pMinigames[m_iSelectedMinigame], szAnim);
    }
    if (p_iMinigame < 0) {
        m_iSelectedMinigame = -1;
    } else {
        str::print(szAnim, sizeof szAnim, "minigame_%d_highlighted", p_iMinigame + 1);
        PlaySpriteAnim(m_pMinigames[p_iMinigame], szAnim);
        // The highlight belongs to either the waypoint or the row, so the waypoint goes back to
        // normal. Its stored index remains for the way back.
        UnselectCurrentWaypoint();
        m_iSelectedMinigame = p_iMinigame;
        if (p_bByTouch) {
            LockInput();
            // Chosen at the touch: the shop or a key during the pressed wait changes nothing.
            MarkLeaving();
            str::print(szAnim, sizeof szAnim, "minigame_%d_pressed", p_iMinigame + 1);
            PlaySpriteAnim(m_pMinigames[p_iMinigame], szAnim);
            // A touch selects and starts in one go, with this short wait to let the pressed
            // animation show. A key only highlights, and A starts it later.
            WaitBeforeCallingFunction(kMapConfirmDelay, &MapState::GoToSelectedMinigameAfterWait, &m_Functor);
        }
    }
    PlayVOForMinigame(m_iSelectedMinigame);
}

void MapState::GoToSelectedMinigame()
{
    const int m = m_iSelectedMinigame;
    GameData* gd = GameData::m_pInstance;
    if (m < 0 || m >= kMinigames || gd == nullptr) return;
    char szAnim[48];
    str::print(szAnim, sizeof szAnim, "minigame_%d_pressed", m + 1);
    // After a touch the pressed animation is already running and must not start over; coming from
    // the key it is started here.
    if (str::icmp(SpriteAnimName(m_pMinigames[m]), szAnim) != 0) PlaySpriteAnim(m_pMinigames[m], szAnim);
    // Sets the leg each minigame is played with; index 1 keeps the current one.
    switch (m) {
        case 4:
            gd->m_bFlightFromMap = true;
            gd->m_iCurrentLeg = 1;
            gd->m_iFGPhase = 0;
            break;
        case 0:
            gd->m_iCurrentLeg = 1;
            break;
        case 2:
            gd->m_iCurrentLeg = 9;
            break;
        case 3:
            gd->m_iCurrentLeg = 3;
            break;
        default:
            break;
    }
    // The opposite of ContinueJourney, which marks the level as part of the journey.
    gd->m_bPlayingJourney = false;
    m_bUseFades = true;
    LockInput();
    ZOQBaseState::ChangeState(StateHash(static_cast<StateNames>(m_aMinigameIdToGameStateId[m])), false);
}

void MapState::GoToSelectedMinigameAfterWait(math::Fixed)
{
    // Switched off first, so that the wait does not lead to a second start on the next frame.
    m_Functor.m_bEnabled = false;
    GoToSelectedMinigame();
}

int MapState::FirstUnlockedMinigame(int p_iFrom, int p_iStep) const
{
    int m = p_iFrom;
    // Tries the other minigames once each and never returns the starting one. Step 4 moves
    // backwards in a row of five: from 1 it gives 5 % 5 = 0, and from 0 it gives 4. -1 means that
    // no other is open.
    for (int i = 0; i < kMinigames - 1; ++i) {
        m = (m + p_iStep) % kMinigames;
        if (!IsMinigameLocked(m)) return m;
    }
    return -1;
}

void MapState::ProcessInput(math::Fixed p_fDt)
{
    if (IgnoreInput()) return;
    GameData* gd = GameData::m_pInstance;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if ((uPressed & 0x10u) != 0) ChangeState(StateHash(STATE_MAIN_MENU), false);
    // The lock is tested again before each key, because an action earlier in the same frame may
    // have taken it.
    if ((uPressed & 0x20u) != 0 && !IgnoreInput()) {
        DebugPrintf("KEY A Pressed\n");
        if (m_iSelectedMinigame < 0) {
            if (IsJourneyCompleted())
                m_Functor.SetMethod(&MapState::UpdateCompletedJourneySpeal);
            else
                ContinueJourney();  // locked like "Continue": one press, one step
        } else {
            GoToSelectedMinigame();
        }
    }
    if ((uPressed & 0x40u) != 0 && !IgnoreInput()) {
        DebugPrintf("KEY B Pressed\n");
        if (gd != nullptr) gd->PlaySFXByID("L_ZELM_BackSfx_6", true, false, -1, true);
        PressBackButton(true);
    }
    if (IgnoreInput()) return;
    // In screen mode 0 the key pairs change roles: the bits that move along the row there switch
    // between row and waypoints in the other modes, and the reverse.
    const bool bSmall = gd != nullptr && gd->m_iScreenMode == 0;
    const uint32_t uPrev = bSmall ? 0x1u : 0x8u;
    const uint32_t uNext = bSmall ? 0x2u : 0x4u;
    const uint32_t uToWaypoint = bSmall ? 0x4u : 0x1u;
    const uint32_t uToMinigames = bSmall ? 0x8u : 0x2u;
    if (m_iSelectedMinigame >= 0 && (uPressed & (uPrev | uNext)) != 0) {
        const int m = FirstUnlockedMinigame(m_iSelectedMinigame, (uPressed & uPrev) != 0 ? 4 : 1);
        if (m >= 0) SelectMinigame(m, false);
    } else if (m_iSelectedMinigame >= 0 && (uPressed & uToWaypoint) != 0) {
        // The stored waypoint is normally still the target, so this just makes it flash again
        // before the row loses its highlight.
        MoveToWaypoint(gd != nullptr ? gd->m_MapData.GetLastSelectedWaypoint(Journey()) : 0, false);
        SelectMinigame(-1, false);
    } else if (m_iSelectedMinigame < 0 && (uPressed & uToMinigames) != 0) {
        // Looks for the first open minigame. If all are locked, index 0 is passed on and
        // SelectMinigame answers with the locked line.
        int m = 0;
        while (m < kMinigames && IsMinigameLocked(m)) ++m;
        SelectMinigame(m < kMinigames ? m : 0, false);
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

void MapState::PressBackButton(bool p_bPressAnim)
{
    if (p_bPressAnim) PlaySpriteAnim(GetVornakSprite(m_pView, "back_btn"), "press_back_btn");
    // Stored before the finish event, because the end of that animation makes Call read it.
    m_szNextState = s_StateNames[STATE_BEXIL_SELECT];
    // The exit animation leaves for the journey select; nothing else may be chosen meanwhile.
    LockInput();
    MarkLeaving();
    if (m_pView != nullptr) {
        m_pView->TriggerEvent("finish", true, 1, -1);
        if (IsJourneyCompleted()) m_pView->TriggerEvent("hideGem", true, 1, -1);
    }
    // The tune goes on into the journey select, so CleanUp must not fade it.
    m_bKeepMusic = true;
}

void MapState::WaitBeforeCallingFunction(math::Fixed p_fDelay, TFunctor<MapState, math::Fixed>::Method p_pTarget,
                                         TFunctor<MapState, math::Fixed>* p_pFunctor)
{
    // The functor first runs the counting method below, which feeds m_Wait until the target's turn
    // comes. Setting another method on the functor meanwhile drops the delayed call.
    m_Wait.Start(p_fDelay, p_pTarget, p_pFunctor, &MapState::UpdateWaitBeforeCallingFunction);
}

void MapState::UpdateWaitBeforeCallingFunction(math::Fixed p_fDt)
{
    m_Wait.Update(p_fDt);
}

}  // namespace zoq
