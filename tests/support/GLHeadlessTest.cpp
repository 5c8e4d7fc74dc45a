// The headless fixture renders through Mesa and reads back exact pixels.
#include "GLHeadless.h"

namespace zoqtest {
namespace {

class HeadlessFixture : public HeadlessGLTest {};

TEST_F(HeadlessFixture, ContextIsOpenGLES11)
{
    const char* version = (const char*)glGetString(GL_VERSION);
    ASSERT_NE(version, nullptr);
    // "CM" is the common profile, the one with floating-point entry points such as glOrthof that
    // these tests call.
    EXPECT_NE(std::string(version).find("OpenGL ES-CM 1.1"), std::string::npos) << version;
}

TEST_F(HeadlessFixture, ClearedColourReadsBackExactly)
{
    // Mostly unequal channels, so that a swapped pair would show, and values next to the ends and
    // the middle of the range, where a rounding error would. 128 / 255 scaled back by 255 must
    // give 128 again.
    const RGBA colours[] = {
        {0, 0, 0, 0}, {255, 255, 255, 255}, {255, 128, 64, 255}, {1, 2, 3, 4}, {254, 127, 128, 129}};
    for (const RGBA& c : colours) {
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(m_pGL->CountPixels(c), m_iWidth * m_iHeight) << c;
        EXPECT_EQ(m_pGL->Pixel(0, 0), c);
        EXPECT_EQ(m_pGL->Pixel(m_iWidth - 1, m_iHeight - 1), c);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A 4x4 texture drawn over the whole 64x64 surface with nearest filtering:
// every 16x16 block shows its texel unchanged, the first texel row on top.
TEST_F(HeadlessFixture, TexturedQuadReadsBackExactly)
{
    // Sixteen texels that all differ, so one drawn in the wrong place is noticed. Texel 15, for
    // example, is {240, 15, 108, 255}.
    uint8_t texels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        texels[i * 4 + 0] = (uint8_t)(i * 16);
        texels[i * 4 + 1] = (uint8_t)(255 - i * 16);
        texels[i * 4 + 2] = (uint8_t)(i * 7 + 3);
        texels[i * 4 + 3] = (uint8_t)(i % 2 ? 255 : 128);
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Needed because the default minifying filter uses mipmaps. With only level 0 uploaded the
    // texture would be incomplete, and GL would draw as if texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Replace passes the texel's colour and alpha through; the default mode would multiply them by
    // the current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel, with y running upwards from the bottom edge.
    glOrthof(0, 64, 0, 64, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat vertices[] = {0, 0, 64, 0, 0, 64, 64, 64};
    // The v axis is turned over: the bottom vertices take v = 1 and the top ones v = 0. The first
    // uploaded row therefore lands at the top, matching the top-first order of ReadPixels().
    const GLfloat uvs[] = {0, 1, 1, 1, 0, 0, 1, 0};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, uvs);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    std::vector<uint8_t> px = m_pGL->ReadPixels();
    int wrong = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Each texel covers 16 pixels a side. Pixel x = 20, y = 40 is in column 1 of row 2, so
            // it is texel 9, whose bytes start at 36.
            const uint8_t* t = &texels[((y / 16) * 4 + x / 16) * 4];
            const uint8_t* p = &px[(size_t)(y * 64 + x) * 4];
            wrong += (p[0] != t[0] || p[1] != t[1] || p[2] != t[2] || p[3] != t[3]) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(m_pGL->Pixel(0, 0), (RGBA{texels[0], texels[1], texels[2], texels[3]}));
    EXPECT_EQ(m_pGL->Pixel(63, 63), (RGBA{texels[60], texels[61], texels[62], texels[63]}));
    glDeleteTextures(1, &tex);
}

// Each pass destroys its context at the end of the loop body, so the second pass shows that a new
// one can be made on the display the first left initialised. The surface is not square, and 8 * 4
// gives the 32 pixels expected.
TEST(HeadlessGL, SecondContextAfterFirstIsDestroyed)
{
    for (int i = 0; i < 2; ++i) {
        HeadlessGL gl(8, 4);
        ASSERT_TRUE(gl.IsValid()) << gl.Error();
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(gl.CountPixels(RGBA{0, 255, 0, 255}), 32);
    }
}

}  // namespace
}  // namespace zoqtest
