/*
 * Reads layer lists and section files from bytes already in memory. Both begin with a 9-byte
 * header: version, entry count and a one-byte offset to the table. Call the count function first:
 * it checks the header and returns -1 for a file it refuses. The entry functions rely on that
 * check and do not test the index, so it must lie in 0..count-1.
 */
#include "flight/FlightFiles.h"

#include <cstring>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "io/IO_File.h"

namespace zoq {

namespace {
const int kHeaderSize = 9;
// The closing zero is part of the field, so a name has at most 23 characters.
const int kNameField = 24;
const int kSectionRecord = 16;
const int kObjectRecord = 12;

// Checks version and count against the table of p_iRecord-byte entries.
int TableCount(const uint8_t* p_pData, int p_iSize, int p_iRecord, const char* p_szWhat, const char* p_szPath)
{
    if (!p_pData || p_iSize < kHeaderSize) {
        DebugPrintf("%s: %s is too short (%d bytes)\n", p_szWhat, p_szPath, p_iSize);
        return -1;
    }
    const uint32_t version = ReadLE32(p_pData);
    if (version != 1) return -1;
    const uint32_t count = ReadLE32(p_pData + 4);
    const int table = p_pData[8];
    if (table < kHeaderSize) {
        DebugPrintf("%s: %s has its table at %d, inside the header\n", p_szWhat, p_szPath, table);
        return -1;
    }
    // Whole entries that fit behind the table. With 24-byte entries, a file of 105 bytes and a
    // table at 9 there is room for 96 / 24 = 4, so a count of 5 is refused. As room never exceeds
    // the file size, an accepted count also fits an int.
    const uint64_t room = table <= p_iSize ? static_cast<uint64_t>(p_iSize - table) / p_iRecord : 0;
    if (count > room) {
        DebugPrintf("%s: %s counts %u entries but holds %u\n", p_szWhat, p_szPath, count, static_cast<unsigned>(room));
        return -1;
    }
    return static_cast<int>(count);
}
}  // namespace

uint32_t ReadLE32(const uint8_t* p_pAt)
{
    // Built byte by byte, so the address needs no alignment and the host's byte order doesn't
    // matter.
    return static_cast<uint32_t>(p_pAt[0]) | static_cast<uint32_t>(p_pAt[1]) << 8 |
           static_cast<uint32_t>(p_pAt[2]) << 16 | static_cast<uint32_t>(p_pAt[3]) << 24;
}

int LayerListCount(const uint8_t* p_pData, int p_iSize, const char* p_szPath)
{
    return TableCount(p_pData, p_iSize, kNameField, "LayerList", p_szPath);
}

bool LayerListName(const uint8_t* p_pData, int p_iIndex, const char* p_szDir, char* p_szOut, int p_iOutSize)
{
    const uint8_t* field = p_pData + p_pData[8] + static_cast<size_t>(p_iIndex) * kNameField;
    // The search stops at the field's end; without a zero inside it, printing the name would run
    // on into the next entry.
    const void* nul = std::memchr(field, 0, kNameField);
    if (!nul || field[0] == 0) {
        DebugPrintf("LayerList: picture %d of %s has no name ending inside its field\n", p_iIndex, p_szDir);
        return false;
    }
    char name[kNameField];
    std::memcpy(name, field, kNameField);
    str::print(p_szOut, static_cast<unsigned>(p_iOutSize), "%s/%s.png", p_szDir, name);
    if (!io::File::IsSafePath(p_szOut) || std::strchr(name, '\\')) {
        DebugPrintf("LayerList: picture name '%s' of %s leaves the title folder; refused\n", name, p_szDir);
        return false;
    }
    return true;
}

int SectionFileCount(const uint8_t* p_pData, int p_iSize, const char* p_szPath)
{
    return TableCount(p_pData, p_iSize, kSectionRecord, "SectionFile", p_szPath);
}

bool SectionFileRecord(const uint8_t* p_pData, int p_iSize, int p_iIndex, SectionRecord* p_pOut)
{
    const uint8_t* rec = p_pData + p_pData[8] + static_cast<size_t>(p_iIndex) * kSectionRecord;
    const int width = static_cast<int32_t>(ReadLE32(rec));
    int count = static_cast<int32_t>(ReadLE32(rec + 8));
    const uint32_t offset = ReadLE32(rec + 12);
    if (width < 1 || width > kMaxSectionWidth) {
        DebugPrintf("SectionFile: section %d has width %d outside 1..%d; left out\n", p_iIndex, width,
                    kMaxSectionWidth);
        return false;
    }
    // A negative count keeps the section but without objects, and its offset is then ignored.
    if (count < 0) count = 0;
    // The offset is tested first so that the subtraction can't wrap, and the product is 64 bits
    // wide so that a huge count can't overflow. In a file of 200 bytes with offset 180, one object
    // (12 bytes) fits and two (24) don't.
    if (count > 0 && (offset > static_cast<uint32_t>(p_iSize) ||
                      static_cast<uint64_t>(count) * kObjectRecord > static_cast<uint64_t>(p_iSize) - offset)) {
        DebugPrintf("SectionFile: section %d has %d objects at %u, outside the file of %d bytes; left out\n", p_iIndex,
                    count, offset, p_iSize);
        return false;
    }
    p_pOut->m_iWidth = width;
    p_pOut->m_iNumObjects = count;
    // Points into the caller's buffer, which must outlive the record.
    p_pOut->m_pObjects = count > 0 ? p_pData + offset : nullptr;
    return true;
}

}  // namespace zoq
