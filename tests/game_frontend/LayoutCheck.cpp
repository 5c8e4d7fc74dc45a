// Where the gui places what a child meets in the front end, at 320x240,
// 480x272 and 1024x600, read from the live view trees once their openings
// and slides have settled (the rules: LayoutRules.h). The states: the
// calibration on its first run (waiting, done) and opened from the options
// (waiting, done, with its back button), each cut-scene with its skip
// button, the main menu (with and without a micromod's mark), the journey
// select with its journeys locked and open, the map of each journey (its
// unlock sequence: a waypoint opening, a minigame's picture and its place in
// the row, the bexil walking; then waiting, and the completed journey with
// its gem), the shop, the options with and without the erase question, the
// micromods, the credits (rolling and rolled) and the badges.
#include <string>
#include <vector>

#include "LayoutRules.h"
#include "frontend/AccelerometerCalibrationState.h"
#include "frontend/BadgesState.h"
#include "frontend/CreditsState.h"
#include "frontend/MainMenuState.h"
#include "frontend/MapState.h"
#include "frontend/MicroModsState.h"
#include "frontend/NISState.h"
#include "frontend/OptionsState.h"
#include "frontend/PlayMenuState.h"
#include "frontend/ShopState.h"

namespace {

using layoutcheck::StateExtras;
using sizecheck::ScreenSize;
using zoq::AccelerometerCalibrationState;
using zoq::MapState;

class LayoutCheck : public layoutcheck::LayoutFixture {
protected:
    void Configure() override
    {
        m_bAccelerometer = true;  // the calibration comes after the start-up scene
        // Menus take steps of a thirtieth of a second at most: the clock
        // steps as far, which halves the frames their openings take.
        m_uFrameUsec = 33333;
        LayoutFixture::Configure();
    }

    // The calibration from its touch to wait until it is done, each checked.
    void CheckCalibration(AccelerometerCalibrationState* p_pState, const std::string& p_sName)
    {
        Frames(FramesFor(0.5));
        CheckPlaces(p_sName, {p_pState->m_pView});
        p_pState->Call("confirm_btn_ontouch", nullptr, 0);
        RunUntil([p_pState] { return p_pState->m_bDoneShown; }, 1200);
        Frames(FramesFor(0.5));
        CheckPlaces(p_sName + ", done", {p_pState->m_pView});
    }

    // The map of a journey whose first waypoint and one minigame (every
    // minigame on the first journey) have just opened: each step of its
    // unlock sequence, the map waiting, and the same journey completed.
    void CheckMap(int p_iJourney)
    {
        const std::string name = "map of journey " + std::to_string(p_iJourney);
        GD()->m_iThemeID = p_iJourney;
        MapData& data = GD()->m_MapData;
        data.UnlockNextWaypoint(p_iJourney);
        for (int m = 0; m < MapData::MINIGAMES; ++m)
            if (p_iJourney == 1 || m == (p_iJourney - 1) % MapData::MINIGAMES) data.UnlockMinigame(p_iJourney, m);
        auto* s = Open<MapState>(zoq::STATE_MAP, [](MapState*) { return true; });
        if (s == nullptr) return;
        // The bexil may stand on the waypoint it stands at (or walks from), on no other.
        auto bexil = [](MapState* p_pMap) {
            StateExtras e;
            e.lNames["bexil's waypoint"] = "waypoint_" + std::to_string(p_pMap->m_iCurrentWaypoint + 1);
            return e;
        };
        auto running = [s](TFunctor<MapState, math::Fixed>::Method p_pStep) {
            return s->m_Functor.m_bEnabled && s->m_Functor.m_pMethod == p_pStep;
        };
        if (RunUntil([&] { return running(&MapState::UpdateWaypointUnlockedAnimation); }, 300)) {
            Frames(FramesFor(0.15));
            CheckPlaces(name + ", a waypoint opens", {s->m_pView}, bexil(s));
        }
        gui::View* centre = s->m_pView->GetSubview("minigame_unlocked");
        int pictures = 0;
        while (RunUntil(
                   [&] {
                       return running(&MapState::UpdateMiniGameUnlockedAnimation_BarPicture) ||
                              (centre->m_bVisible && centre->m_vScale.x >= math::Fixed(1));
                   },
                   600) &&
               running(&MapState::UpdateMiniGameUnlockedAnimation_CenterPicture)) {
            CheckPlaces(name + ", a minigame's picture", {s->m_pView}, bexil(s));
            ++pictures;
            RunUntil([&] { return !(centre->m_vScale.x >= math::Fixed(1)); }, 300);
        }
        EXPECT_EQ(pictures, p_iJourney == 1 ? 5 : 1) << name;
        if (running(&MapState::UpdateMiniGameUnlockedAnimation_BarPicture)) {
            Frames(FramesFor(0.15));
            CheckPlaces(name + ", the minigame row", {s->m_pView}, bexil(s));
        }
        if (RunUntil([&] { return running(&MapState::UpdateMoveToWaypoint); }, 300)) {
            Frames(FramesFor(0.15));
            CheckPlaces(name + ", the bexil walks", {s->m_pView}, bexil(s));
        }
        RunUntil([&] { return !s->IgnoreInput() && !s->m_Functor.m_bEnabled; }, 600);
        CheckPlaces(name, {s->m_pView}, bexil(s));

        // The journey completed: its gem stands on the map and the minigames flash.
        GD()->m_JourneyData.m_bJourneyCompleted[p_iJourney - 1] = true;
        if (auto* done = OpenSettled<MapState>(zoq::STATE_MAP)) {
            done->m_Functor.SetMethod(&MapState::UpdateCompletedJourneySpeal);
            RunUntil([done] { return done->m_iSpealStep >= 2; }, 600);
            Frames(FramesFor(0.35));
            CheckPlaces(name + ", completed", {done->m_pView}, bexil(done));
        }
        GD()->m_JourneyData.m_bJourneyCompleted[p_iJourney - 1] = false;
    }
};

TEST_P(LayoutCheck, EveryFrontEndScreenInEveryStatePlacesItsControlsWholeApartAndClear)
{
    Enter();
    ASSERT_TRUE(RunUntilMain(zoq::STATE_NIS));

    // The calibration, first run: no back button.
    if (auto* s = Reach<AccelerometerCalibrationState>(
            zoq::STATE_ACCEL_CALIBRATION, [](AccelerometerCalibrationState* p) { return p->m_iStep == 3; })) {
        CheckCalibration(s, "calibration, first run");
        // Confirmed, as a child ends it: the main menu follows.
        RunUntil([this] { return GD()->CanTouchScreen(); }, 600);
        s->Call("confirm_btn_ontouch", nullptr, 0);
        EXPECT_TRUE(RunUntil([this] { return State()->m_eStateID == zoq::STATE_MAIN_MENU; }, 600));
    }
    SeenEveryHowToPlay();

    // Each cut-scene the child has met before: its skip button slides in.
    for (const char* script : {"NIS/game_intro/game_intro.nis", "NIS/journey_01_intro/journey_01_intro.nis",
                               "NIS/journey_05_intro/journey_05_intro.nis", "NIS/journey_06_intro/journey_06_intro.nis",
                               "NIS/journey_01_outro/journey_01_outro.nis", "NIS/game_outro/game_outro.nis"}) {
        str::cpy(GD()->m_sNISScript, sizeof GD()->m_sNISScript, script);
        if (auto* s = Open<zoq::NISState>(zoq::STATE_NIS, [](zoq::NISState* p) { return p->m_bSkipShown; })) {
            Frames(FramesFor(1));
            const std::string path = script;  // NIS/<name>/<name>.nis
            CheckPlaces("cut-scene " + path.substr(4, path.find('/', 4) - 4), {s->m_pView});
        }
    }

    OpenAndPlace<zoq::MainMenuState>(zoq::STATE_MAIN_MENU, "main menu");
    GD()->m_MicromodData.m_bDownloaded[6] = GD()->m_MicromodData.m_bEnabled[6] = true;  // its mark shows
    OpenAndPlace<zoq::MainMenuState>(zoq::STATE_MAIN_MENU, "main menu, a micromod on");
    GD()->m_MicromodData.m_bDownloaded[6] = GD()->m_MicromodData.m_bEnabled[6] = false;

    // The journey select as a new player finds it, then with every journey
    // open (the first three completed) and every bexil with it.
    OpenAndPlace<zoq::PlayMenuState>(zoq::STATE_BEXIL_SELECT, "journey select");
    JourneyData& journeys = GD()->m_JourneyData;
    for (int j = 0; j < JourneyData::JOURNEYS; ++j) {
        journeys.m_bJourneyLocked[j] = false;
        journeys.m_bJourneyCompleted[j] = j < 3;
    }
    OpenAndPlace<zoq::PlayMenuState>(zoq::STATE_BEXIL_SELECT, "journey select, journeys open");
    for (int j = 0; j < JourneyData::JOURNEYS; ++j) journeys.m_bJourneyCompleted[j] = false;

    for (int j = 1; j <= MapData::JOURNEYS; ++j) CheckMap(j);
    GD()->m_iThemeID = 1;

    OpenAndPlace<zoq::ShopState>(zoq::STATE_SHOP, "shop");
    if (auto* s = OpenAndPlace<zoq::OptionsState>(zoq::STATE_OPTIONS, "options", {"View_erase_confirm"})) {
        s->Call("erase", nullptr, 0);
        Frames(FramesFor(1));
        CheckPlaces("options, the erase question", {s->m_pView});
        s->Call("erase_data_no", nullptr, 0);
        Frames(FramesFor(1));
        // The calibration opened from the options: its back button shows.
        s->Call("Calibration", nullptr, 0);
        if (auto* c = Reach<AccelerometerCalibrationState>(
                zoq::STATE_ACCEL_CALIBRATION, [](AccelerometerCalibrationState* p) { return p->m_iStep == 3; })) {
            EXPECT_TRUE(c->m_pBackButton != nullptr && c->m_pBackButton->m_bVisible);
            CheckCalibration(c, "calibration from the options");
        }
    }
    OpenAndPlace<zoq::MicroModsState>(zoq::STATE_MICROMODS, "micromods");
    if (auto* s = OpenAndPlace<zoq::CreditsState>(zoq::STATE_CREDITS, "credits", {}, "view_credits")) {
        Frames(FramesFor(5));
        CheckPlaces("credits rolled", {s->m_pView}, {}, s->m_pView->GetSubview("view_credits"));
    }
    OpenAndPlace<zoq::BadgesState>(zoq::STATE_BADGES, "badges");
    EXPECT_EQ(m_iStatesChecked, 57);
    ExpectEveryAllowanceUsed();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutCheck,
                         ::testing::Values(ScreenSize{320, 240}, ScreenSize{480, 272}, ScreenSize{1024, 600}),
                         sizecheck::SizeParamName);

}  // namespace
