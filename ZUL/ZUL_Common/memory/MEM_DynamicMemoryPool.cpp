/*
 * Serves fixed-size slices whose headers lead back to the inner pool that owns them, and lets
 * objects be built in them with placement new. The base class supplies allocation and chunk
 * growth, while Free needs no search of the chunk list.
 */
#include "memory/MEM_DynamicMemoryPool.h"

#include <cstring>

#include "memory/MEM_Asan.h"

namespace mem {

// The stride is the slice rounded up to 4 bytes plus 12, so 10 gives 24. It is computed in 64 bits
// so that a huge slice size cannot wrap before the base class checks the chunk size.
DynamicMemoryPool::DynamicMemoryPool(Heap* p_pHeap, uint32_t p_uSliceSize, uint32_t p_uSlicesPerChunk)
    : DynamicPool(p_pHeap, p_uSliceSize, (static_cast<uint64_t>(p_uSliceSize) + 15) & ~3ull, p_uSlicesPerChunk)
{
}

void DynamicMemoryPool::Free(void* p_pMemory)
{
    if (!p_pMemory) return;
    MemoryPool* pool;
    // The header may lie in poisoned memory if the slice was already freed, hence the unchecked
    // copy.
    CopyBookkeeping(&pool, static_cast<uint8_t*>(p_pMemory) - MemoryPool::kHeaderSize, sizeof(pool));
    pool->Free(p_pMemory);
    // Without this count Alloc would take a new chunk although a slice is free.
    SliceFreed();
}

}  // namespace mem

void* operator new(size_t p_uSize, mem::DynamicMemoryPool* p_pPool) noexcept
{
    // Alloc takes 32 bits, so without the test 0x100000010 would be cut to 16 and could succeed.
    // As the operator is noexcept, a null result makes the new expression skip the constructor.
    return p_uSize > 0xFFFFFFFFu ? nullptr
                                 : static_cast<mem::MemorySource*>(p_pPool)->Alloc(static_cast<unsigned>(p_uSize));
}

void* operator new[](size_t p_uSize, mem::DynamicMemoryPool* p_pPool) noexcept
{
    // The size may include the compiler's array cookie, and the whole array must fit in one slice.
    return p_uSize > 0xFFFFFFFFu ? nullptr
                                 : static_cast<mem::MemorySource*>(p_pPool)->Alloc(static_cast<unsigned>(p_uSize));
}

void operator delete(void* p_pMemory, mem::DynamicMemoryPool* p_pPool) noexcept
{
    // The compiler calls this form when a constructor throws during the matching placement new; an
    // ordinary delete expression does not reach it.
    if (p_pMemory) static_cast<mem::MemorySource*>(p_pPool)->Free(p_pMemory);
}

void operator delete[](void* p_pMemory, mem::DynamicMemoryPool* p_pPool) noexcept
{
    if (p_pMemory) static_cast<mem::MemorySource*>(p_pPool)->Free(p_pMemory);
}
