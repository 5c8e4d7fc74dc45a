// Under AddressSanitizer the engine's heaps and pools poison the bytes they
// have not handed out, so touching a freed or never-allocated block is
// reported as it would be on malloc.
#include <gtest/gtest.h>

#include "memory/MEM_Asan.h"

#ifdef MEM_ASAN

#include <cstdint>

#include "ZUL_LinkedList.h"
#include "memory/MEM_DynamicMemoryPool.h"
#include "memory/MEM_DynamicSimpleMemoryPool.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_MemoryPool.h"
#include "memory/MEM_SimpleMemoryPool.h"

namespace {

// Aligned to 16 so that block and slice positions relative to an 8- or 16-byte boundary do not
// vary with where the stack places the storage.
struct alignas(16) PoisonStorage {
    uint8_t bytes[8192];
};

// The volatile access keeps the load, and so the sanitizer's check on it, even where the caller
// drops the result.
uint8_t Read(const void* p_p, int p_iOffset)
{
    return static_cast<const volatile uint8_t*>(p_p)[p_iOffset];
}

void Write(void* p_p, int p_iOffset)
{
    static_cast<volatile uint8_t*>(p_p)[p_iOffset] = 1;
}

// One bad access and its label. m_szName becomes part of a gtest name, so it must be unique and
// hold only letters, digits and underscores; m_fn is a plain function pointer, so the lambdas
// cannot capture.
struct Fault {
    const char* m_szName;
    void (*m_fn)();
};

const Fault kFaults[] = {
    {"HeapReadAfterFree",
     [] {
         PoisonStorage s;
         mem::Heap heap(s.bytes, sizeof(s.bytes));
         void* p = heap.Alloc(64);
         heap.Free(p);
         Read(p, 8);
     }},
    {"HeapWriteAfterFreeIntoACoalescedBlock",
     [] {
         PoisonStorage s;
         mem::Heap heap(s.bytes, sizeof(s.bytes));
         void* p = heap.Alloc(64);
         void* q = heap.Alloc(64);
         heap.Free(q);
         heap.Free(p);
         // Both blocks are free by now, so q's old bytes must still be poisoned after p's free has
         // joined the space around them.
         Write(q, 0);
     }},
    {"HeapNeverAllocated",
     [] {
         PoisonStorage s;
         mem::Heap heap(s.bytes, sizeof(s.bytes));
         heap.Alloc(64);  // from the high end: the low end was never handed out
         Read(s.bytes, 100);
     }},
    {"HeapPastTheEndOfABlock",
     [] {
         PoisonStorage s;
         mem::Heap heap(s.bytes, sizeof(s.bytes));
         heap.Alloc(64, mem::kAllocLow, 0);
         uint8_t* p = static_cast<uint8_t*>(heap.Alloc(64, mem::kAllocLow, 0));
         Read(p, 64 + 16);
     }},
    {"SubHeapReadAfterFree",
     [] {
         PoisonStorage s;
         mem::Heap heap(s.bytes, sizeof(s.bytes));
         // The parent sees the sub-heap as memory in use, so the poison on p has to come from the
         // sub-heap's own Free.
         mem::Heap* sub = heap.CreateSubHeap(2048, 0);
         void* p = sub->Alloc(40);
         sub->Free(p);
         Read(p, 20);
     }},
    {"MemoryPoolReadAfterFree",
     [] {
         PoisonStorage s;
         mem::MemoryPool pool(s.bytes, 1024, 32);
         void* p = pool.Alloc();
         pool.Free(p);
         Read(p, 4);
     }},
    {"SimplePoolWriteOverTheFreeLink",
     [] {
         PoisonStorage s;
         mem::SimpleMemoryPool pool(s.bytes, 1024, 24);
         void* p = pool.Alloc();
         pool.Free(p);
         Write(p, 0);
     }},
    {"DynamicPoolSliceNeverHandedOut",
     [] {
         PoisonStorage s;
         mem::Heap heap(s.bytes, sizeof(s.bytes));
         mem::DynamicSimpleMemoryPool pool(&heap, 24, 8);
         uint8_t* p = static_cast<uint8_t*>(pool.Alloc());
         // Byte 72 starts the slice three places after p. The heap handed out the whole chunk as
         // one block, so the pool itself must poison the slices it still holds.
         Read(p, 24 * 3);
     }},
    {"DynamicMemoryPoolReadAfterFree",
     [] {
         PoisonStorage s;
         mem::Heap heap(s.bytes, sizeof(s.bytes));
         mem::DynamicMemoryPool pool(&heap, 24, 8);
         void* p = pool.Alloc();
         pool.Free(p);
         Read(p, 0);
     }},
    {"LinkedListNodeAfterRemove",
     [] {
         PoisonStorage s;
         mem::Heap heap(s.bytes, sizeof(s.bytes));
         ZUL::LinkedList list(&heap, nullptr, 4);
         int a = 1, b = 2;
         list.PushBack(&a);
         list.PushBack(&b);
         ZUL::ListIterator it = list.First();
         list.Remove(it);
         // Taking the address of m_pNext does not load from the removed node; the first touch is
         // the load inside Read.
         Read(&it.m_pNode->m_pNext, 0);
     }},
};

class PoisonDeathTest : public ::testing::TestWithParam<Fault> {};

TEST_P(PoisonDeathTest, IsReported)
{
    // The death test runs the fault in a child process and matches its error output. Asking for
    // use-after-poison means another report, such as a stack overflow of the storage, does not
    // pass.
    EXPECT_DEATH(GetParam().m_fn(), "AddressSanitizer: use-after-poison");
}

INSTANTIATE_TEST_SUITE_P(Faults, PoisonDeathTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& p_info) { return p_info.param.m_szName; });

// What is handed out stays usable to its last byte, also when it reuses the
// memory of a freed block.
TEST(Poison, LiveBlocksAreNotReported)
{
    PoisonStorage s;
    mem::Heap heap(s.bytes, sizeof(s.bytes));
    // Sizes 1, 13 and 100 end inside one of the sanitizer's 8-byte granules, so a block's partly
    // usable last granule is covered too.
    for (uint32_t n : {1u, 13u, 64u, 100u}) {
        uint8_t* p = static_cast<uint8_t*>(heap.Alloc(n));
        ASSERT_NE(p, nullptr);
        for (uint32_t i = 0; i < n; ++i) Write(p, int(i));
        heap.Free(p);
        // The first pass left ones in its block, so reading zeros here also shows that kAllocZero
        // clears reused memory.
        p = static_cast<uint8_t*>(heap.Alloc(n, mem::kAllocZero, 0));
        for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(Read(p, int(i)), 0);
        heap.Free(p);
    }
    // The pool takes over the storage once the heap has no live blocks; the heap must not be used
    // from here on. 256 / 20 gives 12 whole slices, the size of a.
    mem::SimpleMemoryPool pool(s.bytes, 256, 20);
    // The second round takes slices that were freed, and so poisoned, in the first.
    for (int round = 0; round < 2; ++round) {
        void* a[12];
        for (void*& p : a) {
            p = pool.Alloc();
            ASSERT_NE(p, nullptr);
            for (int i = 0; i < 20; ++i) Write(p, i);
        }
        for (void* p : a) pool.Free(p);
    }
}

}  // namespace

#endif
