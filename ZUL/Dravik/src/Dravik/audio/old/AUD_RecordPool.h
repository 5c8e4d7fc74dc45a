#pragma once
// Fixed storage for the sound manager's records (slots, queued sounds), so that
// starting, changing and queueing sounds in a frame takes no memory from the
// heap. Blocks live in static storage; when all are in use a record comes from
// the heap as before, and goes back there when deleted.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

#include "memory/MEM_Asan.h"

namespace old_audio {
namespace detail {

template <size_t BLOCK, size_t ALIGN, size_t COUNT>
class RecordPool {
public:
    void* Alloc(size_t p_uSize)
    {
        if (p_uSize <= BLOCK) {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_bReady) Prepare();
            if (m_iFree > 0) {
                unsigned char* p = m_aStorage[m_aFree[--m_iFree]];
                mem::UnpoisonBytes(p, BLOCK);
                return p;
            }
        }
        return ::operator new(p_uSize);
    }

    void Free(void* p_p)
    {
        if (!p_p) return;
        const uintptr_t at = reinterpret_cast<uintptr_t>(p_p);
        const uintptr_t first = reinterpret_cast<uintptr_t>(&m_aStorage[0][0]);
        if (at >= first && at < first + sizeof(m_aStorage)) {
            std::lock_guard<std::mutex> guard(m_lock);
            mem::PoisonBytes(p_p, BLOCK);
            m_aFree[m_iFree++] = static_cast<uint32_t>((at - first) / BLOCK);
            return;
        }
        ::operator delete(p_p);
    }

    // Blocks not in use, for tests.
    size_t FreeCount()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_bReady) Prepare();
        return static_cast<size_t>(m_iFree);
    }

private:
    // The lowest blocks are handed out first.
    void Prepare()
    {
        for (size_t i = 0; i < COUNT; ++i) m_aFree[i] = static_cast<uint32_t>(COUNT - 1 - i);
        m_iFree = COUNT;
        m_bReady = true;
        mem::PoisonBytes(m_aStorage, sizeof(m_aStorage));
    }

    alignas(ALIGN) unsigned char m_aStorage[COUNT][BLOCK];
    uint32_t m_aFree[COUNT];
    size_t m_iFree = 0;
    bool m_bReady = false;
    std::mutex m_lock;
};

}  // namespace detail
}  // namespace old_audio
