// Two animations blended half and half into a 64-bone skeleton and the bone
// palette built from the blend, once per frame, for a packed-model and a POD
// skeleton ("ours"), against the same steps in float ("ref": sample, blend
// translation, scale and rotation, compose, walk the parents, times the
// inverse bind). A check before the benchmarks confirms that a steady frame
// allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>

#include "BenchMedian.h"
#include "MeshFiles.h"
#include "PodWriter.h"
#include "StandIn.h"
#include "gfx/3D/GFX_Animation.h"
#include "gfx/3D/GFX_Mesh.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

#include "CountingNew.h"

namespace {

const int kBones = 64;
const int kFrames = 30;

// The bones form a binary tree, so a parent's index is lower than its child's: bone 5 hangs from 2
// and bone 2 from 0. The longest chain, from 63 through 31, 15, 7, 3 and 1 to 0, is six steps.
int Parent(int p_iBone)
{
    return p_iBone == 0 ? -1 : (p_iBone - 1) / 2;
}

// Translation and a turn about y of bone b at frame f of animation a.
void Pose(int p_a, int p_b, int p_f, float& p_x, float& p_y, float& p_angle)
{
    p_x = 0.05f * float(p_b % 7) + 0.01f * float(p_f);
    p_y = 0.5f + 0.02f * float(p_a);
    // Pose set 0 goes into the mesh files and sets 1 and 2 into the two animations. The 5 * p_a
    // term turns the two animations 0.1 radians apart at the same bone and frame, so the blend has
    // something to do.
    p_angle = 0.02f * float(p_f + p_b + 5 * p_a);
}

std::vector<float> PoseMatrix(int p_a, int p_b, int p_f)
{
    float x, y, angle;
    Pose(p_a, p_b, p_f, x, y, angle);
    const float c = std::cos(angle), s = std::sin(angle);
    // Stored column by column, with the translation in elements 12 to 14. MatMul, Decompose and
    // Compose rely on the same layout.
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, x, y, 0.25f, 1};
}

meshtest::PackedModel PackedSkeleton(int p_a)
{
    meshtest::PackedModel m;
    m.parts.push_back(meshtest::PositionPart(3, {0, 1, 2}));
    m.parts[0].layout = {0, 15, 3, 0, 0, 0, 12, 15, 1, 0, 0, 8};
    m.bones.resize(kBones);
    for (int b = 0; b < kBones; ++b) {
        m.bones[b].index = uint32_t(b);
        m.bones[b].parent = Parent(b);
        m.bones[b].name = "b" + std::to_string(b);
        m.bones[b].invBind = meshtest::Moved(0, -0.5f * float(b % 4), 0);
        // The frames are appended in time order, one whole matrix each, so the position in the
        // vector is the frame number.
        for (int f = 0; f < kFrames; ++f) m.bones[b].frames.push_back(PoseMatrix(p_a, b, f));
    }
    return m;
}

podtest::Scene PodSkeleton(int p_a)
{
    podtest::Scene s = podtest::MeshScene();
    s.fixed = true;
    s.frameCount = kFrames;
    for (int b = 0; b < kBones; ++b) {
        podtest::Node n;
        n.name = "b" + std::to_string(b);
        // Bone b is written as node 1 + b, which relies on exactly one node standing before the
        // bones in the scene. Bone 5, for example, names node 3 as its parent, while the root
        // keeps -1. The batch's bone list further down uses the same shift.
        n.parent = Parent(b) < 0 ? -1 : 1 + Parent(b);
        n.animFlags = POD_ANIM_POSITIONS | POD_ANIM_ROTATIONS;
        for (int f = 0; f < kFrames; ++f) {
            float x, y, angle;
            Pose(p_a, b, f, x, y, angle);
            n.positions.insert(n.positions.end(), {x, y, 0.25f});
            // The quaternion is stored x, y, z, w and uses half the angle, unlike FTransform,
            // which puts w first.
            n.rotations.insert(n.rotations.end(), {0, std::sin(angle / 2), 0, std::cos(angle / 2)});
        }
        // Scale is not among the animated channels flagged above, so a single entry of seven
        // floats serves the whole animation.
        n.scales = {1, 1, 1, 0, 0, 0, 0};
        s.nodes.push_back(n);
    }
    meshtest::PodMesh pm = meshtest::PositionMesh(3, {0, 1, 2});
    pm.channels.push_back({6012, 10, 4, 12, 0});
    pm.batchBoneMax = kBones;
    for (int b = 0; b < kBones; ++b) pm.batchBones.push_back(uint32_t(1 + b));
    // One batch holds the 64 bones, so a single call for batch 0 fills the complete palette.
    pm.batchBoneCounts = {uint32_t(kBones)};
    pm.batchOffsets = {0};
    s.meshRecords.push_back(meshtest::PodMeshRecord(pm));
    return s;
}

void Write(const std::string& p_sPath, const std::vector<unsigned char>& p_bytes)
{
    FILE* f = std::fopen(p_sPath.c_str(), "wb");
    // A missing or short file ends the program here, before a benchmark can run on a broken model.
    if (!f || std::fwrite(p_bytes.data(), 1, p_bytes.size(), f) != p_bytes.size()) std::abort();
    std::fclose(f);
}

struct Models {
    gfx::Mesh* packed;
    gfx::Mesh* pod;
    ZUL::sptr<gfx::Animation> packedA, packedB, podA, podB;
    Models()
    {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char szTemplate[] = "/tmp/zoq_bench_blend_XXXXXX";
        const std::string title = std::string(mkdtemp(szTemplate)) + "/";
        standin::SetTitlePath(title);
        standin::SetPlayerDataRoot(title);
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
        // The heap is created and made current before the meshes and animations are constructed.
        // Its size, 0x700000, is 7 MiB.
        mem::CreateMasterHeap(0x700000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
        Write(title + "s.daebin", meshtest::PackedFile(PackedSkeleton(0)));
        Write(title + "a.daebin", meshtest::PackedFile(PackedSkeleton(1)));
        Write(title + "b.daebin", meshtest::PackedFile(PackedSkeleton(2)));
        Write(title + "s.pod", podtest::WriteScene(PodSkeleton(0)));
        Write(title + "a.pod", podtest::WriteScene(PodSkeleton(1)));
        Write(title + "b.pod", podtest::WriteScene(PodSkeleton(2)));
        packed = new gfx::Mesh("s.daebin");
        pod = new gfx::Mesh("s.pod");
        packedA = new gfx::Animation("a.daebin");
        packedB = new gfx::Animation("b.daebin");
        podA = new gfx::Animation("a.pod");
        podB = new gfx::Animation("b.pod");
        // OursFrame dereferences m_pSkeleton without a test, so a mesh that came up without one
        // has to stop the run here.
        if (!packed->m_pSkeleton || !pod->m_pSkeleton || !packedA->GetCollada() || !podA->GetPOD()) std::abort();
        for (const char* name : {"s.daebin", "a.daebin", "b.daebin", "s.pod", "a.pod", "b.pod"})
            std::remove((title + name).c_str());
        // rmdir removes only an empty directory, so the six files have to go first.
        rmdir(title.c_str());
    }
};

Models& GetModels()
{
    // Built on the first call, which main makes through CheckNoAllocation. Writing and loading the
    // files therefore stays out of the timed loops.
    static Models s_models;
    return s_models;
}

void OursFrame(gfx::Mesh& p_mesh, const ZUL::sptr<gfx::Animation>& p_a, const ZUL::sptr<gfx::Animation>& p_b,
               int p_iFrame, math::Matrix4* p_pPalette)
{
    gfx::Skeleton& s = *p_mesh.m_pSkeleton;
    // The frame runs from 0 to 28 and then wraps, so 29 gives 0 again. The last key is never the
    // starting frame, and a following key exists for each sample.
    const math::Fixed frame(p_iFrame % (kFrames - 1));
    s.ClearBlendData();
    // The first animation goes in at full weight over the cleared data, and the second then moves
    // the result halfway towards itself. The order matters, since the weights apply to what is
    // already there. RefFrame follows the same two steps.
    s.BlendTransformsFromAnim(p_a, math::Fixed(1), frame, false, -1, -1);
    s.BlendTransformsFromAnim(p_b, math::Fixed(0.5), frame, false, -1, -1);
    s.GetMatricesFromBlendTransforms(p_pPalette, p_mesh.GetSubMeshWithIndex(0), 0);
}

// ---- The same steps in float ----

struct FTransform {
    float q[4];  // w, x, y, z
    float t[3];
    float s[3];
};

void MatMul(const float* p_a, const float* p_b, float* p_out)
{
    // The product is gathered in a local array because RefFrame passes the same matrix as p_b and
    // p_out. Writing straight to p_out would overwrite inputs still to be read.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += p_a[k * 4 + row] * p_b[c * 4 + k];
            r[c * 4 + row] = v;
        }
    for (int i = 0; i < 16; ++i) p_out[i] = r[i];
}

void Decompose(const float* p_m, FTransform& p_out)
{
    float cols[3][3];
    for (int c = 0; c < 3; ++c) {
        const float len =
            std::sqrt(p_m[c * 4] * p_m[c * 4] + p_m[c * 4 + 1] * p_m[c * 4 + 1] + p_m[c * 4 + 2] * p_m[c * 4 + 2]);
        // The length of a column is the scale along that axis. Dividing by it leaves a pure
        // rotation, and a column of zero length stays zero instead of dividing by zero.
        p_out.s[c] = len;
        for (int r = 0; r < 3; ++r) cols[c][r] = len > 0 ? p_m[c * 4 + r] / len : 0;
    }
    const float tr = cols[0][0] + cols[1][1] + cols[2][2];
    // For a turn by angle t the trace is 1 + 2 cos t, which makes w equal to cos(t / 2). The fmax
    // keeps rounding from putting a negative number under the root. The largest angle sampled is
    // 0.02 * (28 + 63 + 10) = 2.02 radians, so w stays above 0.5 and the division by it is well
    // conditioned.
    const float w = std::sqrt(std::fmax(0.0f, 1.0f + tr)) * 0.5f;
    const float k = w > 1e-6f ? 0.25f / w : 0;
    p_out.q[0] = w;
    p_out.q[1] = (cols[1][2] - cols[2][1]) * k;
    p_out.q[2] = (cols[2][0] - cols[0][2]) * k;
    p_out.q[3] = (cols[0][1] - cols[1][0]) * k;
    for (int i = 0; i < 3; ++i) p_out.t[i] = p_m[12 + i];
}

void Lerp(FTransform& p_a, const FTransform& p_b, float p_t)
{
    for (int i = 0; i < 3; ++i) {
        p_a.t[i] += (p_b.t[i] - p_a.t[i]) * p_t;
        p_a.s[i] += (p_b.s[i] - p_a.s[i]) * p_t;
    }
    float dot = 0;
    for (int i = 0; i < 4; ++i) dot += p_a.q[i] * p_b.q[i];
    // q and -q are the same rotation. Flipping the second one when the dot product is negative
    // makes the blend take the shorter way round.
    const float sign = dot < 0 ? -1.0f : 1.0f;
    float q[4], len = 0;
    for (int i = 0; i < 4; ++i) {
        q[i] = p_a.q[i] + (sign * p_b.q[i] - p_a.q[i]) * p_t;
        len += q[i] * q[i];
    }
    // A straight blend of two unit quaternions comes out shorter than one, so it is scaled back to
    // unit length. A sum of zero gives a zero quaternion and no division.
    len = len > 0 ? 1.0f / std::sqrt(len) : 0;
    for (int i = 0; i < 4; ++i) p_a.q[i] = q[i] * len;
}

void Compose(const FTransform& p_t, float* p_out)
{
    const float w = p_t.q[0], x = p_t.q[1], y = p_t.q[2], z = p_t.q[3];
    // Listed column by column, to match the output. With y = sin(t / 2) and w = cos(t / 2) the
    // third entry is -sin t, the same as in PoseMatrix.
    const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),
                        2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),
                        2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y)};
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row) p_out[c * 4 + row] = r[c * 3 + row] * p_t.s[c];
        p_out[c * 4 + 3] = 0;
    }
    for (int i = 0; i < 3; ++i) p_out[12 + i] = p_t.t[i];
    p_out[15] = 1;
}

struct FloatModel {
    float frames[2][kFrames][kBones][16];  // the two animations' frame matrices
    float invBind[kBones][16];
    FTransform blend[kBones];
    float local[kBones][16];
    FloatModel()
    {
        for (int a = 0; a < 2; ++a)
            for (int f = 0; f < kFrames; ++f)
                for (int b = 0; b < kBones; ++b) {
                    // Index 0 holds pose set 1 and index 1 holds set 2, the same sets Models
                    // writes to the a and b files.
                    const std::vector<float> m = PoseMatrix(a + 1, b, f);
                    for (int i = 0; i < 16; ++i) frames[a][f][b][i] = m[i];
                }
        for (int b = 0; b < kBones; ++b) {
            const std::vector<float> m = meshtest::Moved(0, -0.5f * float(b % 4), 0);
            for (int i = 0; i < 16; ++i) invBind[b][i] = m[i];
        }
    }
};

FloatModel& GetFloat()
{
    static FloatModel s_model;
    return s_model;
}

void RefFrame(FloatModel& p_m, int p_iFrame, float (*p_pPalette)[16])
{
    const int f = p_iFrame % (kFrames - 1);
    for (int b = 0; b < kBones; ++b) {
        FTransform s;
        Decompose(p_m.frames[0][f][b], s);
        p_m.blend[b] = FTransform{{0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        p_m.blend[b].q[0] = s.q[0];  // a cleared slot takes the rotation
        p_m.blend[b].q[1] = s.q[1];
        p_m.blend[b].q[2] = s.q[2];
        p_m.blend[b].q[3] = s.q[3];
        // Weight 1 carries translation and scale over in full from zero. The rotation was copied
        // beforehand, so the dot product is positive and it comes through unchanged.
        Lerp(p_m.blend[b], s, 1.0f);
        Decompose(p_m.frames[1][f][b], s);
        Lerp(p_m.blend[b], s, 0.5f);
    }
    // Composed in a pass of its own, so the walk below finds this frame's matrix for each
    // ancestor.
    for (int b = 0; b < kBones; ++b) Compose(p_m.blend[b], p_m.local[b]);
    for (int b = 0; b < kBones; ++b) {
        float x[16];
        for (int i = 0; i < 16; ++i) x[i] = p_m.local[b][i];
        // Each ancestor is multiplied on from the left. Bone 5 ends up as local[0] * local[2] *
        // local[5].
        for (int p = Parent(b); p >= 0; p = Parent(p)) MatMul(p_m.local[p], x, x);
        // The inverse bind stands on the right, so it acts on a vertex first and brings it into
        // the bone's space before the pose is applied.
        MatMul(x, p_m.invBind[b], p_pPalette[b]);
    }
}

void Packed_ours(benchmark::State& p_state)
{
    Models& m = GetModels();
    math::Matrix4 palette[kBones];
    int frame = 0;
    for (auto _ : p_state) {
        OursFrame(*m.packed, m.packedA, m.packedB, frame++, palette);
        benchmark::DoNotOptimize(palette);
    }
}

void Pod_ours(benchmark::State& p_state)
{
    Models& m = GetModels();
    math::Matrix4 palette[kBones];
    int frame = 0;
    for (auto _ : p_state) {
        OursFrame(*m.pod, m.podA, m.podB, frame++, palette);
        benchmark::DoNotOptimize(palette);
    }
}

void Float_ref(benchmark::State& p_state)
{
    FloatModel& m = GetFloat();
    float palette[kBones][16];
    int frame = 0;
    for (auto _ : p_state) {
        RefFrame(m, frame++, palette);
        benchmark::DoNotOptimize(palette);
    }
}

BENCHMARK(Packed_ours)->Name("BlendPacked64/ours");
// The float version is registered twice, so each "ours" name has a "ref" partner with the same
// stem.
BENCHMARK(Float_ref)->Name("BlendPacked64/ref");
BENCHMARK(Pod_ours)->Name("BlendPod64/ours");
BENCHMARK(Float_ref)->Name("BlendPod64/ref");

// Steady frames allocate nothing, for both skeleton kinds.
bool CheckNoAllocation()
{
    Models& m = GetModels();
    math::Matrix4 palette[kBones];
    // Frame 0 runs once on each model before the counter is read, which leaves first-use
    // allocations out of the count.
    OursFrame(*m.packed, m.packedA, m.packedB, 0, palette);
    OursFrame(*m.pod, m.podA, m.podB, 0, palette);
    const long before = g_iAllocations.load();
    // These 59 frames pass the wrap at 29 twice, so the jump back to the first key is covered too.
    for (int f = 1; f < 60; ++f) {
        OursFrame(*m.packed, m.packedA, m.packedB, f, palette);
        OursFrame(*m.pod, m.podA, m.podB, f, palette);
    }
    // The difference is taken before printf, which may allocate a buffer of its own.
    const long allocations = g_iAllocations.load() - before;
    std::printf("steady frames: %ld heap allocations\n", allocations);
    return allocations == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // A steady frame that allocates ends the program with status 1, and no timings are produced.
    if (!CheckNoAllocation()) return 1;
    return benchsupport::RunOursOverRefMain(argc, argv);
}
