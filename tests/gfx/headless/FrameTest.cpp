// The render state on Mesa's OpenGL ES 1.1 (480x272 pbuffer): a frame with
// a cleared, scissored 2D pass reads back exactly, and the screenshot comes
// out top row first.
#include <GLES/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "GLHeadless.h"
#include "GLO_Logger.h"
#include "engine/LogLineCapture.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/gles11/GFX_State_GLES11.h"

namespace gfxtest {
namespace {

using zoqtest::RGBA;

const RGBA kBackground = {0, 0, 255, 255};
const RGBA kFill = {255, 0, 0, 255};

class HeadlessStateTest : public zoqtest::HeadlessGLTest {
protected:
    HeadlessStateTest() : HeadlessGLTest(480, 272) {}
    void SetUp() override
    {
        HeadlessGLTest::SetUp();
        dravik::Logger::DeleteLoggers();
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_log));
        m_pState.reset(new gfx::StateGLES11());
        gfx::State::m_pInstance = m_pState.get();
        m_pState->Init();
    }
    void TearDown() override
    {
        gfx::State::m_pInstance = nullptr;
        m_pState.reset();
        dravik::Logger::DeleteLoggers();
        HeadlessGLTest::TearDown();
    }

    // Covers the whole screen (and more) with one colour through the 2D
    // pass's matrices, as a material pass would load them.
    void FillScreen(const RGBA& p_colour)
    {
        m_pState->UpdateObjectMatrices();
        m_pState->LoadProjectionMatrix(m_pState->m_mProjection);
        m_pState->LoadWorldViewMatrix(m_pState->m_mWorldView);
        const GLshort aCorners[8] = {-10, -10, 500, -10, -10, 300, 500, 300};
        glVertexPointer(2, GL_SHORT, 0, aCorners);
        glColor4ub(p_colour.r, p_colour.g, p_colour.b, p_colour.a);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    // A frame: clear to blue, then a 2D pass filling the scissor rectangle
    // (top-left origin) with red.
    void DrawFrame(short p_x, short p_y, short p_w, short p_h)
    {
        m_pState->BeginFrame();
        m_pState->SetClearColor(math::Fixed(), math::Fixed(), math::Fixed(1), math::Fixed(1));
        m_pState->ClearFramebuffer(false, false);
        m_pState->Begin2D();
        m_pState->SetScissorRect(p_x, p_y, p_w, p_h);
        m_pState->Enable(gfx::RENDERSTATE_SCISSOR_TEST);
        FillScreen(kFill);
        m_pState->End2D();
        m_pState->EndFrame();
        glFinish();
    }

    ScreenPlatform m_platform;
    std::unique_ptr<gfx::StateGLES11> m_pState;
    std::vector<std::string> m_log;
};

TEST_F(HeadlessStateTest, FrameClearsAndScissorsExactly)
{
    DrawFrame(100, 40, 50, 30);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(m_pGL->CountPixels(kFill), 50 * 30);
    EXPECT_EQ(m_pGL->CountPixels(kBackground), 480 * 272 - 50 * 30);
    // The rectangle's corners, top-left origin, and the pixels just outside.
    EXPECT_EQ(m_pGL->Pixel(100, 40), kFill);
    EXPECT_EQ(m_pGL->Pixel(149, 69), kFill);
    EXPECT_EQ(m_pGL->Pixel(99, 40), kBackground);
    EXPECT_EQ(m_pGL->Pixel(100, 39), kBackground);
    EXPECT_EQ(m_pGL->Pixel(150, 69), kBackground);
    EXPECT_EQ(m_pGL->Pixel(149, 70), kBackground);
}

TEST_F(HeadlessStateTest, TheNextFrameClearsTheWholeScreenDespiteTheScissor)
{
    DrawFrame(100, 40, 50, 30);
    DrawFrame(0, 0, 10, 10);
    EXPECT_EQ(m_pGL->CountPixels(kFill), 100);
    EXPECT_EQ(m_pGL->Pixel(9, 9), kFill);
    EXPECT_EQ(m_pGL->Pixel(100, 40), kBackground);
}

TEST_F(HeadlessStateTest, TwoDPassMapsPixelsTopLeft)
{
    m_pState->SetClearColor(math::Fixed(), math::Fixed(), math::Fixed(1), math::Fixed(1));
    m_pState->ClearFramebuffer(false, false);
    m_pState->Begin2D();
    m_pState->UpdateObjectMatrices();
    m_pState->LoadProjectionMatrix(m_pState->m_mProjection);
    m_pState->LoadWorldViewMatrix(m_pState->m_mWorldView);
    // A 20x10 rectangle whose top-left pixel is (30, 5).
    const GLshort aCorners[8] = {30, 5, 50, 5, 30, 15, 50, 15};
    glVertexPointer(2, GL_SHORT, 0, aCorners);
    glColor4ub(255, 0, 0, 255);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
    EXPECT_EQ(m_pGL->CountPixels(kFill), 200);
    EXPECT_EQ(m_pGL->Pixel(30, 5), kFill);
    EXPECT_EQ(m_pGL->Pixel(49, 14), kFill);
}

TEST_F(HeadlessStateTest, ScreenshotIsTopRowFirst)
{
    DrawFrame(0, 0, 480, 1);
    std::vector<uint8_t> shot(480 * 272 * 4, 0);
    m_pState->TakeScreenshot(shot.data(), 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(shot, m_pGL->ReadPixels());
    EXPECT_EQ(shot[0], 255);
    EXPECT_EQ(shot[2], 0);
    EXPECT_EQ(shot[480 * 4 * 271], 0);
    // A part of the screen: rows counted from the bottom, handed out from the top.
    std::vector<uint8_t> part(10 * 3 * 4, 7);
    m_pState->TakeScreenshot(part.data(), 0, 269, 10, 100);
    EXPECT_EQ(part[0], 255);
    EXPECT_EQ(part[10 * 4], 0);
    EXPECT_EQ(part[10 * 4 * 2 + 2], 255);
}

TEST_F(HeadlessStateTest, MesaHasTheBlendEquationButNoMatrixPalette)
{
    EXPECT_TRUE(m_pState->HasBlendEquation());
    m_pState->SetBlendEquation(gfx::BLENDEQUATION_REVERSE_SUBTRACT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    m_pState->SetBlendEquation(gfx::BLENDEQUATION_ADD);
    math::Matrix4 bone;
    m_pState->EnableMatrixPalette();
    m_pState->SetMatrixPaletteBone(0, bone);
    m_pState->DisableMatrixPalette();
    EXPECT_FALSE(m_pState->HasMatrixPalette());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(enginetest::AnyLineContains(m_log, "GL_OES_matrix_palette is missing"));
}

}  // namespace
}  // namespace gfxtest
