#include "memory/MEM_SimpleMemoryPool.h"

#include <cstring>

#include "memory/MEM_Asan.h"

namespace mem {

namespace {
const uint32_t kSimplePoolListEnd = 0xFFFFFFFFu;

// The slice rounded up to 4 bytes; 0 becomes 4. A size whose rounding passes
// 32 bits keeps the largest slice, which no 32-bit storage holds, so the pool
// has no slices instead of slices of 0 bytes.
uint32_t RoundSlice(uint32_t p_uSize)
{
    if (p_uSize == 0) return 4;
    uint64_t rounded = (static_cast<uint64_t>(p_uSize) + 3) & ~3ull;
    return rounded > 0xFFFFFFFCu ? 0xFFFFFFFCu : static_cast<uint32_t>(rounded);
}
}  // namespace

SimpleMemoryPool::SimpleMemoryPool(void* p_pStorage, uint32_t p_uSize, uint32_t p_uSliceSize)
    : m_pStorage(static_cast<uint8_t*>(p_pStorage)),
      m_uStorageSize(p_uSize),
      m_uSliceSize(RoundSlice(p_uSliceSize)),
      m_pFreeHead(nullptr)
{
    Reset();
}

// Only whole slices are handed out, so a partial tail of the storage is never
// overrun.
// Under AddressSanitizer the whole storage but the slices handed out is
// poisoned; the pool reaches a free slice's link through CopyBookkeeping.
void SimpleMemoryPool::Reset(bool)
{
    m_pFreeHead = nullptr;
    const uint32_t end = m_uStorageSize & ~3u;
    uint32_t count = m_pStorage ? end / m_uSliceSize : 0;
    if (m_pStorage) PoisonBytes(m_pStorage, m_uStorageSize);
    for (uint32_t i = count; i-- > 0;) {
        uint32_t next = m_pFreeHead ? static_cast<uint32_t>(m_pFreeHead - m_pStorage) : kSimplePoolListEnd;
        uint8_t* slice = m_pStorage + i * m_uSliceSize;
        CopyBookkeeping(slice, &next, sizeof(next));
        m_pFreeHead = slice;
    }
}

void* SimpleMemoryPool::Alloc()
{
    uint8_t* slice = m_pFreeHead;
    if (!slice) return nullptr;
    uint32_t next;
    CopyBookkeeping(&next, slice, sizeof(next));
    m_pFreeHead = next == kSimplePoolListEnd ? nullptr : m_pStorage + next;
    UnpoisonBytes(slice, m_uSliceSize);
    return slice;
}

void* SimpleMemoryPool::Alloc(unsigned p_uSize)
{
    return p_uSize > m_uSliceSize ? nullptr : Alloc();
}

void SimpleMemoryPool::Free(void* p_pMemory)
{
    if (!p_pMemory) return;
    uint8_t* slice = static_cast<uint8_t*>(p_pMemory);
    uint32_t next = m_pFreeHead ? static_cast<uint32_t>(m_pFreeHead - m_pStorage) : kSimplePoolListEnd;
    PoisonBytes(slice, m_uSliceSize);
    CopyBookkeeping(slice, &next, sizeof(next));
    m_pFreeHead = slice;
}

bool SimpleMemoryPool::IsValidAllocAddress(const void* p_pMemory) const
{
    const uint8_t* p = static_cast<const uint8_t*>(p_pMemory);
    if (!m_pStorage || p < m_pStorage) return false;
    uintptr_t offset = static_cast<uintptr_t>(p - m_pStorage);
    uint32_t whole = (m_uStorageSize & ~3u) / m_uSliceSize * m_uSliceSize;
    return offset < whole && offset % m_uSliceSize == 0;
}

SimpleMemoryPool::~SimpleMemoryPool()
{
    if (m_pStorage) UnpoisonBytes(m_pStorage, m_uStorageSize);
}

}  // namespace mem
