/*
 * Hands out fixed-size slices of caller storage and keeps the free ones in a list threaded through
 * the slices themselves. Reset builds the list, Alloc takes its head and Free puts a slice back at
 * the head, so the slice freed last is reused first. The operators at the end route new and delete
 * to the pool's virtual Alloc and Free.
 */
#include "memory/MEM_MemoryPool.h"

#include <cstring>

#include "memory/MEM_Asan.h"

namespace mem {

namespace {
const uint32_t kPoolListEnd = 0xFFFFFFFFu;

// The requested size plus the header, rounded up to 4. A size whose slice
// passes 32 bits keeps the largest slice, which no 32-bit storage holds, so
// the pool has no slices instead of slices too small for their header.
uint32_t SliceWithHeader(uint32_t p_uSize)
{
    // The 15 is the 12-byte header plus 3 for rounding: a request of 10 gives 25, cut to 24, which
    // leaves 12 user bytes.
    uint64_t slice = (static_cast<uint64_t>(p_uSize) + 15) & ~3ull;
    return slice > 0xFFFFFFFCu ? 0xFFFFFFFCu : static_cast<uint32_t>(slice);
}
}  // namespace

MemoryPool::MemoryPool(void* p_pStorage, uint32_t p_uSize, uint32_t p_uSliceSize)
    : m_pStorage(static_cast<uint8_t*>(p_pStorage)),
      m_uStorageSize(p_uSize),
      m_uSliceSize(SliceWithHeader(p_uSliceSize)),
      m_pFreeHead(nullptr)
{
    Reset();
}

// A free slice is poisoned whole under AddressSanitizer; the pool reaches
// its marker and link through CopyBookkeeping.
void MemoryPool::LinkFree(uint8_t* p_pSlice)
{
    uint32_t marker = kFreeMarker;
    uint32_t next = m_pFreeHead ? static_cast<uint32_t>(m_pFreeHead - m_pStorage) : kPoolListEnd;
    PoisonBytes(p_pSlice, m_uSliceSize);
    CopyBookkeeping(p_pSlice, &marker, sizeof(marker));
    CopyBookkeeping(p_pSlice + 8, &next, sizeof(next));
    m_pFreeHead = p_pSlice;
}

// Only whole slices are handed out.
void MemoryPool::Reset(bool)
{
    if (m_pStorage) PoisonBytes(m_pStorage, m_uStorageSize);
    m_pFreeHead = nullptr;
    uint32_t count = m_pStorage ? (m_uStorageSize & ~3u) / m_uSliceSize : 0;
    // Linking from the last slice down leaves slice 0 at the head, so a fresh pool hands out
    // ascending addresses. With 100 bytes and 24-byte slices, four are linked and 4 bytes stay
    // unused.
    for (uint32_t i = count; i-- > 0;) LinkFree(m_pStorage + i * m_uSliceSize);
}

void* MemoryPool::Alloc()
{
    uint8_t* slice = m_pFreeHead;
    if (!slice) return nullptr;
    uint32_t next;
    // The link must be read before the header is written, because the user size lands on the same
    // bytes.
    CopyBookkeeping(&next, slice + 8, sizeof(next));
    m_pFreeHead = next == kPoolListEnd ? nullptr : m_pStorage + next;
    UnpoisonBytes(slice, m_uSliceSize);
    MemoryPool* self = this;
    uint32_t userSize = m_uSliceSize - kHeaderSize;
    std::memcpy(slice, &self, sizeof(self));
    std::memcpy(slice + 8, &userSize, sizeof(userSize));
    return slice + kHeaderSize;
}

void* MemoryPool::Alloc(unsigned p_uSize)
{
    // The slice size is at least 12, so the subtraction cannot wrap.
    return p_uSize > m_uSliceSize - kHeaderSize ? nullptr : Alloc();
}

void MemoryPool::Free(void* p_pMemory)
{
    if (!p_pMemory) return;
    LinkFree(static_cast<uint8_t*>(p_pMemory) - kHeaderSize);
}

bool MemoryPool::IsValidAllocAddress(const void* p_pMemory) const
{
    const uint8_t* p = static_cast<const uint8_t*>(p_pMemory);
    if (!m_pStorage || p < m_pStorage + kHeaderSize) return false;
    uintptr_t offset = static_cast<uintptr_t>(p - kHeaderSize - m_pStorage);
    // With 24-byte slices in 100 bytes this is 96: storage + 36 gives offset 24 and passes,
    // storage + 40 gives 28 and fails. A free slice's address passes too.
    uint32_t whole = (m_uStorageSize & ~3u) / m_uSliceSize * m_uSliceSize;
    return offset < whole && offset % m_uSliceSize == 0;
}

MemoryPool::~MemoryPool()
{
    if (m_pStorage) UnpoisonBytes(m_pStorage, m_uStorageSize);
}

}  // namespace mem

void* operator new(size_t p_uSize, mem::MemoryPool* p_pPool) noexcept
{
    // Because the operator is noexcept, a null result makes the new-expression skip the
    // constructor.
    return p_uSize > 0xFFFFFFFFu ? nullptr
                                 : static_cast<mem::MemorySource*>(p_pPool)->Alloc(static_cast<unsigned>(p_uSize));
}

void* operator new[](size_t p_uSize, mem::MemoryPool* p_pPool) noexcept
{
    return p_uSize > 0xFFFFFFFFu ? nullptr
                                 : static_cast<mem::MemorySource*>(p_pPool)->Alloc(static_cast<unsigned>(p_uSize));
}

void operator delete(void* p_pMemory, mem::MemoryPool* p_pPool) noexcept
{
    if (p_pMemory) static_cast<mem::MemorySource*>(p_pPool)->Free(p_pMemory);
}

void operator delete[](void* p_pMemory, mem::MemoryPool* p_pPool) noexcept
{
    if (p_pMemory) static_cast<mem::MemorySource*>(p_pPool)->Free(p_pMemory);
}
