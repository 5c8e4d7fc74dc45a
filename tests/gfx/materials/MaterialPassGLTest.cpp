// The GLES 1.1 pass through the recording GL seam: the exact calls its states,
// fixed-function modes, matrices and textures make through the render state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLRecorder.h"
#include "MaterialTestSupport.h"
#include "gfx/common/GFX_State.h"
#include "gfx/gles11/GFX_MaterialPassGLES11.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"

using gfx::Material;
using gfx::MaterialInstance;
using gfx::MaterialPass;
using Calls = std::vector<std::string>;

namespace glrec = zoqtest::glrec;

namespace {

// Applies passes to a recorded GL and compares the exact calls as strings. Take returns what was
// recorded and empties the recording, so each comparison covers just the calls since the previous
// Take. The passes work through the single gfx::State instance, made anew for each test, whose
// cached values decide which calls are left out; the order in which passes are applied therefore
// changes the expected lists. Fixed-point numbers appear raw, with 65536 standing for one.
class PassCallTest : public mattest::MaterialTest {
protected:
    void SetUp() override
    {
        mattest::MaterialTest::SetUp();
        glrec::Reset();
        gfx::State::Create();
        // Init fills the state cache that later calls are compared with. What it sends to GL is
        // still in the recording when a test begins.
        gfx::State::m_pInstance->Init();
    }
    void TearDown() override
    {
        delete gfx::State::m_pInstance;
        // The pointer is cleared after the delete so that nothing can reach the old state before
        // the next Create.
        gfx::State::m_pInstance = nullptr;
        mattest::MaterialTest::TearDown();
    }
    ZUL::sptr<Material> Load(const std::string& p_sTechniqueInside)
    {
        return mattest::LoadMaterial("<material name=\"m\"><technique name=\"shading\">" + p_sTechniqueInside +
                                     "</technique></material>");
    }
    static MaterialPass* FirstPass(Material& p_m) { return p_m.GetCurrentTechnique()->firstPass; }
    static Calls Take()
    {
        Calls calls = glrec::CallStrings();
        glrec::Reset();
        return calls;
    }
};

TEST_F(PassCallTest, StatesReachGLOnlyOnAChange)
{
    ZUL::sptr<Material> m = Load("<shaders vs=\"quad.fx:vs_main\"/>");
    ASSERT_TRUE(m);
    // Drops the calls made by Init and by loading, which are not under test.
    Take();
    FirstPass(*m)->ApplyStates();
    // Without state elements a pass tests and writes depth and culls back faces (0x0405). No depth
    // function is sent, because the default already matches the cached one.
    EXPECT_EQ(Take(), (Calls{"glEnable(0x0B71)", "glDepthMask(1)", "glEnable(0x0B44)", "glCullFace(0x0405)"}));
    FirstPass(*m)->ApplyStates();
    EXPECT_EQ(Take(), Calls{});
}

TEST_F(PassCallTest, EveryStateOfAFullPass)
{
    ZUL::sptr<Material> m = Load(
        "<shaders vs=\"pos_color.fx:vs_main\"/><depth test=\"off\" write=\"off\" func=\"greater_equal\"/>"
        "<culling mode=\"front\"/><scissor test=\"on\"/><alpha test=\"on\" func=\"not_equal\" ref=\"0.5\" "
        "blend=\"on\" src=\"one\" dst=\"one_minus_dst_color\" equation=\"add\"/>");
    ASSERT_TRUE(m);
    MaterialPass* pPass = FirstPass(*m);
    // The stencil fields are set on the pass directly; the XML above carries no stencil element.
    pPass->stencilTest = true;
    pPass->stencilFunc = gfx::COMPARE_EQUAL;
    pPass->stencilRef = 3;
    pPass->stencilMask = 0xFF;
    pPass->stencilPassOp = gfx::STENCILOP_REPLACE;
    Take();
    // Enabling the stencil test also switches colour writes off. The 0xFF mask reaches
    // glStencilFunc as 255, while glStencilMask gets 15. The alpha reference of 0.5 arrives as
    // 32770, slightly above the exact half, 32768, and the comparison holds it to that value.
    pPass->ApplyStates();
    // Depth test and writes are already off after Init; the equation is add.
    EXPECT_EQ(Take(),
              (Calls{"glDepthFunc(0x0206)", "glEnable(0x0B90)", "glColorMask(0, 0, 0, 0)",
                     "glStencilFunc(0x0202, 3, 255)", "glStencilMask(15)", "glStencilOp(0x1E00, 0x1E00, 0x1E01)",
                     "glEnable(0x0B44)", "glCullFace(0x0404)", "glEnable(0x0C11)", "glEnable(0x0BC0)",
                     "glAlphaFuncx(0x0205, 32770)", "glEnable(0x0BE2)", "glBlendFunc(0x0001, 0x0307)"}));
    // Stencil settings are sent every time; everything else is cached.
    pPass->ApplyStates();
    EXPECT_EQ(Take(),
              (Calls{"glStencilFunc(0x0202, 3, 255)", "glStencilMask(15)", "glStencilOp(0x1E00, 0x1E00, 0x1E01)"}));
    // Back to a plain pass: what was switched on goes off.
    ZUL::sptr<Material> plain = Load("<shaders vs=\"pos.fx:vs_main\"/><depth test=\"off\" write=\"off\"/>");
    FirstPass(*plain)->ApplyStates();
    // Culling was on already, yet its enable goes out together with the new face, because the
    // cache holds the culling mode as a whole. The alpha function and blend factors are left as
    // they were, since the tests that use them are switched off. Colour writes return with the end
    // of the stencil test.
    EXPECT_EQ(Take(), (Calls{"glDepthFunc(0x0203)", "glDisable(0x0B90)", "glColorMask(1, 1, 1, 1)", "glEnable(0x0B44)",
                             "glCullFace(0x0405)", "glDisable(0x0C11)", "glDisable(0x0BC0)", "glDisable(0x0BE2)"}));
}

TEST_F(PassCallTest, ACloneFiltersAsItsOriginal)
{
    ZUL::sptr<Material> quad = Load("<shaders vs=\"quad.fx:vs_main\"/>");
    ZUL::sptr<MaterialInstance> inst(quad->CreateInstance());
    // Both filters are moved away from the nearest default, otherwise a clone that lost them would
    // look the same.
    inst->samplers[0].minFilter = gfx::TEXFILTER_LINEAR;
    inst->samplers[0].magFilter = gfx::TEXFILTER_LINEAR;
    ZUL::sptr<MaterialInstance> copy = inst->Clone();
    Take();
    FirstPass(*quad)->ApplyMaterialInstance(copy.get());
    const Calls calls = Take();
    // The range below steps back two elements from the end, which needs at least two calls.
    ASSERT_GE(calls.size(), 2u);
    // GL_LINEAR (9729) for the minifying (0x2801) and magnifying (0x2800) filters.
    EXPECT_EQ(Calls(calls.end() - 2, calls.end()),
              (Calls{"glTexParameteri(0x0DE1, 0x2801, 9729)", "glTexParameteri(0x0DE1, 0x2800, 9729)"}));
}

TEST_F(PassCallTest, TexturedModesBindSlotZeroModulateAndFilter)
{
    ZUL::sptr<Material> quad = Load("<shaders vs=\"quad.fx:vs_main\"/>");
    // The typed pointer is for calling CreateTexture; the smart pointer made from it owns the
    // object.
    gfx::TextureGLES11* pTexture = new gfx::TextureGLES11();
    ZUL::sptr<gfx::Texture> texture(pTexture);
    pTexture->CreateTexture();
    ZUL::sptr<MaterialInstance> inst(quad->CreateInstance());
    inst->SetTextureParam("g_texture0", texture);
    // The minifying filter MIPMAP is sent as GL_LINEAR (9729). The magnifying one is untouched and
    // stays GL_NEAREST (9728).
    inst->samplers[0].minFilter = gfx::TEXFILTER_MIPMAP;
    Take();
    FirstPass(*quad)->ApplyMaterialInstance(inst.get());
    // The unit has to be selected first, since the enable, the binding, the environment mode and
    // the filters all act on the active unit. 8448 is GL_MODULATE.
    const Calls textured = {"glActiveTexture(0x84C0)",
                            "glEnable(0x0DE1)",
                            "glBindTexture(0x0DE1, 1)",
                            "glTexEnvi(0x2300, 0x2200, 8448)",
                            "glTexParameteri(0x0DE1, 0x2801, 9729)",
                            "glTexParameteri(0x0DE1, 0x2800, 9728)"};
    EXPECT_EQ(Take(), textured);
    // Again: the unit, texturing, the mode and the filters go to GL every
    // time; only the binding is cached by the render state.
    FirstPass(*quad)->ApplyMaterialInstance(inst.get());
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C0)", "glEnable(0x0DE1)", "glTexEnvi(0x2300, 0x2200, 8448)",
                             "glTexParameteri(0x0DE1, 0x2801, 9729)", "glTexParameteri(0x0DE1, 0x2800, 9728)"}));
    // An empty slot binds no texture and keeps texturing on.
    ZUL::sptr<MaterialInstance> empty(quad->CreateInstance());
    // The new instance has its own samplers, so the minifying filter goes back to nearest along
    // with the binding to 0.
    FirstPass(*quad)->ApplyMaterialInstance(empty.get());
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C0)", "glEnable(0x0DE1)", "glBindTexture(0x0DE1, 0)",
                             "glTexEnvi(0x2300, 0x2200, 8448)", "glTexParameteri(0x0DE1, 0x2801, 9728)",
                             "glTexParameteri(0x0DE1, 0x2800, 9728)"}));
    // The render state knows what the pass set: unit 0 modulates with
    // texturing on, so its cached setters send nothing for the same values.
    gfx::State* s = gfx::State::m_pInstance;
    s->SetTextureMode(gfx::TEXMODE_MODULATE, 0);
    s->SetActiveTextureUnit(0);
    EXPECT_TRUE(Take().empty());
    // A different mode does reach GL, this time as glTexEnvx from the render state, where the pass
    // itself uses glTexEnvi. 7681 is GL_REPLACE.
    s->SetTextureMode(gfx::TEXMODE_REPLACE, 0);
    EXPECT_EQ(Take(), (Calls{"glTexEnvx(0x2300, 0x2200, 7681)"}));
}

TEST_F(PassCallTest, UntexturedModesSwitchTexturingOff)
{
    ZUL::sptr<Material> quad = Load("<shaders vs=\"font.fx:vs_main\"/>");
    ZUL::sptr<Material> pos = Load("<shaders vs=\"pos.fx:vs_main\"/>");
    ZUL::sptr<Material> col = Load("<shaders vs=\"pos_color.fx:vs_main\"/>");
    ZUL::sptr<Material> skin = Load("<shaders vs=\"skinning.fx:vs_main\"/>");
    // Starts with texturing on, so that the next pass has something to switch off.
    FirstPass(*quad)->ApplyMaterialInstance(quad->GetDefaultInstance());
    Take();
    FirstPass(*pos)->ApplyMaterialInstance(pos->GetDefaultInstance());
    // Positions alone carry no colour, so the pass sets the current one to opaque white and turns
    // lighting (0x0B50) off. Without this the quad would take whatever colour was current.
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C0)", "glDisable(0x0DE1)", "glDisable(0x0B50)",
                             "glColor4x(65536, 65536, 65536, 65536)"}));
    // Texturing is brought back so that the second untextured mode starts from the same point.
    FirstPass(*quad)->ApplyMaterialInstance(quad->GetDefaultInstance());
    Take();
    FirstPass(*col)->ApplyMaterialInstance(col->GetDefaultInstance());
    // No colour is set here, as the vertices bring their own.
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C0)", "glDisable(0x0DE1)"}));
    // The render state's texturing cache follows: enabling it again reaches GL.
    gfx::State::m_pInstance->Enable(gfx::RENDERSTATE_TEXTURE_2D);
    EXPECT_EQ(Take(), (Calls{"glEnable(0x0DE1)"}));
    // Skinning draws with texturing on and, without a texture of its own,
    // nothing bound.
    FirstPass(*skin)->ApplyMaterialInstance(skin->GetDefaultInstance());
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C0)", "glEnable(0x0DE1)", "glTexEnvi(0x2300, 0x2200, 8448)",
                             "glTexParameteri(0x0DE1, 0x2801, 9728)", "glTexParameteri(0x0DE1, 0x2800, 9728)"}));
    // The program exposes no texture parameter, in contrast to quad.fx, which has one.
    EXPECT_EQ(skin->instanceTextureParams.GetCount(), 0u);
}

TEST_F(PassCallTest, MatricesAreLoadedAndRecomputedOnlyWhenStale)
{
    ZUL::sptr<Material> quad = Load("<shaders vs=\"quad.fx:vs_main\"/>");
    gfx::State* s = gfx::State::m_pInstance;
    math::Matrix4 projection = math::Matrix4::IDENTITY;
    // Doubles x, which makes the first element 131072, or 2 * 65536. Each matrix here changes a
    // different element, so a swapped or missing one is easy to tell.
    projection[0] = math::Fixed(2);
    s->SetProjectionMatrix(projection);
    s->SetViewMatrix(math::Matrix4().SetTranslation(math::Fixed(1), math::Fixed(0), math::Fixed(0)));
    s->SetWorldMatrix(math::Matrix4().SetTranslation(math::Fixed(0), math::Fixed(2), math::Fixed(0)));
    Take();
    MaterialPass* pPass = FirstPass(*quad);
    pPass->ApplyPerViewParams();
    EXPECT_EQ(Take(),
              (Calls{"glMatrixMode(0x1701)", "glLoadMatrixx([131072,0,0,0,0,65536,0,0,0,0,65536,0,0,0,0,65536])"}));
    pPass->ApplyPerObjectParams();
    // The view moves x by 1 and the world moves y by 2, so the combined translation is 65536 and
    // 131072 in elements 12 and 13.
    const std::string sWorldView = "glLoadMatrixx([65536,0,0,0,0,65536,0,0,0,0,65536,0,65536,131072,0,65536])";
    EXPECT_EQ(Take(), (Calls{"glMatrixMode(0x1700)", sWorldView}));
    // The first use computed the combined matrices and cleared the mark.
    EXPECT_FALSE(s->m_bObjectMatricesDirty);
    // The x translation of 1 is doubled by the projection, giving 2 in raw form.
    EXPECT_EQ(s->m_PerObjectParams.g_mWVP[12].Raw(), 2 * 65536);
    // A change that does not mark the matrices stale is not seen: the
    // cached world-view matrix is loaded again.
    s->m_mWorld[13] = math::Fixed(5);
    pPass->ApplyPerObjectParams();
    EXPECT_EQ(Take(), (Calls{"glMatrixMode(0x1700)", sWorldView}));
    // Passing the state its own matrix changes no value but marks the combined matrices stale. The
    // y translation of 5 then shows up as 5 * 65536 = 327680.
    s->SetWorldMatrix(s->m_mWorld);
    pPass->ApplyPerObjectParams();
    EXPECT_EQ(Take(), (Calls{"glMatrixMode(0x1700)",
                             "glLoadMatrixx([65536,0,0,0,0,65536,0,0,0,0,65536,0,65536,327680,0,65536])"}));
    // Every load selects its matrix mode, and the render state's cached mode follows.
    pPass->ApplyPerViewParams();
    pPass->ApplyPerViewParams();
    const std::string sProjection = "glLoadMatrixx([131072,0,0,0,0,65536,0,0,0,0,65536,0,0,0,0,65536])";
    EXPECT_EQ(Take(), (Calls{"glMatrixMode(0x1701)", sProjection, "glMatrixMode(0x1701)", sProjection}));
    // The pass left projection as the cached mode, so asking for it sends nothing, while the
    // switch to model-view below does.
    s->SetMatrixMode(gfx::MATRIXMODE_PROJECTION);
    EXPECT_TRUE(Take().empty());
    s->SetMatrixMode(gfx::MATRIXMODE_MODELVIEW);
    EXPECT_EQ(Take(), Calls{"glMatrixMode(0x1700)"});
}

TEST_F(PassCallTest, AttributePositionsByMode)
{
    struct Case {
        const char* szProgram;
        int aPositions[3];  // position, first texture coordinates, colour
    };
    // A position of -1 means that the mode has no such attribute. In the textured modes colour
    // comes at 1, before the texture coordinates at 2, although the array lists the coordinates
    // first. Skinning reports -1 even for the position.
    const Case cases[] = {{"quad.fx:vs_main", {0, 2, 1}},
                          {"font.fx:vs_main", {0, 2, 1}},
                          {"pos.fx:vs_main", {0, -1, -1}},
                          {"pos_color.fx:vs_main", {0, -1, 1}},
                          {"skinning.fx:vs_main", {-1, -1, -1}}};
    for (const Case& c : cases) {
        ZUL::sptr<Material> m = Load(std::string("<shaders vs=\"") + c.szProgram + "\"/>");
        ASSERT_TRUE(m);
        // The cast relies on loading having created GLES 1.1 passes, which is the kind this test
        // is built around.
        const gfx::MaterialPassGLES11* pPass = static_cast<const gfx::MaterialPassGLES11*>(FirstPass(*m));
        EXPECT_EQ(pPass->GetAttributePosition(gfx::ATTR_POSITION), c.aPositions[0]) << c.szProgram;
        EXPECT_EQ(pPass->GetAttributePosition(gfx::ATTR_TEXCOORD0), c.aPositions[1]) << c.szProgram;
        EXPECT_EQ(pPass->GetAttributePosition(gfx::ATTR_COLOR), c.aPositions[2]) << c.szProgram;
        EXPECT_EQ(pPass->GetAttributePosition(gfx::ATTR_NORMAL), -1) << c.szProgram;
        EXPECT_FALSE(pPass->RequireLighting());
    }
}

}  // namespace
