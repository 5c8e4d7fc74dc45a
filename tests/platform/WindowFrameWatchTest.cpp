// A window draws and shows a frame only when its picture may differ from the
// one shown: a frame that repeats, from a full clear, the calls of the four
// frames before it has its draws dropped and is not shown; the first frame
// that differs after them is drawn at its end from its kept calls, as it
// would have been drawn, and shown. Frames that draw over what the frames
// before left, or from the app's own memory, are always drawn. Asleep, the
// window keeps the last frame's picture.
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
        standin::SetAsleep(false);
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

    // A frame drawn as the engine draws: quads whose corners go one after
    // the other through one buffer, a capability set only when the app's
    // own record of it says it changes, a texture, a matrix. Two
    // translucent quads; the changed frame adds an opaque textured one,
    // moved by the model-view matrix, and leaves blending off after it.
    void EngineFrame(bool p_bChanged)
    {
        if (m_uStream == 0) {
            glGenBuffers(1, &m_uStream);
            glGenTextures(1, &m_uTexture);
            glBindTexture(GL_TEXTURE_2D, m_uTexture);
            const GLubyte texels[] = {255, 255, 0, 255, 0, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        }
        glClearColorx(0, 0, 0x8000, 0x10000);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindBuffer(GL_ARRAY_BUFFER, m_uStream);
        glEnableClientState(GL_VERTEX_ARRAY);
        Blend(true);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Quad(-0.8f, 0.2f, 0x10000, 0, 0);
        Quad(-0.5f, 0.5f, 0, 0x10000, 0);
        if (p_bChanged) {
            Blend(false);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_uTexture);
            glEnable(GL_TEXTURE_2D);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            const GLfixed moved[16] = {0x10000, 0, 0,       0, 0,      0x10000, 0, 0,
                                       0,       0, 0x10000, 0, 0x4000, 0x4000,  0, 0x10000};
            glLoadMatrixx(moved);
            glClientActiveTexture(GL_TEXTURE0);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            Quad(-0.4f, 0.4f, 0x10000, 0x10000, 0x10000, true);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_TEXTURE_2D);
        }
        EndFrame();
    }
    void Blend(bool p_bOn)
    {
        if (m_bBlend == p_bOn) return;
        if (p_bOn)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        m_bBlend = p_bOn;
    }
    // A square from (p_fLow, p_fLow) to (p_fHigh, p_fHigh), half transparent
    // unless textured.
    void Quad(GLfloat p_fLow, GLfloat p_fHigh, GLfixed p_r, GLfixed p_g, GLfixed p_b, bool p_bTextured = false)
    {
        const GLfloat data[] = {p_fLow, p_fLow, p_fHigh, p_fLow, p_fLow, p_fHigh, p_fHigh, p_fHigh,
                                0,      0,      1,       0,      0,      1,       1,       1};
        glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_DYNAMIC_DRAW);
        glVertexPointer(2, GL_FLOAT, 0, nullptr);
        if (p_bTextured) glTexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(8 * sizeof(GLfloat)));
        glColor4x(p_r, p_g, p_b, p_bTextured ? 0x10000 : 0x8000);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    std::vector<uint8_t> Picture()
    {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(standin::ReadFramePixels(px, w, h));
        return px;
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
    GLuint m_uStream = 0;
    GLuint m_uTexture = 0;
    bool m_bBlend = false;  // the app's record of GL_BLEND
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

    // The quad changes: its first frame's draws were dropped, and it is drawn
    // at its end from its kept calls and shown; so is the next (it repeats
    // no four frames before it).
    from = standin::GetWindowFrameStats();
    Frame(40, 120);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{1, 1}));
    EXPECT_EQ(WindowGrey(320, 240), 120) << "the new picture at once";
    ASSERT_TRUE(standin::ReadFramePixels(px, w, h));
    EXPECT_EQ(px[((size_t)h / 2 * (size_t)w + (size_t)w / 2) * 4], 120);
    Frame(40, 120);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{2, 2}));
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

// The first frame that differs from a settled run, its draws dropped, is
// drawn at its end from its kept calls: the picture is the one the frame
// draws when it is drawn as it comes, though it left state changed that
// its first draws found as the frames before left it (blending, on until it
// turned it off). The frame after it finds the state the frame left.
TEST_F(WindowFrameWatchTest, AFrameDrawnFromItsKeptCallsIsTheFrameItsCallsDraw)
{
    for (int i = 0; i < 8; ++i) EngineFrame(false);
    const std::vector<uint8_t> still = Picture();
    standin::DrawThisFrame();
    EngineFrame(true);
    const std::vector<uint8_t> changed = Picture();
    ASSERT_NE(still, changed);
    for (int i = 0; i < 8; ++i) EngineFrame(false);
    EXPECT_EQ(Picture(), still);
    const standin::WindowFrameStats from = standin::GetWindowFrameStats();
    EngineFrame(true);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{1, 1}));
    EXPECT_TRUE(Picture() == changed) << "the changed frame drawn from its kept calls";
    EngineFrame(true);
    EXPECT_TRUE(Picture() == changed) << "the frame after it";
}

// Asleep, the window shows the picture of the last frame the app drew,
// dimmed, for the whole sleep, and that picture is the one read back (as
// headless), whichever frame the sleep falls on around a change of a still
// picture: before the change, right after the changed frame (whose draws
// were dropped: its picture is drawn from its calls), or later.
TEST_F(WindowFrameWatchTest, AsleepThePictureIsTheLastFrameDrawnWhereverTheSleepFalls)
{
    for (int iChanged : {0, 1, 2, 3}) {  // frames of the new picture before the sleep
        SCOPED_TRACE(std::to_string(iChanged) + " frame(s) of the new picture");
        for (int i = 0; i < 8; ++i) Frame(40, 200);
        for (int i = 0; i < iChanged; ++i) Frame(40, 120);
        const int drawn = iChanged > 0 ? 120 : 200;
        standin::SetAsleep(true);
        for (int i = 0; i < 3; ++i) {
            // Asleep, the app draws nothing; the frame's picture is read as
            // the host reads a screenshot's.
            standin::DrawThisFrame();
            standin::PresentFrame();
            std::vector<uint8_t> px;
            int w = 0, h = 0;
            ASSERT_TRUE(standin::ReadFramePixels(px, w, h)) << i;
            EXPECT_EQ(px[((size_t)h / 2 * (size_t)w + (size_t)w / 2) * 4], drawn) << i;
            EXPECT_EQ(px[((size_t)5 * (size_t)w + 5) * 4], 40) << i;
            // Dimmed by black at 160/255: 95/255 of the grey is left.
            EXPECT_NEAR(WindowGrey(200, 240), drawn * 95 / 255, 2) << i;
            EXPECT_NEAR(WindowGrey(5, 5), 40 * 95 / 255, 2) << i;
        }
        standin::SetAsleep(false);
    }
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
