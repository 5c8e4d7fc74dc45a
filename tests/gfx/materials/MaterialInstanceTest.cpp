// Material instances: per-object parameters, compatibility for batching,
// cloning, properties and the fixed-size copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MaterialTestSupport.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/common/GFX_AtlasChildTexture.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"
#include "math/MATH_Matrix4.h"

using gfx::Material;
using gfx::MaterialInstance;
using gfx::Texture;

namespace {

class InstanceTest : public mattest::MaterialTest {
protected:
    void SetUp() override
    {
        mattest::MaterialTest::SetUp();
        m_material = mattest::LoadMaterial(mattest::QuadMaterial("quad"));
        ASSERT_TRUE(m_material);
    }
    ZUL::sptr<MaterialInstance> NewInstance() { return ZUL::sptr<MaterialInstance>(m_material->CreateInstance()); }
    static ZUL::sptr<Texture> NewTexture() { return ZUL::sptr<Texture>(new gfx::TextureGLES11()); }
    static ZUL::sptr<Texture> Child(const ZUL::sptr<Texture>& p_atlas, const char* p_szName)
    {
        return ZUL::sptr<Texture>(new gfx::AtlasChildTexture(p_atlas, p_szName, 8, 8, 0, 0));
    }

    ZUL::sptr<Material> m_material;
};

TEST_F(InstanceTest, AnInstanceTakesItsSizesAndNameFromItsMaterial)
{
    ZUL::sptr<MaterialInstance> inst = NewInstance();
    EXPECT_EQ(inst->GetParent(), m_material.get());
    EXPECT_EQ(inst->GetParentMaterial().get(), m_material.get());
    EXPECT_EQ(inst->textureCount, 1u);
    EXPECT_EQ(inst->GetNumTextures(), 1u);
    EXPECT_STREQ(inst->name, "quad");
    EXPECT_EQ(m_material->m_iRefCount, 2);

    ZUL::sptr<Material> longName = mattest::LoadMaterial(mattest::QuadMaterial(std::string(40, 'x').c_str()));
    ZUL::sptr<MaterialInstance> cut(longName->CreateInstance());
    EXPECT_EQ(std::string(cut->name), std::string(31, 'x'));
    cut->SetName(std::string(70, 'y').c_str());
    EXPECT_EQ(std::string(cut->name), std::string(31, 'y'));
}

TEST_F(InstanceTest, PerObjectParametersLiveInEachInstance)
{
    m_material->RegisterNumericParam("g_color", gfx::SPDT_FLOAT, 16);
    m_material->RegisterNumericParam("g_small", gfx::SPDT_INT, 4);
    ZUL::sptr<MaterialInstance> a = NewInstance();
    ZUL::sptr<MaterialInstance> b = NewInstance();
    EXPECT_EQ(a->dataSize, 20u);
    const int32_t aColor[4] = {1, 2, 3, 4};
    EXPECT_TRUE(a->SetNumericParam("g_color", aColor, sizeof(aColor)));
    EXPECT_EQ(std::memcmp(a->GetDataBufferPointer(), aColor, 16), 0);
    EXPECT_FALSE(b->IsCompatible(a.get()));
    EXPECT_TRUE(b->SetNumericParam("g_color", aColor, sizeof(aColor)));
    EXPECT_TRUE(b->IsCompatible(a.get()));

    // More bytes than the parameter holds: refused without a message.
    const int32_t aMore[8] = {};
    EXPECT_FALSE(a->SetNumericParam("g_small", aMore, sizeof(aMore)));
    EXPECT_FALSE(Logged("unkown"));
    EXPECT_FALSE(a->SetNumericParam("g_nothing", aMore, 4));
    EXPECT_TRUE(Logged("Trying to set unkown parameter: g_nothing"));

    // A matrix into a 4-byte parameter writes 4 bytes and nothing past it.
    math::Matrix4 m = math::Matrix4::IDENTITY;
    EXPECT_TRUE(a->SetMatrixParam("g_small", m));
    EXPECT_EQ(std::memcmp(a->GetDataBufferPointer() + 16, &m, 4), 0);
    // The array form never reads past the matrices given.
    EXPECT_TRUE(a->SetMatrixParam("g_color", &m, 0));
    EXPECT_TRUE(a->SetMatrixParam("g_color", &m, 1));
    EXPECT_EQ(std::memcmp(a->GetDataBufferPointer(), &m, 16), 0);

    // Values read from an element, in pieces between commas.
    const std::string sLong(200, '7');
    mattest::ParsedXml doc("<i><g_color value=\"0.5,-2,3.25\"/><g_small value=\"" + sLong + "\"/></i>");
    EXPECT_TRUE(b->LoadFromXml(doc.First()));
    int32_t aRead[5];
    std::memcpy(aRead, b->GetDataBufferPointer(), sizeof(aRead));
    EXPECT_EQ(aRead[0], 32770);
    EXPECT_EQ(aRead[1], -2 * 65536);
    EXPECT_EQ(aRead[2], 3 * 65536 + 2 * 6554 + 5 * 655);
    // Fewer pieces than elements: the rest keep their values.
    EXPECT_EQ(aRead[3], 4);
    gfx::NumericParam color;
    ASSERT_TRUE(b->GetNumericParamDesc("g_color", color));
    EXPECT_EQ(color.type, gfx::SPT_VEC4);
}

TEST_F(InstanceTest, BoolListsReadTrueOnlyWithoutABlankBeforeTheWord)
{
    m_material->RegisterNumericParam("g_flags", gfx::SPDT_BOOL, 12);
    ZUL::sptr<MaterialInstance> inst = NewInstance();
    struct Case {
        const char* szValue;
        int32_t aExpected[3];
    };
    const Case cases[] = {{"true,false,true", {1, 0, 1}}, {"true, true, true", {1, 0, 0}}, {"TRUE,true", {0, 1, 0}}};
    for (const Case& c : cases) {
        inst->SetParamDataBufferSize(12);
        mattest::ParsedXml doc(std::string("<i><g_flags value=\"") + c.szValue + "\" type=\"COLOR4\"/></i>");
        inst->LoadFromXml(doc.First());
        int32_t aRead[3];
        std::memcpy(aRead, inst->GetDataBufferPointer(), sizeof(aRead));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(aRead[i], c.aExpected[i]) << c.szValue << " " << i;
    }
    gfx::NumericParam flags;
    ASSERT_TRUE(inst->GetNumericParamDesc("g_flags", flags));
    EXPECT_EQ(flags.type, gfx::SPT_COLOR4);
}

TEST_F(InstanceTest, SamplerWordsSetTheSlotsSettings)
{
    ZUL::sptr<MaterialInstance> inst = NewInstance();
    struct Case {
        const char* szAttributes;
        gfx::SamplerState expected;
    };
    const Case cases[] = {
        {"wrap=\"repeat\"", {1, 1, 0, 0}},
        {"wrap=\"repeat\" wrap_v=\"mirrored_repeat\"", {1, 2, 0, 0}},
        {"wrap_u=\"mirrored_repeat\" filter=\"mipmap\"", {2, 0, 2, 2}},
        {"wrap=\"REPEAT\" filter=\"bilinear\"", {0, 0, 0, 0}},
        {"filter=\"linear\"", {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        inst->samplers[0] = gfx::SamplerState();
        mattest::ParsedXml doc(std::string("<i><g_texture0 name=\"t.png\" ") + c.szAttributes + "/></i>");
        inst->LoadFromXml(doc.First());
        EXPECT_EQ(std::memcmp(&inst->samplers[0], &c.expected, 4), 0) << c.szAttributes;
    }
}

TEST_F(InstanceTest, CompatibilityComparesParentTexturesSamplersAndData)
{
    ZUL::sptr<Texture> atlasA = NewTexture();
    ZUL::sptr<Texture> atlasB = NewTexture();
    ZUL::sptr<Texture> childA1 = Child(atlasA, "a1");
    ZUL::sptr<Texture> childA2 = Child(atlasA, "a2");
    ZUL::sptr<Texture> childB1 = Child(atlasB, "b1");
    ZUL::sptr<Texture> plain = NewTexture();

    struct Case {
        const char* szName;
        ZUL::sptr<Texture> a, b;
        bool bCompatible;
    };
    const Case cases[] = {
        {"two sub-images of one atlas", childA1, childA2, true},
        {"sub-images of two atlases", childA1, childB1, false},
        {"the same texture", plain, plain, true},
        {"two textures", plain, atlasA, false},
        {"an atlas child and an empty slot", childA1, ZUL::sptr<Texture>(), false},
        {"two empty slots", ZUL::sptr<Texture>(), ZUL::sptr<Texture>(), true},
        {"an atlas child and its atlas", childA1, atlasA, false},
    };
    for (const Case& c : cases) {
        ZUL::sptr<MaterialInstance> a = NewInstance();
        ZUL::sptr<MaterialInstance> b = NewInstance();
        EXPECT_TRUE(a->SetTextureParam("g_texture0", c.a));
        EXPECT_TRUE(b->SetTextureParam("g_texture0", c.b));
        EXPECT_EQ(a->IsCompatible(b.get()), c.bCompatible) << c.szName;
        EXPECT_EQ(b->IsCompatible(a.get()), c.bCompatible) << c.szName;
    }

    // One texture, repeat against clamp.
    ZUL::sptr<MaterialInstance> a = NewInstance();
    ZUL::sptr<MaterialInstance> b = NewInstance();
    a->SetTextureParam("g_texture0", plain);
    b->SetTextureParam("g_texture0", plain);
    a->samplers[0].wrapU = gfx::TEXWRAP_REPEAT;
    EXPECT_FALSE(a->IsCompatible(b.get()));
    // Slots beyond the material's texture count play no part.
    a->samplers[0].wrapU = gfx::TEXWRAP_CLAMP;
    a->samplers[3].minFilter = gfx::TEXFILTER_LINEAR;
    a->textures[3] = plain;
    EXPECT_TRUE(a->IsCompatible(b.get()));
    // Another material is never compatible, even with equal textures.
    ZUL::sptr<Material> other = mattest::LoadMaterial(mattest::QuadMaterial("other"));
    ZUL::sptr<MaterialInstance> c(other->CreateInstance());
    c->SetTextureParam("g_texture0", plain);
    EXPECT_FALSE(c->IsCompatible(b.get()));
    EXPECT_FALSE(c->IsCompatible(nullptr));

    // A material without per-instance textures or data: always compatible.
    ZUL::sptr<Material> bare = mattest::LoadMaterial(
        "<material name=\"bare\"><technique name=\"shading\"><shaders vs=\"pos.fx:vs_main\"/></technique>"
        "</material>");
    ZUL::sptr<MaterialInstance> x(bare->CreateInstance());
    ZUL::sptr<MaterialInstance> y(bare->CreateInstance());
    x->SetName("different");
    EXPECT_TRUE(x->IsCompatible(y.get()));
}

TEST_F(InstanceTest, CloneSharesTexturesAndCopiesValuesAndSamplers)
{
    m_material->RegisterNumericParam("g_value", gfx::SPDT_INT, 4);
    ZUL::sptr<MaterialInstance> inst = NewInstance();
    ZUL::sptr<Texture> texture = NewTexture();
    inst->SetTextureParam("g_texture0", texture);
    inst->SetName("named");
    mattest::ParsedXml doc("<i><g_texture0 name=\"t.png\" wrap=\"repeat\" filter=\"linear\"/></i>");
    inst->LoadFromXml(doc.First());
    inst->SetTextureParam("g_texture0", texture);
    const int32_t iValue = 42;
    inst->SetNumericParam("g_value", &iValue, 4);
    const int32_t iCount = texture->m_iRefCount;
    ZUL::sptr<MaterialInstance> copy = inst->Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(texture->m_iRefCount, iCount + 1);
    EXPECT_EQ(copy->GetTextureByParamName("g_texture0").get(), texture.get());
    EXPECT_EQ(std::memcmp(copy->GetDataBufferPointer(), &iValue, 4), 0);
    EXPECT_STREQ(copy->name, "named");
    // "repeat" and "linear": wrap 1 on both axes, filter 1 both ways.
    const gfx::SamplerState repeatLinear = {1, 1, 1, 1};
    EXPECT_EQ(std::memcmp(&copy->samplers[0], &repeatLinear, 4), 0);
    EXPECT_TRUE(copy->IsCompatible(inst.get()));
    EXPECT_EQ(copy->GetParent(), m_material.get());
}

TEST_F(InstanceTest, TextureLookupsKnowOnlyPerInstanceParameters)
{
    ZUL::sptr<Material> shared =
        mattest::LoadMaterial(mattest::QuadMaterial("s", "<params><g_detail name=\"d.png\"/></params>"));
    ZUL::sptr<MaterialInstance> inst(shared->CreateInstance());
    EXPECT_FALSE(inst->GetTextureByParamName("g_detail"));
    EXPECT_FALSE(inst->SetTextureParam("g_detail", ZUL::sptr<Texture>()));
    EXPECT_FALSE(inst->SetTextureParam("g_detail", "d.png"));
    EXPECT_TRUE(inst->SetTextureParam("g_texture0", "nothing.png"));
    EXPECT_TRUE(Logged("Texture: g_texture0 not found. Using NULL instead."));
}

TEST_F(InstanceTest, CopyDataMatchesParametersByNameSharingTypeAndSize)
{
    ZUL::sptr<Material> a(new Material());
    ZUL::sptr<Material> b(new Material());
    a->RegisterNumericParam("same", gfx::SPDT_INT, 8);
    a->RegisterNumericParam("resized", gfx::SPDT_INT, 4);
    b->RegisterNumericParam("same", gfx::SPDT_INT, 8);
    b->RegisterNumericParam("resized", gfx::SPDT_INT, 8);
    ZUL::sptr<MaterialInstance> ia(a->CreateInstance());
    ZUL::sptr<MaterialInstance> ib(b->CreateInstance());
    const int32_t aSame[2] = {5, 6};
    const int32_t aResized[2] = {7, 8};
    ib->SetNumericParam("same", aSame, 8);
    ib->SetNumericParam("resized", aResized, 8);
    gfx::MaterialParamCache::CopyData(ia.get(), ib.get());
    EXPECT_EQ(std::memcmp(ia->GetDataBufferPointer(), aSame, 8), 0);
    int32_t iResized = -1;
    std::memcpy(&iResized, ia->GetDataBufferPointer() + 8, 4);
    EXPECT_EQ(iResized, 0);
}

TEST_F(InstanceTest, PropertiesListTheInstanceTexturesThenTheMaterials)
{
    ZUL::sptr<MaterialInstance> inst = NewInstance();
    ent::PropertyStream collect(ent::PropertyStream::MODE_COLLECT);
    inst->Serialize(&collect);
    ASSERT_GE(collect.GetPropertyCount(), 12u);
    EXPECT_STREQ(collect.GetProperty(0u)->GetName(), "g_texture0");
    EXPECT_EQ(collect.GetProperty(0u)->GetType(), ent::PT_FILE);
    EXPECT_STREQ(collect.GetProperty(1u)->GetName(), "Alpha Blend");
    EXPECT_TRUE(collect.GetProperty(1u)->GetBool());
}

TEST_F(InstanceTest, ManyRegistrationsNeverIndexPastTheEightSlots)
{
    ZUL::sptr<Material> holder(new Material());
    Material& m = *holder;
    m.sharedTextureParams["g_shared"] = gfx::TextureParam{"g_shared", true, 0};
    for (int i = 0; i < 12; ++i) m.RegisterTextureParam("g_shared", 0);
    gfx::TextureParam desc;
    ASSERT_TRUE(m.GetTextureParamDesc("g_shared", desc));
    EXPECT_EQ(desc.slot, 11);
    EXPECT_TRUE(m.SetTextureParam("g_shared", NewTexture()));
    EXPECT_FALSE(m.GetTextureParamTexture(desc));
    for (int i = 0; i < 10; ++i) m.RegisterTextureParam(("g_t" + std::to_string(i)).c_str(), 0);
    ZUL::sptr<MaterialInstance> inst(m.CreateInstance());
    EXPECT_EQ(inst->textureCount, 10u);
    EXPECT_TRUE(inst->SetTextureParam("g_t9", NewTexture()));
    EXPECT_FALSE(inst->GetTextureByParamName("g_t9"));
    ZUL::sptr<MaterialInstance> copy = inst->Clone();
    EXPECT_TRUE(copy->IsCompatible(inst.get()));
}

// An instance leaves its material's list wherever it stands in it (first,
// middle, last, the only one), and the others stay listed in the order they
// were made.
TEST_F(InstanceTest, InstancesLeaveTheirMaterialsListInAnyOrder)
{
    const int kBase = m_material->instances.GetCount();  // the material's default instance, if any
    std::vector<ZUL::sptr<MaterialInstance> > made;
    for (int i = 0; i < 6; ++i) made.push_back(NewInstance());
    ASSERT_EQ(m_material->instances.GetCount(), kBase + 6);
    const std::vector<MaterialInstance*> all = {made[0].get(), made[1].get(), made[2].get(),
                                                made[3].get(), made[4].get(), made[5].get()};
    struct Step {
        int release;
        std::vector<int> left;
    } steps[] = {{2, {0, 1, 3, 4, 5}}, {0, {1, 3, 4, 5}}, {5, {1, 3, 4}}, {3, {1, 4}}, {1, {4}}, {4, {}}};
    for (const Step& step : steps) {
        made[static_cast<size_t>(step.release)].Release();
        std::vector<MaterialInstance*> listed;
        for (ZUL::ListIterator it = m_material->instances.First(); !it.IsEnd(); ++it)
            listed.push_back(static_cast<MaterialInstance*>(*it));
        listed.erase(listed.begin(), listed.begin() + kBase);
        std::vector<MaterialInstance*> expected;
        for (int k : step.left) expected.push_back(all[static_cast<size_t>(k)]);
        EXPECT_EQ(listed, expected) << "after releasing " << step.release;
        EXPECT_EQ(m_material->instances.GetCount(), kBase + static_cast<int>(step.left.size()));
        // Walking back from the end meets the same instances.
        int back = 0;
        for (ZUL::ListIterator it = m_material->instances.Last(); !it.IsEnd(); --it) ++back;
        EXPECT_EQ(back, m_material->instances.GetCount());
    }
}

}  // namespace
