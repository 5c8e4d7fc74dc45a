#ifndef MEM_DYNAMICMEMORYPOOL_H
#define MEM_DYNAMICMEMORYPOOL_H

#include <cstddef>
#include <cstdint>

#include "memory/MEM_DynamicPool.h"
#include "memory/MEM_MemoryPool.h"

namespace mem {

// Slices with headers from chunks taken from a heap as the pool grows; a
// slice is freed through the pool named in its header.
class DynamicMemoryPool : public DynamicPool<MemoryPool> {
public:
    DynamicMemoryPool(Heap* p_pHeap, uint32_t p_uSliceSize, uint32_t p_uSlicesPerChunk);

    void Free(void* p_pMemory) override;
};

}  // namespace mem

void* operator new(size_t p_uSize, mem::DynamicMemoryPool* p_pPool) noexcept;
void* operator new[](size_t p_uSize, mem::DynamicMemoryPool* p_pPool) noexcept;
void operator delete(void* p_pMemory, mem::DynamicMemoryPool* p_pPool) noexcept;
void operator delete[](void* p_pMemory, mem::DynamicMemoryPool* p_pPool) noexcept;

#endif
