// The GLES 1.1 pass drawing on Mesa: alpha-blended, modulated and untextured
// quads read back from the framebuffer.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "GLHeadless.h"
#include "MaterialTestSupport.h"
#include "gfx/common/GFX_State.h"
#include "gfx/gles11/GFX_MaterialPassGLES11.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"

using gfx::Material;
using gfx::MaterialInstance;
using gfx::Texture;
using zoqtest::RGBA;

namespace {

// Draws real quads through a material pass on a headless GL context and checks pixels of the
// framebuffer. SetUp makes a render state whose projection gives one unit per pixel and clears the
// target to blue. SolidTexture supplies a texture of one colour, and Draw applies the pass before
// issuing the quad with plain GL vertex arrays. Because both raw GL and the caching render state
// touch the same context, the texture binding has to be kept in step by hand.
class PassDrawTest : public zoqtest::HeadlessGLTest {
protected:
    void SetUp() override
    {
        zoqtest::HeadlessGLTest::SetUp();
        // The heap is created and pushed once and stays for the following tests, as TearDown does
        // not remove it.
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        gfx::State::Create();
        m_pState = gfx::State::m_pInstance;
        m_pState->Init();
        m_pState->SetViewport(math::Fixed(0), math::Fixed(0), math::Fixed(m_iWidth), math::Fixed(m_iHeight));
        math::Matrix4 ortho;
        // One unit equals one pixel, so the coordinates in Draw are also the pixel positions read
        // back later.
        ortho.OrthographicMatrix(math::Fixed(0), math::Fixed(m_iWidth), math::Fixed(0), math::Fixed(m_iHeight),
                                 math::Fixed(-1), math::Fixed(1), false);
        m_pState->SetProjectionMatrix(ortho);
        // Opaque blue is the background that the blending test mixes with and finds untouched
        // outside the quad.
        m_pState->SetClearColor(math::Fixed(0), math::Fixed(0), math::Fixed(1), math::Fixed(1));
        m_pState->ClearFramebuffer(true, false);
    }
    void TearDown() override
    {
        // The state is deleted before the base class ends the GL session.
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        zoqtest::HeadlessGLTest::TearDown();
    }

    // A texture of one colour, uploaded.
    ZUL::sptr<Texture> SolidTexture(const RGBA& p_colour)
    {
        gfx::TextureGLES11* pTexture = new gfx::TextureGLES11();
        ZUL::sptr<Texture> texture(pTexture);
        pTexture->CreateTexture();
        // The upload goes to the texture bound at that moment, so binding comes before SetData.
        m_pState->BindTexture(pTexture, 0);
        // With four equal texels the result does not depend on the filter or on the exact texture
        // coordinates.
        const RGBA aPixels[4] = {p_colour, p_colour, p_colour, p_colour};
        pTexture->SetData(2, 2, Texture::FORMAT_RGBA8888, aPixels, 0);
        // Leave a black image on GL's default texture and nothing bound, so
        // that only binding this texture by its own name draws its colour.
        const RGBA aBlack[4] = {};
        glBindTexture(GL_TEXTURE_2D, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, aBlack);
        // The raw glBindTexture went past the render state, which would still take this texture as
        // bound and skip the binding in Draw. Forgetting it forces a real one.
        m_pState->RemoveTextureFromBoundCache(pTexture);
        return texture;
    }

    // Applies the material's current technique's first pass with the
    // instance and draws a quad over x and y 16..48 with the vertex colour.
    void Draw(Material& p_material, const MaterialInstance* p_pInstance, const RGBA* p_pColour)
    {
        gfx::MaterialPass* pPass = p_material.GetCurrentTechnique()->firstPass;
        pPass->ApplyStates();
        pPass->ApplyPerViewParams();
        pPass->ApplyMaterialInstance(p_pInstance);
        pPass->ApplyPerObjectParams();
        // GL_FIXED has 16 fraction bits, hence the shift. The quad is 32 pixels wide and high.
        const GLfixed lo = 16 << 16, hi = 48 << 16;
        // The corners run in strip order, lower pair then upper pair, so four vertices form the
        // two triangles.
        const GLfixed aPos[] = {lo, lo, hi, lo, lo, hi, hi, hi};
        const GLfixed aUV[] = {0, 0, 1 << 16, 0, 0, 1 << 16, 1 << 16, 1 << 16};
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FIXED, 0, aPos);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FIXED, 0, aUV);
        // Declared outside the condition because GL reads the array only at the draw call, and it
        // must still exist then.
        RGBA aColours[4];
        // With a null colour the array stays off and the quad takes the current colour set by the
        // pass.
        if (p_pColour) {
            for (RGBA& c : aColours) c = *p_pColour;
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, aColours);
        }
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glFinish();
    }

    // Allows a difference of 2 for rounding in blending and modulation. Alpha is not compared.
    static void ExpectNear(const RGBA& p_actual, const RGBA& p_expected)
    {
        EXPECT_LE(std::abs(p_actual.r - p_expected.r), 2) << p_actual;
        EXPECT_LE(std::abs(p_actual.g - p_expected.g), 2) << p_actual;
        EXPECT_LE(std::abs(p_actual.b - p_expected.b), 2) << p_actual;
    }

    gfx::State* m_pState = nullptr;
};

// Without depth testing and culling neither the winding of the quad nor the depth buffer can make
// it disappear.
const char kNoDepth[] = "<depth test=\"off\" write=\"off\"/><culling mode=\"none\"/>";

TEST_F(PassDrawTest, AnAlphaBlendedQuadMixesWithTheBackground)
{
    ZUL::sptr<Material> m = mattest::LoadMaterial(
        std::string("<material name=\"blend\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
                    "<alpha blend=\"on\" src=\"src_alpha\" dst=\"one_minus_src_alpha\"/>") +
        kNoDepth + "</technique></material>");
    ASSERT_TRUE(m);
    ZUL::sptr<MaterialInstance> inst(m->CreateInstance());
    inst->SetTextureParam("g_texture0", SolidTexture({255, 255, 255, 255}));
    const RGBA halfRed = {255, 0, 0, 128};
    Draw(*m, inst.get(), &halfRed);
    // Red is 255 * 128 / 255 = 128, and the blue background keeps 255 * 127 / 255 = 127.
    ExpectNear(m_pGL->Pixel(32, 32), {128, 0, 127, 255});
    // This point and the next lie outside the range 16 to 48 on either side of the quad.
    EXPECT_EQ(m_pGL->Pixel(4, 4), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(m_pGL->Pixel(60, 60), (RGBA{0, 0, 255, 255}));
}

TEST_F(PassDrawTest, TheTextureIsModulatedByTheVertexColour)
{
    ZUL::sptr<Material> m = mattest::LoadMaterial(std::string("<material name=\"mod\"><technique name=\"shading\">"
                                                              "<shaders vs=\"quad.fx:vs_main\"/>") +
                                                  kNoDepth + "</technique></material>");
    ASSERT_TRUE(m);
    ZUL::sptr<MaterialInstance> inst(m->CreateInstance());
    inst->SetTextureParam("g_texture0", SolidTexture({255, 128, 0, 255}));
    const RGBA colour = {128, 255, 255, 255};
    Draw(*m, inst.get(), &colour);
    // Each channel is texture times vertex colour over 255: red 255 * 128 / 255 = 128, green 128 *
    // 255 / 255 = 128, blue 0.
    ExpectNear(m_pGL->Pixel(32, 32), {128, 128, 0, 255});
    // Counts the pixels equal to the centre one. Exactly 1024 shows an even colour and the right
    // size.
    EXPECT_EQ(m_pGL->CountPixels(m_pGL->Pixel(32, 32)), 32 * 32);
}

TEST_F(PassDrawTest, PositionOnlyDrawsOpaqueWhiteAndVertexColourDrawsItsColours)
{
    ZUL::sptr<Material> white = mattest::LoadMaterial(
        std::string("<material name=\"w\"><technique name=\"shading\"><shaders vs=\"pos.fx:vs_main\"/>") + kNoDepth +
        "</technique></material>");
    ASSERT_TRUE(white);
    // No vertex colours are passed, so the white can only come from the colour the pass sets.
    Draw(*white, white->GetDefaultInstance(), nullptr);
    EXPECT_EQ(m_pGL->Pixel(32, 32), (RGBA{255, 255, 255, 255}));

    ZUL::sptr<Material> coloured = mattest::LoadMaterial(
        std::string("<material name=\"c\"><technique name=\"shading\"><shaders vs=\"pos_color.fx:vs_main\"/>") +
        kNoDepth + "</technique></material>");
    ASSERT_TRUE(coloured);
    const RGBA green = {0, 255, 0, 255};
    // Drawn over the white quad without clearing. Blending is off, so green replaces it completely
    // and can be compared exactly.
    Draw(*coloured, coloured->GetDefaultInstance(), &green);
    EXPECT_EQ(m_pGL->Pixel(32, 32), green);
}

}  // namespace
