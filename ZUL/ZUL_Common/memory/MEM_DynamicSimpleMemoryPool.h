#ifndef MEM_DYNAMICSIMPLEMEMORYPOOL_H
#define MEM_DYNAMICSIMPLEMEMORYPOOL_H

#include <cstdint>

#include "memory/MEM_DynamicPool.h"
#include "memory/MEM_SimpleMemoryPool.h"

namespace mem {

// Header-less slices from chunks taken from a heap as the pool grows; a
// slice is freed through the chunk whose storage holds it.
class DynamicSimpleMemoryPool : public DynamicPool<SimpleMemoryPool> {
public:
    DynamicSimpleMemoryPool(Heap* p_pHeap, uint32_t p_uSliceSize, uint32_t p_uSlicesPerChunk);

    void Free(void* p_pMemory) override;
    // Frees a slice through the chunk its owner noted when it took the slice
    // (the first chunk right after Alloc), without walking the chunk list;
    // a slice that chunk does not hold is freed as Free does.
    void FreeInChunk(void* p_pMemory, const PoolChunk* p_pChunk);
};

}  // namespace mem

#endif
