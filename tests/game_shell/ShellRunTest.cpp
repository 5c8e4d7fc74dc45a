// End to end: the game module in the host, headless, on the sample title,
// driven by input scripts; screenshots against goldens (a small per-channel
// tolerance) and a clean exit. ZOQ_UPDATE_GOLDENS=1 rewrites the goldens.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/GoldenImage.h"
#include "support/ScreenCheck.h"
#include "support/TestDirs.h"

namespace {

const int kTolerance = 8;  // per channel: Mesa may round differently between versions

using zoq_test::Count;
using zoq_test::Has;
using zoq_test::HostRun;
using zoq_test::Image;
using zoq_test::ReadFile;
using zoq_test::ReadPng;
using zoq_test::Shot;

struct TempDir : zoq_test::TempDir {
    TempDir() : zoq_test::TempDir("zoq_shellrun") {}
};

HostRun RunHost(const TempDir& p_dir, const std::string& p_sArgs)
{
    return zoq_test::RunGameModule(
        p_dir, "--player-data '" + p_dir.Path() + "players/' --screenshot-dir '" + p_dir.Path() + "' " + p_sArgs);
}

// Compares a screenshot with its golden; with ZOQ_UPDATE_GOLDENS set it
// replaces the golden instead.
void ExpectGolden(const TempDir& p_dir, int p_iFrame, const std::string& p_sGolden)
{
    zoq_test::ExpectGolden(Shot(p_dir, p_iFrame), std::string(ZOQ_SHELL_TEST_DIR) + "golden/" + p_sGolden, kTolerance);
}

// Each text of p_lTexts is drawn in its box on the screenshot of frame
// p_iFrame and readable against what lies behind it.
void ExpectReadable(const TempDir& p_dir, int p_iFrame, const std::vector<zoq_test::ScreenText>& p_lTexts)
{
    Image shot;
    ASSERT_TRUE(ReadPng(Shot(p_dir, p_iFrame), shot)) << "frame " << p_iFrame;
    for (const zoq_test::ScreenText& t : p_lTexts) EXPECT_TRUE(zoq_test::TextReadable(shot, t)) << "frame " << p_iFrame;
}

const zoq_test::Rgb kWhite = {255, 255, 255};
const zoq_test::Rgb kDarkInk = {27, 42, 74};

// Puts a prepared game save of the tests' folder in player 1's folder.
void PrepareSave(const TempDir& p_dir, const char* p_szName)
{
    const std::string zoq = p_dir.Path() + "players/1/zoq/";
    zoq_test::MakeDirs(zoq);
    std::ofstream(zoq + "gamesave_3.save", std::ios::binary)
        << ReadFile(std::string(ZOQ_SHELL_TEST_DIR) + "run/" + p_szName);
}

std::string Script(const char* p_szName)
{
    return std::string(" --script '") + ZOQ_SHELL_TEST_DIR + "run/" + p_szName + "'";
}

TEST(ShellRunTest, BootPauseSuspendAndHomeInTheMainMenuLeaveClean)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    PrepareSave(dir, "gamesave_word_problem.save");
    HostRun r = RunHost(dir, "--accelerometer off --screenshot 10,80,2120,2750" + Script("boot_pause_home.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "the app popped itself")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "the run ended at frame 2760")) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "Loadbg: gfx/nis/startup_1.png"), 1) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "IN WORD PROBLEM CONSTRUCTOR. ThemeID/Journey = 1, Leg = 13"), 1) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "Log Pause"), 1);
    EXPECT_EQ(Count(r.sLog, "Log UnPause"), 1);
    EXPECT_TRUE(Has(r.sLog, "Suspend\n") && Has(r.sLog, "Resume\n")) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "EXIT APP - PopApp() Called"), 1);
    EXPECT_TRUE(Has(r.sLog, "Platform cleanup"));
    ExpectGolden(dir, 10, "loading_480.png");
    ExpectGolden(dir, 80, "nisstate_480.png");
    ExpectGolden(dir, 2120, "pause_480.png");
    ExpectGolden(dir, 2750, "mainmenu_480.png");
    // The pause over the word problem: its heading and resume label, and the
    // labels of the minigame's repeat, hint and pause buttons beside it.
    ExpectReadable(dir, 2120,
                   {{"pause_title", 120, 82, 240, 32, kWhite},
                    {"resume", 180, 156, 120, 24, kWhite},
                    {"repeat", 368, 20, 32, 24, kWhite},
                    {"hint", 406, 20, 32, 24, kDarkInk},
                    {"pause", 444, 20, 32, 24, kWhite}});
}

TEST(ShellRunTest, CheatsShowTheDebugOverlay)
{
    TempDir dir;
    HostRun r =
        RunHost(dir, "--cheats --accelerometer off --frames 810 --screenshot 810" + Script("cheats_overlay.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Travune cheats are: 1")) << r.sLog;
    ExpectGolden(dir, 810, "cheats_480.png");
}

TEST(ShellRunTest, TheLoadingPictureMovesOnTheSmallScreen)
{
    TempDir dir;
    HostRun r = RunHost(dir, "--screen 320x240 --frames 20 --screenshot 20");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    ExpectGolden(dir, 20, "loading_320.png");
    // The lit edge of the moon, authored at (355, 70) for 480x272, shows at
    // (245, 54): the picture's middle, and the moon 30 px further left, whole.
    Image shot;
    ASSERT_TRUE(ReadPng(Shot(dir, 20), shot));
    ASSERT_EQ(shot.iWidth, 320);
    EXPECT_GT(shot.At(245, 54)[0], shot.At(100, 150)[0] + 40);
}

TEST(ShellRunTest, TheLastStepLeadsToTheJourneySelectAndTheExitConfirmationToTheMainMenu)
{
    TempDir dir;
    PrepareSave(dir, "gamesave_last_step.save");
    HostRun r = RunHost(
        dir, "--accelerometer off --grade 1 --frames 11000 --screenshot 9500,9630" + Script("journey_exit.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "IN WORD PROBLEM CONSTRUCTOR. ThemeID/Journey = 1, Leg = 13"), 1) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "NEW QUESTION, total questions = 3")) << r.sLog;
    // The map is passed once by its "Continue" (where the journey select
    // leads); the outro plays at the end.
    EXPECT_EQ(Count(r.sLog, "Continue Pressed"), 1) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Loadbg: gfx/nis/journey_01_outro.png")) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "EXIT APP - PopApp() Called"), 1) << r.sLog;
    // Only the home key in the main menu, reached by the confirmed exit, ends the run.
    EXPECT_TRUE(Has(r.sLog, "the run ended at frame 10080")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "the app popped itself")) << r.sLog;
    ExpectGolden(dir, 9500, "journey_select_480.png");
    ExpectGolden(dir, 9630, "exit_confirmation_480.png");
    // The exit confirmation: its question and the labels of its two buttons.
    ExpectReadable(dir, 9630,
                   {{"home_question", 120, 82, 240, 40, kWhite},
                    {"yes", 140, 156, 90, 24, kWhite},
                    {"no", 250, 156, 90, 24, kWhite}});
}

// The main menu, its options, the credits, the micromods and the badges as a
// child meets them on each screen: every file the runs asked for is in the
// title, each label is drawn over its button and readable against what lies
// behind it, every button the child presses lies inside the screen (the runs
// go from screen to screen by touch), and the erase confirmation waits out of
// sight. The screens are laid out for 480x272 and centred on the other
// screens, with their side buttons kept to the screen's sides. The badges'
// heading keeps to the top-left corner, its list moves right and its scroll
// arrows keep to the right side, so all three show whole; on the small
// screen, where the list fills the screen's height, the heading stands at the
// top right, clear of the first badge's "new" mark.
TEST(ShellRunTest, TheMenusAndExtrasOnEveryScreenFindTheirFilesAndShowReadableLabels)
{
    const zoq_test::Rgb white = {255, 255, 255};
    const zoq_test::Rgb ink = {27, 42, 74};
    const zoq_test::Rgb brown = {50, 35, 10};
    const zoq_test::Rgb confirmation = {40, 40, 90};
    const zoq_test::Rgb arrow = {58, 110, 165};  // the badges' scroll arrows
    struct Visit {
        int iFrame;
        std::vector<zoq_test::ScreenText> lTexts;
    };
    struct Case {
        const char* szScreen;
        const char* szScript;
        std::vector<Visit> lShots;  // the main menu, options, credits, micromods, badges
        int aEmpty[4];              // where the parked erase confirmation must not show
        int aArrows[3];             // the badges' scroll arrows: x, y of the up and the down arrow
    };
    const Case cases[] = {
        {"320x240",
         "menu_options_credits_320.txt",
         {{750,
           {{"title", 0, 14, 320, 40, ink},
            {"play", 60, 119, 200, 24, white},
            {"mods", 5, 179, 100, 24, white},
            {"badges", 110, 199, 100, 24, brown},
            {"options", 215, 179, 100, 24, white}}},
          {858,
           {{"options_title", 60, 6, 200, 28, ink},
            {"erase", 204, 52, 112, 24, ink},
            {"credits", 204, 152, 112, 24, ink}}},
          {1400, {{"credits_title", 0, 46, 320, 26, ink}, {"made_by", 0, 168, 320, 20, ink}}},
          {1750, {{"micromods_title", 0, 0, 320, 28, ink}}},
          {2000,
           {{"badges_title", 210, 0, 110, 28, ink},
            {"badge_name_1", 131, 28, 180, 24, ink},
            {"badge_name_2", 131, 108, 180, 24, ink},
            {"badge_name_3", 131, 188, 180, 24, ink}}}},
         {0, 216, 320, 24},
         {284, 56, 160}},
        {"480x272",
         "menu_options_credits_480.txt",
         {{750,
           {{"title", 0, 30, 480, 40, ink},
            {"play", 140, 135, 200, 24, white},
            {"mods", 20, 195, 100, 24, white},
            {"badges", 190, 215, 100, 24, brown},
            {"options", 360, 195, 100, 24, white}}},
          {858,
           {{"options_title", 140, 6, 200, 28, ink},
            {"erase", 324, 68, 112, 24, ink},
            {"credits", 324, 168, 112, 24, ink}}},
          {1400,
           {{"credits_title", 80, 53, 320, 26, ink},
            {"made_by", 80, 175, 320, 20, ink},
            {"thanks", 80, 195, 320, 20, ink}}},
          {1750, {{"micromods_title", 0, 16, 480, 28, ink}}},
          {2000,
           {{"badges_title", 0, 4, 110, 28, ink},
            {"badge_name_1", 186, 44, 180, 24, ink},
            {"badge_name_2", 186, 124, 180, 24, ink},
            {"badge_name_3", 186, 204, 180, 24, ink}}}},
         {60, 232, 420, 40},
         {404, 72, 176}},
        {"1024x600",
         "menu_options_credits_1024.txt",
         {{750,
           {{"title", 272, 194, 480, 40, ink},
            {"play", 412, 299, 200, 24, white},
            {"mods", 71, 359, 100, 24, white},
            {"badges", 462, 379, 100, 24, brown},
            {"options", 853, 359, 100, 24, white}}},
          {858,
           {{"options_title", 412, 6, 200, 28, ink},
            {"erase", 732, 232, 112, 24, ink},
            {"credits", 732, 332, 112, 24, ink}}},
          {1400,
           {{"credits_title", 352, 121, 320, 26, ink},
            {"made_by", 352, 242, 320, 20, ink},
            {"thanks", 352, 262, 320, 20, ink}}},
          {1750, {{"micromods_title", 272, 180, 480, 28, ink}}},
          {2000,
           {{"badges_title", 34, 45, 110, 28, ink},
            {"badge_name_1", 373, 208, 180, 24, ink},
            {"badge_name_2", 373, 288, 180, 24, ink},
            {"badge_name_3", 373, 368, 180, 24, ink}}}},
         {0, 400, 1024, 160},
         {812, 236, 340}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        PrepareSave(dir, "gamesave_word_problem.save");
        HostRun r = RunHost(dir, std::string("--accelerometer off --screen ") + c.szScreen +
                                     " --frames 2000 --screenshot 750,858,1400,1750,2000" + Script(c.szScript));
        ASSERT_EQ(r.iExit, 0) << c.szScreen << r.sLog;
        EXPECT_EQ(zoq_test::MissingTitleFiles(r.sLog), "") << c.szScreen;
        EXPECT_EQ(Count(r.sLog, "Options Pressed"), 1) << c.szScreen;
        EXPECT_EQ(Count(r.sLog, "EnableMinigames Pressed"), 1) << c.szScreen;  // what the credits panel logs
        EXPECT_EQ(Count(r.sLog, "MODS Pressed"), 1) << c.szScreen;
        EXPECT_EQ(Count(r.sLog, "Badges Pressed"), 1) << c.szScreen;
        for (const Visit& shot : c.lShots) {
            Image image;
            ASSERT_TRUE(ReadPng(zoq_test::Shot(dir, shot.iFrame), image)) << c.szScreen;
            for (const zoq_test::ScreenText& t : shot.lTexts)
                EXPECT_TRUE(zoq_test::TextReadable(image, t)) << c.szScreen << " frame " << shot.iFrame;
            if (shot.iFrame == 2000) {
                for (int y : {c.aArrows[1], c.aArrows[2]})
                    EXPECT_FALSE(zoq_test::NothingOfColour(image, "scroll arrow", c.aArrows[0], y, 32, 24, arrow))
                        << c.szScreen << ": no scroll arrow at " << c.aArrows[0] << "," << y;
            }
            if (shot.iFrame == 858) {
                EXPECT_TRUE(zoq_test::NothingOfColour(image, "parked erase confirmation", c.aEmpty[0], c.aEmpty[1],
                                                      c.aEmpty[2], c.aEmpty[3], confirmation))
                    << c.szScreen;
            }
        }
    }
}

}  // namespace
