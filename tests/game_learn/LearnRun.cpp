// End to end: the game module in the host, headless, on the sample title, with
// a profile grade: the balance-scale placeholder's answers move the sublevel
// up with the level-up banner, the activity log and "Curric.save" hold what a
// child did, and the next run resumes or restarts as the profile says.
// ZOQ_UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/GoldenImage.h"

namespace {

const int kTolerance = 8;  // per channel: Mesa may round differently between versions

using zoq_test::HostRun;
using zoq_test::Lines;
using zoq_test::ReadFile;

struct TempDir : zoq_test::TempDir {
    TempDir() : zoq_test::TempDir("zoq_learnrun") {}
};

// Runs the host with the players' data under p_sPlayers.
HostRun RunHost(const TempDir& p_dir, const std::string& p_sPlayers, const std::string& p_sArgs)
{
    return zoq_test::RunGameModule(p_dir, "--player-data '" + p_sPlayers + "' --screenshot-dir '" + p_dir.Path() +
                                              "' --accelerometer off " + p_sArgs);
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
const char kRight[] = "CorrectAnswer question=1 text=\"\" answer=\"\"";

// The first activity start of the balance scale in a log.
std::string BalanceStart(const std::vector<std::string>& p_lLines)
{
    for (const std::string& l : p_lLines)
        if (l.find("ActivityStart code=\"PFW\"") == 0) return l;
    return "";
}

TEST(LearnRunTest, FiveRightMoveUpAndTheNextRunsResumeOrRestart)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string players = dir.Path() + "players/";
    // Exit code 3 at the close: the minigame still open gets reason 4, the title 2.
    HostRun r = RunHost(dir, players,
                        "--grade 1 --exit-code 3 --frames 2360 --screenshot 2346" + Script("balance_five_right.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // Choosing the first journey earns its tracker before the minigame starts.
    const std::vector<std::string> expected = {kTitleStart,
                                               kJourneyTracker,
                                               "ActivityStart code=\"PFW\" text=\"\" detail=\"1.1\"",
                                               kRight,
                                               kRight,
                                               kRight,
                                               kRight,
                                               kRight,
                                               "LevelUp sublevel=\"1.2\"",
                                               "ActivityExit value=0 reason=4",
                                               "TitleExit reason=2"};
    EXPECT_EQ(expected, Lines(ReadFile(players + "1/activity.log"))) << r.sLog;
    const std::string save = ReadFile(players + "1/zoq/Curric.save");
    EXPECT_NE(std::string::npos, save.find("<m_iSublevelSet0>")) << save;
    EXPECT_NE(std::string::npos, save.find("<m_iSublevel value=\"1\"/>")) << save;
    EXPECT_NE(std::string::npos, save.find("<m_iGradeOnProfile value=\"3\"/>")) << save;
    EXPECT_EQ(std::string::npos, save.find("m_iSublevelSet1")) << save;
    char shot[32];
    std::snprintf(shot, sizeof(shot), "frame-%06d.png", 2346);
    ExpectGolden(dir.Path() + shot, "balance_level_up_480.png");

    // The same grade resumes at the saved sublevel; another grade restarts
    // the list at that grade's start (grade 5 starts at "2.2").
    struct Next {
        const char* szArgs;
        const char* szDetail;
    };
    const Next next[] = {{"--grade 1", "1.2"}, {"--grade 5", "2.2"}};
    for (const Next& n : next) {
        const std::string again = dir.Path() + "again/";
        std::system(("rm -rf '" + again + "' && mkdir -p '" + again + "1/zoq'").c_str());
        std::system(("cp '" + players + "1/zoq/Curric.save' '" + again + "1/zoq/'").c_str());
        HostRun r2 = RunHost(dir, again, std::string(n.szArgs) + " --frames 2100" + Script("balance_walk.txt"));
        ASSERT_EQ(r2.iExit, 0) << r2.sLog;
        EXPECT_EQ(std::string("ActivityStart code=\"PFW\" text=\"\" detail=\"") + n.szDetail + "\"",
                  BalanceStart(Lines(ReadFile(again + "1/activity.log"))))
            << n.szArgs;
    }
}

TEST(LearnRunTest, NoProfileWritesNoTitleRecordsAndTheGuestNoStatusFile)
{
    TempDir dir;
    const std::string players = dir.Path() + "players/";
    HostRun r = RunHost(dir, players, "--no-profile --frames 2360" + Script("balance_five_right.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    const std::vector<std::string> expected = {kJourneyTracker,           kRight, kRight, kRight, kRight, kRight,
                                               "LevelUp sublevel=\"1.2\""};
    EXPECT_EQ(expected, Lines(ReadFile(players + "1/activity.log")));

    HostRun g = RunHost(dir, players, "--player 3 --grade 1 --frames 2360" + Script("balance_five_right.txt"));
    ASSERT_EQ(g.iExit, 0) << g.sLog;
    EXPECT_TRUE(g.sLog.find("State preflightstate is not built yet") != std::string::npos) << g.sLog;
    EXPECT_EQ("", ReadFile(players + "3/zoq/Curric.save"));
    EXPECT_EQ("", ReadFile(players + "-2/zoq/Curric.save"));
}

}  // namespace
