// Names that share a 65599 hash: every cache and table filled from content
// answers each of two colliding names with its own entry, loaded, looked up
// again and released by its own name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "MeshTestSupport.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Sprite.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_MeshManager.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_MaterialTechnique.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gui/GUI_Atlas.h"
#include "gui/GUI_View.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace gfx3dtest {
namespace {

using ZUL::sptr;

// Two eight-letter blocks of one hash. The hash of a text is its prefix's
// hash times 65599 to the power of the rest's length plus the rest's own,
// so the blocks keep colliding behind any common prefix and before any
// common suffix of equal length.
const char kBlockA[] = "umqfpooy";
// Each block has eight letters, so two names built around them with the same prefix and suffix
// match in length as well as in hash. Only a comparison of the characters can tell such names
// apart.
const char kBlockB[] = "skfivvpk";
// A technique name of the same hash as "shading".
const char kShadingTwin[] = "tnpxxth";

// What one table answers for the first and second name: the entries made
// under each, and what a second lookup of each finds.
struct Answers {
    // The four pointers are compared for identity and not followed, so a row may store the address
    // of a static marker here when its table hands out no object of its own to compare.
    const void* pMadeA;
    const void* pMadeB;
    // Null stands for a wrong or failed lookup. Beside a non-null made pointer it makes the
    // comparison at the end of the test fail.
    const void* pFoundA;
    const void* pFoundB;
};

// Makes an entry under each name, then looks each up again; every handle is
// held in p_held until the test ends.
template <class T, class Make, class Find>
Answers MakeThenFind(std::vector<sptr<T>>& p_held, const std::string& p_sA, const std::string& p_sB, Make p_fnMake,
                     Find p_fnFind)
{
    // Both entries are made before either is looked up. A table in which the second name replaces
    // the first would then hand the second entry to the first lookup, which looking up straight
    // after each make would not show.
    p_held.push_back(p_fnMake(p_sA.c_str()));
    p_held.push_back(p_fnMake(p_sB.c_str()));
    p_held.push_back(p_fnFind(p_sA.c_str()));
    p_held.push_back(p_fnFind(p_sB.c_str()));
    // The four new handles are read from the back, so handles the caller already keeps in the
    // vector do not shift them. With an empty vector n is 4 and the entries are 0 to 3.
    const size_t n = p_held.size();
    return Answers{p_held[n - 4].get(), p_held[n - 3].get(), p_held[n - 2].get(), p_held[n - 1].get()};
}

// Adds the texture manager and the atlas singleton to the mesh fixture, since the tables under
// test include both. They live in static instance pointers, so each test has to create them and
// clear them again.
class NameCollisionTest : public MeshFileTest {
protected:
    void SetUp() override
    {
        // The base goes first: it provides the title folder, the buffer manager and the GL state
        // before the managers created here exist.
        MeshFileTest::SetUp();
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
        gui::Atlas::m_pInstance = new gui::Atlas();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp, so the atlas is deleted while the texture
        // manager still exists. The pointers are set to null so that no later test finds a
        // dangling singleton.
        delete gui::Atlas::m_pInstance;
        gui::Atlas::m_pInstance = nullptr;
        delete gfx::TextureManager::m_pInstance;
        gfx::TextureManager::m_pInstance = nullptr;
        MeshFileTest::TearDown();
    }
    // Writes exactly the characters of the text, without a terminating zero, so the file is as
    // long as the string.
    void WriteText(const std::string& p_sName, const std::string& p_sText)
    {
        WriteFile(p_sName, std::vector<unsigned char>(p_sText.begin(), p_sText.end()));
    }
};

// Each row of the table fills one cache under two colliding names and reports what it answered as
// four pointers. One loop then applies the same checks to every row, so covering another cache
// only takes another row.
TEST_F(NameCollisionTest, EveryNameCacheAnswersEachNameWithItsOwnEntry)
{
    // These are preconditions. If the names stopped colliding, every row could pass without
    // exercising a collision, so the test stops here instead of going on.
    ASSERT_EQ(ZUL::StringToHash(kBlockA, 0), ZUL::StringToHash(kBlockB, 0));
    ASSERT_EQ(ZUL::StringToHash(kShadingTwin, 0), ZUL::StringToHash("shading", 0));
    const std::string a = kBlockA, b = kBlockB;
    // The blocks must still collide inside a longer name, because most rows use them between a
    // folder or file prefix and an extension.
    ASSERT_EQ(ZUL::StringToHash(("x/" + a + ".png").c_str(), 0), ZUL::StringToHash(("x/" + b + ".png").c_str(), 0));

    // Held until the end so that no entry is freed and its address reused.
    std::vector<sptr<gfx::Texture>> textures;
    // Locals are destroyed in reverse order, so the managers declared below go first and these
    // handles after them. TearDown deletes the texture manager only once the body, and with it
    // every handle, is gone.
    std::vector<sptr<gfx::Material>> materials;
    std::vector<sptr<gfx::Mesh>> meshes;
    std::vector<sptr<gfx::Animation>> animations;
    gfx::MaterialManager materialManager;
    gfx::MeshManager meshManager;
    gfx::AnimationManager animationManager;
    gfx::SpriteManager spriteManager;

    // The lambdas capture by reference and run in the loop further down, while all the locals they
    // use are still alive. They run in the order listed.
    const struct {
        const char* szWhat;
        std::function<Answers()> fnAnswer;
    } kTables[] = {
        {"textures by file name",
         [&] {
             // A 1 by 1 RGBA8888 image takes four bytes, so a single 32-bit value is the whole
             // pixel buffer.
             uint32_t pixel = 0xFFFFFFFFu;
             gfx::TextureManager* m = gfx::TextureManager::m_pInstance;
             // The second lambda uses the overload that begins with the name and gives it no image
             // data. The row passes only if that call returns the very object the first lambda
             // made.
             return MakeThenFind(
                 textures, "tex/" + a + ".png", "tex/" + b + ".png",
                 [&](const char* n) { return m->CreateTexture(1, 1, gfx::Texture::FORMAT_RGBA8888, &pixel, n, 0); },
                 [&](const char* n) { return m->CreateTexture(n, nullptr, 0, gfx::Texture::FORMAT_RGBA8888, 0); });
         }},
        {"materials by library key",
         [&] {
             // One library file holds both materials. They use the same technique name but
             // different vertex shaders, and the block is the only part in which their keys
             // differ.
             WriteText("lib.material", "<library><material name=\"" + a +
                                           "\"><technique name=\"shading\"><shaders vs=\"pos.fx:vs_main\"/>"
                                           "</technique></material><material name=\"" +
                                           b +
                                           "\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
                                           "</technique></material></library>");
             // Loading and lookup go through different calls but use the same key, file name,
             // colon and material name. The shared prefix keeps the hashes of the two keys equal.
             return MakeThenFind(
                 materials, "lib.material:" + a, "lib.material:" + b,
                 [&](const char* k) { return materialManager.LoadSingleMaterial(k, false); },
                 [&](const char* k) { return materialManager.GetMaterial(k); });
         }},
        {"techniques of a material, and the shading kind",
         [&] {
             // Both techniques sit in one material, so the collision happens inside the material's
             // own lookup and not in the manager's.
             WriteText("two.material", std::string("<material name=\"two\"><technique name=\"shading\">"
                                                   "<shaders vs=\"pos.fx:vs_main\"/></technique><technique name=\"") +
                                           kShadingTwin +
                                           "\"><shaders vs=\"quad.fx:vs_main\"/></technique></material>");
             sptr<gfx::Material> m = materialManager.LoadSingleMaterial("two.material:two", false);
             materials.push_back(m);
             // A failed load returns four null pointers. The loop reports that as a failure of
             // this row, where going on would call through a null handle.
             if (!m) return Answers{};
             gfx::MaterialTechnique* pShading = m->GetTechnique("shading");
             gfx::MaterialTechnique* pTwin = m->GetTechnique(kShadingTwin);
             // This selects by kind and not by name. The current technique must then be the one
             // found as "shading", although its twin has the same hash.
             EXPECT_TRUE(m->SetCurrentTechnique(gfx::CT_SHADING));
             return Answers{pShading, pTwin, m->GetCurrentTechnique(), m->GetTechnique(kShadingTwin)};
         }},
        {"numeric parameters of a material",
         [&] {
             sptr<gfx::Material> m(new gfx::Material());
             materials.push_back(m);
             m->RegisterNumericParam(a.c_str(), gfx::SPDT_INT, 4);
             m->RegisterNumericParam(b.c_str(), gfx::SPDT_INT, 8);
             // The instance is created after both parameters are registered, and the descriptions
             // are then asked for through it.
             sptr<gfx::MaterialInstance> inst(m->CreateInstance());
             gfx::NumericParam pa, pb;
             if (!inst->GetNumericParamDesc(a.c_str(), pa) || !inst->GetNumericParamDesc(b.c_str(), pb))
                 return Answers{};
             // The sizes registered tell the two descriptions apart.
             static const int kSizes[] = {4, 8};
             // The made pointers are fixed markers, and a found pointer equals its marker only if
             // the size is right. If the first name answered with size 8, pFoundA would be null
             // and differ from &kSizes[0]. The array is static so that the addresses stay valid
             // after the lambda returns.
             return Answers{&kSizes[0], &kSizes[1], pa.size == 4 ? &kSizes[0] : nullptr,
                            pb.size == 8 ? &kSizes[1] : nullptr};
         }},
        {"meshes by path",
         [&] {
             // The same call makes and finds: the second call for a path has to return the object
             // of the first. The row writes no files at these paths and compares only which object
             // comes back.
             auto load = [&](const char* p) { return meshManager.CreateMesh(p); };
             return MakeThenFind(meshes, "m/" + a + ".obj", "m/" + b + ".obj", load, load);
         }},
        {"animations by path",
         [&] {
             auto load = [&](const char* p) { return animationManager.CreateAnimation(p); };
             return MakeThenFind(animations, "a/" + a + ".obj", "a/" + b + ".obj", load, load);
         }},
        {"sprite descriptions by name, and their animations",
         [&] {
             // The first description holds two animations of colliding names.
             std::string first = "<sprite><anim name=\"" + a + "\"/><anim name=\"" + b + "\"/></sprite>";
             // The second description has one animation, whose name does not occur in the first.
             // That lets the checks below tell which description a sprite was built from.
             std::string second = "<sprite><anim name=\"only\"/></sprite>";
             xml::Document docA(&first[0], int(first.size()));
             xml::Document docB(&second[0], int(second.size()));
             spriteManager.LoadSprite(a.c_str(), docA.GetRoot()->IterateChildren(nullptr), nullptr);
             spriteManager.LoadSprite(b.c_str(), docB.GetRoot()->IterateChildren(nullptr), nullptr);
             bool bFirst = false, bSecond = false;
             // If no sprite is created the flag stays false and the row reports a null found
             // pointer. Both colliding animations are selected in turn, and the current name is
             // compared as text, so an answer with the twin is noticed.
             if (gfx::Sprite* p = spriteManager.CreateSprite(a.c_str(), nullptr)) {
                 const bool bB = p->SetAnim(b.c_str()) && b == p->GetCurrentAnimName();
                 const bool bA = p->SetAnim(a.c_str()) && a == p->GetCurrentAnimName();
                 // Selecting "only" must fail here, because success would mean the first name was
                 // answered with the second description.
                 bFirst = bA && bB && !p->SetAnim("only");
                 spriteManager.DestroySprite(p);
             }
             if (gfx::Sprite* p = spriteManager.CreateSprite(b.c_str(), nullptr)) {
                 bSecond = p->SetAnim("only") && !p->SetAnim(a.c_str());
                 spriteManager.DestroySprite(p);
             }
             static const int kDescriptions[] = {0, 1};
             return Answers{&kDescriptions[0], &kDescriptions[1], bFirst ? &kDescriptions[0] : nullptr,
                            bSecond ? &kDescriptions[1] : nullptr};
         }},
        {"skeleton bones by name",
         [&] {
             meshtest::PackedModel model;
             model.parts.push_back(meshtest::PositionPart(3, {0, 1, 2}));
             model.parts[0].layout = {0, 15, 3, 0, 0, 0, 12, 15, 1, 0, 0, 8};
             model.bones.resize(3);
             const std::string names[3] = {"root", a, b};
             for (uint32_t i = 0; i < 3; ++i) {
                 model.bones[i].index = i;
                 // The bones form a chain: the root has parent -1, the first colliding name has
                 // parent 0 and the second has parent 1.
                 model.bones[i].parent = int32_t(i) - 1;
                 model.bones[i].name = names[i];
                 model.bones[i].frames.push_back(meshtest::PackedBone::Identity16());
             }
             WriteFile("bones.daebin", meshtest::PackedFile(model));
             gfx::Mesh mesh("bones.daebin");
             // Neither expected index is 99, so an output that the lookup left untouched cannot
             // pass as a match.
             unsigned ia = 99, ib = 99;
             static const int kBones[] = {1, 2};
             if (!mesh.m_pSkeleton || !mesh.m_pSkeleton->GetBoneIndex(a.c_str(), ia) ||
                 !mesh.m_pSkeleton->GetBoneIndex(b.c_str(), ib))
                 return Answers{&kBones[0], &kBones[1], nullptr, nullptr};
             return Answers{&kBones[0], &kBones[1], ia == 1 ? &kBones[0] : nullptr, ib == 2 ? &kBones[1] : nullptr};
         }},
        {"particle effect prototypes by file",
         [&] {
             const std::string fa = "fx/" + a + ".pfx", fb = "fx/" + b + ".pfx";
             // The number of emitters tells the effects apart: one in the first text, two in the
             // second.
             std::string one =
                 "<effect><emitter><properties><string name=\"Name\" value=\"A\"/></properties>"
                 "</emitter></effect>";
             std::string two =
                 "<effect><emitter><properties><string name=\"Name\" value=\"A\"/></properties>"
                 "</emitter><emitter><properties><string name=\"Name\" value=\"B\"/>"
                 "</properties></emitter></effect>";
             pfx::Effect* pA = new pfx::Effect(fa.c_str(), &one[0], int(one.size()), nullptr);
             pfx::Effect* pB = new pfx::Effect(fb.c_str(), &two[0], int(two.size()), nullptr);
             pfx::Effect::LoadedEffect* pLoadedA = pfx::Effect::FindLoadedEffect(fa.c_str());
             pfx::Effect::LoadedEffect* pLoadedB = pfx::Effect::FindLoadedEffect(fb.c_str());
             // Both the effect and the prototype stored under its file name must have the right
             // count. The flags are worked out before the deletes and UnloadAll below, as they
             // read through those pointers.
             const bool bA = pA->GetNumEmitters() == 1 && pLoadedA && pLoadedA->m_pPrototype->GetNumEmitters() == 1;
             const bool bB = pB->GetNumEmitters() == 2 && pLoadedB && pLoadedB->m_pPrototype->GetNumEmitters() == 2;
             delete pA;
             delete pB;
             pfx::Effect::UnloadAll();
             static const int kEffects[] = {1, 2};
             return Answers{&kEffects[0], &kEffects[1], bA ? &kEffects[0] : nullptr, bB ? &kEffects[1] : nullptr};
         }},
        {"sprite animation node colours",
         [&] {
             vornak::Sprite sprite("none.vnkb", nullptr);
             sprite.SetNodeColor(a.c_str(), gfx::Color4b{1, 0, 0, 255});
             sprite.SetNodeColor(b.c_str(), gfx::Color4b{2, 0, 0, 255});
             gfx::Color4b ca{}, cb{};
             // The red channel marks the owner, 1 for the first name and 2 for the second. The
             // colours start zeroed, so a lookup that writes nothing matches neither.
             const bool bA = sprite.m_nodeColors.TryGetValue(a.c_str(), ca) && ca.r == 1;
             const bool bB = sprite.m_nodeColors.TryGetValue(b.c_str(), cb) && cb.r == 2;
             static const int kColours[] = {1, 2};
             return Answers{&kColours[0], &kColours[1], bA ? &kColours[0] : nullptr, bB ? &kColours[1] : nullptr};
         }},
        {"cached screen documents by path",
         [&] {
             const std::string pa = "v_" + a + ".gui", pb = "v_" + b + ".gui";
             WriteText(pa, "<view name=\"first\"/>");
             WriteText(pb, "<view name=\"second\"/>");
             gui::View::RegisterType("view", gui::View::CreateFromXML);
             // The flag is static and outlives this row, so it is switched off again after the
             // checks.
             gui::View::m_bCacheXMLDocs = true;
             std::unique_ptr<gui::View> va(gui::View::LoadFromXml(pa.c_str(), nullptr, nullptr));
             std::unique_ptr<gui::View> vb(gui::View::LoadFromXml(pb.c_str(), nullptr, nullptr));
             // The second path is loaded twice while caching is on. The repeated load must give
             // the second document again, not the one of the colliding path.
             std::unique_ptr<gui::View> again(gui::View::LoadFromXml(pb.c_str(), nullptr, nullptr));
             const bool bA = va && str::cmp(va->GetName(), "first") == 0;
             const bool bB =
                 vb && again && str::cmp(vb->GetName(), "second") == 0 && str::cmp(again->GetName(), "second") == 0;
             // Three loads of two paths must leave two entries. One entry shared by both names, or
             // a new entry for the repeated load, would change the count. It is read before the
             // cache is cleared.
             const bool bTwo = gui::View::m_loadedFiles && gui::View::m_loadedFiles->GetCount() == 2;
             // The views are destroyed before the cached documents are cleared, so no view made
             // here is alive when its document goes.
             va.reset();
             vb.reset();
             again.reset();
             gui::View::ClearCachedXML();
             gui::View::m_bCacheXMLDocs = false;
             gui::View::Cleanup();
             static const int kDocuments[] = {1, 2};
             return Answers{&kDocuments[0], &kDocuments[1], bA && bTwo ? &kDocuments[0] : nullptr,
                            bB && bTwo ? &kDocuments[1] : nullptr};
         }},
        {"gui atlases by path",
         [&] {
             const std::string pa = "ui_" + a + ".xml", pb = "ui_" + b + ".xml";
             WriteText(pa, "<atlas image=\"first.png\"/>");
             WriteText(pb, "<atlas image=\"second.png\"/>");
             gui::Atlas* pAtlas = gui::Atlas::m_pInstance;
             const char* szA = pAtlas->LoadAtlas(pa.c_str());
             const char* szB = pAtlas->LoadAtlas(pb.c_str());
             static const int kImages[] = {0, 1};
             // The returned image names are compared before the atlases are unloaded, so the
             // result does not depend on those strings outliving them.
             const bool bA = szA && std::string(szA) == "first.png";
             const bool bB = szB && std::string(szB) == "second.png";
             const bool bTwo = pAtlas->GetNumAtlases() == 2;
             pAtlas->UnloadAtlas(pa.c_str());
             pAtlas->UnloadAtlas(pb.c_str());
             return Answers{&kImages[0], &kImages[1], bA && bTwo ? &kImages[0] : nullptr,
                            bB && bTwo ? &kImages[1] : nullptr};
         }},
    };
    for (const auto& t : kTables) {
        const Answers r = t.fnAnswer();
        EXPECT_NE(nullptr, r.pMadeA) << t.szWhat;
        // A table that answered both names with one entry fails here. One in which the second
        // entry displaced the first fails on the next line instead. In the rows that use static
        // markers this check holds by construction, and the two found pointers carry the result.
        EXPECT_NE(r.pMadeA, r.pMadeB) << t.szWhat;
        EXPECT_EQ(r.pMadeA, r.pFoundA) << t.szWhat;
        EXPECT_EQ(r.pMadeB, r.pFoundB) << t.szWhat;
    }
}

}  // namespace
}  // namespace gfx3dtest
