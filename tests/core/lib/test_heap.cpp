/*
 * Checks a heap that manages caller-supplied storage, along with the global stack of current heaps
 * and the master heap. The tests compute exact byte offsets: a block is a 12-byte header followed
 * by user bytes rounded up to a multiple of 4, and the available bytes count free blocks with
 * their headers. FreeList reads the free blocks back, and refused calls are recognised by captured
 * debug lines. A heap asserts on destruction if allocations are live, so tests free everything or
 * call Reset before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "StandIn.h"
#include "ZUL_Debug.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace {

// HeapStorage aligned well beyond any alignment code.
struct alignas(512) HeapStorage {
    uint8_t bytes[8192];
};

// Position and full size of a free block, header space included; the offset counts from the start
// of the storage.
struct FreeBlock {
    uint32_t offset, size;
};

std::vector<FreeBlock> FreeList(const mem::Heap& p_heap)
{
    std::vector<FreeBlock> blocks;
    // The nodes lie inside the free blocks themselves, so the result is a snapshot that the next
    // Alloc or Free makes outdated.
    for (const mem::FreeMemoryNode* n = p_heap.GetFirstFreeNode(); n; n = p_heap.GetNextFreeNode(n)) {
        blocks.push_back(
            {static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(n) - p_heap.GetStorage()), n->m_uSize});
    }
    return blocks;
}

bool CapturedContains(const char* p_sText)
{
    // Lines pile up until they are cleared, so a test clears them first; otherwise an earlier
    // message could satisfy its check.
    for (const std::string& line : standin::CapturedDebugLines()) {
        if (line.find(p_sText) != std::string::npos) return true;
    }
    return false;
}

TEST(Heap, AllocatesFromTheHighEnd)
{
    HeapStorage s;
    mem::Heap heap(s.bytes, 1000);
    EXPECT_EQ(mem::Heap::GetAllocationOverhead(), 12u);
    EXPECT_EQ(heap.GetBytesAvailable(), 1000u);
    ASSERT_EQ(FreeList(heap).size(), 1u);
    uint8_t* p = static_cast<uint8_t*>(heap.Alloc(10));
    // 10 bytes round up to 12 and take a 12-byte header: 1000 - 24 = 976. The block is cut from
    // the top, so its header is at 976 and the user bytes start at 988.
    EXPECT_EQ(heap.GetBytesAvailable(), 976u);
    EXPECT_EQ(p, s.bytes + 976 + 12);
    EXPECT_EQ(heap.GetAllocationSize(p), 12u);
    // The largest block is given as usable bytes, after the header it would need.
    EXPECT_EQ(heap.GetLargestFreeMemoryBlock(), 976u - 12);
    heap.Free(p);
    EXPECT_EQ(heap.GetBytesAvailable(), 1000u);
}

// Bytes available after each allocation of a sequence, with its flags.
TEST(Heap, AvailableBytesAfterEachAllocation)
{
    struct Step {
        uint32_t size, flags;
        uint32_t available;  // after the step
        uint32_t recorded;   // GetAllocationSize
        uint32_t offset;     // user pointer - storage
    } steps[] = {
        {10, 0, 976, 12, 988}, {100, mem::kAllocLow, 864, 100, 12}, {1, 0, 848, 4, 972}, {0, 0, 836, 0, 960},
        {8, 4, 816, 8, 192},  // 64-byte alignment: the tail is no multiple of 64, so it stays low
    };
    HeapStorage s;
    mem::Heap heap(s.bytes, 1000);
    std::vector<void*> live;
    // Each step builds on the blocks of the steps before. Size 0 still costs a header and yields a
    // pointer: 848 - 12 = 836. In the last step the free block starts at 112; a user address of
    // 128 would leave just 4 bytes in front of the header, and the block lands at 192, its header
    // at 180.
    for (const Step& st : steps) {
        uint8_t* p = static_cast<uint8_t*>(heap.Alloc(st.size, st.flags, 0));
        ASSERT_NE(p, nullptr);
        live.push_back(p);
        EXPECT_EQ(heap.GetBytesAvailable(), st.available) << st.size;
        EXPECT_EQ(heap.GetAllocationSize(p), st.recorded) << st.size;
        EXPECT_EQ(static_cast<uint32_t>(p - s.bytes), st.offset) << st.size;
    }
    for (void* p : live) heap.Free(p);
    EXPECT_EQ(heap.GetBytesAvailable(), 1000u);
}

TEST(Heap, SmallTailIsAbsorbed)
{
    struct Case {
        uint32_t request;  // from a free block of 40 bytes (28 of user space)
        uint32_t recorded;
    } cases[] = {{24, 28}, {20, 28}, {16, 16}, {28, 28}};
    // Requests of 24 and 20 would leave tails of 4 and 8 bytes, less than a header, so the block
    // takes them and records 28. A request of 16 leaves 12 bytes, which stay free. Callers may
    // therefore see a recorded size above the one they asked for.
    for (const Case& c : cases) {
        HeapStorage s;
        mem::Heap heap(s.bytes, 40);
        void* p = heap.Alloc(c.request, mem::kAllocLow, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(heap.GetAllocationSize(p), c.recorded) << c.request;
        EXPECT_EQ(heap.GetBytesAvailable(), 40u - 12 - c.recorded);
        heap.Free(p);
        EXPECT_EQ(heap.GetBytesAvailable(), 40u);
    }
}

TEST(Heap, FreeingInAnyOrderCoalesces)
{
    const int kBlocks = 5;
    int order[kBlocks] = {0, 1, 2, 3, 4};
    int permutations = 0;
    do {
        HeapStorage s;
        mem::Heap heap(s.bytes, 1024);
        void* p[kBlocks];
        // The sizes differ, so a merge that uses the wrong block's size shows up in the total.
        for (int i = 0; i < kBlocks; ++i) p[i] = heap.Alloc(16 + 8 * i);
        for (int i = 0; i < kBlocks; ++i) heap.Free(p[order[i]]);
        std::vector<FreeBlock> blocks = FreeList(heap);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].offset, 0u);
        EXPECT_EQ(blocks[0].size, 1024u);
        EXPECT_EQ(heap.GetBytesAvailable(), 1024u);
        ++permutations;
    } while (std::next_permutation(order, order + kBlocks));
    // The order starts sorted, so next_permutation passes through all 5! = 120 orders.
    EXPECT_EQ(permutations, 120);
}

TEST(Heap, MiddleFreedLastJoinsThreeBlocks)
{
    HeapStorage s;
    mem::Heap heap(s.bytes, 96);
    // Three blocks of 20 + 12 bytes fill the 96 exactly, so no other free space can hide a missed
    // merge.
    void* a = heap.Alloc(20, mem::kAllocLow, 0);
    void* b = heap.Alloc(20, mem::kAllocLow, 0);
    void* c = heap.Alloc(20, mem::kAllocLow, 0);
    heap.Free(a);
    heap.Free(c);
    EXPECT_EQ(FreeList(heap).size(), 2u);
    // b borders a free block on both sides, so freeing it has to join below and above in one call.
    heap.Free(b);
    std::vector<FreeBlock> blocks = FreeList(heap);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, 96u);
}

TEST(Heap, FlagsAlignmentAndZeroing)
{
    HeapStorage s;
    // The storage is filled with a nonzero pattern first, so zero bytes can only come from
    // kAllocZero.
    std::memset(s.bytes, 0xAB, sizeof(s.bytes));
    mem::Heap heap(s.bytes, sizeof(s.bytes));
    for (uint32_t code = 0; code < 8; ++code) {
        for (uint32_t low = 0; low < 2; ++low) {
            // The alignment code sits in the low bits of the flags and is combined with the others
            // by or.
            uint8_t* p = static_cast<uint8_t*>(heap.Alloc(40, code | mem::kAllocZero | (low ? mem::kAllocLow : 0), 0));
            ASSERT_NE(p, nullptr);
            // Code 0 means 4 bytes, and each further code doubles that, up to 512 for code 7.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (4u << code), 0u) << code;
            for (int i = 0; i < 40; ++i) ASSERT_EQ(p[i], 0) << code;
        }
    }
    standin::SetDebugCapture(true);
    standin::ClearCapturedDebugLines();
    EXPECT_EQ(heap.Alloc(8, 9, 0), nullptr);  // codes beyond the table are refused
    EXPECT_TRUE(CapturedContains("alignment code 9"));
    standin::SetDebugCapture(false);
    // The sixteen blocks were not freed one by one; Reset drops them all, so the destructor finds
    // the heap empty.
    heap.Reset();
}

TEST(Heap, FailuresLeaveTheHeapUnchanged)
{
    HeapStorage s;
    mem::Heap heap(s.bytes, 200);
    void* a = heap.Alloc(50);
    uint32_t before = heap.GetBytesAvailable();
    std::vector<FreeBlock> list = FreeList(heap);
    EXPECT_EQ(heap.Alloc(500), nullptr);
    // The header and rounding added to this size can run past 32 bits. Without a check before the
    // sum, the request would look small enough to fit.
    EXPECT_EQ(heap.Alloc(0xFFFFFFF0u, 0, 0), nullptr);  // would wrap to a tiny block
    EXPECT_EQ(heap.GetBytesAvailable(), before);
    EXPECT_EQ(FreeList(heap).size(), list.size());

    struct Oom {
        static void Report(void* p_pData, uint32_t p_uSize) { *static_cast<uint32_t*>(p_pData) = p_uSize; }
    };
    uint32_t reported = 0;
    // The second argument comes back as the callback's first, which lets a plain static function
    // write to a local variable.
    heap.SetOutOfMemoryCallback(Oom::Report, &reported);
    EXPECT_EQ(heap.Alloc(301), nullptr);
    // The callback receives the size rounded up to 4, here 301 to 304, without the 12 header
    // bytes.
    EXPECT_EQ(reported, 304u);
    heap.Free(a);
}

TEST(Heap, BadFreesAreRefused)
{
    HeapStorage s;
    mem::Heap heap(s.bytes, 512);
    uint8_t* p = static_cast<uint8_t*>(heap.Alloc(32));
    standin::SetDebugCapture(true);
    standin::ClearCapturedDebugLines();
    heap.Free(p);
    heap.Free(p);  // twice
    EXPECT_TRUE(CapturedContains("freed twice"));
    uint8_t outside[32] = {};
    // The 16 bytes in front leave room for a header, so even a look at the place where one would
    // be stays inside the array.
    heap.Free(outside + 16);
    EXPECT_TRUE(CapturedContains("did not hand out"));
    standin::SetDebugCapture(false);
    EXPECT_EQ(heap.GetBytesAvailable(), 512u);
    EXPECT_EQ(FreeList(heap).size(), 1u);
}

// A block freed into its free neighbour and handed out again inside a larger
// block: its old header lies untouched in the new block's bytes, and a second
// free of it must not give those live bytes back.
TEST(Heap, SecondFreeOfABlockHandedOutAgainInsideAnotherIsRefused)
{
    const struct {
        bool bLowerFirst;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bLowerFirst ? "lower block freed first" : "upper block freed first");
        HeapStorage s;
        mem::Heap heap(s.bytes, 512);
        // Three 44-byte blocks from the low end: [0, 44), [44, 88), [88, 132).
        uint8_t* lower = static_cast<uint8_t*>(heap.Alloc(32, mem::kAllocLow, 0));
        uint8_t* upper = static_cast<uint8_t*>(heap.Alloc(32, mem::kAllocLow, 0));
        uint8_t* guard = static_cast<uint8_t*>(heap.Alloc(32, mem::kAllocLow, 0));
        ASSERT_EQ(upper, s.bytes + 44 + 12);
        heap.Free(c.bLowerFirst ? lower : upper);
        // Both orders are tried because the block freed second merges with a neighbour above it in
        // one case and below it in the other.
        heap.Free(c.bLowerFirst ? upper : lower);
        // One block over both, its bytes left as they were.
        uint8_t* big = static_cast<uint8_t*>(heap.Alloc(76, mem::kAllocLow, 0));
        // 76 + 12 = 88 bytes cover both old blocks exactly. The old header of upper, at offset 44,
        // now lies among the user bytes of big.
        ASSERT_EQ(big, s.bytes + 12);
        const uint32_t available = heap.GetBytesAvailable();
        // 88 bytes belong to big and 44 to guard, which leaves 380.
        ASSERT_EQ(available, 512u - 88 - 44);
        standin::SetDebugCapture(true);
        standin::ClearCapturedDebugLines();
        heap.Free(upper);
        standin::SetDebugCapture(false);
        EXPECT_TRUE(CapturedContains("freed twice"));
        EXPECT_EQ(heap.GetBytesAvailable(), available);
        ASSERT_EQ(FreeList(heap).size(), 1u);
        // The only free block still begins right after guard, so nothing inside big was put on the
        // list.
        EXPECT_EQ(FreeList(heap)[0].offset, 132u);
        // The next block comes from the free space above, not from inside the live one.
        uint8_t* next = static_cast<uint8_t*>(heap.Alloc(32, mem::kAllocLow, 0));
        EXPECT_EQ(next, s.bytes + 132 + 12);
        heap.Free(next);
        heap.Free(big);
        heap.Free(guard);
        EXPECT_EQ(heap.GetBytesAvailable(), 512u);
    }
}

TEST(Heap, BigAllocIsReported)
{
    std::vector<uint8_t> big(0x50000);
    // The storage is larger than the request, so the allocation succeeds: the message is a notice,
    // not a refusal.
    mem::Heap heap(big.data(), static_cast<uint32_t>(big.size()));
    standin::SetDebugCapture(true);
    standin::ClearCapturedDebugLines();
    void* p = heap.Alloc(0x40001);
    EXPECT_TRUE(CapturedContains("BIG ALLOC"));
    ASSERT_FALSE(standin::CapturedDebugLines().empty());
    EXPECT_EQ(standin::CapturedDebugLines().front(), "BIG ALLOC");  // the whole entry, as written
    standin::SetDebugCapture(false);
    EXPECT_NE(p, nullptr);
    heap.Free(p);
}

TEST(Heap, SplitAndSubHeaps)
{
    HeapStorage s;
    mem::Heap heap(s.bytes, 4096);
    uint8_t* p = static_cast<uint8_t*>(heap.Alloc(100));
    // 90 rounds up to 92, and the 8 bytes left of 100 cannot hold a 12-byte header.
    EXPECT_EQ(heap.SplitAllocation(p, 90), nullptr);  // 8 bytes would remain
    uint8_t* q = static_cast<uint8_t*>(heap.SplitAllocation(p, 50));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(heap.GetAllocationSize(p), 52u);
    EXPECT_EQ(q, p + 52 + 12);
    // The new block's header comes out of the old user bytes: 100 - 52 - 12 = 36.
    EXPECT_EQ(heap.GetAllocationSize(q), 100u - 52 - 12);
    heap.Free(q);
    heap.Free(p);
    EXPECT_EQ(heap.GetBytesAvailable(), 4096u);

    mem::Heap* sub = heap.CreateSubHeap(1024, 0);
    ASSERT_NE(sub, nullptr);
    // The sub-heap's own bookkeeping is taken from the 1024 bytes requested, so slightly less is
    // left to allocate.
    EXPECT_GE(sub->GetBytesAvailable(), 1024u - mem::Heap::GetHeapOverhead());
    void* inner = sub->Alloc(64);
    EXPECT_NE(inner, nullptr);
    sub->Free(inner);
    heap.DestroySubHeap(sub);
    EXPECT_EQ(heap.GetBytesAvailable(), 4096u);
}

TEST(Heap, OperatorsUseTheHeap)
{
    HeapStorage s;
    mem::Heap heap(s.bytes, 1024);
    uint32_t* a = new (&heap) uint32_t[4];
    // Four elements of 4 bytes; an array of uint32_t needs no hidden element count in front.
    EXPECT_EQ(heap.GetAllocationSize(a), 16u);
    EXPECT_EQ(heap.GetBytesAvailable(), 1024u - 28);
    // A delete expression cannot pass the heap along, so the operator is called by name.
    operator delete[](a, &heap);
    EXPECT_EQ(heap.GetBytesAvailable(), 1024u);
    uint32_t* big = new (&heap) uint32_t[1000];
    EXPECT_EQ(big, nullptr);  // exhausted: null, not a throw
}

TEST(HeapDeathTest, DestroyingWithLiveAllocationsAsserts)
{
    // The heap is destroyed at the end of the inner block, in the death test's child process,
    // while the 8-byte allocation is still live. The pattern only has to match part of the output.
    EXPECT_DEATH(
        {
            HeapStorage s;
            mem::Heap heap(s.bytes, 256);
            heap.Alloc(8);
        },
        "Expression: m_pFree == m_pFreeTail && m_pFree == reinterpret_cast<FreeMemoryNode\\*>\\(m_pStorage\\)");
}

TEST(CurrentHeapStack, PushAndPopAreBounded)
{
    HeapStorage s;
    mem::Heap heap(s.bytes, 256);
    mem::Heap* before = mem::g_pCurrentHeap;
    // The depth is the index of the top entry, and -1 means empty. The test works from whatever
    // depth it finds and restores it, since the stack is global.
    int depth = mem::g_iCurrentHeapStackDepth;
    int pushed = 0;
    standin::SetDebugCapture(true);
    standin::ClearCapturedDebugLines();
    while (mem::PushCurrentHeap(&heap)) {
        ++pushed;
        EXPECT_EQ(mem::g_pCurrentHeap, &heap);
    }
    // From depth -1 the stack takes kCurrentHeapStackSize entries; each one already there takes a
    // push away. The refused push leaves the depth at the last index.
    EXPECT_EQ(pushed, mem::kCurrentHeapStackSize - 1 - depth);
    EXPECT_EQ(mem::g_iCurrentHeapStackDepth, mem::kCurrentHeapStackSize - 1);
    EXPECT_TRUE(CapturedContains("stack is full"));
    for (int i = 0; i < pushed; ++i) EXPECT_TRUE(mem::PopCurrentHeap());
    EXPECT_EQ(mem::g_pCurrentHeap, before);
    EXPECT_EQ(mem::g_iCurrentHeapStackDepth, depth);
    standin::SetDebugCapture(false);
}

TEST(CurrentHeapStack, MasterHeapIsTheBottomEntry)
{
    ASSERT_TRUE(mem::CreateMasterHeap(0x700000));
    ASSERT_NE(mem::g_pMasterHeap, nullptr);
    EXPECT_EQ(mem::g_pMasterHeap->GetBytesAvailable(), 0x700000u);
    // The checks for a null current heap and a refused pop below hold only if the stack is empty
    // here.
    ASSERT_EQ(mem::g_iCurrentHeapStackDepth, -1);
    EXPECT_TRUE(mem::PushCurrentHeap(mem::g_pMasterHeap));
    HeapStorage s;
    mem::Heap other(s.bytes, 256);
    EXPECT_TRUE(mem::PushCurrentHeap(&other));
    EXPECT_EQ(mem::g_pCurrentHeap, &other);
    EXPECT_TRUE(mem::PopCurrentHeap());
    EXPECT_EQ(mem::g_pCurrentHeap, mem::g_pMasterHeap);
    EXPECT_TRUE(mem::PopCurrentHeap());
    EXPECT_EQ(mem::g_pCurrentHeap, nullptr);
    EXPECT_FALSE(mem::PopCurrentHeap());  // nothing left: refused, no write below the stack
    // Both entries have been popped by now, so the stack no longer refers to the master heap when
    // it goes away.
    EXPECT_TRUE(mem::DestroyMasterHeap());
    EXPECT_EQ(mem::g_pMasterHeap, nullptr);
}

}  // namespace
