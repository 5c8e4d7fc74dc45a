// The display reports the host's screen; the GL configuration gives a live
// OpenGL ES 1.1 context whose frame the host reads back after the swap.
#include <GLES/gl.h>

#include "DisplayMPI.h"
#include "PlatformTestSupport.h"
#include "TavuOpenGLConfig.h"

namespace platformtest {
namespace {

using namespace Quendrix::Tavu;

class DisplayTest : public PlatformTest {};

TEST_F(DisplayTest, ScreenStatsOfEachMode)
{
    struct Case {
        int iWidth, iHeight;
    };
    const Case modes[] = {{320, 240}, {480, 272}, {1024, 600}};
    for (const Case& m : modes) {
        standin::SetScreenSize(m.iWidth, m.iHeight);
        CDisplayMPI display;
        const tDisplayScreenStats* stats = display.GetScreenStats(kDisplayScreenAllScreens);
        ASSERT_NE(stats, nullptr);
        // Callers read the height and the width as the first two 16-bit words.
        const uint16_t* words = reinterpret_cast<const uint16_t*>(stats);
        EXPECT_EQ(words[0], m.iHeight);
        EXPECT_EQ(words[1], m.iWidth);
    }
    standin::SetScreenSize(0, 10);  // refused, the last size stays
    EXPECT_EQ(standin::ScreenWidth(), 1024);
}

TEST_F(DisplayTest, ContextFrameReadsBackAfterSwap)
{
    standin::SetScreenSize(320, 240);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(standin::ReadFramePixels(px, w, h)) << "no configuration yet";
    {
        TavuOpenGLConfig config(2, 14);
        ASSERT_TRUE(config.IsValid());
        // Callers take the display and the surface as the first and third words.
        void* const* words = reinterpret_cast<void* const*>(&config);
        EXPECT_EQ(words[0], config.eglDisplay);
        EXPECT_EQ(words[2], config.eglSurface);
        EXPECT_EQ(eglGetCurrentContext(), config.eglContext);

        glViewport(0, 0, 320, 240);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 230, 10, 10);  // top-left corner of the screen
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        EXPECT_TRUE(eglSwapBuffers(config.eglDisplay, config.eglSurface));

        ASSERT_TRUE(standin::ReadFramePixels(px, w, h));
        ASSERT_EQ(w, 320);
        ASSERT_EQ(h, 240);
        auto pixel = [&](int x, int y) {
            const uint8_t* p = &px[(size_t)(y * w + x) * 4];
            return std::vector<int>{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0, 255})) << "top row first";
        EXPECT_EQ(pixel(9, 9), (std::vector<int>{255, 0, 0, 255}));
        EXPECT_EQ(pixel(10, 0), (std::vector<int>{0, 0, 255, 255}));
        EXPECT_EQ(pixel(319, 239), (std::vector<int>{0, 0, 255, 255}));
    }
    EXPECT_FALSE(standin::ReadFramePixels(px, w, h)) << "configuration deleted";
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

// With drawing off the context stands on a 1x1 surface and the draw calls are
// dropped; state calls and clears still run; with drawing back on, draws reach
// the screen's surface again.
TEST_F(DisplayTest, DrawingOffDropsTheDrawCallsOnly)
{
    standin::SetScreenSize(320, 240);
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid());
    const GLfloat square[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLubyte order[] = {0, 1, 2, 3};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, square);
    auto centre = [] {
        GLubyte p[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    struct Case {
        const char* szDraw;
        bool bElements;
    };
    for (const Case& c : {Case{"glDrawArrays", false}, Case{"glDrawElements", true}}) {
        auto draw = [&](float p_fRed, float p_fBlue) {
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glColor4f(p_fRed, 0, p_fBlue, 1);
            if (c.bElements)
                glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_BYTE, order);
            else
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        };
        standin::SetDrawing(false);
        EXPECT_TRUE(standin::DrawsDropped());
        glViewport(0, 0, 1, 1);
        draw(1, 0);
        EXPECT_EQ(centre(), (std::vector<int>{0, 255, 0, 255})) << c.szDraw << ": cleared, not drawn";
        standin::SetDrawing(true);
        EXPECT_FALSE(standin::DrawsDropped());
        glViewport(0, 0, 320, 240);
        draw(0, 1);
        EXPECT_EQ(centre(), (std::vector<int>{0, 0, 255, 255})) << c.szDraw << ": drawn";
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Orphaning a buffer (its store re-specified empty at the same size and
// usage) keeps the store, whose content is undefined either way; a store of
// another size or usage, or one given data, is made anew.
TEST_F(DisplayTest, OrphaningAnEqualBufferStoreKeepsIt)
{
    standin::SetScreenSize(320, 240);
    TavuOpenGLConfig config(2, 14);
    ASSERT_TRUE(config.IsValid());
    glViewport(0, 0, 320, 240);
    const GLfloat square[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, sizeof square, square, GL_DYNAMIC_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
    auto drawnRed = [] {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 0, 0, 1);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        GLubyte p[4] = {};
        glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return p[0] == 255 && p[2] == 0;
    };
    auto storeSize = [] {
        GLint size = -1;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        return size;
    };
    ASSERT_TRUE(drawnRed());
    glBufferData(GL_ARRAY_BUFFER, sizeof square, nullptr, GL_DYNAMIC_DRAW);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_TRUE(drawnRed()) << "the orphaned store was kept";
    glBufferData(GL_ARRAY_BUFFER, 2 * sizeof square, nullptr, GL_DYNAMIC_DRAW);
    EXPECT_EQ(int(2 * sizeof square), storeSize()) << "another size makes a new store";
    glBufferData(GL_ARRAY_BUFFER, 2 * sizeof square, nullptr, GL_STATIC_DRAW);
    GLint usage = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    EXPECT_EQ(GL_STATIC_DRAW, usage) << "another usage makes a new store";
    glBufferData(GL_ARRAY_BUFFER, sizeof square, square, GL_DYNAMIC_DRAW);
    EXPECT_TRUE(drawnRed()) << "data given is taken";
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &name);
}

TEST_F(DisplayTest, WindowModeWithoutDisplayServerFailsCleanly)
{
    if (getenv("DISPLAY")) GTEST_SKIP() << "a display server is present";
    standin::SetDisplayMode(standin::DisplayMode::Window);
    TavuOpenGLConfig config(2, 14);
    EXPECT_FALSE(config.IsValid());
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(standin::ReadFramePixels(px, w, h));
}

}  // namespace
}  // namespace platformtest
