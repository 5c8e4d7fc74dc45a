// End to end through the front end: the game module in the host, headless,
// on the sample title, driven by an input script; screenshots against goldens
// (a small per-channel tolerance). ZOQ_UPDATE_GOLDENS=1 rewrites the goldens.
#include <gtest/gtest.h>

#include <string>

#include "FrontEndRunSupport.h"

namespace {

using frontendrun::ExpectGolden;
using frontendrun::ExpectReadable;
using frontendrun::kWhite;
using frontendrun::Script;
using zoq_test::Count;
using zoq_test::Has;
using zoq_test::HostRun;
using zoq_test::ReadFile;
using zoq_test::RunWithPlayers;
using zoq_test::Shot;

struct TempDir : zoq_test::TempDir {
    TempDir() : zoq_test::TempDir("zoq_frontendrun") {}
};

TEST(FrontEndRunTest, FreshPlayerFromTheStartUpSceneToTheFirstJourney)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    HostRun r = RunWithPlayers(dir, "--accelerometer off --frames 2200 --screenshot 300,850,1100,1450,1700,1840" +
                                        Script("journey_start.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // The touch at frame 200 lands in the start-up scene, which plays to its end.
    EXPECT_EQ(Count(r.sLog, "FADEBG start"), 1) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "KEY A Pressed")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Loadbg: gfx/nis/intro_1.png")) << r.sLog;
    EXPECT_FALSE(Has(r.sLog, "Loadbg: gfx/nis/intro_2.png")) << "the game intro was not skipped";
    EXPECT_TRUE(Has(r.sLog, "LogTracker tracker for ID: 27")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Loadbg: gfx/nis/journey_01_intro.png")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "IN PRE FLIGHT CONSTRUCTOR")) << r.sLog;
    ExpectGolden(dir, 300, "startup_crossfade_480.png");
    ExpectGolden(dir, 850, "mainmenu_480.png");
    ExpectGolden(dir, 1450, "journey_select_480.png");
    ExpectGolden(dir, 1700, "journey_01_intro_480.png");
    // The journey select: each journey's name over its picture, and the back label.
    ExpectReadable(dir, 1450,
                   {{"journey_1", 40, 70, 110, 24, kWhite},
                    {"journey_2", 170, 70, 110, 24, kWhite},
                    {"journey_3", 300, 70, 110, 24, kWhite},
                    {"journey_4", 40, 170, 110, 24, kWhite},
                    {"journey_5", 170, 170, 110, 24, kWhite},
                    {"journey_6", 300, 170, 110, 24, kWhite},
                    {"back", 8, 239, 70, 24, kWhite}});
    // Two seconds into the journey's intro its skip button has slid up to the
    // bottom-right corner.
    ExpectReadable(dir, 1840, {{"skip", 380, 18, 90, 24, kWhite}});
}

TEST(FrontEndRunTest, APreparedSavePlaysTheMapUnlockSequenceAndContinues)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_EQ(std::system(("cp -r '" + std::string(ZOQ_FRONTEND_TEST_DIR) + "players' '" + dir.Path() + "'").c_str()),
              0);
    HostRun r = RunWithPlayers(
        dir, "--accelerometer off --frames 2400 --screenshot 1640,1790,1900,2100" + Script("map_unlock.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // The map opens without a fade-out, unlocks in one sequence and continues.
    EXPECT_EQ(Count(r.sLog, "UnlockInput, m_iIgnoreInput=0"), 2) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Continue Pressed")) << r.sLog;
    ExpectGolden(dir, 1640, "map_fanfare_480.png");
    ExpectGolden(dir, 1790, "map_centre_picture_480.png");
    ExpectGolden(dir, 1900, "map_walk_480.png");
    ExpectGolden(dir, 2100, "map_idle_480.png");
    // The map at rest: the five minigames' names over their buttons (unlocked
    // and locked) and the labels of the back, continue and shop buttons.
    ExpectReadable(dir, 2100,
                   {{"minigame_1", 150, 20, 50, 20, kWhite},
                    {"minigame_2", 210, 20, 50, 20, kWhite},
                    {"minigame_3", 270, 20, 50, 20, kWhite},
                    {"minigame_4", 330, 20, 50, 20, kWhite},
                    {"minigame_5", 390, 20, 50, 20, kWhite},
                    {"back", 8, 236, 72, 24, kWhite},
                    {"continue", 180, 236, 120, 24, kWhite},
                    {"shop", 400, 236, 72, 24, kWhite}});
    // The save holds cleared unlock data and the bexil on the new waypoint.
    const std::string sSave = ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save");
    EXPECT_TRUE(Has(sSave, "<WaypointLastUnlockedMinigames value=\"000000000000000000000000000000\"/>")) << sSave;
    const size_t at = sSave.find("<LastUnlockedWaypoint>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(sSave.find("<0 value=\"-1\"/>", at), std::string::npos);
    EXPECT_LT(sSave.find("<0 value=\"-1\"/>", at), sSave.find("</LastUnlockedWaypoint>"));
}

TEST(FrontEndRunTest, ATouchWhileTheMainMenuLeavesNeitherChoosesAgainNorStopsTheIntro)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    HostRun r =
        RunWithPlayers(dir, "--cheats --accelerometer off --frames 2400" + Script("play_touch_while_leaving.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "PlayMenu Pressed"), 0) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Loadbg: gfx/nis/intro_2.png")) << r.sLog;
    // The intro ends and the journey select opens.
    EXPECT_TRUE(Has(r.sLog, "gfx/fe/play_bg")) << r.sLog;
}

}  // namespace
