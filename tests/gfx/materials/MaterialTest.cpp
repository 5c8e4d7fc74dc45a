// Materials and material libraries: reading, building, parameters, cloning,
// and load, save and load again through the engine's XML and tinyxml2.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MaterialTestSupport.h"
#include "gfx/common/GFX_MaterialTechnique.h"
#include "gfx/gles11/GFX_MaterialPassGLES11.h"

using gfx::Material;
using gfx::MaterialTechnique;

namespace {

// Exercises whole materials: loading and building them, choosing techniques, registering
// parameters, cloning, instance lifetime, and saving and reloading with two XML libraries. This
// library text is the shared input; it mixes common and custom techniques, both pass forms, typed
// and untyped parameters and missing attributes, so many expected counts below depend on it.
// LoadAll turns a library element into materials, and Describe reduces a material to a string so
// that two of them can be compared in one step.
const char kLibrary[] =
    "<library>"
    "<material name=\"quad\" render_order=\"100\">"
    "<technique name=\"zonly\"><shaders vs=\"pos.fx:vs_main\" ps=\"pos.fx:ps_main\"/><depth write=\"off\"/>"
    "</technique>"
    "<technique name=\"shading\">"
    "<pass index=\"1\"><shaders vs=\"quad.fx:vs_main\" ps=\"quad.fx:ps_main\"/>"
    "<alpha blend=\"on\" src=\"src_alpha\" dst=\"one\" test=\"on\" ref=\"0.5\" func=\"greater\"/>"
    "<culling mode=\"none\"/><depth test=\"off\"/></pass>"
    "<pass index=\"0\"><shaders vs=\"pos_color.fx:vs_main\" ps=\"c\"/><scissor test=\"on\"/></pass>"
    "</technique>"
    "<params><g_tint value=\"1,2\" type=\"vec2\"/><g_flag value=\"true\"/></params>"
    "</material>"
    "<material name=\"font\"><technique name=\"shading\"><shaders vs=\"font.fx:vs_main\" ps=\"f\"/>"
    "<alpha blend=\"on\" equation=\"reverse_subtract\"/></technique></material>"
    "<material name=\"lines\"><technique name=\"custom\"><shaders vs=\"pos_color.fx:vs_main\" ps=\"l\"/>"
    "</technique></material>"
    "</library>";

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class MaterialLoadTest : public mattest::MaterialTest {};

// A description of a material's content, compared across round trips.
std::string Describe(const Material& m, bool p_bWithOrderAndParams)
{
    std::string s = std::string(m.name) + (m.built ? " built" : " unbuilt");
    if (p_bWithOrderAndParams) s += " order=" + std::to_string(m.renderOrder);
    std::vector<std::string> techniques;
    // Entries are visited by slot, from the first used slot to the end, with NextSlot moving on
    // from the current one.
    for (uint32_t t = m.techniques.FirstSlot(); t < m.techniques.EndSlot(); t = m.techniques.NextSlot(int(t))) {
        const MaterialTechnique* pT = m.techniques.EntryAt(t).value;
        std::string d = std::string(" [") + pT->name + " c" + std::to_string(pT->commonTechnique);
        for (const gfx::MaterialPass* p = pT->firstPass; p; p = p->next) {
            d +=
                std::string(" {") + p->vertexShader + "," + p->pixelShader + "," + std::to_string(p->depthTest) +
                std::to_string(p->depthWrite) + std::to_string(p->depthTest ? p->depthFunc : -1) +
                std::to_string(p->scissorTest) + std::to_string(p->alphaTest) +
                (p->alphaTest ? std::to_string(p->alphaFunc) + "/" + std::to_string(p->alphaRef.Raw()) : "") +
                std::to_string(p->blend) +
                (p->blend ? std::to_string(p->srcBlend) + std::to_string(p->dstBlend) + std::to_string(p->blendEquation)
                          : "") +
                std::to_string(p->cullMode) + "}";
        }
        techniques.push_back(d + "]");
    }
    // Slot order is a matter of storage and not of content, so the parts are sorted before they
    // are joined; otherwise equal materials could give different strings.
    std::sort(techniques.begin(), techniques.end());
    for (const std::string& t : techniques) s += t;
    if (p_bWithOrderAndParams) {
        std::vector<std::string> params;
        for (uint32_t i = m.sharedNumericParams.FirstSlot(); i < m.sharedNumericParams.EndSlot();
             i = m.sharedNumericParams.NextSlot(int(i))) {
            const gfx::NumericParam& p = m.sharedNumericParams.EntryAt(i).value;
            // Name, type and size are compared, but not the parameter's value, so a changed value
            // would not be noticed by this description.
            params.push_back(std::string(p.name) + " t" + std::to_string(p.type) + " s" + std::to_string(p.size));
        }
        std::sort(params.begin(), params.end());
        for (const std::string& p : params) s += " (" + p + ")";
    }
    s += " inst-tex=" + std::to_string(m.instanceTextureParams.GetCount());
    return s;
}

// Every material of a library element.
std::vector<ZUL::sptr<Material> > LoadAll(const xml::Element* p_pLibrary)
{
    std::vector<ZUL::sptr<Material> > all;
    for (const xml::Element* c = p_pLibrary->IterateChildren(nullptr); c; c = p_pLibrary->IterateChildren(c)) {
        ZUL::sptr<Material> m(new Material());
        // A fatal assertion is not possible in a function that returns a value. A material that
        // fails is reported and still added, so the positions in the result match those in the
        // file.
        EXPECT_TRUE(m->LoadFromXml(c, nullptr, false)) << c->GetAttribute("name");
        all.push_back(m);
    }
    return all;
}

TEST_F(MaterialLoadTest, ReadingSetsTechniquesCommonSlotsAndRenderOrder)
{
    mattest::ParsedXml doc(kLibrary);
    std::vector<ZUL::sptr<Material> > all = LoadAll(doc.First());
    // The count is asserted because the entries are used by index right after.
    ASSERT_EQ(all.size(), 3u);
    Material& quad = *all[0];
    EXPECT_STREQ(quad.name, "quad");
    // Comes from the render_order attribute; the font material has none and gets the default
    // constant instead.
    EXPECT_EQ(quad.renderOrder, 100u);
    EXPECT_TRUE(quad.built);
    EXPECT_EQ(quad.techniques.GetCount(), 2u);
    // The first technique in the file is current, whatever its name.
    ASSERT_NE(quad.GetCurrentTechnique(), nullptr);
    EXPECT_STREQ(quad.GetCurrentTechnique()->name, "zonly");
    // A technique is entered in a common slot by its name: "zonly" and "shading" fill theirs, and
    // the baking slot stays null because no technique has that name.
    ASSERT_NE(quad.commonTechniques[gfx::CT_ZONLY], nullptr);
    ASSERT_NE(quad.commonTechniques[gfx::CT_SHADING], nullptr);
    EXPECT_EQ(quad.commonTechniques[gfx::CT_BAKING], nullptr);
    EXPECT_EQ(quad.commonTechniques[gfx::CT_SHADING]->commonTechnique, gfx::CT_SHADING);
    EXPECT_TRUE(quad.SetCurrentTechnique(gfx::CT_SHADING));
    // Passes in ascending index.
    EXPECT_STREQ(quad.GetCurrentTechnique()->firstPass->pixelShader, "c");
    EXPECT_STREQ(quad.GetCurrentTechnique()->firstPass->next->pixelShader, "quad.fx:ps_main");

    Material& font = *all[1];
    EXPECT_EQ(font.renderOrder, Material::kDefaultRenderOrder);
    Material& lines = *all[2];
    EXPECT_STREQ(lines.GetCurrentTechnique()->name, "custom");
    EXPECT_EQ(lines.GetCurrentTechnique()->commonTechnique, gfx::CT_NONE);
    // A common technique the material lacks leaves none current.
    EXPECT_FALSE(lines.SetCurrentTechnique(gfx::CT_SHADING));
    EXPECT_EQ(lines.GetCurrentTechnique(), nullptr);
    EXPECT_FALSE(lines.SetCurrentTechnique(gfx::CT_NONE));
    EXPECT_TRUE(lines.SetCurrentTechnique("custom"));
    // An unknown name fails but leaves the current technique alone, unlike the lookup by common
    // slot above, which clears it. Callers that ignore the result therefore end up in different
    // states.
    EXPECT_FALSE(lines.SetCurrentTechnique("absent"));
    EXPECT_STREQ(lines.GetCurrentTechnique()->name, "custom");
}

TEST_F(MaterialLoadTest, TexturedPassesRegisterAPerInstanceTextureUnlessParamsDeclareIt)
{
    // Nothing in the material declares the texture. Building the quad vertex program registers it,
    // and the default instance is given room for it.
    ZUL::sptr<Material> m = mattest::LoadMaterial(mattest::QuadMaterial("q"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->instanceTextureParams.GetCount(), 1u);
    EXPECT_EQ(m->instanceTextureCount, 1u);
    EXPECT_EQ(m->sharedTextureParams.GetCount(), 0u);
    ASSERT_NE(m->GetDefaultInstance(), nullptr);
    EXPECT_EQ(m->GetDefaultInstance()->GetNumTextures(), 1u);

    // Declared in "params", the texture belongs to the material; two passes
    // registering it hand out slot 0, then slot 1.
    ZUL::sptr<Material> shared = mattest::LoadMaterial(
        "<material name=\"s\"><technique name=\"shading\"><pass><shaders vs=\"quad.fx:vs_main\"/></pass>"
        "<pass><shaders vs=\"font.fx:vs_main\"/></pass></technique>"
        "<params><g_texture0 name=\"absent.png\"/></params></material>");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->instanceTextureParams.GetCount(), 0u);
    gfx::TextureParam desc;
    ASSERT_TRUE(shared->GetTextureParamDesc("g_texture0", desc));
    EXPECT_TRUE(desc.shared);
    EXPECT_EQ(desc.slot, 1);
    // The count rises with each registration and not with each distinct name, so one shared
    // texture used by two passes counts as 2.
    EXPECT_EQ(shared->textureCount, 2u);
    EXPECT_FALSE(shared->GetDefaultInstance()->GetTextureByParamName("g_texture0"));
}

TEST_F(MaterialLoadTest, NumericParamsFromTheFileKeepSizeZeroButTakeTheirType)
{
    mattest::ParsedXml doc(kLibrary);
    std::vector<ZUL::sptr<Material> > all = LoadAll(doc.First());
    gfx::NumericParam tint;
    ASSERT_TRUE(all[0]->GetNumericParamDesc("g_tint", tint));
    EXPECT_TRUE(tint.shared);
    // The text "1,2" gives the parameter a type but no size, because the size comes from
    // registration and not from the file.
    EXPECT_EQ(tint.size, 0u);
    EXPECT_EQ(tint.type, gfx::SPT_VEC2);
    gfx::NumericParam flag;
    ASSERT_TRUE(all[0]->GetNumericParamDesc("g_flag", flag));
    // Without a type attribute the parameter becomes a four-component colour, even though its
    // value is the word true.
    EXPECT_EQ(flag.type, gfx::SPT_COLOR4);
    // Both sizes are zero, so together they need no storage and there is no buffer to point to.
    EXPECT_EQ(all[0]->sharedDataSize, 0u);
    EXPECT_EQ(all[0]->GetDataBufferPointer(), nullptr);
}

TEST_F(MaterialLoadTest, AVertexProgramWithoutAModeFailsTheLoad)
{
    // Loading also builds the shaders, so well-formed XML still fails when the vertex program has
    // no matching mode.
    EXPECT_FALSE(mattest::LoadMaterial(
        "<material name=\"bad\"><technique name=\"shading\"><shaders vs=\"phong.fx:vs_main\"/></technique>"
        "</material>"));
    // The case of the program name counts.
    EXPECT_FALSE(mattest::LoadMaterial(
        "<material name=\"bad\"><technique name=\"shading\"><shaders vs=\"Quad.fx:vs_main\"/></technique>"
        "</material>"));
    ZUL::sptr<Material> skin = mattest::LoadMaterial(
        "<material name=\"skin\"><technique name=\"shading\"><shaders vs=\"skinning.fx:vs_main\"/>"
        "</technique></material>");
    ASSERT_TRUE(skin);
    // The skinning program is accepted but registers no texture, unlike the quad program.
    EXPECT_EQ(skin->instanceTextureParams.GetCount(), 0u);
}

TEST_F(MaterialLoadTest, BadMaterialXmlFailsCleanly)
{
    // The inputs range from empty and cut-off text to a bad index, a missing name, nine values in
    // one parameter and a negative render order.
    const char* aTexts[] = {
        "",
        "<material",
        "<material name=\"x\"><technique><pass index=\"zz\"><shaders/></pass></technique></material>",
        "<material name=\"x\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>",
        "<material><params><p value=\"1,2,3,4,5,6,7,8,9\"/><t name=\"\" wrap=\"???\"/></params></material>",
        "<material name=\"x\" render_order=\"-5\"><defaultInstance><g_texture0 name=\"x.png\"/>"
        "</defaultInstance></material>",
    };
    for (const char* szText : aTexts) {
        mattest::ParsedXml doc(szText);
        ZUL::sptr<Material> m(new Material());
        // The result is ignored on purpose: these rows only ask that loading returns at all. Text
        // that yields no element is skipped, since there is nothing to pass on.
        if (doc.First()) (void)m->LoadFromXml(doc.First(), nullptr, false);
        SUCCEED() << szText;
    }
    Material m;
    // The cast picks the overload for the engine's own elements; a bare null would fit the
    // tinyxml2 one as well.
    EXPECT_FALSE(m.LoadFromXml(static_cast<const xml::Element*>(nullptr), nullptr, false));
}

TEST_F(MaterialLoadTest, WritingWithoutParametersWritesNoParamsElements)
{
    ZUL::sptr<Material> m = mattest::LoadMaterial(
        "<material name=\"plain\"><technique name=\"shading\"><shaders vs=\"pos.fx:vs_main\" ps=\"p\"/>"
        "</technique></material>");
    ASSERT_TRUE(m);
    const std::string sText = mattest::WriteXml([&](xml::Writer& w) { m->WriteToXml(&w); });
    EXPECT_EQ(sText.find("params"), std::string::npos) << sText;
    EXPECT_EQ(sText.find("defaultInstance"), std::string::npos) << sText;
    // Searching backwards from position 0 makes this a test of how the text begins. The order
    // 32768 is the default, written out although the source did not give one.
    EXPECT_EQ(sText.rfind("<material name=\"plain\" render_order=\"32768\">\n", 0), 0u) << sText;
}

TEST_F(MaterialLoadTest, LoadSaveAndLoadAgainGivesEqualMaterials)
{
    mattest::ParsedXml doc(kLibrary);
    std::vector<ZUL::sptr<Material> > first = LoadAll(doc.First());
    const std::string sSaved = mattest::WriteXml([&](xml::Writer& w) {
        w.WriteElement("library", false, nullptr, nullptr);
        w.WriteLineBreak();
        for (ZUL::sptr<Material>& m : first) m->WriteToXml(&w);
        w.WriteClosingTag("library");
        w.WriteLineBreak();
    });
    // No texture was assigned to the quad material, so its default instance writes the
    // placeholder's path. The second load therefore reads an element that the first text did not
    // have.
    EXPECT_NE(sSaved.find("<g_texture0 name=\"dravik/textures/missing_texture.png\" />"), std::string::npos) << sSaved;
    mattest::ParsedXml again(sSaved);
    std::vector<ZUL::sptr<Material> > second = LoadAll(again.First());
    ASSERT_EQ(second.size(), first.size());
    // The raw alpha reference is compared exactly here, without the tolerance used in the pass
    // tests, so another reference in the library text could fail through decimal rounding alone.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Describe(*second[i], true), Describe(*first[i], true));
}

TEST_F(MaterialLoadTest, TheTinyxml2VariantsRoundTripTheSameGrammar)
{
    tinyxml2::XMLDocument source;
    ASSERT_EQ(source.Parse(kLibrary), tinyxml2::XML_SUCCESS);
    mattest::ParsedXml doc(kLibrary);
    // Materials read by the engine's parser serve as the reference, so the two readers are checked
    // against each other and not only against themselves.
    std::vector<ZUL::sptr<Material> > engine = LoadAll(doc.First());

    std::vector<ZUL::sptr<Material> > first;
    for (const tinyxml2::XMLElement* c = source.RootElement()->FirstChildElement(); c; c = c->NextSiblingElement()) {
        ZUL::sptr<Material> m(new Material());
        ASSERT_TRUE(m->LoadFromXml(c, nullptr, false));
        first.push_back(m);
    }
    ASSERT_EQ(first.size(), engine.size());
    // Render order and numeric parameters are left out of the comparison between the two readers,
    // so this test says nothing about them.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Describe(*first[i], false), Describe(*engine[i], false));

    tinyxml2::XMLDocument saved;
    tinyxml2::XMLElement* pLibrary = saved.NewElement("library");
    // The element has to be linked into the document, because the printer only visits what hangs
    // below it.
    saved.InsertEndChild(pLibrary);
    // This overload adds the material as a child of the given element, where the engine's version
    // writes text to a writer.
    for (ZUL::sptr<Material>& m : first) m->WriteToXml(pLibrary);
    tinyxml2::XMLPrinter printer;
    saved.Print(&printer);
    tinyxml2::XMLDocument reread;
    ASSERT_EQ(reread.Parse(printer.CStr()), tinyxml2::XML_SUCCESS);
    size_t i = 0;
    for (const tinyxml2::XMLElement* c = reread.RootElement()->FirstChildElement(); c;
         c = c->NextSiblingElement(), ++i) {
        // Stops before indexing past the end if the saved text holds more materials than were
        // written. The check after the loop catches the opposite case, too few.
        ASSERT_LT(i, first.size());
        Material m;
        ASSERT_TRUE(m.LoadFromXml(c, nullptr, false));
        EXPECT_EQ(Describe(m, false), Describe(*first[i], false));
    }
    EXPECT_EQ(i, first.size());
}

TEST_F(MaterialLoadTest, CloningMakesAnIndependentMaterial)
{
    mattest::ParsedXml doc(kLibrary);
    std::vector<ZUL::sptr<Material> > all = LoadAll(doc.First());
    Material& quad = *all[0];
    quad.SetFileName("lib.material");
    quad.SetLibraryName("quad");
    // The name has 80 characters and is cut to 63, one limit for copies of any origin, while file
    // and library names are taken over from the original.
    ZUL::sptr<Material> clone = quad.Clone(std::string(80, 'c').c_str());
    ASSERT_TRUE(clone);
    // Only this pointer is counted; the clone's own default instance adds no reference.
    EXPECT_EQ(clone->m_iRefCount, 1);
    EXPECT_EQ(std::string(clone->name), std::string(63, 'c'));
    EXPECT_STREQ(clone->fileName, "lib.material");
    EXPECT_STREQ(clone->libraryName, "quad");
    EXPECT_EQ(clone->renderOrder, 100u);
    EXPECT_TRUE(clone->built);
    EXPECT_EQ(clone->techniques.GetCount(), 2u);
    ASSERT_NE(clone->commonTechniques[gfx::CT_SHADING], nullptr);
    // The slots must hold techniques created for the clone. Copied pointers would lead back into
    // the original and dangle once it is gone.
    EXPECT_NE(clone->commonTechniques[gfx::CT_SHADING], quad.commonTechniques[gfx::CT_SHADING]);
    EXPECT_EQ(clone->commonTechniques[gfx::CT_SHADING]->material, clone.get());
    // The current technique is matched to the clone's own one of that name and is not reset.
    EXPECT_STREQ(clone->GetCurrentTechnique()->name, "zonly");
    // This back end's passes make no copies.
    EXPECT_EQ(clone->commonTechniques[gfx::CT_SHADING]->firstPass, nullptr);
    EXPECT_EQ(clone->instanceTextureParams.GetCount(), 1u);
    EXPECT_EQ(clone->sharedNumericParams.GetCount(), 2u);
    ASSERT_NE(clone->GetDefaultInstance(), nullptr);
    EXPECT_EQ(clone->GetDefaultInstance()->GetParent(), clone.get());
    EXPECT_EQ(clone->GetDefaultInstance()->GetNumTextures(), 1u);
    // Dropping the original leaves the clone whole.
    all.clear();
    // Clearing the list released the original, so the quad reference is dead from here on and only
    // the clone may be used.
    EXPECT_EQ(clone->techniques.GetCount(), 2u);
}

TEST_F(MaterialLoadTest, TheDefaultInstanceDoesNotKeepItsMaterialAlive)
{
    ZUL::sptr<Material> m = mattest::LoadMaterial(mattest::QuadMaterial("q"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m_iRefCount, 1);
    {
        // Holding the default instance keeps that instance alive but not the material, so the
        // count stays at 1. An instance from CreateInstance does hold its material, which brings
        // the count to 2.
        ZUL::sptr<gfx::MaterialInstance> held(m->GetDefaultInstance());
        EXPECT_EQ(m->m_iRefCount, 1);
        ZUL::sptr<gfx::MaterialInstance> other(m->CreateInstance());
        EXPECT_EQ(m->m_iRefCount, 2);
        // The default instance is listed among the instances too, so one created instance makes
        // two.
        EXPECT_EQ(m->instances.GetCount(), 2);
    }
    // Leaving the block destroyed the created instance, which took itself off the list and gave
    // back its reference.
    EXPECT_EQ(m->instances.GetCount(), 1);
    // A default instance held past its material's end keeps no parent.
    ZUL::sptr<gfx::MaterialInstance> survivor(m->GetDefaultInstance());
    // This was the last reference, so the material ends here while its default instance lives on.
    m.Release();
    EXPECT_EQ(survivor->GetParent(), nullptr);
    EXPECT_EQ(survivor->GetNumTextures(), 0u);
    // Without a parent an instance is not compatible even with itself, so the check has to deal
    // with a null parent on both sides.
    EXPECT_FALSE(survivor->IsCompatible(survivor.get()));
}

TEST_F(MaterialLoadTest, ReloadShadersKeepsInstancesAndRebuildsTheirBuffers)
{
    ZUL::sptr<Material> m = mattest::LoadMaterial(mattest::QuadMaterial("q"));
    ZUL::sptr<gfx::MaterialInstance> inst(m->CreateInstance());
    gfx::MaterialInstance* pDefault = m->GetDefaultInstance();
    EXPECT_TRUE(m->ReloadShaders());
    // The instance object must be the same one as before, because callers may be holding pointers
    // to it.
    EXPECT_EQ(m->GetDefaultInstance(), pDefault);
    // Reloading registers the texture again. The count must stay at 1 and not grow with each
    // reload.
    EXPECT_EQ(m->instanceTextureParams.GetCount(), 1u);
    EXPECT_EQ(m->instances.GetCount(), 2);
}

TEST_F(MaterialLoadTest, RegisteringNumericParamsGrowsTheDataSizes)
{
    Material m;
    gfx::NumericParam a = m.RegisterNumericParam("g_a", gfx::SPDT_FLOAT, 16);
    gfx::NumericParam b = m.RegisterNumericParam("g_b", gfx::SPDT_INT, 8);
    // Registering a known name again returns the first entry and ignores the new type and size: it
    // stays a float of 16 bytes and adds nothing to the total.
    gfx::NumericParam again = m.RegisterNumericParam("g_a", gfx::SPDT_BOOL, 4);
    EXPECT_EQ(a.offset, 0u);
    EXPECT_EQ(b.offset, 16u);
    EXPECT_EQ(again.size, 16u);
    EXPECT_EQ(again.dataType, gfx::SPDT_FLOAT);
    // The 16 bytes of the first parameter and the 8 of the second; the second starts at 16, right
    // behind the first.
    EXPECT_EQ(m.instanceDataSize, 24u);
    EXPECT_EQ(a.type, gfx::SPT_NONE);
    gfx::NumericParam placed = m.RegisterNumericParam("g_c", gfx::SPDT_FLOAT, 4, 100, false);
    EXPECT_EQ(placed.offset, 100u);
    // A given offset is kept as it is, and the total grows only by the parameter's size: 24 + 4 =
    // 28.
    EXPECT_EQ(m.instanceDataSize, 28u);
}

}  // namespace
