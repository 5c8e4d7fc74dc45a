// The app entry and the frame loop: time step, screen mode, the loading
// protocol frame by frame, the unload wait and the frame statistics.
#include "ShellFixture.h"

#include "PlaceholderState.h"
#include "shell/StateTable.h"
#include "ZUL_Hash.h"
#include "input/IO_Input.h"

namespace {

using namespace shelltest;
using zoq::StateNames;

// A cut-scene stand-in that counts the loading protocol's calls and the
// frame each came in.
struct ProbeLog {
    int iLoadAssets = 0;
    int iInit = 0;
    int iLoadFrame = -1;
    int iInitFrame = -1;
    uint32_t uPressedAtFirstUpdate = 0;
    bool bSawFirstMainUpdate = false;
};
ProbeLog g_probe;
int g_iFrame = 0;

class ProbeState : public zoq::PlaceholderState {
public:
    ProbeState(void* a, void* b) : PlaceholderState(a, b, zoq::STATE_NIS) {}
    void LoadAssets() override
    {
        ++g_probe.iLoadAssets;
        g_probe.iLoadFrame = g_iFrame;
        PlaceholderState::LoadAssets();
    }
    void Init() override
    {
        ++g_probe.iInit;
        g_probe.iInitFrame = g_iFrame;
        PlaceholderState::Init();
    }
    void ProcessInput(math::Fixed p_fDt) override
    {
        if (m_bInitialised && !g_probe.bSawFirstMainUpdate) {
            g_probe.bSawFirstMainUpdate = true;
            g_probe.uPressedAtFirstUpdate = io::Input::s_uiQueryPressed;
        }
        PlaceholderState::ProcessInput(p_fDt);
    }
    static dravik::BaseState* Create(void* a, void* b) { return new ProbeState(a, b); }
};

class ShellTest : public AppFixture {
protected:
    void Configure() override
    {
        g_probe = ProbeLog();
        g_iFrame = 0;
    }
    void CountedFrame()
    {
        ++g_iFrame;
        Frame();
    }
};

TEST(ShellStep, TimeStepRoundsHalfAwayFromZeroThroughSinglePrecision)
{
    struct Case {
        uint32_t uUsec;
        int32_t iRaw;
    } cases[] = {
        {0, 0},
        {16667, 1092},             // 1092.28...
        {1000000, 65536},          // one second
        {7629, 500},               // 499.97 rounds up
        {15, 1},                   // 0.98 rounds up
        {7, 0},                    // 0.46 rounds down
        {4294967295u, 281474976},  // the largest difference, through float
    };
    for (const Case& c : cases) EXPECT_EQ(ZOQApp::StepFromMicroseconds(c.uUsec).Raw(), c.iRaw) << c.uUsec << " us";
}

TEST(ShellStep, ScreenModeFollowsTheThreeKnownWidthsOnly)
{
    EXPECT_EQ(ZOQApp::ScreenModeForWidth(320), 0);
    EXPECT_EQ(ZOQApp::ScreenModeForWidth(480), 1);
    EXPECT_EQ(ZOQApp::ScreenModeForWidth(1024), 2);
    EXPECT_EQ(ZOQApp::ScreenModeForWidth(800), -1);
    EXPECT_EQ(ZOQApp::ScreenModeForWidth(0), -1);
}

TEST_F(ShellTest, TheNineteenStatesAreRegisteredInTableOrderAndNisstateComesFirst)
{
    Enter();
    ASSERT_NE(dravik::StateManager::m_plCreators, nullptr);
    for (int i = 1; i < zoq::STATE_COUNT; ++i) {
        dravik::BaseState* p = dravik::StateManager::CreateState(zoq::StateHash(static_cast<StateNames>(i)));
        ASSERT_NE(p, nullptr) << zoq::s_StateNames[i];
        // A state carries its own id or, like most front-end screens, none.
        const int iID = static_cast<zoq::ZOQBaseState*>(p)->m_eStateID;
        EXPECT_TRUE(iID == i || iID == zoq::STATE_BASE) << zoq::s_StateNames[i];
        delete p;
    }
    EXPECT_STREQ(zoq::s_StateNames[zoq::STATE_CREDITS], "credits");
    EXPECT_EQ(zoq::s_StateNames[zoq::STATE_COUNT], nullptr);
    Frame();
    ASSERT_NE(State(), nullptr);
    EXPECT_EQ(State()->m_eStateID, zoq::STATE_NIS);
    EXPECT_TRUE(State()->RequiresLoadingScreen());
}

TEST_F(ShellTest, PlaceholdersCarryTheirIdAndLoadingScreenNeed)
{
    Enter();
    for (int i = 1; i < zoq::STATE_COUNT; ++i) {
        dravik::BaseState* p = zoq::s_StateCreators[i](nullptr, nullptr);
        zoq::ZOQBaseState* s = static_cast<zoq::ZOQBaseState*>(p);
        // Built screens that leave the id unset (most of the front end) carry 0.
        EXPECT_TRUE(s->m_eStateID == i || s->m_eStateID == zoq::STATE_BASE) << zoq::s_StateNames[i];
        const bool bLoading = i == zoq::STATE_NIS || i == zoq::STATE_FLIGHT || i == zoq::STATE_PREFLIGHT ||
                              i == zoq::STATE_APPLE_ORCHARD || i == zoq::STATE_WORD_PROBLEM || i == zoq::STATE_SPINNER;
        EXPECT_EQ(s->RequiresLoadingScreen(), bLoading) << zoq::s_StateNames[i];
        // States without the loading screen set themselves up at once.
        EXPECT_EQ(s->IsPhase(&zoq::ZOQBaseState::UpdateEnter), !bLoading) << zoq::s_StateNames[i];
        delete p;
    }
}

TEST_F(ShellTest, LoadingProtocolRunsLoadAssetsOnceThenInitAfterTheFadeOut)
{
    dravik::StateManager::RegisterState(zoq::StateHash(zoq::STATE_NIS), &ProbeState::Create);
    Enter();
    zoq::LoadingScreen* pLoading = zoq::LoadingScreen::m_pInstance;
    ASSERT_NE(pLoading, nullptr);
    CountedFrame();  // 1: the change to the first state
    ASSERT_NE(State(), nullptr);
    EXPECT_EQ(g_probe.iLoadAssets, 0);
    // 2: the loading screen is asked for; the cover is already clear, so
    // the assets load in the same frame and the screen starts hiding.
    CountedFrame();
    EXPECT_EQ(g_probe.iLoadAssets, 1);
    EXPECT_EQ(g_probe.iLoadFrame, 2);
    EXPECT_TRUE(pLoading->IsVisible());
    EXPECT_TRUE(zoq::g_bLoadingAssets);
    // A press during loading waits for the first ordinary frame.
    standin::InjectButtonDown(Quendrix::Tavu::kButtonA);
    int iLastVisible = 0;
    for (int i = 0; i < 60 && g_probe.iInit == 0; ++i) {
        CountedFrame();
        if (pLoading->IsVisible()) iLastVisible = g_iFrame;
        EXPECT_EQ(io::Input::s_uiQueryPressed, 0u) << "frame " << g_iFrame;
    }
    EXPECT_EQ(g_probe.iLoadAssets, 1);
    ASSERT_EQ(g_probe.iInit, 1);
    // 0.5 s of fade (30 frames of 1/60 s, rounded) after frame 2; the screen
    // goes invisible in the update after the fade reaches black, and Init
    // comes in the same frame.
    EXPECT_EQ(g_probe.iInitFrame, iLastVisible + 1);
    EXPECT_GE(g_probe.iInitFrame, 32);
    EXPECT_LE(g_probe.iInitFrame, 35);
    EXPECT_TRUE(State()->m_bInitialised);
    EXPECT_FALSE(zoq::g_bHasCalledLoadAssets);
    CountedFrame();
    EXPECT_TRUE(g_probe.bSawFirstMainUpdate);
    EXPECT_EQ(g_probe.uPressedAtFirstUpdate, static_cast<uint32_t>(io::Input::BUTTON_A));
    for (int i = 0; i < 60; ++i) CountedFrame();
    EXPECT_EQ(g_probe.iLoadAssets, 1);
    EXPECT_EQ(g_probe.iInit, 1);
}

TEST_F(ShellTest, InputStaysOffThroughTheEntryFadeAndComesOnWithMain)
{
    Enter();
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
    EXPECT_TRUE(GD()->m_bInputEnabled);
    EXPECT_TRUE(fe::Manager::IsFadedIn());
    State()->ChangeState(zoq::StateHash(zoq::STATE_OPTIONS), false);
    Frame();
    // A loading state that leaves: input off, no audio stopped until black.
    EXPECT_FALSE(GD()->m_bInputEnabled);
    EXPECT_TRUE(State()->IsPhase(&zoq::ZOQBaseState::UpdatePreExit));
    ASSERT_TRUE(RunUntilMain(zoq::STATE_OPTIONS));
    EXPECT_TRUE(GD()->m_bInputEnabled);
    EXPECT_FALSE(zoq::LoadingScreen::m_pInstance->IsVisible());
}

TEST_F(ShellTest, KeptLoadingScreenServesTheNextLoadingStateWithoutHidingOrShowing)
{
    Enter();
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
    zoq::LoadingScreen* pLoading = zoq::LoadingScreen::m_pInstance;
    State()->ChangeState(zoq::StateHash(zoq::STATE_PREFLIGHT), true);
    // Until the loading screen is fully up the old state stays.
    int i = 0;
    for (; i < 120 && State()->m_eStateID == zoq::STATE_NIS; ++i) Frame();
    ASSERT_EQ(State()->m_eStateID, zoq::STATE_PREFLIGHT);
    EXPECT_TRUE(pLoading->IsVisible());
    // The next state's loading neither shows the screen again nor waits.
    Frame();
    EXPECT_FALSE(GD()->m_bKeepLoadingScreen);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_PREFLIGHT));
    EXPECT_FALSE(pLoading->IsVisible());
}

TEST_F(ShellTest, MenuStatesTakeTheKeptLoadingScreenDown)
{
    Enter();
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
    State()->ChangeState(zoq::StateHash(zoq::STATE_MAIN_MENU), true);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_MAIN_MENU));
    Frames(40);
    EXPECT_FALSE(zoq::LoadingScreen::m_pInstance->IsVisible());
    EXPECT_FALSE(GD()->m_bHomeMenuEnabled);
}

TEST_F(ShellTest, FirstFrameAfterResumeHasNoStepButTheRealFrameTime)
{
    Enter();
    Frames(5);
    const math::Fixed fBefore = dravik::Game::m_fElapsedTime;
    m_pApp->Suspend();
    standin::AdvanceClock(2000000);  // two seconds away
    m_pApp->Resume();
    Frame();
    EXPECT_EQ(dravik::Game::m_fElapsedTime, fBefore);
    EXPECT_EQ(uiFrameTime, 2016u);
    Frame();
    EXPECT_EQ(uiFrameTime, 16u);
    EXPECT_EQ((dravik::Game::m_fElapsedTime - fBefore).Raw(), 1092);
}

class WrapTest : public ShellTest {
protected:
    void Configure() override
    {
        ShellTest::Configure();
        // The 32-bit microsecond timer wraps between the first two frames.
        standin::SetClockUsec(0xFFFFFFFFull - 5000);
    }
};

TEST_F(WrapTest, TimerWrapGivesTheTrueSmallDifference)
{
    Enter();
    Frame();
    EXPECT_EQ(uiFrameTime, 16u);
    EXPECT_EQ(ZOQApp::m_pInstance->m_uiLastHRT,
              static_cast<uint32_t>((0xFFFFFFFFull - 5000 + kFrameUsec) & 0xFFFFFFFFu));
}

class WideScreenTest : public ShellTest {
protected:
    void Configure() override
    {
        ShellTest::Configure();
        standin::SetScreenSize(800, 480);
    }
};

TEST_F(WideScreenTest, An800WideScreenKeepsTheModeAndAsksForItsSize)
{
    Enter();
    EXPECT_EQ(GD()->m_iScreenMode, 0);
    EXPECT_EQ(game.DesiredScreenWidth(), 320);
    EXPECT_EQ(game.DesiredScreenHeight(), 240);
}

TEST_F(ShellTest, FrameRateCountsEveryFrameOfTheLastSecondAndCarriesTheExcess)
{
    Enter();
    // 61 frames of 1092/65536 s pass one second at the 61st (66612 raw).
    Frames(60);
    EXPECT_EQ(GD()->m_iFPS, 0);
    Frame();
    EXPECT_EQ(GD()->m_iFPS, 61);
    EXPECT_EQ(game.m_fFrameTimer.Raw(), 61 * 1092 - 65536);
    EXPECT_EQ(game.m_iFrameCount, 0);
}

TEST_F(ShellTest, SuspendAndResumeOutsideTheFlightLeaveTheInactivityTimerAlone)
{
    Enter();
    // Before the first state exists neither may touch a state.
    m_pApp->Suspend();
    m_pApp->Resume();
    EXPECT_TRUE(standin::InactivityEnabled());
    GD()->m_bTutorialInputH4X = true;
    m_pApp->Suspend();
    m_pApp->Resume();
    EXPECT_FALSE(GD()->m_bTutorialInputH4X);
    EXPECT_TRUE(GD()->m_bFlushTutorialInput);
}

TEST_F(ShellTest, ExitFromEachStateIsClean)
{
    // The app leaves from every state in turn; the sanitizer build reports
    // any leak or use after free of the teardown at the end of the run.
    for (int i = 1; i < zoq::STATE_COUNT; ++i) {
        Enter();
        if (i != zoq::STATE_NIS)
            ASSERT_TRUE(GoTo(static_cast<StateNames>(i))) << zoq::s_StateNames[i];
        else
            ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
        m_pApp->Exit();
        delete m_pApp;
        m_pApp = nullptr;
        m_bEntered = false;
        EXPECT_EQ(dravik::StateManager::m_pCurrentState, nullptr);
        EXPECT_EQ(GameData::m_pInstance, nullptr);
        EXPECT_EQ(HUD::m_pInstance, nullptr);
        EXPECT_EQ(zoq::LoadingScreen::m_pInstance, nullptr);
    }
}

}  // namespace

namespace {

class CutSceneExitTest : public shelltest::AppFixture {};

TEST_F(CutSceneExitTest, TheFirstCutSceneLeadsToCalibrationOnlyWithAnAccelerometer)
{
    struct Case {
        bool bAccelerometer;
        zoq::StateNames eNext;
    } cases[] = {{true, zoq::STATE_ACCEL_CALIBRATION}, {false, zoq::STATE_MAIN_MENU}};
    for (const Case& c : cases) {
        standin::SetAccelerometerPresent(c.bAccelerometer);
        Enter();
        ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
        // The start-up scene cannot be skipped: it plays to its end.
        EXPECT_TRUE(RunUntilMain(c.eNext, 1500)) << c.bAccelerometer;
        EXPECT_FALSE(GD()->m_bFirstCutSceneOfRun);
        m_pApp->Exit();
        delete m_pApp;
        m_pApp = nullptr;
        m_bEntered = false;
    }
}

TEST_F(CutSceneExitTest, PauseButtonAsksForThePauseMenu)
{
    Enter();
    ASSERT_TRUE(GoTo(zoq::STATE_SPINNER));
    EXPECT_FALSE(game.m_pHomeMenu->m_bShown);
    EXPECT_TRUE(State()->Call("pause_button_touched", nullptr, 0));
    Frame();
    EXPECT_TRUE(game.m_pHomeMenu->m_bShown);
    EXPECT_TRUE(game.m_pHomeMenu->m_bPauseMode);
}

}  // namespace

namespace {

class RequestTest : public shelltest::AppFixture {};

TEST_F(RequestTest, ARequestForAnUnregisteredStateIsLoggedOnceNotEveryFrame)
{
    Enter();
    ASSERT_TRUE(GoTo(zoq::STATE_OPTIONS));
    State()->ChangeState(ZUL::StringToHash("nosuchstate", 0), false);
    Frames(90);
    EXPECT_EQ(CountLogged("No State registered"), 1);
    EXPECT_EQ(State()->m_eStateID, zoq::STATE_OPTIONS);
}

}  // namespace
