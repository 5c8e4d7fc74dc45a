// Renderable nodes and actor animation over a POD model whose root bone
// moves one unit in x per frame: palettes, cursor rounding, track slots,
// blending, events, bones, resources and model cameras.
#include <gtest/gtest.h>

#include <algorithm>

#include "ActorTestSupport.h"
#include "GLRecorder.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "PodWriter.h"
#include "gfx/3D/GFX_SkinnedSubMesh.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "fe/FE_Manager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/gles11/GFX_State_GLES11.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_View.h"
#include "pfx/PFX_Effect.h"
#include "engine/ent/EntTestSupport.h"
#include "pfx/PFX_Emitter.h"
#include "pfx/PFX_Types.h"
#include "scene/SCN_Camera3D.h"
#include "scene/SCN_RenderableNode.h"
#include "scene/SCN_SubActor.h"

namespace actortest {
namespace {

using math::Fixed;
using scene::Actor;
using scene::RenderableNode;
namespace glrec = zoqtest::glrec;

// Mesh node "body", cameras, then bones root (x = frame, y = 1) and child
// (2 above root).
podtest::Scene BoneScene(uint32_t p_uFrames, uint32_t p_uCameras = 0)
{
    podtest::Scene s = podtest::MeshScene();
    s.fixed = true;
    s.frameCount = p_uFrames;
    for (uint32_t i = 0; i < p_uCameras; ++i) {
        podtest::Node n;
        n.index = int32_t(i);
        n.name = "cam" + std::to_string(i);
        s.nodes.push_back(n);
        s.cameras.emplace_back();
    }
    podtest::Node root, child;
    root.name = "root";
    root.animFlags = POD_ANIM_POSITIONS;
    for (uint32_t f = 0; f < p_uFrames; ++f) root.positions.insert(root.positions.end(), {float(f), 1, 0});
    child.name = "child";
    child.parent = int32_t(s.nodes.size());
    child.positions = {0, 2, 0};
    s.nodes.push_back(root);
    s.nodes.push_back(child);
    return s;
}

// Two faces in two batches of 3 and 2 bones.
meshtest::PodMesh TwoBatchMesh(uint32_t p_uRoot)
{
    meshtest::PodMesh m = meshtest::PositionMesh(4, {0, 1, 2, 1, 2, 3});
    m.channels.push_back({6012, 10, 4, 12, 0});
    m.batchBoneMax = 3;
    m.batchBones = {p_uRoot, p_uRoot + 1, 0xFFFFFFFFu, p_uRoot, p_uRoot + 1, 0xFFFFFFFFu};
    m.batchBoneCounts = {3, 2};
    m.batchOffsets = {0, 1};
    return m;
}

class AnimationTest : public ActorTest {
protected:
    Actor* MakeActor(uint32_t p_uCameras = 0, const std::vector<AnimSpec>& p_anims = {})
    {
        podtest::Scene s = BoneScene(10, p_uCameras);
        s.meshRecords.push_back(meshtest::PodMeshRecord(TwoBatchMesh(1 + p_uCameras)));
        WriteFile("bones.pod", podtest::WriteScene(s));
        DefinitionSpec spec;
        spec.rootAttrs = {{"mesh", "bones.pod"}};
        spec.anims = p_anims;
        if (spec.anims.empty()) {
            spec.anims.push_back({{{"name", "run"}, {"start", "0"}, {"end", "9"}}, {}});
            spec.anims.push_back({{{"name", "walk"}, {"start", "0"}, {"end", "9"}}, {}});
        }
        WriteText("bones.actor", DefinitionXml(spec));
        return m_pScene->CreateActor("bones.actor", "hero", math::Vec3D(), math::Vec3D());
    }
    static RenderableNode* Body(Actor* p_pActor) { return static_cast<RenderableNode*>(p_pActor->GetSubActor("body")); }
};

TEST_F(AnimationTest, SkinnedNodesGetOnePalettePerBatchAndDrawBatchByBatch)
{
    // A GL with the matrix palette (the state looks the extension up once).
    glrec::SetString(GL_EXTENSIONS, "GL_OES_matrix_palette");
    delete gfx::State::m_pInstance;
    gfx::State::m_pInstance = nullptr;
    gfx::State::Create();
    Actor* a = MakeActor();
    RenderableNode* body = Body(a);
    ASSERT_NE(nullptr, body);
    ASSERT_EQ(2, body->m_iPaletteCount);
    EXPECT_EQ(3u, body->m_pSizes[0]);
    EXPECT_EQ(2u, body->m_pSizes[1]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(math::Matrix4()[i], body->m_pPalettes[1][1][i]);
    EXPECT_NE(nullptr, body->GetSkeleton());
    // A sub-actor of the same part gets the same palettes under the same
    // names, and its material instance from SetSubMesh.
    {
        scene::SubActor sub;
        sub.SetName("strip");
        EXPECT_EQ(ZUL::StringToHash("strip", 0), sub.m_uNameHash);
        sub.SetSubMesh(body->m_pSubMesh, body->GetMaterial());
        ASSERT_EQ(2, sub.m_iPaletteCount);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(math::Matrix4()[i], sub.m_pPalettes[0][2][i]);
        EXPECT_EQ(body->GetMaterial().get(), sub.GetMaterial().get());
    }

    ASSERT_TRUE(static_cast<gfx::StateGLES11*>(gfx::State::m_pInstance)->HasMatrixPalette());
    glrec::Reset();
    body->InvokeDrawCall();
    std::vector<std::string> calls;
    for (const glrec::Call& c : glrec::Calls()) {
        if (c.sName == "glCurrentPaletteMatrixOES" || c.sName == "glDrawElements" || c.sName == "glEnable" ||
            c.sName == "glDisable")
            calls.push_back(c.ToString());
    }
    const std::vector<std::string> expected = {"glEnable(0x8840)",
                                               "glCurrentPaletteMatrixOES(0)",
                                               "glCurrentPaletteMatrixOES(1)",
                                               "glCurrentPaletteMatrixOES(2)",
                                               "glDrawElements(0x0004, 3, 0x1403, null)",
                                               "glCurrentPaletteMatrixOES(0)",
                                               "glCurrentPaletteMatrixOES(1)",
                                               "glDrawElements(0x0004, 3, 0x1403, 0x6)",
                                               "glDisable(0x8840)"};
    EXPECT_EQ(expected, calls);
    EXPECT_EQ(3u, body->m_uiFirstVertex) << "the last batch's first index stays";
    // A rigid sub-mesh later: no palettes are kept for it.
    gfx::SubMesh plain;
    body->SetSubMesh(&plain);
    EXPECT_EQ(nullptr, body->m_pPalettes);
    math::Matrix4 m;
    EXPECT_FALSE(body->GetBoneMatrix(&m, "root", false));
    EXPECT_EQ(nullptr, body->GetSkeleton());
    body->SetSubMesh(nullptr);
}

TEST_F(AnimationTest, TheMainAnimationSamplesTheNearestWholeFrame)
{
    Actor* a = MakeActor();
    RenderableNode* body = Body(a);
    a->SetAnim("run", Fixed(), 0, false, Fixed(-1));
    scene::Animation* run = a->GetAnimation("run");
    ASSERT_EQ(run, a->m_lTracks[0]->m_pMain);
    const struct {
        double cursor, x;
    } cases[] = {{2.5, 3}, {2.49, 2}, {0.0, 0}, {6.5, 7}};
    for (const auto& c : cases) {
        run->m_fCursor = Fixed(c.cursor);
        body->Update(Fixed());
        EXPECT_EQ(Fixed(c.x), body->m_pPalettes[0][0][12]) << c.cursor;
    }
    // A cross-fade to an animation without a resource: the skeleton's own
    // animation at the main animation's whole frame (2.9 gives 2).
    a->SetAnim("walk", Fixed(1), 0, false, Fixed(-1));
    ASSERT_NE(nullptr, a->m_lTracks[0]->m_pNext);
    run->m_fCursor = Fixed(2.9);
    body->Update(Fixed());
    EXPECT_EQ(Fixed(2), body->m_pPalettes[0][0][12]);
    EXPECT_EQ(Fixed(2), body->m_pPalettes[1][0][12]);
    // Nothing was planted in the shared definition by the lookups.
    EXPECT_EQ(0u, a->m_pDefinition->m_resources.GetCount());
}

TEST_F(AnimationTest, TrackSlotsWeightsAndBlending)
{
    Actor* a = MakeActor();
    a->SetAnimTrackWeight(2, Fixed(0.5), Fixed());
    ASSERT_EQ(3u, a->m_lTracks.GetCount());
    EXPECT_EQ(nullptr, a->m_lTracks[1]);
    ASSERT_NE(nullptr, a->m_lTracks[2]);
    const struct {
        double in, stored;
    } weights[] = {{1.7, 1.0}, {-0.3, 0.0}, {0.25, 0.25}};
    for (const auto& w : weights) {
        a->SetAnimTrackWeight(2, Fixed(w.in), Fixed());
        a->Update(Fixed());
        EXPECT_EQ(Fixed(w.stored), a->m_lTracks[2]->m_fWeight) << w.in;
    }
    a->SetAnimTrackWeight(-1, Fixed(1), Fixed());
    a->SetAnimTrackWeight(1 << 30, Fixed(1), Fixed());
    EXPECT_EQ(3u, a->m_lTracks.GetCount()) << "negative and huge indices change nothing";
    EXPECT_TRUE(Logged("is past the 64 tracks"));
    a->RemoveAnimTrack(0);
    a->RemoveAnimTrack(7);
    EXPECT_EQ(3u, a->m_lTracks.GetCount());
    a->RemoveAnimTrack(1);
    EXPECT_EQ(2u, a->m_lTracks.GetCount());
    a->SetAnim("run", Fixed(), 9, false, Fixed(-1));  // no such track
    a->SetAnim("nothing", Fixed(), 0, false, Fixed(-1));
    EXPECT_EQ(nullptr, a->m_lTracks[0]->m_pMain);

    // Two tracks of weight 1: factors 1 and then 1/2, so each pose gets
    // half: x 0 and x 4 blend to 2.
    a->SetAnimTrackWeight(1, Fixed(1), Fixed());
    a->SetAnim("run", Fixed(), 0, false, Fixed(-1));
    a->SetAnim("walk", Fixed(), 1, false, Fixed(-1));
    a->GetAnimation("run")->m_fCursor = Fixed(0);
    a->GetAnimation("walk")->m_fCursor = Fixed(4);
    a->GetAnimation("run")->m_bPaused = 1;
    a->GetAnimation("walk")->m_bPaused = 1;
    a->Update(Fixed());
    EXPECT_NEAR(2.0, Body(a)->m_pPalettes[0][0][12].ToFloat(), 0.001);
    EXPECT_STREQ("", a->GetAnimationName(2));
    const std::string n0 = a->GetAnimationName(0), n1 = a->GetAnimationName(1);
    EXPECT_TRUE((n0 == "run" && n1 == "walk") || (n0 == "walk" && n1 == "run"));
}

// The fade view's animations in the order the events started them, as
// "end speed" pairs (speed is 1 / duration).
std::vector<std::string> FadesStarted()
{
    std::vector<std::string> out;
    gui::View* v = fe::Manager::m_pFadeView;
    for (int i = 0; v != nullptr && i < v->GetAnimInstanceCount(); ++i) {
        gui::Animation* anim = v->GetAnimInstance(static_cast<unsigned>(i))->m_pAnimation.get();
        const auto* f = dynamic_cast<const gui::FadeAnim*>(anim);
        out.push_back(f ? std::to_string(f->m_fEnd.Raw()) + " " + std::to_string(anim->GetSpeed().Raw()) : "?");
    }
    return out;
}

TEST_F(AnimationTest, EventsFadeTheScreenOncePerCrossing)
{
    AnimSpec wave;
    wave.attrs = {{"name", "wave"}, {"start", "0"}, {"end", "9"}, {"type", "play_once"}};
    wave.events = {{{{"time", "5"}, {"do", "fade_out(0.5, 255, 0, -510)"}}},
                   {{{"time", "5"}, {"do", "fade_in(2)"}}},
                   {{{"time", "5"}, {"do", "fade_out(1, 2)"}}},
                   {{{"time", "5"}, {"do", "fade_in(soon)"}}},
                   {{{"time", "6"}, {"do", "other(1)"}}}};
    Actor* a = MakeActor(0, {wave});
    fe::Manager::Init();
    a->SetAnim("wave", Fixed(), 0, true, Fixed(-1));
    a->GetAnimation("wave")->m_fCursor = Fixed();
    a->Update(Fixed(0.25));  // frames 0 to 7.5
    const gui::View* v = fe::Manager::m_pFadeView;
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(Fixed(1), v->m_cColor.r) << "255 of 255 is full red";
    EXPECT_EQ(Fixed(), v->m_cColor.g);
    EXPECT_EQ(Fixed(-2), v->m_cColor.b) << "a negative number divides by 255 like a positive one";
    gui::FadeAnim halfSecond;  // the speed the fade view gets for the parsed 0.5 s
    halfSecond.SetDuration(str::toFlt("0.5"));
    EXPECT_EQ((std::vector<std::string>{"65536 " + std::to_string(halfSecond.GetSpeed().Raw()), "0 32768"}),
              FadesStarted())
        << "a fade out over 0.5 s, then a fade in over 2 s; the short and the non-number ones are skipped";
    EXPECT_TRUE(Logged("fade_out at frame 5 needs 4 numbers"));
    EXPECT_TRUE(Logged("fade_in at frame 5 needs 1 numbers"));
    a->Update(Fixed(0.25));
    EXPECT_EQ(2u, FadesStarted().size()) << "played once: no second crossing";
    fe::Manager::Cleanup();
}

TEST_F(AnimationTest, BonesInTheWorldAndBoneNames)
{
    Actor* a = MakeActor();
    a->SetPos(Fixed(10), Fixed(), Fixed());
    a->GetTransform();
    math::Matrix4 m;
    a->GetBoneMatrix(&m, "child");
    EXPECT_EQ(Fixed(10), m[12]);
    EXPECT_EQ(Fixed(3), m[13]);
    a->GetBoneMatrix(&m, "nobody");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(math::Matrix4()[i], m[i]) << "identity for an unknown bone";
    ZUL::ExpList<const char*> names(8, nullptr);
    a->GetBoneNames(names);
    std::vector<std::string> got;
    for (uint32_t i = 0; i < names.GetCount(); ++i) got.push_back(names[i]);
    std::sort(got.begin(), got.end());
    EXPECT_EQ((std::vector<std::string>{"child", "root"}), got);
    // A level with no mesh adds nothing.
    a->m_iSelectedLOD = 3;
    names.Clear();
    a->GetBoneNames(names);
    EXPECT_EQ(0u, names.GetCount());
}

// Two actors of one model share its skeleton. Each blends two tracks and is
// updated in turn; asking either for a bone (as an effect on a bone does
// every update) gives its own pose and leaves the palettes it draws with as
// its own update made them.
TEST_F(AnimationTest, ActorsOfOneModelAnswerAndDrawWithTheirOwnPose)
{
    Actor* a = MakeActor();
    Actor* b = m_pScene->CreateActor("bones.actor", "other", math::Vec3D(), math::Vec3D());
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(Body(a)->GetSkeleton(), Body(b)->GetSkeleton()) << "the mesh cache shares the skeleton";
    const struct {
        Actor* actor;
        double x, frame;  // the actor's place and the frame both its tracks hold
    } actors[] = {{a, 100, 0}, {b, -50, 6}};
    for (const auto& c : actors) {
        c.actor->SetPos(Fixed(c.x), Fixed(), Fixed());
        c.actor->GetTransform();  // the bone query takes the transform as last computed
        c.actor->SetAnimTrackWeight(1, Fixed(1), Fixed());
        c.actor->SetAnim("run", Fixed(), 0, false, Fixed(-1));
        c.actor->SetAnim("walk", Fixed(), 1, false, Fixed(-1));
        for (const char* name : {"run", "walk"}) {
            c.actor->GetAnimation(name)->m_fCursor = Fixed(c.frame);
            c.actor->GetAnimation(name)->m_bPaused = 1;
        }
    }
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : actors) c.actor->Update(Fixed());
        for (const auto& c : actors) {
            math::Matrix4 m;
            c.actor->GetBoneMatrix(&m, "root");  // the root bone lies at x = frame, y = 1
            EXPECT_NEAR(c.x + c.frame, m[12].ToFloat(), 0.001) << c.x << " round " << round;
            EXPECT_NEAR(1.0, m[13].ToFloat(), 0.001);
            // The root bone is entry 0 of batch 0; its bind pose lies at x 0.
            for (const auto& d : actors)
                EXPECT_NEAR(d.frame, Body(d.actor)->m_pPalettes[0][0][12].ToFloat(), 0.001)
                    << "palette of " << d.x << " after asking " << c.x;
        }
    }
}

TEST_F(AnimationTest, AnimationResourcesJoinTheSharedDefinition)
{
    Actor* a = MakeActor();
    podtest::Scene s = BoneScene(31);
    WriteFile("extra.pod", podtest::WriteScene(s));
    a->AddAnimationResource("extra.pod");
    scene::Animation* anim = a->GetAnimation("extra.pod");
    ASSERT_NE(nullptr, anim);
    const scene::Animation::AnimationDescriptor* d = a->m_pDefinition->GetDescriptor("extra.pod");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(Fixed(1), d->m_fStart);
    EXPECT_EQ(Fixed(30), d->m_fEnd);
    EXPECT_EQ(1, d->m_iPlayMode);
    // Another actor of the definition has it; adding it again keeps the
    // descriptor both animations point at.
    Actor* b = m_pScene->CreateActor("bones.actor", nullptr, math::Vec3D(), math::Vec3D());
    ASSERT_NE(nullptr, b->GetAnimation("extra.pod"));
    b->AddAnimationResource("extra.pod");
    EXPECT_EQ(d, a->m_pDefinition->GetDescriptor("extra.pod"));
    EXPECT_EQ(d, anim->m_pDescriptor);
    a->SetAnim(anim, Fixed(), 0, false, Fixed(-1));
    a->Update(Fixed(0.1));
    b->AddAnimationResource("../up.pod");
    EXPECT_EQ(nullptr, b->GetAnimation("../up.pod"));
}

TEST_F(AnimationTest, ModelCamerasBecomeOneAttachedCameraEach)
{
    Actor* a = MakeActor(2);
    EXPECT_EQ(1, a->GetAttatchedCameraIndexByName("cam1"));
    EXPECT_EQ(-1, a->GetAttatchedCameraIndexByName("nocam"));
    EXPECT_EQ(nullptr, a->GetCameraNode("nocam"));
    // The name is taken in the scene: the camera gets a numbered name and
    // is still found by its model camera.
    scene::Node* taken = new scene::Node(m_pScene.get(), false);
    m_pScene->m_registry.Add(taken, "cam1");
    scene::Camera3D* c = a->GetCameraNode("cam1");
    ASSERT_NE(nullptr, c);
    EXPECT_STREQ("cam1_0", c->GetName());
    EXPECT_EQ(a, c->GetParent());
    EXPECT_EQ(c, a->GetCameraNode("cam1"));
    scene::AttatchedCamera3D* attached = dynamic_cast<scene::AttatchedCamera3D*>(c);
    ASSERT_NE(nullptr, attached);
    EXPECT_EQ(1, attached->m_iCameraIndex);
    EXPECT_TRUE(attached->m_bUseGivenView);
    math::Vec3D from, to, up;
    Fixed fov;
    EXPECT_FALSE(a->GetAttatchedCameraData(&from, &to, &up, &fov, 5));
}

TEST_F(AnimationTest, ParticleMeshActorsArePlacedOutsideThe3DPassOnly)
{
    pfx::Effect effect("missing.pfx", nullptr, 0, m_pScene.get());
    effect.SetEnabled(true);
    pfx::Emitter* e = effect.AddEmitter();
    enttest::ParsedXml xml("<properties><int name=\"Num Particles\" value=\"2\"/></properties>");
    e->ReadProperties(xml.First(), nullptr);
    e->SetActor(m_pScene.get(), "bones.actor");
    e->m_rBirthRate = ent::FloatRange{false, Fixed(0), Fixed(0)};
    e->m_rLifetime = ent::FloatRange{false, Fixed(10), Fixed(10)};
    e->Start();
    pfx::Particle* p = e->EmitParticle(math::Vec3D());
    ASSERT_NE(nullptr, p);
    ASSERT_NE(nullptr, p->m_pActor);
    p->m_vOrigin = math::Vec3D(Fixed(1), Fixed(), Fixed());
    p->m_vPos = math::Vec3D(Fixed(), Fixed(2), Fixed(3));
    p->m_vSize = math::Vec3D(Fixed(2), Fixed(2), Fixed(2));
    p->m_fRotation = Fixed();
    p->m_fAlpha = Fixed(1);
    e->m_bFollowEmitter = false;
    e->m_eTransformOrdering = pfx::TO_NORMAL;

    struct Case {
        int viewMode;
        bool inPass;
        Fixed alpha;
        bool placed;
    };
    const Case cases[] = {
        {pfx::VM_POS_Z, true, Fixed(1), false},           // the 3D pass leaves mesh actors alone
        {pfx::VM_POS_Z, false, Fixed(), false},           // a fully faded particle is skipped
        {pfx::VM_POS_Z, false, Fixed(1), true},           // identity: origin + position, sized
        {pfx::VM_BILLBOARD_CHAIN, false, Fixed(), true},  // the chain draws faded ones too
    };
    gfx::RenderQueue queue;
    for (const Case& c : cases) {
        p->m_pActor->SetPos(Fixed(), Fixed(), Fixed());
        p->m_pActor->SetScale(math::Vec3D(Fixed(1), Fixed(1), Fixed(1)));
        p->m_fAlpha = c.alpha;
        e->m_eViewMode = c.viewMode;
        gfx::RenderQueue::m_pActive = c.inPass ? &queue : nullptr;
        gfx::RenderQueue::m_bIsRendering = c.inPass;
        e->Render();
        gfx::RenderQueue::m_pActive = nullptr;
        gfx::RenderQueue::m_bIsRendering = false;
        const math::Vec3D pos = p->m_pActor->GetPos();
        const math::Vec3D scale = p->m_pActor->GetScale();
        if (c.placed) {
            EXPECT_EQ(Fixed(1), pos.x);
            EXPECT_EQ(Fixed(2), pos.y);
            EXPECT_EQ(Fixed(3), pos.z);
            EXPECT_EQ(Fixed(2), scale.x) << "size times the effect's scale of 1";
        } else {
            EXPECT_EQ(Fixed(), pos.x) << "mode " << c.viewMode << " in pass " << c.inPass;
            EXPECT_EQ(Fixed(1), scale.x);
        }
    }
}

}  // namespace
}  // namespace actortest

namespace actortest {
namespace {

TEST_F(AnimationTest, AParticleEffectFollowsAnActorBone)
{
    Actor* a = MakeActor();
    a->SetPos(Fixed(10), Fixed(), Fixed());
    a->GetTransform();
    pfx::Effect effect("missing.pfx", nullptr, 0, m_pScene.get());
    effect.SetEnabled(true);
    effect.m_bAttachToBone = true;
    effect.m_sBoneName = str::dup("child");
    effect.m_pFollowActor = a;
    effect.Update(Fixed(0.1));
    EXPECT_TRUE(effect.m_bHasBoneMatrix);
    EXPECT_EQ(Fixed(10), effect.m_mBone[12]);
    EXPECT_EQ(Fixed(3), effect.m_mBone[13]);
    // A bone the actor lacks gives the identity.
    delete[] effect.m_sBoneName;
    effect.m_sBoneName = str::dup("tail");
    effect.Update(Fixed(0.1));
    EXPECT_EQ(Fixed(0), effect.m_mBone[12]);
    // An emitter's mesh actor is made hidden in the effect's scene and goes
    // with the emitter.
    pfx::Emitter* emitter = new pfx::Emitter(&effect);
    emitter->SetActor(m_pScene.get(), "bones.actor");
    ASSERT_NE(nullptr, emitter->m_pMeshActor);
    EXPECT_FALSE(emitter->m_pMeshActor->m_bVisible);
    const int actors = m_pScene->m_lActors.GetCount();
    delete emitter;
    EXPECT_EQ(actors - 1, m_pScene->m_lActors.GetCount());

    // Particles of an emitter with a mesh actor get their own actors: made
    // at birth and kept, hidden at death, given back with the pool.
    pfx::Emitter* meshEmitter = effect.AddEmitter();
    enttest::ParsedXml xml("<properties><int name=\"Num Particles\" value=\"2\"/></properties>");
    meshEmitter->ReadProperties(xml.First(), nullptr);
    meshEmitter->SetActor(m_pScene.get(), "bones.actor");
    meshEmitter->m_rBirthRate = ent::FloatRange{false, Fixed(0), Fixed(0)};
    meshEmitter->m_rLifetime = ent::FloatRange{false, Fixed(10), Fixed(10)};
    meshEmitter->Start();
    pfx::Particle* p = meshEmitter->EmitParticle(math::Vec3D());
    ASSERT_NE(nullptr, p);
    ASSERT_NE(nullptr, p->m_pActor);
    EXPECT_TRUE(p->m_pActor->m_bVisible);
    EXPECT_STREQ("bones.actor", p->m_pActor->m_sDefinitionName);
    scene::Actor* own = p->m_pActor;
    meshEmitter->ParticleKilled(p);
    EXPECT_FALSE(own->m_bVisible);
    EXPECT_EQ(actors + 1, m_pScene->m_lActors.GetCount()) << "the emitter's and the particle's";
    meshEmitter->SetActor(nullptr, nullptr);
    EXPECT_EQ(actors - 1, m_pScene->m_lActors.GetCount());
}

}  // namespace
}  // namespace actortest
