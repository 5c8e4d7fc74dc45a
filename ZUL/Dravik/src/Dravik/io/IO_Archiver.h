#ifndef IO_ARCHIVER_H
#define IO_ARCHIVER_H

#include <lzma/LzmaDec.h>

#include <cstdint>

namespace ZUL {
template <typename T>
class List;
}

namespace io {

class File;

// One entry of the in-memory directory. A directory holds (name, first
// sub-directory, sub-directory count, first file, file count); a file holds
// (name, stored size, 0, absolute data position, raw size). The kind is kept
// apart so that an empty file is never mistaken for a directory.
struct tVirtual {
    uint32_t m_uiName;
    uint32_t m_aValue[4];
    uint32_t m_uiIsDirectory;
};
static_assert(sizeof(tVirtual) == 24, "directory entry layout");

// The one open archive entry.
struct tArc {
    unsigned char m_aInput[1024];
    unsigned m_uiInPos;
    unsigned m_uiInLen;
    unsigned m_uiOutProduced;
    unsigned m_uiOutWanted;
    unsigned m_uiIndex;
    CLzmaDec* m_pDecoder;  // null for a stored entry
    unsigned m_uiCompressedLeft;
    unsigned m_uiRawLeft;  // bytes of the entry not yet handed out
    unsigned m_uiSerial;   // tells this opening apart from later ones
};

// A pack being preloaded.
struct tMtp {
    char* m_pListing;
    unsigned m_uiCursor;
    unsigned m_uiListingLength;
    unsigned char m_aInput[1024];
    unsigned m_uiInPos;
    unsigned m_uiInLen;
    unsigned m_uiOutProduced;
    unsigned m_uiOutWanted;
    CLzmaDec* m_pDecoder;
    File* m_pFile;
    unsigned m_uiCompressedLeft;
    unsigned m_uiPendingSize;  // size of the entry due next
    unsigned m_uiPendingLeft;  // bytes of the open entry not yet read
    char m_szName[256];        // pack name, to refuse packs that name themselves
};

// Verification hook: (second handle on the archive, B, A, data length).
typedef bool (*HashVerificationFunction)(File* p_pFile, unsigned p_uiB, unsigned p_uiA, unsigned p_uiLength);

// Serves assets from data.arc (a directory of paths plus the data of every
// entry, each stored or compressed as its own LZMA stream) and from .mtp packs.
// Only statics; game thread only.
class Archiver {
public:
    // Archive.
    static bool LoadArc(const char* p_szPath);
    static void DestroyArchive();
    static void CloseArchive();
    static void ReopenArchive();

    static unsigned FindVirtualFile(const char* p_szPath);
    static unsigned FindVirtualFile(const char* p_szName, unsigned p_uiDirectory);
    static unsigned FindVirtualDirectory(const char* p_szName, unsigned p_uiDirectory);
    static unsigned AddVirtualFile(const char* p_szName, unsigned p_uiDirectory, unsigned p_uiPosition,
                                   unsigned p_uiRawSize, unsigned p_uiStoredSize);
    static unsigned AddVirtualDirectory(const char* p_szName, unsigned p_uiDirectory);
    static void ShiftVirtualFiles(unsigned p_uiIndex);

    static bool OpenVirtualFile(unsigned p_uiIndex);
    static unsigned ReadVirtualFile(unsigned p_uiIndex, unsigned p_uiSize, void* p_pBuffer);
    static void CloseVirtualFile(unsigned p_uiIndex);
    static unsigned GetVirtualFileSize(unsigned p_uiIndex);
    // Bytes of the open entry handed out so far.
    static unsigned GetVirtualFileOffset();
    // Serial number of the open entry (0 when none). A handle keeps the
    // serial of its own opening, so that once another entry has replaced it,
    // it can neither read the other entry's bytes nor close it.
    static unsigned GetOpenSerial();

    static unsigned StreamDecode(tArc* p_pArc, File* p_pFile, unsigned p_uiSize, void* p_pOut, unsigned& p_uiCounter);
    static void SetUseSingleDecoder(bool p_bUse);
    static void DestroyGlobalDecoder();

    // Packs.
    static void LoadMtp(const char* p_szName);
    static void SubloadMtp();
    static unsigned GetMtpPending();
    static void MtpOpen(unsigned p_uiNameLength);
    static unsigned MtpGetSize();
    static unsigned StreamDecode(tMtp* p_pMtp, unsigned p_uiSize, void* p_pOut);
    static void MtpClose();
    // Reads from the open pack entry, bounded by the bytes it has left.
    static unsigned MtpRead(unsigned p_uiSize, void* p_pOut);
    // True while a pack has an entry due next.
    static bool HasMtpPending();

    static tVirtual* s_pVirtual;
    static unsigned s_uiVirtual;
    static char* s_strVirtual;
    static unsigned s_uiVirtualNames;
    static File* s_pArchive;
    static unsigned s_uiArcSeek;
    static tArc* s_pArc;
    static bool s_bUseSingleDecoder;
    static HashVerificationFunction s_pHashVerificationFunction;

    static ZUL::List<tMtp*>* s_lMtp;
    static char s_strPending[1024];
    static bool s_bMtp;

private:
    static unsigned s_uiCapacity;
    static unsigned s_uiSerial;
    static unsigned s_uiNameCapacity;
    static bool ParseDirectory(const unsigned char* p_pDir, unsigned p_uiRaw, unsigned p_uiStored,
                               unsigned p_uiDataSize);
    static bool AddRecord(const unsigned char* p_pDir, unsigned p_uiStart, unsigned p_uiEnd, unsigned p_uiPosition,
                          unsigned p_uiRawSize, unsigned p_uiStoredSize);
    static bool IsFile(unsigned p_uiIndex);
    // Whether the entry whose data ends the file unpacks to its whole size;
    // false for an archive cut short.
    static bool LastEntryWhole();
    static unsigned ChildSlot(const char* p_szName, unsigned p_uiDirectory, unsigned p_uiRun);
    static tVirtual& PlaceEntry(unsigned p_uiIndex, const char* p_szName);
    // Opens a pack and puts it on the stack with its cursor at the first
    // line; false when it cannot be started.
    static bool PushMtp(const char* p_szName);
    static void PopMtp();
    static bool MtpOnStack(const char* p_szName);
    static bool FillMtpInput(tMtp* p_pMtp);
};

extern CLzmaDec* g_pDecoder;

}  // namespace io

#endif
