#ifndef ZUL_HASHTABLE_H
#define ZUL_HASHTABLE_H

#include <cstdint>
#include <cstring>
#include <utility>

#include "ZUL_DebugPrintf.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"

namespace mem {
class Heap;
}

namespace ZUL {

// Maps text keys to values. A key is found by its StringToHash value and
// then its stored text: names are made by content, and the 32-bit hash lets
// two different names collide, so two texts of one hash are two keys. The
// text is compared only where the hash matches, which a lookup of a present
// key does once. Open addressing with linear probing over
// a power-of-two number of slots (8 at first), growing fourfold when two
// thirds full; removed slots keep probe chains intact until the next resize.
template <class T>
class HashTable {
public:
    struct Entry {
        T value;
        uint32_t hash;  // 0: no live entry
        char keyBuffer[16];
        char* key;      // keyBuffer, or a heap copy for keys of 16 bytes or more
        uint32_t used;  // 1 once an entry was stored here since the last resize
    };

    explicit HashTable(mem::Heap* p_pHeap) : m_pEntries(new Entry[8]()), m_uMask(7), m_uCount(0), m_pHeap(p_pHeap) {}
    ~HashTable()
    {
        for (uint32_t i = 0; i <= m_uMask; ++i) {
            if (m_pEntries[i].hash) FreeKey(m_pEntries[i]);
        }
        delete[] m_pEntries;
    }
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    // The value under the key; an absent key gets a new entry with an empty
    // value. The reference stays valid until the next insertion of a new key.
    T& operator[](const char* p_sKey)
    {
        const uint32_t h = KeyHash(p_sKey);
        int found = Search(h, p_sKey);
        if (found >= 0) return m_pEntries[found].value;
        uint32_t slot = m_uMask + 1;
        for (uint32_t i = 0, s = h & m_uMask; i <= m_uMask; ++i, s = (s + 1) & m_uMask) {
            if (m_pEntries[s].hash == 0) {
                slot = s;
                break;
            }
        }
        Entry& e = m_pEntries[slot];
        e.hash = h;
        e.used = 1;
        FreeKey(e);
        if (str::len(p_sKey) > 15) {
            e.key = str::dup(p_sKey);
        } else {
            str::cpy(e.keyBuffer, sizeof(e.keyBuffer), p_sKey);
            e.key = e.keyBuffer;
        }
        ++m_uCount;
        if (3 * static_cast<uint64_t>(m_uCount) >= 2 * static_cast<uint64_t>(m_uMask + 1)) {
            slot = static_cast<uint32_t>(Resize(static_cast<int>(4 * (m_uMask + 1)), slot));
        }
        return m_pEntries[slot].value;
    }

    bool HasKey(const char* p_sKey) const { return Search(KeyHash(p_sKey), p_sKey) >= 0; }

    // The table's own copy of the key; null when the key is absent.
    const char* StoredKey(const char* p_sKey) const
    {
        const int found = m_uCount == 0 ? -1 : Search(KeyHash(p_sKey), p_sKey);
        return found < 0 ? nullptr : m_pEntries[found].key;
    }

    bool TryGetValue(const char* p_sKey, T& p_out) const
    {
        if (m_uCount == 0) return false;
        int found = Search(KeyHash(p_sKey), p_sKey);
        if (found < 0) return false;
        p_out = m_pEntries[found].value;
        return true;
    }

    void Remove(const char* p_sKey)
    {
        if (!p_sKey) return;
        const uint32_t h = KeyHash(p_sKey);
        for (uint32_t i = 0, s = h & m_uMask; i <= m_uMask; ++i, s = (s + 1) & m_uMask) {
            if (m_pEntries[s].hash == h && SameKey(m_pEntries[s].key, p_sKey)) {
                Empty(m_pEntries[s]);
                --m_uCount;
                return;
            }
        }
    }

    void Clear()
    {
        for (uint32_t i = 0; i <= m_uMask; ++i) Empty(m_pEntries[i]);
        m_uCount = 0;
    }

    // Moves every live entry into a new array of n slots (a power of two above
    // the count); returns the new slot of the entry that was in the given slot.
    int Resize(int p_iCapacity, uint32_t p_uSlot)
    {
        const uint32_t slots = static_cast<uint32_t>(p_iCapacity);
        if (p_iCapacity <= 0 || (slots & (slots - 1)) != 0 || slots <= m_uCount) {
            DebugPrintf("ZUL::HashTable: cannot resize to %d slots\n", p_iCapacity);
            return static_cast<int>(p_uSlot);
        }
        Entry* old = m_pEntries;
        const uint32_t oldSlots = m_uMask + 1;
        const uint32_t oldCount = m_uCount;
        m_pEntries = new Entry[static_cast<uint32_t>(p_iCapacity)]();
        m_uMask = static_cast<uint32_t>(p_iCapacity) - 1;
        m_uCount = 0;
        int result = -1;
        for (uint32_t i = 0; i < oldSlots && m_uCount < oldCount; ++i) {
            Entry& from = old[i];
            if (!from.hash) continue;
            uint32_t s = from.hash & m_uMask;
            while (m_pEntries[s].hash) s = (s + 1) & m_uMask;
            Entry& to = m_pEntries[s];
            to.hash = from.hash;
            to.value = std::move(from.value);
            to.used = from.used;
            if (from.key == from.keyBuffer) {
                std::memcpy(to.keyBuffer, from.keyBuffer, sizeof(to.keyBuffer));
                to.key = to.keyBuffer;
            } else {
                to.key = from.key;
            }
            from.key = nullptr;
            ++m_uCount;
            if (i == p_uSlot) result = static_cast<int>(s);
        }
        delete[] old;
        return result;
    }

    uint32_t GetCount() const { return m_uCount; }
    uint32_t GetSlotCount() const { return m_uMask + 1; }
    mem::Heap* GetHeap() const { return m_pHeap; }

    // Iteration over live slots in slot order. A user may Remove the entry at
    // the current position and go on; an insertion invalidates the position.
    uint32_t FirstSlot() const { return NextSlot(-1); }
    uint32_t NextSlot(int p_iSlot) const
    {
        uint32_t i = static_cast<uint32_t>(p_iSlot + 1);
        while (i <= m_uMask && !m_pEntries[i].hash) ++i;
        return i;
    }
    uint32_t EndSlot() const { return m_uMask + 1; }
    const char* KeyAt(uint32_t p_uSlot) const { return m_pEntries[p_uSlot].key; }
    T& ValueAt(uint32_t p_uSlot) { return m_pEntries[p_uSlot].value; }
    const Entry& EntryAt(uint32_t p_uSlot) const { return m_pEntries[p_uSlot]; }

    // The hash under which a key is stored. The hash 0 marks free slots, so a
    // key hashing to 0 (the empty text, a null key) is stored under 1 instead.
    static uint32_t KeyHash(const char* p_sKey)
    {
        uint32_t h = StringToHash(p_sKey, 0);
        return h ? h : 1;
    }

private:
    int Search(uint32_t p_uHash, const char* p_sKey) const
    {
        for (uint32_t i = 0, s = p_uHash & m_uMask; i <= m_uMask; ++i, s = (s + 1) & m_uMask) {
            const Entry& e = m_pEntries[s];
            if (e.hash == p_uHash && SameKey(e.key, p_sKey)) return static_cast<int>(s);
            if (!e.hash && !e.used) return -1;
        }
        return -1;
    }

    // A null key is stored as the empty text.
    static bool SameKey(const char* p_sStored, const char* p_sKey)
    {
        return std::strcmp(p_sStored, p_sKey ? p_sKey : "") == 0;
    }

    static void FreeKey(Entry& p_entry)
    {
        if (p_entry.key && p_entry.key != p_entry.keyBuffer) delete[] p_entry.key;
        p_entry.key = nullptr;
    }

    static void Empty(Entry& p_entry)
    {
        p_entry.hash = 0;
        FreeKey(p_entry);
        p_entry.value = T();
    }

    Entry* m_pEntries;
    uint32_t m_uMask;
    uint32_t m_uCount;
    mem::Heap* m_pHeap;
};

}  // namespace ZUL

#endif
