// End to end: the test module (a game with two registered states) runs in the
// host program for a fixed number of frames, changes state by name and shuts
// down with every engine singleton destroyed. Under the sanitizer build the
// host exits non-zero when anything leaked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HostRun.h"

namespace {

std::vector<std::string> ReadLines(const std::string& p_sPath)
{
    return zoq_test::Lines(zoq_test::ReadFile(p_sPath));
}

struct TempDir : zoq_test::TempDir {
    TempDir() : zoq_test::TempDir("zoq_shell") {}
};

int RunHost(const std::string& p_sArgs, const std::string& p_sLogPath)
{
    return zoq_test::RunLogged(ZOQ_HOST_PROGRAM, "--clock-start 0 " + p_sArgs, p_sLogPath);
}

TEST(ShellRunTest, TwoStateGameRunsInTheHostAndShutsDownClean)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const int iFrames = 30;
    std::string sLog = dir.Path() + "host.log";
    int iExit = RunHost(
        "--title '" + dir.Path() + "' --frames " + std::to_string(iFrames) + " '" + ZOQ_SHELL_TEST_MODULE + "'", sLog);
    std::vector<std::string> hostLog = ReadLines(sLog);
    std::string sHostLog;
    for (const std::string& s : hostLog) sHostLog += s + "\n";
    ASSERT_EQ(iExit, 0) << sHostLog;

    std::vector<std::string> run = ReadLines(dir.Path() + "shell_run.txt");
    ASSERT_FALSE(run.empty()) << sHostLog;
    EXPECT_EQ(run.front(), "screen 480x272");

    auto Find = [&run](const std::string& p_sLine) {
        for (size_t i = 0; i < run.size(); ++i)
            if (run[i] == p_sLine) return static_cast<int>(i);
        return -1;
    };
    // The states come and go in order, each with its registration hash from
    // its first update on, and the old one goes before the new one is made.
    int iIntroMade = Find("intro created hash=0");
    int iIntroFirst = Find("intro first update hash=" + std::to_string(326225004u));
    int iIntroGone = Find("intro deleted after 10 frames");
    int iPlayMade = Find("play created hash=0");
    int iPlayGone = Find("play deleted after " + std::to_string(iFrames - 10) + " frames");
    EXPECT_GE(iIntroMade, 0);
    EXPECT_GT(iIntroFirst, iIntroMade);
    EXPECT_GT(iIntroGone, iIntroFirst);
    EXPECT_GT(iPlayMade, iIntroGone);
    EXPECT_GT(iPlayGone, iPlayMade);

    // What each frame drew reached the screen: red while in the first state,
    // green from the frame the second state was made.
    EXPECT_GE(Find("frame 1 pixel 255,0"), 0);
    EXPECT_GE(Find("frame 10 pixel 255,0"), 0);
    EXPECT_GE(Find("frame 11 pixel 0,255"), 0);
    EXPECT_GE(Find("frame " + std::to_string(iFrames) + " pixel 0,255"), 0);

    // 30 steps of 1092 raw (1/60 s).
    EXPECT_GE(Find("exit elapsed_raw=" + std::to_string(iFrames * (65536 / 60))), 0);
    EXPECT_GE(Find("platform=gone touch=gone soundevents=gone logoutputs=gone states=gone creators=gone "
                   "masterheap=gone currentheap=gone"),
              0)
        << sHostLog;
    EXPECT_EQ(run.back(), "release");
    // The platform's clean-up message went to the debug output.
    EXPECT_THAT(sHostLog, ::testing::HasSubstr("Platform cleanup"));
}

}  // namespace
