#ifndef MEM_DYNAMICPOOL_H
#define MEM_DYNAMICPOOL_H

#include <cstdint>

#include "memory/MEM_MemorySource.h"
#include "memory/MEM_PoolChunk.h"

namespace mem {

class Heap;

// The chunk list of a pool that grows: chunks of an inner Pool type taken
// from a heap when every chunk is full, the chunk that last had room tried
// first, all chunks given back on Reset. Subclasses say how a slice finds
// its chunk again when it is freed.
template <class Pool>
class DynamicPool : public MemorySource {
public:
    static constexpr uint32_t kChunkHeaderSize = PoolChunkLayout<Pool>::kHeaderSize;

    ~DynamicPool() override { Reset(); }
    DynamicPool(const DynamicPool&) = delete;
    DynamicPool& operator=(const DynamicPool&) = delete;

    void* Alloc();
    void* Alloc(unsigned p_uSize) override { return p_uSize > m_uSliceSize ? nullptr : Alloc(); }
    void Reset(bool p_bUnused = false);

    const PoolChunk* GetFirstChunk() const { return m_pChunks; }
    uint32_t GetChunkStorageSize() const { return m_uChunkStorageSize; }

protected:
    typedef PoolChunkLayout<Pool> Layout;

    // p_uSliceStride is the bytes one slice takes in a chunk's storage; a
    // chunk too big for 32 bits gets no storage, so no chunk is ever made.
    DynamicPool(Heap* p_pHeap, uint32_t p_uSliceSize, uint64_t p_uSliceStride, uint32_t p_uSlicesPerChunk)
        : m_pChunks(nullptr),
          m_pHeap(p_pHeap),
          m_uSliceSize(p_uSliceSize),
          m_uChunkStorageSize(ChunkStorage(p_uSliceStride, p_uSlicesPerChunk)),
          m_uSlicesPerChunk(p_uSlicesPerChunk),
          m_uFreeSlices(0)
    {
    }

    // A subclass's Free calls this once a slice went back to its chunk.
    void SliceFreed() { ++m_uFreeSlices; }

    PoolChunk* m_pChunks;

private:
    static uint32_t ChunkStorage(uint64_t p_uStride, uint32_t p_uCount)
    {
        uint64_t size = p_uStride * p_uCount;
        return size > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(size);
    }

    Heap* m_pHeap;
    uint32_t m_uSliceSize;
    uint32_t m_uChunkStorageSize;
    uint32_t m_uSlicesPerChunk;
    // Free slices over all chunks: with none, every chunk is full and Alloc
    // takes a new chunk without asking each one, as the walk would end.
    uint64_t m_uFreeSlices;
};

template <class Pool>
void* DynamicPool<Pool>::Alloc()
{
    PoolChunk* prev = nullptr;
    for (PoolChunk* chunk = m_uFreeSlices != 0 ? m_pChunks : nullptr; chunk; prev = chunk, chunk = chunk->m_pNext) {
        void* slice = Layout::PoolOf(chunk)->Alloc();
        if (!slice) continue;
        if (prev) {
            prev->m_pNext = chunk->m_pNext;
            chunk->m_pNext = m_pChunks;
            m_pChunks = chunk;
        }
        --m_uFreeSlices;
        return slice;
    }
    PoolChunk* chunk = Layout::Create(m_pHeap, m_uChunkStorageSize, m_uSliceSize);
    if (!chunk) return nullptr;
    chunk->m_pNext = m_pChunks;
    m_pChunks = chunk;
    void* slice = Layout::PoolOf(chunk)->Alloc();
    if (slice) m_uFreeSlices += m_uSlicesPerChunk - 1;
    return slice;
}

template <class Pool>
void DynamicPool<Pool>::Reset(bool)
{
    while (m_pChunks) {
        PoolChunk* next = m_pChunks->m_pNext;
        Layout::Destroy(m_pHeap, m_pChunks);
        m_pChunks = next;
    }
    m_uFreeSlices = 0;
}

}  // namespace mem

#endif
