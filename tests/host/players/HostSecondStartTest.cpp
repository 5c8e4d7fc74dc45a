// A second start on the players of a running game ends at once with status
// 6 and its line, as before, and shows the family the game already open:
// the running window comes to the front (shown again when it was hidden),
// or, where the running game has no window, a small window of the second
// start's own says so until it is closed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <memory>

#include "HostEndsSupport.h"
#include "HostTestSupport.h"

namespace {

using hosttest::Background;
using hosttest::FileHas;
using hosttest::ReadFile;
using hosttest::WriteFile;

const char kAlreadyPlaying[] = "zoqhost: the player is already playing: another zoqhost uses '";

class HostSecondStart : public hosttest::HostOnDisplay {
protected:
    // A run of the recorder as player 1 on the test's players, in a window
    // or headless on the real clock; its output in p_sName.out and .err.
    Background* Start(const std::string& p_sName, bool p_bWindow)
    {
        std::vector<std::string> args = RecorderArgs();
        args.insert(args.end(), {"--player", "1"});
        if (p_bWindow)
            args.insert(args.end(), {"--window", "--mute", "--verbose"});
        else
            args.push_back("--real-time");
        return new Background(args, Desktop(), {"WAYLAND_DISPLAY", "XDG_DATA_HOME"}, m_dir.Path() + p_sName + ".out",
                              m_dir.Path() + p_sName + ".err");
    }
};

TEST_F(HostSecondStart, BringsTheRunningWindowToTheFront)
{
    WriteFile(m_sTitle + "recorder.cfg", "screen\n");
    std::unique_ptr<Background> first(Start("first", true));
    unsigned long window = 0;
    ASSERT_TRUE(hosttest::WaitUntil(20, [&] { return (window = m_pDisplay->FindWindow("Sky Sums")) != 0; }))
        << ReadFile(m_dir.Path() + "first.err");
    ASSERT_TRUE(hosttest::WaitUntil(10, [&] { return FileHas(m_sTitle + "record.txt", "update 2 "); }));
    // Hidden, the game sleeps.
    m_pDisplay->Unmap(window);
    ASSERT_TRUE(hosttest::WaitUntil(5, [&] { return FileHas(m_sTitle + "record.txt", "suspend"); }));

    std::unique_ptr<Background> second(Start("second", true));
    std::chrono::milliseconds took(0);
    const int status = second->Wait(20, took);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(6, WEXITSTATUS(status));
    EXPECT_TRUE(FileHas(m_dir.Path() + "second.err", kAlreadyPlaying)) << ReadFile(m_dir.Path() + "second.err");
    // It ended without waiting on the first: no window of its own opened.
    EXPECT_LT(took.count(), 10000);
    // The first's window is on the screen again, brought to the front.
    EXPECT_TRUE(hosttest::WaitUntil(5, [&] { return m_pDisplay->Viewable(window); }));
    EXPECT_TRUE(FileHas(m_dir.Path() + "first.err", "[platform] the window is brought to the front"));
    // On the screen again, the game wakes where it slept.
    EXPECT_TRUE(hosttest::WaitUntil(5, [&] { return FileHas(m_sTitle + "record.txt", "suspend\nresume\n"); }))
        << ReadFile(m_sTitle + "record.txt");
    EXPECT_FALSE(FileHas(m_dir.Path() + "first.err", "already playing"));
    // The first plays on and ends as ever.
    kill(first->Pid(), SIGTERM);
    EXPECT_EQ(0, WEXITSTATUS(first->Wait(10, took)));
}

TEST_F(HostSecondStart, SaysSoInASmallWindowWhenTheRunningGameHasNone)
{
    WriteFile(m_sTitle + "recorder.cfg", "");
    std::unique_ptr<Background> first(Start("first", false));
    ASSERT_TRUE(hosttest::WaitUntil(20, [&] { return FileHas(m_sTitle + "record.txt", "update 2 "); }));

    std::unique_ptr<Background> second(Start("second", true));
    unsigned long notice = 0;
    ASSERT_TRUE(hosttest::WaitUntil(20, [&] { return (notice = m_pDisplay->FindWindow("Sky Sums")) != 0; }))
        << ReadFile(m_dir.Path() + "second.err");
    EXPECT_TRUE(FileHas(m_dir.Path() + "second.err", kAlreadyPlaying));
    // The screen's own size, 480x272, at once: a small window.
    int width = 0, height = 0;
    m_pDisplay->Size(notice, width, height);
    EXPECT_EQ(480, width);
    EXPECT_EQ(272, height);
    // Its OK button (the middle of its lower part) closes it.
    ASSERT_TRUE(
        hosttest::WaitUntil(10, [&] { return FileHas(m_dir.Path() + "second.err", "[notice] the notice is up"); }));
    m_pDisplay->Click(notice, 240, 221);
    std::chrono::milliseconds took(0);
    const int status = second->Wait(5, took);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(6, WEXITSTATUS(status));
    // The first never heard of it.
    kill(first->Pid(), SIGTERM);
    EXPECT_EQ(0, WEXITSTATUS(first->Wait(10, took)));
    EXPECT_TRUE(FileHas(m_sTitle + "record.txt", "exit\nrelease"));
}

}  // namespace
