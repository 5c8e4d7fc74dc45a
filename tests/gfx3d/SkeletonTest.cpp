// Skeletons: numbering and lookups, bind poses, cameras, the transform
// record, blending and every palette form, for packed and POD models, and
// the damaged or unusual inputs they must survive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "MeshTestSupport.h"
#include "gfx/3D/DAE_Model.h"
#include "gfx/3D/GFX_Animation.h"
#include "gfx/3D/GFX_Mesh.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/GFX_SkinnedSubMesh.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

namespace gfx3dtest {
namespace {

using gfx::Animation;
using gfx::InterpableTransform;
using gfx::Mesh;
using gfx::Skeleton;
using gfx::SubMesh;
using math::Fixed;
using math::Matrix4;
using math::Quaternion;
using math::Vec3D;
using meshtest::PackedModel;
using ZUL::sptr;

// Shorthand for a Fixed from a double. Fixed counts in 1/65536, so halves and quarters such as
// F(1.5) are exact, which is what lets many checks below ask for equality.
Fixed F(double p_d)
{
    return Fixed(p_d);
}

// The tolerance is in raw units of 1/65536, so 0 demands bit equality and 64 allows a little under
// 0.001. Each element is tested on its own, so one failure does not hide the others.
void ExpectNear(const Matrix4& p_a, const Matrix4& p_b, int p_iTolerance, const std::string& p_sWhat)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_LE(std::abs(p_a[i].Raw() - p_b[i].Raw()), p_iTolerance) << p_sWhat << " element " << i;
}

// Relies on a default Matrix4 being the identity, and writes only elements 12 to 14, where a
// column-major matrix keeps its translation.
Matrix4 Translation(double p_x, double p_y, double p_z)
{
    Matrix4 m;
    m[12] = F(p_x);
    m[13] = F(p_y);
    m[14] = F(p_z);
    return m;
}

// ---- InterpableTransform ----

InterpableTransform Identity()
{
    InterpableTransform t;
    t.rotation = Quaternion();
    t.translation = Vec3D();
    t.scale = Vec3D(1, 1, 1);
    return t;
}

// 65 raw units are just under 0.001. Both signs are tried on either side of the limit, so a
// comparison that forgets the absolute value, or is one unit too strict or too loose, fails here.
TEST(InterpableTransform, EqualAllowsSixtyFiveUnitsPerComponent)
{
    for (int component = 0; component < 10; ++component) {
        for (int delta : {65, -65, 66, -66}) {
            InterpableTransform a = Identity(), b = Identity();
            // Walks the record as ten Fixed in a row starting at rotation.w: four for the
            // rotation, three each for translation and scale. This holds only while the record has
            // no other member or padding between them.
            Fixed* fields = &b.rotation.w;
            fields[component] = Fixed::FromRaw(fields[component].Raw() + delta);
            EXPECT_EQ(std::abs(delta) <= 65, InterpableTransform::Equal(a, b)) << component << " " << delta;
        }
    }
}

TEST(InterpableTransform, LerpEndsAtItsInputs)
{
    InterpableTransform a = Identity(), b = Identity(), out;
    a.translation = Vec3D(1, 2, 3);
    b.translation = Vec3D(5, 6, 7);
    b.scale = Vec3D(2, 2, 2);
    b.rotation = Quaternion(Vec3D(0, 0, 1), F(1.0));
    // A default Fixed is zero, so this weight must give back the first input, and weight 1 below
    // the second. Equal is used rather than exact comparison, which leaves the rotation some
    // rounding room.
    InterpableTransform::Lerp(&out, &a, &b, Fixed());
    EXPECT_TRUE(InterpableTransform::Equal(out, a));
    InterpableTransform::Lerp(&out, &a, &b, Fixed(1));
    EXPECT_TRUE(InterpableTransform::Equal(out, b));
    // The output is also the first input, so Lerp must not need an old value of a after
    // overwriting it. Halfway from 1 to 5 is 3, and from 1 to 2 is 1.5.
    InterpableTransform::Lerp(&a, &a, &b, F(0.5));  // in place
    EXPECT_EQ(Fixed(3), a.translation.x);
    EXPECT_EQ(F(1.5), a.scale.z);
}

TEST(InterpableTransform, ToMatrixAndFromMatrixRoundTrip)
{
    InterpableTransform t = Identity();
    t.translation = Vec3D(1, 2, 3);
    t.scale = Vec3D(2, 2, 2);
    Matrix4 m;
    t.ToMatrix(m);
    // The arguments run column by column: the scale 2 sits on the diagonal and the translation
    // fills the last four. The translation stays (1, 2, 3), since the scale is applied before it
    // and must not double it.
    const Matrix4 expected(F(2), F(0), F(0), F(0), F(0), F(2), F(0), F(0), F(0), F(0), F(2), F(0), F(1), F(2), F(3),
                           F(1));
    ExpectNear(m, expected, 0, "ToMatrix");
    InterpableTransform back;
    back.FromMatrix(m);
    EXPECT_TRUE(InterpableTransform::Equal(back, t));
}

// ---- Packed skeletons ----

PackedModel ThreeBones()
{
    // A chain root, arm, hand: the parent is i - 1, which makes the root's parent -1. Every bone's
    // local frame f is a move by (f, 1, 0), and bone i has an inverse bind of (0, -i, 0). So at
    // frame 1 the hand stands at (3, 3, 0), and the expected values below follow from such sums.
    PackedModel m;
    m.parts.push_back(meshtest::PositionPart(3, {0, 1, 2}));
    m.parts[0].layout = {0, 15, 3, 0, 0, 0, 12, 15, 1, 0, 0, 8};
    m.bones.resize(3);
    const char* names[3] = {"root", "arm", "hand"};
    for (uint32_t i = 0; i < 3; ++i) {
        m.bones[i].index = i;
        m.bones[i].parent = int32_t(i) - 1;
        m.bones[i].name = names[i];
        m.bones[i].invBind = meshtest::Moved(0, -float(i), 0);
        for (int f = 0; f < 4; ++f) m.bones[i].frames.push_back(meshtest::Moved(float(f), 1, 0));
    }
    return m;
}

class SkeletonTest : public MeshFileTest {
protected:
    // Goes through a real file so that the reader is tested too. Each call overwrites the same
    // file, and the caller owns the mesh and keeps it while using the skeleton and submeshes taken
    // from it.
    std::unique_ptr<Mesh> Packed(const PackedModel& p_model)
    {
        WriteFile("s.daebin", meshtest::PackedFile(p_model));
        return std::unique_ptr<Mesh>(new Mesh("s.daebin"));
    }
};

TEST_F(SkeletonTest, PackedLookupsUseTheBoneList)
{
    std::unique_ptr<Mesh> mesh = Packed(ThreeBones());
    Skeleton& s = *mesh->m_pSkeleton;
    SubMesh* sub = mesh->GetSubMeshWithIndex(0);
    EXPECT_EQ(1u, s.GetBatchCount(sub));
    // For a packed model the batch number plays no part: batch 7 does not exist, yet the answer is
    // the whole bone list. The POD form differs and gives 0 for a missing batch.
    EXPECT_EQ(3u, s.GetBoneCountInBatch(sub, 7));
    EXPECT_STREQ("arm", s.GetBoneName(1));
    // An index past the list gives an empty string, not null, so the result can be compared or
    // printed directly.
    EXPECT_STREQ("", s.GetBoneName(3));
    unsigned index = 99;
    EXPECT_TRUE(s.GetBoneIndex("hand", index));
    EXPECT_EQ(2u, index);
    // The index is reset each round so that a lookup that reports success without writing its
    // output is caught.
    for (int batch : {0, 5}) {
        index = 99;
        EXPECT_TRUE(s.GetBatchBoneIndex(sub, batch, "arm", index));
        EXPECT_EQ(1u, index);
    }
    // A failed lookup must leave the caller's index as it was.
    index = 42;
    EXPECT_FALSE(s.GetBoneIndex("leg", index));
    EXPECT_EQ(42u, index);
    Matrix4 ib, b;
    s.GetInvBindMatrix(&ib, sub, 0, 2);
    EXPECT_EQ(F(-2), ib[13]);
    s.GetBindMatrix(&b, sub, 0, 2);
    // Exact, because the bind matrix of a pure translation is only its negation: (0, 2, 0) against
    // (0, -2, 0).
    ExpectNear(b * ib, Matrix4(), 0, "bind x inverse bind");
    // Bone 3 is one past the end. The call has no return value to report that, so the sign of
    // failure is an output left unchanged.
    Matrix4 untouched = Translation(9, 9, 9);
    s.GetInvBindMatrix(&untouched, sub, 0, 3);
    EXPECT_EQ(F(9), untouched[12]);
    EXPECT_EQ(-1, s.GetCameraIndexByName("cam"));
    Vec3D from, to, up;
    Fixed fov;
    EXPECT_FALSE(s.GetCamera(&from, &to, &up, &fov, 0));
    // A packed skeleton gives no hierarchy tree, so a caller must allow for null before walking
    // it.
    EXPECT_EQ(nullptr, s.GetBoneHierarchy(sub));
}

TEST_F(SkeletonTest, PackedPalettesFromTheBlendCache)
{
    std::unique_ptr<Mesh> mesh = Packed(ThreeBones());
    Skeleton& s = *mesh->m_pSkeleton;
    SubMesh* sub = mesh->GetSubMeshWithIndex(0);
    Matrix4 palette[3];
    // A new skeleton: identity blend transforms, each entry its inverse bind.
    s.GetMatricesFromBlendTransforms(palette, sub, 0);
    // An entry is the product of the blend transforms down the bone's chain times its inverse
    // bind. With identities throughout, only the inverse bind is left.
    for (unsigned a = 0; a < 3; ++a) {
        Matrix4 ib;
        s.GetInvBindMatrix(&ib, sub, 0, a);
        ExpectNear(palette[a], ib, 0, "fresh " + std::to_string(a));
    }
    // A root moved by (0, 1, 0) moves every bone.
    s.m_pBlendTransforms[0].translation = Vec3D(0, 1, 0);
    s.GetMatricesFromBlendTransforms(palette, sub, 0);
    for (unsigned a = 0; a < 3; ++a) {
        Matrix4 ib;
        s.GetInvBindMatrix(&ib, sub, 0, a);
        // The order matters: the moved chain stands on the left and the inverse bind on the right,
        // as vertices are first brought into the bone's space.
        ExpectNear(palette[a], Translation(0, 1, 0) * ib, 0, "moved " + std::to_string(a));
        // The bone's full matrix is its entry times its bind matrix.
        Matrix4 full, bind, back;
        // An entry holds full x inverse bind, so multiplying by the bind matrix recovers the full
        // one. For the hand, (0, -1, 0) moved by (0, 2, 0) gives (0, 1, 0). Two raw units are
        // allowed for fixed-point rounding.
        s.GetMatrixFromBlendTransforms(&full, sub, a);
        s.GetBindMatrix(&bind, sub, 0, a);
        ExpectNear(full, palette[a] * bind, 2, "full " + std::to_string(a));
        // This overload needs neither submesh nor batch: it undoes the inverse bind from the
        // palette entry and the bone's index alone.
        s.GetBoneMatrix(&back, palette[a], a);
        ExpectNear(back, full, 2, "back " + std::to_string(a));
    }
}

// The first blend after a clear stores weight x sample, and each later one moves the stored value
// towards its sample by its weight. With samples 2 and 3 at weights 0.5 and 0.5 that is 1, then 1
// + 0.5 x (3 - 1) = 2. Weights are therefore shares of the running sum, not parts of a total, and
// a lone weight of 0.5 leaves a half-sized translation.
TEST_F(SkeletonTest, PackedBlendRule)
{
    std::unique_ptr<Mesh> mesh = Packed(ThreeBones());
    Skeleton& s = *mesh->m_pSkeleton;
    const struct {
        double w1, w2;
        double expectedX;  // frame 2 then frame 3: t1 = 2, t2 = 3
    } cases[] = {{1.0, 0.0, 2.0}, {0.5, 0.0, 1.0}, {0.5, 0.5, 0.5 * 2 + 0.5 * (3 - 0.5 * 2)}};
    for (const auto& c : cases) {
        s.ClearBlendData();
        // This flag is what tells the first blend from the later ones: ClearBlendData sets it and
        // the first blend drops it.
        EXPECT_TRUE(s.m_bBlendCleared);
        s.BlendTransforms(F(c.w1), Fixed(2), false, -1, -1);
        EXPECT_FALSE(s.m_bBlendCleared);
        // A second weight of 0 marks a case with one blend only.
        if (c.w2 > 0) s.BlendTransforms(F(c.w2), Fixed(3), false, -1, -1);
        EXPECT_NEAR(c.expectedX, s.m_pBlendTransforms[1].translation.x.ToFloat(), 0.001) << c.w1 << " " << c.w2;
        // The rotation is the sample's (identity), whatever the weight.
        EXPECT_EQ(Fixed(1), s.m_pBlendTransforms[1].rotation.w);
    }
}

TEST_F(SkeletonTest, PackedDirectPalettesAndBoneMatrix)
{
    std::unique_ptr<Mesh> mesh = Packed(ThreeBones());
    Skeleton& s = *mesh->m_pSkeleton;
    SubMesh* sub = mesh->GetSubMeshWithIndex(0);
    Matrix4 palette[3];
    s.GetSkeletonMatrices(palette, sub, 0, Fixed(1), false, -1, -1);
    // Each bone frame moves by (1, 1, 0); bone a has a + 1 of them above it.
    for (unsigned a = 0; a < 3; ++a) {
        Matrix4 ib;
        s.GetInvBindMatrix(&ib, sub, 0, a);
        // For the hand at frame 1 the chain gives (3, 3, 0) and its inverse bind (0, -2, 0), so
        // the entry is a move by (3, 1, 0).
        ExpectNear(palette[a], Translation(a + 1, a + 1, 0) * ib, 0, std::to_string(a));
        Matrix4 full;
        // For a packed skeleton this form gives the bone's full matrix without the inverse bind.
        // The POD form, tested further down, gives the palette entry instead.
        s.GetBoneMatrix(&full, sub, 0, a, Fixed(1), false, -1, -1);
        ExpectNear(full, Translation(a + 1, a + 1, 0), 0, "bone " + std::to_string(a));
    }
    // Another animation: its bones' frames with the skeleton's chain.
    PackedModel other = ThreeBones();
    for (auto& b : other.bones) b.frames = {meshtest::Moved(0, 0, 5)};
    // The other file now has root and arm only, each with a single frame that moves 5 along z.
    other.bones.pop_back();  // lacks the hand
    WriteFile("other.daebin", meshtest::PackedFile(other));
    sptr<Animation> anim(new Animation("other.daebin"));
    s.GetSkeletonMatricesWithAnim(palette, sub, 0, Fixed(0), anim);
    Matrix4 ib;
    s.GetInvBindMatrix(&ib, sub, 0, 1);
    // Root and arm both take the animation's frame, 5 + 5 = 10 along z.
    ExpectNear(palette[1], Translation(0, 0, 10) * ib, 0, "with anim");
    s.GetInvBindMatrix(&ib, sub, 0, 2);
    // The hand falls back to the skeleton's own frame 0, (0, 1, 0), while its parents still follow
    // the animation. Together that is (0, 1, 10) before the inverse bind.
    ExpectNear(palette[2], Translation(0, 1, 10) * ib, 0, "bone the animation lacks");
    // Blending it in: only the bones both have.
    s.ClearBlendData();
    s.BlendTransformsFromAnim(anim, Fixed(1), Fixed(0), false, -1, -1);
    EXPECT_EQ(Fixed(5), s.m_pBlendTransforms[1].translation.z);
    // Clearing zeroes the records, scale included, and does not make them identities. The blend
    // skipped the hand, so its scale is still 0; a palette built now would collapse that bone.
    EXPECT_EQ(Fixed(0), s.m_pBlendTransforms[2].scale.x);
    // The cross-fade form is for POD skeletons only.
    palette[0] = Translation(7, 7, 7);
    // The call must return without writing, which the marker matrix set just above shows.
    s.GetSkeletonMatricesWithAnims(palette, sub, 0, anim, 0, 0, 0, Fixed(), false, anim, 0, 0, 0, Fixed(), false,
                                   Fixed());
    EXPECT_EQ(Fixed(7), palette[0][12]);
}

TEST_F(SkeletonTest, CyclicBoneParentsAndBadIndicesEndSafely)
{
    // The reader refuses a file whose bones loop; a model changed in memory
    // still ends its walks.
    PackedModel m = ThreeBones();
    m.bones[0].parent = 2;  // 0 -> 2 -> 1 -> 0
    // The mesh itself still loads; the refusal shows as a missing skeleton, so callers have to
    // test the pointer.
    EXPECT_EQ(nullptr, Packed(m)->m_pSkeleton);
    EXPECT_TRUE(Logged("s.daebin: a bone is its own ancestor; refused"));
    std::unique_ptr<Mesh> mesh = Packed(ThreeBones());
    gfx::collada::ColladaModel* model = mesh->GetCollada();
    ASSERT_NE(nullptr, model);
    // Closes the loop after loading, behind the reader's check, so that the walks' own limits are
    // what is tested. The palettes below have no meaningful value and are not compared; the calls
    // only have to return.
    model->m_lBones[0]->m_pParent = model->m_lBones[2];
    Skeleton& s = *mesh->m_pSkeleton;
    SubMesh* sub = mesh->GetSubMeshWithIndex(0);
    Matrix4 palette[3];
    s.GetMatricesFromBlendTransforms(palette, sub, 0);
    s.GetSkeletonMatrices(palette, sub, 0, Fixed(1), false, -1, -1);
    Matrix4 out = Translation(3, 3, 3);
    s.GetBoneMatrix(&out, sub, 0, 1, Fixed(1), false, -1, -1);
    // Index 17 is far past the three bones. After these two calls the output is the identity,
    // unlike GetInvBindMatrix, which leaves its output alone for a bone it does not have.
    s.GetMatrixFromBlendTransforms(&out, sub, 17);
    s.GetBoneMatrix(&out, palette[0], 17);
    ExpectNear(out, Matrix4(), 0, "bone past the list");
}

// Only translation and scale are weighted in a first blend. If the rotation were multiplied by 0
// as well, the record would hold a zero quaternion, which is no rotation and could not be blended
// from. The second blend at weight 1 then reaches the sample in full: 0 + 1 x (1 - 0) = 1.
TEST_F(SkeletonTest, AWeightZeroFirstBlendLeavesAUsableRotation)
{
    std::unique_ptr<Mesh> mesh = Packed(ThreeBones());
    Skeleton& s = *mesh->m_pSkeleton;
    s.ClearBlendData();
    s.BlendTransforms(Fixed(), Fixed(1), false, -1, -1);
    EXPECT_EQ(Fixed(1), s.m_pBlendTransforms[0].rotation.w);
    s.BlendTransforms(Fixed(1), Fixed(1), false, -1, -1);
    EXPECT_EQ(Fixed(1), s.m_pBlendTransforms[0].rotation.w);
    EXPECT_EQ(Fixed(1), s.m_pBlendTransforms[0].translation.x);
}

// ---- POD skeletons ----

// Mesh node 0, then (lights, cameras), then bones: root, child (under root).
// The mesh's one batch holds root, child and an empty slot.
podtest::Scene BoneScene(uint32_t p_uFrames, uint32_t p_uLights = 0, uint32_t p_uCameras = 0)
{
    podtest::Scene s = podtest::MeshScene();
    s.frameCount = p_uFrames;
    for (uint32_t i = 0; i < p_uLights; ++i) {
        podtest::Node n;
        n.index = int32_t(i);
        n.name = "light" + std::to_string(i);
        s.nodes.push_back(n);
        s.lights.emplace_back();
    }
    for (uint32_t i = 0; i < p_uCameras; ++i) {
        podtest::Node n;
        n.index = int32_t(i);
        // The third camera repeats the second one's name, so a lookup by name has a duplicate to
        // decide on.
        n.name = i == 2 ? "cam1" : "cam" + std::to_string(i);
        s.nodes.push_back(n);
        s.cameras.emplace_back();
    }
    podtest::Node root, child;
    root.name = "root";
    root.animFlags = POD_ANIM_POSITIONS;
    for (uint32_t f = 0; f < p_uFrames; ++f) root.positions.insert(root.positions.end(), {float(f), 1, 0});
    // A scene of no frames still needs one position for the root, as the loop above adds none.
    if (p_uFrames == 0) root.positions = {0, 1, 0};
    child.name = "child";
    // Taken before the root is pushed, so the count is the index the root is about to get. Pushing
    // anything in between would give the child the wrong parent.
    child.parent = int32_t(s.nodes.size());
    child.positions = {0, 2, 0};
    s.nodes.push_back(root);
    s.nodes.push_back(child);
    return s;
}

// The batch lists node indices, not bone numbers. The child must directly follow the root, and
// 0xFFFFFFFF marks the empty slot, although the count of 3 includes it.
meshtest::PodMesh SkinMesh(uint32_t p_uRoot)
{
    meshtest::PodMesh m = meshtest::PositionMesh(3, {0, 1, 2});
    m.channels.push_back({6012, 10, 4, 12, 0});
    m.batchBoneMax = 3;
    m.batchBones = {p_uRoot, p_uRoot + 1, 0xFFFFFFFFu};
    m.batchBoneCounts = {3};
    m.batchOffsets = {0};
    return m;
}

class PodSkeletonTest : public SkeletonTest {
protected:
    // The reference is good until the next Load, which destroys the earlier mesh along with its
    // skeleton and model. Tests that load in a loop therefore fetch everything anew each round.
    Mesh& Load(const podtest::Scene& p_scene, uint32_t p_uRoot)
    {
        WritePod("s.pod", p_scene, {SkinMesh(p_uRoot)});
        m_pMesh.reset(new Mesh("s.pod"));
        return *m_pMesh;
    }
    std::unique_ptr<Mesh> m_pMesh;
};

TEST_F(PodSkeletonTest, BoneNumberingStartsAfterMeshLightAndCameraNodes)
{
    podtest::Scene s = BoneScene(1, 1, 1);
    s.meshNodeCount = 2;
    // A second mesh node moves all later nodes up by one: meshes 0 and 1, light 2, camera 3, root
    // 4, child 5. Hence the root index 4 given to Load below.
    s.nodes.insert(s.nodes.begin() + 1, s.nodes[0]);
    s.nodes[1].name = "body2";
    for (int i = 0; i < 8; ++i) {
        podtest::Node n;
        n.name = "extra" + std::to_string(i);
        s.nodes.push_back(n);
    }
    Mesh& mesh = Load(s, 4);
    Skeleton& sk = *mesh.m_pSkeleton;
    // Slots count every node, 6 + 8 = 14, whereas bone numbers start after the first four nodes.
    // The child, node 5, is thus bone 1, and the last bone is 9, so asking for bone 10 gives an
    // empty name.
    EXPECT_EQ(14u, sk.GetSlotCount());
    unsigned index = 0;
    ASSERT_TRUE(sk.GetBoneIndex("child", index));
    EXPECT_EQ(1u, index);
    EXPECT_STREQ("child", sk.GetBoneName(1));
    EXPECT_STREQ("", sk.GetBoneName(10));
    EXPECT_FALSE(sk.GetBoneIndex("light0", index));
}

TEST_F(PodSkeletonTest, BatchLookupsBindPoseAndHierarchy)
{
    Mesh& mesh = Load(BoneScene(4), 1);
    Skeleton& s = *mesh.m_pSkeleton;
    SubMesh* sub = mesh.GetSubMeshWithIndex(0);
    EXPECT_EQ(1u, s.GetBatchCount(sub));
    EXPECT_EQ(3u, s.GetBoneCountInBatch(sub, 0));
    // In a POD the bones belong to a batch, so a batch that does not exist has none.
    EXPECT_EQ(0u, s.GetBoneCountInBatch(sub, 1));
    unsigned q = 9;
    EXPECT_TRUE(s.GetBatchBoneIndex(sub, 0, "child", q));
    EXPECT_EQ(1u, q);
    EXPECT_FALSE(s.GetBatchBoneIndex(sub, 0, "CHILD", q));
    EXPECT_FALSE(s.GetBatchBoneIndex(sub, 3, "child", q));

    // Parks the model on frame 2, counted in 1/65536 of a frame. GetInvBindMatrix has to pose the
    // model at frame 0 for the bind pose, and the check after it makes sure the caller's frame is
    // put back.
    mesh.GetPOD()->SetFrame(2 << 16);
    Matrix4 ib, b;
    s.GetInvBindMatrix(&ib, sub, 0, 1);
    EXPECT_EQ(2 << 16, mesh.GetPOD()->GetFrame());
    // The child sits at (0, 3, 0) at frame 0; the mesh node at the origin.
    ExpectNear(ib, Translation(0, -3, 0), 0, "inverse bind");
    s.GetBindMatrix(&b, sub, 0, 1);
    ExpectNear(b * ib, Matrix4(), 1, "bind x inverse bind");
    Matrix4 untouched = Translation(5, 5, 5);
    // Neither an empty slot nor a missing batch may write to the output.
    s.GetInvBindMatrix(&untouched, sub, 0, 2);  // empty slot
    s.GetInvBindMatrix(&untouched, sub, 4, 0);  // no such batch
    EXPECT_EQ(F(5), untouched[12]);

    Matrix4 node;
    // Unlike the inverse bind lookup, this one leaves the model on the frame it was asked for.
    // Code that calls it must not count on the earlier frame.
    s.GetNodeMatrix(&node, sub, 3);
    EXPECT_EQ(3 << 16, mesh.GetPOD()->GetFrame());

    // The caller owns the tree and frees it with Bone::DeleteTree. The empty slot adds no bone to
    // it, so the root has just the one child.
    Skeleton::Bone* root = s.GetBoneHierarchy(sub);
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("root", root->name);
    ASSERT_EQ(1, root->children.GetCount());
    EXPECT_STREQ("child", static_cast<Skeleton::Bone*>(*root->children.First())->name);
    Skeleton::Bone::DeleteTree(root);
}

TEST_F(PodSkeletonTest, CamerasByIndexAndName)
{
    Mesh& mesh = Load(BoneScene(1, 1, 3), 5);
    Skeleton& s = *mesh.m_pSkeleton;
    // With a repeated name the first match wins, and the result counts cameras, not nodes.
    EXPECT_EQ(1, s.GetCameraIndexByName("cam1"));  // nodes "cam0", "cam1", "cam1"
    EXPECT_EQ(-1, s.GetCameraIndexByName("cam9"));
    Vec3D from(7, 7, 7), to, up;
    Fixed fov = F(9);
    // Indices on both sides of the range 0 to 2 are refused, and none of the outputs may change;
    // the 7 and 9 put in beforehand show it.
    EXPECT_FALSE(s.GetCamera(&from, &to, &up, &fov, -1));
    EXPECT_FALSE(s.GetCamera(&from, &to, &up, &fov, 3));
    EXPECT_EQ(Fixed(7), from.x);
    EXPECT_EQ(F(9), fov);
    EXPECT_TRUE(s.GetCamera(&from, &to, &up, &fov, 0));
    EXPECT_NE(F(9), fov);
}

TEST_F(PodSkeletonTest, BlendClampsTheFrameToTheSecondLast)
{
    const struct {
        // The root's x equals its frame number, so the blended x reads as the frame sampled. With
        // 10 frames, 8.5 lies between frames 8 and 9 and is kept. From 9.0 on there is no
        // following frame to blend with, so the whole frame 8 is used, and a negative frame is
        // treated the same. A model of one frame stays at 0.
        uint32_t frames;
        double frame, sampled;
    } cases[] = {{10, 8.5, 8.5}, {10, 9.0, 8.0}, {10, 12.0, 8.0}, {10, -1.0, 8.0}, {10, 3.0, 3.0}, {1, 0.0, 0.0}};
    for (const auto& c : cases) {
        Mesh& mesh = Load(BoneScene(c.frames), 1);
        Skeleton& s = *mesh.m_pSkeleton;
        s.ClearBlendData();
        s.BlendTransforms(Fixed(1), F(c.frame), false, -1, -1);
        EXPECT_NEAR(c.sampled, s.m_pBlendTransforms[1].translation.x.ToFloat(), 0.001) << c.frames << " " << c.frame;
        EXPECT_EQ(1, mesh.GetPOD()->nodes[1].selfIndex);
        // The kit orders a quaternion x, y, z, w and the record names its fields w, x, y, z, so in
        // a POD skeleton the identity's 1 lands in z. Packed skeletons have it in w, so rotations
        // in the cache cannot be read without knowing the kind of model.
        EXPECT_EQ(Fixed(1), s.m_pBlendTransforms[1].rotation.z);  // the kit's w
    }
}

TEST_F(PodSkeletonTest, PalettesFromTheCacheMatchTheDirectOnes)
{
    Mesh& mesh = Load(BoneScene(4), 1);
    Skeleton& s = *mesh.m_pSkeleton;
    SubMesh* sub = mesh.GetSubMeshWithIndex(0);
    // Stops at frame 2 of the four, as blending would turn frame 3 into frame 2.
    for (int frame = 0; frame < 3; ++frame) {
        Matrix4 blended[3], direct[3];
        s.ClearBlendData();
        s.BlendTransforms(Fixed(1), Fixed(frame), false, -1, -1);
        s.GetMatricesFromBlendTransforms(blended, sub, 0);
        s.GetSkeletonMatrices(direct, sub, 0, Fixed(frame), false, -1, -1);
        for (int q = 0; q < 3; ++q)
            ExpectNear(blended[q], direct[q], 2, std::to_string(frame) + "/" + std::to_string(q));
        // Root moved by frame along x: every bone is moved by (frame, 0, 0).
        ExpectNear(direct[1], Translation(frame, 0, 0), 2, "skinning");
        // An empty slot is still written, with the identity, so the palette has no unset entry.
        ExpectNear(direct[2], Matrix4(), 0, "empty slot");
        Matrix4 full;
        // The child's full matrix keeps its place in the chain: (frame, 1, 0) from the root and
        // (0, 2, 0) of its own.
        s.GetMatrixFromBlendTransforms(&full, sub, 1);
        ExpectNear(full, Translation(frame, 3, 0), 2, "child full");
        Matrix4 bone;
        // For a POD skeleton both GetBoneMatrix forms give the palette entry, inverse bind
        // included, and not the full matrix that a packed skeleton gives.
        s.GetBoneMatrix(&bone, sub, 0, 1, Fixed(frame), false, -1, -1);
        ExpectNear(bone, direct[1], 0, "bone matrix");
        s.GetBoneMatrix(&bone, direct[1], 1);
        ExpectNear(bone, direct[1], 0, "entry back");
    }
}

// No blend has run here, so the nodes' self indices have not been filled in by one. If the palette
// relied on them, root and child could share one record; the sum (1, 2, 0) shows that each node
// used its own slot.
TEST_F(PodSkeletonTest, UnwrittenSelfIndicesStillGiveEachNodeItsOwnMatrix)
{
    Mesh& mesh = Load(BoneScene(1), 1);
    Skeleton& s = *mesh.m_pSkeleton;
    SubMesh* sub = mesh.GetSubMeshWithIndex(0);
    s.m_pBlendTransforms[1].translation = Vec3D(1, 0, 0);
    s.m_pBlendTransforms[2].translation = Vec3D(0, 2, 0);
    Matrix4 palette[3];
    s.GetMatricesFromBlendTransforms(palette, sub, 0);
    Matrix4 ib;
    s.GetInvBindMatrix(&ib, sub, 0, 1);
    ExpectNear(palette[1], Translation(1, 2, 0) * ib, 0, "child");
}

TEST_F(PodSkeletonTest, AnimationBlendMatchesNodesByCountOffsetAndSkipsFirstFramePoses)
{
    Mesh& mesh = Load(BoneScene(4), 1);
    Skeleton& s = *mesh.m_pSkeleton;
    // The animation has one mesh more: its bones sit one node further on.
    podtest::Scene a = BoneScene(4);
    // The animation's nodes become mesh, body2, root, child, so the root is node 2 here and node 1
    // in the skeleton. The child's parent has to be set again because inserting a node does not
    // adjust stored indices.
    a.nodes.insert(a.nodes.begin() + 1, a.nodes[0]);
    a.nodes[1].name = "body2";
    a.nodes[1].index = 1;
    a.meshNodeCount = 2;
    a.nodes[3].parent = 2;
    a.nodes[2].positions = {0, 1, 0, 10, 1, 0, 20, 1, 0, 30, 1, 0};
    a.fixed = true;
    a.meshRecords = {meshtest::PodMeshRecord(SkinMesh(2)), meshtest::PodMeshRecord(SkinMesh(2))};
    WriteFile("a.pod", podtest::WriteScene(a));
    sptr<Animation> anim(new Animation("a.pod"));
    ASSERT_NE(nullptr, anim->GetPOD());

    s.ClearBlendData();
    s.BlendTransformsFromAnim(anim, Fixed(1), Fixed(2), false, -1, -1);
    // Animation node 2 is written to skeleton slot 1: the difference in the nodes ahead of the
    // bones is taken out. Its frame 2 is at x = 20.
    EXPECT_EQ(Fixed(20), s.m_pBlendTransforms[1].translation.x);
    EXPECT_EQ(Fixed(2), s.m_pBlendTransforms[2].translation.y);  // at its first-frame pose, blended the first time
    EXPECT_EQ(1, anim->GetPOD()->nodes[2].selfIndex);
    // A second blend passes over nodes at their first-frame pose.
    s.BlendTransformsFromAnim(anim, F(0.5), Fixed(1), false, -1, -1);
    // The stored 20 moves halfway to frame 1's value: 20 + 0.5 x (10 - 20) = 15.
    EXPECT_EQ(Fixed(15), s.m_pBlendTransforms[1].translation.x);
    EXPECT_EQ(Fixed(2), s.m_pBlendTransforms[2].translation.y);

    SubMesh* sub = mesh.GetSubMeshWithIndex(0);
    Matrix4 palette[3];
    s.GetSkeletonMatricesWithAnim(palette, sub, 0, Fixed(2), anim);
    ExpectNear(palette[1], Translation(20, 0, 0), 2, "with anim");
    ExpectNear(palette[2], Matrix4(), 0, "empty slot");
    // The first animation is at frame 1 (x = 10) and the second at frame 3 (x = 30), so halfway
    // between them is 20.
    s.GetSkeletonMatricesWithAnims(palette, sub, 0, anim, 1, 0, 3, Fixed(), false, anim, 3, 0, 3, Fixed(), false,
                                   F(0.5));
    ExpectNear(palette[1], Translation(20, 0, 0), 64, "cross-fade");
    // A second animation without a POD: the first alone.
    sptr<Animation> none(new Animation("none.obj"));
    // Without a second model to fade to, the weight is ignored and x stays at the first
    // animation's 10.
    s.GetSkeletonMatricesWithAnims(palette, sub, 0, anim, 1, 0, 3, Fixed(), false, none, 3, 0, 3, Fixed(), false,
                                   F(0.5));
    ExpectNear(palette[1], Translation(10, 0, 0), 64, "second lacks a POD");
    // An animation lacking the bones, or of the other kind, changes nothing it cannot.
    palette[0] = Translation(4, 4, 4);
    // With no POD to sample, real bones keep what the caller had in the palette, but the empty
    // slot is still set to the identity.
    s.GetSkeletonMatricesWithAnim(palette, sub, 0, Fixed(2), none);
    EXPECT_EQ(Fixed(4), palette[0][12]);
    ExpectNear(palette[2], Matrix4(), 0, "empty slot without a POD");
}

TEST_F(PodSkeletonTest, AnAnimationWithFewerNodesFallsBackToTheSkeletonsOwn)
{
    Mesh& mesh = Load(BoneScene(4), 1);
    Skeleton& s = *mesh.m_pSkeleton;
    podtest::Scene a = BoneScene(4);
    a.nodes.pop_back();  // no child
    a.nodes[1].positions = {0, 1, 0, 7, 1, 0, 7, 1, 0, 7, 1, 0};
    a.fixed = true;
    a.meshRecords = {meshtest::PodMeshRecord(meshtest::PositionMesh(3, {0, 1, 2}))};
    WriteFile("short.pod", podtest::WriteScene(a));
    sptr<Animation> anim(new Animation("short.pod"));
    s.ClearBlendData();
    s.BlendTransformsFromAnim(anim, Fixed(1), Fixed(1), false, -1, -1);
    EXPECT_EQ(Fixed(7), s.m_pBlendTransforms[1].translation.x);
    // Blending takes the skeleton's own pose for a node the animation lacks, so the child keeps
    // its offset of 2 from the root.
    EXPECT_EQ(Fixed(2), s.m_pBlendTransforms[2].translation.y);
    SubMesh* sub = mesh.GetSubMeshWithIndex(0);
    Matrix4 palette[3];
    s.GetSkeletonMatricesWithAnim(palette, sub, 0, Fixed(1), anim);
    // The direct path treats the same gap differently: the entry becomes the identity. The two
    // ways of posing therefore agree only on bones that the animation has.
    ExpectNear(palette[1], Matrix4(), 0, "bone the animation lacks");
    // A packed animation on a POD skeleton blends nothing.
    WriteFile("p.daebin", meshtest::PackedFile(ThreeBones()));
    sptr<Animation> packed(new Animation("p.daebin"));
    s.ClearBlendData();
    s.BlendTransformsFromAnim(packed, Fixed(1), Fixed(1), false, -1, -1);
    // The scale is still the zero left by ClearBlendData, so nothing was written.
    EXPECT_EQ(Fixed(0), s.m_pBlendTransforms[0].scale.x);
}

TEST_F(PodSkeletonTest, LargeSkeletonsPastTheCacheAndDeepChains)
{
    // With mesh, root and child these make 256 and 403 slots.
    for (uint32_t extra : {253u, 400u}) {
        podtest::Scene s = BoneScene(1);
        // A chain of extra nodes under the child; the last one joins the batch.
        for (uint32_t i = 0; i < extra; ++i) {
            podtest::Node n;
            n.name = "n" + std::to_string(i);
            n.parent = int32_t(s.nodes.size()) - 1;
            n.positions = {0, 0, 1};
            s.nodes.push_back(n);
        }
        meshtest::PodMesh m = SkinMesh(1);
        // Puts the chain's last node into the slot that SkinMesh leaves empty, so that one palette
        // entry depends on the whole chain.
        m.batchBones[2] = uint32_t(s.nodes.size() - 1);
        WritePod("big.pod", s, {m});
        Mesh mesh("big.pod");
        Skeleton& sk = *mesh.m_pSkeleton;
        EXPECT_EQ(3 + extra, sk.GetSlotCount());
        SubMesh* sub = mesh.GetSubMeshWithIndex(0);
        sk.ClearBlendData();
        sk.BlendTransforms(Fixed(1), Fixed(0), false, -1, -1);
        // Only the root is moved after the blend. The rest of the chain is at its bind pose and
        // cancels against the inverse bind, so the far end must show exactly this move of 2, give
        // or take the rounding.
        sk.m_pBlendTransforms[1].translation.x = Fixed(2);
        Matrix4 palette[3];
        sk.GetMatricesFromBlendTransforms(palette, sub, 0);
        ExpectNear(palette[2], Translation(2, 0, 0), 4, "last node of " + std::to_string(extra));
        Matrix4 full;
        // Root is bone 0 and child bone 1, so the last of the extra nodes is bone 1 + extra. Each
        // extra node adds 1 along z, and the total shows that none was dropped.
        sk.GetMatrixFromBlendTransforms(&full, sub, 1 + extra);
        EXPECT_EQ(Fixed(int(extra)), full[14]) << extra;
    }
}

TEST_F(PodSkeletonTest, BoneHierarchyBranchesEndAfter1024Ancestors)
{
    // The hierarchy tree is built, printed and freed by recursion: a batch
    // bone with 1024 ancestors still gets its whole chain; one with more ends
    // its branch at itself.
    for (uint32_t extra : {1023u, 1100u}) {
        podtest::Scene s = BoneScene(1);
        for (uint32_t i = 0; i < extra; ++i) {
            podtest::Node n;
            n.name = "n" + std::to_string(i);
            n.parent = int32_t(s.nodes.size()) - 1;
            s.nodes.push_back(n);
        }
        meshtest::PodMesh m = SkinMesh(1);
        // Only the deepest node is in the batch, so the tree is a single line made of that bone
        // and its ancestors.
        m.batchBones = {uint32_t(s.nodes.size() - 1), 0xFFFFFFFFu, 0xFFFFFFFFu};
        m.batchBoneCounts = {1};
        WritePod("deep.pod", s, {m});
        Mesh mesh("deep.pod");
        Skeleton::Bone* root = mesh.m_pSkeleton->GetBoneHierarchy(mesh.GetSubMeshWithIndex(0));
        ASSERT_NE(nullptr, root) << extra;
        int depth = 0;
        const Skeleton::Bone* b = root;
        // Walks down while there is exactly one child. The steps counted equal the number of
        // ancestors above the batch bone.
        while (b->children.GetCount() == 1) {
            b = static_cast<const Skeleton::Bone*>(*b->children.First());
            ++depth;
        }
        if (extra == 1023u) {
            // root, child and 1022 of the chain: the bone has 1024 ancestors.
            EXPECT_STREQ("root", root->name);
            EXPECT_EQ(1024, depth);
        } else {
            // Past the limit the chain is not cut in the middle: the bone itself becomes the top
            // of its branch and none of its ancestors appear.
            EXPECT_STREQ(("n" + std::to_string(extra - 1)).c_str(), root->name);
            EXPECT_EQ(0, depth);
        }
        Skeleton::Bone::DeleteTree(root);
    }
}

TEST_F(PodSkeletonTest, CyclicNodeParentsEndThePalette)
{
    // The reader refuses cyclic files; a model changed in memory still ends.
    Mesh& mesh = Load(BoneScene(1), 1);
    mesh.GetPOD()->nodes[1].parentIndex = 2;  // root <-> child
    Skeleton& sk = *mesh.m_pSkeleton;
    SubMesh* sub = mesh.GetSubMeshWithIndex(0);
    sk.ClearBlendData();
    sk.BlendTransforms(Fixed(1), Fixed(0), false, -1, -1);
    // The results are not compared, since a loop has no right pose. What counts is that every call
    // returns, and that the hierarchy is a finite tree which DeleteTree can free.
    Matrix4 palette[3];
    sk.GetMatricesFromBlendTransforms(palette, sub, 0);
    Matrix4 full;
    sk.GetMatrixFromBlendTransforms(&full, sub, 0);
    Skeleton::Bone* root = sk.GetBoneHierarchy(sub);
    ASSERT_NE(nullptr, root);
    Skeleton::Bone::DeleteTree(root);
}

}  // namespace
}  // namespace gfx3dtest
