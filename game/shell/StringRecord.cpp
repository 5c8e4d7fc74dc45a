/*
 * Hashes strings to 32 bits and keeps the hashes in a power-of-two table. Adding, looking up and
 * removing all derive a start slot and a step from the hash and let Probe walk the table. Removal
 * leaves a mark in the slot, and the marks go away when an add pushes the load over the limit and
 * the table is rebuilt at twice the size. The strings themselves are not kept, so two strings with
 * the same hash count as one.
 */
#include "shell/StringRecord.h"

#include <cstring>

#include "ZUL_DebugPrintf.h"

namespace {

// Largest table the record grows to: the load test stops growing it long
// before, and the shift below must stay inside 32 bits.
const unsigned kMaxSizeLog2 = 30;
// 0.8 in 16.16.
const int64_t kMaxLoadRaw = 0xCCCD;

// Built byte by byte, so the data needs no alignment and the result does not depend on the
// machine's byte order: bytes 0x34, 0x12 give 0x1234.
inline uint32_t Get16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

}  // namespace

uint32_t SuperFastHash(const char* p_pData, int p_iLength)
{
    if (p_pData == nullptr || p_iLength < 1) return 0;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(p_pData);
    uint32_t hash = static_cast<uint32_t>(p_iLength);
    // Whole four-byte blocks go through the loop and the rest through the switch: 11 bytes make
    // two blocks and a tail of 3.
    int rem = p_iLength & 3;
    int len = p_iLength >> 2;
    for (; len > 0; --len) {
        hash += Get16(data);
        uint32_t tmp = (Get16(data + 2) << 11) ^ hash;
        hash = (hash << 16) ^ tmp;
        data += 4;
        hash += hash >> 11;
    }
    // The tail byte is read as a signed char, as the published code does.
    switch (rem) {
        case 3:
            hash += Get16(data);
            hash ^= hash << 16;
            // The sign matters from 0x80 up: that byte widens to 0xFFFFFF80 and shifts to
            // 0xFE000000, where an unsigned read would give 0x02000000.
            hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(data[2]))) << 18;
            hash += hash >> 11;
            break;
        case 2:
            hash += Get16(data);
            hash ^= hash << 11;
            hash += hash >> 17;
            break;
        case 1:
            hash += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(data[0])));
            hash ^= hash << 10;
            hash += hash >> 1;
            break;
        default:
            break;
    }
    hash ^= hash << 3;
    hash += hash >> 5;
    hash ^= hash << 4;
    hash += hash >> 17;
    hash ^= hash << 25;
    hash += hash >> 6;
    return hash;
}

StringRecord::StringRecord() : m_pTable(nullptr), m_iCount(0), m_iRemoved(0), m_iSizeLog2(0)
{
    Init(8);
}

StringRecord::StringRecord(unsigned p_uSizeLog2) : m_pTable(nullptr), m_iCount(0), m_iRemoved(0), m_iSizeLog2(0)
{
    Init(p_uSizeLog2);
}

StringRecord::~StringRecord()
{
    delete[] m_pTable;
}

void StringRecord::Init(unsigned p_uSizeLog2)
{
    // Init neither frees nor reads the old table, so a caller that still needs it must save
    // m_pTable first.
    if (p_uSizeLog2 > kMaxSizeLog2) p_uSizeLog2 = kMaxSizeLog2;
    m_iSizeLog2 = p_uSizeLog2;
    const uint32_t uSlots = 1u << m_iSizeLog2;
    m_pTable = new uint32_t[uSlots];
    // Zero bytes make empty slots only because kEmpty is 0.
    std::memset(m_pTable, 0, uSlots * sizeof(uint32_t));
    m_iCount = 0;
    m_iRemoved = 0;
}

uint32_t StringRecord::Hash1(const char* p_szText)
{
    if (p_szText == nullptr) return 0;
    return SuperFastHash(p_szText, static_cast<int>(std::strlen(p_szText)));
}

uint32_t StringRecord::Hash2(uint32_t p_uHash)
{
    const uint32_t b0 = p_uHash & 0xFF, b1 = (p_uHash >> 8) & 0xFF, b2 = (p_uHash >> 16) & 0xFF, b3 = p_uHash >> 24;
    // The step comes from the hash alone, so a rebuild can work it out without the string.
    // 0x01020304 gives 44 + 21 + 10 + 3 = 78, made odd as 79. An odd step shares no factor with a
    // power-of-two size, so the walk reaches every slot.
    return (11 * b0 + 7 * b1 + 5 * b2 + 3 * b3) | 1u;
}

int StringRecord::Probe(uint32_t p_uHash, uint32_t p_uStep, uint32_t p_uKey) const
{
    const uint32_t uMask = (1u << m_iSizeLog2) - 1;
    const uint32_t uStart = p_uHash & uMask;
    const uint32_t uStep = p_uStep & uMask;
    uint32_t i = uStart;
    do {
        // A removal mark matches neither test, so the walk passes over it to keys stored further
        // on.
        if (m_pTable[i] == kEmpty || m_pTable[i] == p_uKey) return static_cast<int>(i);
        i = (i + uStep) & uMask;
    } while (i != uStart);
    DebugPrintf("Table seems to be full!\n");
    return -1;
}

bool StringRecord::Add(uint32_t p_uHash, uint32_t p_uStep)
{
    // The full hash serves as the key as well as the start, so a slot holding it means the string
    // is already in the set.
    const int i = Probe(p_uHash, p_uStep, p_uHash);
    // A hash of 0 lands on a never-used slot: it is "added" but stays unseen.
    if (i < 0 || (m_pTable[i] == p_uHash && p_uHash != kEmpty)) return false;
    m_pTable[i] = p_uHash;
    ++m_iCount;
    ResizeIfNeeded();
    return true;
}

void StringRecord::ResizeIfNeeded()
{
    // The count enters the load as a signed 16-bit number, so a table past
    // 32767 adds stops growing.
    const int64_t iCount16 = static_cast<int16_t>(static_cast<uint16_t>(m_iCount));
    const int64_t iLoadRaw = (iCount16 << 16) / static_cast<int64_t>(1u << m_iSizeLog2);
    // With 256 slots, 204 adds give a raw load of 52224 and stay; the 205th gives 52480, above
    // 52429, and the table grows to 512.
    if (iLoadRaw <= kMaxLoadRaw || m_iSizeLog2 >= kMaxSizeLog2) return;
    DebugPrintf("Resizing StringRecord!\n");
    uint32_t* pOld = m_pTable;
    const uint32_t uOldSlots = 1u << m_iSizeLog2;
    Init(m_iSizeLog2 + 1);
    for (uint32_t i = 0; i < uOldSlots; ++i) {
        const uint32_t v = pOld[i];
        // Removal marks are dropped here. Init has zeroed both counters, so after the rebuild
        // m_iCount holds just the hashes carried over.
        if (v != kEmpty && v != kRemoved) Add(v, Hash2(v));
    }
    delete[] pOld;
}

bool StringRecord::Add(const char* p_szText)
{
    const uint32_t h = Hash1(p_szText);
    return Add(h, Hash2(h));
}

bool StringRecord::Contains(const char* p_szText) const
{
    const uint32_t h = Hash1(p_szText);
    const int i = Probe(h, Hash2(h), h);
    // A hash of 0, which null text also gets, would match the empty slot that ended the probe, so
    // it is reported as not found.
    return i >= 0 && m_pTable[i] == h && h != kEmpty;
}

bool StringRecord::Remove(const char* p_szText)
{
    const uint32_t h = Hash1(p_szText);
    const int i = Probe(h, Hash2(h), h);
    if (i < 0 || m_pTable[i] != h || h == kEmpty) return false;
    // Writing kEmpty here would cut the probe path to keys placed beyond this slot. m_iCount is
    // not lowered, so removed entries still count towards the load until the next rebuild.
    m_pTable[i] = kRemoved;
    ++m_iRemoved;
    return true;
}
