// Actors drawn through the render queue on a headless context: a rigid cube
// turned by its actor, a two-bone strip posed by an animation and blended on
// the CPU (Mesa has no GL_OES_matrix_palette), LOD levels and material
// colours chosen by bindings.
#include <sys/stat.h>

#include <cmath>

#include "ActorFiles.h"
#include "ActorManagers.h"
#include "DrawFixture.h"
#include "MeshFiles.h"
#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_MeshManager.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "scene/SCN_Actor.h"
#include "gfx/common/GFX_LightingParams.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialTechnique.h"
#include "gfx/gles11/GFX_MaterialPassGLES11.h"
#include "scene/SCN_Camera3D.h"
#include "scene/SCN_Light.h"
#include "scene/SCN_OctreeSceneManager.h"
#include "scene/SCN_RenderableNode.h"
#include "scene/SCN_Scene3D.h"

namespace drawtest {
namespace {

using actortest::BindXml;
using actortest::DefinitionSpec;
using actortest::DefinitionXml;
using actortest::InstanceXml;
using math::Fixed;
using meshtest::FixedXYZ;
using meshtest::Raw;

// A part of squares: one per entry of p_x (side 1, from y 0 to 1).
meshtest::PackedPart Squares(const std::vector<double>& p_x, const char* p_szName)
{
    // Each square adds four corners and two triangles that share the diagonal from its first to
    // its third corner. Indices count on from the squares before it: the second square has b = 4
    // and gives 4, 5, 6 and 4, 6, 7. They are 16 bits wide, so one part holds at most 16384
    // squares.
    meshtest::PackedPart p;
    p.layout = {0, 15, 3, 0, 0, 0};
    std::vector<uint16_t> idx;
    for (size_t i = 0; i < p_x.size(); ++i) {
        FixedXYZ(p.vertices, p_x[i], 0, 0);
        FixedXYZ(p.vertices, p_x[i] + 1, 0, 0);
        FixedXYZ(p.vertices, p_x[i] + 1, 1, 0);
        FixedXYZ(p.vertices, p_x[i], 1, 0);
        const uint16_t b = uint16_t(4 * i);
        idx.insert(idx.end(), {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)});
    }
    p.vertexCount = uint32_t(4 * p_x.size());
    Raw(p.indices, idx.data(), idx.size() * 2);
    p.indexCount = uint32_t(idx.size());
    p.batchTriangles = p.indexCount / 3;
    p.name = p_szName;
    return p;
}

// The unit cube around the origin, twelve triangles.
meshtest::PackedPart Cube()
{
    // Bit 0 of a corner's index picks its side in x, bit 1 in y and bit 2 in z, so corner 5 is
    // (0.5, -0.5, 0.5). The index table below relies on that numbering: its first six entries are
    // the face at z -0.5, the next six the one at z 0.5. Seen from outside the cube, the triangles
    // turn clockwise.
    meshtest::PackedPart p;
    p.layout = {0, 15, 3, 0, 0, 0};
    for (int i = 0; i < 8; ++i) FixedXYZ(p.vertices, (i & 1) ? 0.5 : -0.5, (i & 2) ? 0.5 : -0.5, (i & 4) ? 0.5 : -0.5);
    p.vertexCount = 8;
    const uint16_t idx[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                              2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    Raw(p.indices, idx, sizeof(idx));
    p.indexCount = 36;
    p.batchTriangles = 12;
    p.name = "cube";
    return p;
}

class ActorDrawTest : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        actortest::CreateMeshAndAnimationManagers();
        // mkdir creates only the last part of a path, so dravik has to exist before
        // dravik/materials, and both before the library file goes in.
        mkdir((m_sTitle + "dravik").c_str(), 0755);
        mkdir((m_sTitle + "dravik/materials").c_str(), 0755);
        Text("dravik/materials/dravik.material", actortest::MaterialLibraryXml({{"default"}}));
        Text("game.material", actortest::MaterialLibraryXml({{"white"}, {"tex", "quad.fx:vs_main"}}));
        gfx::MaterialManager::m_pInstance = new gfx::MaterialManager();
        m_pScene.reset(new scene::Scene3D());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the scene goes first, while the managers and the base fixture that
        // its actors were built on are still there.
        m_pScene.reset();
        actortest::DeleteModelManagers();
        DrawFixture::TearDown();
    }
    void Text(const std::string& p_sName, const std::string& p_sText)
    {
        WriteFile(p_sName, std::vector<unsigned char>(p_sText.begin(), p_sText.end()));
    }
    scene::Actor* Make(const DefinitionSpec& p_spec)
    {
        // Each call rewrites the same a.actor. The tests write the mesh files the definition names
        // before they call this, and they leave the returned actor to the scene.
        Text("a.actor", DefinitionXml(p_spec));
        return m_pScene->CreateActor("a.actor", "a", math::Vec3D(), math::Vec3D());
    }
    // Gives the definition's instance of a name a solid colour.
    void Paint(scene::Actor* p_pActor, const char* p_szInstance, const RGBA& p_c)
    {
        // The colour is the texture in slot 0 of a solid material, set on the definition's
        // instance and not on the actor itself. With an unknown name the assertion leaves only
        // Paint, and the calling test runs on.
        ZUL::sptr<gfx::MaterialInstance> i = p_pActor->m_pDefinition->GetInstance(p_szInstance);
        ASSERT_TRUE(i) << p_szInstance;
        ZUL::sptr<gfx::MaterialInstance> solid = Solid(p_c);
        i->SetTextureParam("g_texture0", solid->GetSlotTexture(0));
    }
    std::unique_ptr<scene::Scene3D> m_pScene;
};

TEST_F(ActorDrawTest, ARigidCubeFollowsItsActor)
{
    meshtest::PackedModel m;
    m.parts.push_back(Cube());
    // The last field names the material; the entry called white in the definition below supplies
    // it, so the two names have to match.
    m.nodes.push_back({0, -1, "cube", true, 0, "white"});
    WriteFile("cube.daebin", meshtest::PackedFile(m));
    DefinitionSpec spec;
    spec.rootAttrs = {{"mesh", "cube.daebin"}};
    spec.materialsElement = true;
    spec.materialEntries = {InstanceXml({{"parent", "game.material:white"}, {"name", "white"}})};
    scene::Actor* a = Make(spec);
    a->SetPos(Fixed(-2), Fixed(), Fixed());
    Frame([&] { a->Render(); });
    EXPECT_EQ(kWhite, At(-2, 0));
    // Centred on x -2 the cube covers -2.5 to -1.5, so -2.4 is just inside and -2.6 just outside.
    EXPECT_EQ(kWhite, At(-2.4, 0.4));
    EXPECT_EQ(kBlack, At(-2.6, 0)) << "beside the cube";
    // The frame is 64 by 64 pixels and one world unit covers 8 of them, so the face of the unit
    // cube lights exactly 64 pixels.
    EXPECT_EQ(8 * 8, 64 * 64 - m_pGL->CountPixels(kBlack));
    // Turned 45 degrees about y, the cube is about 1.41 wide.
    a->SetPos(Fixed(1), Fixed(), Fixed());
    // Half the diagonal is 0.707, so around x 1 the turned cube reaches from 0.29 to 1.71. The
    // points 0.35 and 1.6 are lit only because of the turn: unturned, the cube would end at 0.5
    // and 1.5.
    a->RotateY(Fixed(0.785398));
    Frame([&] { a->Render(); });
    EXPECT_EQ(kWhite, At(1.6, 0));
    EXPECT_EQ(kWhite, At(0.35, 0));
    EXPECT_EQ(kBlack, At(1.8, 0));
    EXPECT_EQ(kBlack, At(-2, 0)) << "the old place is empty";
}

TEST_F(ActorDrawTest, AnAnimatedTwoBoneStripIsSkinnedOnTheCpu)
{
    meshtest::PackedModel m;
    meshtest::PackedPart p;
    p.layout = {0, 15, 3, 0, 0, 0, 13, 7, 4, 0, 0, 12, 12, 15, 1, 0, 0, 16};
    // A vertex is three fixed-point coordinates (12 bytes), four bone indices (4) and one
    // fixed-point weight (4). The stride has to match what the loop below appends.
    p.stride = 20;
    p.vertexCount = 6;
    for (int i = 0; i < 6; ++i) {
        FixedXYZ(p.vertices, i / 2, (i % 2) ? 0.5 : -0.5, 0);
        // Only the last pair of vertices, at x 2, follows bone 1; the pairs at x 0 and 1 stay with
        // bone 0. The first square therefore keeps still while the second stretches between the
        // bones.
        const unsigned char bones[4] = {static_cast<unsigned char>(i >= 4 ? 1 : 0), 0, 0, 0};
        Raw(p.vertices, bones, 4);
        const int32_t w = Fixed(1).Raw();
        Raw(p.vertices, &w, 4);
    }
    const uint16_t idx[12] = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3};
    p.indexCount = 12;
    Raw(p.indices, idx, 24);
    p.batchTriangles = 4;
    m.parts.push_back(p);
    meshtest::PackedBone root, tip;
    root.index = 0;
    root.name = "root";
    root.frames = {meshtest::PackedBone::Identity16(), meshtest::PackedBone::Identity16()};
    tip.index = 1;
    tip.parent = 0;
    tip.name = "tip";
    tip.bone = meshtest::Moved(1, 0, 0);
    // The inverse bind matrix takes away the tip's offset of 1 in x. Frame 0 puts the same offset
    // back, so it leaves the strip flat.
    tip.invBind = meshtest::Moved(-1, 0, 0);
    // Frame 1 turns the tip 90 degrees about z. Vertex (2, 0.5) becomes (1, 0.5) under the inverse
    // bind matrix, (-0.5, 1) by the turn and (0.5, 1) by the shift; with the actor at x -1 it ends
    // at (-0.5, 1).
    tip.frames = {meshtest::Moved(1, 0, 0), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}};
    m.bones = {root, tip};
    m.nodes.push_back({0, -1, "strip", true, 0, "white"});
    WriteFile("strip.daebin", meshtest::PackedFile(m));
    DefinitionSpec spec;
    spec.rootAttrs = {{"mesh", "strip.daebin"}};
    spec.anims = {{{{"name", "bend"}, {"start", "0"}, {"end", "1"}}, {}}};
    spec.materialsElement = true;
    spec.materialEntries = {InstanceXml({{"parent", "game.material:white"}, {"name", "white"}})};
    scene::Actor* a = Make(spec);
    a->SetPos(Fixed(-1), Fixed(), Fixed());
    a->SetAnim("bend", Fixed(), 0, false, Fixed(-1));
    scene::Animation* bend = a->GetAnimation("bend");
    ASSERT_NE(nullptr, bend);
    // Paused, and updated with a zero step below, the animation keeps the cursor that the loop
    // sets by hand.
    bend->m_bPaused = 1;
    // Bent upright, the second square leaves (0.75, 0.25) and covers (0, 0.8). Cursor 0.6 expects
    // the same pixels as frame 1: a bend of 54 degrees, in between the two frames, would leave (0,
    // 0.8) dark.
    const struct {
        double cursor, litX, litY, darkX, darkY;
    } poses[] = {{0, 0.75, 0.25, 0, 0.85}, {1, 0, 0.8, 0.75, 0.25}, {0.6, 0, 0.8, 0.75, 0.25}};
    for (const auto& pose : poses) {
        bend->m_fCursor = Fixed(pose.cursor);
        a->Update(Fixed());
        Frame([&] { a->Render(); });
        EXPECT_EQ(kWhite, At(pose.litX, pose.litY)) << pose.cursor;
        EXPECT_EQ(kBlack, At(pose.darkX, pose.darkY)) << pose.cursor;
        // This point lies in the first square, which hangs on the unmoving root, so it is lit in
        // each pose.
        EXPECT_EQ(kWhite, At(-0.5, 0)) << pose.cursor;
    }
}

TEST_F(ActorDrawTest, LevelsOfDetailAndBoundMaterialsShowTheirColours)
{
    meshtest::PackedModel nearModel, farModel;
    nearModel.parts = {Squares({-3}, "left"), Squares({2}, "right")};
    // Both nodes ask for red; the binding on body|right below is what turns the right square blue.
    nearModel.nodes = {{0, -1, "left", true, 0, "red"}, {1, -1, "right", true, 1, "red"}};
    farModel.parts = {Squares({-0.5}, "far")};
    farModel.nodes = {{0, -1, "far", true, 0, "green"}};
    WriteFile("near.daebin", meshtest::PackedFile(nearModel));
    WriteFile("far.daebin", meshtest::PackedFile(farModel));
    DefinitionSpec spec;
    spec.lodsElement = true;
    spec.lods = {"10"};
    spec.meshes = {{{{"name", "body"}, {"file", "near.daebin"}}, {"far.daebin"}}};
    spec.materialsElement = true;
    spec.materialEntries = {InstanceXml({{"parent", "game.material:tex"}, {"name", "red"}}),
                            InstanceXml({{"parent", "game.material:tex"}, {"name", "green"}}),
                            InstanceXml({{"parent", "game.material:tex"}, {"name", "blue"}}),
                            BindXml("body|right", "blue", "paint")};
    scene::Actor* a = Make(spec);
    Paint(a, "red", {255, 0, 0, 255});
    Paint(a, "green", {0, 255, 0, 255});
    Paint(a, "blue", {0, 0, 255, 255});
    const RGBA red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
    // The camera only feeds SelectLOD and is never applied here, so moving it changes which model
    // is drawn but not where the squares land.
    scene::Camera3D cam(nullptr);

    // The actor stands at the origin, so z 5 is within the single limit of 10 and gives the near
    // model, while z 12 further down is beyond it.
    cam.SetPos(Fixed(), Fixed(), Fixed(5));
    m_pScene->SelectLOD(&cam);
    Frame([&] { a->Render(); });
    EXPECT_EQ(red, At(-2.5, 0.5));
    EXPECT_EQ(blue, At(2.5, 0.5)) << "the binding's instance";
    EXPECT_EQ(kBlack, At(0, 0.5));

    // The binding is switched by its own name on the live actor; no new actor and no new level
    // selection is needed for the next frame to show it.
    a->ChangeMaterialBinding("paint", "green");
    Frame([&] { a->Render(); });
    EXPECT_EQ(green, At(2.5, 0.5));

    cam.SetPos(Fixed(), Fixed(), Fixed(12));
    m_pScene->SelectLOD(&cam);
    EXPECT_EQ(1, a->m_iSelectedLOD);
    Frame([&] { a->Render(); });
    EXPECT_EQ(green, At(0, 0.5)) << "the far model";
    EXPECT_EQ(kBlack, At(-2.5, 0.5));
    EXPECT_EQ(kBlack, At(2.5, 0.5));
}

// A lit pass for the test: the engine's fixed-function pass needs no
// lighting, so this one takes the colour of the light the drawable hands it
// (a directional light first, else a point light) as the drawing colour.
class TintPass : public gfx::MaterialPassGLES11 {
public:
    explicit TintPass(gfx::MaterialTechnique* p_pTechnique) : gfx::MaterialPassGLES11(p_pTechnique) {}
    bool RequireLighting() const override { return true; }
    void ApplyLightingParams(gfx::LightingParams* p_pParams) override
    {
        // The chosen array begins with the colour of its first light. With no light at all the
        // drawing colour stays as it was, yet the call is still counted.
        const math::Fixed* c = p_pParams->m_uiNumDirectionalLights ? p_pParams->m_aDirectional
                               : p_pParams->m_uiNumPointLights     ? p_pParams->m_aPoint
                                                                   : nullptr;
        // The raw values are 16.16 fixed point, the format glColor4x takes; 0x10000 is an alpha of
        // 1.
        if (c) glColor4x(c[0].Raw(), c[1].Raw(), c[2].Raw(), 0x10000);
        ++m_iCalls;
    }
    int m_iCalls = 0;
};

TEST_F(ActorDrawTest, ALightTintsTheActorThroughALitPass)
{
    meshtest::PackedModel m;
    m.parts.push_back(Cube());
    m.nodes.push_back({0, -1, "cube", true, 0, "lit"});
    WriteFile("cube.daebin", meshtest::PackedFile(m));
    DefinitionSpec spec;
    spec.rootAttrs = {{"mesh", "cube.daebin"}};
    spec.materialsElement = true;
    spec.materialEntries = {InstanceXml({{"parent", "game.material:white"}, {"name", "lit"}})};
    scene::Actor* a = Make(spec);
    // The library's white material gets the lit pass in place of its own.
    ZUL::sptr<gfx::Material> white = gfx::MaterialManager::m_pInstance->GetMaterial("game.material:white");
    // The instance called lit has this material as its parent, so a pass swapped into the
    // technique reaches the actor too.
    gfx::MaterialTechnique* t = white->GetCurrentTechnique();
    ASSERT_NE(nullptr, t);
    gfx::MaterialPassGLES11* own = static_cast<gfx::MaterialPassGLES11*>(t->firstPass);
    TintPass* tint = new TintPass(t);
    // The new pass takes over the old one's base members, mode and successor before it is linked
    // in, so the chain of passes stays whole.
    own->CloneBaseMembers(tint);
    tint->mode = own->mode;
    tint->next = own->next;
    t->firstPass = tint;
    // Cleared so that it cannot point at the old pass, which is deleted next.
    t->currentPass = nullptr;
    delete own;

    // The octree is local to the test body, so it is gone before TearDown destroys the scene it
    // was given.
    scene::OctreeSceneManager octree(m_pScene.get(), math::Vec3D(-64, -64, -64), math::Vec3D(64, 64, 64), 3);
    scene::PointLight* lamp = new scene::PointLight(m_pScene.get(), Fixed(4));
    lamp->m_aColor[0] = Fixed(1);
    lamp->m_aColor[1] = Fixed(0.5);
    lamp->m_aColor[2] = Fixed(0);
    octree.UpdateScene();
    ASSERT_EQ(lamp, a->m_pAttachedLight);
    Frame([&] { a->Render(); });
    EXPECT_GT(tint->m_iCalls, 0);
    const RGBA lit = At(0, 0);
    EXPECT_EQ(255, lit.r);
    // Half green is 127.5 on the scale of 255, so either rounding passes.
    EXPECT_NEAR(128, lit.g, 1);
    EXPECT_EQ(0, lit.b);
    EXPECT_EQ(kBlack, At(1, 0));

    // A directional light of the scene comes first.
    scene::DirectionalLight* sky = new scene::DirectionalLight(m_pScene.get());
    // Only red and green are cleared; the blue pixel expected below relies on the light starting
    // out with full blue. The orange lamp is still in the scene, so blue shows that the
    // directional light wins.
    sky->m_aColor[0] = Fixed(0);
    sky->m_aColor[1] = Fixed(0);
    sky->m_fIntensity = Fixed(1);
    Frame([&] { a->Render(); });
    EXPECT_EQ((RGBA{0, 0, 255, 255}), At(0, 0));
}

}  // namespace
}  // namespace drawtest
