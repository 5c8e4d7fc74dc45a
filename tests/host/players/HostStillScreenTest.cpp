// A still players' screen in a window waits for input or a timer instead of
// running its frames 60 times a second, and answers meanwhile: a click acts
// at once, a second start is answered (the window brought to the front), and
// SIGTERM ends the run within a second. Run on a private X server, on the
// real clock, as a family's desktop runs it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <thread>

#include "HostEndsSupport.h"
#include "PlayersFlow.h"
#include "PlayersLayout.h"
#include "PlayersSecondStart.h"
#include "HostTestSupport.h"

namespace {

using hosttest::Background;
using hosttest::FileHas;
using hosttest::ReadFile;
using hosttest::TempDir;
using hosttest::WriteFile;

class HostStillScreen : public hosttest::HostOnDisplay {
protected:
    void SetUp() override
    {
        HostOnDisplay::SetUp();
        if (IsSkipped()) return;
        WriteFile(m_sPlayers + "1/profile.txt", "name=Mia\npicture=0\ngrade=1\n");
        WriteFile(m_sTitle + "recorder.cfg", "player\n");
    }

    // The players' screen in a window twice the screen's size (960x544 on
    // the 1024x768 display), reached and left still for a while.
    void Start()
    {
        std::vector<std::string> args = RecorderArgs();
        args.insert(args.end(), {"--window", "--scale", "2", "--mute", "--verbose"});
        std::vector<std::string> set = Desktop();
        set.push_back("ASAN_OPTIONS=detect_leaks=0");
        m_pRun.reset(new Background(args, set, {"WAYLAND_DISPLAY", "XDG_DATA_HOME"}, Out(), Err()));
        ASSERT_TRUE(hosttest::WaitUntil(30, [&] { return (m_uWindow = m_pDisplay->FindWindow("Sky Sums")) != 0; }))
            << ReadFile(Err());
        ASSERT_TRUE(hosttest::WaitUntil(20, [&] { return FileHas(Err(), "[players] the players' screen is up"); }));
    }
    std::string Out() const { return m_dir.Path() + "out.txt"; }
    std::string Err() const { return m_dir.Path() + "err.txt"; }

    std::unique_ptr<Background> m_pRun;
    unsigned long m_uWindow = 0;
};

// Still for three seconds, it runs a few frames, not 180; a second start
// is answered meanwhile, and SIGTERM ends the run within a second.
TEST_F(HostStillScreen, WaitsAndStillAnswersASecondStartAndASignal)
{
    Start();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(zoqhost::RaiseAnswer::Raised, zoqhost::AskToRaise(m_sPlayers, 1000));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count(),
              1000);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(m_pRun->Pid(), SIGTERM);
    std::chrono::milliseconds took(0);
    const int status = m_pRun->Wait(10, took);
    ASSERT_TRUE(WIFEXITED(status)) << status << ReadFile(Err());
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The run's end line: its frames by the clock and those waited out.
    std::smatch match;
    const std::string out = ReadFile(Out());
    ASSERT_TRUE(std::regex_search(out, match,
                                  std::regex("([0-9]+) frame\\(s\\); ended by SIGTERM.*; ([0-9]+) waited out on a "
                                             "still picture")))
        << out;
    const int frames = std::atoi(match[1].str().c_str()), waited = std::atoi(match[2].str().c_str());
    // Four seconds and more of the clock's frames; those run: the screen's
    // opening, the raise's and the signal's, far fewer than a second's 60.
    EXPECT_GE(frames, 4 * 60) << out;
    EXPECT_LE(frames - waited, 40) << out;
    EXPECT_LT(took.count(), 1000) << "ms to end after SIGTERM";
}

// A click on the guest's tile, while the screen waits, chooses at once.
TEST_F(HostStillScreen, AClickWhileItWaitsActsAtOnce)
{
    Start();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The guest's tile as the screen lays it out (Mia, New player, Guest),
    // at twice its size in the window.
    TempDir same;
    std::filesystem::create_directories(same.Path() + "1");
    WriteFile(same.Path() + "1/profile.txt", "name=Mia\npicture=0\ngrade=1\n");
    zoqhost::PlayersFlow flow(same.Path(), 0, nullptr);
    zoqhost::PlayersLayout layout(480, 272);
    layout.Place(flow);
    zoqhost::LayoutBox guest;
    for (const zoqhost::PlacedItem& item : layout.Items())
        if (item.m_eKind == zoqhost::PlacedItem::Kind::Control && item.m_iHit == 2) guest = item.m_box;
    ASSERT_GT(guest.m_iW, 0);
    const auto clicked = std::chrono::steady_clock::now();
    m_pDisplay->Click(m_uWindow, 2 * (guest.m_iX + guest.m_iW / 2), 2 * (guest.m_iY + guest.m_iH / 2));
    ASSERT_TRUE(hosttest::WaitUntil(10, [&] { return FileHas(m_sTitle + "record.txt", "player 3\n"); }))
        << ReadFile(Err());
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked).count(),
              3000)
        << "ms from the click to the guest's game";
    kill(m_pRun->Pid(), SIGTERM);
    std::chrono::milliseconds took(0);
    m_pRun->Wait(10, took);
}

}  // namespace
