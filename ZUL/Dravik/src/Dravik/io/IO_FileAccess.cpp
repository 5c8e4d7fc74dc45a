/*
 * Moves bytes between callers and the source behind a handle: a memory buffer, a pack, bundle or
 * data.arc entry, or a stdio stream. Read, Seek, GetCurrentOffset and GetSize test for these in
 * that order. Entries only run forward: ReadEntry counts what it took in m_iEntryOffset, and
 * RewindEntry uses that count to tell whether the entry must be opened again. The whole-file
 * readers combine GetSize, Seek and Read, and hand over a buffer the caller frees with delete[]. A
 * short write sets m_bWriteFailed, which WriteOk reports.
 */
#include "io/IO_File.h"

#include "AssetBundle.h"
#include "GLO_Logger.h"
#include "ZUL_List.h"
#include "io/IO_Archiver.h"

#include <cstring>
#include <new>
#include <unistd.h>

namespace io {

int File::ReadEntry(void* p_pBuffer, int p_iSize)
{
    int iRead = 0;
    if (m_bPackEntry) {
        iRead = int(Archiver::MtpRead(unsigned(p_iSize), p_pBuffer));
    } else if (m_pAssetBundle) {
        iRead = m_pAssetBundle->ReadVirtualFile(m_uiArchiveIndex, p_iSize, p_pBuffer);
    } else if (m_uiSerial == Archiver::GetOpenSerial()) {
        // The handle may read only while its own opening is the current one. Once the serial has
        // moved on, the bytes would come from another opening, so the read is logged and gives 0.
        iRead = int(Archiver::ReadVirtualFile(m_uiArchiveIndex, unsigned(p_iSize), p_pBuffer));
    } else {
        dravik::Logger::LogError("io::File: archive entry %u was replaced by another opening", m_uiArchiveIndex);
        return 0;
    }
    if (iRead > 0) m_iEntryOffset += iRead;
    return iRead;
}

int File::Read(void* p_pBuffer, int p_iSize, int p_iBufferSize)
{
    // The smaller of the two sizes wins: asking for 100 bytes with a 64-byte buffer reads at most
    // 64.
    int n = p_iSize < p_iBufferSize ? p_iSize : p_iBufferSize;
    if (n <= 0 || !p_pBuffer) return 0;
    if (m_bInMemory) {
        int iLeft = int(m_pMemory->GetCount()) - m_iMemoryPosition;
        if (iLeft <= 0) return 0;
        if (n > iLeft) n = iLeft;
        std::memcpy(p_pBuffer, &(*m_pMemory)[unsigned(m_iMemoryPosition)], size_t(n));
        m_iMemoryPosition += n;
        return n;
    }
    // Index 0 stands for no entry, so such a handle goes on to its stream.
    if (m_bPackEntry || m_uiArchiveIndex) return ReadEntry(p_pBuffer, n);
    if (!m_pStream) return 0;
    size_t uiRead = std::fread(p_pBuffer, 1, size_t(n), m_pStream);
    // Fewer bytes than asked for are normal at the end of the file; only a short read without the
    // end-of-file flag is reported.
    if (int(uiRead) < n && !std::feof(m_pStream)) OnFileError(nullptr, FO_READ);
    return int(uiRead);
}

int File::Write(const void* p_pData, int p_iLength)
{
    if (p_iLength <= 0 || !p_pData) return 0;
    if (m_bInMemory) {
        // Overwrites what lies after the position, then appends the rest. With 10 bytes held,
        // position 8 and 5 to write, iOver is 2: two bytes are replaced, three are added, and the
        // position becomes 13.
        int iCount = int(m_pMemory->GetCount());
        int iOver = iCount - m_iMemoryPosition;
        if (iOver > p_iLength) iOver = p_iLength;
        if (iOver > 0)
            std::memcpy(&(*m_pMemory)[unsigned(m_iMemoryPosition)], p_pData, size_t(iOver));
        else
            iOver = 0;
        if (p_iLength > iOver) m_pMemory->Add(static_cast<const unsigned char*>(p_pData) + iOver, p_iLength - iOver);
        m_iMemoryPosition += p_iLength;
        return p_iLength;
    }
    if (!m_pStream) {
        // Without a stream there is nothing to write to; the flag is set so that a caller checking
        // only WriteOk at the end still notices.
        dravik::Logger::LogError("io::File: archive and pack entries cannot be written");
        m_bWriteFailed = true;
        return 0;
    }
    size_t uiWritten = std::fwrite(p_pData, 1, size_t(p_iLength), m_pStream);
    if (int(uiWritten) < p_iLength) {
        m_bWriteFailed = true;
        OnFileError(nullptr, FO_WRITE);
    }
    return int(uiWritten);
}

int File::WriteString(const char* p_szText)
{
    return p_szText ? Write(p_szText, int(std::strlen(p_szText))) : 0;
}

// Entries are read front to back; a seek back to the start reopens the entry
// so that whole-file reads work after a partial read.
bool File::RewindEntry()
{
    // Nothing has been read yet, so the entry already stands at its start and need not be opened
    // again.
    if (m_iEntryOffset == 0) return true;
    if (m_bPackEntry) return false;
    bool bOk;
    if (m_pAssetBundle) {
        m_pAssetBundle->CloseVirtualFile(m_uiArchiveIndex);
        bOk = m_pAssetBundle->OpenVirtualFile(m_uiArchiveIndex);
    } else {
        // A handle whose opening was replaced must not reopen the entry, as that would take the
        // archive away from the handle now reading it.
        if (m_uiSerial != Archiver::GetOpenSerial()) return false;
        bOk = Archiver::OpenVirtualFile(m_uiArchiveIndex);
        // ReadEntry compares this serial, so it has to be taken after the reopening.
        m_uiSerial = Archiver::GetOpenSerial();
    }
    if (bOk) m_iEntryOffset = 0;
    return bOk;
}

bool File::Seek(int p_iOffset, SeekMode p_eMode)
{
    if (m_bInMemory) {
        int iCount = int(m_pMemory->GetCount());
        // SM_END counts backwards: with 100 bytes, offset 10 gives position 90. A target outside
        // the buffer is clamped and reported as false, so seeking to 120 leaves the position at
        // 100.
        int iPos = p_eMode == SM_START     ? p_iOffset
                   : p_eMode == SM_CURRENT ? m_iMemoryPosition + p_iOffset
                                           : iCount - p_iOffset;
        // The position stays inside the buffer, so reads never leave it.
        m_iMemoryPosition = iPos < 0 ? 0 : (iPos > iCount ? iCount : iPos);
        return iPos == m_iMemoryPosition;
    }
    if (m_bPackEntry || m_uiArchiveIndex) {
        bool bOk = false;
        // Two targets work for an entry: its start, and the offset it already stands at, which
        // needs no move.
        if (p_eMode == SM_START && p_iOffset == 0)
            bOk = RewindEntry();
        else if (p_eMode == SM_START && p_iOffset == m_iEntryOffset)
            bOk = true;
        if (!bOk) dravik::Logger::LogError("io::File: entries can only be seeked back to their start");
        return bOk;
    }
    if (!m_pStream) return false;
    int iWhence = p_eMode == SM_START ? SEEK_SET : p_eMode == SM_CURRENT ? SEEK_CUR : SEEK_END;
    // fseek expects a negative offset to go back from the end, hence the changed sign for SM_END.
    long lOffset = p_eMode == SM_END ? -long(p_iOffset) : long(p_iOffset);
    if (std::fseek(m_pStream, lOffset, iWhence) != 0) {
        OnFileError(nullptr, FO_READ);
        return false;
    }
    return true;
}

int File::GetCurrentOffset()
{
    if (m_bInMemory) return m_iMemoryPosition;
    if (m_bPackEntry || m_uiArchiveIndex) return m_iEntryOffset;
    if (!m_pStream) return -1;
    long lPos = std::ftell(m_pStream);
    if (lPos < 0) {
        OnFileError(nullptr, FO_READ);
        return -1;
    }
    return int(lPos);
}

int File::GetSize()
{
    if (m_bInMemory) return int(m_pMemory->GetCount());
    if (m_bPackEntry) return int(Archiver::MtpGetSize());
    if (m_uiArchiveIndex)
        return m_pAssetBundle ? m_pAssetBundle->GetVirtualFileSize(m_uiArchiveIndex)
                              : int(Archiver::GetVirtualFileSize(m_uiArchiveIndex));
    if (!m_pStream) return 0;
    // A stream's size is found by seeking to its end and reading the position, after which the old
    // position is restored. A failure on the way gives 0.
    int iPos = GetCurrentOffset();
    if (iPos < 0 || !Seek(0, SM_END)) return 0;
    int iSize = GetCurrentOffset();
    Seek(iPos, SM_START);
    return iSize < 0 ? 0 : iSize;
}

void* File::ReadWholeFile()
{
    int iSize = GetSize();
    // An empty file gives null here, whereas the overload below returns a one-byte buffer and size
    // 0 for it.
    if (iSize < 1) return nullptr;
    return ReadWholeFile(iSize);
}

void* File::ReadWholeFile(int& p_iSize)
{
    int iSize = GetSize();
    p_iSize = iSize;
    // At least one byte is allocated, so an empty file still yields a non-null pointer. A negative
    // size fails below, because Read returns 0 for it.
    unsigned char* pData = new (std::nothrow) unsigned char[iSize > 0 ? size_t(iSize) : 1];
    if (!pData || !Seek(0, SM_START) || Read(pData, iSize, iSize) != iSize) {
        // A short read is a failure: the caller never gets a buffer whose tail
        // was not read.
        dravik::Logger::LogError("io::File: whole-file read failed");
        delete[] pData;
        p_iSize = 0;
        return nullptr;
    }
    return pData;
}

char* File::ReadWholeString()
{
    int iSize = GetSize();
    if (iSize < 0) iSize = 0;
    // The extra byte holds the terminator, so an empty file becomes an empty string without any
    // read.
    char* pText = new (std::nothrow) char[size_t(iSize) + 1];
    if (!pText) return nullptr;
    if (iSize > 0 && (!Seek(0, SM_START) || Read(pText, iSize, iSize) != iSize)) {
        dravik::Logger::LogError("io::File: whole-file read failed");
        delete[] pText;
        return nullptr;
    }
    pText[iSize] = 0;
    return pText;
}

void File::Flush(bool p_bAlsoStdio)
{
    if (!m_pStream) return;
    // fflush hands stdio's buffer to the system and must come before fsync, which covers only what
    // the system already has.
    if (p_bAlsoStdio) std::fflush(m_pStream);
    fsync(fileno(m_pStream));
}

unsigned char* File::GetMemFileBufferPtr()
{
    // An empty buffer has no element 0 to point at, so it gives null like a handle that is not in
    // memory.
    if (!m_bInMemory || m_pMemory->GetCount() == 0) return nullptr;
    return &(*m_pMemory)[0];
}

}  // namespace io
