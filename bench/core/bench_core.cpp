// Core library against its natural references, run side by side. Each pair is
// named <case>/ours and <case>/ref; after the run the ratio of their times is
// printed (below 1 means ours is faster).
#include "BenchMedian.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ZUL_HashTable.h"
#include "ZUL_List.h"
#include "ZUL_String.h"
#include "memory/MEM_Heap.h"

namespace {

// Names like the managers' cache keys: texture and sound paths.
std::vector<std::string> MakeKeys(int p_iCount)
{
    std::vector<std::string> keys;
    const char* dirs[] = {"textures/gui/", "audio/sfx/", "sprites/", "fx/"};
    for (int i = 0; i < p_iCount; ++i) {
        // The multiplier 7919 shares no factor with 100000, so the 512 keys made here are all
        // different and none overwrites another. For i = 13 the product 102947 leaves 2947, and 13
        // % 4 picks the second folder, which gives audio/sfx/item_2947.png.
        keys.push_back(std::string(dirs[i % 4]) + "item_" + std::to_string(i * 7919 % 100000) + ".png");
    }
    return keys;
}

const int kKeys = 512;

// Fills the table before the timed loop, then looks up one key per iteration in insertion order,
// wrapping from 511 to 0. Only inserted keys are asked for, so this times hits and says nothing
// about misses.
void HashLookup_ours(benchmark::State& p_state)
{
    std::vector<std::string> keys = MakeKeys(kKeys);
    ZUL::HashTable<int> table(nullptr);
    for (int i = 0; i < kKeys; ++i) table[keys[i].c_str()] = i;
    size_t i = 0;
    int sum = 0;
    for (auto _ : p_state) {
        int v = 0;
        table.TryGetValue(keys[i].c_str(), v);
        sum += v;
        i = (i + 1) % keys.size();
    }
    // Using the sum after the loop keeps the compiler from dropping the lookups as dead work.
    benchmark::DoNotOptimize(sum);
}

void HashLookup_ref(benchmark::State& p_state)
{
    std::vector<std::string> keys = MakeKeys(kKeys);
    std::unordered_map<std::string, int> table;
    for (int i = 0; i < kKeys; ++i) table[keys[i]] = i;
    size_t i = 0;
    int sum = 0;
    for (auto _ : p_state) {
        auto it = table.find(keys[i]);
        if (it != table.end()) sum += it->second;
        i = (i + 1) % keys.size();
    }
    benchmark::DoNotOptimize(sum);
}

const int kAppends = 4096;

// The list is built and destroyed inside the timed loop, so an iteration pays for growing to 4096
// elements as well as for the stores. ListAppend_ref does the same with a vector that reserves
// nothing.
void ListAppend_ours(benchmark::State& p_state)
{
    for (auto _ : p_state) {
        ZUL::ExpList<int> list(64, nullptr);
        for (int i = 0; i < kAppends; ++i) list.Add(i);
        benchmark::DoNotOptimize(list.GetData());
    }
}

void ListAppend_ref(benchmark::State& p_state)
{
    for (auto _ : p_state) {
        std::vector<int> list;
        for (int i = 0; i < kAppends; ++i) list.push_back(i);
        benchmark::DoNotOptimize(list.data());
    }
}

// Pointer elements, as most lists of the engine hold.
void ListAppendPointers_ours(benchmark::State& p_state)
{
    // Only the addresses of these ints are stored; their values are never read. Being static, the
    // 4096 elements stay off the stack.
    static int s_aTargets[kAppends];
    for (auto _ : p_state) {
        ZUL::ExpList<int*> list(64, nullptr);
        for (int i = 0; i < kAppends; ++i) list.Add(&s_aTargets[i]);
        benchmark::DoNotOptimize(list.GetData());
    }
}

void ListAppendPointers_ref(benchmark::State& p_state)
{
    static int s_aTargets[kAppends];
    for (auto _ : p_state) {
        std::vector<int*> list;
        for (int i = 0; i < kAppends; ++i) list.push_back(&s_aTargets[i]);
        benchmark::DoNotOptimize(list.data());
    }
}

// A list of step 64 that grows by whole steps.
void ListAppendLinear_ours(benchmark::State& p_state)
{
    for (auto _ : p_state) {
        // With a step of 64 the capacity passes through 64, 128 and so on up to 4096, so 64 sizes
        // in all.
        ZUL::List<int> list(64, nullptr);
        for (int i = 0; i < kAppends; ++i) list.Add(i);
        benchmark::DoNotOptimize(list.GetData());
    }
}

void ListAppendLinear_ref(benchmark::State& p_state)
{
    // The same vector work is registered again under this case's name, so that
    // ListAppendLinear/ours has a partner to be compared with.
    ListAppend_ref(p_state);
}

// The per-frame case: emptied and refilled, capacity kept.
void ListRefill_ours(benchmark::State& p_state)
{
    // Declared outside the loop, unlike in the append cases: the first iteration grows the list
    // and later ones only refill it. Moved inside, this would measure ListAppendLinear again.
    ZUL::List<int> list(64, nullptr);
    for (auto _ : p_state) {
        list.Clear();
        for (int i = 0; i < kAppends; ++i) list.Add(i);
        benchmark::DoNotOptimize(list.GetData());
    }
}

void ListRefill_ref(benchmark::State& p_state)
{
    std::vector<int> list;
    for (auto _ : p_state) {
        list.clear();
        for (int i = 0; i < kAppends; ++i) list.push_back(i);
        benchmark::DoNotOptimize(list.data());
    }
}

const int kBlocks = 64;
// The eight sizes add up to 1476 bytes and 64 blocks go round them eight times, so 11808 bytes are
// requested at once, far below the 1 MiB given to the heap.
const uint32_t kSizes[8] = {12, 24, 200, 64, 16, 1024, 40, 96};

void HeapAllocFree_ours(benchmark::State& p_state)
{
    std::vector<uint8_t> storage(1 << 20);
    // The heap works in the memory of storage, so storage is declared first and destroyed last.
    // Every block is freed before an iteration ends, so the next one starts with none live.
    mem::Heap heap(storage.data(), static_cast<uint32_t>(storage.size()));
    void* blocks[kBlocks];
    for (auto _ : p_state) {
        for (int i = 0; i < kBlocks; ++i) blocks[i] = heap.Alloc(kSizes[i % 8]);
        // Free in an interleaved order so that blocks coalesce from both sides.
        for (int i = 0; i < kBlocks; i += 2) heap.Free(blocks[i]);
        for (int i = 1; i < kBlocks; i += 2) heap.Free(blocks[i]);
    }
}

void HeapAllocFree_ref(benchmark::State& p_state)
{
    void* blocks[kBlocks];
    for (auto _ : p_state) {
        for (int i = 0; i < kBlocks; ++i) blocks[i] = std::malloc(kSizes[i % 8]);
        // Lets the pointers escape, since a compiler may otherwise remove a malloc whose result is
        // only freed.
        benchmark::DoNotOptimize(blocks);
        for (int i = 0; i < kBlocks; i += 2) std::free(blocks[i]);
        for (int i = 1; i < kBlocks; i += 2) std::free(blocks[i]);
    }
}

// Last allocated, first freed: each freed block joins the free space at once.
void HeapAllocFreeLifo_ours(benchmark::State& p_state)
{
    std::vector<uint8_t> storage(1 << 20);
    mem::Heap heap(storage.data(), static_cast<uint32_t>(storage.size()));
    void* blocks[kBlocks];
    for (auto _ : p_state) {
        for (int i = 0; i < kBlocks; ++i) blocks[i] = heap.Alloc(kSizes[i % 8]);
        for (int i = kBlocks; i-- > 0;) heap.Free(blocks[i]);
    }
}

void HeapAllocFreeLifo_ref(benchmark::State& p_state)
{
    void* blocks[kBlocks];
    for (auto _ : p_state) {
        for (int i = 0; i < kBlocks; ++i) blocks[i] = std::malloc(kSizes[i % 8]);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBlocks; i-- > 0;) std::free(blocks[i]);
    }
}

void PrintPath_ours(benchmark::State& p_state)
{
    char buf[256];
    int i = 0;
    for (auto _ : p_state) {
        // The counter changes the text on each iteration. Even with a ten-digit number the path
        // has 34 characters, so the 256-byte buffer never cuts it short.
        benchmark::DoNotOptimize(str::print(buf, sizeof(buf), "%s/%s_%d.png", "textures/gui", "button", i++));
    }
}

void PrintPath_ref(benchmark::State& p_state)
{
    char buf[256];
    int i = 0;
    for (auto _ : p_state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof(buf), "%s/%s_%d.png", "textures/gui", "button", i++));
    }
}

void PrintFloat_ours(benchmark::State& p_state)
{
    char buf[64];
    double v = 0.125;
    for (auto _ : p_state) {
        benchmark::DoNotOptimize(str::print(buf, sizeof(buf), "%f %f", v, -v * 3));
        // Moves the inputs on, from 0.125 and -0.375 to about 0.126 and -0.378, so successive
        // iterations do not format the same pair.
        v += 0.001;
    }
}

// The reference prints the same five significant digits.
void PrintFloat_ref(benchmark::State& p_state)
{
    char buf[64];
    double v = 0.125;
    for (auto _ : p_state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof(buf), "%.5g %.5g", v, -v * 3));
        v += 0.001;
    }
}

}  // namespace

// Both lines of a pair must spell the part before the slash alike and end in ours or ref, as the
// ratio is taken between those two names.
BENCHMARK(HashLookup_ours)->Name("HashLookup/ours");
BENCHMARK(HashLookup_ref)->Name("HashLookup/ref");
BENCHMARK(ListAppend_ours)->Name("ListAppend/ours");
BENCHMARK(ListAppend_ref)->Name("ListAppend/ref");
BENCHMARK(ListAppendPointers_ours)->Name("ListAppendPointers/ours");
BENCHMARK(ListAppendPointers_ref)->Name("ListAppendPointers/ref");
BENCHMARK(ListAppendLinear_ours)->Name("ListAppendLinear/ours");
BENCHMARK(ListAppendLinear_ref)->Name("ListAppendLinear/ref");
BENCHMARK(ListRefill_ours)->Name("ListRefill/ours");
BENCHMARK(ListRefill_ref)->Name("ListRefill/ref");
BENCHMARK(HeapAllocFree_ours)->Name("HeapAllocFree/ours");
BENCHMARK(HeapAllocFree_ref)->Name("HeapAllocFree/ref");
BENCHMARK(HeapAllocFreeLifo_ours)->Name("HeapAllocFreeLifo/ours");
BENCHMARK(HeapAllocFreeLifo_ref)->Name("HeapAllocFreeLifo/ref");
BENCHMARK(PrintPath_ours)->Name("PrintPath/ours");
BENCHMARK(PrintPath_ref)->Name("PrintPath/ref");
BENCHMARK(PrintFloat_ours)->Name("PrintFloat/ours");
BENCHMARK(PrintFloat_ref)->Name("PrintFloat/ref");

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
