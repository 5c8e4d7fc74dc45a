/*
 * Loads an archive's directory into a flat array of entries and finds files in it by path. LoadArc
 * checks the header and unpacks the directory if needed, ParseDirectory splits it into records,
 * and AddRecord turns each into a file entry plus any directories still lacking. The
 * sub-directories of one directory form a contiguous sorted run, as do its files, and the binary
 * searches depend on this. Index 0 is the root, so 0 also serves as the "not found" or "failed"
 * result. All state is static, so loading an archive drops the one before.
 */
#include "io/IO_Archiver.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "io/IO_Decoder.h"
#include "io/IO_File.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace io {

tVirtual* Archiver::s_pVirtual = nullptr;
unsigned Archiver::s_uiVirtual = 0;
char* Archiver::s_strVirtual = nullptr;
unsigned Archiver::s_uiVirtualNames = 0;
File* Archiver::s_pArchive = nullptr;
// Last known position of the archive handle: the start of the data after a load, 0 after a reopen,
// and ~0u when the seek failed.
unsigned Archiver::s_uiArcSeek = 0;
tArc* Archiver::s_pArc = nullptr;
bool Archiver::s_bUseSingleDecoder = false;
HashVerificationFunction Archiver::s_pHashVerificationFunction = nullptr;
// Allocated lengths that ChildSlot checks against. ParseDirectory ends by shrinking them to the
// used counts, so an entry added after that is refused.
unsigned Archiver::s_uiCapacity = 0;
unsigned Archiver::s_uiNameCapacity = 0;

namespace {

// Upper limits for the whole archive: entries include the root and directories, and name bytes
// include each terminator.
const unsigned kBuildEntries = 100000;
const unsigned kBuildNames = 0x100000;
// Includes the terminator, so the longest path component is 1023 bytes.
const unsigned kMaxComponent = 1024;
// A directory larger than this cannot hold fewer than the entry limit's
// worth of names and sizes; refusing it keeps a bad header from asking
// for gigabytes.
const unsigned kMaxRawDirectory = kBuildNames + kBuildEntries * 9 + 0x100000;

// Least significant byte first, whatever the host's order: the bytes 08 01 00 00 give 264.
unsigned ReadU32(const unsigned char* p_p)
{
    return unsigned(p_p[0]) | (unsigned(p_p[1]) << 8) | (unsigned(p_p[2]) << 16) | (unsigned(p_p[3]) << 24);
}

bool ReadU32(File* p_pFile, unsigned& p_uiOut)
{
    unsigned char a[4];
    if (p_pFile->Read(a, 4, 4) != 4) return false;
    p_uiOut = ReadU32(a);
    return true;
}

// The stream buffer behind the open archive. Entries refill their small
// input buffer from the stream a kilobyte at a time; a large stream buffer
// turns that into one read from the system per 64 KiB of the archive instead
// of one per 4 KiB. Only one archive is open at a time.
alignas(64) char s_aArchiveStreamBuffer[0x10000];

// Must run straight after opening, since setvbuf is only allowed before other operations on the
// stream. A null archive is accepted, so callers may test for failure afterwards.
void BufferArchiveReads(File* p_pArchive)
{
    FILE* pStream = p_pArchive ? p_pArchive->GetPosixFilePtr() : nullptr;
    if (pStream) std::setvbuf(pStream, s_aArchiveStreamBuffer, _IOFBF, sizeof(s_aArchiveStreamBuffer));
}

bool EndsWith(const char* p_sz, char p_c)
{
    size_t n = std::strlen(p_sz);
    return n > 0 && p_sz[n - 1] == p_c;
}

// Decodes a whole headerless stream of p_uiIn bytes into exactly p_uiOut bytes.
bool DecodeDirectory(const unsigned char* p_pIn, unsigned p_uiIn, unsigned char* p_pOut, unsigned p_uiOut)
{
    CLzmaDec cDecoder;
    if (!InitDecoder(&cDecoder)) return false;
    // Both sizes go in as limits and come back as the counts actually written and consumed.
    SizeT uiOut = p_uiOut;
    SizeT uiIn = p_uiIn;
    ELzmaStatus eStatus;
    SRes iRes = LzmaDec_DecodeToBuf(&cDecoder, p_pOut, &uiOut, p_pIn, &uiIn, LZMA_FINISH_ANY, &eStatus);
    LzmaDec_Free(&cDecoder, &l_cCustomMem);
    // The length test is needed because the decoder can return SZ_OK when the input runs out
    // before the output is full.
    return iRes == SZ_OK && uiOut == p_uiOut;
}

}  // namespace

bool Archiver::IsFile(unsigned p_uiIndex)
{
    // Index 0 is refused as the root and the "not found" value. With no archive loaded s_uiVirtual
    // is 0, so the range test fails before the array is touched.
    return p_uiIndex > 0 && p_uiIndex < s_uiVirtual && !s_pVirtual[p_uiIndex].m_uiIsDirectory;
}

// The file holds the raw and stored directory sizes (4 bytes each), the directory, then the entry
// data; 500 stored directory bytes put the data at 508. Any failure leaves neither an archive open
// nor a directory loaded.
bool Archiver::LoadArc(const char* p_szPath)
{
    CloseVirtualFile(0);
    CloseArchive();
    DestroyArchive();
    s_pArchive = File::Open(p_szPath, File::FM_READ_BINARY, false);
    BufferArchiveReads(s_pArchive);
    if (!s_pArchive) {
        dravik::Logger::LogError("Archive %s could not be opened", p_szPath);
        return false;
    }
    int iSize = s_pArchive->GetSize();
    unsigned uiRaw = 0, uiStored = 0;
    // At least 8 bytes are required, so the later "uiFileSize - 8" cannot wrap.
    if (iSize < 8 || !ReadU32(s_pArchive, uiRaw) || !ReadU32(s_pArchive, uiStored)) {
        dravik::Logger::LogError("Archive %s is truncated", p_szPath);
        CloseArchive();
        return false;
    }
    unsigned uiFileSize = unsigned(iSize);
    // The last 8 bytes hold B and then A, preceded by A x B bytes. With A = 32 and B = 10 the
    // trailer is 328 bytes, so a 10000-byte file keeps 9672.
    if (s_pHashVerificationFunction && EndsWith(p_szPath, 'h')) {
        unsigned uiA = 0, uiB = 0;
        s_pArchive->Seek(4, File::SM_END);
        bool bOk = ReadU32(s_pArchive, uiA);
        s_pArchive->Seek(8, File::SM_END);
        bOk = bOk && ReadU32(s_pArchive, uiB);
        // The product is taken in 64 bits, so large factors cannot wrap to a small trailer that
        // passes the test below.
        unsigned long long ullTrailer = (unsigned long long)uiA * uiB + 8;
        if (!bOk || ullTrailer > uiFileSize - 8) {
            dravik::Logger::LogError("Archive %s has a bad trailer", p_szPath);
            CloseArchive();
            return false;
        }
        // From here on the size excludes the trailer, so the last entry's stored size does not
        // take it in.
        uiFileSize -= unsigned(ullTrailer);
        // The hook owns the second handle and closes it.
        File* pSecond = File::Open(p_szPath, File::FM_READ_BINARY, false);
        s_pHashVerificationFunction(pSecond, uiB, uiA, uiFileSize);
        // Reading the trailer moved this handle; the directory starts right after the 8-byte
        // header.
        s_pArchive->Seek(8, File::SM_START);
    }
    // A stored size below the raw size means the directory is compressed, and only then does the
    // ratio limit apply. A stored size of 0 fails that limit for any raw size.
    if (uiStored > uiFileSize - 8 || uiRaw == 0 || uiRaw > kMaxRawDirectory ||
        (uiStored < uiRaw && uiRaw > uiStored * kMaxLzmaRatio)) {
        dravik::Logger::LogError("Archive %s has a bad directory size (raw %u, stored %u)", p_szPath, uiRaw, uiStored);
        CloseArchive();
        return false;
    }
    unsigned char* pStored = new (std::nothrow) unsigned char[uiStored ? uiStored : 1];
    if (!pStored || s_pArchive->Read(pStored, int(uiStored), int(uiStored)) != int(uiStored)) {
        dravik::Logger::LogError("Archive %s: directory could not be read", p_szPath);
        delete[] pStored;
        CloseArchive();
        return false;
    }
    // For an uncompressed directory pDir is the read buffer itself; otherwise the buffer is freed
    // below and pDir owns the decoded copy. Either way a single delete of pDir remains.
    unsigned char* pDir = pStored;
    if (uiStored < uiRaw) {
        pDir = new (std::nothrow) unsigned char[uiRaw];
        bool bOk = pDir && DecodeDirectory(pStored, uiStored, pDir, uiRaw);
        delete[] pStored;
        if (!bOk) {
            dravik::Logger::LogError("Archive %s: the compressed directory is corrupt", p_szPath);
            delete[] pDir;
            CloseArchive();
            return false;
        }
    }
    bool bParsed = ParseDirectory(pDir, uiRaw, uiStored, uiFileSize - 8 - uiStored);
    // Names have been copied into s_strVirtual by now, so nothing points into this buffer.
    delete[] pDir;
    if (!bParsed) {
        dravik::Logger::LogError("Archive %s: the directory is malformed", p_szPath);
        // A failed parse can leave half-filled arrays behind; this frees them.
        DestroyArchive();
        CloseArchive();
        return false;
    }
    // The last entry's stored size runs to the end of the file, so an archive
    // cut short parses whole; only that entry's data shows the cut.
    if (!LastEntryWhole()) {
        dravik::Logger::LogError("Archive %s is cut short: its last entry does not unpack whole", p_szPath);
        DestroyArchive();
        CloseArchive();
        return false;
    }
    s_uiArcSeek = uiStored + 8;
    if (!s_pArchive->Seek(int(s_uiArcSeek), File::SM_START)) s_uiArcSeek = ~0u;
    return true;
}

// A record is a path, a zero byte, a 4-byte data offset and a 4-byte raw size. The stored size is
// not recorded but taken from the next record's offset: offsets 0 and 300 in 1000 bytes of data
// give sizes 300 and 700.
bool Archiver::ParseDirectory(const unsigned char* p_pDir, unsigned p_uiRaw, unsigned p_uiStored, unsigned p_uiDataSize)
{
    // Every entry and every name byte comes from at least one directory
    // byte, so a small directory never needs the full building arrays.
    s_uiCapacity = p_uiRaw + 1 < kBuildEntries ? p_uiRaw + 1 : kBuildEntries;
    s_uiNameCapacity = p_uiRaw + 2 < kBuildNames ? p_uiRaw + 2 : kBuildNames;
    s_pVirtual = new (std::nothrow) tVirtual[s_uiCapacity];
    s_strVirtual = new (std::nothrow) char[s_uiNameCapacity];
    if (!s_pVirtual || !s_strVirtual) return false;
    // Only the root is cleared here; PlaceEntry clears every other slot as it is used.
    std::memset(&s_pVirtual[0], 0, sizeof(tVirtual));
    s_pVirtual[0].m_uiIsDirectory = 1;
    s_strVirtual[0] = 0;
    // The root is all zero: its name offset 0 is where the first component's
    // name goes (the root's name is never looked at).
    s_uiVirtualNames = 0;
    s_uiVirtual = 1;

    unsigned uiStart = 0;
    while (uiStart < p_uiRaw) {
        const void* pZero = std::memchr(p_pDir + uiStart, 0, p_uiRaw - uiStart);
        if (!pZero) {
            dravik::Logger::LogError("Archive directory: unterminated name at %u", uiStart);
            return false;
        }
        unsigned uiEnd = unsigned(static_cast<const unsigned char*>(pZero) - p_pDir);
        // Nine bytes are the terminator and the two numbers. An empty path is refused.
        if (uiEnd == uiStart || p_uiRaw - uiEnd < 9) {
            dravik::Logger::LogError("Archive directory: bad record at %u", uiStart);
            return false;
        }
        unsigned uiOffset = ReadU32(p_pDir + uiEnd + 1);
        unsigned uiRawSize = ReadU32(p_pDir + uiEnd + 5);
        unsigned uiNext = uiEnd + 9;
        unsigned uiNextOffset = p_uiDataSize;
        if (uiNext < p_uiRaw) {
            const void* pNextZero = std::memchr(p_pDir + uiNext, 0, p_uiRaw - uiNext);
            // A next name without a terminator is treated as ending at p_uiRaw, which leaves 0
            // bytes and so fails the check below.
            unsigned uiNextEnd = pNextZero ? unsigned(static_cast<const unsigned char*>(pNextZero) - p_pDir) : p_uiRaw;
            if (p_uiRaw - uiNextEnd < 9) {
                dravik::Logger::LogError("Archive directory: bad record at %u", uiNext);
                return false;
            }
            uiNextOffset = ReadU32(p_pDir + uiNextEnd + 1);
        }
        // Offsets may repeat, giving an entry with no stored bytes, but not go down, so the size
        // subtraction below cannot wrap.
        if (uiOffset > p_uiDataSize || uiNextOffset > p_uiDataSize || uiNextOffset < uiOffset) {
            dravik::Logger::LogError("Archive directory: entry data out of bounds (offset %u, next %u, data %u)",
                                     uiOffset, uiNextOffset, p_uiDataSize);
            return false;
        }
        // Offsets count from the start of the data; the sum makes them file positions. With 500
        // directory bytes, offset 300 becomes 808.
        if (!AddRecord(p_pDir, uiStart, uiEnd, p_uiStored + 8 + uiOffset, uiRawSize, uiNextOffset - uiOffset))
            return false;
        uiStart = uiNext;
    }
    // Shrink the building arrays to what is used.
    tVirtual* pVirtual = new (std::nothrow) tVirtual[s_uiVirtual];
    char* pNames = new (std::nothrow) char[s_uiVirtualNames];
    // The building arrays stay in place on this failure, and LoadArc frees them through
    // DestroyArchive.
    if (!pVirtual || !pNames) {
        delete[] pVirtual;
        delete[] pNames;
        return false;
    }
    std::memcpy(pVirtual, s_pVirtual, s_uiVirtual * sizeof(tVirtual));
    std::memcpy(pNames, s_strVirtual, s_uiVirtualNames);
    delete[] s_pVirtual;
    delete[] s_strVirtual;
    s_pVirtual = pVirtual;
    s_strVirtual = pNames;
    s_uiCapacity = s_uiVirtual;
    s_uiNameCapacity = s_uiVirtualNames;
    return true;
}

// For "gfx/ui/a.png" this finds or creates "gfx" in the root and "ui" inside it, then adds "a.png"
// as a file there.
bool Archiver::AddRecord(const unsigned char* p_pDir, unsigned p_uiStart, unsigned p_uiEnd, unsigned p_uiPosition,
                         unsigned p_uiRawSize, unsigned p_uiStoredSize)
{
    char szComponent[kMaxComponent];
    unsigned uiCurrent = 0;
    unsigned uiPos = p_uiStart;
    for (;;) {
        unsigned uiLen = 0;
        while (uiPos + uiLen < p_uiEnd && p_pDir[uiPos + uiLen] != '/' && p_pDir[uiPos + uiLen] != '\\') ++uiLen;
        // Refusing a length equal to the limit keeps one byte for the terminator.
        if (uiLen >= kMaxComponent) {
            dravik::Logger::LogError("Archive directory: path component too long");
            return false;
        }
        std::memcpy(szComponent, p_pDir + uiPos, uiLen);
        szComponent[uiLen] = 0;
        if (uiPos + uiLen == p_uiEnd)
            return AddVirtualFile(szComponent, uiCurrent, p_uiPosition, p_uiRawSize, p_uiStoredSize) != 0;
        // Many records share directories, so an existing one is looked up before a new one is
        // made.
        unsigned uiDir = FindVirtualDirectory(szComponent, uiCurrent);
        if (!uiDir) uiDir = AddVirtualDirectory(szComponent, uiCurrent);
        if (!uiDir) return false;
        uiCurrent = uiDir;
        uiPos += uiLen + 1;
    }
}

// Where a new child goes: the end of the directory's run of sub-directories
// (p_uiRun 0) or files (p_uiRun 2), or the end of the array when the run is
// empty. Children must come in ascending order, which the binary search
// relies on; anything else, and a full directory, gives 0 with a log line.
unsigned Archiver::ChildSlot(const char* p_szName, unsigned p_uiDirectory, unsigned p_uiRun)
{
    const tVirtual& rDir = s_pVirtual[p_uiDirectory];
    unsigned uiFirst = rDir.m_aValue[p_uiRun];
    unsigned uiCount = rDir.m_aValue[p_uiRun + 1];
    // The run is sorted, so comparing with its last child is enough; an equal name is refused too.
    if (uiCount > 0 && str::icmp(p_szName, s_strVirtual + s_pVirtual[uiFirst + uiCount - 1].m_uiName) <= 0) {
        dravik::Logger::LogError("Archive directory: \"%s\" is out of order or repeated", p_szName);
        return 0;
    }
    if (s_uiVirtual >= s_uiCapacity || std::strlen(p_szName) + 1 > s_uiNameCapacity - s_uiVirtualNames) {
        dravik::Logger::LogError("Archive directory: too many entries");
        return 0;
    }
    // A run starting at 5 with 3 children gives slot 8. An empty run starts at the end of the
    // array, where it cannot split another run.
    return uiCount > 0 ? uiFirst + uiCount : s_uiVirtual;
}

// Makes room at p_uiIndex (or appends) and gives the new entry its name.
tVirtual& Archiver::PlaceEntry(unsigned p_uiIndex, const char* p_szName)
{
    // Room for one more entry and for the name must already have been checked by ChildSlot.
    if (p_uiIndex < s_uiVirtual)
        ShiftVirtualFiles(p_uiIndex);
    else
        ++s_uiVirtual;
    tVirtual& rNew = s_pVirtual[p_uiIndex];
    // The slot holds either uninitialised memory or the old copy of an entry that was moved up.
    std::memset(&rNew, 0, sizeof(rNew));
    // Names are only ever appended, so these offsets stay right when entries move.
    rNew.m_uiName = s_uiVirtualNames;
    unsigned uiLen = unsigned(std::strlen(p_szName)) + 1;
    std::memcpy(s_strVirtual + s_uiVirtualNames, p_szName, uiLen);
    s_uiVirtualNames += uiLen;
    return rNew;
}

unsigned Archiver::AddVirtualDirectory(const char* p_szName, unsigned p_uiDirectory)
{
    unsigned uiIndex = ChildSlot(p_szName, p_uiDirectory, 0);
    if (!uiIndex) return 0;
    tVirtual& rNew = PlaceEntry(uiIndex, p_szName);
    rNew.m_uiIsDirectory = 1;
    // Children always sit at higher indexes than their directory, so the insertion cannot have
    // moved the parent.
    tVirtual& rDir = s_pVirtual[p_uiDirectory];
    // Only the first child sets the start of the run; later ones go at its end and just raise the
    // count.
    if (rDir.m_aValue[1] == 0) rDir.m_aValue[0] = uiIndex;
    ++rDir.m_aValue[1];
    return uiIndex;
}

unsigned Archiver::AddVirtualFile(const char* p_szName, unsigned p_uiDirectory, unsigned p_uiPosition,
                                  unsigned p_uiRawSize, unsigned p_uiStoredSize)
{
    unsigned uiIndex = ChildSlot(p_szName, p_uiDirectory, 2);
    if (!uiIndex) return 0;
    tVirtual& rNew = PlaceEntry(uiIndex, p_szName);
    rNew.m_aValue[0] = p_uiStoredSize;
    rNew.m_aValue[1] = 0;
    rNew.m_aValue[2] = p_uiPosition;
    rNew.m_aValue[3] = p_uiRawSize;
    tVirtual& rDir = s_pVirtual[p_uiDirectory];
    // Files use values 2 and 3 of the parent, apart from the sub-directory run in 0 and 1.
    if (rDir.m_aValue[3] == 0) rDir.m_aValue[2] = uiIndex;
    ++rDir.m_aValue[3];
    return uiIndex;
}

void Archiver::ShiftVirtualFiles(unsigned p_uiIndex)
{
    // The ranges overlap, hence memmove, and the slot at s_uiVirtual must be free.
    std::memmove(&s_pVirtual[p_uiIndex + 1], &s_pVirtual[p_uiIndex], (s_uiVirtual - p_uiIndex) * sizeof(tVirtual));
    ++s_uiVirtual;
    for (unsigned i = 0; i < s_uiVirtual; ++i) {
        tVirtual& r = s_pVirtual[i];
        // A file's values are sizes and a position, which must not be renumbered.
        if (!r.m_uiIsDirectory) continue;
        // Runs starting at or after the gap move up by one: with a gap at 2, a start of 2 becomes
        // 3 and a start of 1 stays. The count is tested first because the start of an empty run
        // means nothing.
        if (r.m_aValue[1] && r.m_aValue[0] >= p_uiIndex) ++r.m_aValue[0];
        if (r.m_aValue[3] && r.m_aValue[2] >= p_uiIndex) ++r.m_aValue[2];
    }
}

// Frees the directory but leaves the archive handle open. May be called repeatedly, as deleting
// null does nothing.
void Archiver::DestroyArchive()
{
    CloseVirtualFile(0);
    delete[] s_pVirtual;
    delete[] s_strVirtual;
    s_pVirtual = nullptr;
    s_strVirtual = nullptr;
    s_uiVirtual = 0;
    s_uiVirtualNames = 0;
    s_uiCapacity = 0;
    s_uiNameCapacity = 0;
}

// The directory stays in memory, so entry indexes remain valid and ReopenArchive can resume with
// it.
void Archiver::CloseArchive()
{
    if (s_pArchive) {
        CloseVirtualFile(0);
        File::Close(s_pArchive);
        s_pArchive = nullptr;
    }
}

void Archiver::ReopenArchive()
{
    // Does nothing when the archive is already open or no directory is loaded.
    if (s_pArchive || !s_pVirtual) return;
    s_pArchive = File::Open("data.arc", File::FM_READ_BINARY, false);
    BufferArchiveReads(s_pArchive);
    s_uiArcSeek = 0;
}

unsigned Archiver::FindVirtualFile(const char* p_szPath)
{
    // Lookup by path also fails while the archive is closed, though the directory may still be in
    // memory; the two-argument lookups do not test for that.
    if (!s_pVirtual || !s_pArchive || !p_szPath || !p_szPath[0]) return 0;
    char szComponent[kMaxComponent];
    unsigned uiCurrent = 0;
    const char* p = p_szPath;
    for (;;) {
        unsigned uiLen = 0;
        while (p[uiLen] && p[uiLen] != '/' && p[uiLen] != '\\') ++uiLen;
        if (uiLen >= kMaxComponent) return 0;
        std::memcpy(szComponent, p, uiLen);
        szComponent[uiLen] = 0;
        if (!p[uiLen]) return FindVirtualFile(szComponent, uiCurrent);
        uiCurrent = FindVirtualDirectory(szComponent, uiCurrent);
        // Going on with 0 would search the root, so "x/a.txt" could match "a.txt" there when "x"
        // does not exist.
        if (!uiCurrent) return 0;
        p += uiLen + 1;
    }
}

// Binary search among one kind of children of a directory.
static unsigned SearchChildren(const tVirtual* p_pVirtual, const char* p_pNames, unsigned p_uiFirst, unsigned p_uiCount,
                               const char* p_szName)
{
    if (p_uiCount == 0) return 0;
    // The range includes uiLo and excludes uiHi. To reach the last of five children, uiMid goes
    // from 2 to (3 + 5) / 2 = 4.
    unsigned uiLo = 0, uiHi = p_uiCount, uiMid = uiHi / 2;
    for (;;) {
        int iCmp = str::icmp(p_szName, p_pNames + p_pVirtual[p_uiFirst + uiMid].m_uiName);
        if (iCmp == 0) return p_uiFirst + uiMid;
        if (iCmp < 0)
            uiHi = uiMid;
        else
            uiLo = uiMid + 1;
        // An empty range means the name is absent.
        if (uiLo >= uiHi) return 0;
        uiMid = (uiLo + uiHi) / 2;
    }
}

unsigned Archiver::FindVirtualFile(const char* p_szName, unsigned p_uiDirectory)
{
    // A file's values would be misread as a run, so anything but a directory is refused.
    if (!s_pVirtual || p_uiDirectory >= s_uiVirtual || !s_pVirtual[p_uiDirectory].m_uiIsDirectory) return 0;
    const tVirtual& r = s_pVirtual[p_uiDirectory];
    return SearchChildren(s_pVirtual, s_strVirtual, r.m_aValue[2], r.m_aValue[3], p_szName);
}

unsigned Archiver::FindVirtualDirectory(const char* p_szName, unsigned p_uiDirectory)
{
    if (!s_pVirtual || p_uiDirectory >= s_uiVirtual || !s_pVirtual[p_uiDirectory].m_uiIsDirectory) return 0;
    const tVirtual& r = s_pVirtual[p_uiDirectory];
    return SearchChildren(s_pVirtual, s_strVirtual, r.m_aValue[0], r.m_aValue[1], p_szName);
}

}  // namespace io
