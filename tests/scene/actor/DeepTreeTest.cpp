// Every loader of a tree from a file, given a chain as deep as its file
// format allows (or, where the format sets no bound, far past the loader's
// own): the file is refused with a line naming why, or its tree is built
// no deeper than the loader's bound and walked (updated, drawn, queried,
// freed) without the stack giving out. The chains are made here, not kept
// as files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActorTestSupport.h"
#include "VnkbWriter.h"
#include "ent/ENT_Entity2D.h"
#include "ent/ENT_EntityFactory.h"
#include "ent/ENT_EntityManager.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gui/GUI_View.h"
#include "scene/SCN_RenderableNode.h"
#include "vornak/VNK_Sprite.h"

namespace deeptree {
namespace {

using math::Fixed;

class DiscardingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override { ++m_iAdded; }
    int m_iAdded = 0;
};

ent::Entity* MakeNode2D()
{
    return new ent::Entity2D();
}

// What a load gave: refused, or a tree of the given number of levels.
struct Outcome {
    bool loaded;
    int levels;
};

class DeepTreeTest : public actortest::ActorTest {
protected:
    void SetUp() override
    {
        actortest::ActorTest::SetUp();
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
        gfx::RenderQueue::m_pActive = &m_queue;
    }
    void TearDown() override
    {
        gfx::RenderQueue::m_pActive = nullptr;
        delete gfx::TextureManager::m_pInstance;
        gfx::TextureManager::m_pInstance = nullptr;
        actortest::ActorTest::TearDown();
    }
    void Write(const std::string& p_sName, const std::vector<uint8_t>& p_bytes)
    {
        WriteFile(p_sName, std::vector<unsigned char>(p_bytes.begin(), p_bytes.end()));
    }

public:
    // A keyframed sprite: the parent index is 16 bits, so the longest chain
    // is 32,768 nodes (the last with parent 32,767), a file of 1.2 MB.
    Outcome SpriteNodes()
    {
        vnktest::WFile f;
        vnktest::WNPAnim a;
        a.name = "a";
        const int kNodes = 32768;
        a.nodes.resize(kNodes);
        for (int i = 0; i < kNodes; ++i) {
            a.nodes[size_t(i)].name = "n";
            a.nodes[size_t(i)].parent = int16_t(i - 1);
            a.nodes[size_t(i)].childCount = i + 1 < kNodes ? 1 : 0;
        }
        f.npAnims.push_back(a);
        Write("deep.vnkbfx", vnktest::WriteKeyframed(f));
        vornak::Sprite sprite("deep.vnkb", nullptr);
        if (!sprite.m_pFile) return Outcome{false, 0};
        sprite.Update(Fixed(1) / Fixed(10));
        sprite.Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
        int levels = 0;
        for (const vornak::Sprite::FrameNode* n = sprite.m_pNPAnims[0].m_pRoots; n;
             n = n->m_iNumChildren ? n->m_pChildren : nullptr)
            ++levels;
        return Outcome{true, levels};
    }

    // An actor over a packed model: the node table's count and parent
    // indices are 32 bits; 1,500 geometry nodes in one chain.
    Outcome SceneNodes()
    {
        const int kNodes = 1500;
        std::vector<meshtest::PackedNode> nodes;
        for (int i = 0; i < kNodes; ++i) nodes.push_back({uint32_t(i), i - 1, "n" + std::to_string(i), true, 0, "red"});
        WriteFile("deep.daebin", meshtest::PackedFile(actortest::SquareModel(1, nodes)));
        actortest::DefinitionSpec spec;
        spec.meshes = {{{{"name", "hull"}, {"file", "deep.daebin"}}, {}}};
        spec.materialsElement = true;
        spec.materialsFile = "game.material";
        spec.materialEntries = {actortest::InstanceXml({{"parent", "game.material:red"}, {"name", "red"}})};
        WriteText("deep.actor", actortest::DefinitionXml(spec));
        scene::Actor* actor = m_pScene->CreateActor("deep.actor", "deep", math::Vec3D(), math::Vec3D());
        if (!actor) return Outcome{false, 0};
        actor->Update(Fixed(1) / Fixed(10));
        m_pScene->Render();
        // The deepest node of the chain's tree, counted up to the mesh's root.
        int levels = 0;
        for (int i = kNodes - 1; i >= 0 && levels == 0; --i) {
            scene::Node* n = actor->FindDescendant(("n" + std::to_string(i)).c_str());
            if (!n || n->GetParent()->GetType() != scene::NODE_TYPE_RENDERABLE) continue;
            for (; n && n->GetType() == scene::NODE_TYPE_RENDERABLE; n = n->GetParent()) ++levels;
        }
        m_pScene->CleanUp();
        return Outcome{true, levels};
    }

    // POD bones: node count and parent indices are 32 bits; a chain of
    // 5,000 nodes moved 1 along z each, whose first and last are skinned.
    Outcome PodBones()
    {
        const int kBones = 5000;
        podtest::Scene s = podtest::MeshScene();
        for (int i = 0; i < kBones; ++i) {
            podtest::Node n;
            n.name = "b" + std::to_string(i);
            n.parent = i == 0 ? -1 : i;  // node i + 1 under node i
            n.positions = {0, 0, 1};
            s.nodes.push_back(n);
        }
        meshtest::PodMesh skin = meshtest::PositionMesh(3, {0, 1, 2});
        skin.channels.push_back({6012, 10, 4, 12, 0});
        skin.batchBoneMax = 2;
        skin.batchBones = {1, uint32_t(kBones)};
        skin.batchBoneCounts = {2};
        skin.batchOffsets = {0};
        s.fixed = true;
        s.meshRecords.push_back(meshtest::PodMeshRecord(skin));
        WriteFile("deep.pod", podtest::WriteScene(s));
        return WalkSkeleton("deep.pod", kBones);
    }

    // Packed bones: count and parent indices are 32 bits; the palette walks
    // every bone's ancestors, so 1,000 in one chain.
    Outcome PackedBones()
    {
        const int kBones = 1000;
        meshtest::PackedModel m;
        m.parts.push_back(meshtest::PositionPart(3, {0, 1, 2}));
        m.parts[0].layout = {0, 15, 3, 0, 0, 0, 12, 15, 1, 0, 0, 8};
        for (int i = 0; i < kBones; ++i) {
            meshtest::PackedBone b;
            b.index = uint32_t(i);
            b.parent = i - 1;
            b.name = "b" + std::to_string(i);
            b.frames = {meshtest::Moved(0, 0, 1)};
            m.bones.push_back(b);
        }
        WriteFile("deep.daebin", meshtest::PackedFile(m));
        return WalkSkeleton("deep.daebin", kBones);
    }

    // Blends, builds both palettes and the hierarchy, and asks for the
    // deepest bone's full matrix: p_iBones units along z.
    Outcome WalkSkeleton(const char* p_szPath, int p_iBones)
    {
        gfx::Mesh mesh(p_szPath);
        gfx::Skeleton* s = mesh.m_pSkeleton;
        if (!s) return Outcome{false, 0};
        gfx::SubMesh* sub = mesh.GetSubMeshWithIndex(0);
        s->ClearBlendData();
        s->BlendTransforms(Fixed(1), Fixed(), false, -1, -1);
        std::vector<math::Matrix4> palette(static_cast<size_t>(p_iBones));
        s->GetMatricesFromBlendTransforms(palette.data(), sub, 0);
        s->GetSkeletonMatrices(palette.data(), sub, 0, Fixed(), false, -1, -1);
        gfx::Skeleton::Bone::DeleteTree(s->GetBoneHierarchy(sub));
        unsigned deepest = 0;
        if (!s->GetBoneIndex(("b" + std::to_string(p_iBones - 1)).c_str(), deepest)) return Outcome{false, 0};
        math::Matrix4 full;
        s->GetMatrixFromBlendTransforms(&full, sub, deepest);
        return Outcome{true, full[14].ToInt()};
    }

    // A screen: XML nests 256 levels and includes nest 8 files, so nine
    // files of 255 levels, each including the next at its deepest view, and
    // a tenth that is one include too deep.
    Outcome GuiViews()
    {
        gui::View::RegisterType("view", gui::View::CreateFromXML);
        gui::View::RegisterType("include", gui::View::IncludeFile);
        for (int f = 0; f < 10; ++f) {
            std::string open, close;
            for (int level = 0; level < 255; ++level) {
                open += "<view name=\"v\" width=\"10\" height=\"10\">";
                close += "</view>";
            }
            const std::string inner = f < 9 ? "<include file=\"g" + std::to_string(f + 1) + ".gui\"/>" : "";
            WriteText("g" + std::to_string(f) + ".gui", open + inner + close);
        }
        gui::View* root = gui::View::LoadFromXml("g0.gui", nullptr, nullptr);
        if (!root) return Outcome{false, 0};
        root->Process(Fixed(1) / Fixed(30));
        root->Render(true);
        int levels = 0;
        for (gui::View* v = root; v; v = v->GetChildCount() ? v->GetChild(0) : nullptr) ++levels;
        delete root;
        gui::View::Cleanup();
        return Outcome{true, levels};
    }

    // A scene file of entities: XML nests 256 levels; 300 nested nodes.
    Outcome Entities()
    {
        ent::EntityFactory factory;
        factory.Register("Node2D", MakeNode2D, "2D");
        ent::EntityFactory::m_pInstance = &factory;
        std::string open = "<Game version=\"1\">", close = "</Game>";
        for (int level = 0; level < 300; ++level) {
            open += "<node type=\"Node2D\">";
            close = "</node>" + close;
        }
        WriteText("deep.xml", open + close);
        int levels = 0;
        {
            ent::EntityManager manager;
            manager.Load("deep.xml", false);
            manager.Update(Fixed(1) / Fixed(30));
            manager.Render();
            for (ent::Entity* e = manager.GetChildCount() ? manager.GetChild(0) : nullptr; e;
                 e = e->GetChildCount() ? e->GetChild(0) : nullptr)
                ++levels;
            manager.Uninit();
        }
        ent::EntityFactory::m_pInstance = nullptr;
        return Outcome{true, levels};
    }

protected:
    DiscardingQueue m_queue;
};

TEST_F(DeepTreeTest, ChainsAsDeepAsTheFileAllowsAreRefusedOrWalkedWithinTheirBound)
{
    struct Row {
        const char* tree;
        std::function<Outcome(DeepTreeTest&)> load;
        bool loads;
        int levels;          // of the tree built, or the deepest bone's full matrix (z)
        const char* logged;  // the line that says what was refused or cut
    };
    const Row rows[] = {
        {"sprite nodes", &DeepTreeTest::SpriteNodes, false, 0,
         "Vornak file deep.vnkb is damaged: a node tree nests deeper than 256 levels"},
        // Nodes past 1024 ancestors become roots of their own.
        {"scene nodes", &DeepTreeTest::SceneNodes, true, 1025, "one too deep; it becomes a root"},
        {"POD bones", &DeepTreeTest::PodBones, true, 5000, nullptr},
        {"packed bones", &DeepTreeTest::PackedBones, true, 1000, nullptr},
        // Nine files of 255 views (each include is its file's 256th level,
        // the deepest the XML reader keeps); the tenth file is refused.
        {"gui views", &DeepTreeTest::GuiViews, true, 9 * 255, "nests deeper than 8 files"},
        // The scene loader reads 64 levels, the scene itself the first.
        {"entities", &DeepTreeTest::Entities, true, 63, "Scene nodes nested too deeply; subtree skipped"},
    };
    for (const Row& r : rows) {
        m_lLog.clear();
        const Outcome out = r.load(*this);
        EXPECT_EQ(r.loads, out.loaded) << r.tree;
        EXPECT_EQ(r.levels, out.levels) << r.tree;
        if (r.logged) {
            EXPECT_TRUE(Logged(r.logged)) << r.tree;
        }
    }
}

}  // namespace
}  // namespace deeptree
