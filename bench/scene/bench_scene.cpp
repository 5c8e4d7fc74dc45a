// A scene of 10,000 nodes (100 trees of a root, 9 children and 90
// grandchildren). Each frame 1% of the nodes move, chosen by a fixed
// generator, and every node's world transform is read. The lazy scene
// rebuilds only the moved subtrees; the reference marks every node dirty each
// frame, the eager recompute of all a scene without the dirty marks would do.
// BM_Lazy reports the ratio of the two frame times, and both count heap
// allocations: a steady frame must make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "memory/MEM_sys.h"
#include "scene/SCN_Node.h"

#include "CountingNew.h"

namespace {

constexpr int kTrees = 100;
constexpr int kChildren = 9;
constexpr int kGrandchildren = 10;
constexpr int kMovedPerFrame = 100;

class Forest {
public:
    Forest()
    {
        m_nodes.reserve(kTrees * (1 + kChildren + kChildren * kGrandchildren));
        for (int t = 0; t < kTrees; ++t) {
            scene::Node* root = Add(nullptr, false);
            m_roots.push_back(root);
            root->SetPos(math::Fixed(t), math::Fixed(), math::Fixed());
            for (int c = 0; c < kChildren; ++c) {
                scene::Node* child = Add(root, true);
                child->SetPos(math::Fixed(1), math::Fixed(c), math::Fixed());
                child->RotateZ(math::Fixed::FromRaw(c * 7000));
                for (int g = 0; g < kGrandchildren; ++g) {
                    scene::Node* leaf = Add(child, true);
                    leaf->SetPos(math::Fixed(g), math::Fixed(1), math::Fixed(1));
                    leaf->SetScale(math::Fixed::FromRaw(0x8000 + g * 1000));
                }
            }
        }
    }
    ~Forest()
    {
        for (scene::Node* root : m_roots) delete root;
    }

    // Moves the next 1% of the nodes, then reads every world transform.
    int32_t Frame()
    {
        for (int i = 0; i < kMovedPerFrame; ++i) {
            m_uSeed = m_uSeed * 1664525u + 1013904223u;
            scene::Node* n = m_nodes[(m_uSeed >> 8) % m_nodes.size()];
            n->Translate(math::Fixed::FromRaw(64), math::Fixed(), math::Fixed::FromRaw(-64));
        }
        // A checksum that keeps the transforms alive; it wraps, so it is summed unsigned.
        uint32_t sum = 0;
        for (scene::Node* n : m_nodes) sum += static_cast<uint32_t>(n->GetTransform()[12].Raw());
        return static_cast<int32_t>(sum);
    }
    void MarkAll()
    {
        for (scene::Node* root : m_roots) root->SetDirtyTransform();
    }
    size_t Count() const { return m_nodes.size(); }

private:
    scene::Node* Add(scene::Node* p_pParent, bool p_bOwned)
    {
        scene::Node* n = new scene::Node(nullptr, p_bOwned);
        if (p_pParent) p_pParent->AddChild(n);
        m_nodes.push_back(n);
        return n;
    }

    std::vector<scene::Node*> m_roots;
    std::vector<scene::Node*> m_nodes;
    uint32_t m_uSeed = 23;
};

double s_dEagerSecondsPerFrame = 0;

template <bool kEager>
double RunFrames(benchmark::State& p_state)
{
    Forest forest;
    forest.Frame();  // every node built once
    const long before = g_iAllocations.load();
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : p_state) {
        if (kEager) forest.MarkAll();
        benchmark::DoNotOptimize(forest.Frame());
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long allocations = g_iAllocations.load() - before;
    p_state.counters["nodes"] = static_cast<double>(forest.Count());
    p_state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
    if (allocations != 0) p_state.SkipWithError("a steady frame allocated");
    return frames > 0 ? seconds / frames : 0;
}

void BM_EagerRecomputeAll(benchmark::State& p_state)
{
    s_dEagerSecondsPerFrame = RunFrames<true>(p_state);
}
BENCHMARK(BM_EagerRecomputeAll)->Unit(benchmark::kMicrosecond);

void BM_Lazy(benchmark::State& p_state)
{
    const double lazy = RunFrames<false>(p_state);
    if (lazy > 0 && s_dEagerSecondsPerFrame > 0) p_state.counters["eager_over_lazy"] = s_dEagerSecondsPerFrame / lazy;
}
BENCHMARK(BM_Lazy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
