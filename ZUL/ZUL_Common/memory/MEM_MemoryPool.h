#ifndef MEM_MEMORYPOOL_H
#define MEM_MEMORYPOOL_H

#include <cstddef>
#include <cstdint>

#include "memory/MEM_MemorySource.h"

namespace mem {

// Slices of one size with a 12-byte header each. In use: the owning pool,
// then the user size at byte 8. Free: the marker 0xBADA110C in the first word
// and the offset of the next free slice at byte 8.
class MemoryPool : public MemorySource {
public:
    static const uint32_t kFreeMarker = 0xBADA110Cu;
    static const uint32_t kHeaderSize = 12;

    MemoryPool(void* p_pStorage, uint32_t p_uSize, uint32_t p_uSliceSize);
    // The storage goes back to its owner usable again.
    ~MemoryPool() override;

    void Reset(bool p_bUnused = false);
    void* Alloc();
    void* Alloc(unsigned p_uSize) override;
    void Free(void* p_pMemory) override;
    bool IsValidAllocAddress(const void* p_pMemory) const;
    uint32_t GetSliceSize() const { return m_uSliceSize - kHeaderSize; }
    static uint32_t ComputeRequiredSize(uint32_t p_uSize, uint32_t p_uCount)
    {
        return p_uCount * ((p_uSize + 15) & ~3u);
    }

private:
    void LinkFree(uint8_t* p_pSlice);

    uint8_t* m_pStorage;
    uint32_t m_uStorageSize;
    uint32_t m_uSliceSize;
    uint8_t* m_pFreeHead;
};

}  // namespace mem

void* operator new(size_t p_uSize, mem::MemoryPool* p_pPool) noexcept;
void* operator new[](size_t p_uSize, mem::MemoryPool* p_pPool) noexcept;
void operator delete(void* p_pMemory, mem::MemoryPool* p_pPool) noexcept;
void operator delete[](void* p_pMemory, mem::MemoryPool* p_pPool) noexcept;

#endif
