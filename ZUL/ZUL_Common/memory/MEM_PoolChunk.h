#ifndef MEM_POOLCHUNK_H
#define MEM_POOLCHUNK_H

#include <cstdint>
#include <new>

#include "ZUL_DebugPrintf.h"
#include "memory/MEM_Heap.h"

namespace mem {

// One heap allocation of a dynamic pool: the chunk's inner pool, the next
// chunk, the inner pool object, then the pool's storage. Pointers are kept
// 8-byte aligned: the chunk starts at the first 8-byte boundary of its heap
// block, m_uLead bytes (0 or 4) after the heap's pointer.
struct PoolChunk {
    MemorySource* m_pPool;
    PoolChunk* m_pNext;
    uint32_t m_uLead;
};

template <class Pool>
struct PoolChunkLayout {
    static constexpr uint32_t Round8(uint32_t p_uValue) { return (p_uValue + 7) & ~7u; }
    static constexpr uint32_t kPoolOffset = Round8(sizeof(PoolChunk));
    // The heap hands out 4-byte aligned blocks: 4 more bytes let the chunk
    // start on an 8-byte boundary whatever the block's address.
    static constexpr uint32_t kLeadRoom = 4;
    static constexpr uint32_t kStorageOffset = kPoolOffset + Round8(sizeof(Pool));
    static constexpr uint32_t kHeaderSize = kStorageOffset + kLeadRoom;

    static Pool* PoolOf(PoolChunk* p_pChunk) { return static_cast<Pool*>(p_pChunk->m_pPool); }

    // A new chunk with its inner pool over chunkStorage bytes; null when the
    // heap has no room.
    static PoolChunk* Create(Heap* p_pHeap, uint32_t p_uChunkStorage, uint32_t p_uSlice)
    {
        if (!p_pHeap || p_uChunkStorage == 0 || p_uChunkStorage > 0x3FFF0000u - kHeaderSize) {
            DebugPrintf("mem: pool cannot take a chunk of %u bytes\n", p_uChunkStorage);
            return nullptr;
        }
        // The heap's plain allocation (no alignment flag): a block asked with
        // 8-byte alignment is placed at the low end of a free block whenever
        // its high end is not 8-aligned, leaving a 12-byte free sliver below
        // it that no request can use and every free must walk past.
        void* memory = static_cast<MemorySource*>(p_pHeap)->Alloc(kHeaderSize + p_uChunkStorage);
        if (!memory) return nullptr;
        const uint32_t uLead = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(memory) & 7u);
        uint8_t* bytes = static_cast<uint8_t*>(memory) + uLead;
        PoolChunk* chunk = new (bytes) PoolChunk{nullptr, nullptr, uLead};
        chunk->m_pPool = new (bytes + kPoolOffset) Pool(bytes + kStorageOffset, p_uChunkStorage, p_uSlice);
        return chunk;
    }

    static void Destroy(Heap* p_pHeap, PoolChunk* p_pChunk)
    {
        PoolOf(p_pChunk)->~Pool();
        static_cast<MemorySource*>(p_pHeap)->Free(reinterpret_cast<uint8_t*>(p_pChunk) - p_pChunk->m_uLead);
    }
};

}  // namespace mem

#endif
