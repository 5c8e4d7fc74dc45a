// 50 actors of one packed model with 64 bones, each playing two tracks that
// cross-fade two animations (four weighted samples blended into the shared
// skeleton, then the bone palette built), and 8 point lights that move a
// little every frame while the octree gives every actor its lights. The
// reference makes the same skeleton calls directly (clear, four blends, one
// palette per actor) without the scene graph. BM_Actors reports the ratio
// of the frame times; both count heap allocations: a steady frame must make
// none.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "StandIn.h"
#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_Mesh.h"
#include "gfx/3D/GFX_MeshManager.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/GFX_SubMesh.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx3d/MeshFiles.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_AnimationTrack.h"
#include "scene/SCN_Light.h"
#include "scene/SCN_OctreeSceneManager.h"
#include "scene/SCN_Scene3D.h"

#include "CountingNew.h"

namespace {

// The clips and the cursor range below rest on kFrames: 16 frames are numbered 0 to 15, so "run"
// ending at 15 uses them all. Change them together.
constexpr int kActors = 50;
constexpr int kBones = 64;
constexpr int kFrames = 16;
constexpr int kLights = 8;

// A file that can't be opened is skipped silently, so a failed write shows only when the model is
// loaded. A size of zero still creates an empty file.
void Write(const std::string& p_sPath, const void* p_p, size_t p_n)
{
    FILE* f = std::fopen(p_sPath.c_str(), "wb");
    if (!f) return;
    if (p_n) std::fwrite(p_p, 1, p_n, f);
    std::fclose(f);
}

std::string& Title()
{
    static std::string s_sTitle;
    return s_sTitle;
}

void RemoveTitle()
{
    const std::string sCmd = "rm -rf '" + Title() + "'";
    if (std::system(sCmd.c_str()) != 0) return;
}

// Title folder (removed at exit), managers and the model and definition
// files, made once.
void Setup()
{
    // Both benchmarks call this, and the library may enter each of them several times while it
    // settles the iteration count, so the heap, files and managers must be made on the first call
    // only.
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    char szTemplate[] = "/tmp/zoq_bench_actor_XXXXXX";
    const std::string sTitle = std::string(mkdtemp(szTemplate)) + "/";
    Title() = sTitle;
    // Registered after Title() has built its static string: exit work runs in reverse order, so
    // the handler still finds the string alive.
    std::atexit(RemoveTitle);
    standin::SetTitlePath(sTitle);
    standin::SetPlayerDataRoot(sTitle);
    standin::SetDebugEcho(false);
    io::File::SetFilenamePrefix("");
    mem::CreateMasterHeap(0x1000000);
    mem::PushCurrentHeap(mem::g_pMasterHeap);

    meshtest::PackedModel m;
    meshtest::PackedPart p;
    p.layout = {0, 15, 3, 0, 0, 0, 13, 7, 4, 0, 0, 12, 12, 15, 1, 0, 0, 16};
    p.stride = 20;
    p.vertexCount = 3;
    for (int i = 0; i < 3; ++i) {
        // Five 32-bit values fill the 20-byte stride and are copied as raw bytes. The first is i
        // in 16.16 fixed point, so vertex 2 starts with 131072.
        const int32_t v[5] = {i << 16, 0, 0, i, 0x10000};
        p.vertices.insert(p.vertices.end(), reinterpret_cast<const unsigned char*>(v),
                          reinterpret_cast<const unsigned char*>(v) + 20);
    }
    const uint16_t idx[3] = {0, 1, 2};
    p.indices.assign(reinterpret_cast<const unsigned char*>(idx), reinterpret_cast<const unsigned char*>(idx) + 6);
    p.indexCount = 3;
    p.batchTriangles = 1;
    m.parts.push_back(p);
    for (int b = 0; b < kBones; ++b) {
        meshtest::PackedBone bone;
        bone.index = uint32_t(b);
        // Bone 0 gets parent -1 and each later bone hangs from the one before it, so the skeleton
        // is a single chain 64 deep with parents listed before their children.
        bone.parent = b - 1;
        bone.name = "bone" + std::to_string(b);
        for (int f = 0; f < kFrames; ++f) bone.frames.push_back(meshtest::Moved(0.01f * float(f), 1, 0));
        m.bones.push_back(bone);
    }
    m.nodes.push_back({0, -1, "body", true, 0, "skin"});
    const std::vector<unsigned char> bytes = meshtest::PackedFile(m);
    Write(sTitle + "body.daebin", bytes.data(), bytes.size());
    const std::string def =
        "<actor mesh=\"body.daebin\"><anim name=\"run\" start=\"0\" end=\"15\"/>"
        "<anim name=\"walk\" start=\"2\" end=\"13\"/></actor>";
    Write(sTitle + "body.actor", def.data(), def.size());
    gfx::MeshManager::m_pInstance = new gfx::MeshManager();
    gfx::AnimationManager::m_pInstance = new gfx::AnimationManager();
    gfx::MaterialManager::m_pInstance = new gfx::MaterialManager();
}

class Crowd {
public:
    // The octree is given the scene's address, so m_scene has to stay declared ahead of m_octree:
    // members are built in declaration order and destroyed in reverse.
    Crowd() : m_octree(&m_scene, math::Vec3D(-128, -128, -128), math::Vec3D(128, 128, 128), 4)
    {
        for (int i = 0; i < kActors; ++i) {
            scene::Actor* a = m_scene.CreateActor("body.actor", "a", math::Vec3D(), math::Vec3D());
            // Ten columns and five rows, 8 apart: actor 0 stands at (-40, -20) and actor 49 at
            // (32, 12), well inside the octree's box.
            a->SetPos(math::Fixed((i % 10) * 8 - 40), math::Fixed((i / 10) * 8 - 20), math::Fixed(1));
            a->SetAnimTrackWeight(1, math::Fixed(1), math::Fixed());
            // Track 0 goes from run to walk and track 1 from walk to run. The first call of each
            // pair passes a zero time and the second 1000, of which 500 is set as elapsed below.
            a->SetAnim("run", math::Fixed(), 0, false, math::Fixed(-1));
            a->SetAnim("walk", math::Fixed(1000), 0, false, math::Fixed(-1));
            a->SetAnim("walk", math::Fixed(), 1, false, math::Fixed(-1));
            a->SetAnim("run", math::Fixed(1000), 1, false, math::Fixed(-1));
            // Both fades half way, so every frame blends four samples of
            // real weight.
            for (int t = 0; t < 2; ++t) a->m_lTracks[uint32_t(t)]->m_fBlendElapsed = math::Fixed(500);
            m_actors.push_back(a);
        }
        for (int l = 0; l < kLights; ++l) {
            scene::PointLight* p = new scene::PointLight(&m_scene, math::Fixed(6));
            // The lights form a row from x -35 to 35 with y cycling through 0, 1 and 2, which puts
            // them between the actor rows at y -4 and 4.
            p->SetPos(math::Fixed(l * 10 - 35), math::Fixed(l % 3), math::Fixed(1));
            m_lights.push_back(p);
        }
    }
    int32_t Frame()
    {
        // The tick flips between 1 and 0, so the lights step by +64 and then -64 raw units (about
        // 0.001). They are back in place after two frames, and the scene doesn't drift however
        // many iterations run.
        m_iTick ^= 1;
        const math::Fixed step = math::Fixed::FromRaw(m_iTick ? 64 : -64);
        for (scene::PointLight* l : m_lights) l->Translate(step, math::Fixed(), math::Fixed());
        // Runs after the lights have moved and before the actors are updated, so the light counts
        // summed below belong to this frame's positions.
        m_octree.UpdateScene();
        int32_t sum = 0;
        for (scene::Actor* a : m_actors) {
            a->Update(math::Fixed(1.0 / 30));
            sum += a->m_iAttachedLightCount;
        }
        return sum;
    }
    // Asks for the file that body.actor names. The caller gets a plain pointer with no share in
    // ownership, so BM_SkeletonCallsAlone keeps its Crowd alive while using it.
    gfx::Mesh* Mesh() { return gfx::MeshManager::m_pInstance->CreateMesh("body.daebin").get(); }

    scene::Scene3D m_scene;
    scene::OctreeSceneManager m_octree;
    std::vector<scene::Actor*> m_actors;
    std::vector<scene::PointLight*> m_lights;
    int m_iTick = 0;
};

// Written by BM_SkeletonCallsAlone and read by BM_Actors, so the reference must be registered
// first. It stays 0 when a filter leaves the reference out.
double s_dSkeletonSecondsPerFrame = 0;

void BM_SkeletonCallsAlone(benchmark::State& p_state)
{
    Setup();
    Crowd crowd;
    gfx::Mesh* mesh = crowd.Mesh();
    gfx::Skeleton* s = mesh->m_pSkeleton;
    gfx::SubMesh* sub = mesh->GetSubMeshWithIndex(0);
    // Sized before the allocation count is first read, so this buffer isn't charged to the frames.
    std::vector<math::Matrix4> palette(kBones);
    math::Fixed cursor;
    const long before = g_iAllocations.load();
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : p_state) {
        cursor = cursor + math::Fixed::FromRaw(65536);
        // The cursor runs 1 to 12, then 0, and repeats. With the offsets below, the largest value
        // passed is 14, still under the last frame, 15.
        if (cursor > math::Fixed(12)) cursor = math::Fixed();
        for (int a = 0; a < kActors; ++a) {
            // All the passes share one skeleton, so the previous actor's blend has to be cleared
            // first.
            s->ClearBlendData();
            s->BlendTransforms(math::Fixed(1), cursor, false, -1, -1);
            // The k-th call passes 1/k: 1, 0.5, 0.3333, 0.25. In a running mean made of successive
            // lerps, these weights leave each of four samples a quarter.
            s->BlendTransforms(math::Fixed(0.5), cursor + math::Fixed(1), false, -1, -1);
            s->BlendTransforms(math::Fixed(0.3333), cursor + math::Fixed(2), false, -1, -1);
            s->BlendTransforms(math::Fixed(0.25), cursor, false, -1, -1);
            s->GetMatricesFromBlendTransforms(palette.data(), sub, 0);
        }
        benchmark::DoNotOptimize(palette[kBones - 1][12]);
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read before the counters are filled in, because adding a counter can itself allocate.
    const long allocations = g_iAllocations.load() - before;
    p_state.counters["allocs_per_frame"] = frames > 0 ? double(allocations) / frames : 0.0;
    if (allocations != 0) p_state.SkipWithError("a steady frame allocated");
    s_dSkeletonSecondsPerFrame = frames > 0 ? seconds / frames : 0;
}
BENCHMARK(BM_SkeletonCallsAlone)->Unit(benchmark::kMicrosecond);

void BM_Actors(benchmark::State& p_state)
{
    Setup();
    Crowd crowd;
    // An even number of warm-up frames leaves the lights where they started, after both of their
    // positions have been visited twice.
    for (int i = 0; i < 4; ++i) crowd.Frame();  // cells made, lights filed
    const long before = g_iAllocations.load();
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : p_state) {
        benchmark::DoNotOptimize(crowd.Frame());
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long allocations = g_iAllocations.load() - before;
    p_state.counters["allocs_per_frame"] = frames > 0 ? double(allocations) / frames : 0.0;
    if (allocations != 0) p_state.SkipWithError("a steady frame allocated");
    const double actors = frames > 0 ? seconds / frames : 0;
    // No ratio is reported without a reference time. For example, 300 us per actor frame over 200
    // us for the skeleton calls gives 1.5, the extra half being the scene graph, lights and
    // octree.
    if (actors > 0 && s_dSkeletonSecondsPerFrame > 0)
        p_state.counters["actors_over_skeleton"] = actors / s_dSkeletonSecondsPerFrame;
}
BENCHMARK(BM_Actors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
