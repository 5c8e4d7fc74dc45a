#pragma once
// Readers of the flight world's binary files: the layer lists that name a
// layer's pictures and the section files that place the pick-ups. Both start
// with a version (u32, 1), a count (u32) and a one-byte table offset; every
// count, offset and name is checked against the bytes the file has.
#include <cstdint>

namespace zoq {

// Little-endian 32-bit read at any alignment.
uint32_t ReadLE32(const uint8_t* p_pAt);

// Layer list: 24-byte name fields. Count of names, or -1 for a file that
// cannot be read (logged with p_szPath).
int LayerListCount(const uint8_t* p_pData, int p_iSize, const char* p_szPath);
// Name p_iIndex of a list LayerListCount accepted: false (logged) when the
// field lacks its NUL, is empty, or would make a path leaving the title
// folder under p_szDir.
bool LayerListName(const uint8_t* p_pData, int p_iIndex, const char* p_szDir, char* p_szOut, int p_iOutSize);

// One section of a section file as checked.
struct SectionRecord {
    int m_iWidth;               // pixels of the 480x272 layout
    int m_iNumObjects;          // records at m_pObjects
    const uint8_t* m_pObjects;  // 12-byte records, possibly unaligned
};

// Largest section width accepted, in pixels of the 480x272 layout.
const int kMaxSectionWidth = 1 << 16;

// Section file: number of sections, or -1 for a file that cannot be read.
int SectionFileCount(const uint8_t* p_pData, int p_iSize, const char* p_szPath);
// Section p_iIndex: false (logged) when its width is outside 1..kMaxSectionWidth
// or its objects lie outside the file. A negative object count reads as none.
bool SectionFileRecord(const uint8_t* p_pData, int p_iSize, int p_iIndex, SectionRecord* p_pOut);

}  // namespace zoq
