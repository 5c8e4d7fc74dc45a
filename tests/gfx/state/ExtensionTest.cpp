// The OES entry points: looked up through eglGetProcAddress when the
// extension string names them; a missing one is logged once and skipped.
#include "StateFixture.h"

namespace gfxtest {
namespace {

using namespace gfx;

// Checks the optional OES calls behind State: blend equations and the matrix palette. The first
// use reads the extension string (glGetString 0x1F03) and the answer is kept, so each test sets
// the string before touching the feature. When the name is absent the calls turn into no-ops with
// a single log line.
TEST_F(StateTest, BlendEquationGoesThroughTheExtension)
{
    zoqtest::glrec::SetString(GL_EXTENSIONS, "GL_OES_point_sprite GL_OES_blend_subtract");
    InitQuietly();
    m_pState->SetBlendEquation(BLENDEQUATION_SUBTRACT);
    // A repeat of the current equation is filtered out, so four calls here reach GL as three.
    m_pState->SetBlendEquation(BLENDEQUATION_SUBTRACT);
    m_pState->SetBlendEquation(BLENDEQUATION_REVERSE_SUBTRACT);
    m_pState->SetBlendEquation(BLENDEQUATION_ADD);
    EXPECT_EQ(Take(), (Calls{"glGetString(0x1F03)", "glBlendEquationOES(0x800A)", "glBlendEquationOES(0x800B)",
                             "glBlendEquationOES(0x8006)"}));
    EXPECT_TRUE(m_pState->HasBlendEquation());
}

TEST_F(StateTest, MissingBlendEquationIsLoggedOnceAndSkipped)
{
    // Neither name is the wanted one. A plain substring search would accept the first, so the
    // match has to cover a whole name in the list.
    zoqtest::glrec::SetString(GL_EXTENSIONS, "GL_OES_blend_subtractive GL_XOES_blend_subtract");
    m_pState->ApplyBlendEquation(BLENDEQUATION_SUBTRACT);
    m_pState->ApplyBlendEquation(BLENDEQUATION_ADD);
    EXPECT_EQ(Take(), (Calls{"glGetString(0x1F03)"}));
    int iLines = 0;
    for (const std::string& s : m_log) iLines += s.find("GL_OES_blend_subtract is missing") != std::string::npos;
    EXPECT_EQ(iLines, 1);
}

TEST_F(StateTest, MatrixPaletteWithTheExtension)
{
    zoqtest::glrec::SetString(GL_EXTENSIONS, "GL_OES_matrix_palette");
    InitQuietly();
    math::Matrix4 m;
    m.TranslationMatrix(math::Fixed(2), math::Fixed(), math::Fixed());
    m_pState->EnableMatrixPalette();
    m_pState->SetMatrixPaletteBone(3, m);
    m_pState->SetMatrixPaletteBone(4, m);
    m_pState->DisableMatrixPalette();
    // Matrices go out in 16.16 fixed point: the translation of 2 appears as 2 * 65536 = 131072.
    const std::string sM = "glLoadMatrixx([65536,0,0,0,0,65536,0,0,0,0,65536,0,131072,0,0,65536])";
    EXPECT_EQ(Take(),
              (Calls{"glGetString(0x1F03)", "glEnable(0x8840)", "glMatrixMode(0x8840)", "glCurrentPaletteMatrixOES(3)",
                     sM, "glCurrentPaletteMatrixOES(4)", sM, "glDisable(0x8840)"}));
    // Disabling the palette does not switch the matrix mode back; the cached mode has to say so,
    // or the next matrix load would skip its glMatrixMode.
    EXPECT_EQ(m_pState->m_eMatrixMode, MATRIXMODE_PALETTE);
}

TEST_F(StateTest, MissingMatrixPaletteIsLoggedOnceAndNothingIsCalled)
{
    zoqtest::glrec::SetString(GL_EXTENSIONS, "GL_OES_point_sprite");
    InitQuietly();
    math::Matrix4 m;
    m_pState->EnableMatrixPalette();
    m_pState->SetMatrixPaletteBone(0, m);
    m_pState->ApplyMatrixMode(MATRIXMODE_PALETTE);
    // Disabling is skipped as well, so no glDisable goes out for a capability that was not
    // enabled.
    m_pState->DisableMatrixPalette();
    EXPECT_FALSE(m_pState->HasMatrixPalette());
    EXPECT_EQ(Take(), (Calls{"glGetString(0x1F03)"}));
    int iLines = 0;
    for (const std::string& s : m_log) iLines += s.find("GL_OES_matrix_palette is missing") != std::string::npos;
    EXPECT_EQ(iLines, 1);
}

}  // namespace
}  // namespace gfxtest
