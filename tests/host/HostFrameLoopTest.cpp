// The frame loop and what it answers between frames: on the real clock it
// watches a listener's descriptors while it waits for each frame's time, and
// calls its Poll only when one became readable or the listener has a request
// under way; on the virtual clock it calls it every frame.
#include "HostFrameLoop.h"
#include "HostRun.h"
#include "HostTestSupport.h"

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

class NoApp : public Quendrix::Tavu::CAppInterface {
public:
    void Enter() override {}
    void Update() override { ++m_iUpdates; }
    void Exit() override {}
    int m_iUpdates = 0;
};

// Hears requests on a pipe: each Poll takes what came and counts itself.
class PipeListener : public zoqhost::FrameListener {
public:
    PipeListener()
    {
        if (pipe(m_aPipe) != 0) m_aPipe[0] = m_aPipe[1] = -1;
    }
    ~PipeListener() override
    {
        for (int fd : m_aPipe)
            if (fd >= 0) close(fd);
    }
    void Poll() override
    {
        ++m_iPolls;
        pollfd fd = {m_aPipe[0], POLLIN, 0};
        char byte = 0;
        while (poll(&fd, 1, 0) == 1 && read(m_aPipe[0], &byte, 1) == 1) ++m_iTaken;
    }
    int Fds(int* p_aFds) const override
    {
        p_aFds[0] = m_aPipe[0];
        return 1;
    }
    bool Idle() const override { return m_bIdle; }
    void Ask() const
    {
        const char byte = 1;
        EXPECT_EQ(1, write(m_aPipe[1], &byte, 1));
    }

    int m_aPipe[2];
    bool m_bIdle = true;
    int m_iPolls = 0;
    int m_iTaken = 0;
};

TEST(HostFrameLoop, PollsTheListenerWhenARequestCameOrOneIsUnderWay)
{
    struct Case {
        bool bRealTime;
        bool bIdle;
        bool bAskedFirst;  // a request waits before the first frame
        int iPolls;        // of the 12 frames
        const char* szName;
    };
    const int kFrames = 12;
    const Case cases[] = {
        {true, true, false, 0, "real clock, nothing comes"},
        {true, true, true, 1, "real clock, a request before the first frame"},
        {true, false, false, kFrames, "real clock, a request under way"},
        {false, true, false, kFrames, "virtual clock"},
    };
    for (const Case& c : cases) {
        zoqhost::Options options;
        options.m_uFrames = kFrames;
        options.m_bRealTime = c.bRealTime;
        // Frames of a thousandth of a second: the run is short.
        options.m_uStepNum = 1;
        options.m_uStepDen = 1000;
        zoqhost::InputScript script;
        NoApp app;
        PipeListener listener;
        ASSERT_GE(listener.m_aPipe[0], 0);
        listener.m_bIdle = c.bIdle;
        if (c.bAskedFirst) listener.Ask();
        std::ostringstream err;
        zoqhost::FrameLoop loop(options, script, app, err);
        loop.SetListener(&listener);
        EXPECT_EQ(zoqhost::kExitOk, loop.Run()) << c.szName << err.str();
        EXPECT_EQ(app.m_iUpdates, kFrames) << c.szName;
        EXPECT_EQ(listener.m_iPolls, c.iPolls) << c.szName;
        EXPECT_EQ(listener.m_iTaken, c.bAskedFirst ? 1 : 0) << c.szName;
    }
}

// A request that comes while the loop runs is taken in the frame after it
// came, not later.
TEST(HostFrameLoop, ARequestIsTakenInTheFrameAfterItCame)
{
    zoqhost::Options options;
    options.m_uFrames = 30;
    options.m_bRealTime = true;
    options.m_uStepNum = 1;
    options.m_uStepDen = 200;  // 5 ms a frame
    zoqhost::InputScript script;
    PipeListener listener;
    ASSERT_GE(listener.m_aPipe[0], 0);
    // The app asks at its tenth frame: the loop's wait for the eleventh
    // hears it, and the eleventh frame's poll takes it.
    struct AskingApp : NoApp {
        void Update() override
        {
            NoApp::Update();
            if (m_iUpdates == 10) m_pListener->Ask();
            if (m_iUpdates == 11) m_iTakenAtEleven = m_pListener->m_iTaken;
        }
        PipeListener* m_pListener = nullptr;
        int m_iTakenAtEleven = -1;
    } app;
    app.m_pListener = &listener;
    std::ostringstream err;
    zoqhost::FrameLoop loop(options, script, app, err);
    loop.SetListener(&listener);
    EXPECT_EQ(zoqhost::kExitOk, loop.Run()) << err.str();
    EXPECT_EQ(app.m_iTakenAtEleven, 1);
    EXPECT_EQ(listener.m_iPolls, 1);
    EXPECT_EQ(listener.m_iTaken, 1);
}

}  // namespace
