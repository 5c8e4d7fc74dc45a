/*
 * Runs the screen on which the player picks one of the journeys. Touches arrive from the layout
 * through Call and buttons through ProcessInput; both end in SelectJourney, and a confirmed choice
 * goes on to GoToWaypointScreen, which starts the "finish" animations. The state change for a
 * journey or the map waits until the layout reports "finish_anim_finished" to Call. m_iInputLock
 * counts the reasons to ignore input: the startup, an unlock animation and the short wait after a
 * touch. UpdateMain drives two functors, one for that wait and the unlock steps, the other for the
 * flash of a locked journey.
 */
#include "PlayMenuState.h"

#include "data/GameData.h"
#include "shell/LoadingScreen.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_Animation.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

const char kPlayMenuScreen[] = "PlayMenuState";
const char kPlayMenuMusic[] = "UI_MUS_MAIN";
const char kPlayMenuSelectSfx[] = "L_ZELM_MenuSelectSfx_6";
// 13107 / 65536, about 0.2 in 16.16 fixed point.
const math::Fixed kPlayMenuMusicFade = math::Fixed::FromRaw(13107);
const math::Fixed kPlayMenuConfirmDelay = math::Fixed(0.15);
// Indexed by the zero-based journey, so the order must match the journey numbers in the layout.
const char* const kNarrations[PlayMenuState::kJourneys] = {"FE_PLAY_NAR_LUMBI1",    "FE_PLAY_NAR_LUMBI2",
                                                           "FE_PLAY_NAR_NIMBRELO1", "FE_PLAY_NAR_CORVESSA1",
                                                           "FE_PLAY_NAR_SKARRA1",   "FE_PLAY_NAR_SKARRA2"};

// Builds one uniform scaling step. It begins at the scale the view has at that moment, so a
// chained step carries on from where the one before it ended.
gui::Animation* MakeScale(const char* p_szName, math::Fixed p_fEnd, math::Fixed p_fDuration)
{
    gui::ScaleAnim* pAnim = new gui::ScaleAnim();
    pAnim->SetName(p_szName);
    pAnim->m_vEnd = math::Vec2D(p_fEnd, p_fEnd);
    pAnim->m_bFromCurrent = true;
    pAnim->m_eMotion = gui::Animation::MOTION_EASE_IN;
    pAnim->SetDuration(p_fDuration);
    return pAnim;
}

// Gives the view an event that plays a delay, then one scaling, then another. The delay bears the
// event's own name: for "startup" the action is "add_anim(startup)", which starts the delay, and
// the chain does the rest. szAction has room for event names of up to 21 characters.
void AddScaleChain(gui::View* p_pView, const char* p_szEvent, math::Fixed p_fDelay, const char* p_szFirst,
                   math::Fixed p_fFirstEnd, math::Fixed p_fFirstTime, const char* p_szSecond, math::Fixed p_fSecondEnd,
                   math::Fixed p_fSecondTime)
{
    gui::DelayAnim* pDelay = new gui::DelayAnim();
    pDelay->SetName(p_szEvent);
    pDelay->SetDuration(p_fDelay);
    gui::Animation* pFirst = MakeScale(p_szFirst, p_fFirstEnd, p_fFirstTime);
    gui::Animation* pSecond = MakeScale(p_szSecond, p_fSecondEnd, p_fSecondTime);
    pDelay->ChainAnim(ZUL::sptr<gui::Animation>(pFirst));
    pFirst->ChainAnim(ZUL::sptr<gui::Animation>(pSecond));
    char szAction[32];
    str::print(szAction, sizeof szAction, "add_anim(%s)", p_szEvent);
    p_pView->AddEvent(p_szEvent, szAction);
    p_pView->AddLoadedAnimation(pDelay);
    p_pView->AddLoadedAnimation(pFirst);
    p_pView->AddLoadedAnimation(pSecond);
}

// Puts the pivot at half the size, 55 across for a view 110 wide, so that the view grows and
// shrinks about its middle and not towards a corner.
void CentrePivot(gui::View* p_pView)
{
    const math::Vec2D vSize = p_pView->GetSize(false);
    p_pView->m_vPivot = math::Vec2D(vSize.x / math::Fixed(2), vSize.y / math::Fixed(2));
}

}  // namespace

dravik::BaseState* PlayMenuState::Create(void* p_pParam0, void* p_pParam1)
{
    return new PlayMenuState(p_pParam0, p_pParam1);
}

// The view must be loaded by Init before SetupAnimations can look up its parts, and the animations
// must be in place before "startup" is triggered. A selection, denied journey or unlocked journey
// of -1 means none.
PlayMenuState::PlayMenuState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_pView(nullptr),
      m_pJourneys(),
      m_pChains(),
      m_iChainCount(),
      m_pBexils(),
      m_iSelection(-1),
      m_iDenied(-1),
      m_iJustUnlocked(-1),
      m_iChainIndex(0),
      m_iJourneyToSpeak(-1),
      m_iNextState(NEXT_NONE),
      m_bKeepMusic(false),
      m_iInputLock(0),
      m_Functor(this),
      m_DeniedFunctor(this),
      m_Wait()
{
    m_eStateID = STATE_BEXIL_SELECT;
    ApplyKeptFadePolicy(this);
    Init();
    SetupAnimations();
    if (m_pView != nullptr) m_pView->TriggerEvent("startup", true, 1, -1);
    if (GameData::m_pInstance != nullptr)
        GameData::m_pInstance->PlaySFXByID("FE_MAIN_SFX_APPEAR2", true, false, -1, true);
    // Holds off input during the startup; Call lowers it again on "startup_anim_finished".
    ++m_iInputLock;
}

PlayMenuState::~PlayMenuState()
{
    PlayMenuState::CleanUp();
}

void PlayMenuState::Init()
{
    ZOQBaseState::Init();
    LoadAssets();
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    gd->m_bHomeMenuEnabled = true;
    // Music that is already playing carries on instead of starting over.
    if (!gd->IsPlayingBGM(kPlayMenuMusic)) gd->PlayBGMByID(kPlayMenuMusic, math::Fixed(1));
}

void PlayMenuState::LoadAssets()
{
    LoadView();
}

void PlayMenuState::LoadView()
{
    // An existing view is kept, so a second LoadAssets neither leaks it nor loads it again.
    if (m_pView != nullptr) return;
    m_pView = LoadScreenView("gui/play.gui", this);
    if (m_pView == nullptr) return;
    InitSprites();
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr && gd->m_iScreenMode == 0) FitSmallScreen();
}

// Three 110-px tiles do not fit side by side in 320 pixels: there the three
// columns of journeys are drawn at 7/8 of their size (tiles 96x70, their
// labels and lock marks with them), 8 px from the screen's sides and about
// 8 px apart, with their lock marks well above the back button; the bexils'
// squares spread 61 px apart, clear of the back button.
void PlayMenuState::FitSmallScreen()
{
    const math::Fixed kScale = math::Fixed::FromRaw(0xE000);  // 7/8
    // Where each column's origin goes so that its tiles (at -80, -25 and 30
    // in the column) stand at x 8, 112 and 216 and its rows at y 12 and 99.5.
    static const int kColumnX[3] = {78, 134, 190};
    for (int c = 0; c < 3; ++c) {
        char szName[24];
        str::print(szName, sizeof szName, "journey_column_%d", c + 1);
        gui::View* pColumn = m_pView->GetSubview(szName);
        if (pColumn == nullptr) continue;
        // A column's contents shrink towards its origin, which is why the origin moves too. The
        // first column's tile at -80 comes to -80 * 7/8 = -70, and 78 - 70 = 8. The third's at 30
        // comes to 26.25, and 190 + 26.25 is about 216.
        pColumn->m_vScale = math::Vec2D(kScale, kScale);
        pColumn->m_bPosXPercent = false;
        pColumn->m_bPosYPercent = false;
        pColumn->m_vPos.x = math::Fixed(kColumnX[c]);
        pColumn->m_vPos.y = math::Fixed(-23);
        pColumn->PositionChanged(false);
    }
    static const ViewShift kBexils[] = {{"bexil_01", 10}, {"bexil_02", 6}, {"bexil_03", 2}, {"bexil_04", -2}};
    ShiftViews(m_pView, kBexils, 4);
}

// Takes a zero-based journey, while JourneyData counts from 1. Without GameData nothing counts as
// completed.
bool PlayMenuState::IsCompleted(int p_iJourney) const
{
    GameData* gd = GameData::m_pInstance;
    return gd != nullptr && gd->m_JourneyData.IsJourneyCompleted(p_iJourney + 1);
}

// Collects the sprites from the layout and gives each its first animation. The arrays count from 0
// and the layout's names from 1, hence the + 1 in the names.
void PlayMenuState::InitSprites()
{
    GameData* gd = GameData::m_pInstance;
    char szName[48];
    for (int j = 0; j < kJourneys; ++j) {
        str::print(szName, sizeof szName, "journey_%d", j + 1);
        if (FindScreenView(m_pView, szName, kPlayMenuScreen) != nullptr)
            m_pJourneys[j] = GetVornakSprite(m_pView, szName);
        m_iChainCount[j] = 0;
        for (int k = 0; k < kMaxChains; ++k) {
            str::print(szName, sizeof szName, "journey_%d_chain_%d", j + 1, k + 1);
            // The first missing number ends the search, so a journey's chains must be numbered
            // without gaps. The count bounds the later loops over m_pChains.
            if (m_pView == nullptr || m_pView->GetSubview(szName) == nullptr) break;
            m_pChains[j][k] = GetVornakSprite(m_pView, szName);
            m_iChainCount[j] = k + 1;
        }
    }
    m_iJustUnlocked = gd != nullptr ? gd->m_JourneyData.GetJustUnlockedJourneyTheme() : -1;
    // This index is zero-based, unlike the numbers passed to JourneyData. A value past the last
    // journey is treated as none, which keeps it from indexing outside the arrays.
    if (m_iJustUnlocked >= kJourneys) m_iJustUnlocked = -1;
    for (int j = 0; j < kJourneys; ++j) {
        // A journey that was just unlocked is still drawn locked, so that StartUnlockAnimation has
        // something to open. An open third journey that is not completed gets
        // "journey_3_unlocked_blank".
        const bool bLocked = gd == nullptr || gd->m_JourneyData.IsJourneyLocked(j + 1) || j == m_iJustUnlocked;
        const char* szState = bLocked ? "locked" : (IsCompleted(j) ? "unlocked" : "unlocked_blank");
        str::print(szName, sizeof szName, "journey_%d_%s", j + 1, szState);
        PlaySpriteAnim(m_pJourneys[j], szName);
        str::print(szName, sizeof szName, "journey_%d_chain_%s", j + 1, bLocked ? "locked" : "unlocked");
        for (int k = 0; k < m_iChainCount[j]; ++k) PlaySpriteAnim(m_pChains[j][k], szName);
    }
    for (int b = 0; b < kBexils; ++b) {
        str::print(szName, sizeof szName, "bexil_0%d", b + 1);
        if (FindScreenView(m_pView, szName, kPlayMenuScreen) != nullptr)
            m_pBexils[b] = GetVornakSprite(m_pView, szName);
    }
    UpdateBexilSprites();
}

// Grows the view from nothing to 1.1 and settles it at 1, which takes 0.35 after the delay. The
// scale is set to 0 here so that the view stays hidden until its turn comes.
void PlayMenuState::AddPopupAnimationToView(gui::View* p_pView, math::Fixed p_fDelay)
{
    if (p_pView == nullptr) return;
    AddScaleChain(p_pView, "startup", p_fDelay, "scale1", math::Fixed(1.1), math::Fixed(0.2), "scale2", math::Fixed(1),
                  math::Fixed(0.15));
    p_pView->m_vScale = math::Vec2D(math::Fixed(0), math::Fixed(0));
    CentrePivot(p_pView);
}

// The reverse of the popup: a swell to 1.1, then down to 0, again 0.35 after the delay. The scale
// is left alone here because the view must stay visible until "finish" is triggered.
void PlayMenuState::AddImplodeAnimationToView(gui::View* p_pView, math::Fixed p_fDelay)
{
    if (p_pView == nullptr) return;
    AddScaleChain(p_pView, "finish", p_fDelay, "scale1_end", math::Fixed(1.1), math::Fixed(0.15), "scale2_end",
                  math::Fixed(0), math::Fixed(0.2));
    CentrePivot(p_pView);
}

void PlayMenuState::SetupAnimations()
{
    if (m_pView == nullptr) return;
    char szName[48];
    for (int b = 0; b < kBexils; ++b) {
        str::print(szName, sizeof szName, "bexil_0%d", b + 1);
        // The squares pop up 0.1 apart, at 0.5, 0.6, 0.7 and so on.
        AddPopupAnimationToView(m_pView->GetSubview(szName), math::Fixed(0.5) + math::Fixed(b) / math::Fixed(10));
    }
    for (int j = 1; j <= kJourneys; ++j) {
        // Journeys 2 and 6 appear 0.5 after the others and disappear 0.5 before them.
        const bool bLate = j == 2 || j == 6;
        const math::Fixed fPopup = bLate ? math::Fixed(1.3) : math::Fixed(0.8);
        const math::Fixed fImplode = bLate ? math::Fixed(0) : math::Fixed(0.5);
        int n = 0;
        for (; n < kMaxChains; ++n) {
            str::print(szName, sizeof szName, "journey_%d_chain_%d", j, n + 1);
            gui::View* pChain = m_pView->GetSubview(szName);
            if (pChain == nullptr) break;
            // Chains appear in order and the journey follows them. With two chains and a start of
            // 0.8, they come at 0.8 and 0.925 and the journey at 0.8 + 3/8 = 1.175.
            AddPopupAnimationToView(pChain, fPopup + math::Fixed(n) / math::Fixed(8));
            // On the way out the order turns round: the journey goes first, then its chains from
            // the highest number down. With two chains and a start of 0.5, the second goes at
            // 0.875 and the first at 1.0.
            AddImplodeAnimationToView(pChain, fImplode + math::Fixed(4 - n) / math::Fixed(8));
        }
        str::print(szName, sizeof szName, "journey_%d", j);
        gui::View* pJourney = m_pView->GetSubview(szName);
        AddPopupAnimationToView(pJourney, fPopup + math::Fixed(n + 1) / math::Fixed(8));
        AddImplodeAnimationToView(pJourney, fImplode);
    }
    for (int b = 0; b < kBexils; ++b) {
        str::print(szName, sizeof szName, "bexil_0%d", b + 1);
        // The squares leave last, done at 1.125 + 0.35 = 1.475, which is within the 1.825 given to
        // the first child's "finish" below.
        AddImplodeAnimationToView(m_pView->GetSubview(szName), math::Fixed(1.125));
    }
    gui::View* pFirst = m_pView->GetChild(0);
    if (pFirst == nullptr) {
        DebugPrintf("%s: the layout has no first child for its startup and finish\n", kPlayMenuScreen);
        return;
    }
    ZUL::sptr<gui::Animation> spFinish = pFirst->FindAnim("finish");
    if (spFinish) spFinish->SetDuration(math::Fixed(1.825));
    ZUL::sptr<gui::Animation> spStartup = pFirst->FindAnim("startup");
    if (spStartup) spStartup->SetDuration(math::Fixed(2.175));
}

void PlayMenuState::Update(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    // SelectJourney only marks the narration as pending, and it is spoken here once the current
    // sound has ended. If several journeys are picked before that, only the last one is spoken, as
    // m_iJourneyToSpeak is overwritten each time.
    if (gd != nullptr && gd->m_bZELMVOPending && !gd->IsZELMPlaying()) {
        PlayVOForJourney(m_iJourneyToSpeak);
        gd->ResetZELMVO();
    }
    ZOQBaseState::Update(p_fDt);
    if (m_pView != nullptr) m_pView->Update(p_fDt);
}

// This screen hides the loading screen itself, so the flag that asks the next state to do it is
// cleared too.
void PlayMenuState::UpdateEnter(math::Fixed p_fDt)
{
    LoadingScreen* pLoading = LoadingScreen::m_pInstance;
    if (pLoading != nullptr && pLoading->IsVisible()) pLoading->Hide(false, true);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_bNextStateHidesLoadingScreen = false;
    ZOQBaseState::UpdateEnter(p_fDt);
}

// Both functors get the same limited step, so the touch wait and the animation checks run on one
// clock.
void PlayMenuState::UpdateMain(math::Fixed p_fDt)
{
    const math::Fixed dt = ClampMenuStep(p_fDt);
    m_Functor.Call(dt);
    m_DeniedFunctor.Call(dt);
}

void PlayMenuState::Render()
{
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void PlayMenuState::CleanUp()
{
    // The view doubles as a sign that the screen has not been cleaned up yet, so the destructor's
    // call after an earlier CleanUp does not fade the music again. m_bKeepMusic is set on the way
    // to the map and on back; starting a journey directly lets the music fade.
    if (m_pView != nullptr && !m_bKeepMusic && GameData::m_pInstance != nullptr)
        GameData::m_pInstance->FadeOutBGM(kPlayMenuMusicFade);
    delete m_pView;
    m_pView = nullptr;
    for (int j = 0; j < kJourneys; ++j) {
        // The sprites came from the view and are not deleted here; the pointers are cleared
        // because the view they were fetched from is gone.
        m_pJourneys[j] = nullptr;
        for (int k = 0; k < kMaxChains; ++k) m_pChains[j][k] = nullptr;
        m_iChainCount[j] = 0;
    }
    for (vornak::Sprite*& p : m_pBexils) p = nullptr;
    ZOQBaseState::CleanUp();
}

// Handles the names the layout calls. The two animation endings are dealt with before the input
// lock is checked, since one of them releases the lock and the other arrives while the screen is
// already leaving.
bool PlayMenuState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    GameData* gd = GameData::m_pInstance;
    if (str::icmp(p_szFunction, "finish_anim_finished") == 0) {
        // NEXT_MAIN_MENU needs no branch, as PressBackButton has already asked for that change.
        if (m_iNextState == NEXT_MAP) {
            m_bUseFades = false;
            ChangeState(StateHash(STATE_MAP), false);
        } else if (m_iNextState == NEXT_JOURNEY && gd != nullptr) {
            gd->NextLevel(this);
            gd->m_bKeepLoadingScreen = false;
        }
        return true;
    }
    if (str::icmp(p_szFunction, "startup_anim_finished") == 0) {
        gui::View* pBack = m_pView != nullptr ? m_pView->GetSubview("back_btn") : nullptr;
        if (pBack != nullptr) pBack->TriggerEvent("startup_back", false, 1, -1);
        // Releases the constructor's lock. StartUnlockAnimation may take one of its own straight
        // after, so input stays off until the unlocked journey has been shown.
        if (m_iInputLock > 0) --m_iInputLock;
        StartUnlockAnimation();
        return true;
    }
    // Locked, or the screen has already chosen where it goes.
    if (m_iInputLock > 0 || IsLeaving()) return true;
    if (str::icmp(p_szFunction, "Back") == 0) {
        PressBackButton(false);
        return true;
    }
    if (str::icmp(p_szFunction, "SelectJourney") == 0) {
        // A journey number 1 to 6 as the first parameter; anything else is ignored.
        if (p_pParams == nullptr || p_iCount < 1 || p_pParams[0].m_eType != gui::Param::TYPE_NUMBER) {
            DebugPrintf("%s: SelectJourney without a journey number; ignored\n", kPlayMenuScreen);
            return true;
        }
        const int iJourney = p_pParams[0].m_fValue.ToInt() - 1;
        if (iJourney < 0 || iJourney >= kJourneys) {
            DebugPrintf("%s: SelectJourney %d is not a journey; ignored\n", kPlayMenuScreen, iJourney + 1);
            return true;
        }
        // A journey chosen is logged once, when the screen leaves for it.
        SelectJourney(iJourney, true);
        return true;
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

// Both names are format strings with one %d for the journey number; the first is for a completed
// journey, the second for one still blank. An index of -1 is ignored, so callers can pass
// m_iSelection when nothing is selected.
void PlayMenuState::PlayJourneyAnim(int p_iJourney, const char* p_szCompleted, const char* p_szBlank)
{
    if (p_iJourney < 0 || p_iJourney >= kJourneys) return;
    char szName[48];
    str::print(szName, sizeof szName, IsCompleted(p_iJourney) ? p_szCompleted : p_szBlank, p_iJourney + 1);
    PlaySpriteAnim(m_pJourneys[p_iJourney], szName);
}

// Picking the journey that is already selected confirms it. Picking another open one moves the
// highlight, and a touch then also confirms after a short wait, while a button needs a second
// press. A locked journey flashes and leaves m_iSelection as it was.
void PlayMenuState::SelectJourney(int p_iJourney, bool p_bByTouch)
{
    if (p_iJourney < 0 || p_iJourney >= kJourneys) return;
    GameData* gd = GameData::m_pInstance;
    if (p_iJourney == m_iSelection) {
        PlayJourneyAnim(p_iJourney, "journey_%d_pressed", "journey_%d_unlocked_blank_pressed");
        GoToWaypointScreen();
        return;
    }
    if (gd != nullptr && !gd->m_JourneyData.IsJourneyLocked(p_iJourney + 1)) {
        // Must come before the old selection is reset: ending a flash puts the highlight back on
        // m_iSelection, and the next line then takes it off. The other way round, the old journey
        // would stay highlighted beside the new one.
        CancelDeniedSelectionHighlight();
        PlayJourneyAnim(m_iSelection, "journey_%d_unlocked", "journey_%d_unlocked_blank");
        m_iSelection = p_iJourney;
        PlayJourneyAnim(p_iJourney, "journey_%d_highlighted", "journey_%d_unlocked_blank_highlighted");
        UpdateBexilSprites();
        if (p_bByTouch) {
            PlayJourneyAnim(p_iJourney, "journey_%d_pressed", "journey_%d_unlocked_blank_pressed");
            // Keeps further touches and buttons out during the wait. The lock is not lowered on
            // this path, because the wait ends with the screen leaving.
            ++m_iInputLock;
            WaitBeforeCallingFunction(kPlayMenuConfirmDelay, &PlayMenuState::GoToWaypointScreenAfterWait, &m_Functor);
        }
    } else {
        HighlightDeniedSelection(p_iJourney);
    }
    // Set for a locked journey as well, since PlayVOForJourney has a line for that case.
    m_iJourneyToSpeak = p_iJourney;
    if (gd != nullptr) {
        gd->m_bZELMVOPending = true;
        gd->PlaySFXByID(kPlayMenuSelectSfx, true, false, -1, true);
    }
}

// Commits the selected journey and starts the exit. The state change itself follows in Call when
// the animation ends, guided by m_iNextState. Without a selection or GameData nothing happens.
void PlayMenuState::GoToWaypointScreen()
{
    GameData* gd = GameData::m_pInstance;
    if (m_iSelection < 0 || gd == nullptr) return;
    // Once the screen is leaving, a further A or touch changes nothing: the
    // exit animation and the change it ends with run once, and the journey
    // chosen is logged once.
    if (m_iNextState != NEXT_NONE) return;
    // The screen has chosen: B, back and touches change nothing until it is gone.
    MarkLeaving();
    const int iJourney = m_iSelection + 1;
    gd->m_iThemeID = iJourney;
    // With no waypoint reached yet there is nothing to choose on the map, so the journey starts
    // directly at waypoint 1 of its last leg. m_iLastLeg counts journeys from 0, hence the - 1.
    if (gd->m_MapData.GetWaypointProgression(iJourney, true) < 1) {
        m_iNextState = NEXT_JOURNEY;
        gd->m_iCurrentLeg = gd->m_iLastLeg[iJourney - 1];
        gd->SetWaypoint(1);
    } else {
        m_iNextState = NEXT_MAP;
        m_bKeepMusic = true;
    }
    if (m_pView != nullptr) m_pView->TriggerEvent("finish", true, 1, -1);
    gd->PlaySFXByID("FE_MAIN_SFX_DISAPPEAR", true, false, -1, true);
    // The journeys log as 27 to 32; the third, with m_iSelection 2, as 29.
    LogTracker(27 + m_iSelection);
}

void PlayMenuState::GoToWaypointScreenAfterWait(math::Fixed)
{
    // Disabled first, so that the functor does not call this again on the next step.
    m_Functor.m_bEnabled = false;
    GoToWaypointScreen();
}

void PlayMenuState::PlayVOForJourney(int p_iJourney)
{
    GameData* gd = GameData::m_pInstance;
    if (p_iJourney < 0 || p_iJourney >= kJourneys || gd == nullptr) return;
    const bool bLocked = gd->m_JourneyData.IsJourneyLocked(p_iJourney + 1);
    gd->PlayVOByID(bLocked ? "FE_PLAY_NAR_LOCKED" : kNarrations[p_iJourney], false, false);
}

// A square covers one or two journeys: the first covers 1 and 2, the second 3, the third 4 and the
// fourth 5 and 6. It is locked only while all of its journeys are. Without GameData or for an
// unknown index the answer is locked.
bool PlayMenuState::IsBexilLocked(int p_iBexil) const
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return true;
    const JourneyData& j = gd->m_JourneyData;
    switch (p_iBexil) {
        case 0:
            return j.IsJourneyLocked(1) && j.IsJourneyLocked(2);
        case 1:
            return j.IsJourneyLocked(3);
        case 2:
            return j.IsJourneyLocked(4);
        case 3:
            return j.IsJourneyLocked(5) && j.IsJourneyLocked(6);
        default:
            return true;
    }
}

void PlayMenuState::UpdateBexilSprites()
{
    // 0 stands for no selection and matches no square, as b starts at 1. Locked wins over
    // highlighted.
    const int iTheme = m_iSelection >= 0 ? GameData::GetThemeIDForAssets(m_iSelection + 1) : 0;
    char szName[32];
    for (int b = 1; b <= kBexils; ++b) {
        const char* szState = IsBexilLocked(b - 1) ? "locked" : (iTheme == b ? "highlighted" : "unlocked");
        str::print(szName, sizeof szName, "bexil_0%d_%s", b, szState);
        PlaySpriteAnim(m_pBexils[b - 1], szName);
    }
}

// Plays the locked flash and takes the highlight off the selected journey meanwhile. The selection
// itself is kept, so CancelDeniedSelectionHighlight can restore it. The index must be in range,
// which SelectJourney has checked.
void PlayMenuState::HighlightDeniedSelection(int p_iJourney)
{
    m_DeniedFunctor.SetMethod(&PlayMenuState::UpdateDeniedSelectionHighlight);
    m_iDenied = p_iJourney;
    char szName[32];
    str::print(szName, sizeof szName, "journey_%d_locked_flash", p_iJourney + 1);
    PlaySpriteAnim(m_pJourneys[p_iJourney], szName);
    PlayJourneyAnim(m_iSelection, "journey_%d_unlocked", "journey_%d_unlocked_blank");
}

void PlayMenuState::UpdateDeniedSelectionHighlight(math::Fixed)
{
    if (m_iDenied < 0 || SpriteDone(m_pJourneys[m_iDenied])) CancelDeniedSelectionHighlight();
}

void PlayMenuState::CancelDeniedSelectionHighlight()
{
    // With no flash under way this does nothing, so SelectJourney can call it every time without
    // replaying the highlight.
    if (m_iDenied < 0) return;
    PlayJourneyAnim(m_iSelection, "journey_%d_highlighted", "journey_%d_unlocked_blank_highlighted");
    m_iDenied = -1;
    m_DeniedFunctor.m_bEnabled = false;
}

// Opens the chains of a newly unlocked journey one after another, then the journey itself. Each
// stage hands m_Functor to the next, and the lock taken here is released at the end of the last
// stage.
void PlayMenuState::StartUnlockAnimation()
{
    if (m_iJustUnlocked < 0 || m_iJustUnlocked >= kJourneys) return;
    m_iChainIndex = 0;
    ++m_iInputLock;
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) gd->PlayVOByID("FE_PLAY_NAR_UNLOCKED", false, false);
    char szName[48];
    if (m_iChainCount[m_iJustUnlocked] > 0) {
        str::print(szName, sizeof szName, "journey_%d_chain_unlocked_anim", m_iJustUnlocked + 1);
        PlaySpriteAnim(m_pChains[m_iJustUnlocked][0], szName);
        m_Functor.SetMethod(&PlayMenuState::UpdateUnlockJourneyChainAnimation);
    } else {
        // No chains to open: the journey's own animation at once.
        str::print(szName, sizeof szName, "journey_%d_unlocked_anim", m_iJustUnlocked + 1);
        PlaySpriteAnim(m_pJourneys[m_iJustUnlocked], szName);
        m_Functor.SetMethod(&PlayMenuState::UpdateUnlockJourneyBadgeAnimation);
    }
}

void PlayMenuState::UpdateUnlockJourneyChainAnimation(math::Fixed)
{
    if (m_iJustUnlocked < 0) {
        m_Functor.m_bEnabled = false;
        return;
    }
    const int j = m_iJustUnlocked;
    // Waits for the current chain before moving on. With two chains, the end of chain 0 starts
    // chain 1, and the end of chain 1 makes the index 2, equal to the count, so the journey's own
    // animation starts.
    if (m_iChainIndex < m_iChainCount[j] && !SpriteDone(m_pChains[j][m_iChainIndex])) return;
    ++m_iChainIndex;
    char szName[48];
    if (m_iChainIndex < m_iChainCount[j]) {
        str::print(szName, sizeof szName, "journey_%d_chain_unlocked_anim", j + 1);
        PlaySpriteAnim(m_pChains[j][m_iChainIndex], szName);
    } else {
        str::print(szName, sizeof szName, "journey_%d_unlocked_anim", j + 1);
        PlaySpriteAnim(m_pJourneys[j], szName);
        m_Functor.SetMethod(&PlayMenuState::UpdateUnlockJourneyBadgeAnimation);
    }
}

void PlayMenuState::UpdateUnlockJourneyBadgeAnimation(math::Fixed)
{
    if (m_iJustUnlocked < 0) {
        m_Functor.m_bEnabled = false;
        return;
    }
    if (!SpriteDone(m_pJourneys[m_iJustUnlocked])) return;
    // Passes false because a touch would start the confirming wait in m_Functor, which is disabled
    // just below, and would also leave the screen without the player's choice.
    SelectJourney(m_iJustUnlocked, false);
    if (m_iInputLock > 0) --m_iInputLock;
    // InitSprites reads this value, so clearing it keeps the unlock from playing again at the next
    // visit.
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_JourneyData.ResetJustUnlockedJourneyTheme();
    m_Functor.m_bEnabled = false;
    m_iJustUnlocked = -1;
}

void PlayMenuState::ProcessInput(math::Fixed p_fDt)
{
    if (m_iInputLock > 0 || IsLeaving()) return;
    GameData* gd = GameData::m_pInstance;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if ((uPressed & 0x10u) != 0) ChangeState(StateHash(STATE_MAIN_MENU), false);
    if ((uPressed & 0x40u) != 0) {
        if (gd != nullptr) gd->PlaySFXByID("L_ZELM_BackSfx_6", true, false, -1, true);
        PressBackButton(true);
    } else if ((uPressed & 0x20u) != 0 && m_iSelection >= 0) {
        GoToWaypointScreen();
    }
    // The stepping buttons depend on the screen mode: bits 0x2 and 0x1 in mode 0, bits 0x4 and 0x8
    // otherwise.
    const bool bSmall = gd != nullptr && gd->m_iScreenMode == 0;
    int iStep = 0;
    if ((uPressed & (bSmall ? 0x2u : 0x4u)) != 0)
        iStep = 1;
    else if ((uPressed & (bSmall ? 0x1u : 0x8u)) != 0)
        iStep = -1;
    // The first press selects journey 0 whatever its direction. After that the selection wraps: (5
    // + 6 + 1) % 6 = 0 and (0 + 6 - 1) % 6 = 5. Adding kJourneys keeps the left side from going
    // negative, where % would give a negative index.
    if (iStep != 0) SelectJourney(m_iSelection < 0 ? 0 : (m_iSelection + kJourneys + iStep) % kJourneys, false);
    ZOQBaseState::ProcessInput(p_fDt);
}

// Asks for the main menu at once instead of waiting for the exit animation. Setting m_iNextState
// also makes GoToWaypointScreen return early, so a journey can no longer be chosen.
void PlayMenuState::PressBackButton(bool p_bPressAnim)
{
    if (p_bPressAnim) PlaySpriteAnim(GetVornakSprite(m_pView, "back_btn"), "press_back_btn");
    m_iNextState = NEXT_MAIN_MENU;
    m_bUseFades = true;
    ChangeState(StateHash(STATE_MAIN_MENU), false);
    m_bKeepMusic = true;
    gui::View* pBack = m_pView != nullptr ? m_pView->GetSubview("back_btn") : nullptr;
    if (pBack != nullptr) pBack->TriggerEvent("finish", false, 1, -1);
}

// Stores the target and the functor in m_Wait, which UpdateWaitBeforeCallingFunction then
// advances. There is one m_Wait, so only one wait can be pending at a time.
void PlayMenuState::WaitBeforeCallingFunction(math::Fixed p_fDelay,
                                              TFunctor<PlayMenuState, math::Fixed>::Method p_pTarget,
                                              TFunctor<PlayMenuState, math::Fixed>* p_pFunctor)
{
    m_Wait.Start(p_fDelay, p_pTarget, p_pFunctor, &PlayMenuState::UpdateWaitBeforeCallingFunction);
}

void PlayMenuState::UpdateWaitBeforeCallingFunction(math::Fixed p_fDt)
{
    m_Wait.Update(p_fDt);
}

}  // namespace zoq
