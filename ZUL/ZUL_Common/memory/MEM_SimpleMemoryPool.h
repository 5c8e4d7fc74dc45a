#ifndef MEM_SIMPLEMEMORYPOOL_H
#define MEM_SIMPLEMEMORYPOOL_H

#include <cstdint>

#include "memory/MEM_MemorySource.h"

namespace mem {

// Slices of one size from caller storage, without per-slice headers. A free
// slice holds the offset of the next free slice in its first word.
class SimpleMemoryPool : public MemorySource {
public:
    SimpleMemoryPool(void* p_pStorage, uint32_t p_uSize, uint32_t p_uSliceSize);
    // The storage goes back to its owner usable again.
    ~SimpleMemoryPool() override;

    void Reset(bool p_bUnused = false);
    void* Alloc();
    void* Alloc(unsigned p_uSize) override;
    void Free(void* p_pMemory) override;
    bool IsValidAllocAddress(const void* p_pMemory) const;
    uint32_t GetSliceSize() const { return m_uSliceSize; }

private:
    uint8_t* m_pStorage;
    uint32_t m_uStorageSize;
    uint32_t m_uSliceSize;
    uint8_t* m_pFreeHead;
};

}  // namespace mem

#endif
