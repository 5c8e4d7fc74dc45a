// Blending against direct sampling: the transform record splits any matrix
// into scale, rotation and translation; over random skinned models (packed
// and POD, tracks of whole matrices and of keyed transforms) a blend of one
// track at weight 1, or of two equal tracks at any weights, poses the mesh as
// sampling the track directly does; a POD animation past 32,767 frames
// blends its last frames for a frame past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DaeWriter.h"
#include "MeshTestSupport.h"
#include "gfx/3D/GFX_Animation.h"
#include "gfx/3D/GFX_Mesh.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

namespace blendtest {
namespace {

using gfx::InterpableTransform;
using gfx::Mesh;
using gfx::Skeleton;
using gfx::SubMesh;
using math::Fixed;
using math::Matrix4;

const double kPi = 3.14159265358979323846;

// Translation, then a rotation by `degrees` about `axis` (normalised here),
// then a scale along the axes: M = T x R x S, applied as M times v.
struct Pose {
    double t[3] = {0, 0, 0};
    double axis[3] = {0, 0, 1};
    double degrees = 0;
    double s[3] = {1, 1, 1};
};

// The unit axis and the rotation's quaternion (w, x, y, z).
void AxisAngle(const Pose& p_pose, double p_axis[3], double p_q[4])
{
    const double n =
        std::sqrt(p_pose.axis[0] * p_pose.axis[0] + p_pose.axis[1] * p_pose.axis[1] + p_pose.axis[2] * p_pose.axis[2]);
    for (int i = 0; i < 3; ++i) p_axis[i] = p_pose.axis[i] / n;
    const double half = p_pose.degrees * kPi / 360.0;
    p_q[0] = std::cos(half);
    for (int i = 0; i < 3; ++i) p_q[1 + i] = std::sin(half) * p_axis[i];
}

// Column-major 4 x 4 of the pose (Rodrigues' rotation).
std::vector<double> PoseMatrix(const Pose& p_pose)
{
    double a[3], q[4];
    AxisAngle(p_pose, a, q);
    const double th = p_pose.degrees * kPi / 180.0, c = std::cos(th), s = std::sin(th), k = 1 - c;
    const double r[3][3] = {{c + a[0] * a[0] * k, a[0] * a[1] * k - a[2] * s, a[0] * a[2] * k + a[1] * s},
                            {a[1] * a[0] * k + a[2] * s, c + a[1] * a[1] * k, a[1] * a[2] * k - a[0] * s},
                            {a[2] * a[0] * k - a[1] * s, a[2] * a[1] * k + a[0] * s, c + a[2] * a[2] * k}};
    std::vector<double> m(16, 0.0);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) m[size_t(col * 4 + row)] = r[row][col] * p_pose.s[col];
    for (int i = 0; i < 3; ++i) m[size_t(12 + i)] = p_pose.t[i];
    m[15] = 1;
    return m;
}

Matrix4 ToFixed(const std::vector<double>& p_m)
{
    Matrix4 out;
    for (int i = 0; i < 16; ++i) out[i] = Fixed(p_m[size_t(i)]);
    return out;
}

std::vector<float> Floats(const std::vector<double>& p_m)
{
    return std::vector<float>(p_m.begin(), p_m.end());
}

TEST(BlendTransformRecord, FromMatrixSplitsAnyRotationExactly)
{
    struct Case {
        Pose pose;
        bool mirrored;
    };
    auto pose = [](std::vector<double> p_axis, double p_degrees, std::vector<double> p_scale) {
        Pose p;
        for (int i = 0; i < 3; ++i) {
            p.axis[i] = p_axis[size_t(i)];
            p.s[i] = p_scale[size_t(i)];
            p.t[i] = 0.5 * (i + 1);
        }
        p.degrees = p_degrees;
        return p;
    };
    const Case cases[] = {
        {pose({0, 0, 1}, 30, {1, 1, 1}), false},          {pose({0, 0, 1}, 45, {1, 1, 1}), false},
        {pose({0, 0, 1}, 10, {1, 1, 1}), false},          {pose({0, 0, 1}, -70, {1, 1, 1}), false},
        {pose({1, 0, 0}, 30, {1, 1, 1}), false},          {pose({0, 1, 0}, 90, {1, 1, 1}), false},
        {pose({1, 2, 3}, 30, {1, 1, 1}), false},          {pose({1, 2, 3}, 170, {2, 0.5, 3}), false},
        {pose({-2, 1, 0.5}, -135, {0.8, 1.3, 1}), false}, {pose({0, 0, 1}, 0, {2, 3, 4}), false},
        {pose({1, 1, 0}, 180, {1, 1, 1}), false},         {pose({0, 0, 1}, 30, {1, -2, 1}), true},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.pose.degrees) + " degrees about (" + std::to_string(c.pose.axis[0]) +
                                 ", " + std::to_string(c.pose.axis[1]) + ", " + std::to_string(c.pose.axis[2]) + ")";
        const Matrix4 m = ToFixed(PoseMatrix(c.pose));
        InterpableTransform t;
        t.FromMatrix(m);
        EXPECT_EQ(m[12], t.translation.x) << what;
        EXPECT_EQ(m[14], t.translation.z) << what;
        if (!c.mirrored) {
            const Fixed scale[3] = {t.scale.x, t.scale.y, t.scale.z};
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(scale[i].Raw(), Fixed(c.pose.s[i]).Raw(), 3) << what << " scale " << i;
            double a[3], q[4];
            AxisAngle(c.pose, a, q);
            const Fixed got[4] = {t.rotation.w, t.rotation.x, t.rotation.y, t.rotation.z};
            double dot = 0;
            for (int i = 0; i < 4; ++i) dot += q[i] * got[i].Raw();
            const double sign = dot < 0 ? -1 : 1;  // q and -q are one rotation
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i].Raw(), Fixed(sign * q[i]).Raw(), 4) << what << " rotation " << i;
        }
        // Put back together, the record gives the matrix again.
        Matrix4 back;
        t.ToMatrix(back);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(back[i].Raw(), m[i].Raw(), 12) << what << " element " << i;
    }
}

// ---- Random models ----

enum Kind { PACKED_MATRICES, PACKED_KEYED, POD_MATRICES, POD_KEYED };
const char* const kKindNames[] = {"packed, whole matrices", "packed, keyed", "POD, whole matrices", "POD, keyed"};

const int kFrames = 4;

struct Model {
    std::vector<int> parents;              // per bone, an earlier bone or -1
    std::vector<std::vector<Pose>> poses;  // per bone, per frame
    std::vector<Pose> invBind;             // per bone (packed)
    Pose meshNode;                         // POD
};

// Axes that a keyed rotation keeps: the library normalises a keyed axis by
// its length counted in sixteenths, which is exact only for axes like these
// (the unit axis (0.6, 0.8, 0) measures 0.9355, and turning about it would
// scale and shear); no scale and rotation could then equal the direct pose.
const double kExactAxes[][3] = {{1, 0, 0},    {0, 1, 0},        {0, 0, 1},         {0.75, 1, 0},
                                {0, 0.75, 1}, {0.5, 0.5, 0.25}, {-0.25, 0.5, 0.5}, {1, 0, -0.75}};

class Random {
public:
    explicit Random(unsigned p_uSeed) : m_rng(p_uSeed) {}
    double In(double p_lo, double p_hi) { return std::uniform_real_distribution<double>(p_lo, p_hi)(m_rng); }
    int Below(int p_n) { return std::uniform_int_distribution<int>(0, p_n - 1)(m_rng); }
    Pose AnyPose(bool p_bUniformScale)
    {
        Pose p;
        for (int i = 0; i < 3; ++i) {
            p.t[i] = In(-2, 2);
            p.axis[i] = In(-1, 1);
        }
        p.axis[2] += 0.05;  // never the zero vector
        p.degrees = In(-175, 175);
        const double u = In(0.7, 1.4);
        for (int i = 0; i < 3; ++i) p.s[i] = p_bUniformScale ? u : In(0.7, 1.4);
        return p;
    }
    // Bones in a tree at most four deep, each posed at every frame; a keyed
    // packed bone turns about one axis.
    Model AnyModel(Kind p_eKind)
    {
        Model m;
        const int bones = 2 + Below(5);
        std::vector<int> depth;
        for (int b = 0; b < bones; ++b) {
            int parent = b == 0 ? -1 : Below(b + 1) - 1;
            while (parent >= 0 && depth[size_t(parent)] >= 3) parent = m.parents[size_t(parent)];
            m.parents.push_back(parent);
            depth.push_back(parent < 0 ? 0 : depth[size_t(parent)] + 1);
            std::vector<Pose> frames;
            const double* axis = kExactAxes[Below(int(sizeof kExactAxes / sizeof kExactAxes[0]))];
            const double sign = Below(2) ? 1 : -1;
            for (int f = 0; f < kFrames; ++f) {
                Pose p = AnyPose(false);
                if (p_eKind == PACKED_KEYED)
                    for (int i = 0; i < 3; ++i) p.axis[i] = sign * axis[i];
                frames.push_back(p);
            }
            m.poses.push_back(frames);
            m.invBind.push_back(AnyPose(false));
        }
        m.meshNode = AnyPose(true);
        return m;
    }

private:
    std::mt19937 m_rng;
};

void RawFixed(daetest::DaeWriter& p_w, double p_d)
{
    p_w.U32(static_cast<uint32_t>(Fixed(p_d).Raw()));
}

void RawMatrix(daetest::DaeWriter& p_w, const std::vector<double>& p_m)
{
    for (double d : p_m) RawFixed(p_w, d);
}

// A packed model of one part: precalculated bones (a matrix per frame), or
// runtime bones keyed as translation, rotation about one axis and scale.
std::vector<unsigned char> PackedBytes(const Model& p_model, bool p_bKeyed)
{
    daetest::DaeWriter w;
    w.Header(p_bKeyed ? '1' : '0');
    w.U32(1);
    w.SubMesh(3, 3, 0, "skin");
    w.U32(uint32_t(p_model.parents.size()));
    w.U32(0x3F800000);
    for (size_t b = 0; b < p_model.parents.size(); ++b) {
        const std::vector<Pose>& frames = p_model.poses[b];
        w.U32(uint32_t(b));
        w.U32(static_cast<uint32_t>(p_model.parents[b]));
        w.Name("bone" + std::to_string(b));
        if (p_bKeyed) w.U32(kFrames);
        RawMatrix(w, PoseMatrix(Pose()));
        RawMatrix(w, PoseMatrix(p_model.invBind[b]));
        if (!p_bKeyed) {
            w.U32(kFrames);
            for (const Pose& p : frames) RawMatrix(w, PoseMatrix(p));
            continue;
        }
        w.U32(3);
        w.U32(1);  // translation: base, then a sample per frame
        for (int i = 0; i < 3; ++i) RawFixed(w, 0);
        w.U32(kFrames);
        for (const Pose& p : frames)
            for (int i = 0; i < 3; ++i) RawFixed(w, p.t[i]);
        w.U32(2);  // rotation: axis, base angle, no axis samples, an angle per frame
        for (int i = 0; i < 3; ++i) RawFixed(w, frames[0].axis[i]);
        RawFixed(w, 0);
        w.U32(0);
        w.U32(kFrames);
        for (const Pose& p : frames) RawFixed(w, p.degrees);
        w.U32(3);  // scaling: base, then a sample per frame
        for (int i = 0; i < 3; ++i) RawFixed(w, 1);
        w.U32(kFrames);
        for (const Pose& p : frames)
            for (int i = 0; i < 3; ++i) RawFixed(w, p.s[i]);
    }
    w.U32(0);
    return w.bytes;
}

// A POD scene: mesh node 0, then the bones (nodes 1 on), all in the mesh's
// one bone batch; each bone animated by whole matrices, or by positions,
// rotations (the kit's x, y, z, w) and scales.
podtest::Scene PodScene(const Model& p_model, bool p_bKeyed, meshtest::PodMesh& p_mesh)
{
    podtest::Scene s = podtest::MeshScene();
    s.frameCount = kFrames;
    s.nodes[0].positions = {float(p_model.meshNode.t[0]), float(p_model.meshNode.t[1]), float(p_model.meshNode.t[2])};
    for (size_t b = 0; b < p_model.parents.size(); ++b) {
        podtest::Node n;
        n.name = "bone" + std::to_string(b);
        n.parent = p_model.parents[b] < 0 ? -1 : p_model.parents[b] + 1;
        for (const Pose& p : p_model.poses[b]) {
            if (!p_bKeyed) {
                const std::vector<float> m = Floats(PoseMatrix(p));
                n.matrices.insert(n.matrices.end(), m.begin(), m.end());
                continue;
            }
            double a[3], q[4];
            AxisAngle(p, a, q);
            n.positions.insert(n.positions.end(), {float(p.t[0]), float(p.t[1]), float(p.t[2])});
            n.rotations.insert(n.rotations.end(), {float(q[1]), float(q[2]), float(q[3]), float(q[0])});
            n.scales.insert(n.scales.end(), {float(p.s[0]), float(p.s[1]), float(p.s[2]), 0, 0, 0, 0});
        }
        n.animFlags = p_bKeyed ? (POD_ANIM_POSITIONS | POD_ANIM_ROTATIONS | POD_ANIM_SCALES) : POD_ANIM_MATRICES;
        s.nodes.push_back(n);
    }
    const uint32_t bones = uint32_t(p_model.parents.size());
    p_mesh = meshtest::PositionMesh(3, {0, 1, 2});
    p_mesh.channels.push_back({6012, 10, 4, 12, 0});
    p_mesh.batchBoneMax = bones;
    p_mesh.batchBones.clear();
    for (uint32_t b = 0; b < bones; ++b) p_mesh.batchBones.push_back(1 + b);
    p_mesh.batchBoneCounts = {bones};
    p_mesh.batchOffsets = {0};
    return s;
}

// How far a blended palette entry may lie from the direct one: 5/1000 of
// the element's size, and 5/1000 besides. The rotation goes through a 16.16
// quaternion, the table sines of a keyed turn are not quite on the unit
// circle, and the error is carried down a chain of four bones and the
// inverse bind matrix; 800 models showed at most 3/1000. A lost rotation or
// a shrunk scale is off by a tenth or more.
bool Close(const Matrix4& p_blended, const Matrix4& p_direct, std::string& p_sWhy)
{
    for (int i = 0; i < 16; ++i) {
        const double b = p_blended[i].Raw() / 65536.0, d = p_direct[i].Raw() / 65536.0;
        if (std::fabs(b - d) > 0.005 * (1 + std::fabs(d))) {
            p_sWhy =
                "element " + std::to_string(i) + ": blended " + std::to_string(b) + ", direct " + std::to_string(d);
            return false;
        }
    }
    return true;
}

class SkeletonBlendTest : public gfx3dtest::MeshFileTest {};

TEST_F(SkeletonBlendTest, BlendedPalettesOfOneTrackEqualTheDirectOnes)
{
    const double frames[] = {0, 1, 1.5, 2.25};
    for (int kind = PACKED_MATRICES; kind <= POD_KEYED; ++kind) {
        for (unsigned trial = 0; trial < 8; ++trial) {
            Random rnd(6800 + 100 * unsigned(kind) + trial);
            const Model model = rnd.AnyModel(Kind(kind));
            const bool pod = kind == POD_MATRICES || kind == POD_KEYED;
            const bool keyed = kind == PACKED_KEYED || kind == POD_KEYED;
            const char* file = pod ? "random.pod" : "random.daebin";
            if (pod) {
                meshtest::PodMesh skin;
                const podtest::Scene scene = PodScene(model, keyed, skin);
                WritePod(file, scene, {skin});
            } else {
                WriteFile(file, PackedBytes(model, keyed));
            }
            Mesh mesh(file);
            ZUL::sptr<gfx::Animation> anim(new gfx::Animation(file));
            ASSERT_NE(nullptr, mesh.m_pSkeleton) << kKindNames[kind];
            Skeleton& sk = *mesh.m_pSkeleton;
            SubMesh* sub = mesh.GetSubMeshWithIndex(0);
            const unsigned bones = unsigned(model.parents.size());
            ASSERT_EQ(bones, sk.GetBoneCountInBatch(sub, 0));
            for (double frame : frames) {
                for (bool fromAnim : {false, true}) {
                    Matrix4 direct[8], blended[8];
                    if (fromAnim) {
                        sk.GetSkeletonMatricesWithAnim(direct, sub, 0, Fixed(frame), anim);
                    } else {
                        sk.GetSkeletonMatrices(direct, sub, 0, Fixed(frame), false, -1, -1);
                    }
                    // One track at weight 1; then two equal tracks, the
                    // second at any weight, as an actor blends a track's
                    // share of the running sum of weights.
                    for (int tracks = 1; tracks <= 2; ++tracks) {
                        const Fixed second(rnd.In(0.05, 1.0));
                        sk.ClearBlendData();
                        for (int t = 0; t < tracks; ++t) {
                            const Fixed w = t == 0 ? Fixed(1) : second;
                            if (fromAnim) {
                                sk.BlendTransformsFromAnim(anim, w, Fixed(frame), false, -1, -1);
                            } else {
                                sk.BlendTransforms(w, Fixed(frame), false, -1, -1);
                            }
                        }
                        sk.GetMatricesFromBlendTransforms(blended, sub, 0);
                        for (unsigned b = 0; b < bones; ++b) {
                            std::string why;
                            EXPECT_TRUE(Close(blended[b], direct[b], why))
                                << kKindNames[kind] << ", trial " << trial << ", frame " << frame
                                << (fromAnim ? ", another animation" : ", its own animation") << ", " << tracks
                                << " track(s), bone " << b << ": " << why;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(SkeletonBlendTest, APodAnimationPast32767FramesBlendsItsLastFramesPastItsEnd)
{
    // A frame at or past the last but one (a negative frame too) blends the
    // whole frame F - 2; the bone moves a quarter along x per frame.
    const struct {
        uint32_t frameCount;
        double frame;
        double x;
    } cases[] = {
        {40000, -1.0, 39998 / 4.0},    {40000, -0.5, 39998 / 4.0}, {40000, 100.5, 100.5 / 4.0},
        {40000, 32767.0, 32767 / 4.0}, {10, -1.0, 8 / 4.0},        {10, 9.5, 8 / 4.0},
        {10, 7.5, 7.5 / 4.0},
    };
    uint32_t written = 0;
    std::unique_ptr<Mesh> mesh;
    for (const auto& c : cases) {
        if (written != c.frameCount) {
            podtest::Scene s = podtest::MeshScene();
            s.frameCount = c.frameCount;
            podtest::Node bone;
            bone.name = "bone";
            bone.animFlags = POD_ANIM_POSITIONS;
            for (uint32_t f = 0; f < c.frameCount; ++f)
                bone.positions.insert(bone.positions.end(), {float(f) / 4.0f, 1, 0});
            s.nodes.push_back(bone);
            meshtest::PodMesh skin = meshtest::PositionMesh(3, {0, 1, 2});
            skin.channels.push_back({6012, 10, 4, 12, 0});
            skin.batchBoneMax = 1;
            skin.batchBones = {1};
            skin.batchBoneCounts = {1};
            skin.batchOffsets = {0};
            WritePod("long.pod", s, {skin});
            mesh.reset(new Mesh("long.pod"));
            written = c.frameCount;
        }
        ASSERT_NE(nullptr, mesh->m_pSkeleton);
        Skeleton& sk = *mesh->m_pSkeleton;
        sk.ClearBlendData();
        sk.BlendTransforms(Fixed(1), Fixed(c.frame), false, -1, -1);
        EXPECT_EQ(Fixed(c.x), sk.m_pBlendTransforms[1].translation.x) << c.frameCount << " frames, frame " << c.frame;
        Matrix4 palette[1];
        sk.GetMatricesFromBlendTransforms(palette, mesh->GetSubMeshWithIndex(0), 0);
        EXPECT_EQ(Fixed(c.x), palette[0][12]) << c.frameCount << " frames, frame " << c.frame;
    }
}

}  // namespace
}  // namespace blendtest
