#include "memory/MEM_Heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ZUL_Debug.h"
#include "ZUL_DebugPrintf.h"
#include "memory/MEM_Asan.h"

namespace mem {

namespace {

const uint32_t s_aAlignBytes[8] = {4, 8, 16, 32, 64, 128, 256, 512};
const uint32_t kHeaderSize = 12;
const uint32_t kSizeMask = 0x3FFFFFFF;

uintptr_t AlignUp(uintptr_t p_uValue, uintptr_t p_uAlign)
{
    return (p_uValue + p_uAlign - 1) & ~(p_uAlign - 1);
}

void WriteHeader(uint8_t* p_pBlock, Heap* p_pOwner, uint32_t p_uWord)
{
    std::memcpy(p_pBlock, &p_pOwner, sizeof(p_pOwner));
    std::memcpy(p_pBlock + 8, &p_uWord, sizeof(p_uWord));
}

// Clears the owner word of a header (or of a node's links) that a free leaves
// behind inside a larger free block: that memory may be handed out again
// with these bytes untouched, and a second free of the old pointer must not
// find a header claiming this heap there.
void ForgetHeader(uint8_t* p_pBlock)
{
    const Heap* none = nullptr;
    std::memcpy(p_pBlock, &none, sizeof(none));
}

// A header is read before the heap knows whether the block is live: a block
// freed twice or a pointer it never handed out may point into poisoned bytes.
uint32_t ReadSizeWord(const uint8_t* p_pBlock)
{
    uint32_t word;
    CopyBookkeeping(&word, p_pBlock + 8, sizeof(word));
    return word;
}

Heap* ReadOwner(const uint8_t* p_pBlock)
{
    Heap* owner;
    CopyBookkeeping(&owner, p_pBlock, sizeof(owner));
    return owner;
}

// A scoped hold of a heap's lock.
class Hold {
public:
    explicit Hold(ZUL::Mutex& p_lock) : m_lock(p_lock) { m_lock.Lock(); }
    ~Hold() { m_lock.Unlock(); }

private:
    ZUL::Mutex& m_lock;
};

}  // namespace

Heap::Heap(void* p_pStorage, uint32_t p_uSize)
    : m_pStorage(static_cast<uint8_t*>(p_pStorage)),
      m_pStorageEnd(static_cast<uint8_t*>(p_pStorage) + (p_uSize & ~3u)),
      m_uBytesAvailable(0),
      m_pFree(nullptr),
      m_pFreeTail(nullptr),
      m_fnOutOfMemory(nullptr),
      m_pOutOfMemoryData(nullptr)
{
    Reset();
}

// An allocation at the high end leaves the free list one node at the start
// of the storage, so the count of available bytes is checked as well.
Heap::~Heap()
{
    bool tooSmall = GetStorageSize() < kHeaderSize;
    bool empty = m_pFree == m_pFreeTail && m_pFree == reinterpret_cast<FreeMemoryNode*>(m_pStorage) &&
                 m_uBytesAvailable == GetStorageSize();
    if (!tooSmall && !empty) {
        ZULReleaseAssert("", __FILE__, __LINE__,
                         "m_pFree == m_pFreeTail && m_pFree == reinterpret_cast<FreeMemoryNode*>(m_pStorage)");
    }
    // The storage goes back to its owner (often a stack or static buffer)
    // usable again.
    UnpoisonBytes(m_pStorage, GetStorageSize());
}

// Under AddressSanitizer only the free-list nodes of free memory stay
// addressable (the heap itself reads them); the rest of every free block is
// poisoned, and a block is unpoisoned while it is handed out.
void Heap::Reset(bool)
{
    PoisonBytes(m_pStorage, GetStorageSize());
    m_uBytesAvailable = GetStorageSize();
    if (m_uBytesAvailable >= kHeaderSize) {
        m_pFree = m_pFreeTail = MakeNode(m_pStorage, m_uBytesAvailable, nullptr, nullptr);
    } else {
        m_pFree = m_pFreeTail = nullptr;
    }
}

void Heap::SetOutOfMemoryCallback(OutOfMemoryFunc p_fnCallback, void* p_pData)
{
    m_fnOutOfMemory = p_fnCallback;
    m_pOutOfMemoryData = p_pData;
}

FreeMemoryNode* Heap::NodeAt(uint32_t p_uOffset) const
{
    return p_uOffset == kNoNode ? nullptr : reinterpret_cast<FreeMemoryNode*>(m_pStorage + p_uOffset);
}

uint32_t Heap::OffsetOf(const void* p_pNode) const
{
    return p_pNode ? static_cast<uint32_t>(static_cast<const uint8_t*>(p_pNode) - m_pStorage) : kNoNode;
}

const FreeMemoryNode* Heap::GetNextFreeNode(const FreeMemoryNode* p_pNode) const
{
    return p_pNode ? NodeAt(p_pNode->m_uNext) : nullptr;
}

// Builds a node and links it between prev and next in both directions.
FreeMemoryNode* Heap::MakeNode(uint8_t* p_pAt, uint32_t p_uSize, FreeMemoryNode* p_pPrev, FreeMemoryNode* p_pNext)
{
    UnpoisonBytes(p_pAt, sizeof(FreeMemoryNode));
    FreeMemoryNode* node = new (p_pAt) FreeMemoryNode{OffsetOf(p_pPrev), OffsetOf(p_pNext), p_uSize};
    if (p_pPrev) {
        p_pPrev->m_uNext = OffsetOf(node);
    } else {
        m_pFree = node;
    }
    if (p_pNext) {
        p_pNext->m_uPrev = OffsetOf(node);
    } else {
        m_pFreeTail = node;
    }
    return node;
}

void Heap::Unlink(FreeMemoryNode* p_pNode)
{
    FreeMemoryNode* prev = NodeAt(p_pNode->m_uPrev);
    FreeMemoryNode* next = NodeAt(p_pNode->m_uNext);
    if (prev) {
        prev->m_uNext = OffsetOf(next);
    } else {
        m_pFree = next;
    }
    if (next) {
        next->m_uPrev = OffsetOf(prev);
    } else {
        m_pFreeTail = prev;
    }
}

void* Heap::Alloc(unsigned p_uSize)
{
    if (p_uSize > 0x40000) DebugPrintf("BIG ALLOC");
    return Alloc(p_uSize, 0, 0);
}

void* Heap::Alloc(uint32_t p_uSize, uint32_t p_uFlags, uint32_t)
{
    // Sizes the header cannot record are refused rather than wrapped into a
    // small block that the caller would overrun.
    if (p_uSize > kSizeMask - kHeaderSize - 3) {
        DebugPrintf("Heap: allocation of %u bytes is too large\n", p_uSize);
        return nullptr;
    }
    if ((p_uFlags & kAlignMask) >= 8) {
        DebugPrintf("Heap: alignment code %u is not supported\n", p_uFlags & kAlignMask);
        return nullptr;
    }
    const uint32_t r = (p_uSize + 3) & ~3u;
    uint32_t n = r + kHeaderSize;
    {
        Hold hold(m_lock);
        uint8_t* block = FindFreeMemory(n, p_uFlags);
        if (block) {
            UnpoisonBytes(block, n);
            WriteHeader(block, this, (n - kHeaderSize) | (p_uFlags & kAllocRecordedBits));
            uint8_t* user = block + kHeaderSize;
            if (p_uFlags & kAllocZero) std::memset(user, 0, r);
            return user;
        }
    }
    if (m_fnOutOfMemory && m_pOutOfMemoryData) {
        m_fnOutOfMemory(m_pOutOfMemoryData, r);
    } else {
        DumpTags();
    }
    return nullptr;
}

uint8_t* Heap::FindFreeMemory(uint32_t& p_uSize, uint32_t p_uFlags)
{
    const uintptr_t a = s_aAlignBytes[p_uFlags & kAlignMask];
    const bool low = (p_uFlags & kAllocLow) != 0;
    for (FreeMemoryNode* node = low ? m_pFree : m_pFreeTail; node; node = NodeAt(low ? node->m_uNext : node->m_uPrev)) {
        if (node->m_uSize < p_uSize) continue;
        const uintptr_t start = reinterpret_cast<uintptr_t>(node);
        const uintptr_t end = start + node->m_uSize;
        uintptr_t user = AlignUp(start + kHeaderSize, a);
        uintptr_t front = user - kHeaderSize - start;
        if (front >= 1 && front < kHeaderSize) user = AlignUp(start + 2 * kHeaderSize, a);
        front = user - kHeaderSize - start;
        if (user - kHeaderSize + p_uSize > end) continue;
        uintptr_t tail = end - (user - kHeaderSize + p_uSize);
        if (tail % a == 0 && !low && tail >= kHeaderSize) {
            front += tail;
            tail = 0;
        } else if (tail < kHeaderSize) {
            p_uSize += static_cast<uint32_t>(tail);
            tail = 0;
        }
        m_uBytesAvailable -= p_uSize;
        uint8_t* block = reinterpret_cast<uint8_t*>(start + front);
        FreeMemoryNode* prev = NodeAt(node->m_uPrev);
        FreeMemoryNode* next = NodeAt(node->m_uNext);
        if (front == 0 && tail == 0) {
            Unlink(node);
        } else if (tail == 0) {
            node->m_uSize = static_cast<uint32_t>(front);
        } else if (front == 0) {
            MakeNode(block + p_uSize, static_cast<uint32_t>(tail), prev, next);
        } else {
            node->m_uSize = static_cast<uint32_t>(front);
            MakeNode(block + p_uSize, static_cast<uint32_t>(tail), node, next);
        }
        return block;
    }
    return nullptr;
}

bool Heap::OwnsBlock(const uint8_t* p_pBlock, uint32_t p_uSize) const
{
    return p_pBlock >= m_pStorage && p_pBlock < m_pStorageEnd &&
           p_uSize <= static_cast<uint32_t>(m_pStorageEnd - p_pBlock) && ReadOwner(p_pBlock) == this;
}

void Heap::Free(void* p_pMemory)
{
    if (!p_pMemory) return;
    Hold hold(m_lock);
    uint8_t* user = static_cast<uint8_t*>(p_pMemory);
    uint8_t* block = user - kHeaderSize;
    if (user < m_pStorage + kHeaderSize || user > m_pStorageEnd) {
        DebugPrintf("Heap: Free of %p, which this heap did not hand out\n", p_pMemory);
        return;
    }
    // A free forgets the header it leaves inside a larger free block.
    if (ReadOwner(block) == nullptr) {
        DebugPrintf("Heap: block %p freed twice\n", p_pMemory);
        return;
    }
    const uint32_t uSize = (ReadSizeWord(block) & kSizeMask) + kHeaderSize;
    if (!OwnsBlock(block, uSize)) {
        DebugPrintf("Heap: Free of %p, which this heap did not hand out\n", p_pMemory);
        return;
    }
    ReleaseMemory(block, uSize);
}

void Heap::ReleaseMemory(uint8_t* p_pBlock, uint32_t p_uSize)
{
    FreeMemoryNode* prev = nullptr;
    FreeMemoryNode* next = m_pFree;
    while (next && reinterpret_cast<uint8_t*>(next) < p_pBlock) {
        prev = next;
        next = NodeAt(next->m_uNext);
    }
    // A block that overlaps free memory was freed already: linking it again
    // would corrupt the list.
    if ((prev && reinterpret_cast<uint8_t*>(prev) + prev->m_uSize > p_pBlock) ||
        (next && p_pBlock + p_uSize > reinterpret_cast<uint8_t*>(next))) {
        DebugPrintf("Heap: block %p freed twice\n", static_cast<void*>(p_pBlock + kHeaderSize));
        return;
    }
    m_uBytesAvailable += p_uSize;
    FreeMemoryNode* merged;
    if (prev && reinterpret_cast<uint8_t*>(prev) + prev->m_uSize == p_pBlock) {
        prev->m_uSize += p_uSize;
        merged = prev;
        ForgetHeader(p_pBlock);
        PoisonBytes(p_pBlock, p_uSize);
    } else {
        merged = MakeNode(p_pBlock, p_uSize, prev, next);
        PoisonBytes(p_pBlock + sizeof(FreeMemoryNode), p_uSize - sizeof(FreeMemoryNode));
    }
    if (next && reinterpret_cast<uint8_t*>(merged) + merged->m_uSize == reinterpret_cast<uint8_t*>(next)) {
        merged->m_uSize += next->m_uSize;
        Unlink(next);
        ForgetHeader(reinterpret_cast<uint8_t*>(next));
        PoisonBytes(next, sizeof(FreeMemoryNode));
    }
}

uint32_t Heap::GetLargestFreeMemoryBlock() const
{
    uint32_t largest = 0;
    for (const FreeMemoryNode* node = m_pFree; node; node = NodeAt(node->m_uNext)) {
        if (node->m_uSize > largest) largest = node->m_uSize;
    }
    return largest > kHeaderSize ? largest - kHeaderSize : 0;
}

uint32_t Heap::GetAllocationSize(const void* p_pMemory) const
{
    return ReadSizeWord(static_cast<const uint8_t*>(p_pMemory) - kHeaderSize) & kSizeMask;
}

void* Heap::SplitAllocation(void* p_pMemory, uint32_t p_uSize)
{
    uint8_t* user = static_cast<uint8_t*>(p_pMemory);
    const uint32_t word = ReadSizeWord(user - kHeaderSize);
    const uint32_t total = word & kSizeMask;
    const uint32_t keep = (p_uSize + 3) & ~3u;
    if (p_uSize > total || total - keep < kHeaderSize + 1) return nullptr;
    WriteHeader(user - kHeaderSize, this, keep | (word & ~kSizeMask));
    WriteHeader(user + keep, this, total - keep - kHeaderSize);
    return user + keep + kHeaderSize;
}

Heap* Heap::CreateSubHeap(uint32_t p_uSize, uint32_t p_uFlags)
{
    const uint32_t total = (p_uSize + 3) & ~3u;
    if (total < GetHeapOverhead()) return nullptr;
    uint8_t* block = static_cast<uint8_t*>(Alloc(total, p_uFlags, 0));
    if (!block) return nullptr;
    // The heap object sits in the last bytes of the block, aligned for its type.
    uintptr_t at = (reinterpret_cast<uintptr_t>(block) + total - sizeof(Heap)) & ~(uintptr_t(alignof(Heap)) - 1);
    uint8_t* object = reinterpret_cast<uint8_t*>(at);
    return new (object) Heap(block, static_cast<uint32_t>(object - block));
}

void Heap::DestroySubHeap(Heap* p_pHeap)
{
    if (!p_pHeap) return;
    uint8_t* block = p_pHeap->m_pStorage;
    p_pHeap->~Heap();
    Free(block);
}

void Heap::Defrag()
{
    DebugPrintf("WARNING! Heap defrag not implemented yet! Heap is leak free though (%d defrag blocks)!\n", 0);
}

bool IsValid(const void*)
{
    return true;
}

}  // namespace mem

namespace {
// Requests beyond 32 bits are refused instead of being cut to a small block.
void* HeapAlloc(mem::Heap* p_pHeap, size_t p_uSize, unsigned p_uTag)
{
    if (!p_pHeap || p_uSize > 0xFFFFFFFFu) return nullptr;
    return p_pHeap->Alloc(static_cast<uint32_t>(p_uSize), mem::kAllocRecordedBits, p_uTag);
}
}  // namespace

void* operator new(size_t p_uSize, mem::Heap*) noexcept
{
    return std::malloc(p_uSize);
}

void* operator new(size_t p_uSize, mem::Heap*, const char*) noexcept
{
    return std::malloc(p_uSize);
}

void* operator new(size_t p_uSize, mem::Heap* p_pHeap, unsigned p_uTag) noexcept
{
    return HeapAlloc(p_pHeap, p_uSize, p_uTag);
}

void* operator new[](size_t p_uSize, mem::Heap* p_pHeap) noexcept
{
    return HeapAlloc(p_pHeap, p_uSize, 0);
}

void* operator new[](size_t p_uSize, mem::Heap* p_pHeap, unsigned p_uTag) noexcept
{
    return HeapAlloc(p_pHeap, p_uSize, p_uTag);
}

// The tag is not stored, so the text is not read.
void* operator new[](size_t p_uSize, mem::Heap* p_pHeap, const char*) noexcept
{
    return HeapAlloc(p_pHeap, p_uSize, 0);
}

void operator delete(void* p_pMemory, mem::Heap* p_pHeap) noexcept
{
    if (p_pMemory) static_cast<mem::MemorySource*>(p_pHeap)->Free(p_pMemory);
}

void operator delete[](void* p_pMemory, mem::Heap* p_pHeap) noexcept
{
    if (p_pMemory) static_cast<mem::MemorySource*>(p_pHeap)->Free(p_pMemory);
}
