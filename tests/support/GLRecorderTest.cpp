// The recording seam: calls are kept in order with their arguments, and the
// answering calls behave like a small GL.
#include "GLRecorder.h"

#include <EGL/egl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

namespace zoqtest {
namespace {

// The recorder keeps its calls and answers behind free functions, outside any fixture object, so
// state would carry over from one test to the next. Resetting before each test is what lets the
// tests expect exact call lists and names that start at 1.
class GLRecorderTest : public ::testing::Test {
protected:
    void SetUp() override { glrec::Reset(); }
};

TEST_F(GLRecorderTest, RecordsTheSequenceWithArguments)
{
    GLuint tex[2] = {0, 0};
    glGenTextures(2, tex);
    glBindTexture(GL_TEXTURE_2D, tex[1]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 0.5f, 0.25f, 1.0f);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDeleteTextures(2, tex);
    // The list must match whole and in order, so one extra or missing GL call fails it. tex held
    // zeros before glGenTextures, yet its entry shows [1,2]: the names are recorded as handed out.
    // tex[1] is therefore 2 in the bind, and %g shortens 1.0f to "1".
    const std::vector<std::string> expected = {
        "glGenTextures(2, [1,2])",     "glBindTexture(0x0DE1, 2)",   "glEnable(0x0BE2)",
        "glBlendFunc(0x0302, 0x0303)", "glColor4f(1, 0.5, 0.25, 1)", "glDrawArrays(0x0004, 0, 6)",
        "glDeleteTextures(2, [1,2])",
    };
    EXPECT_EQ(glrec::CallStrings(), expected);
}

TEST_F(GLRecorderTest, MatricesAreRecordedByValue)
{
    GLfloat m[16] = {};
    for (int i = 0; i < 16; ++i) m[i] = i == 0 || i == 5 || i == 10 || i == 15 ? 1.0f : 0.0f;
    m[12] = 2.5f;
    glLoadMatrixf(m);
    GLfixed x[16] = {};
    // GLfixed is 16.16 fixed point, so 65536 stands for 1.0; the record keeps the raw integer.
    x[0] = 65536;
    glMultMatrixx(x);
    // Asserted rather than expected, because the lines below index both calls.
    ASSERT_EQ(glrec::Calls().size(), 2u);
    EXPECT_EQ(glrec::Calls()[0].ToString(), "glLoadMatrixf([1,0,0,0,0,1,0,0,0,0,1,0,2.5,0,0,1])");
    EXPECT_EQ(glrec::Calls()[1].ToString(), "glMultMatrixx([65536,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0])");
}

TEST_F(GLRecorderTest, AnsweringCallsFollowState)
{
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);

    GLuint buf = 0;
    glGenBuffers(1, &buf);
    EXPECT_EQ(buf, 1u);
    // The name counts as a buffer as soon as it is generated, without the glBindBuffer a real GL
    // needs first.
    EXPECT_EQ(glIsBuffer(buf), GL_TRUE);
    glDeleteBuffers(1, &buf);
    EXPECT_EQ(glIsBuffer(buf), GL_FALSE);

    glrec::SetError(GL_OUT_OF_MEMORY);
    EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    // Starting from 0 shows that the query wrote the 2048 itself.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    EXPECT_EQ(size, 2048);
    glrec::SetInteger(GL_MAX_TEXTURE_SIZE, {512});
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    EXPECT_EQ(size, 512);

    EXPECT_STREQ((const char*)glGetString(GL_EXTENSIONS), "");
    glrec::SetString(GL_EXTENSIONS, "GL_OES_framebuffer_object");
    EXPECT_STREQ((const char*)glGetString(GL_EXTENSIONS), "GL_OES_framebuffer_object");
}

TEST_F(GLRecorderTest, ExtensionEntryPointsComeFromTheRecorder)
{
    auto gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
    auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(eglGetProcAddress("glFramebufferTexture2DOES"));
    auto status =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(eglGetProcAddress("glCheckFramebufferStatusOES"));
    // Stops the test here if a lookup failed, before a null pointer is called below.
    ASSERT_TRUE(gen && bind && attach && status);
    EXPECT_EQ(eglGetProcAddress("glCurrentPaletteMatrixOES") != nullptr, true);
    EXPECT_EQ(eglGetProcAddress("glNoSuchFunctionOES"), nullptr);
    EXPECT_EQ(eglGetProcAddress(nullptr), nullptr);

    GLuint fbo = 0;
    gen(1, &fbo);
    bind(GL_FRAMEBUFFER_OES, fbo);
    // Texture 7 was never generated; the recorder still notes the attachment and reports the
    // framebuffer complete.
    attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 7, 0);
    EXPECT_EQ(status(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
    // The eglGetProcAddress lookups above leave no entries; only the four calls made through the
    // pointers are listed.
    const std::vector<std::string> expected = {
        "glGenFramebuffersOES(1, [1])",
        "glBindFramebufferOES(0x8D40, 1)",
        "glFramebufferTexture2DOES(0x8D40, 0x8CE0, 0x0DE1, 7, 0)",
        "glCheckFramebufferStatusOES(0x8D40)",
    };
    EXPECT_EQ(glrec::CallStrings(), expected);
}

TEST_F(GLRecorderTest, ResetClearsCallsAndNames)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glEnable(GL_TEXTURE_2D);
    glrec::Reset();
    EXPECT_TRUE(glrec::Calls().empty());
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
    glGenTextures(1, &tex);
    EXPECT_EQ(tex, 1u);
    // Queries are recorded too, so glIsEnabled is listed, while the glGenTextures and glEnable
    // made before the reset are gone.
    EXPECT_EQ(glrec::CallNames(), (std::vector<std::string>{"glIsEnabled", "glGenTextures"}));
}

}  // namespace
}  // namespace zoqtest
