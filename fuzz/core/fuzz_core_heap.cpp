// Operation sequences on mem::Heap with its invariants checked after every
// step: the free list is in address order, inside the storage, linked both
// ways, with no two free blocks touching; free bytes add up to the bytes
// available; live blocks keep their contents and never overlap free memory.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "memory/MEM_Heap.h"

namespace {

// Lays a heap over a static block and drives it with allocate, free and split operations of three
// bytes each, keeping a Live record for every block handed out. Each block is filled with a
// running byte value, so a stray write by the heap shows up when CheckHeap reads the contents
// back. At the end all blocks are freed and the heap must be one free block again.
struct Live {
    uint8_t* user;
    uint32_t size;  // recorded user size
    uint8_t fill;
};

// 512 is also the largest alignment requested below (4 << 7), so offsets in the storage line up
// the same way in every run.
struct alignas(512) Storage {
    uint8_t bytes[16384];
};

void Check(bool p_bCondition)
{
    if (!p_bCondition) std::abort();
}

void CheckHeap(const mem::Heap& p_heap, const std::vector<Live>& p_live)
{
    const uint8_t* base = p_heap.GetStorage();
    const uint8_t* end = base + p_heap.GetStorageSize();
    uint64_t freeBytes = 0;
    const mem::FreeMemoryNode* prev = nullptr;
    for (const mem::FreeMemoryNode* n = p_heap.GetFirstFreeNode(); n; n = p_heap.GetNextFreeNode(n)) {
        const uint8_t* at = reinterpret_cast<const uint8_t*>(n);
        Check(at >= base && at + n->m_uSize <= end && n->m_uSize >= 12);
        // Back links are byte offsets from the storage base, with kNoNode in the first node.
        Check(n->m_uPrev ==
              (prev ? static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(prev) - base) : mem::Heap::kNoNode));
        // Strictly less: equal addresses would mean two neighbours that were not merged.
        if (prev) Check(reinterpret_cast<const uint8_t*>(prev) + prev->m_uSize < at);  // ordered, not touching
        // The 12 bytes before a user pointer belong to the block as well.
        for (const Live& l : p_live) Check(l.user + l.size <= at || l.user - 12 >= at + n->m_uSize);
        freeBytes += n->m_uSize;
        prev = n;
    }
    Check(freeBytes == p_heap.GetBytesAvailable());
    uint64_t liveBytes = 0;
    for (const Live& l : p_live) {
        Check(p_heap.GetAllocationSize(l.user) == l.size);
        for (uint32_t i = 0; i < l.size; ++i) Check(l.user[i] == l.fill);
        liveBytes += l.size + 12;
    }
    Check(liveBytes + freeBytes == p_heap.GetStorageSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    if (p_uSize < 2) return 0;
    static Storage s;
    const uint32_t size = 64 + (static_cast<uint32_t>(p_pData[0]) << 6);  // 64 .. 16384
    mem::Heap heap(s.bytes, size);
    std::vector<Live> live;
    size_t pos = 1;
    uint8_t fill = 1;
    while (pos + 3 <= p_uSize) {
        const uint8_t op = p_pData[pos] % 4;
        const uint32_t arg = p_pData[pos + 1] | (static_cast<uint32_t>(p_pData[pos + 2]) << 8);
        pos += 3;
        if (op <= 1) {  // allocate
            // Bits 12 to 14 pick the alignment, bit 11 zeroing and bits 0 to 9 the size: 0x3805
            // asks for 5 zeroed bytes aligned to 4 << 3 = 32.
            const uint32_t flags = (arg >> 12) & 7;
            const uint32_t request = arg & 0x3FF;
            const uint32_t before = heap.GetBytesAvailable();
            uint8_t* p = static_cast<uint8_t*>(
                heap.Alloc(request, flags | (op ? mem::kAllocLow : 0) | ((arg & 0x800) ? mem::kAllocZero : 0), 0));
            if (p) {
                const uint32_t recorded = heap.GetAllocationSize(p);
                // The request is rounded up to 4, and up to 11 spare bytes may stay with the
                // block, too few for a free node: 5 bytes give a size from 8 to 19.
                Check(recorded >= ((request + 3) & ~3u) && recorded < ((request + 3) & ~3u) + 12);
                Check(reinterpret_cast<uintptr_t>(p) % (4u << flags) == 0);
                Check(before - heap.GetBytesAvailable() == recorded + 12);
                if (arg & 0x800) {
                    for (uint32_t i = 0; i < ((request + 3) & ~3u); ++i) Check(p[i] == 0);
                }
                // Fills the recorded size, spare bytes included, and comes after the zero check,
                // which it would spoil.
                std::memset(p, fill, recorded);
                live.push_back({p, recorded, fill++});
            } else {
                Check(before == heap.GetBytesAvailable());
            }
        } else if (op == 2 && !live.empty()) {  // free
            const size_t i = arg % live.size();
            heap.Free(live[i].user);
            live[i] = live.back();
            live.pop_back();
        } else if (op == 3 && !live.empty()) {  // split
            const size_t i = arg % live.size();
            Live& l = live[i];
            // The split point runs from 0 to the full size, so both ends are tried.
            uint8_t* second = static_cast<uint8_t*>(heap.SplitAllocation(l.user, (arg >> 4) % (l.size + 1)));
            if (second) {
                // Updated before push_back, which may move the vector's storage and leave l
                // dangling.
                l.size = heap.GetAllocationSize(l.user);
                const uint32_t secondSize = heap.GetAllocationSize(second);
                std::memset(second, fill, secondSize);
                live.push_back({second, secondSize, fill++});
            }
        }
        CheckHeap(heap, live);
    }
    for (const Live& l : live) heap.Free(l.user);
    Check(heap.GetBytesAvailable() == heap.GetStorageSize());
    Check(heap.GetFirstFreeNode() == reinterpret_cast<const mem::FreeMemoryNode*>(heap.GetStorage()));
    Check(heap.GetNextFreeNode(heap.GetFirstFreeNode()) == nullptr);
    return 0;
}
