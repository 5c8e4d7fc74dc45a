#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "memory/MEM_Asan.h"
#include "memory/MEM_DynamicMemoryPool.h"
#include "memory/MEM_DynamicSimpleMemoryPool.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_MemoryPool.h"
#include "memory/MEM_SimpleMemoryPool.h"

namespace {

struct alignas(16) PoolStorage {
    uint8_t bytes[4096];
};

TEST(SimpleMemoryPool, HandsOutSlicesInAddressOrder)
{
    PoolStorage s;
    mem::SimpleMemoryPool pool(s.bytes, 48, 12);
    uint8_t* expected[] = {s.bytes, s.bytes + 12, s.bytes + 24, s.bytes + 36};
    for (uint8_t* e : expected) EXPECT_EQ(pool.Alloc(), e);
    EXPECT_EQ(pool.Alloc(), nullptr);
    pool.Free(s.bytes + 24);
    EXPECT_EQ(pool.Alloc(), s.bytes + 24);
    EXPECT_FALSE(pool.IsValidAllocAddress(s.bytes + 6));
    EXPECT_TRUE(pool.IsValidAllocAddress(s.bytes + 36));
    EXPECT_FALSE(pool.IsValidAllocAddress(s.bytes + 48));
    EXPECT_EQ(pool.Alloc(13u), nullptr);
    pool.Reset();
    EXPECT_EQ(pool.Alloc(12u), s.bytes);
}

TEST(SimpleMemoryPool, SlicesRoundUpAndPartialTailsAreNotUsed)
{
    PoolStorage s;
    mem::SimpleMemoryPool pool(s.bytes, 30, 10);  // slices of 12: two whole ones
    EXPECT_EQ(pool.GetSliceSize(), 12u);
    EXPECT_EQ(pool.Alloc(), s.bytes);
    EXPECT_EQ(pool.Alloc(), s.bytes + 12);
    EXPECT_EQ(pool.Alloc(), nullptr);
}

TEST(MemoryPool, SlicesCarryHeaders)
{
    PoolStorage s;
    const uint32_t size = mem::MemoryPool::ComputeRequiredSize(10, 3);
    EXPECT_EQ(size, 72u);
    mem::MemoryPool pool(s.bytes, size, 10);
    EXPECT_EQ(pool.GetSliceSize(), 12u);
    uint8_t* a = static_cast<uint8_t*>(pool.Alloc());
    EXPECT_EQ(a, s.bytes + 12);
    uint8_t* b = static_cast<uint8_t*>(pool.Alloc(12u));
    EXPECT_EQ(b, s.bytes + 36);
    EXPECT_EQ(pool.Alloc(13u), nullptr);
    pool.Free(a);
    uint32_t marker;
    mem::CopyBookkeeping(&marker, s.bytes, 4);  // a free slice is poisoned under the sanitizer
    EXPECT_EQ(marker, 0xBADA110Cu);
    EXPECT_EQ(pool.Alloc(), a);
    EXPECT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.Alloc(), nullptr);
}

// A slice size whose rounding passes 32 bits gives a pool without slices, not
// a slice of 0 bytes (a divide by zero) or one too small for its header.
TEST(MemoryPool, SliceSizesThatWrapWhenRoundedGiveNoSlices)
{
    const uint32_t sizes[] = {0xFFFFFFF1u, 0xFFFFFFF4u, 0xFFFFFFF8u, 0xFFFFFFFCu, 0xFFFFFFFDu, 0xFFFFFFFFu};
    for (uint32_t size : sizes) {
        PoolStorage s;
        mem::SimpleMemoryPool simple(s.bytes, sizeof(s.bytes), size);
        EXPECT_EQ(simple.Alloc(), nullptr) << size;
        EXPECT_EQ(simple.Alloc(4u), nullptr) << size;
        EXPECT_FALSE(simple.IsValidAllocAddress(s.bytes)) << size;
        mem::MemoryPool headed(s.bytes, sizeof(s.bytes), size);
        EXPECT_EQ(headed.Alloc(), nullptr) << size;
        EXPECT_EQ(headed.Alloc(4u), nullptr) << size;
        EXPECT_FALSE(headed.IsValidAllocAddress(s.bytes + 12)) << size;
    }
}

TEST(DynamicSimpleMemoryPool, GrowsAChunkAtATime)
{
    PoolStorage s;
    mem::Heap heap(s.bytes, sizeof(s.bytes));
    {
        mem::DynamicSimpleMemoryPool pool(&heap, 12, 2);
        const uint32_t chunk = mem::DynamicSimpleMemoryPool::kChunkHeaderSize + 24;
        void* a = pool.Alloc();
        EXPECT_EQ(sizeof(s.bytes) - heap.GetBytesAvailable(), chunk + 12);
        const mem::PoolChunk* first = pool.GetFirstChunk();
        void* b = pool.Alloc();
        EXPECT_EQ(pool.GetFirstChunk(), first);
        void* c = pool.Alloc();
        EXPECT_EQ(sizeof(s.bytes) - heap.GetBytesAvailable(), 2 * (chunk + 12));
        EXPECT_NE(pool.GetFirstChunk(), first);  // the newest chunk is first
        EXPECT_EQ(pool.GetFirstChunk()->m_pNext, first);
        // Once the newest chunk is full, a slice freed in the older chunk is
        // found there and brings that chunk to the front.
        void* d = pool.Alloc();
        EXPECT_NE(d, nullptr);
        pool.Free(a);
        EXPECT_EQ(pool.Alloc(), a);
        EXPECT_EQ(pool.GetFirstChunk(), first);
        int outside = 0;
        pool.Free(&outside);  // not from a chunk: ignored
        EXPECT_EQ(pool.Alloc(13u), nullptr);
        (void)b;
        (void)c;
    }
    EXPECT_EQ(heap.GetBytesAvailable(), sizeof(s.bytes));
}

// Chunks of many pools stack up from the high end of the heap as the heap's
// plain allocations do, so the free list stays the one block below them
// (no free slivers for every free to walk past); slices stay 8-byte aligned
// whatever the block's address, and every chunk goes back whole.
TEST(DynamicSimpleMemoryPool, ChunksStackFromTheHighEndWithoutSlivers)
{
    PoolStorage s;
    mem::Heap heap(s.bytes, sizeof(s.bytes));
    {
        std::vector<std::unique_ptr<mem::DynamicSimpleMemoryPool>> pools;
        for (int i = 0; i < 8; ++i) {
            pools.emplace_back(new mem::DynamicSimpleMemoryPool(&heap, 12, 4));
            void* slice = pools.back()->Alloc();
            ASSERT_NE(slice, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(slice) % 8, 0u) << i;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(pools.back()->GetFirstChunk()) % 8, 0u) << i;
        }
        int nodes = 0;
        for (const mem::FreeMemoryNode* n = heap.GetFirstFreeNode(); n; n = heap.GetNextFreeNode(n)) ++nodes;
        EXPECT_EQ(nodes, 1);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(heap.GetFirstFreeNode()), s.bytes);
        // Every chunk but the first lies just below the one taken before it.
        for (size_t i = 2; i < pools.size(); ++i) {
            const uint8_t* upper = reinterpret_cast<const uint8_t*>(pools[i - 1]->GetFirstChunk());
            const uint8_t* lower = reinterpret_cast<const uint8_t*>(pools[i]->GetFirstChunk());
            EXPECT_LT(lower, upper);
            EXPECT_LE(upper - lower, int(mem::DynamicSimpleMemoryPool::kChunkHeaderSize + 4 * 12 + 12 + 4)) << i;
        }
        pools.clear();
    }
    EXPECT_EQ(heap.GetBytesAvailable(), sizeof(s.bytes));
    EXPECT_EQ(heap.GetNextFreeNode(heap.GetFirstFreeNode()), nullptr);
}

// A slice freed through the chunk noted when it was taken goes back to that
// chunk; a wrong or missing note falls back to the search, and a pointer of
// no chunk is still ignored. Freed slices are found again before a new chunk
// is taken, and a full pool takes a new chunk.
TEST(DynamicSimpleMemoryPool, FreeInChunkFreesThroughTheNotedChunk)
{
    PoolStorage s;
    mem::Heap heap(s.bytes, sizeof(s.bytes));
    {
        mem::DynamicSimpleMemoryPool pool(&heap, 12, 2);
        const uint32_t chunk = mem::DynamicSimpleMemoryPool::kChunkHeaderSize + 24 + 12;  // with the heap's block
        void* a = pool.Alloc();
        const mem::PoolChunk* older = pool.GetFirstChunk();
        void* b = pool.Alloc();
        void* c = pool.Alloc();
        const mem::PoolChunk* newer = pool.GetFirstChunk();
        void* d = pool.Alloc();
        ASSERT_NE(older, newer);
        ASSERT_NE(d, nullptr);
        const uint32_t used = sizeof(s.bytes) - heap.GetBytesAvailable();
        EXPECT_EQ(used, 2 * chunk);

        pool.FreeInChunk(a, older);
        EXPECT_EQ(pool.Alloc(), a);
        EXPECT_EQ(pool.GetFirstChunk(), older);
        pool.FreeInChunk(c, older);  // c is in the newer chunk: found by the search
        EXPECT_EQ(pool.Alloc(), c);
        EXPECT_EQ(pool.GetFirstChunk(), newer);
        pool.FreeInChunk(b, nullptr);
        EXPECT_EQ(pool.Alloc(), b);
        EXPECT_EQ(sizeof(s.bytes) - heap.GetBytesAvailable(), used);  // no chunk taken so far

        int outside = 0;
        pool.FreeInChunk(&outside, newer);  // of no chunk: ignored
        EXPECT_NE(pool.Alloc(), nullptr);   // every chunk full: a third one
        EXPECT_NE(pool.Alloc(), nullptr);   // its second slice
        EXPECT_EQ(sizeof(s.bytes) - heap.GetBytesAvailable(), 3 * chunk);
        pool.Free(d);  // the only free slice, in the middle chunk
        EXPECT_EQ(pool.Alloc(), d);
        EXPECT_EQ(sizeof(s.bytes) - heap.GetBytesAvailable(), 3 * chunk);
        EXPECT_NE(pool.Alloc(), nullptr);
        EXPECT_EQ(sizeof(s.bytes) - heap.GetBytesAvailable(), 4 * chunk);
    }
    EXPECT_EQ(heap.GetBytesAvailable(), sizeof(s.bytes));
}

TEST(DynamicSimpleMemoryPool, ExhaustedOrMissingHeapGivesNull)
{
    PoolStorage s;
    mem::Heap heap(s.bytes, 128);
    mem::DynamicSimpleMemoryPool pool(&heap, 12, 16);  // a chunk does not fit
    EXPECT_EQ(pool.Alloc(), nullptr);
    mem::DynamicSimpleMemoryPool none(nullptr, 12, 16);
    EXPECT_EQ(none.Alloc(), nullptr);
}

TEST(DynamicMemoryPool, FreesThroughTheSliceHeader)
{
    PoolStorage s;
    mem::Heap heap(s.bytes, sizeof(s.bytes));
    {
        mem::DynamicMemoryPool pool(&heap, 10, 2);
        void* p[5];
        for (void*& q : p) {
            q = pool.Alloc();
            ASSERT_NE(q, nullptr);
        }
        for (void* q : p) pool.Free(q);
        void* again = new (&pool) uint8_t[10];
        EXPECT_NE(again, nullptr);
        operator delete[](again, &pool);
        EXPECT_EQ(pool.Alloc(11u), nullptr);
    }
    EXPECT_EQ(heap.GetBytesAvailable(), sizeof(s.bytes));
}

}  // namespace
