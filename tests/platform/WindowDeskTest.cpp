// The window as a person at a desk meets it, on the private X server: the
// mouse touches the pixel under it wherever the picture sits in the window;
// keys, buttons and a press held when the window loses hold of them are let
// go; the window opens no larger than the desktop, as it was left, with the
// title's icon; asleep it shows the game paused; the frame loop's sleep
// watches descriptors and the window's connection, and a key pressed while it
// sleeps is heard at the next dispatch.
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "WindowTestSupport.h"

#include <X11/Xatom.h>

namespace platformtest {
namespace {

using namespace Quendrix::Tavu;

class WindowDeskTest : public WindowTest {
protected:
    void TearDown() override
    {
        standin::SetFittedPicture(false);
        standin::SetAsleep(false);
        WindowTest::TearDown();
    }

    // Resizes the window as a desktop does, and waits until the window's
    // code has heard of it.
    bool ResizeTo(Display* p_pDisplay, Window p_win, int p_iW, int p_iH)
    {
        XResizeWindow(p_pDisplay, p_win, (unsigned)p_iW, (unsigned)p_iH);
        XSync(p_pDisplay, False);
        int w = 0, h = 0;
        return DispatchUntil([&] {
            // The one SDL window open (their ids count up over the tests).
            SDL_Window* window = nullptr;
            for (Uint32 id = 1; id < 256 && !window; ++id) window = SDL_GetWindowFromID(id);
            if (window) SDL_GetWindowSize(window, &w, &h);
            return w == p_iW && h == p_iH;
        });
    }
};

// Issue-sized windows for the 480x272 screen: the picture at the largest
// whole multiple, centred, with bars beside it (1000x544) or above and below
// it (960x700); fitted, it fills 1000x700 less bars above and below. A click
// touches the screen pixel drawn under it (window pixel minus the bar,
// divided by the scale) and a click in a bar touches nothing.
TEST_F(WindowDeskTest, TouchesLandUnderTheMouseWhereverThePictureSits)
{
    standin::SetScreenSize(480, 272);
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid()) << PlatformLines();
    WindowTouches touches;
    ASSERT_NO_FATAL_FAILURE(ConnectToWindow());

    struct Case {
        int iWinW, iWinH;
        bool bFitted;
        int iClickX, iClickY;
        bool bTouches;
        int iX, iY;
    };
    const Case cases[] = {
        {1000, 544, false, 40, 40, true, 10, 20},  // bars of 20 left and right, twice the screen
        {1000, 544, false, 19, 40, false, 0, 0},   // in the left bar
        {1000, 544, false, 980, 40, false, 0, 0},  // in the right bar
        {1000, 544, false, 979, 543, true, 479, 271},
        {960, 700, false, 40, 118, true, 20, 20},  // bars of 78 above and below
        {960, 700, false, 40, 77, false, 0, 0},    // in the top bar
        {960, 700, false, 959, 621, true, 479, 271},
        {1000, 700, true, 500, 350, true, 240, 136},  // fitted: the middle is the middle
        {1000, 700, true, 500, 66, false, 0, 0},      // 1000x566 from row 67
    };
    for (const Case& c : cases) {
        standin::SetFittedPicture(c.bFitted);
        ASSERT_TRUE(ResizeTo(m_pDisplay, m_win, c.iWinW, c.iWinH)) << c.iWinW << "x" << c.iWinH;
        touches.GetQueue()->clear();
        SendMouse(m_pDisplay, m_win, MotionNotify, c.iClickX, c.iClickY);
        SendMouse(m_pDisplay, m_win, ButtonPress, c.iClickX, c.iClickY);
        SendMouse(m_pDisplay, m_win, ButtonRelease, c.iClickX, c.iClickY);
        XFlush(m_pDisplay);
        // A click in a bar is given the time a click inside takes to arrive.
        const std::vector<tTouchData> got = TouchesUntil(touches, [&](const std::vector<tTouchData>& p_got) {
            return p_got.size() >= 2 || (!c.bTouches && (DispatchFor(100), true));
        });
        const std::string where = std::to_string(c.iClickX) + "," + std::to_string(c.iClickY) + " in " +
                                  std::to_string(c.iWinW) + "x" + std::to_string(c.iWinH);
        if (!c.bTouches) {
            EXPECT_TRUE(got.empty()) << where;
            continue;
        }
        ASSERT_EQ(got.size(), 2u) << where;
        EXPECT_EQ((std::vector<int>{got[0].touchState, got[0].x, got[0].y}), (std::vector<int>{1, c.iX, c.iY}))
            << where;
        EXPECT_EQ((std::vector<int>{got[1].touchState, got[1].x, got[1].y}), (std::vector<int>{0, c.iX, c.iY}))
            << where;
    }
}

// A button is down while any key for it is held, and goes up when the last
// one does, whatever held it first: Alt pressed over a held Enter, or the
// button's other key.
TEST_F(WindowDeskTest, AButtonIsUpWhenItsLastKeyIs)
{
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid()) << PlatformLines();
    WindowButtonLog buttons;
    ASSERT_NO_FATAL_FAILURE(ConnectToWindow());

    struct Case {
        const char* szWhat;
        std::vector<std::pair<KeySym, bool>> lKeys;  // key, pressed
        U32 uiButton;
    };
    const Case cases[] = {
        {"Enter, Alt, Enter up, Alt up",
         {{XK_Return, true}, {XK_Alt_L, true}, {XK_Return, false}, {XK_Alt_L, false}},
         kButtonA},
        {"Z and Enter", {{XK_z, true}, {XK_Return, true}, {XK_z, false}, {XK_Return, false}}, kButtonA},
        {"Enter and Z", {{XK_Return, true}, {XK_z, true}, {XK_Return, false}, {XK_z, false}}, kButtonA},
        {"X and Backspace", {{XK_x, true}, {XK_BackSpace, true}, {XK_x, false}, {XK_BackSpace, false}}, kButtonB},
        {"Escape and Home", {{XK_Escape, true}, {XK_Home, true}, {XK_Escape, false}, {XK_Home, false}}, kButtonMenu},
    };
    for (const Case& c : cases) {
        buttons.m_lData.clear();
        // After each key the state the device holds: down from the first
        // press until the last key of the button comes up.
        int held = 0;
        for (size_t i = 0; i < c.lKeys.size(); ++i) {
            SendKey(m_pDisplay, m_win, c.lKeys[i].first, c.lKeys[i].second);
            XFlush(m_pDisplay);
            DispatchFor(60);
            if (c.lKeys[i].first != XK_Alt_L) held += c.lKeys[i].second ? 1 : -1;
            const U32 expected = held > 0 ? c.uiButton : 0;
            const U32 state = buttons.m_lData.empty() ? 0 : buttons.m_lData.back().buttonState;
            EXPECT_EQ(state, expected) << c.szWhat << ", after key " << i;
        }
        EXPECT_EQ(buttons.m_lData.size(), 2u) << c.szWhat << ": one press and one release";
    }
}

// A mouse press held when the window goes out of reach (out of focus,
// hidden) is let go where it was; the next click is a new touch there.
TEST_F(WindowDeskTest, AHeldTouchIsLetGoWhenTheWindowGoesOutOfReach)
{
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid()) << PlatformLines();
    WindowTouches touches;
    ASSERT_NO_FATAL_FAILURE(ConnectToWindow());
    // 320x240 at twice its size: the window point (2x, 2y) is (x, y).
    const int kAways = 2;
    for (int away = 0; away < kAways; ++away) {
        XSetInputFocus(m_pDisplay, m_win, RevertToNone, CurrentTime);
        XFlush(m_pDisplay);
        ASSERT_TRUE(DispatchUntil([] { return !standin::WindowAsleep(); }));
        DispatchFor(300);  // the focus settles
        touches.GetQueue()->clear();
        SendMouse(m_pDisplay, m_win, MotionNotify, 20, 30);
        SendMouse(m_pDisplay, m_win, ButtonPress, 20, 30);
        SendMouse(m_pDisplay, m_win, MotionNotify, 40, 50);
        XFlush(m_pDisplay);
        std::vector<tTouchData> got =
            TouchesUntil(touches, [](const std::vector<tTouchData>& p_got) { return p_got.size() >= 2; });
        ASSERT_EQ(got.size(), 2u);
        if (away == 0) {
            XSetInputFocus(m_pDisplay, None, RevertToNone, CurrentTime);
        } else {
            XUnmapWindow(m_pDisplay, m_win);
        }
        XFlush(m_pDisplay);
        got = TouchesUntil(touches, [](const std::vector<tTouchData>& p_got) { return !p_got.empty(); });
        ASSERT_EQ(got.size(), 1u) << (away == 0 ? "focus lost" : "hidden");
        EXPECT_EQ((std::vector<int>{got[0].touchState, got[0].x, got[0].y}), (std::vector<int>{0, 20, 25}));
        if (away == 1) {
            XMapWindow(m_pDisplay, m_win);
            XSync(m_pDisplay, False);
        }
        // The button comes up out of the window's reach; the next click is
        // a press of its own.
        XSetInputFocus(m_pDisplay, m_win, RevertToNone, CurrentTime);
        XFlush(m_pDisplay);
        ASSERT_TRUE(DispatchUntil([] { return !standin::WindowAsleep(); }));
        // SDL takes a press that comes within 10 ms of the window's focus for
        // the click that focused it, and drops it: the click comes later.
        DispatchFor(100);
        SendMouse(m_pDisplay, m_win, ButtonRelease, 60, 70);
        SendMouse(m_pDisplay, m_win, MotionNotify, 100, 110);
        SendMouse(m_pDisplay, m_win, ButtonPress, 100, 110);
        SendMouse(m_pDisplay, m_win, ButtonRelease, 100, 110);
        XFlush(m_pDisplay);
        got = TouchesUntil(touches, [](const std::vector<tTouchData>& p_got) { return p_got.size() >= 2; });
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ((std::vector<int>{got[0].touchState, got[0].x, got[0].y}), (std::vector<int>{1, 50, 55}));
        EXPECT_EQ((std::vector<int>{got[1].touchState, got[1].x, got[1].y}), (std::vector<int>{0, 50, 55}));
    }
}

// The window's size on the 640x480 desktop: a scale that does not fit opens
// the largest that does, a screen larger than the desktop opens fitted to it
// (each with one line saying so), and a size kept from the last run opens as
// it was; its size and fullscreen are kept when it closes.
TEST_F(WindowDeskTest, TheWindowOpensNoLargerThanTheDesktopAndAsItWasLeft)
{
    struct Case {
        int iScreenW, iScreenH, iScale, iKeptW, iKeptH, iW, iH;
        const char* szNotice;  // a part of the line, null for none
    };
    const Case cases[] = {
        {320, 240, 3, 0, 0, 640, 480, "--scale 3 (960x720) is larger than the desktop (640x480): it opens at 640x480"},
        {1024, 600, 0, 0, 0, 640, 375, "the desktop (640x480) is smaller than the screen (1024x600)"},
        {320, 240, 0, 500, 300, 500, 300, nullptr},
        {320, 240, 0, 2000, 300, 640, 480, nullptr},  // kept on a larger desktop: fitted quietly
    };
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (const Case& c : cases) {
        standin::SetScreenSize(c.iScreenW, c.iScreenH);
        standin::SetWindowScale(c.iScale);
        standin::SetWindowPlacement(c.iKeptW, c.iKeptH, false);
        standin::SetDebugCapture(true);
        standin::ClearCapturedDebugLines();
        {
            TavuOpenGLConfig config(2, 14);
            ASSERT_TRUE(config.IsValid()) << PlatformLines();
            m_win = FindWindow(m_pDisplay);
            ASSERT_NE(m_win, 0u);
            XWindowAttributes attrs;
            ASSERT_TRUE(XGetWindowAttributes(m_pDisplay, m_win, &attrs));
            EXPECT_EQ((std::vector<int>{attrs.width, attrs.height}), (std::vector<int>{c.iW, c.iH}))
                << c.iScreenW << "x" << c.iScreenH << " scale " << c.iScale;
            int notices = 0;
            for (const std::string& line : standin::CapturedDebugLines())
                notices += c.szNotice && line.find(c.szNotice) != std::string::npos;
            EXPECT_EQ(notices, c.szNotice ? 1 : 0) << (c.szNotice ? c.szNotice : "no line");
            if (c.iKeptW == 500) {
                ASSERT_TRUE(ResizeTo(m_pDisplay, m_win, 600, 400));
            }
        }
        int w = 0, h = 0;
        bool full = true;
        ASSERT_TRUE(standin::GetWindowPlacement(w, h, full));
        const bool resized = c.iKeptW == 500;
        EXPECT_EQ((std::vector<int>{w, h, full}), (std::vector<int>{resized ? 600 : c.iW, resized ? 400 : c.iH, 0}));
    }
    standin::SetWindowScale(0);
    standin::SetWindowPlacement(0, 0, false);
}

// The title's icon (icons/zoq-64.png) is the window's; without one the
// window opens all the same.
TEST_F(WindowDeskTest, TheWindowWearsTheTitlesIcon)
{
    const std::filesystem::path title =
        std::filesystem::temp_directory_path() / ("zoq_icon_" + std::to_string(getpid()));
    std::filesystem::create_directories(title / "icons");
    // A 64x64 picture whose pixel (x, y) is red x * 4, green y * 4, blue 200,
    // opaque.
    std::vector<png_byte> pixels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            png_byte* p = &pixels[(size_t)(y * 64 + x) * 4];
            p[0] = (png_byte)(x * 4);
            p[1] = (png_byte)(y * 4);
            p[2] = 200;
            p[3] = 255;
        }
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = 64;
    image.height = 64;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, (title / "icons/zoq-64.png").c_str(), 0, pixels.data(), 0, nullptr));

    ASSERT_NO_FATAL_FAILURE(Connect());
    const Atom iconAtom = XInternAtom(m_pDisplay, "_NET_WM_ICON", False);
    for (bool withIcon : {true, false}) {
        standin::SetTitlePath(withIcon ? title.string() : "/nonexistent/");
        TavuOpenGLConfig config(2, 14);
        ASSERT_TRUE(config.IsValid()) << PlatformLines();
        m_win = FindWindow(m_pDisplay);
        ASSERT_NE(m_win, 0u);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(m_pDisplay, m_win, iconAtom, 0, 1 << 16, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data);
        if (!withIcon) {
            EXPECT_EQ(count, 0u) << "no icon file, no icon";
        } else {
            // Width, height, then one ARGB value a pixel (longs, as X gives them).
            ASSERT_EQ(count, 2u + 64u * 64u);
            const long* values = reinterpret_cast<const long*>(data);
            EXPECT_EQ(values[0], 64);
            EXPECT_EQ(values[1], 64);
            EXPECT_EQ((unsigned long)values[2 + 5 * 64 + 3] & 0xFFFFFFFFul,
                      0xFF000000ul | (12ul << 16) | (20ul << 8) | 200ul);
        }
        if (data) XFree(data);
    }
    std::filesystem::remove_all(title);
}

using WindowPausedTest = OnBothPresentPaths<WindowDeskTest>;

// Asleep, the window shows the last frame dimmed under a pause sign and says
// "paused" in its title; what the game draws then does not show. Awake, the
// game's frames show again. On both of the ways the picture reaches the
// display.
TEST_P(WindowPausedTest, AsleepTheWindowShowsTheGamePaused)
{
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid()) << PlatformLines();
    ASSERT_TRUE(OnItsPath()) << PlatformLines();
    ASSERT_NO_FATAL_FAILURE(ConnectToWindow());
    auto title = [&] {
        char* name = nullptr;
        std::string text;
        if (XFetchName(m_pDisplay, m_win, &name) && name) text = name;
        if (name) XFree(name);
        return text;
    };
    auto show = [&](float p_fR, float p_fG, float p_fB) {
        glClearColor(p_fR, p_fG, p_fB, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        eglSwapBuffers(config.eglDisplay, config.eglSurface);
        standin::PresentFrame();
        XSync(m_pDisplay, False);
        return XGetImage(m_pDisplay, m_win, 0, 0, 640, 480, AllPlanes, ZPixmap);
    };
    XImage* image = show(0, 1, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImagePixel(image, 10, 10), 0x00FF00u);
    XDestroyImage(image);
    EXPECT_EQ(title(), "Sky Sums");

    standin::SetAsleep(true);
    EXPECT_EQ(title(), "Sky Sums (paused)");
    image = show(1, 0, 0);  // the game's red does not show
    ASSERT_NE(image, nullptr);
    // The green dimmed to 95/255 (a black shade of alpha 160 over it), and
    // the two white bars of the pause sign at the middle's height.
    const uint32_t corner = ImagePixel(image, 10, 10);
    EXPECT_EQ(corner & 0xFF00FFu, 0u);
    EXPECT_NEAR((int)((corner >> 8) & 0xFF), 95, 2);
    int white = 0;
    for (int x = 0; x < 640; ++x) white += ImagePixel(image, x, 240) == 0xFFFFFFu;
    EXPECT_EQ(white, 60) << "the pause sign: two bars a quarter of a quarter of 480 wide";
    EXPECT_EQ(ImagePixel(image, 320, 240), corner) << "between the bars";
    XDestroyImage(image);

    standin::SetAsleep(false);
    EXPECT_EQ(title(), "Sky Sums");
    image = show(1, 0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImagePixel(image, 320, 240), 0xFF0000u);
    XDestroyImage(image);
}

INSTANTIATE_TEST_SUITE_P(Paths, WindowPausedTest, testing::Values(true, false), PresentPathName);

using Clock = std::chrono::steady_clock;

// Whether p_iFd has something to read now.
bool Readable(int p_iFd)
{
    pollfd fd = {p_iFd, POLLIN, 0};
    return poll(&fd, 1, 0) == 1;
}

// The frame loop's sleep lasts until its time whatever comes meanwhile, and
// tells which of the caller's descriptors became readable, before it or
// during it, taking nothing from them; a time already passed returns at once
// with what is readable then.
TEST_F(WindowDeskTest, TheSleepLastsItsTimeAndTellsWhatBecameReadable)
{
    int before[2], during[2], never[2];
    ASSERT_EQ(0, pipe(before));
    ASSERT_EQ(0, pipe(during));
    ASSERT_EQ(0, pipe(never));
    const char byte = 1;
    ASSERT_EQ(1, write(before[1], &byte, 1));
    const int fds[] = {before[0], during[0], never[0]};
    const auto start = Clock::now();
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(1, write(during[1], &byte, 1));
    });
    const uint32_t ready = standin::SleepUntil(start + std::chrono::milliseconds(60), fds, 3);
    const auto slept = Clock::now() - start;
    writer.join();
    EXPECT_EQ(ready, 0x3u);
    EXPECT_GE(slept, std::chrono::milliseconds(60));
    EXPECT_TRUE(Readable(before[0]));
    EXPECT_TRUE(Readable(during[0]));

    const auto late = Clock::now();
    EXPECT_EQ(standin::SleepUntil(late - std::chrono::milliseconds(5), fds, 3), 0x3u);
    EXPECT_LT(Clock::now() - late, std::chrono::milliseconds(20));
    EXPECT_EQ(standin::SleepUntil(Clock::now() + std::chrono::milliseconds(5), fds + 2, 1), 0u);
    for (int* p : {before, during, never}) {
        close(p[0]);
        close(p[1]);
    }
}

// A key pressed while the frame loop sleeps is the device's button at the
// next dispatch however it reached the window: sent during the sleep, after
// frames in which nothing came (more than the dispatches that may leave the
// window's events unasked), sent before the sleep, or read off the
// connection by a picture being shown before the sleep (the sleep then hears
// nothing come on it).
TEST_F(WindowDeskTest, AKeyPressedWhileTheLoopSleepsIsHeardAtTheNextDispatch)
{
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid()) << PlatformLines();
    WindowButtonLog buttons;
    ASSERT_NO_FATAL_FAILURE(ConnectToWindow());
    XSetInputFocus(m_pDisplay, m_win, RevertToNone, CurrentTime);
    XFlush(m_pDisplay);
    ASSERT_TRUE(DispatchUntil([] { return !standin::WindowAsleep(); }));
    DispatchFor(300);  // the focus settles
    enum class Sent { DuringTheSleep, BeforeTheSleep, BeforeAPictureShown };
    struct Case {
        Sent eSent;
        int iQuietFrames;  // frames in which nothing comes, first
        const char* szName;
    };
    const Case cases[] = {
        {Sent::DuringTheSleep, 0, "during the sleep"},
        {Sent::DuringTheSleep, 2 * standin::kQuietDispatches + 3, "during the sleep, after quiet frames"},
        {Sent::BeforeTheSleep, 5, "before the sleep"},
        {Sent::BeforeAPictureShown, 5, "before a picture shown"},
        {Sent::BeforeAPictureShown, 0, "before a picture shown, at once"},
    };
    const auto frame = std::chrono::milliseconds(2);
    GLfixed red = 0;
    for (const Case& c : cases) {
        for (int i = 0; i < c.iQuietFrames; ++i) {
            standin::SleepUntil(Clock::now() + frame);
            standin::DispatchEvents();
        }
        buttons.m_lData.clear();
        std::thread sender;
        if (c.eSent == Sent::DuringTheSleep) {
            sender = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                SendKey(m_pDisplay, m_win, XK_z, true);
                XFlush(m_pDisplay);
            });
        } else {
            SendKey(m_pDisplay, m_win, XK_z, true);
            XSync(m_pDisplay, False);
        }
        if (c.eSent == Sent::BeforeAPictureShown) {
            // A new picture, so that the window shows it.
            red = red == 0xC000 ? 0x4000 : 0xC000;
            glClearColorx(red, 0, 0, 0x10000);
            glClear(GL_COLOR_BUFFER_BIT);
            eglSwapBuffers(config.eglDisplay, config.eglSurface);
            const uint64_t shown = standin::GetWindowFrameStats().uiShown;
            standin::PresentFrame();
            ASSERT_EQ(standin::GetWindowFrameStats().uiShown, shown + 1) << c.szName;
        }
        standin::SleepUntil(Clock::now() + std::chrono::milliseconds(60));
        if (sender.joinable()) sender.join();
        standin::DispatchEvents();
        ASSERT_EQ(buttons.m_lData.size(), 1u) << c.szName;
        EXPECT_EQ(buttons.m_lData[0].buttonState, kButtonA) << c.szName;
        SendKey(m_pDisplay, m_win, XK_z, false);
        XFlush(m_pDisplay);
        ASSERT_TRUE(DispatchUntil([&] { return buttons.m_lData.size() >= 2; })) << c.szName;
        EXPECT_EQ(buttons.m_lData[1].buttonState, 0u) << c.szName;
    }
}

}  // namespace
}  // namespace platformtest
