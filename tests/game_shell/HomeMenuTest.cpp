// The home key and the pause menu: leaving the app from the main menu, the
// exit confirmation, the pause menu's delay, and the menu taking the frame.
#include "ShellFixture.h"

#include "AppManager.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"

namespace {

using namespace shelltest;
using Quendrix::Tavu::kButtonA;
using Quendrix::Tavu::kButtonB;
using Quendrix::Tavu::kButtonMenu;

class HomeMenuTest : public AppFixture {
protected:
    HomeMenu* Menu() const { return game.m_pHomeMenu; }
    // Runs frames until the menu has closed, at most two seconds.
    bool RunUntilClosed()
    {
        for (int i = 0; i < 120; ++i) {
            if (!Menu()->m_bShown) return true;
            Frame();
        }
        return false;
    }
};

TEST_F(HomeMenuTest, TheLayoutHoldsEveryViewAndEventTheMenuUses)
{
    Enter();
    ASSERT_NE(Menu()->m_pView, nullptr);
    EXPECT_NE(Menu()->m_pHomeView, nullptr);
    EXPECT_NE(Menu()->m_pPauseView, nullptr);
    gui::View* pControl = Menu()->m_pView->GetSubview("View_main_control");
    ASSERT_NE(pControl, nullptr);
    EXPECT_FALSE(pControl->m_bVisible);
    EXPECT_FALSE(Menu()->m_pPauseView->m_bVisible);
}

TEST_F(HomeMenuTest, HomeInTheMainMenuPopsTheAppOncePerPress)
{
    Enter();
    ASSERT_TRUE(GoTo(zoq::STATE_MAIN_MENU));
    const int iBefore = standin::PopAppCount();
    Press(kButtonMenu);
    EXPECT_EQ(standin::PopAppCount(), iBefore + 1);
    EXPECT_TRUE(Logged("EXIT APP - PopApp() Called"));
    Frames(3);  // the key is still down: no second pop
    EXPECT_EQ(standin::PopAppCount(), iBefore + 1);
    Press(kButtonMenu);
    EXPECT_EQ(standin::PopAppCount(), iBefore + 2);
}

TEST_F(HomeMenuTest, HomeDoesNothingWhileAFadeRunsAndServesAPendingPauseInstead)
{
    Enter();
    ASSERT_TRUE(GoTo(zoq::STATE_MAIN_MENU));
    const int iBefore = standin::PopAppCount();
    fe::Manager::FadeOut(math::Fixed(1), math::Fixed(0), math::Fixed(0), math::Fixed(0), true);
    Frames(3);  // the fade is under way
    ASSERT_GT(fe::Manager::GetFade(), math::Fixed(0));
    ASSERT_LT(fe::Manager::GetFade(), math::Fixed(1));
    GD()->m_bPauseRequested = true;
    Press(kButtonMenu);
    EXPECT_EQ(standin::PopAppCount(), iBefore);
    EXPECT_TRUE(Menu()->m_bShown);
    EXPECT_TRUE(Menu()->m_bPauseMode);
    EXPECT_FALSE(GD()->m_bPauseRequested);
}

TEST_F(HomeMenuTest, HomeInAScreenBeforeTheJourneySelectOnlyClicks)
{
    Enter();
    ASSERT_TRUE(GoTo(zoq::STATE_OPTIONS));
    const int iBefore = standin::PopAppCount();
    Press(kButtonMenu);
    EXPECT_EQ(standin::PopAppCount(), iBefore);
    EXPECT_FALSE(Menu()->m_bShown);
}

TEST_F(HomeMenuTest, ExitConfirmationNoThenYesLeavesForTheMainMenuAfterTheClosingAnimation)
{
    Enter();
    ASSERT_TRUE(GoTo(zoq::STATE_BEXIL_SELECT));
    ASSERT_TRUE(GD()->m_bHomeMenuEnabled);
    Press(kButtonMenu);
    ASSERT_TRUE(Menu()->m_bShown);
    EXPECT_FALSE(Menu()->m_bPauseMode);
    EXPECT_TRUE(Menu()->m_pHomeView->m_bVisible);
    // No: closes without leaving.
    Press(kButtonB);
    EXPECT_TRUE(Menu()->m_bClosing);
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_TRUE(Menu()->m_bFinished);
    EXPECT_FALSE(Menu()->m_bExitConfirmed);
    Frames(5);
    EXPECT_EQ(State()->m_eStateID, zoq::STATE_BEXIL_SELECT);
    // A second home press while it is up closes it without confirming.
    Press(kButtonMenu);
    ASSERT_TRUE(Menu()->m_bShown);
    Press(kButtonMenu);
    EXPECT_TRUE(Menu()->m_bClosing);
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_FALSE(Menu()->m_bExitConfirmed);
    // Yes, with A and the "yes" event in the same frame: one answer only.
    Press(kButtonMenu);
    ASSERT_TRUE(Menu()->m_bShown);
    standin::InjectButtonDown(kButtonA);
    Frame();
    standin::InjectButtonUp(kButtonA);
    EXPECT_TRUE(Menu()->m_bExitConfirmed);
    EXPECT_FALSE(Menu()->Call("yes", nullptr, 0));
    // Still in the journey select while the closing animation runs.
    EXPECT_EQ(State()->m_eStateID, zoq::STATE_BEXIL_SELECT);
    EXPECT_TRUE(State()->IsPhase(&zoq::ZOQBaseState::UpdateMain));
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_FALSE(Menu()->m_bExitConfirmed);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_MAIN_MENU));
}

TEST_F(HomeMenuTest, PauseMenuIgnoresTouchesForOneSecondAndClosesOnAOrB)
{
    Enter();
    // The journey select: its inactivity timer runs on while nothing is touched.
    ASSERT_TRUE(GoTo(zoq::STATE_BEXIL_SELECT));
    GD()->m_bPauseRequested = true;
    Frame();
    ASSERT_TRUE(Menu()->m_bShown);
    EXPECT_TRUE(Menu()->m_bPauseMode);
    EXPECT_TRUE(Menu()->m_pPauseView->m_bVisible);
    EXPECT_FALSE(Menu()->m_pHomeView->m_bVisible);
    EXPECT_TRUE(Menu()->m_pPauseView->IsDisabled());
    EXPECT_TRUE(Logged("Log Pause"));
    // 1.0 s of summed steps: 60 frames of 1092/65536 s fall short, 61 do not.
    Frames(59);
    EXPECT_TRUE(Menu()->m_pPauseView->IsDisabled());
    Frame();
    EXPECT_FALSE(Menu()->m_pPauseView->IsDisabled());
    EXPECT_FALSE(Menu()->m_bPauseDelay);
    // While the menu is up the state below is not updated.
    const math::Fixed fInactive = State()->m_fInactivityTimer;
    Frames(3);
    EXPECT_EQ(State()->m_fInactivityTimer, fInactive);
    Press(kButtonA);
    EXPECT_TRUE(Menu()->m_bClosing);
    EXPECT_TRUE(Logged("Log UnPause"));
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_FALSE(Menu()->m_bExitConfirmed);
    Frame();
    EXPECT_GT(State()->m_fInactivityTimer, fInactive);
}

TEST_F(HomeMenuTest, AConfirmedExitWithNoStateRunningRequestsNothing)
{
    Enter();
    // Before the first frame no state exists.
    Menu()->m_bFinished = true;
    Menu()->m_bExitConfirmed = true;
    EXPECT_FALSE(game.ProcessHomeMenu(math::Fixed(0), nullptr));
    EXPECT_FALSE(Menu()->m_bExitConfirmed);
}

}  // namespace

namespace {

int g_iStage = FS_INTRO;
int ReadStage(const zoq::ZOQBaseState*)
{
    return g_iStage;
}

class FlightMenuTest : public shelltest::AppFixture {
protected:
    void TearDown() override
    {
        zoq::g_pfnFlightStageReader = nullptr;
        AppFixture::TearDown();
    }
};

TEST_F(FlightMenuTest, InTheFlightEitherMenuLetsTheInactivityTimerRunUntilTheBexilFliesAgain)
{
    Enter();
    ASSERT_TRUE(GoTo(zoq::STATE_FLIGHT));
    HomeMenu* pMenu = game.m_pHomeMenu;
    // The placeholder has no stage to read: it counts as not flying.
    Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(false);
    pMenu->Show(true);
    EXPECT_TRUE(standin::InactivityEnabled());
    pMenu->Hide();
    EXPECT_TRUE(standin::InactivityEnabled());
    zoq::g_pfnFlightStageReader = &ReadStage;
    g_iStage = FS_FLIGHT;
    pMenu->Show(false);
    EXPECT_TRUE(standin::InactivityEnabled());
    pMenu->Hide();
    EXPECT_FALSE(standin::InactivityEnabled());
    // Suspend lets it run; resume stops it again while the bexil flies.
    m_pApp->Suspend();
    EXPECT_TRUE(standin::InactivityEnabled());
    m_pApp->Resume();
    EXPECT_FALSE(standin::InactivityEnabled());
    g_iStage = FS_LANDING;
    m_pApp->Resume();
    EXPECT_TRUE(standin::InactivityEnabled());
}

TEST_F(FlightMenuTest, OutsideTheFlightTheStageIsNeverRead)
{
    zoq::g_pfnFlightStageReader = &ReadStage;
    g_iStage = FS_FLIGHT;
    Enter();
    ASSERT_TRUE(GoTo(zoq::STATE_PREFLIGHT));
    EXPECT_FALSE(zoq::IsBexilAirborne(State()));
    EXPECT_FALSE(zoq::IsBexilAirborne(nullptr));
    Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(true);
    game.m_pHomeMenu->Show(true);
    game.m_pHomeMenu->Hide();
    EXPECT_TRUE(standin::InactivityEnabled());
}

TEST_F(FlightMenuTest, HomeWithNoStateRunningOnlyClicks)
{
    Enter();
    const int iBefore = standin::PopAppCount();
    io::Input::s_uiQueryPressed = io::Input::BUTTON_HOME;
    EXPECT_FALSE(game.ProcessHomeMenu(math::Fixed(0), nullptr));
    io::Input::s_uiQueryPressed = 0;
    EXPECT_EQ(standin::PopAppCount(), iBefore);
}

}  // namespace
