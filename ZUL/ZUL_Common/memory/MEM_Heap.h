#ifndef MEM_HEAP_H
#define MEM_HEAP_H

#include <cstddef>
#include <cstdint>

#include "ZUL_Thread.h"
#include "memory/MEM_MemorySource.h"

namespace mem {

// Allocation flags.
const uint32_t kAlignMask = 0xF;                 // index into the alignment table
const uint32_t kAllocZero = 0x10000;             // zero the user area
const uint32_t kAllocLow = 0x20000;              // search from the low end, place low
const uint32_t kAllocRecordedBits = 0xC0000000;  // kept in the header

// Written at the start of every free block. The links are byte offsets from
// the start of the storage (kNoNode for none), so a node takes 12 bytes on
// every machine and any gap of 12 bytes or more can hold one.
struct FreeMemoryNode {
    uint32_t m_uPrev;
    uint32_t m_uNext;
    uint32_t m_uSize;  // the whole free block, node included
};
static_assert(sizeof(FreeMemoryNode) == 12, "free node must fit the smallest gap");

// First-fit allocator over caller storage with an address-ordered, coalescing
// free list. Every block starts with a 12-byte header: the owning heap, then
// the user size (bits 0-29) and the recorded flag bits 30-31.
class Heap : public MemorySource {
public:
    typedef void (*OutOfMemoryFunc)(void* p_pData, uint32_t p_uSize);
    static const uint32_t kNoNode = 0xFFFFFFFFu;

    Heap(void* p_pStorage, uint32_t p_uSize);
    ~Heap() override;
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    void* Alloc(uint32_t p_uSize, uint32_t p_uFlags, uint32_t p_uTag);
    void* Alloc(unsigned p_uSize) override;
    void Free(void* p_pMemory) override;
    void Reset(bool p_bUnused = false);

    uint32_t GetBytesAvailable() const { return m_uBytesAvailable; }
    uint32_t GetLargestFreeMemoryBlock() const;
    uint32_t GetAllocationSize(const void* p_pMemory) const;
    static uint32_t GetAllocationOverhead() { return 12; }
    // The bytes a sub-heap spends on its heap object.
    static uint32_t GetHeapOverhead() { return sizeof(Heap) + alignof(Heap); }

    void* SplitAllocation(void* p_pMemory, uint32_t p_uSize);
    Heap* CreateSubHeap(uint32_t p_uSize, uint32_t p_uFlags);
    void DestroySubHeap(Heap* p_pHeap);
    void Defrag();
    void DumpTags() {}
    void SetOutOfMemoryCallback(OutOfMemoryFunc p_fnCallback, void* p_pData);

    // Inspection of the free list (tests and statistics).
    const FreeMemoryNode* GetFirstFreeNode() const { return m_pFree; }
    const FreeMemoryNode* GetNextFreeNode(const FreeMemoryNode* p_pNode) const;
    uint8_t* GetStorage() const { return m_pStorage; }
    uint32_t GetStorageSize() const { return static_cast<uint32_t>(m_pStorageEnd - m_pStorage); }

private:
    uint8_t* FindFreeMemory(uint32_t& p_uSize, uint32_t p_uFlags);
    void ReleaseMemory(uint8_t* p_pBlock, uint32_t p_uSize);
    FreeMemoryNode* NodeAt(uint32_t p_uOffset) const;
    uint32_t OffsetOf(const void* p_pNode) const;
    FreeMemoryNode* MakeNode(uint8_t* p_pAt, uint32_t p_uSize, FreeMemoryNode* p_pPrev, FreeMemoryNode* p_pNext);
    void Unlink(FreeMemoryNode* p_pNode);
    bool OwnsBlock(const uint8_t* p_pBlock, uint32_t p_uSize) const;

    uint8_t* m_pStorage;
    uint8_t* m_pStorageEnd;
    uint32_t m_uBytesAvailable;
    FreeMemoryNode* m_pFree;
    FreeMemoryNode* m_pFreeTail;
    OutOfMemoryFunc m_fnOutOfMemory;
    void* m_pOutOfMemoryData;
    ZUL::Mutex m_lock;
};

bool IsValid(const void* p_pMemory);

}  // namespace mem

// Allocation operators on a heap. The scalar forms without a tag use the
// runtime's allocator; the tagged and array forms use the heap. They return
// null when the heap is exhausted.
void* operator new(size_t p_uSize, mem::Heap* p_pHeap) noexcept;
void* operator new(size_t p_uSize, mem::Heap* p_pHeap, const char* p_sTag) noexcept;
void* operator new(size_t p_uSize, mem::Heap* p_pHeap, unsigned p_uTag) noexcept;
void* operator new[](size_t p_uSize, mem::Heap* p_pHeap) noexcept;
void* operator new[](size_t p_uSize, mem::Heap* p_pHeap, unsigned p_uTag) noexcept;
void* operator new[](size_t p_uSize, mem::Heap* p_pHeap, const char* p_sTag) noexcept;
void operator delete(void* p_pMemory, mem::Heap* p_pHeap) noexcept;
void operator delete[](void* p_pMemory, mem::Heap* p_pHeap) noexcept;

#endif
