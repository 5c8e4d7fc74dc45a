// Window mode on a private X server (Xvfb, when installed): the window's keys,
// mouse and close button become the device's buttons, touches and a close
// request, and the frame still reads back after the swap.
#include <GLES/gl.h>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ButtonMPI.h"
#include "EventMPI.h"
#include "PlatformTestSupport.h"
#include "TavuOpenGLConfig.h"

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platformtest {
namespace {

using namespace Quendrix::Tavu;

bool FindXvfb(std::string& p_sPath)
{
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) {
            p_sPath = candidate;
            return true;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

class ButtonLog : public IEventListener {
public:
    ButtonLog() : IEventListener(&kAllButtonEvents, 1) {}
    tEventStatus Notify(const IEventMessage& p_msg) override
    {
        m_lData.push_back(static_cast<const CButtonMessage&>(p_msg).GetButtonState());
        return kEventStatusOKConsumed;
    }
    std::vector<tButtonData> m_lData;
};

class WindowTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        std::string xvfb;
        if (!FindXvfb(xvfb)) GTEST_SKIP() << "Xvfb is not installed";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        m_iServer = fork();
        ASSERT_GE(m_iServer, 0);
        if (m_iServer == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                  (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p = {fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        m_sOldDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        standin::SetDisplayMode(standin::DisplayMode::Window);
        standin::SetScreenSize(320, 240);
    }
    void TearDown() override
    {
        if (m_iServer > 0) {
            kill(m_iServer, SIGTERM);
            waitpid(m_iServer, nullptr, 0);
            if (m_sOldDisplay.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", m_sOldDisplay.c_str(), 1);
        }
        PlatformTest::TearDown();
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

    pid_t m_iServer = -1;
    std::string m_sOldDisplay;
};

// The stand-in's window: the one top-level window on the private server.
Window FindWindow(Display* p_pDisplay)
{
    Window root = DefaultRootWindow(p_pDisplay), parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (XQueryTree(p_pDisplay, root, &root, &parent, &children, &count) && count > 0) found = children[count - 1];
    if (children) XFree(children);
    return found;
}

void SendKey(Display* p_pDisplay, Window p_window, KeySym p_key, bool p_bDown)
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

void SendMouse(Display* p_pDisplay, Window p_window, int p_iType, int p_iX, int p_iY)
{
    XEvent ev = {};
    ev.type = p_iType;
    if (p_iType == MotionNotify) {
        ev.xmotion.window = p_window;
        ev.xmotion.x = p_iX;
        ev.xmotion.y = p_iY;
        ev.xmotion.state = Button1Mask;
        ev.xmotion.same_screen = True;
        XSendEvent(p_pDisplay, p_window, True, PointerMotionMask, &ev);
        return;
    }
    ev.xbutton.window = p_window;
    ev.xbutton.button = Button1;
    ev.xbutton.x = p_iX;
    ev.xbutton.y = p_iY;
    ev.xbutton.same_screen = True;
    XSendEvent(p_pDisplay, p_window, True, p_iType == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
}

TEST_F(WindowTest, KeysMouseAndCloseBecomeDeviceInput)
{
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    eglSwapBuffers(config.eglDisplay, config.eglSurface);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(standin::ReadFramePixels(px, w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(std::vector<int>(px.begin(), px.begin() + 4), (std::vector<int>{0, 255, 0, 255}));

    {
        TavuOpenGLConfig second(2, 14);  // one screen: refused, the first keeps working
        EXPECT_FALSE(second.IsValid());
    }
    ASSERT_TRUE(standin::ReadFramePixels(px, w, h));

    ButtonLog buttons;
    CButtonMPI buttonService;
    buttonService.RegisterEventListener(&buttons);
    CTouchEventQueue touches;
    CEventMPI events;
    events.RegisterEventListener(&touches);

    Display* sender = XOpenDisplay(nullptr);
    ASSERT_NE(sender, nullptr);
    Window win = FindWindow(sender);
    ASSERT_NE(win, 0u);

    struct KeyCase {
        KeySym key;
        U32 uiButton;
    };
    const KeyCase keys[] = {{XK_Left, kButtonLeft}, {XK_Up, kButtonUp},          {XK_z, kButtonA},
                            {XK_x, kButtonB},       {XK_Escape, kButtonMenu},    {XK_p, kButtonPause},
                            {XK_h, kButtonHint},    {XK_q, kButtonLeftShoulder}, {XK_w, kButtonRightShoulder}};
    for (const KeyCase& k : keys) {
        buttons.m_lData.clear();
        SendKey(sender, win, k.key, true);
        SendKey(sender, win, k.key, false);
        XFlush(sender);
        ASSERT_TRUE(DispatchUntil([&] { return buttons.m_lData.size() >= 2; })) << k.key;
        EXPECT_EQ(buttons.m_lData[0].buttonState, k.uiButton) << k.key;
        EXPECT_EQ(buttons.m_lData[0].buttonTransition, k.uiButton) << k.key;
        EXPECT_EQ(buttons.m_lData[1].buttonState, 0u) << k.key;
    }

    SendMouse(sender, win, ButtonPress, 10, 20);
    SendMouse(sender, win, MotionNotify, 15, 25);
    SendMouse(sender, win, ButtonRelease, 16, 26);
    XFlush(sender);
    std::vector<tTouchData> got;
    ASSERT_TRUE(DispatchUntil([&] {
        std::vector<tTouchData>* q = touches.GetQueue();
        got.insert(got.end(), q->begin(), q->end());
        return got.size() >= 3;
    }));
    EXPECT_EQ(got[0].touchState, 1);
    EXPECT_EQ(got[0].x, 10);
    EXPECT_EQ(got[1].y, 25);
    EXPECT_EQ(got[2].touchState, 0);
    EXPECT_EQ(got[2].x, 16);

    EXPECT_FALSE(standin::CloseRequested());
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = win;
    close.xclient.message_type = XInternAtom(sender, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = (long)XInternAtom(sender, "WM_DELETE_WINDOW", False);
    XSendEvent(sender, win, False, NoEventMask, &close);
    XFlush(sender);
    EXPECT_TRUE(DispatchUntil([] { return standin::CloseRequested(); }));
    XCloseDisplay(sender);
}

}  // namespace
}  // namespace platformtest
