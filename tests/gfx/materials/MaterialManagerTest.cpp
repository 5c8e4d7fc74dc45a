// The material manager: the "library:name" cache, the default material,
// unloading, private materials, instances from XML and shader macros.
#include <gtest/gtest.h>

#include <string>

#include "MaterialTestSupport.h"
#include "gfx/common/GFX_MaterialManager.h"

using gfx::Material;
using gfx::MaterialInstance;
using gfx::MaterialManager;

namespace {

// Runs a MaterialManager over small material files that the fixture writes to disk before each
// test. Materials are asked for by a key made of the file path, a colon and the material name, and
// the tests then look at the returned pointers, at the reference counts and directly at the
// manager's cache and private list. Reference counts are compared exactly, so one more smart
// pointer kept in a test changes the expected numbers. Failures are recognised by a null result,
// by a missing cache entry or by the logged text.
const char kDefaultLibrary[] =
    "<library>"
    "<material name=\"default\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/></technique>"
    "</material>"
    "<material name=\"broken\"><technique name=\"shading\"><shaders vs=\"none.fx:vs_main\"/></technique>"
    "</material>"
    "</library>";

class ManagerTest : public mattest::MaterialTest {
protected:
    void SetUp() override
    {
        mattest::MaterialTest::SetUp();
        // The one file here with a material named default, so it supplies the fallback that
        // GetMaterial hands out. Its second material names a shader file that cannot be resolved
        // and serves as the loading failure.
        WriteFile("dravik/materials/dravik.material", kDefaultLibrary);
        // The materials stand at the top level without a library element. The two use different
        // programs, so a mix-up between them would show.
        WriteFile("game.material",
                  "<material name=\"a\"><technique name=\"shading\"><shaders vs=\"pos.fx:vs_main\"/>"
                  "</technique></material>"
                  "<material name=\"b\"><technique name=\"shading\"><shaders "
                  "vs=\"quad.fx:vs_main\"/></technique></material>");
        // The path starts with the whole of the other path. Unloading game.material would take
        // this library along if keys were matched without the colon.
        WriteFile("game.material2",
                  "<library><material name=\"a\"><technique name=\"shading\"><shaders "
                  "vs=\"pos_color.fx:vs_main\"/></technique></material></library>");
        m_pManager.reset(new MaterialManager());
    }
    void TearDown() override
    {
        // The manager goes before the base fixture is torn down, so it never outlives what that
        // fixture set up.
        m_pManager.reset();
        mattest::MaterialTest::TearDown();
    }
    // Asks the cache itself, because GetMaterial answers a missing key with the default material
    // and so cannot show that an entry is absent.
    bool Cached(const char* p_szKey) const { return m_pManager->m_Materials.HasKey(p_szKey); }

    std::unique_ptr<MaterialManager> m_pManager;
};

TEST_F(ManagerTest, LoadingAKeyCachesItAndReloadMakesANewObject)
{
    ZUL::sptr<Material> a = m_pManager->LoadSingleMaterial("game.material:a", false);
    ASSERT_TRUE(a);
    EXPECT_STREQ(a->name, "a");
    EXPECT_STREQ(a->fileName, "game.material");
    // libraryName holds the material name from the key, not the path; the path is in fileName.
    EXPECT_STREQ(a->libraryName, "a");
    EXPECT_EQ(m_pManager->LoadSingleMaterial("game.material:a", false).get(), a.get());
    EXPECT_EQ(m_pManager->GetMaterial("game.material:a").get(), a.get());
    // One reference is the local pointer and one is the cache's. The temporaries returned by the
    // two calls above are gone by now.
    EXPECT_EQ(a->m_iRefCount, 2);

    // Reloading builds a second object and puts it under the same key. The old one is kept alive
    // by the local pointer, so the two addresses cannot coincide.
    ZUL::sptr<Material> fresh = m_pManager->LoadSingleMaterial("game.material:a", true);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.get(), a.get());
    EXPECT_EQ(m_pManager->GetMaterial("game.material:a").get(), fresh.get());
    // The cache gave up its reference to the old object, which leaves the local one.
    EXPECT_EQ(a->m_iRefCount, 1);
    EXPECT_STREQ(a->name, "a");
    // Letter case of the key counts.
    EXPECT_FALSE(m_pManager->LoadSingleMaterial("game.material:A", false));
    EXPECT_TRUE(Logged("No node of this name found : game.material:A"));
    // A library element holds the materials when present.
    ZUL::sptr<Material> inLibrary = m_pManager->LoadSingleMaterial("game.material2:a", false);
    ASSERT_TRUE(inLibrary);
    // The material of the same name in game.material uses pos.fx, so this program proves that the
    // right file was read.
    EXPECT_STREQ(inLibrary->GetCurrentTechnique()->firstPass->vertexShader, "pos_color.fx:vs_main");
}

TEST_F(ManagerTest, AnUnknownKeyGivesTheDefaultMaterialAndStaysUncached)
{
    // The file does contain b, but GetMaterial does not load it; a key that was not loaded first
    // yields the default.
    ZUL::sptr<Material> m = m_pManager->GetMaterial("game.material:b");
    ASSERT_TRUE(m);
    EXPECT_STREQ(m->name, "default");
    // Storing the default under the requested key would hide the real material from a later load,
    // which the next lines carry out.
    EXPECT_FALSE(Cached("game.material:b"));
    EXPECT_TRUE(Cached(MaterialManager::kDefaultMaterialKey));
    ZUL::sptr<Material> b = m_pManager->LoadSingleMaterial("game.material:b", false);
    EXPECT_EQ(m_pManager->GetMaterial("game.material:b").get(), b.get());
    // Unlike GetMaterial, LoadSingleMaterial reports failure with a null pointer and does not
    // substitute the default.
    EXPECT_FALSE(m_pManager->LoadSingleMaterial("dravik/materials/dravik.material:broken", false));
    EXPECT_FALSE(Cached("dravik/materials/dravik.material:broken"));
    EXPECT_FALSE(m_pManager->LoadSingleMaterial("missing.material:x", false));
}

TEST_F(ManagerTest, LoadMaterialsLoadsTheMissingOnesOrReplacesAllOnReload)
{
    ZUL::sptr<Material> a = m_pManager->LoadSingleMaterial("game.material:a", false);
    m_pManager->LoadMaterials("game.material", false);
    // Without reload an entry that is already cached keeps its object, and only b is added.
    EXPECT_EQ(m_pManager->GetMaterial("game.material:a").get(), a.get());
    ZUL::sptr<Material> b = m_pManager->GetMaterial("game.material:b");
    EXPECT_STREQ(b->name, "b");
    // Both old materials are still held here, so their memory cannot be reused and different
    // addresses really mean new objects.
    m_pManager->LoadMaterials("game.material", true);
    EXPECT_NE(m_pManager->GetMaterial("game.material:a").get(), a.get());
    EXPECT_NE(m_pManager->GetMaterial("game.material:b").get(), b.get());
    // A failing element stays uncached.
    m_pManager->LoadMaterials("dravik/materials/dravik.material", false);
    EXPECT_TRUE(Cached("dravik/materials/dravik.material:default"));
    EXPECT_FALSE(Cached("dravik/materials/dravik.material:broken"));
}

TEST_F(ManagerTest, UnloadingRemovesKeysByLibraryPrefixIncludingTheColon)
{
    m_pManager->LoadMaterials("game.material", false);
    m_pManager->LoadMaterials("game.material2", false);
    ZUL::sptr<Material> held = m_pManager->GetMaterial("game.material:a");
    m_pManager->UnloadMaterials("game.material");
    EXPECT_FALSE(Cached("game.material:a"));
    EXPECT_FALSE(Cached("game.material:b"));
    EXPECT_TRUE(Cached("game.material2:a"));
    // The material stays valid for its holder.
    EXPECT_EQ(held->m_iRefCount, 1);
    EXPECT_STREQ(held->name, "a");
    m_pManager->UnloadSingleMaterial("game.material2:a");
    m_pManager->UnloadSingleMaterial("never:loaded");
    // The last entry was game.material2:a; unloading the unknown key did nothing. The lookup above
    // found its material, so no default was cached to add to the count.
    EXPECT_EQ(m_pManager->m_Materials.GetCount(), 0u);
    m_pManager->LoadMaterials("game.material", false);
    m_pManager->UnloadAllMaterials();
    EXPECT_EQ(m_pManager->m_Materials.GetCount(), 0u);
}

TEST_F(ManagerTest, UnloadingAMaterialStillInUseSaysHowManyHoldIt)
{
    standin::SetDebugCapture(true);
    standin::ClearCapturedDebugLines();
    ZUL::sptr<Material> a = m_pManager->LoadSingleMaterial("game.material:a", false);
    // The message counts three: the local pointer, the cache and one more reference that exists
    // only during the call. Afterwards the count is 1.
    m_pManager->UnloadSingleMaterial("game.material:a");
    // The line is the text exactly, with no line break of its own.
    bool bFound = false;
    for (const std::string& s : standin::CapturedDebugLines())
        bFound = bFound || s == "The Material 'game.material:a' you want to unload still has 3 references!";
    EXPECT_TRUE(bFound);
    EXPECT_EQ(a->m_iRefCount, 1);
    standin::ClearCapturedDebugLines();
    // Clearing the lines and letting go of the first material leaves a clean start for the
    // opposite case.
    a.Release();
    m_pManager->LoadSingleMaterial("game.material:b", false);
    m_pManager->UnloadSingleMaterial("game.material:b");
    // Here the returned pointer was dropped at once, so the cache was the last holder and nothing
    // is printed.
    EXPECT_TRUE(standin::CapturedDebugLines().empty());
    // Capturing is a global switch, so it is turned off again for the tests that follow.
    standin::SetDebugCapture(false);
}

TEST_F(ManagerTest, PrivateMaterialsAreFreedOnTheUpdateAfterTheirOwnerLetGo)
{
    ZUL::sptr<Material> kept = m_pManager->CreatePrivateMaterial();
    mattest::ParsedXml doc(mattest::QuadMaterial("private"));
    ZUL::sptr<Material> fromNode = m_pManager->CreateMaterialFromNode(doc.First());
    ASSERT_TRUE(fromNode);
    EXPECT_STREQ(fromNode->name, "private");
    mattest::ParsedXml bad("<material name=\"x\"><technique name=\"t\"><shaders vs=\"x\"/></technique></material>");
    // The node fails to load and must not leave an entry in the private list, which therefore
    // counts two.
    EXPECT_FALSE(m_pManager->CreateMaterialFromNode(bad.First()));
    EXPECT_EQ(m_pManager->m_lPrivateMaterials.GetCount(), 2);

    // A plain pointer watches the material without counting as a holder. It stays valid as long as
    // the private list keeps its reference.
    Material* pDropped = fromNode.get();
    ZUL::sptr<MaterialInstance> inst(pDropped->CreateInstance());
    fromNode.Release();
    m_pManager->Update();
    // The instance still holds it.
    EXPECT_EQ(m_pManager->m_lPrivateMaterials.GetCount(), 2);
    inst.Release();
    // The list's own reference is the last one. This has to be read before the next Update, which
    // frees the object.
    EXPECT_EQ(pDropped->m_iRefCount, 1);
    m_pManager->Update();
    EXPECT_EQ(m_pManager->m_lPrivateMaterials.GetCount(), 1);
    // The list and the local pointer both hold this one, so Update leaves it alone.
    EXPECT_EQ(kept->m_iRefCount, 2);
}

TEST_F(ManagerTest, InstancesFromXml)
{
    mattest::ParsedXml none("<instance name=\"x\"/>");
    EXPECT_FALSE(m_pManager->CreateMaterialInstanceFromNode(none.First()));
    mattest::ParsedXml missing("<instance parent=\"game.material:zz\"/>");
    // A parent that cannot be loaded gives no instance at all, not an instance of the default
    // material.
    EXPECT_FALSE(m_pManager->CreateMaterialInstanceFromNode(missing.First()));

    // The parent has not been loaded in this test, so creating the instance also brings it in. The
    // name has 40 characters, of which 31 are kept.
    mattest::ParsedXml own("<instance parent=\"game.material:b\" name=\"" + std::string(40, 'n') +
                           "\"><g_texture0 name=\"t.png\" wrap=\"repeat\"/></instance>");
    ZUL::sptr<MaterialInstance> inst = m_pManager->CreateMaterialInstanceFromNode(own.First());
    ASSERT_TRUE(inst);
    EXPECT_EQ(std::string(inst->name), std::string(31, 'n'));
    EXPECT_EQ(inst->samplers[0].wrapU, gfx::TEXWRAP_REPEAT);
    ZUL::sptr<Material> b = m_pManager->GetMaterial("game.material:b");
    EXPECT_NE(inst.get(), b->GetDefaultInstance());

    // With usedefault the material's shared default instance is returned, and the name is applied
    // to it, so whoever uses that instance sees the change.
    mattest::ParsedXml shared("<instance parent=\"game.material:b\" usedefault=\"true\" name=\"renamed\"/>");
    ZUL::sptr<MaterialInstance> def = m_pManager->CreateMaterialInstanceFromNode(shared.First());
    EXPECT_EQ(def.get(), b->GetDefaultInstance());
    EXPECT_STREQ(b->GetDefaultInstance()->name, "renamed");
}

TEST_F(ManagerTest, KeysAndPathsBeyondTheirLimitsAreRefused)
{
    const std::string sLongPath(70, 'p');
    EXPECT_FALSE(m_pManager->LoadSingleMaterial((sLongPath + ":a").c_str(), false));
    // No such file exists either; the logged text is what shows that the length was the reason.
    EXPECT_TRUE(Logged("Material library path too long"));
    EXPECT_FALSE(m_pManager->LoadSingleMaterial("no colon here", false));
    EXPECT_TRUE(Logged("Material key without a colon"));
    // There is no result to compare. The call has to return normally with a path beyond the limit.
    m_pManager->UnloadMaterials(sLongPath.c_str());

    // A material name of 64 or more characters: the key built from it is
    // refused, the file's other materials load.
    const std::string sLongName(80, 'm');
    WriteFile("long.material",
              "<material name=\"" + sLongName +
                  "\"><technique name=\"shading\"><shaders vs=\"pos.fx:vs_main\"/></technique></material>"
                  "<material name=\"short\"><technique name=\"shading\"><shaders vs=\"pos.fx:vs_main\"/></technique>"
                  "</material>");
    m_pManager->LoadMaterials("long.material", false);
    EXPECT_TRUE(Cached("long.material:short"));
    // Only the short name was stored; the long one was not cut and kept under a shortened key.
    EXPECT_EQ(m_pManager->m_Materials.GetCount(), 1u);
    EXPECT_TRUE(Logged("Material key too long"));
    EXPECT_FALSE(m_pManager->LoadSingleMaterial(("long.material:" + sLongName).c_str(), false));
}

TEST_F(ManagerTest, ShaderMacros)
{
    const gfx::ShaderMacros& macros = m_pManager->m_ShaderMacros;
    // These are present from construction. Numbers are stored in parentheses, text as given.
    EXPECT_EQ(macros.GetCount(), 8u);
    EXPECT_STREQ(macros.Get("ZUL_MAX_DYNAMIC_LIGHTS"), "(1)");
    EXPECT_STREQ(macros.Get("ZUL_SHADOW_MAP_SIZE"), "(512)");
    EXPECT_STREQ(macros.Get("ZUL_NUM_VEC4D_PER_SPOTLIGHT"), "(4)");
    EXPECT_STREQ(macros.Get("ZUL_mul"), "mul");
    EXPECT_STREQ(macros.Get("ZUL_FORCE_SIMPLE_LIGHTING"), "(0)");
    m_pManager->SetShaderMacro("ZUL_SHADOW_MAP_SIZE", 1024);
    m_pManager->SetShaderMacro("MY_SCALE", 0.5f);
    m_pManager->SetShaderMacro("MY_TEXT", "a+b");
    // Key and value are each cut to 127 characters, so the lookup below uses a key of 127.
    m_pManager->SetShaderMacro(std::string(200, 'k').c_str(), std::string(200, 'v').c_str());
    // Eight at the start plus three new names make 11; the shadow map size replaced its earlier
    // value.
    EXPECT_EQ(macros.GetCount(), 11u);
    EXPECT_STREQ(macros.Get("ZUL_SHADOW_MAP_SIZE"), "(1024)");
    EXPECT_STREQ(macros.Get("MY_SCALE"), "(0.5)");
    EXPECT_STREQ(macros.Get("MY_TEXT"), "a+b");
    EXPECT_EQ(std::string(macros.Get(std::string(127, 'k').c_str())), std::string(127, 'v'));

    ZUL::sptr<Material> b = m_pManager->LoadSingleMaterial("game.material:b", false);
    // An instance is alive while the shaders are built again, so the rebuild happens under a
    // material in use.
    ZUL::sptr<MaterialInstance> inst(b->CreateInstance());
    m_pManager->CommitShaderMacros();
    EXPECT_TRUE(b->built);
    // Building again must not list the texture parameter of quad.fx a second time.
    EXPECT_EQ(b->instanceTextureParams.GetCount(), 1u);
    m_pManager->ExportBinaryShaders();
    m_pManager->ReloadAllMaterials();
    EXPECT_TRUE(b->built);
    EXPECT_FALSE(m_pManager->FindLocalMaterialInstance("anything"));
}

}  // namespace
