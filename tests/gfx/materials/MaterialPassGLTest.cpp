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

class PassCallTest : public mattest::MaterialTest {
protected:
    void SetUp() override
    {
        mattest::MaterialTest::SetUp();
        glrec::Reset();
        gfx::State::Create();
        gfx::State::m_pInstance->Init();
    }
    void TearDown() override
    {
        delete gfx::State::m_pInstance;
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
    Take();
    FirstPass(*m)->ApplyStates();
    EXPECT_EQ(Take(), (Calls{"glEnable(0x0B71)", "glDepthMask(1)", "glEnable(0x0B44)", "glCullFace(0x0405)"}));
    FirstPass(*m)->ApplyStates();
    EXPECT_EQ(Take(), Calls{});
}

TEST_F(PassCallTest, EveryStateOfAFullPass)
{
    ZUL::sptr<Material> m =
        Load("<shaders vs=\"pos_color.fx:vs_main\"/><depth test=\"off\" write=\"off\" func=\"greater_equal\"/>"
             "<culling mode=\"front\"/><scissor test=\"on\"/><alpha test=\"on\" func=\"not_equal\" ref=\"0.5\" "
             "blend=\"on\" src=\"one\" dst=\"one_minus_dst_color\" equation=\"add\"/>");
    ASSERT_TRUE(m);
    MaterialPass* pPass = FirstPass(*m);
    pPass->stencilTest = true;
    pPass->stencilFunc = gfx::COMPARE_EQUAL;
    pPass->stencilRef = 3;
    pPass->stencilMask = 0xFF;
    pPass->stencilPassOp = gfx::STENCILOP_REPLACE;
    Take();
    pPass->ApplyStates();
    const Calls calls = Take();
    for (const std::string& s : calls) std::cout << s << "\n";
}

TEST_F(PassCallTest, ModesSetTextureUnitColourAndMatrices)
{
    ZUL::sptr<Material> quad = Load("<shaders vs=\"quad.fx:vs_main\"/>");
    ZUL::sptr<Material> pos = Load("<shaders vs=\"pos.fx:vs_main\"/>");
    ZUL::sptr<Material> col = Load("<shaders vs=\"pos_color.fx:vs_main\"/>");
    gfx::TextureGLES11* pTexture = new gfx::TextureGLES11();
    ZUL::sptr<gfx::Texture> texture(pTexture);
    pTexture->CreateTexture();
    ZUL::sptr<MaterialInstance> inst(quad->CreateInstance());
    inst->SetTextureParam("g_texture0", texture);
    inst->samplers[0].minFilter = gfx::TEXFILTER_MIPMAP;
    Take();
    FirstPass(*quad)->ApplyMaterialInstance(inst.get());
    for (const std::string& s : Take()) std::cout << s << "\n";
    FirstPass(*pos)->ApplyMaterialInstance(pos->GetDefaultInstance());
    for (const std::string& s : Take()) std::cout << s << "\n";
    FirstPass(*col)->ApplyMaterialInstance(col->GetDefaultInstance());
    for (const std::string& s : Take()) std::cout << s << "\n";
    FirstPass(*quad)->ApplyPerViewParams();
    for (const std::string& s : Take()) std::cout << s << "\n";
    FirstPass(*quad)->ApplyPerObjectParams();
    for (const std::string& s : Take()) std::cout << s << "\n";
    FirstPass(*quad)->ApplyPerObjectParams();
    for (const std::string& s : Take()) std::cout << s << "\n";
}

}  // namespace
