// End to end: the game module in the host, headless, on the sample title, with
// a profile grade and journey 1 standing at the word problem: right answers
// in the word problem move the sublevel up with the level-up banner, the activity log and "Curric.save" hold what a
// child did, and the next run resumes or restarts as the profile says.
// ZOQ_UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ActivityLog.h"
#include "support/GoldenImage.h"
#include "support/ScreenCheck.h"
#include "support/TestDirs.h"

namespace {

const int kTolerance = 8;  // per channel: Mesa may round differently between versions

using zoq_test::HostRun;
using zoq_test::Lines;
using zoq_test::ReadFile;

struct TempDir : zoq_test::TempDir {
    TempDir() : zoq_test::TempDir("zoq_learnrun") {}
};

// Puts the prepared save (journey 1 at the word problem) in a player's folder.
void PrepareSave(const std::string& p_sPlayers, int p_iPlayer)
{
    const std::string zoq = p_sPlayers + std::to_string(p_iPlayer) + "/zoq/";
    zoq_test::MakeDirs(zoq);
    std::ofstream(zoq + "gamesave_3.save", std::ios::binary)
        << ReadFile(std::string(ZOQ_LEARN_TEST_DIR) + "run/gamesave_3.save");
}

// Runs the host with the players' data under p_sPlayers.
HostRun RunHost(const TempDir& p_dir, const std::string& p_sPlayers, const std::string& p_sArgs)
{
    return zoq_test::RunGameModule(p_dir, "--player-data '" + p_sPlayers + "' --screenshot-dir '" + p_dir.Path() +
                                              "' --accelerometer off " + p_sArgs);
}

// Puts the prepared curriculum file (two right answers in a row already
// counted at "1.2") in a player's folder: the visit's three right answers make
// five in a row.
void PrepareCurriculum(const std::string& p_sPlayers, int p_iPlayer)
{
    std::ofstream(p_sPlayers + std::to_string(p_iPlayer) + "/zoq/Curric.save", std::ios::binary)
        << ReadFile(std::string(ZOQ_LEARN_TEST_DIR) + "run/Curric.save");
}

std::string Script(const char* p_szName)
{
    return std::string(" --script '") + ZOQ_LEARN_TEST_DIR + "run/" + p_szName + "'";
}

void ExpectGolden(const std::string& p_sShot, const std::string& p_sGolden)
{
    zoq_test::ExpectGolden(p_sShot, std::string(ZOQ_LEARN_TEST_DIR) + "golden/" + p_sGolden, kTolerance);
}

const char kTitleStart[] = "TitleStart product=23055 part=\"ZQ-001-01\" version=\"1.0.0\" mode=1";
const char kJourneyTracker[] = "AchievementEarned id=27";
// A right answer at the list's first sublevel ("1.1") and at its second ("1.2").
const char kRight[] = "CorrectAnswer question=37 text=\"\" answer=\"\"";
const char kRightAt2[] = "CorrectAnswer question=38 text=\"\" answer=\"\"";

// The first activity start of the word problem in a log.
std::string WordProblemStart(const std::vector<std::string>& p_lLines)
{
    for (const std::string& l : p_lLines)
        if (l.find("ActivityStart code=\"WP\"") == 0) return l;
    return "";
}

TEST(LearnRunTest, FiveRightMoveUpAndTheNextRunsResumeOrRestart)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string players = dir.Path() + "players/";
    PrepareSave(players, 1);
    PrepareCurriculum(players, 1);
    // Exit code 3 at the close: the minigame still open gets reason 4, the title 2.
    HostRun r =
        RunHost(dir, players,
                "--grade 1 --exit-code 3 --frames 6800 --screenshot 6660" + Script("word_problem_five_right.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // Choosing the first journey earns its tracker before the minigame starts.
    const std::vector<std::string> expected = {kTitleStart,
                                               kJourneyTracker,
                                               "ActivityStart code=\"WP\" text=\"\" detail=\"1.2\"",
                                               kRightAt2,
                                               kRightAt2,
                                               kRightAt2,
                                               "LevelUp sublevel=\"1.3\"",
                                               "ActivityExit value=0 reason=4",
                                               "TitleExit reason=2"};
    const std::string log = ReadFile(players + "1/activity.log");
    EXPECT_EQ(expected, zoq_test::RecordTexts(log)) << r.sLog;
    // The platform stamps every record with the pinned clock (the run starts
    // at 0, 1 January 1970 in UTC; 6800 frames are under two minutes) and the
    // session of the run, the clock's start in milliseconds.
    for (const zoq_test::LogLine& l : zoq_test::LogLines(log)) {
        EXPECT_EQ("1970-01-01T00:0", l.sStamp.substr(0, 15)) << l.sRecord;
        EXPECT_EQ("+00:00", l.sStamp.substr(19)) << l.sRecord;
        EXPECT_EQ("0", l.sSession) << l.sRecord;
    }
    EXPECT_EQ("1970-01-01T00:00:00+00:00", zoq_test::LogLines(log).front().sStamp);
    const std::string save = ReadFile(players + "1/zoq/Curric.save");
    EXPECT_NE(std::string::npos, save.find("<m_iSublevelSet2>")) << save;
    EXPECT_NE(std::string::npos, save.find("<m_iSublevel value=\"2\"/>")) << save;
    EXPECT_NE(std::string::npos, save.find("<m_iGradeOnProfile value=\"3\"/>")) << save;
    EXPECT_EQ(std::string::npos, save.find("m_iSublevelSet0")) << save;
    EXPECT_EQ(std::string::npos, save.find("m_iSublevelSet1")) << save;
    char shot[32];
    std::snprintf(shot, sizeof(shot), "frame-%06d.png", 6660);
    ExpectGolden(dir.Path() + shot, "word_problem_level_up_480.png");
    // The level-up note over the word problem and the labels of its repeat,
    // hint and pause buttons are drawn and readable.
    zoq_test::Image levelUp;
    ASSERT_TRUE(zoq_test::ReadPng(dir.Path() + shot, levelUp));
    const zoq_test::Rgb white = {255, 255, 255};
    const zoq_test::ScreenText texts[] = {{"text_levelup", 120, 195, 240, 24, white},
                                          {"repeat", 368, 20, 32, 24, white},
                                          {"hint", 406, 20, 32, 24, {27, 42, 74}},
                                          {"pause", 444, 20, 32, 24, white}};
    for (const zoq_test::ScreenText& t : texts) EXPECT_TRUE(zoq_test::TextReadable(levelUp, t));

    // The same grade resumes at the saved sublevel; another grade restarts
    // the list at that grade's start (grade 5 starts at "2.3").
    struct Next {
        const char* szArgs;
        const char* szDetail;
    };
    const Next next[] = {{"--grade 1", "1.3"}, {"--grade 5", "2.3"}};
    for (const Next& n : next) {
        const std::string again = dir.Path() + "again/";
        std::system(("rm -rf '" + again + "' && mkdir -p '" + again + "1/zoq'").c_str());
        std::system(("cp '" + players + "1/zoq/Curric.save' '" + again + "1/zoq/'").c_str());
        PrepareSave(again, 1);
        HostRun r2 = RunHost(dir, again, std::string(n.szArgs) + " --frames 3000" + Script("word_problem_walk.txt"));
        ASSERT_EQ(r2.iExit, 0) << r2.sLog;
        EXPECT_EQ(std::string("ActivityStart code=\"WP\" text=\"\" detail=\"") + n.szDetail + "\"",
                  WordProblemStart(zoq_test::RecordTexts(ReadFile(again + "1/activity.log"))))
            << n.szArgs;
    }
}

// The number after p_sKey in the log, or -1 when it is not there.
long NumberAfter(const std::string& p_sLog, const std::string& p_sKey)
{
    const size_t at = p_sLog.find(p_sKey);
    return at == std::string::npos ? -1 : std::strtol(p_sLog.c_str() + at + p_sKey.size(), nullptr, 10);
}

TEST(LearnRunTest, EachLaunchHasItsOwnSeedAndSessionIdUnlessTheClockIsPinned)
{
    // Two launches without a pinned clock, as a child starts the game twice.
    long seeds[2] = {0, 0};
    long sessions[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        TempDir dir;
        const std::string sLog = dir.Path() + "host.log";
        ASSERT_EQ(zoq_test::RunLogged(ZOQ_HOST_PROGRAM,
                                      std::string("--title '") + ZOQ_TITLE_DIR + "' --player-data '" + dir.Path() +
                                          "players/' --accelerometer off --frames 20 '" + ZOQ_GAME_MODULE + "'",
                                      sLog),
                  0);
        const std::string sText = ReadFile(sLog);
        seeds[i] = NumberAfter(sText, "MY SEED = ");
        sessions[i] = NumberAfter(sText, "CLogger created a session id: ");
        EXPECT_GT(seeds[i], 0) << sText;
        EXPECT_GT(sessions[i], 0) << sText;
    }
    EXPECT_NE(seeds[0], seeds[1]);
    EXPECT_NE(sessions[0], sessions[1]);
}

TEST(LearnRunTest, NoProfileWritesNoTitleRecordsAndTheGuestNoStatusFile)
{
    TempDir dir;
    const std::string players = dir.Path() + "players/";
    PrepareSave(players, 1);
    HostRun r = RunHost(dir, players, "--no-profile --frames 6800" + Script("word_problem_five_right.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // No curriculum file is read without a profile: the visit's three right
    // answers at "1.1" move nothing.
    const std::vector<std::string> expected = {kJourneyTracker, kRight, kRight, kRight};
    EXPECT_EQ(expected, zoq_test::RecordTexts(ReadFile(players + "1/activity.log")));

    HostRun g = RunHost(dir, players, "--player 3 --grade 1 --frames 6800" + Script("word_problem_five_right.txt"));
    ASSERT_EQ(g.iExit, 0) << g.sLog;
    // The guest keeps no game save, so its journey 1 starts at the balance
    // scale, which saves the curriculum's status as it starts.
    EXPECT_TRUE(g.sLog.find("IN PRE FLIGHT CONSTRUCTOR") != std::string::npos) << g.sLog;
    EXPECT_TRUE(g.sLog.find("Preparing to save") != std::string::npos) << g.sLog;
    EXPECT_EQ("", ReadFile(players + "3/zoq/Curric.save"));
    EXPECT_EQ("", ReadFile(players + "-2/zoq/Curric.save"));
}

}  // namespace
