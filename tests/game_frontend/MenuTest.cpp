// The menus: the clamped step, the delayed call, the main menu's selection,
// keys and exits, the journey select's choices and the map's waypoints, walk,
// gate and minigame cycling.
#include "ShellFixture.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuState.h"
#include "frontend/MapState.h"
#include "frontend/PlayMenuState.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"

namespace {

using namespace shelltest;

// Drives the main menu, the journey select and the map by hand: a test prepares the shared game
// data, constructs a state, releases its startup lock, feeds it key masks or named calls, and
// steps it before reading its fields. A choice may pass through a functor that waits before it
// acts, so some checks need one more update than the delay alone suggests. Journey and minigame
// numbers in calls start at 1, the selection fields at 0, with -1 for none.
TEST(MenuStep, LongStepsAreClampedToOneFrameAtThirtyShortOnesPass)
{
    // Raw values are 1/65536 of a second, so 1/30 s is 2184.5 and is held as 2184. Half a second
    // and 2185, one unit over, both come out as 2184; the limit itself, 655 (about 0.01 s) and
    // zero come back unchanged.
    struct Case {
        math::Fixed fIn;
        math::Fixed fOut;
    } cases[] = {
        {math::Fixed(0.5), math::Fixed::FromRaw(2184)},
        {math::Fixed::FromRaw(655), math::Fixed::FromRaw(655)},
        {math::Fixed::FromRaw(2184), math::Fixed::FromRaw(2184)},
        {math::Fixed::FromRaw(2185), math::Fixed::FromRaw(2184)},
        {math::Fixed(0), math::Fixed(0)},
    };
    for (const Case& c : cases) EXPECT_EQ(zoq::ClampMenuStep(c.fIn), c.fOut) << c.fIn.ToFloat();
}

// Plays the part of a menu state whose functor runs one bound method per call. During a delay that
// method is Wait, which only passes the step on; afterwards it is Target or Other, and the counts
// show which.
struct Counter {
    int iTarget = 0;
    int iOther = 0;
    void Target(math::Fixed) { ++iTarget; }
    void Other(math::Fixed) { ++iOther; }
    zoq::DelayedCall<Counter> wait;
    void Wait(math::Fixed dt) { wait.Update(dt); }
};

TEST(DelayedCall, ZeroDelayRunsTheTargetFromTheNextCallAndASecondWaitReplacesTheFirst)
{
    Counter c;
    TFunctor<Counter, math::Fixed> f(&c);
    c.wait.Start(math::Fixed(0), &Counter::Target, &f, &Counter::Wait);
    // Even with no delay the functor is first bound to Wait: this call only uses up the wait and
    // binds Target, so the count is still 0, and the next two calls bring it to 2.
    f.Call(math::Fixed(0.1));
    EXPECT_EQ(c.iTarget, 0);
    f.Call(math::Fixed(0.1));
    f.Call(math::Fixed(0.1));
    EXPECT_EQ(c.iTarget, 2);  // runs every call until it stops itself
    c.wait.Start(math::Fixed(1), &Counter::Target, &f, &Counter::Wait);
    // Only one wait is kept, so this one replaces the 1 s wait for Target. From 0.15 s, two calls
    // of 0.1 s leave 0.05 and then -0.05, and the third runs Other; Target stays at 2.
    c.wait.Start(math::Fixed(0.15), &Counter::Other, &f, &Counter::Wait);
    f.Call(math::Fixed(0.1));
    EXPECT_EQ(c.iOther, 0);
    f.Call(math::Fixed(0.1));  // -0.05: rebound
    f.Call(math::Fixed(0.1));
    EXPECT_EQ(c.iOther, 1);
    EXPECT_EQ(c.iTarget, 2);
}

class MenuFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Enter();
    }
    void TearDown() override
    {
        // The mask is static, so a key still set here, as after the d-pad tests that do not
        // release it, would be read by the next test's ProcessInput.
        io::Input::s_uiQueryPressed = 0;
        AppFixture::TearDown();
    }
    static gui::Param Number(int p_i)
    {
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(p_i);
        return p;
    }
};

TEST_F(MenuFixture, MainMenuStepsFromNoneToMicromodsOrBadgesByTheModesKeys)
{
    // The screen mode decides which keys step: 0x2 and 0x1 in mode 0, 0x4 and 0x8 in modes 1 and
    // 2. The last two cases press a key of the other pair and must leave -1.
    struct Case {
        int iMode;
        uint32_t uKey;
        int iSelection;
    } cases[] = {
        {0, 0x2, 0}, {0, 0x1, 2}, {1, 0x4, 0}, {1, 0x8, 2}, {2, 0x4, 0}, {2, 0x8, 2}, {1, 0x2, -1}, {0, 0x4, -1},
    };
    for (const Case& c : cases) {
        GD()->m_iScreenMode = c.iMode;
        zoq::MainMenuState menu(nullptr, nullptr);
        EXPECT_EQ(menu.m_eStateID, zoq::STATE_MAIN_MENU);
        menu.m_iInputLock = 0;
        io::Input::s_uiQueryPressed = c.uKey;
        menu.ProcessInput(math::Fixed(0));
        io::Input::s_uiQueryPressed = 0;
        EXPECT_EQ(menu.m_iSelection, c.iSelection) << c.iMode << " " << c.uKey;
    }
    GD()->m_iScreenMode = 1;
}

TEST_F(MenuFixture, MainMenuLeavesWithoutAFadeOnlyForMicromodsBadgesAndOptions)
{
    struct Case {
        zoq::StateNames eTarget;
        bool bFades;
    } cases[] = {
        {zoq::STATE_MICROMODS, false}, {zoq::STATE_BADGES, false},    {zoq::STATE_OPTIONS, false},
        {zoq::STATE_NIS, true},        {zoq::STATE_CHEAT_MENU, true},
    };
    for (const Case& c : cases) {
        zoq::MainMenuState menu(nullptr, nullptr);
        menu.PrepareToChangeState(c.eTarget);
        menu.PerformStateChange(math::Fixed(0));
        EXPECT_EQ(menu.m_bUseFades, c.bFades) << c.eTarget;
        menu.m_Functor.Call(math::Fixed(0));
        EXPECT_EQ(menu.m_uiNextState, zoq::StateHash(c.eTarget));
    }
}

TEST_F(MenuFixture, MainMenuTakesOneChoiceItsExitLeavesForThatOne)
{
    struct Case {
        uint32_t uFirstKey;    // A on play, or 0 for a touch on play
        const char* szSecond;  // a second touch, or null for a second A
    } cases[] = {{0x20, "Badges"}, {0x20, "PlayMenu"}, {0x20, nullptr}, {0, "Options"}, {0, nullptr}, {0, "Cheats"}};
    for (const Case& c : cases) {
        zoq::MainMenuState menu(nullptr, nullptr);
        menu.m_iInputLock = 0;
        GD()->ResetZELMVO();
        if (c.uFirstKey != 0) {
            menu.m_iSelection = zoq::MainMenuState::BTN_PLAY;
            io::Input::s_uiQueryPressed = c.uFirstKey;
            menu.ProcessInput(math::Fixed(0));
            io::Input::s_uiQueryPressed = 0;
        } else {
            menu.Call("PlayMenu", nullptr, 0);
        }
        ASSERT_EQ(menu.m_eTarget, zoq::STATE_NIS);
        // The first choice may itself have asked for a spoken name, so the second input is held to
        // this value rather than to false.
        const bool bSpeakBefore = GD()->m_bZELMVOPending;
        if (c.szSecond != nullptr) {
            menu.Call(c.szSecond, nullptr, 0);
        } else {
            io::Input::s_uiQueryPressed = 0x20;
            menu.ProcessInput(math::Fixed(0));
            io::Input::s_uiQueryPressed = 0;
        }
        EXPECT_EQ(menu.m_eTarget, zoq::STATE_NIS) << (c.szSecond ? c.szSecond : "A");
        EXPECT_EQ(GD()->m_bZELMVOPending, bSpeakBefore) << (c.szSecond ? c.szSecond : "A");
        menu.Call("finish_anim_finished", nullptr, 0);
        GD()->StopDialogue();
        GD()->ResetZELMVO();
        menu.m_Functor.Call(math::Fixed(0));
        EXPECT_EQ(menu.m_uiNextState, zoq::StateHash(zoq::STATE_NIS)) << (c.szSecond ? c.szSecond : "A");
    }
}

TEST_F(MenuFixture, MainMenuCallsWaitForTheStartupAndTheTitleNarrationPlaysOnceARun)
{
    {
        // A call made before the startup ends returns false and leaves the target at STATE_BASE.
        // Call names match in any letter case, as the upper-case and lower-case ones here show.
        zoq::MainMenuState menu(nullptr, nullptr);
        EXPECT_FALSE(menu.Call("Options", nullptr, 0));  // locked by the startup
        EXPECT_EQ(menu.m_eTarget, zoq::STATE_BASE);
        menu.Call("STARTUP_ANIM_FINISHED", nullptr, 0);
        EXPECT_TRUE(menu.m_bTutorial);
        EXPECT_TRUE(GD()->IsStringRecorded("FE_MAIN_NAR_GAMETITLE"));
        EXPECT_TRUE(menu.Call("options", nullptr, 0));
        EXPECT_FALSE(menu.m_bTutorial);
        EXPECT_EQ(menu.m_eTarget, zoq::STATE_OPTIONS);
        EXPECT_TRUE(GD()->m_bZELMVOPending);  // the name after the click
        EXPECT_EQ(menu.m_iOptionToSpeak, zoq::MainMenuState::BTN_OPTIONS);
    }
    // The first menu is gone by now, but the game data still knows the title line was played, so a
    // second menu finishes its startup without it.
    zoq::MainMenuState again(nullptr, nullptr);
    again.Call("startup_anim_finished", nullptr, 0);
    EXPECT_FALSE(again.m_bTutorial);
}

TEST_F(MenuFixture, JourneySelectIgnoresBadNumbersFlashesLockedAndConfirmsATouchAfterAWait)
{
    GD()->m_JourneyData.ResetData();  // journey 1 unlocked only
    zoq::PlayMenuState menu(nullptr, nullptr);
    menu.m_iInputLock = 0;
    menu.m_iJustUnlocked = -1;
    gui::Param bad[] = {Number(7), Number(0), Number(-3)};
    for (gui::Param& p : bad) {
        EXPECT_TRUE(menu.Call("SelectJourney", &p, 1));
        EXPECT_EQ(menu.m_iSelection, -1);
    }
    EXPECT_TRUE(menu.Call("SelectJourney", nullptr, 0));
    gui::Param three = Number(3);
    menu.Call("selectjourney", &three, 1);  // locked
    EXPECT_EQ(menu.m_iSelection, -1);
    // Locked journey 3 is index 2: it becomes the denied one while the selection stays at none.
    // Choosing journey 1 next clears the denial to -1.
    EXPECT_EQ(menu.m_iDenied, 2);
    gui::Param one = Number(1);
    menu.Call("SelectJourney", &one, 1);
    EXPECT_EQ(menu.m_iSelection, 0);
    EXPECT_EQ(menu.m_iDenied, -1);
    EXPECT_EQ(menu.m_iInputLock, 1);
    // Long steps reach the functor clamped to 1/30 s: 0.133 s after four.
    for (int i = 0; i < 4; ++i) menu.UpdateMain(math::Fixed(0.1));
    EXPECT_EQ(menu.m_iNextState, zoq::PlayMenuState::NEXT_NONE);
    menu.UpdateMain(math::Fixed(0.1));  // 0.167 s: rebound
    // The fifth update only binds the confirmation to the functor; this sixth one runs it.
    menu.UpdateMain(math::Fixed(0.1));
    EXPECT_EQ(menu.m_iNextState, zoq::PlayMenuState::NEXT_JOURNEY);  // never started
    EXPECT_EQ(GD()->m_iThemeID, 1);
}

TEST_F(MenuFixture, JourneySelectDpadFromNoneGoesToJourneyOneAndWraps)
{
    GD()->m_JourneyData.ResetData();
    for (int i = 1; i <= 6; ++i) GD()->m_JourneyData.UnlockNextJourney();
    GD()->m_JourneyData.ResetJustUnlockedJourneyTheme();
    zoq::PlayMenuState menu(nullptr, nullptr);
    menu.m_iInputLock = 0;
    // With nothing selected, previous goes to index 0 and not to the last. The mask stays set, so
    // the second ProcessInput steps again, from 0 back to 5, and next then wraps from 5 to 0.
    io::Input::s_uiQueryPressed = 0x8;  // previous
    menu.ProcessInput(math::Fixed(0));
    EXPECT_EQ(menu.m_iSelection, 0);
    menu.ProcessInput(math::Fixed(0));
    EXPECT_EQ(menu.m_iSelection, 5);
    io::Input::s_uiQueryPressed = 0x4;
    menu.ProcessInput(math::Fixed(0));
    EXPECT_EQ(menu.m_iSelection, 0);
}

TEST_F(MenuFixture, JourneySelectLogsTheJourneyChosenOnceAndLeavesOnce)
{
    GD()->m_JourneyData.ResetData();
    for (int i = 1; i < 4; ++i) GD()->m_JourneyData.UnlockNextJourney();  // journeys 1 to 4
    GD()->m_JourneyData.ResetJustUnlockedJourneyTheme();
    zoq::PlayMenuState menu(nullptr, nullptr);
    menu.m_iInputLock = 0;
    const int iBefore = CountLogged("LogTracker tracker for ID: 30");
    gui::Param four = Number(4);
    gui::Param five = Number(5);
    menu.Call("SelectJourney", &five, 1);  // locked: flashes, nothing chosen
    EXPECT_EQ(CountLogged("LogTracker tracker for ID: 27"), 0);
    menu.Call("SelectJourney", &four, 1);  // selects and confirms after 0.15 s
    EXPECT_EQ(menu.m_iSelection, 3);
    // Each 0.05 s step is cut to 1/30 s, so the fifth passes 0.15 s (0.167 s) and the sixth
    // confirms; eight leave two to spare.
    for (int i = 0; i < 8; ++i) menu.UpdateMain(math::Fixed(0.05));
    EXPECT_EQ(menu.m_iNextState, zoq::PlayMenuState::NEXT_JOURNEY);
    // Further presses of A and taps while the screen leaves change nothing.
    menu.m_iInputLock = 0;
    // The input lock has been cleared by hand, so what refuses this press and the taps is the
    // choice already made and not the lock.
    io::Input::s_uiQueryPressed = 0x20;
    menu.ProcessInput(math::Fixed(0));
    io::Input::s_uiQueryPressed = 0;
    menu.Call("SelectJourney", &four, 1);
    menu.Call("SelectJourney", &five, 1);
    EXPECT_EQ(CountLogged("LogTracker tracker for ID: 30") - iBefore, 1);
    EXPECT_EQ(menu.m_iSelection, 3);
    EXPECT_EQ(menu.m_iNextState, zoq::PlayMenuState::NEXT_JOURNEY);
}

TEST_F(MenuFixture, JourneySelectTakesNoJourneyOnceBackWasPressed)
{
    GD()->m_JourneyData.ResetData();
    zoq::PlayMenuState menu(nullptr, nullptr);
    menu.m_iInputLock = 0;
    io::Input::s_uiQueryPressed = 0x40;  // B: back to the main menu
    menu.ProcessInput(math::Fixed(0));
    io::Input::s_uiQueryPressed = 0;
    ASSERT_EQ(menu.m_iNextState, zoq::PlayMenuState::NEXT_MAIN_MENU);
    const int iSelection = menu.m_iSelection;
    GD()->ResetZELMVO();
    gui::Param two = Number(2);
    menu.Call("SelectJourney", &two, 1);  // a tap on (locked) journey 2 during the fade
    // Nothing is selected or named while the screen leaves.
    EXPECT_EQ(menu.m_iSelection, iSelection);
    EXPECT_FALSE(GD()->m_bZELMVOPending);
    for (int i = 0; i < 8; ++i) menu.UpdateMain(math::Fixed(0.05));
    EXPECT_EQ(menu.m_iNextState, zoq::PlayMenuState::NEXT_MAIN_MENU);
    EXPECT_EQ(menu.m_uiNextState, zoq::StateHash(zoq::STATE_MAIN_MENU));
    EXPECT_EQ(CountLogged("LogTracker tracker for ID: 27"), 0);
}

class MapTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        GD()->m_iThemeID = 1;
        GD()->m_MapData.ResetData();
        GD()->m_JourneyData.ResetData();
    }
};

TEST_F(MapTest, WaypointAnimationNames)
{
    GD()->m_iThemeID = 3;
    zoq::MapState map(nullptr, nullptr);
    // Waypoints 0 to 2 share the regular names while waypoint 3 takes a journey name, and the
    // state adds the ending. The longest name, waypoint_regular_locked_flash, needs 30 bytes with
    // its terminator and fits the buffer of 48.
    struct Case {
        int iWaypoint;
        zoq::MapState::EWaypointStates eState;
        const char* szName;
    } cases[] = {
        {0, zoq::MapState::WP_LOCKED, "waypoint_regular_locked"},
        {2, zoq::MapState::WP_LOCKED_FLASH, "waypoint_regular_locked_flash"},
        {3, zoq::MapState::WP_UNLOCKED, "journey_3_unlocked"},
        {3, zoq::MapState::WP_UNLOCKED_ANIM, "journey_3_unlocked_anim"},
        {1, zoq::MapState::WP_PRESSED, "waypoint_regular_pressed"},
        {3, zoq::MapState::WP_FLASH, "journey_3_flash"},
    };
    for (const Case& c : cases) {
        char sz[48];
        map.GetAnimationNameForWaypoint(c.iWaypoint, c.eState, sz, sizeof sz);
        EXPECT_STREQ(sz, c.szName);
    }
}

TEST_F(MapTest, TheBexilWalksHopByHopAndTurnsOnTheSpot)
{
    for (int i = 0; i < 3; ++i) GD()->m_MapData.UnlockNextWaypoint(1);
    GD()->m_MapData.UpdateUnlockedData(1);
    GD()->m_MapData.SetLastSelectedWaypoint(1, 0);
    zoq::MapState map(nullptr, nullptr);
    ASSERT_EQ(map.m_iCurrentWaypoint, 0);
    map.MoveToWaypoint(3, false);
    EXPECT_EQ(map.m_iTargetWaypoint, 3);
    // 43254 / 65536 is 0.66 of a hop per second, so half a second gives 0.33 of the way from 0 to
    // 1. The step counts in full here; it is not cut to 1/30 s as in the journey select.
    const math::Fixed dt = math::Fixed(0.5);
    map.UpdateMain(dt);
    EXPECT_EQ(map.m_fHop, dt * math::Fixed::FromRaw(43254));
    // Halfway back to 0: the bexil turns, heading from 1 with 1 - t.
    const math::Fixed t = map.m_fHop;
    // Turning reverses the hop under way instead of finishing it: the start becomes waypoint 1 and
    // the progress 1 - 0.33 = 0.67, which is the same spot measured from the other end.
    map.MoveToWaypoint(0, false);
    EXPECT_EQ(map.m_iCurrentWaypoint, 1);
    EXPECT_EQ(map.m_fHop, math::Fixed(1) - t);
    EXPECT_TRUE(map.m_pBexilView == nullptr || map.m_pBexilView->m_bFlipH);
    int iFrames = 0;
    // The functor stays enabled while the bexil walks. A step of 1/30 s adds 0.022, so the
    // remaining 0.33 takes about 15 steps; the limit of 100 keeps the loop from running on if the
    // walk never ends.
    while (map.m_Functor.m_bEnabled && iFrames < 100) {
        map.UpdateMain(math::Fixed::FromRaw(2184));
        ++iFrames;
    }
    EXPECT_EQ(map.m_iCurrentWaypoint, 0);
    EXPECT_EQ(GD()->m_MapData.GetLastSelectedWaypoint(1), 0);
}

TEST_F(MapTest, ALockedWaypointFlashesAndTheBexilStays)
{
    GD()->m_MapData.UnlockNextWaypoint(1);
    GD()->m_MapData.UpdateUnlockedData(1);
    zoq::MapState map(nullptr, nullptr);
    const int iAt = map.m_iCurrentWaypoint;
    map.MoveToWaypoint(2, false);
    EXPECT_EQ(map.m_iTargetWaypoint, iAt);
    EXPECT_FALSE(map.m_Functor.m_bEnabled);
}

TEST_F(MapTest, TheGateDropsCallsButPlaySfxAndBadMinigameNumbersAreIgnored)
{
    zoq::MapState map(nullptr, nullptr);
    ASSERT_GT(map.m_iIgnoreInput, 0);  // locked by the startup
    EXPECT_FALSE(map.Call("Back", nullptr, 0));
    gui::Param text;
    char szId[] = "L_ZELM_MenuSelectSfx_6";
    text.m_eType = gui::Param::TYPE_TEXT;
    text.m_sValue = szId;
    EXPECT_TRUE(map.Call("PlaySFX", &text, 1));
    map.m_iIgnoreInput = 0;
    GD()->m_bInputEnabled = true;
    // Indices 0 to 4 are unlocked first, so 0, 6 and -1 can fail only on the range of 1 to 5 and
    // not on a lock.
    for (int i = 0; i < 5; ++i) GD()->m_MapData.UnlockMinigame(1, i);
    gui::Param bad[] = {Number(0), Number(6), Number(-1)};
    for (gui::Param& p : bad) {
        EXPECT_TRUE(map.Call("Minigame", &p, 1));
        EXPECT_EQ(map.m_iSelectedMinigame, -1);
    }
    gui::Param two = Number(2);
    EXPECT_TRUE(map.Call("minigame", &two, 1));
    EXPECT_EQ(map.m_iSelectedMinigame, 1);
    EXPECT_EQ(map.m_iIgnoreInput, 1);  // the touch confirms after 0.15 s
}

TEST_F(MapTest, DpadCyclingSkipsLockedMinigames)
{
    // Only 0 and 3 are open. Next goes from 0 past 1 and 2 to 3, then past 4 round to 0; previous
    // goes from 0 the other way round to 3.
    GD()->m_MapData.UnlockMinigame(1, 0);
    GD()->m_MapData.UnlockMinigame(1, 3);
    GD()->m_MapData.UpdateUnlockedData(1);
    GD()->m_iScreenMode = 1;
    zoq::MapState map(nullptr, nullptr);
    map.m_iIgnoreInput = 0;
    io::Input::s_uiQueryPressed = 0x2;  // to the minigames
    map.ProcessInput(math::Fixed(0));
    EXPECT_EQ(map.m_iSelectedMinigame, 0);
    io::Input::s_uiQueryPressed = 0x4;  // next
    map.ProcessInput(math::Fixed(0));
    EXPECT_EQ(map.m_iSelectedMinigame, 3);
    map.ProcessInput(math::Fixed(0));
    EXPECT_EQ(map.m_iSelectedMinigame, 0);
    io::Input::s_uiQueryPressed = 0x8;  // previous
    map.ProcessInput(math::Fixed(0));
    EXPECT_EQ(map.m_iSelectedMinigame, 3);
}

TEST_F(MapTest, NothingNewUnlocksInputAtOnceAndClearsTheUnlockData)
{
    zoq::MapState map(nullptr, nullptr);
    map.Call("startup_anim_finished", nullptr, 0);
    EXPECT_EQ(map.m_iIgnoreInput, 0);
    EXPECT_EQ(GD()->m_MapData.GetLastUnlockedWaypoint(1), -1);
}

TEST_F(MapTest, ANewMinigameWithoutANewWaypointShowsItsPictureAtOnce)
{
    GD()->m_MapData.UnlockMinigame(1, 2);
    zoq::MapState map(nullptr, nullptr);
    map.Call("startup_anim_finished", nullptr, 0);
    EXPECT_EQ(map.m_iUnlockIndex, 2);
    EXPECT_GT(map.m_iIgnoreInput, 0);
    map.Call("unlockMinigameScaledDownComplete", nullptr, 0);
    map.UpdateMain(math::Fixed(0.03));  // no more: the icons reveal
    // The reveal animations play in the view, updated with the screen's functor.
    for (int i = 0; i < 400 && map.m_iIgnoreInput > 0; ++i) {
        // Both need stepping: the view advances the animations and the map reacts to them. The
        // loop ends when the gate opens, at the latest after 400 steps of 0.03 s, or 12 s.
        map.m_pView->Update(math::Fixed(0.03));
        map.UpdateMain(math::Fixed(0.03));
    }
    EXPECT_EQ(map.m_iIgnoreInput, 0);
    EXPECT_FALSE(GD()->m_MapData.IsMinigameJustUnlocked(1, 2));
}

}  // namespace
