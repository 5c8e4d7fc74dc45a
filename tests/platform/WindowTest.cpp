// Window mode on a private X server (Xvfb, when installed), one for the
// suite: the window's keys, mouse and close button become the device's
// buttons, touches and a close request; the window shows the frame scaled
// whole, or smoothed when fitted, through the X server's shared memory and
// through GL alike, and that memory is private to the process; hidden or out
// of focus it sleeps; gamepads (SDL's virtual ones) are buttons and tilt.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "WindowTestSupport.h"

namespace platformtest {
namespace {

using namespace Quendrix::Tavu;

TEST_F(WindowTest, KeysMouseAndCloseBecomeDeviceInput)
{
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(SwapAndRead(config, px, w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(std::vector<int>(px.begin(), px.begin() + 4), (std::vector<int>{0, 255, 0, 255}));

    {
        TavuOpenGLConfig second(2, 14);  // one screen: refused, the first keeps working
        EXPECT_FALSE(second.IsValid());
    }
    ASSERT_TRUE(standin::ReadFramePixels(px, w, h));

    WindowButtonLog buttons;
    WindowTouches touches;

    ASSERT_NO_FATAL_FAILURE(ConnectToWindow());

    struct KeyCase {
        KeySym key;
        U32 uiButton;
    };
    const KeyCase keys[] = {{XK_Left, kButtonLeft}, {XK_Up, kButtonUp},          {XK_z, kButtonA},
                            {XK_x, kButtonB},       {XK_Escape, kButtonMenu},    {XK_p, kButtonPause},
                            {XK_h, kButtonHint},    {XK_q, kButtonLeftShoulder}, {XK_w, kButtonRightShoulder}};
    for (const KeyCase& k : keys) {
        buttons.m_lData.clear();
        SendKey(m_pDisplay, m_win, k.key, true);
        SendKey(m_pDisplay, m_win, k.key, false);
        XFlush(m_pDisplay);
        ASSERT_TRUE(DispatchUntil([&] { return buttons.m_lData.size() >= 2; })) << k.key;
        EXPECT_EQ(buttons.m_lData[0].buttonState, k.uiButton) << k.key;
        EXPECT_EQ(buttons.m_lData[0].buttonTransition, k.uiButton) << k.key;
        EXPECT_EQ(buttons.m_lData[1].buttonState, 0u) << k.key;
    }

    // The window is twice the screen (the largest that fits 640x480): each
    // screen pixel is a 2x2 block. A mouse moves before it presses.
    SendMouse(m_pDisplay, m_win, MotionNotify, 10, 21);
    SendMouse(m_pDisplay, m_win, ButtonPress, 10, 21);
    SendMouse(m_pDisplay, m_win, MotionNotify, 15, 25);
    SendMouse(m_pDisplay, m_win, MotionNotify, 17, 27);
    SendMouse(m_pDisplay, m_win, ButtonRelease, 17, 27);
    XFlush(m_pDisplay);
    const std::vector<tTouchData> got =
        TouchesUntil(touches, [](const std::vector<tTouchData>& p_got) { return p_got.size() >= 4; });
    ASSERT_EQ(got.size(), 4u);
    const int expected[4][3] = {{1, 5, 10}, {1, 7, 12}, {1, 8, 13}, {0, 8, 13}};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].touchState, expected[i][0]) << i;
        EXPECT_EQ(got[i].x, expected[i][1]) << i;
        EXPECT_EQ(got[i].y, expected[i][2]) << i;
    }

    EXPECT_FALSE(standin::CloseRequested());
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = m_win;
    close.xclient.message_type = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = (long)XInternAtom(m_pDisplay, "WM_DELETE_WINDOW", False);
    XSendEvent(m_pDisplay, m_win, False, NoEventMask, &close);
    XFlush(m_pDisplay);
    EXPECT_TRUE(DispatchUntil([] { return standin::CloseRequested(); }));
}

void FillRect(int p_iX, int p_iY, int p_iW, int p_iH, float p_fR, float p_fG, float p_fB)
{
    glScissor(p_iX, p_iY, p_iW, p_iH);  // GL's rows count from the bottom; the test's pattern does not mind
    glClearColor(p_fR, p_fG, p_fB, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A channel (0 red, 1 green, 2 blue) of a pixel of an X image.
int ImageChannel(XImage* p_pImage, int p_iX, int p_iY, int p_iChannel)
{
    return (int)(ImagePixel(p_pImage, p_iX, p_iY) >> (16 - 8 * p_iChannel)) & 0xFF;
}

// Where GL's linear filter samples a texture of p_iSize texels for a window
// pixel whose centre lies p_dCentre texels from the edge: the two texels
// around that point (clamped to the edge) and the weight of the second.
double LinearTexels(double p_dCentre, int p_iSize, int& p_rFirst, int& p_rSecond)
{
    const double at = p_dCentre - 0.5;
    const double first = std::floor(at);
    p_rFirst = std::min(std::max((int)first, 0), p_iSize - 1);
    p_rSecond = std::min(std::max((int)first + 1, 0), p_iSize - 1);
    return at - first;
}

using WindowPresentTest = OnBothPresentPaths<WindowTest>;

// The window shows the frame the app drew (the one a headless run reads back)
// scaled by whole pixels, every window pixel the colour of its screen pixel;
// resized, the picture stays whole, centred, with black bars; fitted, every
// pixel is the frame smoothed. On both of the ways the picture reaches the
// display.
TEST_P(WindowPresentTest, TheWindowShowsTheFrameScaled)
{
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid());
    ASSERT_TRUE(OnItsPath()) << PlatformLines();
    glEnable(GL_SCISSOR_TEST);
    FillRect(0, 0, 320, 240, 0.2f, 0.4f, 0.6f);
    FillRect(7, 0, 1, 240, 1, 0, 0);    // one column
    FillRect(0, 5, 320, 1, 0, 1, 0);    // one row
    FillRect(100, 50, 3, 3, 1, 1, 0);   // a small block
    FillRect(319, 239, 1, 1, 1, 1, 1);  // the last pixel
    FillRect(0, 239, 2, 1, 1, 0, 1);    // the first pixels of the top row
    glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(SwapAndRead(config, frame, w, h));
    ASSERT_EQ(w, 320);
    auto framePixel = [&](int x, int y) {
        const uint8_t* p = &frame[(size_t)(y * w + x) * 4];
        return (uint32_t)(p[0] << 16 | p[1] << 8 | p[2]);
    };

    ASSERT_NO_FATAL_FAILURE(ConnectToWindow());
    standin::PresentFrame();
    XImage* image = XGetImage(m_pDisplay, m_win, 0, 0, 640, 480, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (ImagePixel(image, x, y) != framePixel(x / 2, y / 2)) ++wrong;
    EXPECT_EQ(wrong, 0) << "window pixels that are not their screen pixel's colour";
    EXPECT_EQ(ImagePixel(image, 0, 0), 0xFF00FFu) << "the top row at the top";
    XDestroyImage(image);

    // 640x400: the largest whole multiple is 1, so the picture is 320x240
    // from (160, 80), every pixel its screen pixel, black around it.
    XResizeWindow(m_pDisplay, m_win, 640, 400);
    XSync(m_pDisplay, False);
    ASSERT_TRUE(DispatchUntil([&] {
        XWindowAttributes attrs;
        return XGetWindowAttributes(m_pDisplay, m_win, &attrs) && attrs.height == 400;
    }));
    standin::DispatchEvents();
    standin::PresentFrame();
    image = XGetImage(m_pDisplay, m_win, 0, 0, 640, 400, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const uint32_t black = 0;
    wrong = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 160 && x < 480 && y >= 80 && y < 320;
            if (ImagePixel(image, x, y) != (inside ? framePixel(x - 160, y - 80) : black)) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "window pixels that are not their screen pixel's colour or the border's";
    XDestroyImage(image);

    // Fitted (F10): the picture 533x400 (400 * 4 / 3) from column 53, black
    // beside it, smoothed as GL's linear filter samples a texture clamped at
    // its edges: each pixel the four frame pixels around its centre, weighed
    // by nearness, within 3 of 255: the X server's filter weighs in steps of
    // 1/128 and GL's of 1/256, each of the two weights off by up to half a
    // step, and the sum is rounded.
    standin::SetFittedPicture(true);
    standin::PresentFrame();
    image = XGetImage(m_pDisplay, m_win, 0, 0, 640, 400, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int worst = 0, wrongBorder = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x < 53 || x >= 586) {
                wrongBorder += ImagePixel(image, x, y) != black;
                continue;
            }
            int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            const double fx = LinearTexels((x - 53 + 0.5) * 320.0 / 533.0, 320, x0, x1);
            const double fy = LinearTexels((y + 0.5) * 240.0 / 400.0, 240, y0, y1);
            for (int c = 0; c < 3; ++c) {
                auto channel = [&](int p_iX, int p_iY) {
                    return (double)((framePixel(p_iX, p_iY) >> (16 - 8 * c)) & 0xFF);
                };
                const double top = channel(x0, y0) * (1 - fx) + channel(x1, y0) * fx;
                const double bottom = channel(x0, y1) * (1 - fx) + channel(x1, y1) * fx;
                const double expected = top * (1 - fy) + bottom * fy;
                worst = std::max(worst, (int)std::lround(std::fabs(ImageChannel(image, x, y, c) - expected)));
            }
        }
    }
    EXPECT_LE(worst, 3) << "the largest difference from the frame smoothed";
    EXPECT_EQ(wrongBorder, 0) << "border pixels that are not black";
    XDestroyImage(image);
    standin::SetFittedPicture(false);
}

INSTANTIATE_TEST_SUITE_P(Paths, WindowPresentTest, testing::Values(true, false), PresentPathName);

// The System V shared memory segments this process made, as the kernel lists
// them: each one's key and permissions (octal, with the kernel's flags).
std::vector<std::pair<long, std::string>> OwnSegments()
{
    std::vector<std::pair<long, std::string>> found;
    std::ifstream list("/proc/sysvipc/shm");
    std::string line;
    std::getline(list, line);  // the heading
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0, size = 0, creator = 0;
        std::string perms;
        if ((fields >> key >> id >> perms >> size >> creator) && creator == (long)getpid())
            found.emplace_back(key, perms);
    }
    return found;
}

// The window's shared memory is one private segment, readable and writable
// by this user alone, marked for removal from the start (the kernel frees it
// when the last process detaches, however this one ends); it is gone once
// the window closes.
TEST_F(WindowTest, TheSharedMemoryIsPrivateAndGoesWithTheWindow)
{
    if (access("/proc/sysvipc/shm", R_OK) != 0) GTEST_SKIP() << "the kernel does not list its segments";
    const char* asked = getenv(standin::detail::kShmVariable);
    if (asked && std::string(asked) == "0") GTEST_SKIP() << "the run asks for the window's GL path";
    {
        TavuOpenGLConfig config(2, 14);
        ASSERT_TRUE(config.IsValid());
        ASSERT_TRUE(standin::detail::ShmPresentOn()) << PlatformLines();
        // 1000 marks the segment for removal (SHM_DEST); 600 the user alone.
        EXPECT_EQ(OwnSegments(), (std::vector<std::pair<long, std::string>>{{0, "1600"}}));
    }
    EXPECT_TRUE(OwnSegments().empty());
}

// Hidden or out of focus, the window sleeps as the device does; shown and
// focused again, it wakes.
TEST_F(WindowTest, HiddenOrUnfocusedTheWindowSleeps)
{
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid());
    ASSERT_NO_FATAL_FAILURE(ConnectToWindow());
    ASSERT_TRUE(DispatchUntil([&] { return !standin::WindowAsleep(); }));

    XUnmapWindow(m_pDisplay, m_win);
    XFlush(m_pDisplay);
    EXPECT_TRUE(DispatchUntil([] { return standin::WindowAsleep(); })) << "hidden";
    // Shown again and given the focus back, as a desktop gives it.
    XMapWindow(m_pDisplay, m_win);
    XSync(m_pDisplay, False);
    XSetInputFocus(m_pDisplay, m_win, RevertToNone, CurrentTime);
    XFlush(m_pDisplay);
    EXPECT_TRUE(DispatchUntil([] { return !standin::WindowAsleep(); })) << "shown again";

    XSetInputFocus(m_pDisplay, m_win, RevertToNone, CurrentTime);
    XFlush(m_pDisplay);
    DispatchFor(300);  // the focus settles
    EXPECT_FALSE(standin::WindowAsleep()) << "focused";
    XSetInputFocus(m_pDisplay, None, RevertToNone, CurrentTime);
    XFlush(m_pDisplay);
    EXPECT_TRUE(DispatchUntil([] { return standin::WindowAsleep(); })) << "focus lost";
    XSetInputFocus(m_pDisplay, m_win, RevertToNone, CurrentTime);
    XFlush(m_pDisplay);
    EXPECT_TRUE(DispatchUntil([] { return !standin::WindowAsleep(); })) << "focus back";
}

// Closes a virtual gamepad and pulls it out.
int Unplug(SDL_Joystick* p_pPad)
{
    const SDL_JoystickID id = SDL_JoystickInstanceID(p_pPad);
    SDL_JoystickClose(p_pPad);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i);
    return -1;
}

// A gamepad by SDL's standard mapping, plugged in while the game runs: its
// buttons are the device's, its left stick the d-pad and the tilt; pulled out,
// what it held is let go; plugged in again, it plays again.
TEST_F(WindowTest, GamepadsAreButtonsAndTilt)
{
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid());
    WindowButtonLog buttons;
    TiltLog tilt;
    CAccelerometerMPI accelerometer;
    accelerometer.RegisterEventListener(&tilt);

    auto plugIn = [&](SDL_Joystick*& p_rPad) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        p_rPad = SDL_JoystickOpen(index);
        ASSERT_NE(p_rPad, nullptr) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index));
        const SDL_JoystickID id = SDL_JoystickInstanceID(p_rPad);
        ASSERT_TRUE(DispatchUntil([&] { return SDL_GameControllerFromInstanceID(id) != nullptr; }))
            << "the desk opens it";
    };
    // One press and release of a pad button, as the device's button messages.
    auto press = [&](SDL_Joystick* p_pPad, int p_iButton) {
        buttons.m_lData.clear();
        SDL_JoystickSetVirtualButton(p_pPad, p_iButton, SDL_PRESSED);
        DispatchUntil([&] { return !buttons.m_lData.empty(); });
        SDL_JoystickSetVirtualButton(p_pPad, p_iButton, SDL_RELEASED);
        DispatchUntil([&] { return buttons.m_lData.size() >= 2; });
        return buttons.m_lData.empty() ? 0u : buttons.m_lData[0].buttonTransition;
    };

    SDL_Joystick* pad = nullptr;
    plugIn(pad);
    ASSERT_NE(pad, nullptr);
    struct PadCase {
        int iButton;
        U32 uiDevice;
    };
    const PadCase cases[] = {
        {SDL_CONTROLLER_BUTTON_A, kButtonA},
        {SDL_CONTROLLER_BUTTON_B, kButtonB},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kButtonLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kButtonRightShoulder},
        {SDL_CONTROLLER_BUTTON_START, kButtonPause},
        {SDL_CONTROLLER_BUTTON_BACK, kButtonMenu},
        {SDL_CONTROLLER_BUTTON_Y, kButtonHint},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kButtonUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kButtonDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kButtonLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kButtonRight},
    };
    for (const PadCase& c : cases) EXPECT_EQ(press(pad, c.iButton), c.uiDevice) << c.iButton;

    // The stick pushed up: the d-pad's up and the device tilted to climb; back
    // to rest: let go, level.
    buttons.m_lData.clear();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    ASSERT_TRUE(DispatchUntil([&] { return !buttons.m_lData.empty(); }));
    EXPECT_EQ(buttons.m_lData[0].buttonState, kButtonUp);
    ASSERT_FALSE(tilt.m_lData.empty());
    EXPECT_EQ(tilt.m_lData.back().accelX, standin::detail::kDeskTiltFull);
    EXPECT_EQ(tilt.m_lData.back().accelY, -standin::detail::kDeskGravity);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 16000);  // half down: a dive, the d-pad not yet
    ASSERT_TRUE(DispatchUntil([&] { return buttons.m_lData.size() >= 2; }));
    EXPECT_EQ(buttons.m_lData[1].buttonState, 0u);
    EXPECT_EQ(tilt.m_lData.back().accelX, -16000 * standin::detail::kDeskTiltFull / 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ASSERT_TRUE(DispatchUntil([&] { return buttons.m_lData.size() >= 3; }));
    EXPECT_EQ(buttons.m_lData[2].buttonState, kButtonRight);
    EXPECT_EQ(tilt.m_lData.back().accelX, 0) << "left and right do not tilt";
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);

    // Pulled out with A held: A is let go.
    buttons.m_lData.clear();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    ASSERT_TRUE(
        DispatchUntil([&] { return !buttons.m_lData.empty() && buttons.m_lData.back().buttonState == kButtonA; }));
    ASSERT_EQ(Unplug(pad), 0) << SDL_GetError();
    ASSERT_TRUE(DispatchUntil([&] { return buttons.m_lData.back().buttonState == 0; }));

    plugIn(pad);
    EXPECT_EQ(press(pad, SDL_CONTROLLER_BUTTON_B), kButtonB) << "plugged in again";
    Unplug(pad);
    standin::DispatchEvents();
    accelerometer.UnregisterEventListener(&tilt);
}

}  // namespace
}  // namespace platformtest
