// A window draws and shows a frame only when its picture may differ from the
// one shown: a frame that repeats, from a full clear, the calls of the four
// frames before it has its draws dropped and is not shown; the first frame
// that differs after them is not drawn either (its picture is not known), and
// the one after it is drawn and shown. Frames that draw over what the frames
// before left, or from the app's own memory, are always drawn.
#include <GLES/glext.h>

#include <cstdio>
#include <set>

#include "FrameWatch.h"
#include "WindowTestSupport.h"

namespace platformtest {
namespace {

using namespace Quendrix::Tavu;

class WindowFrameWatchTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        m_pConfig.reset(new TavuOpenGLConfig(2, 14));
        ASSERT_TRUE(m_pConfig->IsValid()) << PlatformLines();
        ASSERT_NO_FATAL_FAILURE(ConnectToWindow());
        // A quad over the middle of the screen, in a buffer, as the engine
        // draws; its upload ends a frame of its own.
        const GLfloat quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        glGenBuffers(1, &m_uBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_uBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        EndFrame();
    }
    void TearDown() override
    {
        m_pConfig.reset();
        WindowTest::TearDown();
    }

    void EndFrame()
    {
        eglSwapBuffers(m_pConfig->eglDisplay, m_pConfig->eglSurface);
        standin::PresentFrame();
    }

    // One frame: the screen cleared to p_iClear (0 to 255 grey), unless
    // p_bScissored clears only a part, and the quad drawn in p_iQuad grey
    // from the buffer, or from the app's memory.
    void Frame(int p_iClear, int p_iQuad, bool p_bScissored = false, bool p_bFromMemory = false)
    {
        const GLfixed clear = p_iClear * 0x10000 / 255, quad = p_iQuad * 0x10000 / 255;
        glClearColorx(clear, clear, clear, 0x10000);
        if (p_bScissored) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 100, 100);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        if (p_bScissored) glDisable(GL_SCISSOR_TEST);
        static const GLfloat s_quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        glBindBuffer(GL_ARRAY_BUFFER, p_bFromMemory ? 0 : m_uBuffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, p_bFromMemory ? s_quad : nullptr);
        glColor4x(quad, quad, quad, 0x10000);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        EndFrame();
    }

    // The grey of the window's pixel (x, y), from its red.
    int WindowGrey(int p_iX, int p_iY)
    {
        XSync(m_pDisplay, False);
        XImage* image = XGetImage(m_pDisplay, m_win, p_iX, p_iY, 1, 1, AllPlanes, ZPixmap);
        if (!image) return -1;
        const int grey = (int)(ImagePixel(image, 0, 0) >> 16);
        XDestroyImage(image);
        return grey;
    }

    // Drawn and shown frames since p_rFrom.
    static std::pair<uint64_t, uint64_t> Since(const standin::WindowFrameStats& p_rFrom)
    {
        const standin::WindowFrameStats now = standin::GetWindowFrameStats();
        return {now.uiDrawn - p_rFrom.uiDrawn, now.uiShown - p_rFrom.uiShown};
    }

    std::unique_ptr<TavuOpenGLConfig> m_pConfig;
    GLuint m_uBuffer = 0;
};

TEST_F(WindowFrameWatchTest, AStillPictureIsDrawnAndShownUntilItSettles)
{
    // The window is twice the 320x240 screen: its middle is the quad's, its
    // corner the clear's.
    standin::WindowFrameStats from = standin::GetWindowFrameStats();
    for (int i = 0; i < 10; ++i) Frame(40, 200);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{4, 4})) << "drawn and shown";
    EXPECT_EQ(WindowGrey(320, 240), 200);
    EXPECT_EQ(WindowGrey(5, 5), 40);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(standin::ReadFramePixels(px, w, h)) << "a still frame's picture is the one drawn";
    EXPECT_EQ(px[((size_t)h / 2 * (size_t)w + (size_t)w / 2) * 4], 200);

    // The quad changes: its first frame is neither drawn nor shown, and its
    // picture cannot be read; the next is drawn and shown.
    from = standin::GetWindowFrameStats();
    Frame(40, 120);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{0, 0}));
    EXPECT_EQ(WindowGrey(320, 240), 200) << "the last picture stays";
    EXPECT_FALSE(standin::ReadFramePixels(px, w, h));
    Frame(40, 120);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{1, 1}));
    EXPECT_EQ(WindowGrey(320, 240), 120);

    // Settled again, a frame whose picture will be read is drawn all the
    // same, and shown only when it differs.
    for (int i = 0; i < 6; ++i) Frame(40, 120);
    from = standin::GetWindowFrameStats();
    standin::DrawThisFrame();
    Frame(40, 120);
    EXPECT_EQ(Since(from).first, 1u);
    ASSERT_TRUE(standin::ReadFramePixels(px, w, h));
    EXPECT_EQ(px[((size_t)h / 2 * (size_t)w + (size_t)w / 2) * 4], 120);
}

// Frames that repeat but whose picture depends on more than their calls: a
// clear of a part of the screen leaves the rest as the frames before left
// it, and a draw from the app's memory reads what the calls do not hold.
TEST_F(WindowFrameWatchTest, FramesThatDependOnMoreThanTheirCallsAreAlwaysDrawn)
{
    struct Case {
        const char* szWhat;
        bool bScissored;
        bool bFromMemory;
    };
    const Case cases[] = {{"a clear of a part", true, false}, {"a draw from memory", false, true}};
    for (const Case& c : cases) {
        const standin::WindowFrameStats from = standin::GetWindowFrameStats();
        for (int i = 0; i < 8; ++i) Frame(40, 200, c.bScissored, c.bFromMemory);
        EXPECT_EQ(Since(from).first, 8u) << c.szWhat;
        EXPECT_EQ(WindowGrey(320, 240), 200) << c.szWhat;
    }
}

#ifdef ZOQ_GAME_MODULE
// Every GL function the game module calls is one the platform watches or
// knows to change nothing drawn: a new one would go unseen, and a window
// could keep an old picture.
TEST(FrameWatchCoverage, EveryGLFunctionTheGameCallsIsWatched)
{
    const std::vector<const char*>& known = standin::detail::WatchedGLFunctions();
    const std::set<std::string> watched(known.begin(), known.end());
    FILE* nm = popen("nm -D --undefined-only '" ZOQ_GAME_MODULE "' 2>/dev/null", "r");
    ASSERT_NE(nm, nullptr);
    char line[512];
    std::vector<std::string> called, unwatched;
    while (fgets(line, sizeof(line), nm)) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        if (name.compare(0, 2, "gl") != 0) continue;
        called.push_back(name);
        if (!watched.count(name)) unwatched.push_back(name);
    }
    pclose(nm);
    EXPECT_GT(called.size(), 20u) << "the game module's GL calls were not read";
    EXPECT_EQ(unwatched, std::vector<std::string>());
}
#endif

}  // namespace
}  // namespace platformtest
