// The players' screen as an app says when its picture can next change, so
// that a window waits instead of running its frames: on the virtual clock,
// frame by frame, a still page asks no frame until input, a held arrow asks
// every frame (it repeats), and the gate's countdown asks one at each whole
// second of its wait, when the seconds shown change.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ButtonMPI.h"
#include "HostFrameLoop.h"
#include "HostPlayersWalk.h"
#include "HostRun.h"
#include "HostTestSupport.h"
#include "PlayersApp.h"
#include "StandIn.h"

namespace {

using zoqhost::StillApp;

const uint64_t kFrameUsec = 1000000 / 60;

class PlayersAppStill : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.Path() + "1");
        hosttest::WriteFile(m_dir.Path() + "1/profile.txt", "name=Mia\npicture=0\ngrade=1\n");
        m_options.m_sPlayerDataDir = m_dir.Path();
        m_options.m_sTitleDir = ZOQ_TITLE_DIR;
        m_options.m_bClockPinned = true;
        m_options.m_uClockStartMs = 1000;
        m_options.m_uPlayer = 0;
        zoqhost::ConfigureDevice(m_options);
        standin::SetDebugEcho(false);
        m_pApp.reset(zoqhost::MakePlayersApp(m_options, m_choice));
        m_pStill = dynamic_cast<const StillApp*>(m_pApp.get());
        ASSERT_NE(nullptr, m_pStill);
        m_pApp->Enter();
    }
    void TearDown() override
    {
        if (m_pApp) m_pApp->Exit();
        m_pApp.reset();
        standin::Reset();
    }
    // One frame as the host runs it on the virtual clock.
    void Frame()
    {
        standin::AdvanceClock(kFrameUsec);
        standin::DispatchEvents();
        m_pApp->Update();
    }
    void Press(uint32_t p_uButton)
    {
        standin::InjectButtonDown(p_uButton);
        Frame();
        standin::InjectButtonUp(p_uButton);
        Frame();
    }
    uint64_t Until() const { return m_pStill->StillUntilUsec(); }

    hosttest::TempDir m_dir;
    zoqhost::Options m_options;
    zoqhost::PlayersChoice m_choice;
    std::unique_ptr<Quendrix::Tavu::CAppInterface> m_pApp;
    const StillApp* m_pStill = nullptr;
};

TEST_F(PlayersAppStill, AStillPageAsksNoFrameUntilInput)
{
    // The first frame lays the page out (the window shows it before the
    // loop waits); after it nothing changes by itself.
    Frame();
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(StillApp::kStillForever, Until()) << "frame " << i;
        Frame();
    }
    // A press acts in its frame; the page is still again the frame after.
    standin::InjectButtonDown(Quendrix::Tavu::kButtonRight);
    Frame();
    EXPECT_EQ(0u, Until());
    // Held, the arrow repeats: a frame every frame.
    for (int i = 0; i < 40; ++i) {
        Frame();
        EXPECT_EQ(0u, Until()) << "held, frame " << i;
    }
    standin::InjectButtonUp(Quendrix::Tavu::kButtonRight);
    Frame();
    Frame();
    EXPECT_EQ(StillApp::kStillForever, Until());
}

TEST_F(PlayersAppStill, TheGatesCountdownAsksAFrameEachSecond)
{
    Frame();
    // Mia, New player, Guest, then Grown-ups below the tiles.
    for (uint32_t button : {Quendrix::Tavu::kButtonDown, Quendrix::Tavu::kButtonDown, Quendrix::Tavu::kButtonA})
        Press(button);
    Frame();
    Frame();
    // The question is asked: only an answer changes the page.
    EXPECT_EQ(StillApp::kStillForever, Until());
    standin::InjectText("1");
    Frame();
    Press(Quendrix::Tavu::kButtonA);
    const uint64_t answered = standin::ClockUsec() - kFrameUsec;
    // A wrong answer: 5 seconds to wait, a change at each whole second of
    // them after the answer's frame, then the next question.
    Frame();
    for (int second = 1; second <= 5; ++second) {
        const uint64_t at = Until();
        ASSERT_NE(StillApp::kStillForever, at) << second;
        EXPECT_EQ(answered + static_cast<uint64_t>(second) * 1000000, at) << second;
        // The frames before it ask nothing new; the one at it changes.
        while (standin::ClockUsec() + kFrameUsec < at) {
            Frame();
            ASSERT_EQ(at, Until());
        }
        Frame();
        Frame();
    }
    EXPECT_EQ(StillApp::kStillForever, Until()) << "the next question is asked";
}

}  // namespace
