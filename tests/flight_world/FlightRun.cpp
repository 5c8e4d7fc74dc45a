// End to end: the game module in the host, headless, on the sample title. A
// prepared save (journey 1, the flight tutorial seen) walks from the menus to
// the map and continues into a flight: launch, boost through stars and a trail
// of hoops, steer, land, summary, relaunch; a second save stands before the
// pursuit leg, meets Vexmar's objects and catches the rival.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/GoldenImage.h"
#include "support/HostRun.h"
#include "support/ScreenCheck.h"

namespace {

using zoq_test::Count;
using zoq_test::HostRun;
using zoq_test::Image;
using zoq_test::InOrder;
using zoq_test::ReadFile;
using zoq_test::ReadPng;
using zoq_test::Shot;

const int kTolerance = 8;  // per channel: Mesa may round differently between versions

struct TempDir : zoq_test::TempDir {
    TempDir() : zoq_test::TempDir("zoq_flightrun") {}
};

// Turns the one-line flag p_sName of p_rSave from p_cFrom to p_cTo; a flag
// holding another value stays.
void SetFlag(std::string& p_rSave, const std::string& p_sName, char p_cFrom, char p_cTo)
{
    const std::string key = "<" + p_sName + " value=\"" + p_cFrom + "\"";
    const size_t k = p_rSave.find(key);
    if (k != std::string::npos) p_rSave[k + key.size() - 2] = p_cTo;
}

// Runs the host in p_dir on a copy of the prepared save with the given last
// leg of journey 1 and the script run/<name>.
HostRun RunFlight(const TempDir& p_dir, const std::string& p_sScript, int p_iLastLeg, const std::string& p_sArgs,
                  bool p_bFirstFlight = false)
{
    const std::string src = std::string(FLIGHT_TEST_DIR) + "run/";
    const std::string zoq = zoq_test::PreparePlayer(p_dir, src);
    std::string save = ReadFile(zoq + "gamesave_3.save");
    const size_t at = save.find("<m_iLastLeg>");
    const size_t first = save.find("<0 value=\"", at);
    if (at == std::string::npos || first == std::string::npos) return HostRun();
    const size_t end = save.find('"', first + 10);
    save.replace(first + 10, end - first - 10, std::to_string(p_iLastLeg));
    if (p_bFirstFlight) {
        // A new save: the flight tutorials are still to come.
        for (const char* szKey : {"m_bFlightHowToPlayFirstTime", "m_bFlightFirstTimeStall"})
            SetFlag(save, szKey, '0', '1');
    }
    const bool bTilt = p_sArgs.find("--accelerometer on") != std::string::npos;
    // With the accelerometer the device was calibrated before: the menus go straight on.
    if (bTilt) SetFlag(save, "m_bAccelerometerCalibrationDone", '0', '1');
    std::ofstream(zoq + "gamesave_3.save", std::ios::binary) << save;
    if (bTilt) {
        std::string perm = ReadFile(zoq + "permsave_3.save");
        SetFlag(perm, "m_bCalibrationFirstTime", '1', '0');
        std::ofstream(zoq + "permsave_3.save", std::ios::binary) << perm;
    }
    return zoq_test::RunWithPlayers(p_dir, p_sArgs + " --script '" + src + p_sScript + "'");
}

// Compares a screenshot with its golden; with ZOQ_UPDATE_GOLDENS=1 it
// replaces the golden instead.
void ExpectGolden(const TempDir& p_dir, int p_iFrame, const std::string& p_sGolden)
{
    zoq_test::ExpectGolden(Shot(p_dir, p_iFrame), std::string(FLIGHT_TEST_DIR) + "golden/" + p_sGolden, kTolerance);
}

// The value of a one-line save entry, e.g. <m_iGemCount value="3"/>.
std::string SaveValue(const std::string& p_sSave, const std::string& p_sKey)
{
    const size_t at = p_sSave.find("<" + p_sKey + " value=\"");
    if (at == std::string::npos) return "";
    const size_t from = at + p_sKey.size() + 9;
    return p_sSave.substr(from, p_sSave.find('"', from) - from);
}

}  // namespace

TEST(FlightRunTest, ALegTwoFlightLaunchesCollectsStarsAndHoopsLandsSummarisesAndRelaunches)
{
    TempDir dir;
    HostRun r = RunFlight(dir, "leg2.txt", 1,
                          "--accelerometer off --grade 1 --frames 4400 --screenshot 3060,3390,3500,3700,3900,4200");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // Half the bar: the strength of frame 50 or so, then the launch limits.
    EXPECT_TRUE(InOrder(r.sLog, {"LogGadgetStart", "Launch Start", "After StartVel: 2450.000000, -1400.000000",
                                 "Flight: inactivity timer off", "Switched to UpdateFlight", "Boost Anim Called",
                                 "Flight: inactivity timer on", "Landed!", "Gems Calculated", "LogGadgetStop"}))
        << r.sLog;
    const size_t at = r.sLog.find("Percent: ");
    ASSERT_NE(at, std::string::npos);
    const double percent = std::atof(r.sLog.c_str() + at + 9);
    EXPECT_GT(percent, 0.3);
    EXPECT_LT(percent, 0.7);
    // The timer is off only between take-off and touch-down; B leaves once.
    EXPECT_EQ(Count(r.sLog, "Flight: inactivity timer off"), 1);
    EXPECT_EQ(Count(r.sLog, "Flight: inactivity timer on"), 1);
    EXPECT_EQ(Count(r.sLog, "LogGadgetStop"), 1);
    // The star, spark, hoop and flying lines the run asks for all load.
    EXPECT_EQ(Count(r.sLog, "Failed to load sound file"), 0) << r.sLog;
    const std::string activity = ReadFile(dir.Path() + "players/1/activity.log");
    EXPECT_TRUE(InOrder(activity, {"ActivityStart code=\"FG\"", "ActivityExit value=0 reason=1"})) << activity;
    // The saves hold the gems of the summary and the first-flight badge.
    const std::string game = ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save");
    const std::string perm = ReadFile(dir.Path() + "players/1/zoq/permsave_3.save");
    const size_t gems = r.sLog.find("Gems Calculated: ");
    ASSERT_NE(gems, std::string::npos);
    const int gemsWon = std::atoi(r.sLog.c_str() + gems + 17);
    EXPECT_EQ(SaveValue(game, "m_iGemCount"), std::to_string(gemsWon));
    // Stars were caught on the way: the summary turned them into gems (badge
    // 2); the stars short of a gem stay for the next flight of the leg.
    EXPECT_GT(gemsWon, 0);
    const std::string kept = "star_counter , m_pPlayer->GetStats()->m_iStars = ";
    const size_t left = r.sLog.find(kept);
    ASSERT_NE(left, std::string::npos) << r.sLog;
    EXPECT_GT(std::atoi(r.sLog.c_str() + left + kept.size()), 0);
    // The first-flight badge, the gems badge and the badge for three hoops in
    // one flight.
    const std::string badges = SaveValue(perm, "BadgeData");
    ASSERT_GE(badges.size(), 4u) << perm;
    EXPECT_EQ(badges[0], 'N') << badges;
    EXPECT_EQ(badges[2], 'N') << badges;
    EXPECT_EQ(badges[3], 'N') << badges;
    ExpectGolden(dir, 3060, "leg2_launch_bar_480.png");
    // The third hoop's badge on screen among the stars of the level flight.
    ExpectGolden(dir, 3390, "leg2_hoop_badge_480.png");
    ExpectGolden(dir, 3500, "leg2_dive_480.png");
    // The summary before counting: the stars and the magic star of the flight.
    ExpectGolden(dir, 3700, "leg2_summary_stars_480.png");
    ExpectGolden(dir, 3900, "leg2_summary_480.png");
    ExpectGolden(dir, 4200, "leg2_relaunch_480.png");
    // The summary as a child sees it: its heading, the counts and the labels
    // of its two buttons drawn over their pictures, each readable (the panel
    // stands at (60, 30), its buttons at (20, 172) and (240, 172) in it).
    Image summary;
    ASSERT_TRUE(ReadPng(Shot(dir, 3900), summary));
    const zoq_test::ScreenText texts[] = {
        {"summary_title", 60, 38, 360, 28, {40, 40, 90}},  {"star_counter", 150, 140, 70, 24, {40, 40, 90}},
        {"gem_counter", 290, 156, 80, 24, {40, 40, 90}},   {"store_label", 80, 209, 100, 20, {255, 255, 255}},
        {"fly_label", 300, 209, 100, 20, {255, 255, 255}},
    };
    for (const zoq_test::ScreenText& t : texts) EXPECT_TRUE(zoq_test::TextReadable(summary, t));
    // The flight's HUD: the hint button's mark on its button, at launch and in the dive.
    for (int frame : {3060, 3500}) {
        Image hud;
        ASSERT_TRUE(ReadPng(Shot(dir, frame), hud));
        EXPECT_TRUE(zoq_test::TextReadable(hud, {"hint", 404, 4, 32, 32, {27, 42, 74}})) << frame;
    }
    EXPECT_EQ(zoq_test::MissingTitleFiles(r.sLog), "");
}

TEST(FlightRunTest, ThePursuitLegCatchesTheRivalAndMovesTheJourneyOn)
{
    TempDir dir;
    HostRun r =
        RunFlight(dir, "leg8.txt", 7, "--accelerometer off --grade 1 --frames 4700 --screenshot 3400,3600,3800");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // The sighting, the capture (once), the dive to the ground, the impact.
    EXPECT_TRUE(InOrder(r.sLog, {"DoppleRororiz VO: MG_FLIGHT_CHAR_J1_CAPTURE1_1",
                                 "DoppleRororiz Beatdown VO: MG_FLIGHT_CHAR_TRAVEL_END2_J1_1", "Landed!", "Impact!!!!",
                                 "Gems Calculated", "LogGadgetStop"}))
        << r.sLog;
    EXPECT_EQ(Count(r.sLog, "DoppleRororiz Beatdown VO"), 1);
    EXPECT_EQ(Count(r.sLog, "Impact!!!!"), 1);
    // Caught (phase 4) and the orchard drawn after the leg end (phase 1) by the landing.
    EXPECT_NE(r.sLog.find(", phase 1\n"), std::string::npos) << r.sLog;
    // The continue moved the journey on: step 8 shows the new waypoint on the
    // map, a visit done once the map shows, so the journey resumes at step 9.
    const std::string game = ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save");
    const size_t at = game.find("<m_iLastLeg>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(game.find("<0 value=\"9\"/>", at), game.find("<0 value=", at)) << game.substr(at, 80);
    // Vexmar's objects fly on this leg: spawned at the right edge ("fY") and
    // shown on screen. Every voice line the run asks for, the banter of the
    // object in view among them, is in the title and loads.
    EXPECT_GE(Count(r.sLog, "fY = "), 1) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "Failed to load sound file"), 0) << r.sLog;
    ExpectGolden(dir, 3400, "leg8_vexmar_480.png");
    ExpectGolden(dir, 3600, "leg8_capture_480.png");
    ExpectGolden(dir, 3800, "leg8_summary_480.png");
}

TEST(FlightRunTest, TheFirstFlightOfANewSaveRunsTheTutorialsAndLandsWithoutSummary)
{
    TempDir dir;
    HostRun r = RunFlight(dir, "first_flight.txt", 1,
                          "--accelerometer off --grade 1 --frames 8200 --screenshot 6300,6600", true);
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // Intro, take-off tutorial, launch, boosting tutorial at the end of the
    // run-up, tilt tutorial at half energy, landing without a summary.
    EXPECT_TRUE(InOrder(
        r.sLog, {"LogGadgetStart", "Flight: tutorial running, next 0", "Flight: tutorial over, next 1", "Launch Start",
                 "Switched to UpdateFlight", "Flight: tutorial running, next 1", "Flight: tutorial over, next 2",
                 "Flight: tutorial running, next 2", "Flight: tutorial over, next 3", "Landed!"}))
        << r.sLog;
    EXPECT_EQ(Count(r.sLog, "Gems Calculated"), 0) << "the tutorial flight has no summary";
    const std::string game = ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save");
    EXPECT_EQ(SaveValue(game, "m_bFlightHowToPlayFirstTime"), "0");
    // The d-pad pictures of the tilt tutorial.
    ExpectGolden(dir, 6300, "first_flight_dpad_right_480.png");
    ExpectGolden(dir, 6600, "first_flight_dpad_left_480.png");
}

// The flight's own log lines, in order.
std::string FlightLines(const std::string& p_sLog)
{
    std::istringstream in(p_sLog);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("Flight:", 0) == 0 || line.rfind("After StartVel", 0) == 0 || line.rfind("Landed", 0) == 0 ||
            line.rfind("Gems", 0) == 0)
            out += line + "\n";
    return out;
}

TEST(FlightRunTest, ALegPlayedTwiceFromOneScriptGivesTheSameFramesAndRecords)
{
    const std::string args = "--accelerometer off --grade 1 --frames 3950 --screenshot 3200,3400,3600,3900";
    TempDir da, db;
    HostRun a = RunFlight(da, "leg2.txt", 1, args);
    HostRun b = RunFlight(db, "leg2.txt", 1, args);
    ASSERT_EQ(a.iExit, 0) << a.sLog;
    ASSERT_EQ(b.iExit, 0) << b.sLog;
    EXPECT_FALSE(FlightLines(a.sLog).empty());
    EXPECT_EQ(FlightLines(a.sLog), FlightLines(b.sLog));
    for (int frame : {3200, 3400, 3600, 3900}) {
        Image x, y;
        ASSERT_TRUE(ReadPng(Shot(da, frame), x)) << frame;
        ASSERT_TRUE(ReadPng(Shot(db, frame), y)) << frame;
        EXPECT_TRUE(x.lRGBA == y.lRGBA) << "frame " << frame << " differs between the runs";
    }
    EXPECT_EQ(ReadFile(da.Path() + "players/1/zoq/gamesave_3.save").size(),
              ReadFile(db.Path() + "players/1/zoq/gamesave_3.save").size());
}

TEST(FlightRunTest, WithTheAccelerometerTheTiltTutorialShowsTheTiltedTablet)
{
    TempDir dir;
    HostRun r = RunFlight(dir, "first_flight_tilt.txt", 1,
                          "--accelerometer on --grade 1 --frames 7500 --screenshot 6300,6600", true);
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(InOrder(r.sLog, {"Flight: tutorial running, next 2", "Flight: tutorial over, next 3"})) << r.sLog;
    ExpectGolden(dir, 6300, "first_flight_tablet_right_480.png");
    ExpectGolden(dir, 6600, "first_flight_tablet_left_480.png");
}
