// Where the gui places the shell's panels, at 320x240, 480x272 and 1024x600
// (the rules: LayoutRules.h): over a minigame waiting for an answer, the
// pause panel, the exit question, the pause after the exit question and the
// exit question after the pause (each checked on its own: they cover the
// screen under them on purpose); the badge and level-up banners; the loading
// screen between two screens; and the placeholder screen of a state not
// built, with the answer buttons of a minigame's placeholder.
#include <string>
#include <vector>

#include "LayoutRules.h"
#include "PlaceholderState.h"
#include "shell/HUD.h"
#include "shell/HomeMenu.h"
#include "shell/LoadingScreen.h"
#include "shell/ZOQGame.h"

namespace {

using layoutcheck::StateExtras;
using sizecheck::ScreenSize;

class PanelLayoutCheck : public layoutcheck::LayoutFixture {
protected:
    HomeMenu* Menu() const { return static_cast<zoq::ZOQGame*>(dravik::Game::m_pGame)->m_pHomeMenu; }

    // Opens the pause panel (p_bPause) or the exit question as a child does
    // (the pause button, the home key), checks it once its fade has ended
    // and closes it again (resume; no).
    void CheckMenu(bool p_bPause, const std::string& p_sName)
    {
        HomeMenu* menu = Menu();
        ASSERT_NE(menu, nullptr);
        if (p_bPause) {
            GD()->m_bPauseRequested = true;
        } else {
            uint32_t home = 0;
            ASSERT_TRUE(standin::ButtonFromName("home", home));
            standin::InjectButtonDown(home);
            Frame();
            standin::InjectButtonUp(home);
        }
        ASSERT_TRUE(RunUntil([menu] { return menu->m_bShown; }, 60)) << p_sName;
        RunUntil([menu] { return !menu->m_bPauseDelay; }, 120);
        Frames(20);
        CheckPlaces(p_sName, {menu->m_pView});
        for (int i = 0; i < 600 && menu->m_bShown; ++i) {
            if (!menu->m_bClosing && !menu->m_bPauseDelay) menu->Call(p_bPause ? "unpause" : "no", nullptr, 0);
            Frame();
        }
        Frames(30);
    }
};

TEST_P(PanelLayoutCheck, EveryPanelOfTheShellPlacesItsControlsWholeApartAndInside)
{
    Enter();
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
    SeenEveryHowToPlay();

    // The loading screen between the menus and a minigame.
    GD()->m_iCurrentLeg = 1;
    State()->ChangeState(zoq::StateHash(zoq::STATE_PREFLIGHT), false);
    zoq::LoadingScreen* loading = zoq::LoadingScreen::m_pInstance;
    ASSERT_NE(loading, nullptr);
    if (RunUntil([loading] { return loading->IsVisible() && fe::Manager::IsFadedIn(); }, 300)) {
        StateExtras parked;
        parked.lParked = {"wide_backdrop"};  // the large screen's picture, beside the others
        CheckPlaces("loading screen", {loading->m_pView}, parked);
    }

    // The panels over the balance scale waiting for an answer, in both
    // orders. The home key opens the exit question once the journey select
    // has been passed.
    GD()->m_bHomeMenuEnabled = true;
    ASSERT_NE(OpenBalanceScale(), nullptr);
    CheckMenu(true, "pause");
    CheckMenu(false, "exit question");
    CheckMenu(true, "pause, after the exit question");
    CheckMenu(false, "exit question, after the pause");

    // The badge and level-up banners, each once its slide in has ended.
    BadgeScreen* banner = HUD::m_pInstance ? HUD::m_pInstance->m_pBadgeScreen : nullptr;
    ASSERT_NE(banner, nullptr);
    banner->AwardBadge("Badge");
    Frames(80);
    StateExtras belowTheScreen;
    belowTheScreen.lParked = {"levelup_overlay"};
    CheckPlaces("badge banner", {banner->m_pView}, belowTheScreen);
    RunUntil([banner] { return !banner->m_bBadgeShowing; }, 600);
    banner->AwardLevelUp();
    Frames(80);
    StateExtras aboveTheScreen;
    aboveTheScreen.lParked = {"badge_overlay"};
    CheckPlaces("level-up banner", {banner->m_pView}, aboveTheScreen);
    RunUntil([banner] { return !banner->m_bLevelUpShowing; }, 600);

    // The placeholder of a minigame not built, with its answer buttons.
    zoq::PlaceholderState placeholder(nullptr, nullptr, zoq::STATE_PREFLIGHT);
    placeholder.LoadAssets();
    ASSERT_NE(placeholder.m_pView, nullptr);
    placeholder.m_pView->Process(math::Fixed(0));
    CheckPlaces("placeholder", {placeholder.m_pView});

    EXPECT_EQ(m_iStatesChecked, 8);
    ExpectEveryAllowanceUsed();
}

INSTANTIATE_TEST_SUITE_P(Sizes, PanelLayoutCheck,
                         ::testing::Values(ScreenSize{320, 240}, ScreenSize{480, 272}, ScreenSize{1024, 600}),
                         sizecheck::SizeParamName);

}  // namespace
