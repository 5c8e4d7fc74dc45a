#ifndef GAME_STRINGRECORD_H
#define GAME_STRINGRECORD_H

#include <cstdint>

// The published SuperFastHash of a byte string; 0 for a null pointer or a
// length below 1.
uint32_t SuperFastHash(const char* p_pData, int p_iLength);

// A set of strings kept only as their 32-bit hashes: an open-addressing table
// with double hashing, removal marks and doubling growth. Lives in memory only.
class StringRecord {
public:
    static constexpr uint32_t kEmpty = 0u;
    static constexpr uint32_t kRemoved = 0xFFFFFFFFu;

    StringRecord();
    explicit StringRecord(unsigned p_uSizeLog2);
    virtual ~StringRecord();
    StringRecord(const StringRecord&) = delete;
    StringRecord& operator=(const StringRecord&) = delete;

    static uint32_t Hash1(const char* p_szText);
    static uint32_t Hash2(uint32_t p_uHash);

    bool Add(const char* p_szText);
    bool Contains(const char* p_szText) const;
    bool Remove(const char* p_szText);

    int GetCount() const { return m_iCount; }
    int GetRemoved() const { return m_iRemoved; }
    unsigned GetSlotCount() const { return 1u << m_iSizeLog2; }

    uint32_t* m_pTable;
    int m_iCount;
    int m_iRemoved;
    unsigned m_iSizeLog2;

private:
    // A fresh table of 2^sizeLog2 empty slots; the previous one is the caller's.
    void Init(unsigned p_uSizeLog2);
    int Probe(uint32_t p_uHash, uint32_t p_uStep, uint32_t p_uKey) const;
    bool Add(uint32_t p_uHash, uint32_t p_uStep);
    void ResizeIfNeeded();
};

#endif
