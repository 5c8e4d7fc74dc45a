// The GLES 1.1 texture's device calls through the recording GL seam, and its
// binding through the render state's cache.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "GLRecorder.h"
#include "gfx/common/GFX_State.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"

namespace gfxtest {
namespace {

using gfx::Texture;
using gfx::TextureGLES11;
namespace glrec = zoqtest::glrec;

// Gives each test a new render state and an empty call record. A test's local textures die before
// TearDown runs, so their destructors still find the state whose cache they have to leave.
class TextureDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfx::State::Create();
        // Cleared after the state is created, so the record holds none of the calls its creation
        // may have made.
        glrec::Reset();
    }
    void TearDown() override
    {
        delete gfx::State::m_pInstance;
        // Nulled so that no pointer to the deleted state outlasts the test.
        gfx::State::m_pInstance = nullptr;
    }
};

TEST_F(TextureDeviceTest, SetDataUploadsTheGivenLevelAndDropsTheMipmapRequest)
{
    TextureGLES11 tex;
    tex.CreateTexture();
    tex.GenerateMipmaps();
    EXPECT_TRUE(tex.GetMipmapRequest());
    const uint8_t pixels[8] = {};
    // Drops the calls made while creating the texture, so that calls[0] below is the first one
    // SetData makes.
    glrec::Reset();
    tex.SetData(2, 2, Texture::FORMAT_RGB565, pixels, 1);
    EXPECT_FALSE(tex.GetMipmapRequest());
    const std::vector<std::string> calls = glrec::CallStrings();
    // Ends the test on a short list, since the lines below index it.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "glEnable(0x0DE1)");
    EXPECT_EQ(calls[1], "glBindTexture(0x0DE1, 1)");
    // The first 45 characters end at the format argument; the type is looked for on its own below.
    // 6407 is 0x1907 in decimal: internal format and format are equal, as GLES 1.1 requires.
    EXPECT_EQ(calls.back().substr(0, 45), "glTexImage2D(0x0DE1, 1, 6407, 2, 2, 0, 0x1907");
    EXPECT_NE(calls.back().find("0x8363"), std::string::npos);
    // 2 x 2 texels of 2 bytes each.
    EXPECT_EQ(tex.m_uiVRAMBytes, 8u);
    // Bound on unit 0 through the cache: a second bind reaches no GL.
    EXPECT_EQ(gfx::State::m_pInstance->m_apBoundTextures[0], &tex);
    glrec::Reset();
    tex.Bind(static_cast<unsigned char>(0));
    EXPECT_TRUE(glrec::CallStrings().empty());
}

TEST_F(TextureDeviceTest, FormatsWithoutAnUploadPassZeros)
{
    TextureGLES11 tex;
    tex.CreateTexture();
    const uint8_t pixels[8] = {};
    glrec::Reset();
    tex.SetData(4, 4, Texture::FORMAT_ZUT_CODE5, pixels, 0);
    // The upload still reaches GL, with 0 for both the internal format and the format.
    EXPECT_EQ(glrec::CallStrings().back().substr(0, 39), "glTexImage2D(0x0DE1, 0, 0, 4, 4, 0, 0x0");
    EXPECT_EQ(tex.m_uiVRAMBytes, 8u);  // 4 bits per pixel are counted
}

// Each texture lives in its own block, so its destructor runs at the closing brace and the calls
// it makes can be checked after it.
TEST_F(TextureDeviceTest, InvalidatedNamesAreNeverDeleted)
{
    {
        TextureGLES11 tex;
        tex.CreateTexture();
        tex.Bind(static_cast<unsigned char>(0));
        // Invalidate forgets the name without deleting it and empties the texture's slot in the
        // cache; a slot left set would let a later Bind skip its GL call.
        tex.Invalidate();
        EXPECT_FALSE(tex.Created());
        EXPECT_EQ(gfx::State::m_pInstance->m_apBoundTextures[0], nullptr);
        glrec::Reset();
        tex.DestroyTexture();
        EXPECT_TRUE(glrec::CallStrings().empty());
    }
    // The destructor still calls GL, with the name 0 that GL ignores.
    EXPECT_EQ(glrec::CallStrings(), (std::vector<std::string>{"glDeleteTextures(1, [0])"}));
    {
        TextureGLES11 tex;
        tex.CreateTexture();
        tex.Bind(static_cast<unsigned char>(0));
        glrec::Reset();
    }
    // The dying texture is deleted and leaves the bound cache.
    EXPECT_EQ(glrec::CallStrings(), (std::vector<std::string>{"glDeleteTextures(1, [1])"}));
    // The object is gone by now, so a pointer left in the slot would dangle.
    EXPECT_EQ(gfx::State::m_pInstance->m_apBoundTextures[0], nullptr);
}

// Each case compares the whole record, so it also proves that nothing else is sent. The minifying
// filter gets 9728 for TEXFILTER_MIPMAP, the value the magnifying one gets for TEXFILTER_NEAREST,
// and a wrap mode outside the handled ones, here 3, sends nothing.
TEST_F(TextureDeviceTest, FilterAndWrapModes)
{
    TextureGLES11 tex;
    const struct {
        void (*apply)(TextureGLES11&);
        std::vector<std::string> calls;
    } cases[] = {
        {[](TextureGLES11& t) { t.ApplyFilterModeMin(gfx::TEXFILTER_MIPMAP, 0); },
         {"glTexParameteri(0x0DE1, 0x2801, 9728)"}},
        {[](TextureGLES11& t) { t.ApplyFilterModeMax(gfx::TEXFILTER_MIPMAP, 0); },
         {"glTexParameteri(0x0DE1, 0x2800, 9729)"}},
        {[](TextureGLES11& t) { t.ApplyFilterModeMax(gfx::TEXFILTER_NEAREST, 0); },
         {"glTexParameteri(0x0DE1, 0x2800, 9728)"}},
        {[](TextureGLES11& t) { t.ApplyWrapModeU(gfx::TEXWRAP_MIRRORED_REPEAT, 0); },
         {"glTexParameteri(0x0DE1, 0x2802, 33648)"}},
        {[](TextureGLES11& t) { t.ApplyWrapModeV(gfx::TEXWRAP_CLAMP, 0); }, {"glTexParameteri(0x0DE1, 0x2803, 33071)"}},
        {[](TextureGLES11& t) { t.ApplyWrapModeU(gfx::TEXWRAP_REPEAT, 0); },
         {"glTexParameteri(0x0DE1, 0x2802, 10497)"}},
        {[](TextureGLES11& t) { t.ApplyWrapModeU(gfx::TexWrapMode(3), 0); }, {}},
    };
    for (const auto& c : cases) {
        glrec::Reset();
        c.apply(tex);
        EXPECT_EQ(glrec::CallStrings(), c.calls);
    }
}

}  // namespace
}  // namespace gfxtest
