// 60 bone matrices of a POD model over two loops of a 100-frame animation,
// with the bone cache on ("ours") against off ("ref"), and the ratio of the
// two. Each timed run starts from an empty cache, so the first loop fills it
// and the second is served from it. A check run before the benchmarks
// confirms that the cached second loop computes no matrix (the model's frame
// is never touched, which every computation does) and allocates nothing.
//
// Loading a POD model of 20,000 and of 80,000 mesh nodes as a mesh (the
// reader, the parts, the skeleton and the node tree; "ours") against the
// reader alone ("ref"): the node tree costs each node a constant time, so
// the ratio stays the same from one size to the other, where a search of
// the tree per node made it grow with the node count.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <unistd.h>

#include "PodWriter.h"
#include "StandIn.h"
#include "gfx/3D/GFX_Mesh.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

#include "CountingNew.h"

namespace {

const int kBones = 60;
const int kFrames = 100;

// A mesh node and 60 bones in a tree four to six levels deep, each bone
// animated in position and rotation over 100 frames.
std::vector<unsigned char> SkeletonFile()
{
    podtest::Scene s = podtest::MeshScene("");
    s.frameCount = kFrames;
    s.nodes[0].positions = {0, 1, 0};
    for (int b = 0; b < kBones; ++b) {
        podtest::Node bone;
        bone.parent = b == 0 ? -1 : 1 + (b - 1) / 2;
        bone.animFlags = POD_ANIM_POSITIONS | POD_ANIM_ROTATIONS;
        for (int f = 0; f < kFrames; ++f) {
            const float a = 0.01f * float(f + b);
            bone.positions.insert(bone.positions.end(), {0.1f * float(b % 5), 0.5f + a, 0.25f});
            bone.rotations.insert(bone.rotations.end(), {0, a * 0.5f, 0, 1.0f - a * a * 0.125f});
        }
        bone.scales = {1, 1, 1, 0, 0, 0, 0};
        s.nodes.push_back(bone);
    }
    return podtest::WriteScene(s);
}

// A title folder of the run's own, made once; main removes it at the end.
const std::string& Title()
{
    static const std::string s_title = [] {
        char szTemplate[] = "/tmp/zoq_bench_gfx3d_XXXXXX";
        const std::string title = std::string(mkdtemp(szTemplate)) + "/";
        standin::SetTitlePath(title);
        standin::SetPlayerDataRoot(title);
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
        mem::CreateMasterHeap(0x700000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
        return title;
    }();
    return s_title;
}

void WriteTitleFile(const char* p_szName, const std::vector<unsigned char>& p_bytes)
{
    FILE* f = std::fopen((Title() + p_szName).c_str(), "wb");
    if (!f || std::fwrite(p_bytes.data(), 1, p_bytes.size(), f) != p_bytes.size()) std::abort();
    std::fclose(f);
}

struct Models {
    CPVRTModelPOD cached;
    CPVRTModelPOD uncached;
    Models()
    {
        WriteTitleFile("skeleton.pod", SkeletonFile());
        if (cached.ReadFromFile("skeleton.pod", nullptr, 0, true) != 0) std::abort();
        if (uncached.ReadFromFile("skeleton.pod", nullptr, 0, false) != 0) std::abort();
        std::remove((Title() + "skeleton.pod").c_str());
    }
};

Models& GetModels()
{
    static Models s_models;
    return s_models;
}

// One loop of the animation: every bone's skinning matrix at every frame.
void OneLoop(CPVRTModelPOD& p_model, PVRTMATRIXx* p_pOut)
{
    const SPODNode& mesh = p_model.nodes[0];
    for (int f = 0; f < kFrames; ++f) {
        p_model.SetFrame(f << 16);
        for (int b = 0; b < kBones; ++b) p_model.GetBoneWorldMatrix2(p_pOut[b], p_model, mesh, p_model.nodes[1 + b]);
    }
}

void EmptyCache(CPVRTModelPOD& p_model)
{
    std::memset(p_model.m_pEval->boneCacheValid, 0, p_model.m_pEval->boneCacheEntries);
}

void TwoLoops_ours(benchmark::State& p_state)
{
    CPVRTModelPOD& model = GetModels().cached;
    PVRTMATRIXx out[kBones];
    for (auto _ : p_state) {
        EmptyCache(model);
        OneLoop(model, out);
        OneLoop(model, out);
        benchmark::DoNotOptimize(out);
    }
}

void TwoLoops_ref(benchmark::State& p_state)
{
    CPVRTModelPOD& model = GetModels().uncached;
    PVRTMATRIXx out[kBones];
    for (auto _ : p_state) {
        OneLoop(model, out);
        OneLoop(model, out);
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(TwoLoops_ours)->Name("BoneMatrices2Loops/ours");
BENCHMARK(TwoLoops_ref)->Name("BoneMatrices2Loops/ref");

// A POD model of p_iNodes mesh nodes sharing one mesh, each the child of
// node (i - 1) / 2: a tree about 17 levels deep.
const char* NodesFile(int p_iNodes)
{
    static std::map<int, std::string> s_names;
    std::string& name = s_names[p_iNodes];
    if (name.empty()) {
        NotCounting pause;
        podtest::Scene s;
        s.meshNodeCount = uint32_t(p_iNodes);
        s.meshes = 1;
        for (int i = 0; i < p_iNodes; ++i) {
            podtest::Node n;
            n.index = 0;
            n.name = "n" + std::to_string(i);
            n.parent = i == 0 ? -1 : (i - 1) / 2;
            n.positions = {0, 1, 0};
            s.nodes.push_back(n);
        }
        name = "nodes" + std::to_string(p_iNodes) + ".pod";
        WriteTitleFile(name.c_str(), podtest::WriteScene(s));
    }
    return name.c_str();
}

void MeshLoad_ours(benchmark::State& p_state)
{
    const char* path = NodesFile(int(p_state.range(0)));
    NotCounting pause;  // loading allocates by design
    for (auto _ : p_state) {
        gfx::Mesh mesh(path);
        if (mesh.GetNumNodes() != 1) p_state.SkipWithError("the node tree is not one tree");
        benchmark::DoNotOptimize(mesh.m_pSkeleton);
    }
}

void MeshLoad_ref(benchmark::State& p_state)
{
    const char* path = NodesFile(int(p_state.range(0)));
    NotCounting pause;
    for (auto _ : p_state) {
        CPVRTModelPOD model;
        if (model.ReadFromFile(path, nullptr, 0, false) != 0) p_state.SkipWithError("the file does not read");
        benchmark::DoNotOptimize(model.nodes);
    }
}

BENCHMARK(MeshLoad_ours)->Name("PodMeshLoad20000/ours")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshLoad_ref)->Name("PodMeshLoad20000/ref")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshLoad_ours)->Name("PodMeshLoad80000/ours")->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshLoad_ref)->Name("PodMeshLoad80000/ref")->Arg(80000)->Unit(benchmark::kMillisecond);

// The cached second loop: no matrix computed (a computation always sets the
// model's frame, so a frame set to a sentinel between calls would change),
// no allocation, and the same matrices as the uncached model.
bool CheckSecondLoop()
{
    Models& m = GetModels();
    PVRTMATRIXx out[kBones], ref[kBones];
    EmptyCache(m.cached);
    OneLoop(m.cached, out);
    const long before = g_iAllocations.load();
    bool ok = true;
    const SPODNode& mesh = m.cached.nodes[0];
    for (int f = 0; f < kFrames && ok; ++f) {
        const int sentinel = (f << 16) | 0x1234;  // same whole frame
        for (int b = 0; b < kBones; ++b) {
            m.cached.SetFrame(sentinel);
            m.cached.GetBoneWorldMatrix2(out[b], m.cached, mesh, m.cached.nodes[1 + b]);
            if (m.cached.GetFrame() != sentinel) ok = false;
            m.uncached.SetFrame(f << 16);
            m.uncached.GetBoneWorldMatrix2(ref[b], m.uncached, m.uncached.nodes[0], m.uncached.nodes[1 + b]);
            if (std::memcmp(&out[b], &ref[b], sizeof(PVRTMATRIXx)) != 0) ok = false;
        }
    }
    const long allocations = g_iAllocations.load() - before;
    std::printf("cached second loop: %s, %ld allocations\n", ok ? "no matrix computed, same matrices" : "FAILED",
                allocations);
    return ok && allocations == 0;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& p_runs) override
    {
        ConsoleReporter::ReportRuns(p_runs);
        for (const Run& r : p_runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            m_times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double ours = m_times["BoneMatrices2Loops/ours"];
        const double ref = m_times["BoneMatrices2Loops/ref"];
        if (ref > 0) std::printf("\nratio cache on / cache off: %.3f (below 1: the cache is faster)\n", ours / ref);
        for (const char* size : {"20000", "80000"}) {
            const double load = m_times[std::string("PodMeshLoad") + size + "/ours"];
            const double read = m_times[std::string("PodMeshLoad") + size + "/ref"];
            if (read > 0) std::printf("ratio mesh load / reader alone, %s nodes: %.3f\n", size, load / read);
        }
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!CheckSecondLoop()) return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(Title());
    return 0;
}
