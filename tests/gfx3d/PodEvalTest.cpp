// Evaluation of POD models: frames, samples, world and bone matrices with
// their caches, cross-fades, lights and cameras, and out-of-range input.

#include <cstring>

#include "Gfx3dTestSupport.h"
#include "PodWriter.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

using namespace podtest;

namespace {

using gfx3dtest::ONE;

// Compares the raw fixed-point values bit for bit, with no tolerance. Two matrices built from the
// same factors can still differ here if their products were grouped differently.
bool Same(const PVRTMATRIXx& p_a, const PVRTMATRIXx& p_b)
{
    return std::memcmp(&p_a, &p_b, sizeof(PVRTMATRIXx)) == 0;
}

// Returns the product by value so that chains can be nested in an expression. The first operand is
// applied first, so a child's matrix goes on the left and its parent's on the right.
PVRTMATRIXx Product(const PVRTMATRIXx& p_a, const PVRTMATRIXx& p_b)
{
    PVRTMATRIXx m;
    PVRTMatrixMultiplyX(m, p_a, p_b);
    return m;
}

// Scenes are written to a POD file and read back, so the tests evaluate what the reader produces
// and not a model assembled in memory.
class PodEvalTest : public gfx3dtest::ModelFileTest {
protected:
    // Tests that need two models at once pass a different file name for the second, which keeps
    // the files apart. ASSERT_EQ requires a function returning void, so Load gives its caller no
    // result.
    void Load(CPVRTModelPOD& p_model, const Scene& p_scene, bool p_bBoneCache = false, const char* p_szName = "m.pod")
    {
        WriteFile(p_szName, WriteScene(p_scene));
        ASSERT_EQ(0, p_model.ReadFromFile(p_szName, nullptr, 0, p_bBoneCache));
    }

    // Node 0: a mesh node at the origin. Node 1: a bone under node 2 with
    // animated positions over three frames. Node 2: a root turned 90 degrees
    // about z and moved by (10, 0, 0).
    static Scene Skeleton()
    {
        Scene s;
        s.fixed = true;
        s.frameCount = 3;
        s.meshNodeCount = 1;
        Node mesh;
        mesh.index = 0;
        // The mesh node is moved by 0.5 along x, which is 0x8000 in 16.16. Its bind matrix is
        // therefore not the identity, and the product tests would notice if it were left out.
        mesh.positions = {0.5f, 0, 0};
        Node bone;
        // The bone comes before its parent in the node list, so evaluation cannot rely on parents
        // having lower indices.
        bone.parent = 2;
        bone.animFlags = POD_ANIM_POSITIONS;
        // Three x, y, z triples, one per frame, rising by (2, 4, 6) each time. Any frame f from 0
        // to 2 therefore has the position f times (2, 4, 6), for example (3, 6, 9) at frame 1.5.
        bone.positions = {0, 0, 0, 2, 4, 6, 4, 8, 12};
        Node root;
        root.positions = {10, 0, 0};
        root.rotations = {0, 0, 0.70710678f, 0.70710678f};
        root.scales = {1, 1, 1, 0, 0, 0, 0};
        s.nodes = {mesh, bone, root};
        return s;
    }

    // The test framework builds a new fixture object for every test, so each test starts with an
    // unloaded model.
    CPVRTModelPOD m_model;
};

// Frames are 16.16 numbers. The split truncates toward zero, so index times 0x10000 plus blend
// gives the frame back for negative values too: -1.5 becomes index -1 and blend -0.5, not -2 and
// 0.5.
TEST_F(PodEvalTest, SetFrameSplitsTheFrameIntoIndexAndBlend)
{
    Load(m_model, Skeleton());
    struct Case {
        int frame, index, blend;
    } cases[] = {{0x18000, 1, 0x8000}, {0, 0, 0}, {0x2FFFF, 2, 0xFFFF}, {-0x8000, 0, -0x8000}, {-0x18000, -1, -0x8000}};
    for (const Case& c : cases) {
        m_model.SetFrame(c.frame);
        EXPECT_EQ(c.frame, m_model.GetFrame());
        EXPECT_EQ(c.index, m_model.m_pEval->frameIndex) << c.frame;
        EXPECT_EQ(c.blend, m_model.m_pEval->blend) << c.frame;
    }
    // This scene leaves its frame count at the default. The frame is still remembered, but index
    // and blend stay 0, so evaluation remains on the first sample.
    CPVRTModelPOD still;
    Scene s;
    s.nodes.resize(1);
    Load(still, s, false, "still.pod");
    still.SetFrame(0x18000);
    EXPECT_EQ(0x18000, still.GetFrame());
    EXPECT_EQ(0, still.m_pEval->frameIndex);
    EXPECT_EQ(0, still.m_pEval->blend);
}

TEST_F(PodEvalTest, NodesWithoutArraysHaveNeutralSamples)
{
    Scene s;
    s.nodes.resize(1);
    Load(m_model, s);
    const SPODNode& n = m_model.nodes[0];
    // The 5, 6, 7 show whether a getter writes its output. GetScaling has to replace them with
    // 1.0.
    PVRTVECTOR3x v = {5, 6, 7};
    m_model.GetScaling(v, n);
    EXPECT_EQ(ONE, v.x);
    EXPECT_EQ(ONE, v.z);
    PVRTQUATERNIONx q;
    m_model.GetRotation(q, n);
    EXPECT_EQ(0, q.x);
    EXPECT_EQ(ONE, q.w);
    // Without a position array the output form of GetTranslation leaves its argument alone, while
    // the form that returns a value gives zero. Callers of the first form must set the vector
    // beforehand.
    v = {5, 6, 7};
    m_model.GetTranslation(v, n);
    EXPECT_EQ(5, v.x);
    EXPECT_EQ(0, m_model.GetTranslation(n).x);
    PVRTMATRIXx id;
    PVRTMatrixIdentityX(id);
    EXPECT_TRUE(Same(id, m_model.GetScalingMatrix(n)));
    EXPECT_TRUE(Same(id, m_model.GetRotationMatrix(n)));
    EXPECT_TRUE(Same(id, m_model.GetTranslationMatrix(n)));
    EXPECT_TRUE(Same(id, m_model.GetWorldMatrix(n)));
}

TEST_F(PodEvalTest, AnimatedSamplesStayInsideTheirArrays)
{
    Load(m_model, Skeleton());
    const SPODNode& bone = m_model.nodes[1];
    // The bone's x is 0, 2, 4 over the three frames. Frame 1.5 gives 2 + 0.5 * 2 = 3, and frame
    // -0.5 gives 0 - 0.5 * 2 = -1.
    struct Case {
        int frame, x;
    } cases[] = {
        {0, 0},
        {0x8000, ONE},
        {0x18000, 3 * ONE},
        {0x20000, 4 * ONE},
        {0x28000, 4 * ONE},  // the last frame holds: there is no frame after it
        {0x70000, 4 * ONE},  // beyond the last frame
        {-0x18000, 0},       // before the first
        {-0x8000, -ONE},     // index 0 with a negative blend: not clamped
    };
    for (const Case& c : cases) {
        m_model.SetFrame(c.frame);
        EXPECT_EQ(c.x, m_model.GetTranslation(bone).x) << c.frame;
        m_model.GetWorldMatrix(bone);  // no read outside the arrays
    }
}

TEST_F(PodEvalTest, WorldMatricesComposeTowardTheRoot)
{
    Load(m_model, Skeleton());
    // Frame 1 with no blend: the bone's own position is exactly its second sample, (2, 4, 6).
    m_model.SetFrame(0x10000);
    const SPODNode& bone = m_model.nodes[1];
    const SPODNode& root = m_model.nodes[2];
    PVRTMATRIXx rootLocal;
    m_model.GetWorldMatrixNoCacheNoParent(rootLocal, root);
    // Scale, then rotation, then translation.
    const PVRTMATRIXx expectedRoot = Product(Product(m_model.GetScalingMatrix(root), m_model.GetRotationMatrix(root)),
                                             m_model.GetTranslationMatrix(root));
    // The comparison is exact because the expected matrix multiplies the same factors in the same
    // grouping, so each truncation falls in the same place.
    EXPECT_TRUE(Same(expectedRoot, rootLocal));
    PVRTMATRIXx boneLocal;
    m_model.GetWorldMatrixNoCacheNoParent(boneLocal, bone);
    const PVRTMATRIXx world = m_model.GetWorldMatrixNoCache(bone);
    EXPECT_TRUE(Same(Product(boneLocal, rootLocal), world));
    // (2, 4, 6) turned by -90 degrees about z, then moved by (10, 0, 0).
    EXPECT_NEAR(10 * ONE + 4 * ONE, world.f[12], 32);
    // The tolerance of 32 raw units is about 0.0005 and absorbs the rounding of 0.7071 in fixed
    // point. A turn about z does not touch z, so that component is compared exactly.
    EXPECT_NEAR(-2 * ONE, world.f[13], 32);
    EXPECT_EQ(6 * ONE, world.f[14]);
}

TEST_F(PodEvalTest, ChainsNestTheirProductsTowardTheRoot)
{
    Scene s;
    s.fixed = true;
    for (int i = 0; i < 4; ++i) {
        Node n;
        // Node 0 gets parent -1 and becomes the root, and every later node hangs under the one
        // before it.
        n.parent = i - 1;
        n.positions = {0.3f * i, -0.7f, 1.1f};
        n.rotations = {0.1f, 0.2f * i, 0.3f, 0.927f};
        n.scales = {1.3f, 0.7f, 1.01f, 0, 0, 0, 0};
        s.nodes.push_back(n);
    }
    Load(m_model, s);
    PVRTMATRIXx l[4];
    // Each matrix is taken without its parent, so the expected product can be built by hand.
    // Products truncate, so starting from the leaf, as in ((l3 x l2) x l1) x l0, could differ in
    // the low bits, and Same accepts no difference.
    for (int i = 0; i < 4; ++i) m_model.GetWorldMatrixNoCacheNoParent(l[i], m_model.nodes[i]);
    // world(3) = l3 x (l2 x (l1 x l0)).
    const PVRTMATRIXx expected = Product(l[3], Product(l[2], Product(l[1], l[0])));
    EXPECT_TRUE(Same(expected, m_model.GetWorldMatrixNoCache(m_model.nodes[3])));
}

TEST_F(PodEvalTest, TheWorldCacheServesFrameZeroAndRepeatedFrames)
{
    Load(m_model, Skeleton());
    const SPODNode& bone = m_model.nodes[1];
    // Frame 0 copies the frame-0 cache without computing.
    m_model.m_pEval->frameZeroCache[1].f[0] = 12345;
    EXPECT_EQ(12345, m_model.GetWorldMatrix(bone).f[0]);
    // A non-zero frame computes once, then serves the cached matrix.
    m_model.SetFrame(0x10000);
    const PVRTMATRIXx first = m_model.GetWorldMatrix(bone);
    // The frame is stored per node beside the matrix. A later request for the same frame is
    // recognised by it.
    EXPECT_EQ(0x10000, m_model.m_pEval->cachedFrame[1]);
    EXPECT_TRUE(Same(first, m_model.m_pEval->worldCache[1]));
    // The cached matrix is changed while the frame stays the same, so the 777 can only come from
    // serving the stored copy.
    m_model.m_pEval->worldCache[1].f[0] = 777;
    EXPECT_EQ(777, m_model.GetWorldMatrix(bone).f[0]);
    // Flushing returns to frame 0 and also rebuilds the frame-0 cache: the 12345 planted above
    // must be gone for the cached and the computed matrix to agree.
    m_model.FlushCache();
    EXPECT_EQ(0, m_model.GetFrame());
    EXPECT_TRUE(Same(m_model.GetWorldMatrixNoCache(bone), m_model.GetWorldMatrix(bone)));
}

TEST_F(PodEvalTest, BoneMatrixTakesTheBindPoseToTheCurrentFrame)
{
    Load(m_model, Skeleton());
    const SPODNode& mesh = m_model.nodes[0];
    const SPODNode& bone = m_model.nodes[1];
    // Both bind matrices are taken before SetFrame, so they hold the pose the model has after
    // loading.
    const PVRTMATRIXx meshBind = m_model.GetWorldMatrixNoCache(mesh);
    PVRTMATRIXx boneBind = m_model.GetWorldMatrixNoCache(bone);
    PVRTMatrixInverseX(boneBind, boneBind);
    m_model.SetFrame(0x18000);
    const PVRTMATRIXx posed = m_model.GetWorldMatrixNoCache(bone);
    const PVRTMATRIXx out = m_model.GetBoneWorldMatrix(mesh, bone);
    // The mesh's bind matrix comes first, then the inverse of the bone's bind matrix, then the
    // bone's pose at frame 1.5. The grouping matters because the comparison is exact.
    EXPECT_TRUE(Same(Product(Product(meshBind, boneBind), posed), out));
    // The call needs the bind pose as well as the current one, yet the caller's frame must be
    // unchanged afterwards.
    EXPECT_EQ(0x18000, m_model.GetFrame());
}

TEST_F(PodEvalTest, BoneCacheKeepsWholeFramesAndSkipsTheWorkTheSecondTime)
{
    Load(m_model, Skeleton(), true);
    const SPODNode& mesh = m_model.nodes[0];
    const SPODNode& bone = m_model.nodes[1];
    // The reference model is loaded without a bone cache. It supplies the matrix for whole frame
    // 1, and later the uncached behaviour.
    CPVRTModelPOD reference;
    Load(reference, Skeleton(), false, "ref.pod");
    reference.SetFrame(0x10000);
    const PVRTMATRIXx whole = reference.GetBoneWorldMatrix(reference.nodes[0], reference.nodes[1]);

    // Frame 1.5 is reduced to whole frame 1 when the bone cache is on, so the result must equal
    // the reference at 0x10000 and not a blend.
    m_model.SetFrame(0x18000);
    PVRTMATRIXx out;
    m_model.GetBoneWorldMatrix2(out, m_model, mesh, bone);
    EXPECT_TRUE(Same(whole, out));
    EXPECT_EQ(0x10000, m_model.GetFrame());  // left at the whole frame
    // Node 1 at frame 1 gives entry 1 * 3 + 1 = 4. The scene has three nodes and three frames, so
    // this index is the same whichever of them comes first in the layout.
    EXPECT_EQ(1, m_model.m_pEval->boneCacheValid[1 * 3 + 1]);
    // A hit computes nothing: the frame is not even touched.
    m_model.SetFrame(0x1C000);
    PVRTMATRIXx again;
    m_model.GetBoneWorldMatrix2(again, m_model, mesh, bone);
    EXPECT_TRUE(Same(whole, again));
    EXPECT_EQ(0x1C000, m_model.GetFrame());

    // Without the cache: the remembered frame, not the whole one.
    reference.SetFrame(0x18000);
    const PVRTMATRIXx blended = reference.GetBoneWorldMatrix(reference.nodes[0], reference.nodes[1]);
    reference.GetBoneWorldMatrix2(out, reference, reference.nodes[0], reference.nodes[1]);
    EXPECT_TRUE(Same(blended, out));
    EXPECT_EQ(0x18000, reference.GetFrame());
}

TEST_F(PodEvalTest, BoneCacheRefusesFramesAndNodesOutsideIt)
{
    Load(m_model, Skeleton(), true);
    CPVRTModelPOD other;
    Load(other, Skeleton(), false, "other.pod");
    PVRTMATRIXx out;
    // The frames are 5, 32767 and -3, all outside the range 0 to 2 that this three-frame model
    // has.
    for (int frame : {0x50000, 0x7FFF0000, -0x30000}) {
        m_model.SetFrame(frame);
        m_model.GetBoneWorldMatrix2(out, m_model, m_model.nodes[0], m_model.nodes[1]);
    }
    // A node of another model is computed, never cached.
    m_model.SetFrame(0x10000);
    // Frame 1 is inside the cache and index 1 is a node of both models, so only the node belonging
    // to another model can be the reason for not storing the result.
    m_model.GetBoneWorldMatrix2(out, m_model, m_model.nodes[0], other.nodes[1]);
    for (uint32_t e = 0; e < m_model.m_pEval->boneCacheEntries; ++e) EXPECT_EQ(0, m_model.m_pEval->boneCacheValid[e]);
}

TEST_F(PodEvalTest, CrossFadeLoopsAtTheLastFrame)
{
    Scene s = Skeleton();
    // With the mesh at the origin and the bone made a root, no other transform enters the result,
    // and its translation is the bone's blended position alone.
    s.nodes[0].positions.clear();
    s.nodes[1].parent = -1;
    CPVRTModelPOD single;
    Load(single, s, false, "single.pod");
    // Frame 2 is the last: with looping the next frame is the loop start 0,
    // so blend 0.5 lies halfway between (4, 8, 12) and (0, 0, 0).
    PVRTMATRIXx out;
    single.GetBoneWorldMatrix(out, single.nodes[0], single.nodes[1], 2, 0, 2, true, 0x8000, 2, 0, 2, true, 0x8000, 0);
    EXPECT_EQ(2 * ONE, out.f[12]);
    EXPECT_EQ(4 * ONE, out.f[13]);
    EXPECT_EQ(6 * ONE, out.f[14]);
    // Without looping the next frame is 3, which holds the last entry.
    single.GetBoneWorldMatrix(out, single.nodes[0], single.nodes[1], 2, 0, 2, false, 0x8000, 2, 0, 2, false, 0, 0);
    // Both the frame and the one after it read the last sample here, so the blend of 0.5 runs from
    // 4 to 4.
    EXPECT_EQ(4 * ONE, out.f[12]);
    // Two models: the same frames on both sides give the one-model result.
    PVRTMATRIXx two;
    // The first side is x = 2 + 0.25 * 2 = 2.5 and the second 0 + 0.25 * 2 = 0.5, so a fade of 0.5
    // gives 1.5. Both overloads must agree on every bit.
    single.GetBoneWorldMatrix2(two, single, single.nodes[0], &single, single.nodes[1], 1, 0, 2, false, 0x4000,
                               single.nodes[1], 0, 0, 2, false, 0x4000, 0x8000);
    single.GetBoneWorldMatrix(out, single.nodes[0], single.nodes[1], 1, 0, 2, false, 0x4000, 0, 0, 2, false, 0x4000,
                              0x8000);
    EXPECT_TRUE(Same(out, two));
}

TEST_F(PodEvalTest, CrossFadeIgnoresAParentWhosePartnerHasNone)
{
    Load(m_model, Skeleton());
    Scene s = Skeleton();
    s.nodes[1].parent = -1;
    CPVRTModelPOD other;
    Load(other, s, false, "other.pod");
    const SPODNode& bone = m_model.nodes[1];
    PVRTMATRIXx withParentless, local;
    m_model.GetWorldMatrix2(withParentless, &other, bone, 1, 2, 0, other.nodes[1], 1, 2, 0, 0);
    // Here both sides have a parent, so the root's turn and shift are applied. Despite its name,
    // this matrix is not the local one, and it has to differ from the parentless result.
    m_model.GetWorldMatrix2(local, &m_model, bone, 1, 2, 0, bone, 1, 2, 0, 0);
    // x is the bone's own 2 at frame 1. Under the root it would be near 14.
    EXPECT_EQ(2 * ONE, withParentless.f[12]);
    EXPECT_FALSE(Same(withParentless, local));
    // No second model: no parent either.
    PVRTMATRIXx none;
    m_model.GetWorldMatrix2(none, nullptr, bone, 1, 2, 0, other.nodes[1], 1, 2, 0, 0);
    EXPECT_TRUE(Same(withParentless, none));
}

TEST_F(PodEvalTest, OneModelPairsBlendOnlyAnimatedArrays)
{
    Load(m_model, Skeleton());
    PVRTMATRIXx m;
    // The mesh node's positions are not animated: entry 0, no blending.
    m_model.GetTranslationMatrix(m, m_model.nodes[0], 0, 1, 0x8000, 2, 7, 0x8000, 0x8000);
    // 0x8000 is the mesh node's single x position of 0.5. Frame numbers such as 7 have no effect
    // on an array that is not animated.
    EXPECT_EQ(0x8000, m.f[12]);
    // Animated: lerp(lerp(e0, e1, 0.5), lerp(e2, e2, 0), 0.5) = lerp((1,2,3), (4,8,12), 0.5).
    m_model.GetTranslationMatrix(m, m_model.nodes[1], 0, 1, 0x8000, 2, 99, 0, 0x8000);
    // x is halfway between 1 and 4, so 2.5 or 0x28000, and y halfway between 2 and 8. The next
    // frame 99 is held at the last sample.
    EXPECT_EQ(0x28000, m.f[12]);
    EXPECT_EQ(5 * ONE, m.f[13]);
}

TEST_F(PodEvalTest, LightsFollowTheirNodes)
{
    Scene s;
    s.fixed = true;
    // With no mesh nodes, node 0 is the first node after the meshes and so belongs to light 0.
    s.meshNodeCount = 0;
    Node light;
    light.index = 0;
    light.matrices = Identity();
    light.matrices[4] = 0.5f;
    light.matrices[5] = -0.25f;
    light.matrices[12] = 3;
    light.matrices[14] = -2;
    s.nodes = {light};
    s.lights.resize(1);
    Load(m_model, s);
    PVRTVECTOR3x position = {0, 0, 0}, direction = {0, 0, 0};
    m_model.GetLight(position, direction, 0);
    EXPECT_EQ(3 * ONE, position.x);
    EXPECT_EQ(-2 * ONE, position.z);
    // The direction is the negated second row of the node's matrix: 0.5 and -0.25 come out as -0.5
    // and 0.25. The position is the translation row, unchanged.
    EXPECT_EQ(-0x8000, direction.x);
    EXPECT_EQ(0x4000, direction.y);
    EXPECT_EQ(ONE, m_model.GetLightPosition(0).w);
    EXPECT_EQ(-0x8000, m_model.GetLightDirection(0).x);
    // No such light: the outputs stay.
    position = {9, 9, 9};
    m_model.GetLight(position, direction, 1);
    EXPECT_EQ(9, position.x);
}

TEST_F(PodEvalTest, CamerasGiveEyeTargetUpAndFieldOfView)
{
    Scene s;
    s.fixed = true;
    s.frameCount = 4;
    Node camera;
    camera.index = 0;
    camera.matrices = Identity();
    camera.matrices[12] = 1;
    camera.matrices[13] = 2;
    camera.matrices[14] = 3;
    Node target;
    target.positions = {5, 6, 7};
    s.nodes = {camera, target};
    s.cameras.resize(2);
    s.cameras[0].target = 1;
    s.cameras[0].fovFrames = {0, 0, 1, 2};
    s.cameras[1].target = 99;
    Load(m_model, s);
    m_model.SetFrame(0x28000);
    PVRTVECTOR3x from, to, up;
    // At frame 2.5 the field of view lies halfway between samples 1 and 2, which is 1.5 or
    // 0x18000.
    EXPECT_EQ(0x18000, m_model.GetCamera(from, to, up, 0));
    EXPECT_EQ(ONE, from.x);
    EXPECT_EQ(3 * ONE, from.z);
    EXPECT_EQ(ONE, to.x);
    // GetCamera ignores the target node and looks along the camera's own negative y axis: from y =
    // 2 the point is one unit on, at y = 1. Up is the negative z axis.
    EXPECT_EQ(2 * ONE - ONE, to.y);
    EXPECT_EQ(-ONE, up.z);
    to = {0, 0, 0};
    // GetCameraPos takes the point from the target node instead, here node 1 at (5, 6, 7).
    m_model.GetCameraPos(from, to, 0);
    EXPECT_EQ(5 * ONE, to.x);
    EXPECT_EQ(7 * ONE, to.z);
    // Past the last frame the last field of view holds.
    m_model.SetFrame(0x80000);
    EXPECT_EQ(2 * ONE, m_model.GetCamera(from, to, up, 0));

    // Camera 1 would be node 1, whose record index is the target's -1: no
    // camera. Camera 5 has no node.
    from = {9, 9, 9};
    EXPECT_EQ(0, m_model.GetCamera(from, to, up, 1));
    EXPECT_EQ(0, m_model.GetCameraPos(from, to, 5));
    EXPECT_EQ(9, from.x);
}

TEST_F(PodEvalTest, ATargetPastTheNodesLeavesTheTarget)
{
    Scene s;
    s.fixed = true;
    Node camera;
    camera.index = 0;
    s.nodes = {camera};
    s.cameras.resize(1);
    s.cameras[0].target = 99;
    Load(m_model, s);
    PVRTVECTOR3x from, to = {4, 5, 6};
    // The missing target affects only the second output: the field of view is still returned, and
    // the target vector keeps what the caller put there.
    EXPECT_EQ(podtest::Fx(0.7f), m_model.GetCameraPos(from, to, 0));
    EXPECT_EQ(4, to.x);
}

TEST_F(PodEvalTest, BadParentsEndTheChain)
{
    Load(m_model, Skeleton());
    // A parent index past the nodes makes a root.
    m_model.nodes[1].parentIndex = 99;
    PVRTMATRIXx local;
    m_model.GetWorldMatrixNoCacheNoParent(local, m_model.nodes[1]);
    EXPECT_TRUE(Same(local, m_model.GetWorldMatrixNoCache(m_model.nodes[1])));
    // A cycle made after reading ends after as many steps as there are nodes.
    m_model.nodes[1].parentIndex = 2;
    // Nodes 1 and 2 are now each other's parent. The results of the calls below are not compared;
    // what matters is that the plain, the two-frame and the two-model walk all come to an end.
    m_model.nodes[2].parentIndex = 1;
    m_model.SetFrame(0x10000);
    m_model.GetWorldMatrixNoCache(m_model.nodes[1]);
    PVRTMATRIXx out;
    m_model.GetWorldMatrix(out, m_model.nodes[2], 0, 1, 0, 0, 1, 0, 0);
    m_model.GetWorldMatrix2(out, &m_model, m_model.nodes[1], 0, 1, 0, m_model.nodes[2], 0, 1, 0, 0);
}

TEST_F(PodEvalTest, AZeroQuaternionInAFileTurnsNothing)
{
    Scene s;
    s.fixed = true;
    s.frameCount = 2;
    Node n;
    n.animFlags = POD_ANIM_ROTATIONS;
    n.rotations = {0, 0, 0, 0, 0, 0, 0, 0};
    s.nodes = {n};
    Load(m_model, s);
    // Frame 0.5 forces an interpolation between two zero quaternions, so the identity must come
    // out of the blending path and not only from a direct sample.
    m_model.SetFrame(0x8000);
    PVRTMATRIXx id;
    PVRTMatrixIdentityX(id);
    EXPECT_TRUE(Same(id, m_model.GetWorldMatrix(m_model.nodes[0])));
}

TEST_F(PodEvalTest, AModelWithoutAnEvaluationStateStillEvaluates)
{
    // What a failed read leaves: no state, no caches.
    Scene s = Skeleton();
    Load(m_model, s);
    // Taken while the state is still present and no frame has been set, as the value that
    // evaluation without a state has to reproduce.
    const PVRTMATRIXx expected = m_model.GetWorldMatrixNoCache(m_model.nodes[1]);
    CPVRTModelPOD& model = m_model;
    SPODEvalState* pEval = model.m_pEval;
    model.m_pEval = nullptr;
    // With no state there is nowhere to keep a frame, so the model reports 0 and evaluates at
    // frame 0 whatever was asked for.
    model.SetFrame(0x18000);
    EXPECT_EQ(0, model.GetFrame());
    EXPECT_TRUE(Same(expected, model.GetWorldMatrix(model.nodes[1])));
    PVRTMATRIXx out;
    model.GetBoneWorldMatrix2(out, model, model.nodes[0], model.nodes[1]);
    // The state is put back before the fixture is destroyed, so the model ends with the same
    // pointer it had after loading.
    model.m_pEval = pEval;
}

}  // namespace
