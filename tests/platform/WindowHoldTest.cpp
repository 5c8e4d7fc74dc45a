// One window for the apps of a run: held, it outlives an app's GL
// configuration, and the next app draws into the same window on GL's
// default state, nothing of the app before it left, not even a key it held.
// Let go, it closes.
#include "WindowTestSupport.h"

namespace platformtest {
namespace {

using namespace Quendrix::Tavu;

// Lets the window go however the test ends.
struct HeldWindow {
    HeldWindow() { standin::HoldWindow(true); }
    ~HeldWindow() { standin::HoldWindow(false); }
};

TEST_F(WindowTest, AHeldWindowServesTheNextAppOnFreshGL)
{
    HeldWindow held;
    WindowButtonLog buttons;
    GLuint texture = 0;
    {
        TavuOpenGLConfig first(2, 14);
        ASSERT_TRUE(first.IsValid()) << PlatformLines();
        ASSERT_NO_FATAL_FAILURE(ConnectToWindow());
        // The first app leaves its state behind: a clear colour, blending, a
        // texture bound; and a key held as it ends.
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(SwapAndRead(first, px, w, h));
        EXPECT_EQ(std::vector<int>(px.begin(), px.begin() + 4), (std::vector<int>{255, 0, 0, 255}));
        SendKey(m_pDisplay, m_win, XK_z, true);
        XFlush(m_pDisplay);
        ASSERT_TRUE(DispatchUntil([&] { return !buttons.m_lData.empty(); }));
        EXPECT_EQ(buttons.m_lData.back().buttonState, kButtonA);
    }
    // Between the apps the host sets the device up again: the window stays,
    // as it was shown.
    XSync(m_pDisplay, False);
    EXPECT_EQ(FindWindow(m_pDisplay), m_win);
    standin::Reset();
    standin::SetDebugEcho(false);
    standin::SetDisplayMode(standin::DisplayMode::Window);
    standin::SetScreenSize(320, 240);
    int width = 0, height = 0;
    bool fullscreen = true;
    EXPECT_TRUE(standin::GetWindowPlacement(width, height, fullscreen));
    EXPECT_EQ(640, width);
    EXPECT_EQ(480, height);
    EXPECT_FALSE(fullscreen);
    {
        TavuOpenGLConfig next(2, 14);
        ASSERT_TRUE(next.IsValid()) << PlatformLines();
        EXPECT_EQ(FindWindow(m_pDisplay), m_win);
        // GL's default state, and none of the first app's objects.
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(0, bound);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        GLfloat clear[4] = {1, 1, 1, 1};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ((std::vector<GLfloat>{0, 0, 0, 0}), std::vector<GLfloat>(clear, clear + 4));
        EXPECT_FALSE(glIsTexture(texture));
        // Its frame starts cleared, as a new window's does.
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(standin::ReadFramePixels(px, w, h));
        EXPECT_EQ(std::vector<int>(px.begin(), px.begin() + 4), (std::vector<int>{0, 0, 0, 0}));
        // The key the first app held is let go: nobody hears it.
        buttons.m_lData.clear();
        SendKey(m_pDisplay, m_win, XK_z, false);
        XFlush(m_pDisplay);
        DispatchFor(200);
        EXPECT_TRUE(buttons.m_lData.empty());
        // It draws and the window shows it.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(SwapAndRead(next, px, w, h));
        EXPECT_EQ(std::vector<int>(px.begin(), px.begin() + 4), (std::vector<int>{0, 0, 255, 255}));
        standin::PresentFrame();
        XImage* image = XGetImage(m_pDisplay, m_win, 0, 0, 4, 4, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(ImagePixel(image, 1, 1), 0x0000FFu);
        XDestroyImage(image);
    }
    // Let go with no app in it, it closes.
    standin::HoldWindow(false);
    XSync(m_pDisplay, False);
    EXPECT_EQ(FindWindow(m_pDisplay), 0u);
}

}  // namespace
}  // namespace platformtest
