// A window draws and shows of a frame only what may differ from the picture
// shown: a frame that repeats the draws of the one before, from a full clear
// or a draw that paints the whole screen, is neither drawn nor shown; one
// that changes a part is drawn and shown in that part only, and the picture
// is the one the whole frame draws. A frame that draws over what the one
// before left is drawn until its picture comes out as it went in. Asleep,
// the window keeps the last frame's picture.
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
    // Pixels of the screen taken to the window since p_rFrom.
    static uint64_t PixelsShownSince(const standin::WindowFrameStats& p_rFrom)
    {
        return standin::GetWindowFrameStats().uiPixelsShown - p_rFrom.uiPixelsShown;
    }

    // A frame of a grey clear and p_iCount small opaque squares in a row, in
    // greys of their own, square p_iMoved moved p_iShift pixels right and
    // square p_iLeftOut not drawn.
    void SquaresFrame(int p_iCount, int p_iMoved, int p_iShift, int p_iLeftOut = -1)
    {
        glClearColorx(0x3000, 0x3000, 0x3000, 0x10000);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        const GLfixed pixels[16] = {0x10000 / 160, 0, 0,        0,        0, 0x10000 / 120, 0, 0, 0, 0,
                                    0x10000,       0, -0x10000, -0x10000, 0, 0x10000};
        glLoadMatrixx(pixels);  // screen pixels, from the bottom left
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (m_uSquares == 0) glGenBuffers(1, &m_uSquares);
        glBindBuffer(GL_ARRAY_BUFFER, m_uSquares);
        glEnableClientState(GL_VERTEX_ARRAY);
        Blend(false);
        for (int i = 0; i < p_iCount; ++i) {
            if (i == p_iLeftOut) continue;
            const GLfloat x = 10.0f + 30.0f * (float)i + (i == p_iMoved ? (float)p_iShift : 0.0f), y = 100.0f;
            const GLfloat data[] = {x, y, x + 20, y, x, y + 20, x + 20, y + 20};
            glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_DYNAMIC_DRAW);
            glVertexPointer(2, GL_FLOAT, 0, nullptr);
            const GLfixed grey = (GLfixed)(0x10000 * (i + 1) / (p_iCount + 1));
            glColor4x(grey, grey, grey, 0x10000);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        EndFrame();
    }

    // A frame that paints the screen with one textured rectangle wider than
    // it, its texture slid p_iShift texels along its rows: every texel row
    // of the texture is one grey but row 5, of black and white texels. No
    // clear: the rectangle paints every pixel, opaque, without blending.
    void SlideFrame(int p_iShift, GLuint p_uTexture = 0)
    {
        if (m_uSlideTexture == 0) {
            m_uSlideTexture = GreyTexture(
                [](int p_iX, int p_iY) { return p_iY == 5 ? (p_iX / 3) % 2 * 255 : 30 * p_iY; }, GL_NEAREST);
            glGenBuffers(1, &m_uSlide);
        }
        const GLfloat u0 = (float)p_iShift / 64.0f, u1 = u0 + 0.5f;
        const GLfloat data[] = {-1, -1, 1, -1, -1, 1, 1, 1, u0, 0, u1, 0, u0, 1, u1, 1};
        glBindBuffer(GL_ARRAY_BUFFER, m_uSlide);
        glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_DYNAMIC_DRAW);
        glBindTexture(GL_TEXTURE_2D, p_uTexture ? p_uTexture : m_uSlideTexture);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, nullptr);
        glTexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(8 * sizeof(GLfloat)));
        glColor4x(0x10000, 0x10000, 0x10000, 0x10000);
        Blend(false);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        EndFrame();
    }

    // A 64x8 texture whose texel rows are each one grey, 30 apart, but row
    // 2, whose columns from 40 on are white: a slide that shows columns
    // under 40 only and filters linearly still reads column 40 at its edge.
    GLuint LinearTexture()
    {
        if (m_uLinearTexture == 0)
            m_uLinearTexture =
                GreyTexture([](int p_iX, int p_iY) { return p_iY == 2 && p_iX >= 40 ? 255 : 30 * p_iY; }, GL_LINEAR);
        return m_uLinearTexture;
    }

    // A 64x8 opaque texture of the greys p_grey(x, y) gives (0 to 255),
    // sampled nearest when minified and by p_iMagFilter when magnified.
    template <typename GreyOf>
    static GLuint GreyTexture(GreyOf p_grey, GLint p_iMagFilter)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        std::vector<GLubyte> texels(64 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 64; ++x) {
                GLubyte* t = &texels[(size_t)(y * 64 + x) * 4];
                t[0] = t[1] = t[2] = (GLubyte)p_grey(x, y);
                t[3] = 255;
            }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p_iMagFilter);
        return name;
    }

    // A frame that paints the screen with two textured rectangles side by
    // side over a clear, each the screen's size and each showing the slide
    // texture (SlideFrame) whole, the one after the other at p_fSeam pixels
    // from the left, as a scrolling background is drawn.
    void SeamFrame(float p_fSeam)
    {
        glClearColorx(0, 0, 0, 0x10000);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, m_uSlide);
        glBindTexture(GL_TEXTURE_2D, m_uSlideTexture);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor4x(0x10000, 0x10000, 0x10000, 0x10000);
        Blend(false);
        for (const float x0 : {p_fSeam - 320.0f, p_fSeam}) {
            // In clip coordinates, the matrices the identity: a fixed-point
            // matrix to pixels would move the seam off its place.
            const GLfloat l = x0 / 160.0f - 1.0f, r = (x0 + 320.0f) / 160.0f - 1.0f;
            const GLfloat data[] = {l, -1, r, -1, l, 1, r, 1, 0, 0, 1, 0, 0, 1, 1, 1};
            glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_DYNAMIC_DRAW);
            glVertexPointer(2, GL_FLOAT, 0, nullptr);
            glTexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(8 * sizeof(GLfloat)));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        EndFrame();
    }

    // A frame that only draws a half transparent white square over what the
    // frames before left.
    void OverFrame()
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_uBuffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, nullptr);
        Blend(true);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4x(0x10000, 0x10000, 0x10000, 0x8000);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        Blend(false);
        EndFrame();
    }

    std::unique_ptr<TavuOpenGLConfig> m_pConfig;
    GLuint m_uBuffer = 0;
    GLuint m_uStream = 0;
    GLuint m_uTexture = 0;
    GLuint m_uSquares = 0;
    GLuint m_uSlide = 0;
    GLuint m_uSlideTexture = 0;
    GLuint m_uLinearTexture = 0;
    bool m_bBlend = false;  // the app's record of GL_BLEND
};

TEST_F(WindowFrameWatchTest, AStillPictureIsDrawnAndShownUntilItSettles)
{
    // The window is twice the 320x240 screen: its middle is the quad's, its
    // corner the clear's.
    // The first frame is drawn and shown; the second is drawn as it comes
    // and found the same, so nothing is shown; the rest are not drawn.
    standin::WindowFrameStats from = standin::GetWindowFrameStats();
    for (int i = 0; i < 10; ++i) Frame(40, 200);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{2, 1})) << "drawn and shown";
    EXPECT_EQ(WindowGrey(320, 240), 200);
    EXPECT_EQ(WindowGrey(5, 5), 40);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(standin::ReadFramePixels(px, w, h)) << "a still frame's picture is the one drawn";
    EXPECT_EQ(px[((size_t)h / 2 * (size_t)w + (size_t)w / 2) * 4], 200);

    // The quad changes: its frame's draws were held back, and it is drawn
    // at its end from its kept calls, where the quad is, and shown there;
    // the next repeats it and is not drawn.
    from = standin::GetWindowFrameStats();
    Frame(40, 120);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{1, 1}));
    EXPECT_EQ(WindowGrey(320, 240), 120) << "the new picture at once";
    EXPECT_EQ(WindowGrey(5, 5), 40);
    EXPECT_LT(PixelsShownSince(from), 320u * 240u / 3) << "the quad's part, not the whole screen";
    ASSERT_TRUE(standin::ReadFramePixels(px, w, h));
    EXPECT_EQ(px[((size_t)h / 2 * (size_t)w + (size_t)w / 2) * 4], 120);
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

// A buffer given again the bytes it holds draws as before, and given other
// bytes of the same size, at the same usage or another, draws those at once,
// in the first frame that gives them, whether that frame's draws were held
// back or not: the window shows the quad where its latest corners put it.
TEST_F(WindowFrameWatchTest, ABufferGivenItsOwnBytesAgainOrOthersDrawsTheLatest)
{
    struct Step {
        bool bLeft;  // the quad's corners: over the screen's left or right half
        GLenum eUsage;
        int iFrames;
    };
    const Step steps[] = {{true, GL_DYNAMIC_DRAW, 6}, {false, GL_DYNAMIC_DRAW, 1}, {false, GL_DYNAMIC_DRAW, 5},
                          {true, GL_DYNAMIC_DRAW, 1}, {true, GL_STATIC_DRAW, 3},   {false, GL_STATIC_DRAW, 4},
                          {false, GL_DYNAMIC_DRAW, 2}};
    int frame = 0;
    for (const Step& step : steps)
        for (int i = 0; i < step.iFrames; ++i, ++frame) {
            const GLfloat x0 = step.bLeft ? -0.9f : 0.1f, x1 = x0 + 0.8f;
            const GLfloat corners[] = {x0, -0.5f, x1, -0.5f, x0, 0.5f, x1, 0.5f};
            const GLfixed clear = 40 * 0x10000 / 255, quad = 200 * 0x10000 / 255;
            glClearColorx(clear, clear, clear, 0x10000);
            glClear(GL_COLOR_BUFFER_BIT);
            glBindBuffer(GL_ARRAY_BUFFER, m_uBuffer);
            glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, step.eUsage);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(2, GL_FLOAT, 0, nullptr);
            glColor4x(quad, quad, quad, 0x10000);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            EndFrame();
            // The window is twice the 320x240 screen: (160, 240) lies in the
            // left quad, (480, 240) in the right one.
            const int left = step.bLeft ? 200 : 40, right = step.bLeft ? 40 : 200;
            ASSERT_EQ(WindowGrey(160, 240), left) << "frame " << frame;
            ASSERT_EQ(WindowGrey(480, 240), right) << "frame " << frame;
        }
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

// A frame that moves one square of many is drawn and shown where the square
// was and is, and nowhere else; the picture is the one the whole frame draws
// (each frame drawn in parts is drawn whole too, and the two compared), and
// the window shows it.
TEST_F(WindowFrameWatchTest, AFrameThatMovesAPartIsDrawnAndShownThereOnly)
{
    standin::detail::FrameWatchCheckParts(true);
    const uint64_t wrong = standin::detail::FrameWatchPartsWrong();
    for (int i = 0; i < 3; ++i) SquaresFrame(8, 7, 0);
    const standin::WindowFrameStats from = standin::GetWindowFrameStats();
    for (int shift = 1; shift <= 6; ++shift) SquaresFrame(8, 7, shift * 6);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{6, 6}));
    // The square's old and new place, 20x20 and 6 pixels apart, a pixel
    // more around: far less than a tenth of the screen a frame.
    EXPECT_LT(PixelsShownSince(from), 6u * 320u * 240u / 10);
    EXPECT_EQ(standin::detail::FrameWatchPartsWrong(), wrong);
    // The last square, 8 of 8, stands at x 220 + 36, y 100 to 120 (from the
    // bottom): the window, twice the screen, shows its grey, and the clear's
    // where it was.
    EXPECT_NEAR(WindowGrey(2 * 266, 2 * (240 - 110)), 8 * 255 / 9, 1);
    EXPECT_NEAR(WindowGrey(2 * 225, 2 * (240 - 110)), 0x30 * 255 / 0x100, 1);
    standin::detail::FrameWatchCheckParts(false);
}

// A rectangle whose texture slides along its rows changes only the rows of
// texels that are not all one grey: only those are drawn and shown.
TEST_F(WindowFrameWatchTest, ATextureSlidingAlongRowsOfOneGreyChangesOnlyTheOtherRows)
{
    standin::detail::FrameWatchCheckParts(true);
    const uint64_t wrong = standin::detail::FrameWatchPartsWrong();
    for (int i = 0; i < 3; ++i) SlideFrame(0);
    const standin::WindowFrameStats from = standin::GetWindowFrameStats();
    for (int shift = 1; shift <= 6; ++shift) SlideFrame(shift);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{6, 6}));
    // Texel row 5 of 8 is 30 rows of the 240, a texel row more each side at
    // most: under half the screen a frame.
    EXPECT_LT(PixelsShownSince(from), 6u * 320u * 240u / 2);
    EXPECT_EQ(standin::detail::FrameWatchPartsWrong(), wrong);
    // Row 2 of the texture is grey 60 across the screen.
    EXPECT_EQ(WindowGrey(100, 2 * (240 - 75)), 60);
    standin::detail::FrameWatchCheckParts(false);
}

// A square that one frame draws and the next does not, among squares that
// stay (a sprite that comes and goes): the squares drawn after it are the
// same draws as before, so only its place is drawn and shown.
TEST_F(WindowFrameWatchTest, ASquareThatComesAndGoesIsDrawnAndShownThereOnly)
{
    standin::detail::FrameWatchCheckParts(true);
    const uint64_t wrong = standin::detail::FrameWatchPartsWrong();
    for (int i = 0; i < 3; ++i) SquaresFrame(8, -1, 0);
    const standin::WindowFrameStats from = standin::GetWindowFrameStats();
    for (int i = 0; i < 6; ++i) SquaresFrame(8, -1, 0, i % 2 == 0 ? 2 : -1);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{6, 6}));
    // Square 3 of 8, 20x20, a pixel more around: under two squares a frame.
    EXPECT_LT(PixelsShownSince(from), 6u * 2u * 22u * 22u);
    EXPECT_EQ(standin::detail::FrameWatchPartsWrong(), wrong);
    // Drawn again last: its grey at x 70 to 90, y 100 to 120 (from the bottom).
    EXPECT_NEAR(WindowGrey(2 * 80, 2 * (240 - 110)), 3 * 255 / 9, 1);
    standin::detail::FrameWatchCheckParts(false);
}

// A background of two rectangles side by side that scrolls, each showing
// its texture whole, the seam a hair left of a pixel centre, where the
// texture begins: a column read there may wrap to the row's other end,
// whose texels are the same grey in every row but row 5. Only the seam and
// that row are drawn and shown.
TEST_F(WindowFrameWatchTest, ABackgroundScrollingAcrossItsTexturesEdgeChangesOnlyItsSeamAndBusyRows)
{
    SlideFrame(0);  // makes the texture
    standin::detail::FrameWatchCheckParts(true);
    const uint64_t wrong = standin::detail::FrameWatchPartsWrong();
    for (int i = 0; i < 3; ++i) SeamFrame(200.49f);
    const standin::WindowFrameStats from = standin::GetWindowFrameStats();
    for (int shift = 1; shift <= 6; ++shift) SeamFrame(200.49f - 7.0f * (float)shift);
    EXPECT_EQ(Since(from), (std::pair<uint64_t, uint64_t>{6, 6}));
    // The seam, 7 pixels and a few more, up the screen, and texel row 5
    // (30 rows of 240, a row more each side) across: under a quarter of
    // the screen a frame.
    EXPECT_LT(PixelsShownSince(from), 6u * 320u * 240u / 4);
    EXPECT_EQ(standin::detail::FrameWatchPartsWrong(), wrong);
    standin::detail::FrameWatchCheckParts(false);
}

// A slide under a linear filter: at the rectangle's right edge a pixel
// mixes the last column it shows with the next, white in row 2 from column
// 40 on. That row is drawn when the next column turns white, and the
// picture is the one the whole frame draws.
TEST_F(WindowFrameWatchTest, ALinearlyFilteredSlideRedrawsTheRowsWhoseNextColumnChanges)
{
    const GLuint texture = LinearTexture();
    standin::detail::FrameWatchCheckParts(true);
    const uint64_t wrong = standin::detail::FrameWatchPartsWrong();
    for (int i = 0; i < 3; ++i) SlideFrame(0, texture);
    for (int shift = 1; shift <= 8; ++shift) SlideFrame(shift, texture);
    EXPECT_EQ(standin::detail::FrameWatchPartsWrong(), wrong);
    // Shown columns 8 to 40: row 2's right edge (from the bottom, rows 60
    // to 90) is mixed with white; its left end is grey 60.
    EXPECT_GT(WindowGrey(2 * 319, 2 * (240 - 75)), 60);
    EXPECT_EQ(WindowGrey(2 * 100, 2 * (240 - 75)), 60);
    standin::detail::FrameWatchCheckParts(false);
}

// A frame that draws a half transparent square over what the frame before
// left makes a picture that changes from frame to frame until blending no
// longer moves it: the window draws every such frame until the picture comes
// out as it went in, then no more, and shows the picture the frames make.
TEST_F(WindowFrameWatchTest, AFrameDrawnOverTheLastIsDrawnUntilItsPictureRepeats)
{
    Frame(40, 40);
    standin::WindowFrameStats from = standin::GetWindowFrameStats();
    int drawn = 0, last = -1;
    std::vector<int> greys;
    for (int i = 0; i < 40; ++i) {
        OverFrame();
        const standin::WindowFrameStats now = standin::GetWindowFrameStats();
        if (now.uiDrawn > from.uiDrawn + (uint64_t)drawn) ++drawn;
        greys.push_back(WindowGrey(320, 240));
    }
    // Each frame halves the distance to white: 40, 148, 201, 228, ... up to
    // where a step rounds to nothing.
    EXPECT_GT(greys[0], 40);
    EXPECT_GT(greys[2], greys[1]);
    last = greys.back();
    EXPECT_GE(last, 250);
    EXPECT_LT(drawn, 20) << "it stopped drawing once the picture repeated";
    EXPECT_GE(drawn, 4) << "it drew while the picture changed";
    // A frame drawn whatever the frames before did draws the same picture.
    standin::DrawThisFrame();
    OverFrame();
    EXPECT_EQ(WindowGrey(320, 240), last);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(standin::ReadFramePixels(px, w, h));
    EXPECT_EQ(px[((size_t)h / 2 * (size_t)w + (size_t)w / 2) * 4], last);
}

// Frames whose picture the records alone do not settle: a clear of a part
// leaves the rest as the frames before left it, so they are drawn until the
// picture repeats. A draw from the app's memory, whose data may be other by
// the frame's end, is made when it comes: in a frame whose draws were held
// back, after what was kept of it. Either way the window shows the picture.
TEST_F(WindowFrameWatchTest, FramesOfAPartialClearOrFromTheAppsMemoryShowTheirPicture)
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
        if (!c.bFromMemory) {
            EXPECT_LT(Since(from).first, 8u) << c.szWhat << ": settled";
        }
        EXPECT_EQ(WindowGrey(320, 240), 200) << c.szWhat;
        Frame(40, 120, c.bScissored, c.bFromMemory);
        EXPECT_EQ(WindowGrey(320, 240), 120) << c.szWhat << ": the changed frame at once";
        for (int i = 0; i < 4; ++i) Frame(40, 200, c.bScissored, c.bFromMemory);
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
