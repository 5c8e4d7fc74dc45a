/*
 * Serves fixed-size slices without headers, so a freed slice is matched to its chunk by address.
 * Free walks the chunk list, while FreeInChunk tries the caller's noted chunk first and falls back
 * to that walk.
 */
#include "memory/MEM_DynamicSimpleMemoryPool.h"

namespace mem {

DynamicSimpleMemoryPool::DynamicSimpleMemoryPool(Heap* p_pHeap, uint32_t p_uSliceSize, uint32_t p_uSlicesPerChunk)
    : DynamicPool(p_pHeap, p_uSliceSize, (p_uSliceSize + 3) & ~3u, p_uSlicesPerChunk)
{
}

void DynamicSimpleMemoryPool::Free(void* p_pMemory)
{
    if (!p_pMemory) return;
    // Alloc moves the chunk it serves from to the front, so recent slices tend to be found early.
    // An address in no chunk is ignored and the free count stays as it was.
    for (PoolChunk* chunk = m_pChunks; chunk; chunk = chunk->m_pNext) {
        SimpleMemoryPool* pool = Layout::PoolOf(chunk);
        if (pool->IsValidAllocAddress(p_pMemory)) {
            pool->Free(p_pMemory);
            SliceFreed();
            return;
        }
    }
}

void DynamicSimpleMemoryPool::FreeInChunk(void* p_pMemory, const PoolChunk* p_pChunk)
{
    if (!p_pMemory) return;
    if (p_pChunk) {
        // The chunk is read before the address is checked, so a noted chunk must not be used after
        // Reset has destroyed it.
        SimpleMemoryPool* pool = Layout::PoolOf(const_cast<PoolChunk*>(p_pChunk));
        if (pool->IsValidAllocAddress(p_pMemory)) {
            pool->Free(p_pMemory);
            SliceFreed();
            return;
        }
    }
    Free(p_pMemory);
}

}  // namespace mem
