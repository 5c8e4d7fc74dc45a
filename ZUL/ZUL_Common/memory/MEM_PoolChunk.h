#ifndef MEM_POOLCHUNK_H
#define MEM_POOLCHUNK_H

#include <cstdint>
#include <new>

#include "ZUL_DebugPrintf.h"
#include "memory/MEM_Heap.h"

namespace mem {

// One heap allocation of a dynamic pool: the chunk's inner pool, the next
// chunk, the inner pool object, then the pool's storage. Pointers are kept
// 8-byte aligned, so chunks are taken from the heap with 8-byte alignment.
struct PoolChunk {
    MemorySource* m_pPool;
    PoolChunk* m_pNext;
};

template <class Pool>
struct PoolChunkLayout {
    static constexpr uint32_t Round8(uint32_t p_uValue) { return (p_uValue + 7) & ~7u; }
    static constexpr uint32_t kPoolOffset = Round8(sizeof(PoolChunk));
    static constexpr uint32_t kHeaderSize = kPoolOffset + Round8(sizeof(Pool));

    static Pool* PoolOf(PoolChunk* p_pChunk) { return static_cast<Pool*>(p_pChunk->m_pPool); }

    // A new chunk with its inner pool over chunkStorage bytes; null when the
    // heap has no room.
    static PoolChunk* Create(Heap* p_pHeap, uint32_t p_uChunkStorage, uint32_t p_uSlice)
    {
        if (!p_pHeap || p_uChunkStorage == 0 || p_uChunkStorage > 0x3FFF0000u - kHeaderSize) {
            DebugPrintf("mem: pool cannot take a chunk of %u bytes\n", p_uChunkStorage);
            return nullptr;
        }
        void* memory = p_pHeap->Alloc(kHeaderSize + p_uChunkStorage, 1, 0);
        if (!memory) return nullptr;
        uint8_t* bytes = static_cast<uint8_t*>(memory);
        PoolChunk* chunk = new (bytes) PoolChunk{nullptr, nullptr};
        chunk->m_pPool = new (bytes + kPoolOffset) Pool(bytes + kHeaderSize, p_uChunkStorage, p_uSlice);
        return chunk;
    }

    static void Destroy(Heap* p_pHeap, PoolChunk* p_pChunk)
    {
        PoolOf(p_pChunk)->~Pool();
        static_cast<MemorySource*>(p_pHeap)->Free(p_pChunk);
    }
};

}  // namespace mem

#endif
