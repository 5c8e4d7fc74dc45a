// Viewport, scissor and the 2D pass's projection for every screen mode and
// orientation, the 2D camera's window, render targets, matrix stacks, the
// parameter tables and the screenshot read-back.
#include "StateFixture.h"
#include "gui/TopViewProbe.h"

#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_RenderTarget.h"
#include "gfx/common/GFX_ShaderParams.h"

namespace gfxtest {
namespace {

using namespace gfx;

// Covers the geometry side of State: viewport and scissor mapping, the projection that Begin2D
// builds, the matrix stacks with their derived matrices, parameter lookup, screenshots and shadow
// matrices. Screen sizes are given in landscape; orientations 0 and 1 turn the picture, which
// swaps the viewport's sides. Tests that need another screen set it on the platform and then call
// InitQuietly, so the state starts afresh for that screen. Take hands over the GL calls recorded
// since the last look, while the cached matrices and blocks are read straight from the state.
struct Mode {
    int iWidth;
    int iHeight;
};
const Mode kModes[3] = {{320, 240}, {480, 272}, {1024, 600}};

// Expected matrix for a 2D pass without a camera. It goes through the float builder, since the
// fixed-point one can round differently; p_bRotate gives the layout for a turned screen.
math::Matrix4 Ortho(float p_l, float p_r, float p_b, float p_t, float p_n, float p_f, bool p_bRotate)
{
    math::Matrix4 m;
    m.OrthographicMatrixForceFloat(p_l, p_r, p_b, p_t, p_n, p_f, p_bRotate);
    return m;
}

// Expected matrix for a pass with a camera: built in fixed point, with a depth range of -1 to 1
// instead of 0 to 100.
math::Matrix4 OrthoFixed(int p_l, int p_r, int p_b, int p_t)
{
    math::Matrix4 m;
    m.OrthographicMatrix(math::Fixed(p_l), math::Fixed(p_r), math::Fixed(p_b), math::Fixed(p_t), math::Fixed(-1),
                         math::Fixed(1), false);
    return m;
}

// Where a pixel lands in clip space, in 1/65536 units.
math::Vec3D Clip(const math::Matrix4& p_m, float p_x, float p_y)
{
    return p_m * math::Vec3D(math::Fixed(p_x), math::Fixed(p_y), math::Fixed());
}

// The tolerance takes up the rounding of the fixed-point matrix elements, which grows when they
// are multiplied by a pixel coordinate.
void ExpectNear(const math::Vec3D& p_v, float p_x, float p_y, const std::string& p_sWhat)
{
    EXPECT_NEAR(p_v.x.ToFloat(), p_x, 0.005f) << p_sWhat;
    EXPECT_NEAR(p_v.y.ToFloat(), p_y, 0.005f) << p_sWhat;
}

TEST_F(StateTest, ViewportIsAppliedOnAChangeWithItsReciprocals)
{
    InitQuietly();
    m_pState->SetViewport(math::Fixed(10), math::Fixed(20), math::Fixed(100), math::Fixed(50));
    // The same values again must not reach GL, hence a single glViewport below.
    m_pState->SetViewport(math::Fixed(10), math::Fixed(20), math::Fixed(100), math::Fixed(50));
    EXPECT_EQ(Take(), (Calls{"glViewport(10, 20, 100, 50)"}));
    const math::Vec4D& v = m_pState->m_PerViewParams.g_vViewport;
    EXPECT_EQ(v.x, math::Fixed(100));
    EXPECT_EQ(v.y, math::Fixed(50));
    // z and w hold the reciprocals of width and height with the remainder dropped: 65536 / 100 =
    // 655.36 becomes 655, and 65536 / 50 = 1310.72 becomes 1310.
    EXPECT_EQ(v.z.Raw(), 655);
    EXPECT_EQ(v.w.Raw(), 1310);
    // Fractions are dropped at the device; a zero size gives a zero reciprocal.
    m_pState->SetViewport(math::Fixed(), math::Fixed(), Raw(100 * 65536 + 32768), math::Fixed());
    EXPECT_EQ(Take(), (Calls{"glViewport(0, 0, 100, 0)"}));
    EXPECT_EQ(m_pState->m_PerViewParams.g_vViewport.w, math::Fixed());
    // -1.0 in the cached x forces the same viewport through.
    m_pState->m_aViewport[0] = math::Fixed(-1);
    m_pState->SetViewport(math::Fixed(), math::Fixed(), Raw(100 * 65536 + 32768), math::Fixed());
    EXPECT_EQ(Take(), (Calls{"glViewport(0, 0, 100, 0)"}));
}

TEST_F(StateTest, ViewportSaveSlotHoldsOneLevel)
{
    InitQuietly();
    // Nothing has been saved yet, so the slot's initial values of -1 are what gets applied.
    m_pState->PopViewport();
    EXPECT_EQ(Take(), (Calls{"glViewport(-1, -1, -1, -1)"}));
    m_pState->SetViewport(math::Fixed(1), math::Fixed(2), math::Fixed(3), math::Fixed(4));
    m_pState->PushViewport();
    m_pState->SetViewport(math::Fixed(5), math::Fixed(6), math::Fixed(7), math::Fixed(8));
    m_pState->PopViewport();
    // The slot keeps its content after a pop. This second pop asks for (1, 2, 3, 4) again, which
    // is already current, so no fourth call appears.
    m_pState->PopViewport();
    EXPECT_EQ(Take(), (Calls{"glViewport(1, 2, 3, 4)", "glViewport(5, 6, 7, 8)", "glViewport(1, 2, 3, 4)"}));
    math::Fixed x, y, w, h;
    m_pState->GetViewport(x, y, w, h);
    EXPECT_EQ(h, math::Fixed(4));
}

TEST_F(StateTest, ScissorIsMappedForEveryScreenModeAndOrientation)
{
    struct Case {
        int iMode;
        int iOrientation;
        const char* szExpected;
    };
    // GL counts from the bottom-left of the physical screen. With H = 240, orientation 2 flips y:
    // 240 - 20 - 50 = 170. Orientation 1 only swaps the axes. Orientation 0 swaps and flips both:
    // 240 - 20 - 50 = 170 and 320 - 10 - 100 = 210.
    const Case cases[] = {
        {0, 2, "glScissor(10, 170, 100, 50)"},  {0, 1, "glScissor(20, 10, 50, 100)"},
        {0, 0, "glScissor(170, 210, 50, 100)"}, {1, 2, "glScissor(10, 202, 100, 50)"},
        {1, 1, "glScissor(20, 10, 50, 100)"},   {1, 0, "glScissor(202, 370, 50, 100)"},
        {2, 2, "glScissor(10, 530, 100, 50)"},  {2, 1, "glScissor(20, 10, 50, 100)"},
        {2, 0, "glScissor(530, 914, 50, 100)"},
    };
    for (const Case& c : cases) {
        m_platform.SetScreen(kModes[c.iMode].iWidth, kModes[c.iMode].iHeight, c.iOrientation);
        // Also clears the cached scissor. The loop sends the same rectangle for each case, and it
        // would otherwise be filtered out after the first.
        InitQuietly();
        m_pState->SetScissorRect(10, 20, 100, 50);
        m_pState->SetScissorRect(10, 20, 100, 50);
        EXPECT_EQ(Take(), (Calls{c.szExpected})) << c.iMode << " " << c.iOrientation;
        short x, y, w, h;
        // The getter answers in the caller's coordinates, not in the mapped ones sent to GL.
        m_pState->GetScissorRect(x, y, w, h);
        EXPECT_EQ(y, 20);
        EXPECT_EQ(h, 50);
    }
}

TEST_F(StateTest, ScissorResultsAreCutToSixteenBits)
{
    m_platform.SetScreen(480, 272, 2);
    InitQuietly();
    // Midway the sum reaches 272 + 32768 = 33040, beyond what a short can hold; once the height is
    // taken off, the result fits again.
    m_pState->SetScissorRect(0, -32768, 10, 32767);
    // 272 + 32768 - 32767 = 273; a y of -32000 with a height of 1 gives 32271.
    m_pState->SetScissorRect(0, -32000, 10, 1);
    EXPECT_EQ(Take(), (Calls{"glScissor(0, 273, 10, 32767)", "glScissor(0, 32271, 10, 1)"}));
}

TEST_F(StateTest, TwoDPassProjectionOnTheLandscapeScreen)
{
    InitQuietly();
    // A world matrix other than identity, also pushed, makes it visible that Begin2D resets the
    // current matrix but not the stack.
    m_pState->SetWorldMatrix(math::Matrix4().TranslationMatrix(math::Fixed(5), math::Fixed(), math::Fixed()));
    m_pState->PushWorldMatrix();
    m_pState->Begin2D();
    // The viewport already covers the landscape screen, and the matrices are only stored at this
    // point, so nothing goes to GL.
    EXPECT_TRUE(Take().empty());
    const math::Matrix4& p = m_pState->m_mProjection;
    // The edges lie half a pixel inside the size, 480 - 0.5 = 479.5 and 272 - 0.5 = 271.5. The
    // negative y scale makes y run downwards.
    EXPECT_EQ(p[0], math::Fixed(2.0f / 479.5f));
    EXPECT_EQ(p[5], math::Fixed(-2.0f / 271.5f));
    // Depth 0 to 100 maps to -1 to 1: the scale is 2 / 100 = 0.02 and the shift in p[14] is -1.
    EXPECT_EQ(p[10], math::Fixed(0.02f));
    EXPECT_EQ(p[12], math::Fixed(-1));
    EXPECT_EQ(p[13], math::Fixed(1));
    EXPECT_EQ(p[14], math::Fixed(-1));
    EXPECT_EQ(p[15], math::Fixed(1));
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11}) EXPECT_EQ(p[i], math::Fixed()) << i;
    EXPECT_TRUE(SameMatrix(m_pState->m_mWorld, math::Matrix4::IDENTITY));
    EXPECT_TRUE(SameMatrix(m_pState->m_mView, math::Matrix4::IDENTITY));
    EXPECT_TRUE(SameMatrix(m_pState->m_mWorldViewProjection, p));
    EXPECT_TRUE(SameMatrix(m_pState->m_aAuxMatrices[3], p));
    EXPECT_TRUE(SameMatrix(m_pState->m_PerViewParams.g_mViewProjection, p));
    EXPECT_TRUE(SameMatrix(m_pState->m_PerObjectParams.g_mWVP, p));
    EXPECT_TRUE(SameMatrix(m_pState->m_PerObjectParams.g_mWorld, math::Matrix4::IDENTITY));
    // The per-object block is filled, yet the flag stays up, so the next UpdateObjectMatrices
    // computes the derived matrices again.
    EXPECT_TRUE(m_pState->m_bObjectMatricesDirty);
    // The stacks are left alone.
    EXPECT_EQ(m_pState->m_iWorldStackDepth, 1);
}

TEST_F(StateTest, TwoDPassProjectionOnTheTurnedScreen)
{
    m_platform.SetScreen(480, 272, 0);
    InitQuietly();
    m_pState->Begin2D();
    EXPECT_EQ(Take(), (Calls{"glViewport(0, 0, 272, 480)"}));
    const math::Matrix4& p = m_pState->m_mProjection;
    // On the turned screen the axes trade places: p[1] carries x into clip y and p[4] carries y
    // into clip x. With both shifts at 1, pixel (0, 0) lands at (1, 1), the top-right corner.
    EXPECT_EQ(p[1], -math::Fixed(2.0f / 479.5f));
    EXPECT_EQ(p[4], math::Fixed(-2.0f / 271.5f));
    EXPECT_EQ(p[0], math::Fixed());
    EXPECT_EQ(p[5], math::Fixed());
    EXPECT_EQ(p[12], math::Fixed(1));
    EXPECT_EQ(p[13], math::Fixed(1));
    EXPECT_EQ(p[14], math::Fixed(-1));
}

TEST_F(StateTest, TwoDPassForEveryScreenModeAndOrientation)
{
    for (const Mode& mode : kModes) {
        for (int o : {0, 1, 2, 3}) {
            const std::string sWhat =
                std::to_string(mode.iWidth) + "x" + std::to_string(mode.iHeight) + " o" + std::to_string(o);
            m_platform.SetScreen(mode.iWidth, mode.iHeight, o);
            InitQuietly();
            m_pState->Begin2D();
            const bool bTurned = o == 0 || o == 1;
            char szViewport[64];
            std::snprintf(szViewport, sizeof(szViewport), "glViewport(0, 0, %d, %d)",
                          bTurned ? mode.iHeight : mode.iWidth, bTurned ? mode.iWidth : mode.iHeight);
            Calls calls = Take();
            // Only a turned screen needs a new viewport, with width and height swapped; the
            // upright one is already in force.
            if (bTurned)
                EXPECT_EQ(calls, (Calls{szViewport})) << sWhat;
            else
                EXPECT_TRUE(calls.empty()) << sWhat;
            const float fR = static_cast<float>(mode.iWidth) - 0.5f;
            const float fB = static_cast<float>(mode.iHeight) - 0.5f;
            const math::Matrix4& p = m_pState->m_mProjection;
            if (o == 1) {
                // A half turn about the screen centre: pixel (x, y) lands where
                // (W - x, H - y) lands on the other turned screen.
                const math::Matrix4 other = Ortho(0, fR, fB, 0, 0, 100, true);
                // Orientation 1 is compared by where points land, not element by element, because
                // the reference matrix belongs to the other turned screen.
                for (float x : {0.0f, 100.0f, static_cast<float>(mode.iWidth)}) {
                    const math::Vec3D a = Clip(p, x, 10.0f);
                    const math::Vec3D b =
                        Clip(other, static_cast<float>(mode.iWidth) - x, static_cast<float>(mode.iHeight) - 10.0f);
                    ExpectNear(a, b.x.ToFloat(), b.y.ToFloat(), sWhat);
                }
            } else {
                EXPECT_TRUE(SameMatrix(p, Ortho(0, fR, fB, 0, 0, 100, bTurned))) << sWhat;
                // Top-left pixel to the top-left (or, turned, top-right) clip corner.
                ExpectNear(Clip(p, 0, 0), bTurned ? 1.0f : -1.0f, 1.0f, sWhat);
                // The opposite corner is taken at the half-pixel edges, the values that map to
                // exactly 1 and -1.
                ExpectNear(Clip(p, fR, fB), bTurned ? -1.0f : 1.0f, -1.0f, sWhat);
            }
        }
    }
}

TEST_F(StateTest, TwoDPassOnARenderTargetCoversTheTarget)
{
    InitQuietly();
    RenderTarget target(256, 128, Texture::FORMAT_RGBA8888, Texture::FORMAT_RGBA4444, 0, false);
    m_pState->SetRenderTarget(&target, false);
    m_pState->Begin2D();
    EXPECT_EQ(Take(), (Calls{"glViewport(0, 0, 256, 128)"}));
    // The edges come from the target, 256 - 0.5 and 128 - 0.5, not from the 480 x 272 screen.
    EXPECT_TRUE(SameMatrix(m_pState->m_mProjection, Ortho(0, 255.5f, 127.5f, 0, 0, 100, false)));
    // Unbinding brings back the screen's viewport at once, without waiting for another Begin2D. It
    // also happens while the local target is still alive.
    m_pState->SetRenderTarget(nullptr, false);
    EXPECT_EQ(Take(), (Calls{"glViewport(0, 0, 480, 272)"}));
}

TEST_F(StateTest, CameraWindowFollowsPositionOffsetAndZoom)
{
    struct Case {
        float fX, fY, fOffsetX, fOffsetY, fZoom;
        int iLeft, iRight, iBottom, iTop;
    };
    // Zoom narrows the window about the screen's centre: at (100, 50) and zoom 2, x runs 340 - 120
    // = 220 to 340 + 120 = 460. The offset is added to the position, so 100 + 10 = 110 on the
    // left.
    const Case cases[] = {
        {100, 50, 0, 0, 1, 100, 580, 322, 50},
        {100, 50, 0, 0, 2, 220, 460, 254, 118},
        {100, 50, 10, 5, 1, 110, 590, 327, 55},
        {0, 0, 0, 0, 4, 180, 300, 170, 102},
    };
    InitQuietly();
    Camera2D camera;
    m_pState->m_pCamera2D = &camera;
    for (const Case& c : cases) {
        camera.pos = math::Vec2D(math::Fixed(c.fX), math::Fixed(c.fY));
        camera.boxOffset[0] = math::Fixed(c.fOffsetX);
        camera.boxOffset[1] = math::Fixed(c.fOffsetY);
        camera.zoom = math::Fixed(c.fZoom);
        // Camera2D::Update is not called in this test, so the window has to come from pos,
        // boxOffset and zoom, not from the camera's own view box.
        m_pState->Begin2D();
        EXPECT_TRUE(SameMatrix(m_pState->m_mProjection, OrthoFixed(c.iLeft, c.iRight, c.iBottom, c.iTop)))
            << c.fZoom << " " << c.fOffsetX;
        ExpectNear(Clip(m_pState->m_mProjection, static_cast<float>(c.iLeft), static_cast<float>(c.iTop)), -1, 1,
                   "top-left");
    }
    // Depth passes through.
    EXPECT_EQ(m_pState->m_mProjection[10], math::Fixed(1));
    // With a depth range of -1 to 1 the scale is 2 / 2 = 1 and there is no shift, unlike the 0 to
    // 100 range used without a camera.
    EXPECT_EQ(m_pState->m_mProjection[14], math::Fixed());
}

TEST_F(StateTest, CameraOnTurnedScreensRotatesTheWindow)
{
    Camera2D camera;
    camera.pos = math::Vec2D(math::Fixed(100), math::Fixed(50));
    for (int o : {0, 1}) {
        m_platform.SetScreen(480, 272, o);
        InitQuietly();
        m_pState->m_pCamera2D = &camera;
        m_pState->Begin2D();
        EXPECT_EQ(Take(), (Calls{"glViewport(0, 0, 272, 480)"}));
        math::Matrix4 r;
        // A quarter turn in 16.16 is 102943.7 raw units. Rounding down gives -102944 one way and
        // 102943 the other, so the two are not exact negatives.
        r.RotateZMatrix(math::Fixed::FromRaw(o == 0 ? -102944 : 102943));
        // The rotation is on the left, so it acts after the projection, in clip space. For
        // orientation 0 it takes the corner (-1, 1) to (1, 1).
        EXPECT_TRUE(SameMatrix(m_pState->m_mProjection, r * OrthoFixed(100, 580, 322, 50))) << o;
        // The world's top-left corner goes to the top-right (o 0) or bottom-left (o 1).
        ExpectNear(Clip(m_pState->m_mProjection, 100, 50), o == 0 ? 1.0f : -1.0f, o == 0 ? 1.0f : -1.0f, "corner");
    }
}

TEST_F(StateTest, CameraWindowUsesTheScreenSizeWhileATargetIsBound)
{
    InitQuietly();
    RenderTarget target(256, 128, Texture::FORMAT_RGBA8888, Texture::FORMAT_RGBA4444, 0, false);
    Camera2D camera;
    camera.pos = math::Vec2D(math::Fixed(100), math::Fixed(50));
    m_pState->SetRenderTarget(&target, false);
    m_pState->m_pCamera2D = &camera;
    m_pState->Begin2D();
    math::Fixed x, y, w, h;
    m_pState->GetViewport(x, y, w, h);
    EXPECT_EQ(w, math::Fixed(256));
    EXPECT_EQ(h, math::Fixed(128));
    // The window stays 480 x 272 units while the viewport is 256 x 128, so the camera's whole view
    // is squeezed into the target.
    EXPECT_TRUE(SameMatrix(m_pState->m_mProjection, OrthoFixed(100, 580, 322, 50)));
    m_pState->SetRenderTarget(nullptr, false);
}

TEST_F(StateTest, ZeroZoomShowsTheWorldUnscaled)
{
    InitQuietly();
    Camera2D camera;
    camera.pos = math::Vec2D(math::Fixed(100), math::Fixed(50));
    camera.zoom = math::Fixed();
    m_pState->m_pCamera2D = &camera;
    m_pState->Begin2D();
    // A zoom of zero gives the same window as a zoom of 1, with no division by it. This differs
    // from Camera2D::Update, which keeps its last box.
    EXPECT_TRUE(SameMatrix(m_pState->m_mProjection, OrthoFixed(100, 580, 322, 50)));
}

TEST_F(StateTest, EndTwoDDrawsTheOnTopViews)
{
    static int s_iCalls = 0;
    // The counter is static so the lambda can reach it without a capture; it is set back because a
    // static survives a repeated run of the test.
    s_iCalls = 0;
    m_pState->End2D();
    guitest::EnsureEngineHeap();
    {
        guitest::TopViewProbe probe([] { ++s_iCalls; });
        // The earlier End2D ran without the probe, so the single call counted below belongs to
        // this one.
        m_pState->End2D();
    }
    EXPECT_EQ(s_iCalls, 1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(StateTest, MatrixStacksRefuseToOverflowOrUnderflow)
{
    InitQuietly();
    for (int i = 0; i < State::kMatrixStackDepth; ++i) {
        // Each level gets its own x translation, so the pops further down can tell which entry
        // came back.
        m_pState->SetWorldMatrix(math::Matrix4().TranslationMatrix(math::Fixed(i), math::Fixed(), math::Fixed()));
        m_pState->PushWorldMatrix();
        m_pState->PushViewMatrix();
        m_pState->PushProjectionMatrix();
    }
    EXPECT_TRUE(m_log.empty());
    // One push beyond the limit: it is refused and logged, and the depth stays at the maximum.
    m_pState->PushWorldMatrix();
    m_pState->PushViewMatrix();
    m_pState->PushProjectionMatrix();
    EXPECT_EQ(m_pState->m_iWorldStackDepth, State::kMatrixStackDepth);
    EXPECT_EQ(m_pState->m_iViewStackDepth, State::kMatrixStackDepth);
    EXPECT_EQ(m_pState->m_iProjectionStackDepth, State::kMatrixStackDepth);
    EXPECT_TRUE(Logged("world matrix stack full (32 entries), push refused"));
    EXPECT_TRUE(Logged("view matrix stack full"));
    EXPECT_TRUE(Logged("projection matrix stack full"));
    for (int i = State::kMatrixStackDepth - 1; i >= 0; --i) {
        m_pState->PopWorldMatrix();
        m_pState->PopViewMatrix();
        m_pState->PopProjectionMatrix();
        EXPECT_EQ(m_pState->m_mWorld[12], math::Fixed(i));
    }
    // Drops the messages about full stacks, leaving only what the pops below write.
    m_log.clear();
    m_pState->SetWorldMatrix(math::Matrix4::IDENTITY);
    m_pState->PopWorldMatrix();
    m_pState->PopViewMatrix();
    m_pState->PopProjectionMatrix();
    EXPECT_EQ(m_pState->m_iWorldStackDepth, 0);
    EXPECT_TRUE(SameMatrix(m_pState->m_mWorld, math::Matrix4::IDENTITY));
    EXPECT_TRUE(Logged("world matrix stack empty, pop refused"));
    EXPECT_TRUE(Logged("view matrix stack empty"));
    EXPECT_TRUE(Logged("projection matrix stack empty"));
    EXPECT_TRUE(Take().empty());
}

TEST_F(StateTest, PopRestoresTheMatrixButNotTheDerivedOnes)
{
    InitQuietly();
    math::Matrix4 a;
    a.TranslationMatrix(math::Fixed(1), math::Fixed(2), math::Fixed(3));
    m_pState->SetWorldMatrix(a);
    m_pState->UpdateObjectMatrices();
    EXPECT_FALSE(m_pState->m_bObjectMatricesDirty);
    m_pState->PushWorldMatrix();
    math::Matrix4 b;
    b.ScaleMatrix(math::Fixed(2), math::Fixed(2), math::Fixed(2));
    m_pState->SetWorldMatrix(b);
    m_pState->UpdateObjectMatrices();
    m_pState->PopWorldMatrix();
    EXPECT_TRUE(SameMatrix(m_pState->m_mWorld, a));
    // The pop puts back m_mWorld alone. The dirty flag stays down, so m_mWorldView and the
    // per-object block still describe b, and code that reads them after a pop sees the matrix from
    // before it.
    EXPECT_FALSE(m_pState->m_bObjectMatricesDirty);
    EXPECT_TRUE(SameMatrix(m_pState->m_mWorldView, b));
    EXPECT_TRUE(SameMatrix(m_pState->m_PerObjectParams.g_mWorld, b));
}

TEST_F(StateTest, PopViewMatrixRestoresTheInverseToo)
{
    InitQuietly();
    math::Matrix4 scale, move;
    scale.ScaleMatrix(math::Fixed(2), math::Fixed(2), math::Fixed(2));
    move.TranslationMatrix(math::Fixed(10), math::Fixed(20), math::Fixed(30));
    m_pState->SetViewMatrix(move * scale);
    m_pState->PushViewMatrix();
    // Overwrites the cached inverse too, so a pop that restored only the view matrix would leave
    // an identity inverse behind.
    m_pState->SetViewMatrix(math::Matrix4::IDENTITY);
    m_pState->PopViewMatrix();
    const math::Matrix4& inv = m_pState->m_mViewInverse;
    EXPECT_EQ(inv[0], math::Fixed(0.5f));
    EXPECT_EQ(inv[5], math::Fixed(0.5f));
    EXPECT_EQ(inv[10], math::Fixed(0.5f));
    // The view maps v to 2v + 10 along x, so its inverse is v / 2 - 5.
    EXPECT_EQ(inv[12], math::Fixed(-5));
    EXPECT_EQ(inv[13], math::Fixed(-10));
    EXPECT_EQ(inv[14], math::Fixed(-15));
}

TEST_F(StateTest, ViewAndProjectionFillThePerViewBlock)
{
    InitQuietly();
    math::Matrix4 view, projection;
    view.TranslationMatrix(math::Fixed(1), math::Fixed(2), math::Fixed(3));
    projection.ScaleMatrix(math::Fixed(2), math::Fixed(3), math::Fixed(4));
    m_pState->SetProjectionMatrix(projection);
    m_pState->SetViewMatrix(view);
    const PerViewParams& pv = m_pState->m_PerViewParams;
    // The camera position is the translation of the inverse view, hence the changed signs.
    EXPECT_EQ(pv.g_vCameraPos.x, math::Fixed(-1));
    EXPECT_EQ(pv.g_vCameraPos.z, math::Fixed(-3));
    // Matrices act on column vectors: the one on the right, the view, applies first.
    EXPECT_TRUE(SameMatrix(pv.g_mViewProjection, projection * view));
    EXPECT_TRUE(SameMatrix(pv.g_mView, view));
    m_pState->SetWorldMatrix(view);
    m_pState->UpdateObjectMatrices();
    EXPECT_TRUE(SameMatrix(m_pState->m_mWorldView, view * view));
    EXPECT_TRUE(SameMatrix(m_pState->m_PerObjectParams.g_mWVP, projection * (view * view)));
    EXPECT_EQ(m_pState->m_PerObjectParams.g_mWorldIT[0], math::Fixed(1));
}

TEST_F(StateTest, DirectMatrixLoadsGoThroughTheMatrixModeCache)
{
    InitQuietly();
    math::Matrix4 m;
    m.TranslationMatrix(math::Fixed(1), math::Fixed(), math::Fixed());
    // No glMatrixMode goes out first, because model-view (0x1700) is already the cached mode.
    m_pState->LoadWorldViewMatrix(m);
    // The projection load leaves its mode set, whereas both texture loads return to 0x1700 when
    // done. That is why 0x1702 directly follows the projection in the list.
    m_pState->LoadProjectionMatrix(m);
    m_pState->LoadTextureMatrix(m);
    m_pState->LoadTextureIdentityMatrix();
    const std::string sM = "[65536,0,0,0,0,65536,0,0,0,0,65536,0,65536,0,0,65536]";
    EXPECT_EQ(Take(), (Calls{"glLoadMatrixx(" + sM + ")", "glMatrixMode(0x1701)", "glLoadMatrixx(" + sM + ")",
                             "glMatrixMode(0x1702)", "glLoadMatrixx(" + sM + ")", "glMatrixMode(0x1700)",
                             "glMatrixMode(0x1702)", "glLoadIdentity()", "glMatrixMode(0x1700)"}));
}

TEST_F(StateTest, ParameterTablesAnswerTheirRows)
{
    struct Case {
        bool bPerView;
        const char* szName;
        bool bFound;
        unsigned uOffset, uSize;
    };
    // Lookups are case-sensitive and confined to one table, and a null name is simply not found.
    // The offsets follow the block's layout: g_vCameraPos at 0x80 takes 12 bytes, so g_fTime sits
    // at 0x8C.
    const Case cases[] = {
        {true, "g_fTime", true, 0x8C, 4},         {true, "g_vCameraPos", true, 0x80, 12},
        {true, "g_mViewInverse", true, 0xD0, 64}, {true, "g_vFogDistanceFactors", true, 0xC0, 16},
        {true, "g_mWorld", false, 0, 0},          {true, "G_FTIME", false, 0, 0},
        {false, "g_mWorldIT", true, 0xC0, 36},    {false, "g_mWVP", true, 0x80, 64},
        {false, "g_fTime", false, 0, 0},          {false, nullptr, false, 0, 0},
    };
    for (const Case& c : cases) {
        // 77 is a marker: a failed lookup must leave both outputs alone.
        unsigned uOffset = 77, uSize = 77;
        const bool bFound = c.bPerView ? State::FindPerViewParam(c.szName, uOffset, uSize)
                                       : State::FindPerObjParam(c.szName, uOffset, uSize);
        EXPECT_EQ(bFound, c.bFound) << (c.szName ? c.szName : "null");
        EXPECT_EQ(uOffset, c.bFound ? c.uOffset : 77u);
        EXPECT_EQ(uSize, c.bFound ? c.uSize : 77u);
    }
}

TEST_F(StateTest, ParameterLookupFillsTheParameterRecord)
{
    NumericParam param = {};
    std::strcpy(param.name, "untouched");
    param.offset = 5;
    EXPECT_FALSE(State::GetPerViewParamOffset("g_unknown", &param));
    EXPECT_STREQ(param.name, "untouched");
    EXPECT_EQ(param.offset, 5u);
    ASSERT_TRUE(State::GetPerViewParamOffset("g_fTime", &param));
    EXPECT_STREQ(param.name, "g_fTime");
    EXPECT_EQ(param.offset, 0x8Cu);
    EXPECT_EQ(param.size, 4u);
    EXPECT_EQ(param.dataType, SPDT_FLOAT);
    ASSERT_TRUE(State::GetPerObjParamOffset("g_mWorldIT", &param));
    EXPECT_EQ(param.offset, 0xC0u);
    EXPECT_EQ(param.size, 36u);
    // The name exists, but without a record to fill the answer is still false.
    EXPECT_FALSE(State::GetPerObjParamOffset("g_mWorldIT", nullptr));
}

TEST_F(StateTest, ScreenshotReadsTheClippedRectangle)
{
    std::vector<unsigned char> pixels(480 * 272 * 4);
    // The largest unsigned sizes are cut to the screen. Adding them to an origin other than zero
    // would wrap around, so the clipping must not depend on such a sum.
    m_pState->TakeScreenshot(pixels.data(), 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu);
    m_pState->TakeScreenshot(pixels.data(), 470, 270, 100, 100);
    // This start lies just past the right edge, the next one below the bottom, and the last
    // rectangle has no width. None of the three reads pixels, which leaves two calls.
    m_pState->TakeScreenshot(pixels.data(), 480, 0, 10, 10);
    m_pState->TakeScreenshot(pixels.data(), 0, 273, 10, 10);
    m_pState->TakeScreenshot(pixels.data(), 5, 5, 0, 10);
    Calls calls = Take();
    ASSERT_EQ(calls.size(), 2u);
    // Only the start of the text is compared, as the pixel pointer at its end varies from run to
    // run.
    EXPECT_EQ(calls[0].substr(0, 43), "glReadPixels(0, 0, 480, 272, 0x1908, 0x1401");
    EXPECT_EQ(calls[1].substr(0, 41), "glReadPixels(470, 270, 10, 2, 0x1908, 0x1");
}

TEST_F(StateTest, ShadowMatricesAreBoundedToTheirSlots)
{
    InitQuietly();
    math::Matrix4 many[9];
    for (int i = 0; i < 9; ++i) many[i].TranslationMatrix(math::Fixed(i), math::Fixed(), math::Fixed());
    // One matrix more than there are slots: the surplus is dropped and logged.
    m_pState->SetShadowMatrix(many, 9);
    const math::Matrix4* pFirst = nullptr;
    int iCount = 0;
    m_pState->GetShadowMatrixTransposeArray(&pFirst, &iCount);
    EXPECT_EQ(iCount, State::kMaxShadowMatrices);
    // The getter hands out the state's own array, not a copy, so the next SetShadowMatrix can
    // change what the pointer shows.
    EXPECT_EQ(pFirst, m_pState->m_aShadowMatrices);
    EXPECT_EQ(pFirst[7][12], math::Fixed(7));
    EXPECT_TRUE(Logged("9 shadow matrices cut to 8"));
    // Only the upper end is bounded; a negative count is stored and handed back as it came.
    m_pState->SetShadowMatrix(many, -2);
    m_pState->GetShadowMatrixTransposeArray(&pFirst, &iCount);
    EXPECT_EQ(iCount, -2);
}

}  // namespace
}  // namespace gfxtest
