// Vornak sprite frames. Update: 1,000 sprites of one layout stepping a looping
// animation each frame (frame events and sounds reach a controller), against a
// plain loop that only advances per-sprite frame counters. A counting allocator
// checks that a steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchMedian.h"
#include "CountingNew.h"
#include "StandIn.h"
#include "VnkbWriter.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "vornak/VNK_Sprite.h"

namespace {

using namespace vnktest;
using vornak::Sprite;

constexpr int kSprites = 1000;
constexpr int32_t kFrameStep = 1092;  // 1/60 s

void Setup()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    char szTemplate[] = "/tmp/zoq_bench_vornak_XXXXXX";
    standin::SetTitlePath(std::string(mkdtemp(szTemplate)) + "/");
    standin::SetDebugEcho(false);
    io::File::SetFilenamePrefix("");
    mem::CreateMasterHeap(0x2000000);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
}

Bytes PackedFile()
{
    WFile f;
    WAnim a;
    a.name = "run";
    a.type = 1;
    a.fps = Fx(24);
    for (int i = 0; i < 8; ++i) {
        WFrame fr;
        for (int n = 0; n < 3; ++n) {
            WNode q;
            q.name = "part" + std::to_string(n);
            q.resource = "art/none.png";
            fr.nodes.push_back(q);
        }
        fr.onEnter.present = true;
        fr.onEnter.name = "step";
        fr.sound = "tap";
        a.frames.push_back(fr);
    }
    f.anims.push_back(a);
    return WritePacked(f);
}

Bytes KeyframedFile()
{
    WFile f;
    WNPAnim a;
    a.name = "run";
    a.type = 1;
    a.fps = Fx(24);
    a.lastFrame = 7;
    for (int n = 0; n < 3; ++n) {
        WNPNode node;
        node.name = "part" + std::to_string(n);
        WKey k0, k1;
        k0.components = k1.components = 0xff;
        k1.frame = 7;
        k1.position[0] = Fx(20);
        node.keys = {k0, k1};
        WAtlas at;
        at.image = "art/none.png";
        node.atlases = {at};
        a.nodes.push_back(node);
    }
    for (int i = 0; i < 8; ++i) a.onEnter.push_back(WEntry{i, WEvent{true, "step", {}}});
    for (int i = 0; i < 8; ++i) a.sounds.push_back(WSound{i, "tap"});
    f.npAnims.push_back(a);
    return WriteKeyframed(f);
}

struct CountingController : Sprite::Controller {
    void VornakPlaySound(const char*) override { ++sounds; }
    void VornakFrameOnEnter(const char*, Sprite::Param*, int) override { ++events; }
    long sounds = 0, events = 0;
};

void Update1000(benchmark::State& p_state, const Bytes& p_file, const char* p_szPath)
{
    Setup();
    Sprite::Preload(
        p_szPath,
        [&] {
            char* p = new char[p_file.size()];
            std::memcpy(p, p_file.data(), p_file.size());
            return p;
        }(),
        int(p_file.size()));
    CountingController controller;
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < kSprites; ++i) {
        sprites.emplace_back(new Sprite(p_szPath, nullptr));
        sprites.back()->m_pController = &controller;
        sprites.back()->Update(math::Fixed::FromRaw(kFrameStep * (i % 7)));
    }
    const long before = g_iAllocations.load();
    long frames = 0;
    for (auto _ : p_state) {
        for (auto& s : sprites) s->Update(math::Fixed::FromRaw(kFrameStep));
        ++frames;
    }
    const long allocs = g_iAllocations.load() - before;
    p_state.counters["ns_per_sprite"] =
        benchmark::Counter(double(frames) * kSprites, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    p_state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
    p_state.counters["events"] = double(controller.events);
    sprites.clear();
    Sprite::Unload(p_szPath);
    if (allocs != 0) p_state.SkipWithError("a steady update frame allocated");
}

void BM_UpdatePacked(benchmark::State& p_state)
{
    Update1000(p_state, PackedFile(), "bench/p.vnkb");
}
void BM_UpdateKeyframed(benchmark::State& p_state)
{
    Update1000(p_state, KeyframedFile(), "bench/k.vnkb");
}

// The least any update must do: gather time and step a frame counter.
void BM_UpdateRef(benchmark::State& p_state)
{
    struct S {
        int32_t time, frame;
    };
    std::vector<S> s(kSprites, S{0, 0});
    for (auto _ : p_state) {
        for (S& x : s) {
            x.time += kFrameStep;
            while (x.time >= 2730) {
                x.time -= 2730;
                x.frame = (x.frame + 1) & 7;
            }
        }
        benchmark::DoNotOptimize(s.data());
    }
}

}  // namespace

BENCHMARK(BM_UpdatePacked)->Name("Update1000Packed/ours");
BENCHMARK(BM_UpdateRef)->Name("Update1000Packed/ref");
BENCHMARK(BM_UpdateKeyframed)->Name("Update1000Keyframed/ours");
BENCHMARK(BM_UpdateRef)->Name("Update1000Keyframed/ref");

int main(int argc, char** argv)
{
    benchsupport::MedianReporter reporter;
    benchsupport::RunWithMedians(argc, argv, reporter);
    reporter.PrintOursOverRef();
    benchmark::Shutdown();
    return 0;
}
