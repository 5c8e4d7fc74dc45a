#ifndef ZUL_LIST_H
#define ZUL_LIST_H

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "ZUL_DebugPrintf.h"
#include "memory/MEM_sys.h"

namespace ZUL {

// Growable array: one contiguous array of T, a count in use and a capacity
// that grows by multiples of the step. It owns the array and nothing else;
// the array never shrinks. While the array is allocated, the list's heap (when
// given) is the current heap.
template <class T>
class List {
public:
    List(uint32_t p_uStep, mem::Heap* p_pHeap)
        : m_uStep(p_uStep ? p_uStep : 1), m_pData(nullptr), m_uCount(0), m_uCapacity(0), m_pHeap(p_pHeap)
    {
    }
    virtual ~List()
    {
        delete[] m_pData;
        m_pData = nullptr;
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    // How many slots the capacity grows by so that `needed` more fit.
    virtual uint32_t NextStep(uint32_t p_uNeeded, uint32_t p_uCount, uint32_t& p_uStep)
    {
        (void)p_uCount;
        uint64_t steps = (static_cast<uint64_t>(p_uNeeded) + p_uStep - 1) / p_uStep;
        uint64_t add = steps * p_uStep;
        return add > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(add);
    }

    void Add(T p_value)
    {
        // No array means a capacity of 0, so one test covers both cases. The
        // count is read once, before the element is stored.
        const uint32_t count = m_uCount;
        if (count >= m_uCapacity && !Grow(1)) return;
        m_pData[count] = std::move(p_value);
        m_uCount = count + 1;
    }

    // Appends n bytes; only for lists of unsigned char.
    void Add(const unsigned char* p_pBytes, int p_iCount)
    {
        static_assert(std::is_same<T, unsigned char>::value, "byte Add is for byte lists");
        if (p_iCount <= 0 || !p_pBytes) return;
        const uint32_t n = static_cast<uint32_t>(p_iCount);
        if (n > UINT32_MAX - m_uCount) {
            DebugPrintf("ZUL::List: %u more bytes do not fit\n", n);
            return;
        }
        if (m_uCount + n > m_uCapacity && !Grow(m_uCount + n - m_uCapacity)) return;
        std::memcpy(m_pData + m_uCount, p_pBytes, n);
        m_uCount += n;
    }

    // Adds p_uCount slots at the end and returns the first of them, for the
    // caller to fill (they hold whatever the array held); null, with nothing
    // added, when the list cannot grow that far.
    T* Extend(uint32_t p_uCount)
    {
        const uint32_t count = m_uCount;
        if (p_uCount > UINT32_MAX - count) return nullptr;
        if (count + p_uCount > m_uCapacity && !Grow(count + p_uCount - m_uCapacity)) return nullptr;
        m_uCount = count + p_uCount;
        return m_pData + count;
    }

    // Makes room for `total` elements in one growth, by the list's own rule
    // (a multiple of the step, or the doubling steps of an ExpList), so that
    // a reader who counted its elements first fills the list without copying
    // it again. False, with a log line, when the array cannot grow.
    bool Reserve(uint32_t p_uTotal)
    {
        if (p_uTotal <= m_uCapacity) return true;
        return Grow(p_uTotal - m_uCapacity);
    }

    T& operator[](uint32_t p_uIndex) { return m_pData[p_uIndex]; }
    const T& operator[](uint32_t p_uIndex) const { return m_pData[p_uIndex]; }
    uint32_t GetCount() const { return m_uCount; }
    uint32_t GetCapacity() const { return m_uCapacity; }
    uint32_t GetStep() const { return m_uStep; }
    T* GetData() const { return m_pData; }
    mem::Heap* GetHeap() const { return m_pHeap; }

    // Empties the list; the array and what its slots hold stay.
    void Clear() { m_uCount = 0; }

    int Find(const T& p_value) const
    {
        for (uint32_t i = 0; i < m_uCount; ++i) {
            if (m_pData[i] == p_value) return static_cast<int>(i);
        }
        return -1;
    }

    void RemoveAt(uint32_t p_uIndex, bool p_bKeepOrder)
    {
        if (p_uIndex >= m_uCount) return;
        if (p_bKeepOrder) {
            for (uint32_t i = p_uIndex; i + 1 < m_uCount; ++i) m_pData[i] = std::move(m_pData[i + 1]);
        } else if (p_uIndex + 1 < m_uCount) {
            m_pData[p_uIndex] = std::move(m_pData[m_uCount - 1]);
        }
        --m_uCount;
    }

protected:
    // Grows the array so that `needed` more elements fit; false, with a log
    // line, when the size overflows or memory runs out. Kept out of line so
    // that Add stays small.
    __attribute__((noinline)) bool Grow(uint32_t p_uNeeded)
    {
        uint32_t add = NextStep(p_uNeeded, m_uCount, m_uStep);
        if (add < p_uNeeded || add > kMaxElements - m_uCapacity) {
            DebugPrintf("ZUL::List: cannot grow by %u elements\n", p_uNeeded);
            return false;
        }
        const uint32_t capacity = m_uCapacity + add;
        bool pushed = m_pHeap && mem::PushCurrentHeap(m_pHeap);
        // Value-initialised, so unused slots hold the element's default (null
        // pointers, zero numbers) rather than whatever the memory held.
        T* data = new (std::nothrow) T[capacity]();
        if (pushed) mem::PopCurrentHeap();
        if (!data) {
            DebugPrintf("ZUL::List: out of memory for %u elements\n", capacity);
            return false;
        }
        if (m_pData) {
            if (std::is_trivially_copyable<T>::value) {
                std::memcpy(static_cast<void*>(data), static_cast<const void*>(m_pData), sizeof(T) * m_uCount);
            } else {
                for (uint32_t i = 0; i < m_uCount; ++i) data[i] = std::move(m_pData[i]);
            }
            delete[] m_pData;
        }
        m_pData = data;
        m_uCapacity = capacity;
        return true;
    }

    static const uint32_t kMaxElements = 0x7FFFFFFFu / (sizeof(T) < 1 ? 1 : sizeof(T));

    uint32_t m_uStep;
    T* m_pData;
    uint32_t m_uCount;
    uint32_t m_uCapacity;
    mem::Heap* m_pHeap;
};

// A list whose growth step doubles with every growth after the first.
template <class T>
class ExpList : public List<T> {
public:
    ExpList(uint32_t p_uStep, mem::Heap* p_pHeap) : List<T>(p_uStep, p_pHeap) {}
    ~ExpList() override {}

    uint32_t NextStep(uint32_t p_uNeeded, uint32_t p_uCount, uint32_t& p_uStep) override
    {
        const uint64_t s = p_uStep;
        uint64_t d = s;
        if (p_uCount != 0) {
            d = 2 * s;
            p_uStep = Clamp(d);
        }
        if (s >= p_uNeeded) return static_cast<uint32_t>(s);
        uint64_t r = s;
        do {
            r += d;
            d *= 2;
        } while (r < p_uNeeded);
        p_uStep = Clamp(d);
        return Clamp(r);
    }

private:
    static uint32_t Clamp(uint64_t p_uValue)
    {
        return p_uValue > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(p_uValue);
    }
};

}  // namespace ZUL

#endif
