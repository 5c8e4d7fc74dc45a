// Where the gui places what a child meets in the flight, at 320x240, 480x272
// and 1024x600 (the rules: LayoutRules.h): the first flight of a save with
// its how-to-play before the launch (the A button pressed on screen, the
// launch bar filling), waiting for the launch and its hint, the how-to-play
// in the air; a pursuit waiting for its launch and in the air with the
// rival's meter, its tilt and stall how-to-plays (the hint in the air and
// when stalled), and its summary after the landing with the badge banner the
// landing earns. The HUD's A button is a control: the child presses A where
// it shows, though it takes no touch.
#include <string>
#include <vector>

#include "LayoutRules.h"
#include "flight/FlightState.h"
#include "flight/ZOQ_Player.h"
#include "shell/HUD.h"

namespace {

using layoutcheck::StateExtras;
using sizecheck::ScreenSize;
using zoq::FlightState;

const int kFlightFrames = 3000;

class FlightLayoutCheck : public layoutcheck::LayoutFixture {
protected:
    static std::vector<gui::View*> Hud(FlightState* p_pFlight)
    {
        return {p_pFlight->m_pHUDView, p_pFlight->m_pTutorialView};
    }
    // Touches the HUD's hint button and watches the how-to-play it starts
    // until the flight goes on.
    void Hint(FlightState* p_pFlight, const std::string& p_sName)
    {
        p_pFlight->Call("hint_button_touched", nullptr, 0);
        EXPECT_TRUE(p_pFlight->m_bInTutorial) << p_sName;
        Watch(
            p_sName, [p_pFlight] { return Hud(p_pFlight); }, [p_pFlight] { return !p_pFlight->m_bInTutorial; },
            kFlightFrames);
    }
};

TEST_P(FlightLayoutCheck, EveryStageOfTheFlightPlacesItsControlsWholeApartAndClear)
{
    Enter();
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));
    SeenEveryHowToPlay();

    // The first flight of a save: its how-to-play shows the A button and the
    // launch bar before the launch, and the flight in the air after it.
    GD()->m_bFlightHowToPlayFirstTime = true;
    GD()->m_iCurrentLeg = 2;
    auto* first = Open<FlightState>(zoq::STATE_FLIGHT, [](FlightState*) { return true; });
    ASSERT_NE(first, nullptr);
    const gametest::HeldState held(first);
    auto roots = [first] { return Hud(first); };
    ASSERT_TRUE(Watch(
        "flight, how to play the launch", roots,
        [first] { return first->m_eStage == FS_LAUNCH && !first->m_bInTutorial; }, kFlightFrames));
    Frames(30);
    CheckPlaces("flight launch", roots());
    Hint(first, "flight, a hint at the launch");
    ASSERT_TRUE(Launch(first));
    ASSERT_TRUE(RunUntil([first] { return first->m_bInTutorial; }, 600));
    Watch(
        "flight, how to play in the air", roots, [first, held] { return !held.IsCurrent() || !first->m_bInTutorial; },
        kFlightFrames);
    // Its landing ends the first flight's how-to-play: the next flights have none.
    if (first->m_pPlayer != nullptr) first->m_pPlayer->m_vVelocity = math::Vec2D();
    Land(first);
    EXPECT_FALSE(GD()->m_bFlightHowToPlayFirstTime);

    // A pursuit: waiting for its launch and flying with the rival's meter,
    // the hint's how-to-play of the tilt and, stalled, of the stall.
    if (auto* s = OpenFlight(7)) {
        CheckPlaces("pursuit launch", Hud(s));
        ASSERT_TRUE(Launch(s));
        CheckPlaces("pursuit flight", Hud(s));
        Hint(s, "pursuit, the tilt how to play");
        Frames(30);
        if (s->m_pPlayer != nullptr) s->m_pPlayer->m_bStalled = true;
        Hint(s, "pursuit, the stall how to play");
    }
    // Its summary after a landing, with the badge banner the landing earns.
    if (auto* s = OpenFlight(7)) {
        ASSERT_TRUE(Land(s));
        BadgeScreen* banner = HUD::m_pInstance ? HUD::m_pInstance->m_pBadgeScreen : nullptr;
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(RunUntil([banner] { return banner->m_bBadgeShowing; }, 60));
        Frames(80);  // its slide in ends
        StateExtras parked;
        parked.lParked = {"levelup_overlay"};  // below the screen until a level-up
        CheckPlaces("badge banner", {banner->m_pView}, parked);
        RunUntil([banner] { return !banner->m_bBadgeShowing && !banner->m_bLevelUpShowing; }, 1200);
        Watch(
            "flight summary",
            [s] {
                return std::vector<gui::View*>{s->m_pHUDView, s->m_pTutorialView, s->m_pSummaryView};
            },
            [] { return false; }, 200);
    }
    EXPECT_EQ(m_iStatesChecked, 10);
    ExpectEveryAllowanceUsed();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlightLayoutCheck,
                         ::testing::Values(ScreenSize{320, 240}, ScreenSize{480, 272}, ScreenSize{1024, 600}),
                         sizecheck::SizeParamName);

}  // namespace
