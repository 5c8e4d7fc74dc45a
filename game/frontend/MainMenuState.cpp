/*
 * Runs the title menu from its startup animation to the change to the chosen screen. The view
 * reports finished animations and button presses through Call, keys arrive through ProcessInput,
 * and both paths go by AccessOption or straight to PrepareToChangeState, which stores the target
 * and starts the exit animation. The change itself waits for that animation and then for the voice
 * to fall silent. The tutorial, its delays and the exit wait share one functor run from Step, so a
 * newly set method takes the place of the one before. That is why input cancels the tutorial
 * before it acts on a choice.
 */
#include "MainMenuState.h"

#include "shell/AccelerometerManager.h"
#include "data/GameData.h"
#include "shell/LoadingScreen.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

const char kMainMenuScreen[] = "MainMenuState";
const char kMainMenuMusic[] = "UI_MUS_MAIN";
const char kTitleNarration[] = "FE_MAIN_NAR_GAMETITLE";
const math::Fixed kMainMenuAppearDelay = math::Fixed::FromRaw(52429);
const math::Fixed kMainMenuMusicFade = math::Fixed::FromRaw(13107);
const math::Fixed kTutorialDelay = math::Fixed(4);
const math::Fixed kHighlightDelay = math::Fixed::FromRaw(52429);
// The targets left without a fade-out: micromods, badges and options.
const unsigned kNoFadeTargets = 0x40300;

// Indexed by EMainMenuButtons, like the two tables below, so the entries must keep the enum's
// order. The options view is named options_button here, while its animations use the stem
// options_btn from s_aBtnNames.
const char* const kButtonViews[MainMenuState::BTN_COUNT] = {"micromods_btn", "play_btn", "badges_btn",
                                                            "options_button"};
const char* const kButtonVoices[MainMenuState::BTN_COUNT] = {"FE_MAIN_NAR_MICROMODS", "FE_MAIN_NAR_PLAY",
                                                             "FE_MAIN_NAR_BADGES", "FE_MAIN_NAR_OPTBUTTON"};
const char* const kPressAnims[MainMenuState::BTN_COUNT] = {"press_micromods_btn", "press_play_btn", "press_badges_btn",
                                                           "press_options_btn"};

}  // namespace

const char* const MainMenuState::s_aBtnNames[BTN_COUNT] = {"micromods_btn", "play_btn", "badges_btn", "options_btn"};

dravik::BaseState* MainMenuState::Create(void* p_pParam0, void* p_pParam1)
{
    return new MainMenuState(p_pParam0, p_pParam1);
}

MainMenuState::MainMenuState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_pView(nullptr),
      m_pButtons{nullptr, nullptr, nullptr, nullptr},
      m_iSelection(-1),
      m_iInputLock(0),
      m_bTutorial(false),
      m_eTarget(STATE_BASE),
      m_iOptionToSpeak(-1),
      m_bFadeMusic(false),
      m_bAppearSound(false),
      m_fAppearDelay(kMainMenuAppearDelay),
      m_Functor(this),
      m_Wait()
{
    m_eStateID = STATE_MAIN_MENU;
    ApplyKeptFadePolicy(this);
    // Init runs inside the constructor, so the view is loaded and its startup event triggered
    // before Create returns.
    Init();
}

MainMenuState::~MainMenuState()
{
    // The qualified name says which CleanUp runs, since virtual dispatch in a destructor does not
    // reach a derived class. A run after an earlier CleanUp finds the view null and the music flag
    // cleared.
    MainMenuState::CleanUp();
}

void MainMenuState::LoadView()
{
    // A view that is already loaded is kept, so a repeated call through LoadAssets neither leaks
    // it nor loads it twice.
    if (m_pView != nullptr) return;
    m_pView = LoadScreenView("gui/main_menu.gui", this);
    if (m_pView == nullptr) return;
    GameData* gd = GameData::m_pInstance;
    gui::View* pMods = m_pView->GetSubview("view_micromod");
    if (pMods != nullptr && gd != nullptr) {
        // The children of the micromod mark are shown or hidden together, following micromod 6.
        // Without game data they keep the visibility the layout gave them.
        const bool bOn = gd->m_MicromodData.IsMicromodEnabled(6);
        for (int i = 0; i < pMods->GetChildCount(); ++i) {
            gui::View* pChild = pMods->GetChild(static_cast<unsigned>(i));
            if (pChild != nullptr) pChild->m_bVisible = bOn;
        }
    }
    // On the 320x240 screen the play button would meet the micromods and
    // options buttons under its corners: there it stands 4 px higher, and the
    // micromod's mark (over the micromods button, where the play button now
    // reaches) goes under that button, at the bottom edge.
    static const ViewShift kSmallScreen[] = {{"play_btn", 0, -4}, {"play_btn_label", 0, -4}, {"view_micromod", 0, 82}};
    if (gd != nullptr && gd->m_iScreenMode == 0) ShiftViews(m_pView, kSmallScreen, 3);
    // Missing game data counts as cheats off, so the button is hidden and disabled in that case
    // too.
    if (gd == nullptr || !gd->m_bCheatsEnabled) {
        gui::View* pCheat = FindScreenView(m_pView, "cheat_btn", kMainMenuScreen);
        if (pCheat != nullptr) {
            pCheat->m_bVisible = false;
            pCheat->Disable();
        }
    }
}

void MainMenuState::LoadAssets()
{
    LoadView();
    ZOQBaseState::LoadAssets();
}

void MainMenuState::Init()
{
    ZOQBaseState::Init();
    LoadAssets();
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) gd->m_bHomeMenuEnabled = false;
    // A button whose view is not found leaves its own entry null; the other sprites keep their
    // enum index.
    for (int i = 0; i < BTN_COUNT; ++i) {
        if (FindScreenView(m_pView, kButtonViews[i], kMainMenuScreen) != nullptr)
            m_pButtons[i] = GetVornakSprite(m_pView, kButtonViews[i]);
    }
    if (m_pView != nullptr) m_pView->TriggerEvent("startup", true, 1, -1);
    // Held until startup_anim_finished reaches Call, which takes the count from 1 back to 0. It is
    // raised before the view updates below, so a finish reported during them would already find a
    // lock to release.
    ++m_iInputLock;
    m_bAppearSound = true;
    // Coming back from a screen that left this tune running must not start it again from the
    // beginning.
    if (gd != nullptr && !gd->IsPlayingBGM(kMainMenuMusic)) gd->PlayBGMByID(kMainMenuMusic, math::Fixed(1));
    if (m_pView != nullptr) {
        m_pView->Update(math::Fixed::FromRaw(66));
        m_pView->Update(math::Fixed(0));
    }
    io::AccelerometerManager* pAccel = io::AccelerometerManager::m_pInstance;
    if (gd != nullptr && pAccel != nullptr && io::AccelerometerManager::HasAccelerometerOnDevice()) {
        const int iPref = gd->m_bAccelerometerUserPreference ? 1 : 0;
        DebugPrintf("%s - Acc user preference is %d, now setting to %d\n", "Init", iPref, iPref);
        pAccel->SetAccelerometerOn(gd->m_bAccelerometerUserPreference);
        DebugPrintf("%s - Set ...\n", "Init");
    }
}

void MainMenuState::Update(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    // Counts the delay down with the unclamped step. Clearing the flag when it runs out makes the
    // sound play once instead of on every later frame.
    if (m_bAppearSound) {
        m_fAppearDelay = m_fAppearDelay - p_fDt;
        if (!(m_fAppearDelay > math::Fixed(0))) {
            m_fAppearDelay = math::Fixed(0);
            m_bAppearSound = false;
            if (gd != nullptr) gd->PlaySFXByID("FE_MAIN_SFX_APPEAR1", true, false, -1, true);
        }
    }
    // Speaks the name that AccessOption left pending after a touch, as soon as the playing ZELM
    // sound has ended. If no option was ever stored, m_iOptionToSpeak is -1 and PlayVOForOption
    // returns in silence.
    if (gd != nullptr && gd->m_bZELMVOPending && !gd->IsZELMPlaying()) {
        PlayVOForOption(m_iOptionToSpeak);
        gd->ResetZELMVO();
    }
    ZOQBaseState::Update(p_fDt);
}

void MainMenuState::Step(math::Fixed p_fDt)
{
    const math::Fixed dt = ClampMenuStep(p_fDt);
    // The functor runs before the view, so an event or animation it starts is already advanced in
    // the same frame. Both get the same clamped step, which keeps the tutorial's delays in line
    // with the animations.
    m_Functor.Call(dt);
    if (m_pView != nullptr) m_pView->Update(dt);
}

void MainMenuState::UpdateEnter(math::Fixed p_fDt)
{
    // The menu animates from its first frame; input comes on, and the main
    // phase takes over, once the fade-in has ended.
    LoadingScreen* pLoading = LoadingScreen::m_pInstance;
    if (pLoading != nullptr && pLoading->IsVisible()) pLoading->Hide(false, true);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_bNextStateHidesLoadingScreen = false;
    Step(p_fDt);
    ZOQBaseState::UpdateEnter(p_fDt);
}

void MainMenuState::UpdateMain(math::Fixed p_fDt)
{
    Step(p_fDt);
}

void MainMenuState::Render()
{
    ClearScreenToBlack();
    // The calls follow the drawing order: black first, then the menu, then whatever the base state
    // draws on top.
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void MainMenuState::CleanUp()
{
    // AccessOption sets this flag for Play alone; the other options leave the tune running for the
    // next screen. It is cleared at once so that the destructor's CleanUp does not ask for a
    // second fade.
    if (m_bFadeMusic && GameData::m_pInstance != nullptr) {
        GameData::m_pInstance->FadeOutBGM(kMainMenuMusicFade);
        m_bFadeMusic = false;
    }
    delete m_pView;
    m_pView = nullptr;
    // These sprites were looked up in the view just deleted, so the pointers must not outlive it.
    for (vornak::Sprite*& p : m_pButtons) p = nullptr;
    ZOQBaseState::CleanUp();
}

void MainMenuState::ProcessInput(math::Fixed p_fDt)
{
    if (m_iInputLock > 0 || IsLeaving()) return;
    GameData* gd = GameData::m_pInstance;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    // Screen mode 0 reads the two moves from other key bits: 0x1 and 0x2 there, 0x8 and 0x4 in the
    // other modes.
    const bool bSmall = gd != nullptr && gd->m_iScreenMode == 0;
    const uint32_t uPrev = bSmall ? 0x1u : 0x8u;
    const uint32_t uNext = bSmall ? 0x2u : 0x4u;
    if ((uPressed & uPrev) != 0) {
        // The tutorial goes first because CancelTutorial stops the dialogue; called after
        // SelectNextOption it would cut off the name that had just begun.
        CancelTutorial();
        SelectNextOption(-1);
    }
    if ((uPressed & uNext) != 0) {
        CancelTutorial();
        SelectNextOption(1);
    }
    if ((uPressed & 0x20u) != 0) {
        DebugPrintf("KEY A Pressed\n");
        CancelTutorial();
        if (gd != nullptr) gd->PlaySFXByID("L_ZELM_MenuSelectSfx_6", true, false, -1, true);
        // With nothing highlighted m_iSelection is -1, which ends in AccessOption's default case:
        // the key makes its sound and the menu stays. The second argument is false because a
        // highlighted option was already named when it was selected.
        AccessOption(m_iSelection, false);
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

bool MainMenuState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    // Both animation callbacks are handled ahead of the lock test. This one arrives when the menu
    // is already leaving, and the next is the very call that releases the lock, so the test would
    // swallow them.
    if (str::icmp(p_szFunction, "finish_anim_finished") == 0) {
        PerformStateChange(math::Fixed(0));
        return false;
    }
    if (str::icmp(p_szFunction, "startup_anim_finished") == 0) {
        if (m_iInputLock > 0) --m_iInputLock;
        GameData* gd = GameData::m_pInstance;
        if (gd != nullptr && !gd->IsStringRecorded(kTitleNarration)) {
            // Input is open again at this point, so the player can choose during the narration or
            // the delay of 4, and that choice cancels the tutorial.
            m_bTutorial = true;
            gd->PlayVOByID(kTitleNarration, false, true);
            WaitBeforeCallingFunction(kTutorialDelay, &MainMenuState::StartTutorial, &m_Functor);
        }
        return false;
    }
    // Once an option is chosen, the menu plays its exit and leaves for it: no
    // second choice, and no spoken name to wait for.
    if (m_iInputLock > 0 || IsLeaving()) return false;
    struct Button {
        const char* m_szCall;
        const char* m_szLog;
        int m_iButton;
    };
    static const Button kButtons[] = {{"PlayMenu", "\nPlayMenu Pressed\n", BTN_PLAY},
                                      {"Mods", "\nMODS Pressed\n", BTN_MICROMODS},
                                      {"Badges", "\nBadges Pressed\n", BTN_BADGES},
                                      {"Options", "\nOptions Pressed\n", BTN_OPTIONS}};
    // Each row carries its own button index, so the rows need not follow the enum's order. The
    // comparison result 0 means a match.
    for (const Button& b : kButtons) {
        if (str::icmp(p_szFunction, b.m_szCall) != 0) continue;
        DebugPrintf("%s", b.m_szLog);
        CancelTutorial();
        AccessOption(b.m_iButton, true);
        return true;
    }
    if (str::icmp(p_szFunction, "Cheats") == 0) {
        DebugPrintf("\nCheats Pressed\n");
        CancelTutorial();
        PrepareToChangeState(STATE_CHEAT_MENU);
        return true;
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

void MainMenuState::SelectNextOption(int p_iStep)
{
    char szAnim[32];
    // Adding BTN_COUNT before the second modulo keeps the index positive, since C++ gives a
    // negative remainder for a negative number. From 0 with step -1 this is -1, then 3, the
    // options button; from 3 with step 1 it is 4, then 0.
    const int iNew = ((m_iSelection + p_iStep) % BTN_COUNT + BTN_COUNT) % BTN_COUNT;
    if (m_iSelection >= 0 && m_iSelection < BTN_COUNT) {
        str::print(szAnim, sizeof szAnim, "normal_%s", s_aBtnNames[m_iSelection]);
        PlaySpriteAnimKeepFrame(m_pButtons[m_iSelection], szAnim);
    }
    m_iSelection = iNew;
    str::print(szAnim, sizeof szAnim, "select_%s", s_aBtnNames[iNew]);
    PlaySpriteAnimKeepFrame(m_pButtons[iNew], szAnim);
    PlayVOForOption(iNew);
}

void MainMenuState::DeselectAllOptions()
{
    char szAnim[32];
    for (int i = 0; i < BTN_COUNT; ++i) {
        str::print(szAnim, sizeof szAnim, "normal_%s", s_aBtnNames[i]);
        PlaySpriteAnim(m_pButtons[i], szAnim);
    }
    m_iSelection = -1;
}

void MainMenuState::AccessOption(int p_iButton, bool p_bByTouch)
{
    // Taken before DeselectAllOptions sets the selection to -1; the test at the end needs to know
    // which option was highlighted.
    const int iOld = m_iSelection;
    DeselectAllOptions();
    GameData* gd = GameData::m_pInstance;
    switch (p_iButton) {
        case BTN_MICROMODS:
            PrepareToChangeState(STATE_MICROMODS);
            break;
        case BTN_PLAY:
            if (gd != nullptr) {
                str::cpy(gd->m_sNISScript, sizeof gd->m_sNISScript, "NIS/game_intro/game_intro.nis");
                // Theme ids start at 1 and the array at 0, so theme 3 resumes at m_iLastLeg[2]. An
                // id outside the range leaves the current leg as it is.
                if (gd->m_iThemeID >= 1 && gd->m_iThemeID <= GameData::JOURNEYS)
                    gd->m_iCurrentLeg = gd->m_iLastLeg[gd->m_iThemeID - 1];
            }
            PrepareToChangeState(STATE_NIS);
            m_bFadeMusic = true;
            break;
        case BTN_BADGES:
            PrepareToChangeState(STATE_BADGES);
            break;
        case BTN_OPTIONS:
            PrepareToChangeState(STATE_OPTIONS);
            break;
        default:
            return;
    }
    // Comes after DeselectAllOptions, which would otherwise replace the press animation with the
    // normal one.
    PlaySpriteAnim(m_pButtons[p_iButton], kPressAnims[p_iButton]);
    // A touch on an option that was not highlighted is the one case where its name has not been
    // spoken yet. It is left pending for Update, which waits for the ZELM sound to end.
    if (p_bByTouch && p_iButton != iOld && gd != nullptr) {
        m_iOptionToSpeak = p_iButton;
        gd->m_bZELMVOPending = true;
    }
}

void MainMenuState::PlayVOForOption(int p_iButton)
{
    if (p_iButton < 0 || p_iButton >= BTN_COUNT || GameData::m_pInstance == nullptr) return;
    GameData::m_pInstance->PlayVOByID(kButtonVoices[p_iButton], false, false);
}

void MainMenuState::PrepareToChangeState(StateNames p_eTarget)
{
    // The target is stored before the exit animation starts, because the end of that animation
    // leads to PerformStateChange, which reads it. MarkLeaving closes ProcessInput and the buttons
    // in Call meanwhile.
    m_eTarget = p_eTarget;
    MarkLeaving();
    if (m_pView != nullptr) m_pView->TriggerEvent("finish", true, 1, -1);
}

void MainMenuState::PerformStateChange(math::Fixed)
{
    // The target's enum value is used as a bit number in the mask, so it must stay below the width
    // of unsigned, and renumbering StateNames means changing the mask. Value 9 shifts 0x40300 to
    // 0x201, whose lowest bit is set: no fade. Value 10 gives 0x100, lowest bit clear: fade.
    m_bUseFades = ((kNoFadeTargets >> static_cast<unsigned>(m_eTarget)) & 1u) == 0;
    m_Functor.SetMethod(&MainMenuState::WaitForVOBeforeChangeState);
}

void MainMenuState::WaitForVOBeforeChangeState(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    // Tried again each frame until the voice ends. The functor is then switched off before the
    // change, so that ChangeState is not requested a second time.
    if (gd != nullptr && gd->IsVoicePlaying()) return;
    m_Functor.m_bEnabled = false;
    ChangeState(StateHash(m_eTarget), false);
}

void MainMenuState::StartTutorial(math::Fixed)
{
    // The tutorial is a chain in which each step sets the next on m_Functor: the play prompt, a
    // wait for the voice, a short pause, the options button with its line, and a last wait that
    // restores the button.
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlayVOByID("FE_MAIN_NAR_PLAYPROMPT", true, false);
    m_Functor.SetMethod(&MainMenuState::WaitBeforeHighlightingOptionsButton);
}

void MainMenuState::WaitBeforeHighlightingOptionsButton(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr && gd->IsVoicePlaying()) return;
    WaitBeforeCallingFunction(kHighlightDelay, &MainMenuState::HighlightOptionsButton, &m_Functor);
}

void MainMenuState::HighlightOptionsButton(math::Fixed)
{
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlayVOByID("FE_MAIN_NAR_OPTIONS", true, false);
    // Just the sprite is highlighted. m_iSelection does not move, so pressing A here does not open
    // the options.
    PlaySpriteAnimKeepFrame(m_pButtons[BTN_OPTIONS], "select_options_btn");
    m_Functor.SetMethod(&MainMenuState::WaitOptionsButtonVO);
}

void MainMenuState::WaitOptionsButtonVO(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr && gd->IsVoicePlaying()) return;
    PlaySpriteAnim(m_pButtons[BTN_OPTIONS], "normal_options_btn");
    m_Functor.m_bEnabled = false;
}

void MainMenuState::CancelTutorial()
{
    // The functor is switched off only while the tutorial flag is set, because at other times it
    // may hold the exit wait, which must go on.
    if (m_bTutorial) {
        if (GameData::m_pInstance != nullptr) GameData::m_pInstance->StopDialogue();
        m_Functor.m_bEnabled = false;
    }
    m_bTutorial = false;
}

void MainMenuState::WaitBeforeCallingFunction(math::Fixed p_fDelay,
                                              TFunctor<MainMenuState, math::Fixed>::Method p_pTarget,
                                              TFunctor<MainMenuState, math::Fixed>* p_pFunctor)
{
    // m_Wait receives both the method to reach after the delay and the one that counts the time
    // down. There is a single m_Wait, so one delay can be pending at a time.
    m_Wait.Start(p_fDelay, p_pTarget, p_pFunctor, &MainMenuState::UpdateWaitBeforeCallingFunction);
}

void MainMenuState::UpdateWaitBeforeCallingFunction(math::Fixed p_fDt)
{
    m_Wait.Update(p_fDt);
}

}  // namespace zoq
