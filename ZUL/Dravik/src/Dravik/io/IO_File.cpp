/*
 * Gives one File type to several sources: the pending pack entry, an archive entry, an asset
 * bundle entry, a disk stream or a memory buffer. Open tries the pack, then the archive, then the
 * disk, while player data goes straight to the disk. Each opener sets the fields that mark its
 * source, and Close reads them to choose the matching release. While a file list is running, names
 * opened for reading from archive or disk may also be logged to it.
 */
#include "io/IO_File.h"

#include "AssetBundle.h"
#include "AtomicFile.h"
#include "GLO_Logger.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_List.h"
#include "ZUL_String.h"
#include "io/IO_Archiver.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {

char File::szFilenamePrefix[128] = {0};
bool File::s_bUsingFullPath = false;
// Null while no list is being recorded, which is what RecordInFileList tests.
File* File::s_pFileList = nullptr;
ZUL::LinkedList* File::m_plVirtualFolders = nullptr;
char g_strVFBuff[256];

namespace {
// Indexed by FileMode. The two reading modes come first, and the openers depend on that order:
// anything above FM_READ_BINARY is opened for writing through fopenAtomic.
const char* const kModeStrings[8] = {"r", "rb", "r+", "rb+", "w", "wb", "a", "ab"};

// Opens a regular file for reading. A named pipe would block the open until
// a writer comes, and a device never ends, so neither is read; the open does
// not wait on a pipe.
FILE* OpenRegularForReading(const char* p_szPath, const char* p_szMode)
{
    const int fd = open(p_szPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // Checks the descriptor already open rather than the path, so the file tested is the very one
    // that will be read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        DebugPrintf("[dravik] \"%s\" is not a regular file; it is not read\n", p_szPath);
        close(fd);
        return nullptr;
    }
    // Only the open had to be non-blocking; the flag is cleared so that reads behave normally.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* pStream = fdopen(fd, p_szMode);
    // Once fdopen succeeds the stream owns the descriptor, so it is closed here only on failure.
    if (!pStream) close(fd);
    return pStream;
}

bool IsSeparator(char p_c)
{
    return p_c == '/' || p_c == '\\';
}
}  // namespace

// Starts with no source at all; the opener that creates the object fills in the fields for its own
// kind.
File::File()
    : m_pStream(nullptr),
      m_eMode(FM_READ),
      m_bPackEntry(false),
      m_uiArchiveIndex(0),
      m_pAssetBundle(nullptr),
      m_bInMemory(false),
      m_pMemory(nullptr),
      m_iMemoryPosition(0),
      m_bAtomic(false),
      m_bWriteFailed(false),
      m_iEntryOffset(0),
      m_uiSerial(0)
{
}

// Frees only the memory buffer. Streams and open entries are released by Close, so a File must be
// ended through Close and not by a plain delete.
File::~File()
{
    delete m_pMemory;
}

// Accepts relative paths without a ".." component, with either slash as separator. "a/../b" is
// refused, while "a..b/c" passes because only a whole component of exactly two dots counts.
bool File::IsSafePath(const char* p_szPath)
{
    if (!p_szPath) return false;
    if (IsSeparator(p_szPath[0])) {
        dravik::Logger::LogError("io::File: absolute path refused: %s", p_szPath);
        return false;
    }
    const char* p = p_szPath;
    while (*p) {
        const char* pEnd = p;
        while (*pEnd && !IsSeparator(*pEnd)) ++pEnd;
        if (pEnd - p == 2 && p[0] == '.' && p[1] == '.') {
            dravik::Logger::LogError("io::File: path with \"..\" refused: %s", p_szPath);
            return false;
        }
        p = *pEnd ? pEnd + 1 : pEnd;
    }
    return true;
}

// Returns null for an empty path, one of 256 characters or more, a refused path or a file found
// nowhere. The caller owns the result and ends it with Close.
File* File::Open(const char* p_szPath, FileMode p_eMode, bool p_bPlayerData)
{
    if (!p_szPath || !p_szPath[0]) return nullptr;
    if (str::len(p_szPath) >= 256) {
        dravik::Logger::LogError("io::File: path too long: %.64s...", p_szPath);
        return nullptr;
    }
    char szBuffer[256];
    str::cpy(szBuffer, sizeof(szBuffer), p_szPath);
    if (m_plVirtualFolders) {
        for (char* p = szBuffer; *p; ++p)
            if (*p == '\\') *p = '/';
        ResolveVirtualFileName(szBuffer, sizeof(szBuffer));
    }
    // Checked after the virtual folders are resolved, so the test covers the name that is really
    // opened.
    if (!IsSafePath(szBuffer)) return nullptr;

    if (!p_bPlayerData && Archiver::HasMtpPending()) {
        // Called to fill s_strPending, which the next line compares; the returned length is not
        // needed.
        Archiver::GetMtpPending();
        if (str::pcmp(szBuffer, Archiver::s_strPending) == 0) {
            Archiver::MtpOpen(str::len(Archiver::s_strPending));
            File* pFile = new File();
            // No index or serial is needed, as the Archiver has at most one pack entry open.
            pFile->m_bPackEntry = true;
            pFile->m_eMode = p_eMode;
            return pFile;
        }
    }
    if (!p_bPlayerData && p_eMode == FM_READ_BINARY) {
        // Index 0 means the name is not in the archive. If the entry is found but cannot be
        // opened, the search still goes on to the disk.
        unsigned uiIndex = Archiver::FindVirtualFile(szBuffer);
        if (uiIndex && Archiver::OpenVirtualFile(uiIndex)) {
            File* pFile = new File();
            pFile->m_uiArchiveIndex = uiIndex;
            pFile->m_uiSerial = Archiver::GetOpenSerial();
            pFile->m_eMode = p_eMode;
            RecordInFileList(szBuffer);
            return pFile;
        }
    }
    File* pFile = OpenFromDisk(szBuffer, p_eMode, p_bPlayerData, true);
    if (!pFile) return nullptr;
    pFile->m_eMode = p_eMode;
    if (!p_bPlayerData && (p_eMode == FM_READ || p_eMode == FM_READ_BINARY)) RecordInFileList(szBuffer);
    return pFile;
}

// Null counts as closed. The result is false only when closing a disk stream fails, which matters
// for writes: buffered data may reach the disk only at this point. The object is deleted in either
// case.
bool File::Close(File* p_pFile)
{
    if (!p_pFile) return true;
    bool bOk = true;
    if (p_pFile->m_bPackEntry) {
        Archiver::MtpClose();
    } else if (p_pFile->m_uiArchiveIndex) {
        // The archive keeps one entry open, and opening another replaces it. If this File holds
        // serial 7 and a later open made it 8, closing this one must leave the newer entry alone.
        if (p_pFile->m_pAssetBundle)
            p_pFile->m_pAssetBundle->CloseVirtualFile(p_pFile->m_uiArchiveIndex);
        else if (p_pFile->m_uiSerial == Archiver::GetOpenSerial())
            Archiver::CloseVirtualFile(p_pFile->m_uiArchiveIndex);
    } else if (p_pFile->m_pStream) {
        // A stream from fopenAtomic has to be finished by fcloseAtomic, so the flag set at opening
        // decides.
        int iResult = p_pFile->m_bAtomic ? fcloseAtomic(p_pFile->m_pStream) : std::fclose(p_pFile->m_pStream);
        p_pFile->m_pStream = nullptr;
        if (iResult != 0) {
            bOk = false;
            OnFileError(nullptr, FO_WRITE);
        }
    }
    delete p_pFile;
    return bOk;
}

// Uses the path exactly as given: no virtual folders, relative-path check, pack or archive lookup
// takes part.
File* File::OpenFullPath(const char* p_szPath, FileMode p_eMode)
{
    dravik::Logger::LogMessage("IO_File::OpenFullPath() : Full Path = %s\n", p_szPath);
    if (!p_szPath || p_eMode < FM_READ || p_eMode > FM_APPEND_BINARY) return nullptr;
    FILE* pStream = p_eMode <= FM_READ_BINARY ? OpenRegularForReading(p_szPath, kModeStrings[p_eMode])
                                              : fopenAtomic(p_szPath, kModeStrings[p_eMode]);
    if (!pStream) return nullptr;
    File* pFile = new File();
    pFile->m_pStream = pStream;
    pFile->m_bAtomic = p_eMode > FM_READ_BINARY;
    pFile->m_eMode = p_eMode;
    return pFile;
}

// The File owns the buffer, and its destructor frees it. A step of 0 is raised to 1.
File* File::OpenInMemory(FileMode p_eMode, unsigned p_uiStep)
{
    File* pFile = new File();
    pFile->m_bInMemory = true;
    pFile->m_eMode = p_eMode;
    pFile->m_pMemory = new ZUL::ExpList<unsigned char>(p_uiStep ? p_uiStep : 1, mem::g_pCurrentHeap);
    return pFile;
}

// Index 0 is refused because m_uiArchiveIndex uses 0 for "no entry", and Close would then never
// release it in the bundle.
File* File::OpenFromAssetBundle(const char*, unsigned p_uiIndex, AssetBundle* p_pBundle)
{
    if (!p_pBundle || !p_uiIndex || !p_pBundle->OpenVirtualFile(p_uiIndex)) return nullptr;
    File* pFile = new File();
    pFile->m_uiArchiveIndex = p_uiIndex;
    pFile->m_pAssetBundle = p_pBundle;
    pFile->m_eMode = FM_READ_BINARY;
    return pFile;
}

// Repeats the path check so that it also holds for callers other than Open. The mode is not stored
// in the File here; Open does that afterwards.
File* File::OpenFromDisk(const char* p_szPath, FileMode p_eMode, bool p_bPlayerData, bool p_bReportErrors)
{
    char szFull[MAX_FILENAME_LENGTH];
    std::memset(szFull, 0, sizeof(szFull));
    FILE* pStream = nullptr;
    // The full name is built before the mode is checked, so the failure line
    // of a bad mode names the file too.
    if (IsSafePath(p_szPath)) {
        GetFullName(p_szPath, szFull, sizeof(szFull), p_bPlayerData, false);
        if (p_eMode >= FM_READ && p_eMode <= FM_APPEND_BINARY)
            pStream = p_eMode <= FM_READ_BINARY ? OpenRegularForReading(szFull, kModeStrings[p_eMode])
                                                : fopenAtomic(szFull, kModeStrings[p_eMode]);
    }
    if (!pStream) {
        if (p_bReportErrors) OnFileError(p_szPath, FO_OPEN);
        DebugPrintf("[dravik] Failed to open file \"%s\" (full path during io::File::OpenFromDisk(): \"%s\")\n",
                    p_szPath ? p_szPath : "", szFull);
        return nullptr;
    }
    File* pFile = new File();
    pFile->m_pStream = pStream;
    pFile->m_bAtomic = p_eMode > FM_READ_BINARY;
    return pFile;
}

// Logs only names in which str::isub finds "dds" or "vnkb": "tex/a.dds" becomes the line
// "ftex/a.dds".
void File::RecordInFileList(const char* p_szName)
{
    if (!s_pFileList) return;
    if (!str::isub(p_szName, "dds") && !str::isub(p_szName, "vnkb")) return;
    s_pFileList->WriteString("f");
    s_pFileList->WriteString(p_szName);
    s_pFileList->WriteString("\n");
}

// Ends any running list first, then appends an 's' line that heads the 'f' lines to follow.
void File::StartFileList(const char* p_szName)
{
    StopFileList();
    s_pFileList = Open("filelist.txt", FM_APPEND_BINARY, false);
    if (!s_pFileList) {
        dravik::Logger::LogWarning("filelist.txt could not be opened");
        return;
    }
    s_pFileList->WriteString("s");
    s_pFileList->WriteString(p_szName ? p_szName : "");
    s_pFileList->WriteString("\n");
}

// The pointer is cleared before closing, so nothing can be logged to a file that is going away.
// Without a running list this does nothing, since Close accepts null.
void File::StopFileList()
{
    File* pList = s_pFileList;
    s_pFileList = nullptr;
    Close(pList);
}

// Copies the text, so the caller's string need not outlive the call; null clears the prefix.
void File::SetFilenamePrefix(const char* p_szPrefix)
{
    str::cpy(szFilenamePrefix, sizeof(szFilenamePrefix), p_szPrefix ? p_szPrefix : "");
}

}  // namespace io
