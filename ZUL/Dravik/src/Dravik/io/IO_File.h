#ifndef IO_FILE_H
#define IO_FILE_H

#include <cstdio>

namespace ZUL {
template <typename T>
class ExpList;
class LinkedList;
}  // namespace ZUL

namespace io {

class AssetBundle;

// The one file handle of the system. Open decides where a name is served
// from: the pack entry due next, an entry of data.arc, or the file system
// under the title's or the current player's directory. Reads, writes, seeks
// and size queries then go to whichever source backs the handle.
class File {
public:
    enum FileMode {
        FM_READ = 0,                // "r"
        FM_READ_BINARY = 1,         // "rb", the only mode served from the archive
        FM_READ_UPDATE = 2,         // "r+"
        FM_READ_UPDATE_BINARY = 3,  // "rb+"
        FM_WRITE = 4,               // "w"
        FM_WRITE_BINARY = 5,        // "wb"
        FM_APPEND = 6,              // "a"
        FM_APPEND_BINARY = 7        // "ab"
    };
    enum SeekMode {
        SM_START = 0,
        SM_CURRENT = 1,
        SM_END = 2  // the offset counts backwards from the end
    };
    enum FileOperation {
        FO_OPEN = 0,
        FO_READ = 1,  // read, seek or position query
        FO_WRITE = 2
    };

    static const int MAX_FILENAME_LENGTH = 1024;

    virtual ~File();

    // Opening and closing.
    static File* Open(const char* p_szPath, FileMode p_eMode, bool p_bPlayerData);
    // False when the source could not be closed cleanly (for a written file:
    // its data was not committed).
    static bool Close(File* p_pFile);
    static File* OpenFullPath(const char* p_szPath, FileMode p_eMode);
    static File* OpenInMemory(FileMode p_eMode, unsigned p_uiStep);
    static File* OpenFromAssetBundle(const char* p_szPath, unsigned p_uiIndex, AssetBundle* p_pBundle);
    static File* OpenFromDisk(const char* p_szPath, FileMode p_eMode, bool p_bPlayerData, bool p_bReportErrors);

    // Reading and writing.
    int Read(void* p_pBuffer, int p_iSize, int p_iBufferSize);
    int Write(const void* p_pData, int p_iLength);
    int WriteString(const char* p_szText);
    bool Seek(int p_iOffset, SeekMode p_eMode);
    int GetCurrentOffset();
    int GetSize();
    void* ReadWholeFile();
    void* ReadWholeFile(int& p_iSize);
    char* ReadWholeString();
    void Flush(bool p_bAlsoStdio);
    FILE* GetPosixFilePtr() const { return m_pStream; }
    unsigned char* GetMemFileBufferPtr();
    // False once a write of this handle fell short.
    bool WriteOk() const { return !m_bWriteFailed; }

    // Names and the file system.
    static void GetFullName(const char* p_szPath, char* p_szOut, int p_iSize, bool p_bPlayerData, bool p_bFullPath);
    static bool Exists(const char* p_szPath, bool p_bPlayerData);
    static bool ExistsOnDisk(const char* p_szPath, bool p_bPlayerData, bool p_bFullPath);
    static bool FolderExistsOnDisk(const char* p_szPath, bool p_bPlayerData, bool p_bFullPath);
    static int Delete(const char* p_szPath, bool p_bPlayerData);
    static void SetFilenamePrefix(const char* p_szPrefix);
    static void OnFileError(const char* p_szPath, FileOperation p_eOp);
    // Paths from content live under the title's or the player's directory:
    // an absolute path or one with a ".." component is refused (logged).
    static bool IsSafePath(const char* p_szPath);

    // Virtual folders rename paths before they are opened.
    static void AddVirtualFolder(const char* p_szFrom, const char* p_szTo);
    static void ClearVirtualFolderList();
    static void ResolveVirtualFileName(char* p_szPath, int p_iSize);

    // The optional record of opened texture and sprite files.
    static void StartFileList(const char* p_szName);
    static void StopFileList();

    static char szFilenamePrefix[128];
    static bool s_bUsingFullPath;
    static ZUL::LinkedList* m_plVirtualFolders;
    static File* s_pFileList;

private:
    File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    static void RecordInFileList(const char* p_szName);
    int ReadEntry(void* p_pBuffer, int p_iSize);
    bool RewindEntry();

    FILE* m_pStream;
    FileMode m_eMode;
    bool m_bPackEntry;
    unsigned m_uiArchiveIndex;
    AssetBundle* m_pAssetBundle;
    bool m_bInMemory;
    ZUL::ExpList<unsigned char>* m_pMemory;
    int m_iMemoryPosition;
    bool m_bAtomic;
    bool m_bWriteFailed;
    int m_iEntryOffset;   // bytes read from an archive, pack or bundle entry
    unsigned m_uiSerial;  // which opening of a data.arc entry this handle reads
};

extern char g_strVFBuff[256];

}  // namespace io

#endif
