// Actors: the node tree per LOD level, LOD choice, material choice through
// bindings, lights, base-mesh replacement and destruction.
#include <gtest/gtest.h>

#include "ActorTestSupport.h"
#include "gfx/3D/GFX_SubMesh.h"
#include "gfx/common/GFX_LightingParams.h"
#include "math/MATH_Trig.h"
#include "scene/SCN_Camera3D.h"
#include "scene/SCN_Light.h"
#include "scene/SCN_RenderableNode.h"

namespace actortest {
namespace {

using scene::Actor;
using scene::Node;
using scene::RenderableNode;

class ActorTreeTest : public ActorTest {
protected:
    void SetUp() override
    {
        ActorTest::SetUp();
        // body (red) > arm (blue) > hand (blue); part indices 0, 1, 1.
        WriteFile("body.daebin", meshtest::PackedFile(SquareModel(2, {{0, -1, "body", true, 0, "red"},
                                                                      {1, 0, "arm", true, 1, "blue"},
                                                                      {2, 1, "hand", true, 1, "blue"}})));
        WriteFile("far.daebin", meshtest::PackedFile(SquareModel(1, {{0, -1, "body", true, 0, "green"}})));
    }
    DefinitionSpec Basic()
    {
        DefinitionSpec spec;
        spec.lodsElement = true;
        spec.lods = {"10", "20"};
        spec.meshes = {{{{"name", "hull"}, {"file", "body.daebin"}}, {"far.daebin"}}};
        spec.materialsElement = true;
        spec.materialsFile = "game.material";
        spec.materialEntries = {InstanceXml({{"parent", "game.material:red"}, {"name", "red"}}),
                                InstanceXml({{"parent", "game.material:blue"}, {"name", "blue"}, {"clone", "true"}}),
                                InstanceXml({{"parent", "game.material:green"}, {"name", "green"}}),
                                InstanceXml({{"parent", "game.material:white"}, {"name", "white"}})};
        return spec;
    }
    Actor* Make(const DefinitionSpec& p_spec, const char* p_sName = "hero")
    {
        WriteText("hero.actor", DefinitionXml(p_spec));
        return m_pScene->CreateActor("hero.actor", p_sName, math::Vec3D(), math::Vec3D());
    }
    static const char* MaterialOf(Node* p_pNode)
    {
        RenderableNode* r = dynamic_cast<RenderableNode*>(p_pNode);
        if (r == nullptr || !r->GetMaterial()) return "";
        return r->GetMaterial()->GetParent()->name;
    }
};

TEST_F(ActorTreeTest, EveryLevelGetsARootWithItsMeshTree)
{
    Actor* a = Make(Basic());
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, m_pScene->m_registry.Find("hero"));
    ASSERT_EQ(3u, a->m_lLODRoots.GetCount());
    for (unsigned l = 0; l < 3; ++l) {
        const std::string name = "_LOD_" + std::to_string(l);
        EXPECT_STREQ(name.c_str(), a->m_lLODRoots[l]->GetName());
        EXPECT_EQ(scene::NODE_TYPE_LOD, a->m_lLODRoots[l]->GetType());
        EXPECT_EQ(a, a->m_lLODRoots[l]->GetParent());
    }
    Node* hull0 = a->m_lLODRoots[0]->GetChild("hull");
    ASSERT_NE(nullptr, hull0);
    Node* body = hull0->GetChild("body");
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(scene::NODE_TYPE_RENDERABLE, body->GetType());
    Node* hand = a->FindDescendant("hand");
    ASSERT_NE(nullptr, hand);
    EXPECT_EQ(body, hand->GetParent()->GetParent());
    EXPECT_EQ(a, static_cast<RenderableNode*>(hand)->GetParentActor());
    EXPECT_STREQ("red", MaterialOf(body));
    EXPECT_STREQ("blue", MaterialOf(hand));
    // A cloned instance: each node its own copy.
    EXPECT_NE(static_cast<RenderableNode*>(hand)->GetMaterial().get(),
              static_cast<RenderableNode*>(a->GetSubActor("arm"))->GetMaterial().get());
    EXPECT_EQ(a->GetSubActor("hand"), hand);
    EXPECT_EQ(nullptr, a->GetSubActor("hull"));
    // Level 1 holds the far model only; level 2 has no mesh.
    EXPECT_STREQ("green", MaterialOf(a->m_lLODRoots[1]->GetChild("hull")->GetChild("body")));
    EXPECT_EQ(0, a->m_lLODRoots[2]->GetChildCount());
    // Track 0 with weight 1 and no animation.
    ASSERT_EQ(1u, a->m_lTracks.GetCount());
    EXPECT_EQ(math::Fixed(1), a->m_lTracks[0]->m_fWeight);
    EXPECT_EQ(nullptr, a->m_lTracks[0]->m_pMain);
    // The actor's box spans both parts of the near model and the far one.
    EXPECT_EQ(math::Fixed(3), a->m_boundingBox.max.x);
    m_pScene->DestroyNode(a, false);
    EXPECT_EQ(nullptr, m_pScene->m_registry.Find("_LOD_0")) << "no LOD root is left behind";
}

TEST_F(ActorTreeTest, LevelOfDetailByCameraDistance)
{
    DefinitionSpec spec = Basic();
    spec.lods = {"10", "20", "200", "300"};
    Actor* a = Make(spec);
    scene::Camera3D cam(nullptr);
    const struct {
        double distance;
        int level;
    } cases[] = {{5, 0}, {10, 1}, {15, 1}, {25, 2}, {199, 2}, {250, 3}, {301, 4}, {4000, 4}};
    for (const auto& c : cases) {
        cam.SetPos(math::Fixed(0), math::Fixed(c.distance), math::Fixed(0));
        a->SelectLOD(&cam);
        EXPECT_EQ(c.level, a->m_iSelectedLOD) << c.distance;
    }
    // More meshes than levels: the extra mesh is left out with a warning.
    DefinitionSpec many;
    many.meshes = {{{{"file", "body.daebin"}}, {"far.daebin"}}};
    m_lLog.clear();
    WriteText("many.actor", DefinitionXml(many));
    Actor* b = m_pScene->CreateActor("many.actor", nullptr, math::Vec3D(), math::Vec3D());
    EXPECT_EQ(1u, b->m_lLODRoots.GetCount());
    EXPECT_TRUE(Logged("has more meshes than LOD levels"));
    cam.SetPos(math::Fixed(0), math::Fixed(1000), math::Fixed(0));
    b->SelectLOD(&cam);
    EXPECT_EQ(0, b->m_iSelectedLOD) << "no distances: level 0 always";
}

TEST_F(ActorTreeTest, BindingsChooseMaterialsAndCanBeChanged)
{
    DefinitionSpec spec = Basic();
    spec.materialEntries.push_back(BindXml("arm|hand", "green", "glove"));
    spec.materialEntries.push_back(BindXml("hand", "white"));
    spec.materialEntries.push_back(BindXml("nowhere|arm", "white"));
    spec.materialEntries.push_back(BindXml("body", "nothing"));
    Actor* a = Make(spec);
    EXPECT_STREQ("green", MaterialOf(a->FindDescendant("hand"))) << "the first accepting binding wins";
    EXPECT_STREQ("blue", MaterialOf(a->FindDescendant("arm"))) << "the path does not match: own name";
    EXPECT_EQ(nullptr, static_cast<RenderableNode*>(a->FindDescendant("body"))->GetMaterial().get())
        << "an undeclared name leaves no instance";
    a->ChangeMaterialBinding("glove", "red");
    EXPECT_STREQ("red", MaterialOf(a->FindDescendant("hand")));
    a->ChangeMaterialBinding("nobody", "white");
    EXPECT_STREQ("red", MaterialOf(a->FindDescendant("hand")));
    // The definition is shared but the bindings are the actor's own.
    Actor* b = m_pScene->CreateActor("hero.actor", "hero", math::Vec3D(), math::Vec3D());
    EXPECT_STREQ("hero_0", b->GetName());
    EXPECT_STREQ("green", MaterialOf(b->FindDescendant("hand")));
    EXPECT_EQ(2, a->m_pDefinition->m_iRefCount);
}

TEST_F(ActorTreeTest, ReplacingABaseMeshRebuildsOnlyTheSelectedLevel)
{
    WriteText("swap.mesh", MeshFileXml("far.daebin", {InstanceXml({{"parent", "game.material:white"}, {"name", "w"}}),
                                                      BindXml("body", "w")}));
    Actor* a = Make(Basic());
    a->m_iSelectedLOD = 0;
    a->ReplaceBaseMesh("hull", "swap.mesh");
    Node* hull = a->m_lLODRoots[0]->GetChild("hull");
    ASSERT_NE(nullptr, hull);
    EXPECT_EQ(nullptr, hull->GetChild("arm"));
    EXPECT_STREQ("white", MaterialOf(hull->GetChild("body"))) << "the replacement's own binding and instance";
    EXPECT_STREQ("green", MaterialOf(a->m_lLODRoots[1]->GetChild("hull")->GetChild("body")));
    // A plain model path, at level 1; level 0 keeps the replacement.
    a->m_iSelectedLOD = 1;
    a->ReplaceBaseMesh("hull", "body.daebin");
    EXPECT_NE(nullptr, a->m_lLODRoots[1]->GetChild("hull")->FindDescendant("hand"));
    EXPECT_EQ(nullptr, a->m_lLODRoots[0]->GetChild("hull")->GetChild("arm"));
    // A replacement whose names the definition lacks makes an instance.
    EXPECT_TRUE(a->m_pDefinition->HasInstance("red"));
    a->ReplaceBaseMesh("absent", "../x.daebin");
    EXPECT_TRUE(Logged("Refused content path ../x.daebin"));
}

TEST_F(ActorTreeTest, PlainMeshNodesAndReplacedBaseMeshesAreNotParentOwned)
{
    // joint (a plain node: the part it names is absent) > tip (geometry).
    WriteFile("rig.daebin",
              meshtest::PackedFile(SquareModel(1, {{0, -1, "joint", true, 5, "red"}, {1, 0, "tip", true, 0, "red"}})));
    DefinitionSpec spec = Basic();
    spec.meshes = {{{{"name", "hull"}, {"file", "rig.daebin"}}, {}}};
    Actor* a = Make(spec);
    Node* hull = a->m_lLODRoots[0]->GetChild("hull");
    ASSERT_NE(nullptr, hull);
    EXPECT_TRUE(hull->IsParentOwned()) << "the constructor's base-mesh node";
    Node* joint = hull->GetChild("joint");
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(scene::NODE_TYPE_NODE, joint->GetType());
    EXPECT_FALSE(joint->IsParentOwned());
    ASSERT_NE(nullptr, joint->GetChild("tip"));
    EXPECT_TRUE(joint->GetChild("tip")->IsParentOwned());
    EXPECT_FALSE(a->m_lLODRoots[0]->IsParentOwned());
    // The scene destroys a plain mesh node on its own.
    m_pScene->DestroyNode(joint, true);
    EXPECT_EQ(0, hull->GetChildCount());
    // A replaced base mesh hangs from a node that is not parent-owned.
    a->m_iSelectedLOD = 0;
    a->ReplaceBaseMesh("hull", "rig.daebin");
    Node* replaced = a->m_lLODRoots[0]->GetChild("hull");
    ASSERT_NE(nullptr, replaced);
    EXPECT_FALSE(replaced->IsParentOwned());
    EXPECT_FALSE(replaced->GetChild("joint")->IsParentOwned());
    a->ReplaceBaseMesh("hull", "rig.daebin");
    EXPECT_EQ(1, a->m_lLODRoots[0]->GetChildCount()) << "the earlier replacement is gone";
    // An actor of no scene frees every node of its tree itself (the leak
    // checker of the test build watches this).
    Actor* lone = new Actor(nullptr, "hero.actor");
    lone->m_iSelectedLOD = 0;
    lone->ReplaceBaseMesh("hull", "rig.daebin");
    lone->ReplaceBaseMesh("hull", "rig.daebin");
    ASSERT_NE(nullptr, lone->FindDescendant("tip"));
    delete lone;
}

TEST_F(ActorTreeTest, LightsOfTheSceneAndTheAttachedLight)
{
    Actor* a = Make(Basic());
    scene::PointLight* point = new scene::PointLight(m_pScene.get(), math::Fixed(5));
    point->m_aColor[1] = math::Fixed(0.5);
    scene::Light* lights[1] = {point};
    a->AttachLights(lights, 1);
    gfx::LightingParams params;
    a->ApplyLightingParams(&params);
    EXPECT_EQ(1u, params.m_uiNumPointLights);
    EXPECT_EQ(math::Fixed(0.5), params.m_aPoint[1]);
    // With directional lights the first one only, and no attached light.
    scene::DirectionalLight* d1 = new scene::DirectionalLight(m_pScene.get());
    scene::DirectionalLight* d2 = new scene::DirectionalLight(m_pScene.get());
    d1->m_aColor[0] = math::Fixed(0.25);
    d2->m_aColor[0] = math::Fixed(0.75);
    params.ResetCounts();
    a->ApplyLightingParams(&params);
    EXPECT_EQ(1u, params.m_uiNumDirectionalLights);
    EXPECT_EQ(0u, params.m_uiNumPointLights);
    EXPECT_EQ(math::Fixed(0.25), params.m_aDirectional[0]);
    // A destroyed light is dropped from the actor.
    m_pScene->DestroyNode(d1, false);
    m_pScene->DestroyNode(d2, false);
    m_pScene->DestroyNode(point, false);
    EXPECT_EQ(0, a->m_iAttachedLightCount);
    params.ResetCounts();
    a->ApplyLightingParams(&params);
    EXPECT_EQ(0u, params.m_uiNumDirectionalLights + params.m_uiNumPointLights + params.m_uiNumSpotLights);
}

}  // namespace
}  // namespace actortest

namespace actortest {
namespace {

class ActorEdgeTest : public ActorTest {};

TEST_F(ActorEdgeTest, PartIndicesPastTheMeshRefusedNamesAndCamerasWithoutActor)
{
    // A geometry node naming a part the model lacks becomes a plain node.
    WriteFile("ghost.daebin",
              meshtest::PackedFile(SquareModel(1, {{0, -1, "real", true, 0, "red"}, {1, 0, "ghost", true, 5, "red"}})));
    WriteText("ghost.actor", "<actor mesh=\"ghost.daebin\"/>");
    scene::Actor* a = m_pScene->CreateActor("ghost.actor", nullptr, math::Vec3D(), math::Vec3D());
    EXPECT_NE(nullptr, a->GetSubActor("real"));
    scene::Node* ghost = a->FindDescendant("ghost");
    ASSERT_NE(nullptr, ghost);
    EXPECT_EQ(scene::NODE_TYPE_NODE, ghost->GetType());
    // A long name taken twice cannot be numbered: the second actor stays
    // unnamed in the registry but listed, and the scene still deletes it.
    const std::string sLong(250, 'x');
    scene::Actor* first = m_pScene->CreateActor("ghost.actor", sLong.c_str(), math::Vec3D(), math::Vec3D());
    scene::Actor* second = m_pScene->CreateActor("ghost.actor", sLong.c_str(), math::Vec3D(), math::Vec3D());
    EXPECT_EQ(first, m_pScene->m_registry.Find(sLong.c_str()));
    EXPECT_FALSE(m_pScene->m_registry.IsRegistered(second));
    EXPECT_TRUE(Logged("got no unique name"));
    EXPECT_EQ(3, m_pScene->m_lActors.GetCount());
    // An attached camera without actor keeps its view and still applies.
    scene::AttatchedCamera3D cam(nullptr);
    cam.m_mGivenView[12] = math::Fixed(3);
    cam.m_bUseGivenView = true;
    cam.Apply();
    EXPECT_EQ(math::Fixed(3), cam.m_mView[12]);
    EXPECT_EQ(-1, cam.m_iCameraIndex);
}

TEST_F(ActorEdgeTest, RenderableNodeTransformsPutTheNodeMatrixBetweenParentAndLocal)
{
    using math::Fixed;
    math::Matrix4 base;
    base.RotateZMatrix(math::FIXED_HALF_PI);
    base[13] = Fixed(5);
    scene::Node parent(nullptr, false);
    parent.SetPos(Fixed(10), Fixed(0), Fixed(0));
    parent.SetScale(Fixed(2));
    RenderableNode* r = new RenderableNode(nullptr, true);
    r->SetBaseMatrix(base);
    r->SetPos(Fixed(1), Fixed(2), Fixed(3));
    r->m_boundingBox = math::AxisAlignedBox(math::Vec3D(), math::Vec3D(Fixed(1), Fixed(1), Fixed(1)));
    // A root node ends with its local matrix alone.
    math::Matrix4 local;
    local.MakeTransform(r->GetPos(), r->GetScale(), r->GetOrientation());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(local[i], r->GetTransform()[i]) << i;
    // Below a parent: parent x node matrix x local; the derived values are
    // read back from that product.
    parent.AddChild(r);
    const math::Matrix4 expected = parent.GetTransform() * base * local;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(expected[i], r->GetTransform()[i]) << i;
    EXPECT_EQ(expected[12], r->GetDerivedPos().x);
    EXPECT_EQ(expected[13], r->GetDerivedPos().y);
    EXPECT_EQ(expected[14], r->GetDerivedPos().z);
    // (0, 0, 0) goes to (6, 12, 6): local (1, 2, 3), turned to (-2, 1, 3),
    // raised by 5 in y, doubled and moved 10 in x.
    EXPECT_NEAR(6.0, expected[12].ToFloat(), 0.01);
    EXPECT_NEAR(12.0, expected[13].ToFloat(), 0.01);
    EXPECT_NEAR(6.0, expected[14].ToFloat(), 0.01);
    // The world box holds the eight corners of the unit box moved by that
    // matrix: (4, 12, 6) to (6, 14, 8).
    const math::AxisAlignedBox world = *r->GetBoundingBoxTransformed();
    const double box[6] = {4, 12, 6, 6, 14, 8};
    const Fixed got[6] = {world.min.x, world.min.y, world.min.z, world.max.x, world.max.y, world.max.z};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], got[i].ToFloat(), 0.01) << i;
    // A clean node is left alone, moved flag included.
    r->m_bMoved = 0;
    r->UpdateTransform();
    EXPECT_EQ(0, r->m_bMoved);
    // The geometry box is carried by the matrix as it stands: no update.
    gfx::SubMesh part;
    part.m_box = math::AxisAlignedBox(math::Vec3D(), math::Vec3D(Fixed(1), Fixed(0), Fixed(0)));
    r->SetSubMesh(&part);
    parent.SetPos(Fixed(50), Fixed(0), Fixed(0));
    const math::AxisAlignedBox geometry = r->GetGeometryBoundingBoxTransformed();
    EXPECT_NEAR(6.0, geometry.min.x.ToFloat(), 0.01) << "the old world matrix, not one moved to 50";
    EXPECT_NEAR(12.0, geometry.min.y.ToFloat(), 0.01);
    EXPECT_NEAR(14.0, geometry.max.y.ToFloat(), 0.01);
    EXPECT_TRUE(r->TransformDirty());
    // An empty local box stays empty.
    r->m_boundingBox = scene::EmptyBox();
    r->SetDirtyTransform();
    EXPECT_TRUE(scene::IsEmptyBox(*r->GetBoundingBoxTransformed()));
    r->SetSubMesh(nullptr);
}

}  // namespace
}  // namespace actortest
