#pragma once
// Window mode on a private X server (Xvfb, when installed), one for each
// suite: the fixture, and what the tests send and read through X.
#include <GLES/gl.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include "AccelerometerMPI.h"
#include "ButtonMPI.h"
#include "DeskInput.h"
#include "EventMPI.h"
#include "PlatformTestSupport.h"
#include "TavuOpenGLConfig.h"
#include "WindowShm.h"
#include "support/Xvfb.h"

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include "support/XWindow.h"

#include <X11/keysym.h>

namespace platformtest {

using namespace Quendrix::Tavu;

// Keeps what every message of one group carries.
template <typename Message, typename Data, Data (Message::*Read)() const>
class WindowEventLog : public IEventListener {
public:
    explicit WindowEventLog(const tEventType& p_rType) : IEventListener(&p_rType, 1) {}
    tEventStatus Notify(const IEventMessage& p_msg) override
    {
        m_lData.push_back((static_cast<const Message&>(p_msg).*Read)());
        return kEventStatusOK;
    }
    std::vector<Data> m_lData;
};

// The device's button messages, heard from a button service of its own.
struct WindowButtonLog : WindowEventLog<CButtonMessage, tButtonData, &CButtonMessage::GetButtonState> {
    WindowButtonLog() : WindowEventLog(kAllButtonEvents) { m_service.RegisterEventListener(this); }
    CButtonMPI m_service;
};

// The device's touches, heard from an event service of its own.
struct WindowTouches : CTouchEventQueue {
    WindowTouches() { m_events.RegisterEventListener(this); }
    CEventMPI m_events;
};

struct TiltLog
    : WindowEventLog<CAccelerometerMessage, tAccelerometerData, &CAccelerometerMessage::GetAccelerometerData> {
    TiltLog() : WindowEventLog(kAllAccelerometerEvents) {}
};

// The stand-in's window: the top-level window named "Sky Sums".
inline Window FindWindow(Display* p_pDisplay)
{
    return zoq_test::FindTopWindow(p_pDisplay, "Sky Sums", false);
}

class WindowTest : public PlatformTest {
protected:
    // One server for the suite: starting one costs more than a test.
    static void SetUpTestSuite()
    {
        const std::string display = zoq_test::StartXvfb("640x480x24", s_iServer);
        if (display.empty()) return;
        s_sOldDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";
        setenv("DISPLAY", display.c_str(), 1);
        s_bReady = true;
    }
    static void TearDownTestSuite()
    {
        if (s_iServer <= 0) return;
        zoq_test::StopXvfb(s_iServer);
        if (!s_bReady) return;
        s_bReady = false;
        if (s_sOldDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", s_sOldDisplay.c_str(), 1);
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        std::string xvfb;
        if (!zoq_test::FindOnPath("Xvfb", xvfb)) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(s_bReady) << "Xvfb did not start";
        standin::SetDisplayMode(standin::DisplayMode::Window);
        standin::SetScreenSize(320, 240);
    }
    void TearDown() override
    {
        if (m_pDisplay) XCloseDisplay(m_pDisplay);
        m_pDisplay = nullptr;
        PlatformTest::TearDown();
    }

    // Opens the test's own connection to the server (m_pDisplay), closed
    // after the test. Called under ASSERT_NO_FATAL_FAILURE.
    // A connection refused while the server is busy (seen once in a loaded
    // run, between two tests that had both connected) is tried again for up
    // to two seconds, and said on the test's output when it happens.
    void Connect()
    {
        m_pDisplay = XOpenDisplay(nullptr);
        int retries = 0;
        for (; retries < 40 && m_pDisplay == nullptr; ++retries) {
            usleep(50000);
            m_pDisplay = XOpenDisplay(nullptr);
        }
        if (retries > 0) std::printf("the display took %d more attempt(s) to reach\n", retries);
        ASSERT_NE(m_pDisplay, nullptr);
    }
    // Connects, and finds the stand-in's window there (m_win).
    void ConnectToWindow()
    {
        ASSERT_NO_FATAL_FAILURE(Connect());
        m_win = FindWindow(m_pDisplay);
        ASSERT_NE(m_win, 0u);
    }

    // Dispatches until p_fnDone holds or two seconds have passed.
    template <typename F>
    bool DispatchUntil(F p_fnDone)
    {
        for (int i = 0; i < 200 && !p_fnDone(); ++i) {
            usleep(10000);
            standin::DispatchEvents();
        }
        return p_fnDone();
    }

    // Dispatches for a while, for what cannot be watched (a focus settling).
    static void DispatchFor(int p_iMs)
    {
        for (int i = 0; i < p_iMs / 10; ++i) {
            usleep(10000);
            standin::DispatchEvents();
        }
    }

    // The touches delivered until p_fnDone holds of them (or two seconds).
    template <typename F>
    std::vector<tTouchData> TouchesUntil(CTouchEventQueue& p_rQueue, F p_fnDone)
    {
        std::vector<tTouchData> got;
        DispatchUntil([&] {
            std::vector<tTouchData>* q = p_rQueue.GetQueue();
            got.insert(got.end(), q->begin(), q->end());
            q->clear();
            return p_fnDone(got);
        });
        return got;
    }

    Display* m_pDisplay = nullptr;
    Window m_win = 0;

    static inline pid_t s_iServer = -1;
    static inline bool s_bReady = false;
    static inline std::string s_sOldDisplay;
};

inline void SendKey(Display* p_pDisplay, Window p_window, KeySym p_key, bool p_bDown)
{
    XEvent ev = {};
    ev.xkey.type = p_bDown ? KeyPress : KeyRelease;
    ev.xkey.display = p_pDisplay;
    ev.xkey.window = p_window;
    ev.xkey.root = DefaultRootWindow(p_pDisplay);
    ev.xkey.keycode = XKeysymToKeycode(p_pDisplay, p_key);
    ev.xkey.same_screen = True;
    XSendEvent(p_pDisplay, p_window, True, p_bDown ? KeyPressMask : KeyReleaseMask, &ev);
}

// A move of the mouse with its left button held (MotionNotify), or a press
// or release of that button.
inline void SendMouse(Display* p_pDisplay, Window p_window, int p_iType, int p_iX, int p_iY)
{
    zoq_test::SendPointer(p_pDisplay, p_window, p_iType, p_iX, p_iY, Button1Mask);
}

// A window test run on each way the window's picture reaches the display:
// through the X server's shared memory (parameter true; Xvfb offers it) and
// through GL, as on a display without it (ZOQ_WINDOW_SHM=0 asks for that).
template <typename Base>
class OnBothPresentPaths : public Base, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        const char* was = getenv(standin::detail::kShmVariable);
        m_bHadVariable = was != nullptr;
        m_sVariable = was ? was : "";
        if (this->GetParam())
            unsetenv(standin::detail::kShmVariable);
        else
            setenv(standin::detail::kShmVariable, "0", 1);
        Base::SetUp();
    }
    void TearDown() override
    {
        Base::TearDown();
        if (m_bHadVariable)
            setenv(standin::detail::kShmVariable, m_sVariable.c_str(), 1);
        else
            unsetenv(standin::detail::kShmVariable);
    }
    // The open window shows its picture the way the test is for.
    static bool OnItsPath() { return standin::detail::ShmPresentOn() == GetParam(); }

    bool m_bHadVariable = false;
    std::string m_sVariable;
};

inline std::string PresentPathName(const testing::TestParamInfo<bool>& p_rInfo)
{
    return p_rInfo.param ? "SharedMemory" : "GL";
}

// Ends the frame as an app does and reads it back as the host does.
inline bool SwapAndRead(const TavuOpenGLConfig& p_rConfig, std::vector<uint8_t>& p_rPixels, int& p_rW, int& p_rH)
{
    eglSwapBuffers(p_rConfig.eglDisplay, p_rConfig.eglSurface);
    return standin::ReadFramePixels(p_rPixels, p_rW, p_rH);
}

// The colour of a pixel of an X image as 0xRRGGBB (the image is 24-bit
// TrueColor, as Xvfb's screen).
inline uint32_t ImagePixel(XImage* p_pImage, int p_iX, int p_iY)
{
    return (uint32_t)(XGetPixel(p_pImage, p_iX, p_iY) & 0xFFFFFF);
}

// The platform's own debug lines so far, for a failure's message (why a
// window did not open).
inline std::string PlatformLines()
{
    std::string lines;
    for (const std::string& line : standin::CapturedDebugLines()) lines += line + "\n";
    return lines;
}

}  // namespace platformtest
