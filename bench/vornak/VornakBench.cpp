// Vornak sprite frames. Update: 1,000 sprites of one layout stepping a looping
// animation each frame (frame events and sounds reach a controller), against a
// plain loop that only advances per-sprite frame counters. A counting allocator
// checks that a steady frame allocates nothing. Pose: 200 moving sprites of 20
// nodes (half of them keyframed) posed and queued each frame, against the same
// 4,000 quads placed and queued by hand.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchMedian.h"
#include "CountingNew.h"
#include "StandIn.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "VnkbWriter.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "vornak/VNK_Sprite.h"

namespace {

using namespace vnktest;
using vornak::Sprite;

// Builds small sprite files in memory, preloads them under made-up paths and times the sprites
// made from those paths, one simulated frame per benchmark iteration. The measured runs advance or
// pose their sprites before reading g_iAllocations, and the difference after the timed loop
// decides whether the run fails. They destroy the sprites before unloading the file these were
// made from. The pose runs also point the static active queue at a local counter and set it back
// to null before that counter goes out of scope. The reference runs do like work without Sprite.
constexpr int kSprites = 1000;
constexpr int32_t kFrameStep = 1092;  // 1/60 s

void Setup()
{
    // Google Benchmark can enter a function several times while it picks an iteration count, and
    // the process-wide heap must not be created again.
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
    // One event and one sound for each of the frames 0 to 7, matching what the packed file stores
    // inside its frames.
    for (int i = 0; i < 8; ++i) a.onEnter.push_back(WEntry{i, WEvent{true, "step", {}}});
    for (int i = 0; i < 8; ++i) a.sounds.push_back(WSound{i, "tap"});
    f.npAnims.push_back(a);
    return WriteKeyframed(f);
}

// Does no more than count, so the timed loop pays for the calls and not for handling them. Sprites
// hold a bare pointer to it, so it has to outlive them.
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
        // Starts the sprites 0 to 6 steps apart so that they don't all change frame in the same
        // update. At 24 fps a frame lasts about 2730 raw units, so a start of 3 steps (3276) is
        // already past one frame.
        sprites.back()->Update(math::Fixed::FromRaw(kFrameStep * (i % 7)));
    }
    const long before = g_iAllocations.load();
    long frames = 0;
    for (auto _ : p_state) {
        for (auto& s : sprites) s->Update(math::Fixed::FromRaw(kFrameStep));
        ++frames;
    }
    const long allocs = g_iAllocations.load() - before;
    // An inverted rate is elapsed seconds over sprite updates: 100 frames of 1,000 sprites in 1 ms
    // give 1e-8 s, or 10 ns.
    p_state.counters["ns_per_sprite"] =
        benchmark::Counter(double(frames) * kSprites, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    p_state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
    p_state.counters["events"] = double(controller.events);
    sprites.clear();
    Sprite::Unload(p_szPath);
    // The test is on the total, not the average, so one allocation in the whole loop fails the
    // run.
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
            // 2730 is 65536 / 24 cut to a whole number, one frame at 24 fps. The time runs 1092,
            // 2184, 3276: the third step passes the limit, moves on a frame and keeps 546, so the
            // frame changes twice in five steps.
            while (x.time >= 2730) {
                x.time -= 2730;
                // The mask wraps 7 to 0 and works because the frame count, 8, is a power of two.
                x.frame = (x.frame + 1) & 7;
            }
        }
        benchmark::DoNotOptimize(s.data());
    }
}

constexpr int kPoseSprites = 200;
constexpr int kNodes = 20;

// A queue that only counts what is submitted.
class CountingQueue : public gfx::RenderQueue {
public:
    using gfx::RenderQueue::Add;
    // Ignores the renderable, so drawing cost stays out of the timing. The using line keeps any
    // other Add overloads of the base visible beside this one.
    void Add(gfx::Renderable*) override { ++m_lCount; }
    long m_lCount = 0;
};

Bytes PosePackedFile()
{
    WFile f;
    WAnim a;
    a.name = "walk";
    a.type = 1;
    for (int i = 0; i < 4; ++i) {
        WFrame fr;
        for (int n = 0; n < kNodes; ++n) {
            WNode q;
            q.name = "n" + std::to_string(n);
            q.resource = "art/none.png";
            q.atlasX = int16_t(8 * (n % 4));
            q.matrix[12] = Fx(n * 3 + i);
            q.matrix[13] = Fx(n);
            fr.nodes.push_back(q);
        }
        a.frames.push_back(fr);
    }
    f.anims.push_back(a);
    return WritePacked(f);
}

Bytes PoseKeyframedFile()
{
    WFile f;
    WNPAnim a;
    a.name = "walk";
    a.type = 1;
    a.lastFrame = 3;
    for (int n = 0; n < kNodes; ++n) {
        WNPNode node;
        node.name = "n" + std::to_string(n);
        // Integer division builds a tree four wide: nodes 1 to 4 hang on 0, node 5 on 1, node 19
        // on 4. A parent's index is below its child's.
        node.parent = int16_t(n == 0 ? -1 : (n - 1) / 4);
        node.childCount = 0;
        WKey k0, k1;
        k0.components = k1.components = 1 | 4 | 16;
        k1.frame = 3;
        k0.position[0] = Fx(n);
        k1.position[0] = Fx(n + 6);
        k1.rotation[2] = Fx(30);
        node.keys = {k0, k1};
        WAtlas at;
        at.image = "art/none.png";
        at.x = int16_t(8 * (n % 4));
        node.atlases = {at};
        a.nodes.push_back(node);
    }
    // Children follow their parents: node n's children are 4n+1 .. 4n+4.
    for (int n = 0; n < kNodes; ++n) {
        int c = 0;
        // Adds 1 for each m whose parent is n. Node 4 gets 3 (17, 18 and 19), nodes 0 to 3 get 4
        // and the rest 0.
        for (int m = 1; m < kNodes; ++m) c += (m - 1) / 4 == n;
        a.nodes[size_t(n)].childCount = uint16_t(c);
    }
    f.npAnims.push_back(a);
    return WriteKeyframed(f);
}

void BM_PoseOurs(benchmark::State& p_state)
{
    Setup();
    for (auto& file : {std::make_pair(PosePackedFile(), "bench/pose_p.vnkb"),
                       std::make_pair(PoseKeyframedFile(), "bench/pose_k.vnkb")}) {
        char* p = new char[file.first.size()];
        std::memcpy(p, file.first.data(), file.first.size());
        Sprite::Preload(file.second, p, int(file.first.size()));
    }
    CountingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < kPoseSprites; ++i) {
        sprites.emplace_back(new Sprite(i % 2 ? "bench/pose_k.vnkb" : "bench/pose_p.vnkb", nullptr));
        sprites.back()->m_fRotation = math::Fixed::FromRaw(i * 300);
    }
    int frame = 0;
    auto runFrame = [&]() {
        for (int i = 0; i < kPoseSprites; ++i) {
            Sprite& s = *sprites[size_t(i)];
            s.Update(math::Fixed::FromRaw(kFrameStep));
            // The mask wraps x within 0 to 255: sprite 40 starts at 280 & 255 = 24.
            s.m_vPos = math::Vec2D(math::Fixed((i * 7 + frame) & 255), math::Fixed(i));
            // Marks the node poses stale so that Render works them out again; otherwise a frame
            // could reuse the last ones and time less than a full pose.
            s.m_bNodesValid = 0;
            s.Render(Sprite::RENDER_ALL, nullptr, nullptr);
        }
        ++frame;
    };
    // One untimed frame takes the allocations of first use, which the count must not include.
    runFrame();
    const long before = g_iAllocations.load();
    const long queuedBefore = queue.m_lCount;
    long frames = 0;
    for (auto _ : p_state) {
        runFrame();
        ++frames;
    }
    const long allocs = g_iAllocations.load() - before;
    // Uses the difference from queuedBefore, as the warm-up frame was counted too. One quad a node
    // gives 200 * 20 = 4,000.
    p_state.counters["quads_per_frame"] = frames ? double(queue.m_lCount - queuedBefore) / double(frames) : 0;
    p_state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
    sprites.clear();
    gfx::RenderQueue::m_pActive = nullptr;
    Sprite::Unload("bench/pose_p.vnkb");
    Sprite::Unload("bench/pose_k.vnkb");
    if (allocs != 0) p_state.SkipWithError("a steady pose frame allocated");
}

// The same 4,000 quads placed (a rotation about a hotspot and a translation)
// and queued by hand.
void BM_PoseRef(benchmark::State& p_state)
{
    Setup();
    CountingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    std::vector<std::unique_ptr<gfx::Quad2D>> quads;
    for (int i = 0; i < kPoseSprites * kNodes; ++i) {
        quads.emplace_back(new gfx::Quad2D(math::Fixed(8), math::Fixed(8)));
    }
    int frame = 0;
    for (auto _ : p_state) {
        for (int i = 0; i < kPoseSprites; ++i) {
            math::Matrix4 r;
            // One rotation serves all 20 nodes of a sprite, with the same raw angle as in
            // BM_PoseOurs.
            r.RotateZMatrix(math::Fixed::FromRaw(i * 300));
            for (int n = 0; n < kNodes; ++n) {
                gfx::Quad2D& q = *quads[size_t(i * kNodes + n)];
                math::Matrix4 t;
                t.TranslationMatrix(math::Fixed(n * 3), math::Fixed(n), math::Fixed());
                math::Matrix4 w = r * t;
                // Adding the sprite's position after the product keeps the rotation from turning
                // it.
                w[12] = w[12] + math::Fixed((i * 7 + frame) & 255);
                w[13] = w[13] + math::Fixed(i);
                q.UseSubImageFast(8 * (n % 4), 0, 8, 8);
                q.ForceWorldMatrix(w);
                q.SetColorFast(gfx::Color4b{255, 255, 255, 255});
                q.Render();
            }
        }
        ++frame;
    }
    gfx::RenderQueue::m_pActive = nullptr;
}

}  // namespace

BENCHMARK(BM_PoseOurs)->Name("Pose200x20/ours");
BENCHMARK(BM_PoseRef)->Name("Pose200x20/ref");
BENCHMARK(BM_UpdatePacked)->Name("Update1000Packed/ours");
// Registered twice, as the counter loop is the yardstick for both file kinds and each /ours name
// has a /ref of the same prefix.
BENCHMARK(BM_UpdateRef)->Name("Update1000Packed/ref");
BENCHMARK(BM_UpdateKeyframed)->Name("Update1000Keyframed/ours");
BENCHMARK(BM_UpdateRef)->Name("Update1000Keyframed/ref");

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
