/*
 * Loads a whole file into memory and serves it as a forward-only byte stream. The constructor
 * reads and closes the file at once. CSourceStream::Init keeps the result only if it opened; Read
 * and Skip then advance a shared position, bounded by Remaining. A failed Init leaves the stream
 * empty.
 */
#include "gfx/3D/PVR/GFX_PVRTResourceFile.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "io/IO_File.h"

CPVRTResourceFile::CPVRTResourceFile(const char* p_szPath)
    : m_bOpen(false), m_bMemoryFile(false), m_uSize(0), m_pData(nullptr)
{
    std::printf("%s\n", p_szPath ? p_szPath : "");
    io::File* pFile = io::File::Open(p_szPath, io::File::FM_READ_BINARY, false);
    if (!pFile) return;
    const int iSize = pFile->GetSize();
    if (iSize >= 0) {
        m_uSize = static_cast<uint32_t>(iSize);
        // The extra zeroed byte terminates the text StringPtr returns: a 5-byte file gets 6 bytes,
        // and an empty file still gets a block.
        m_pData = new (std::nothrow) unsigned char[m_uSize + 1u]();
        if (m_pData && pFile->Read(m_pData, iSize, iSize) == iSize) {
            m_bOpen = true;
        } else {
            delete[] m_pData;
            m_pData = nullptr;
            m_uSize = 0;
        }
    }
    io::File::Close(pFile);
}

CPVRTResourceFile::~CPVRTResourceFile()
{
    Close();
}

void CPVRTResourceFile::Close()
{
    if (!m_bOpen) return;
    if (!m_bMemoryFile) delete[] m_pData;
    m_uSize = 0;
    m_bOpen = false;
    m_bMemoryFile = false;
    m_pData = nullptr;
}

bool CSource::ReadMarker(unsigned& p_uTag, unsigned& p_uLength)
{
    if (!Read(&p_uTag, 4)) return false;
    return Read(&p_uLength, 4);
}

CSourceStream::~CSourceStream()
{
    delete m_pFile;
}

bool CSourceStream::Init(const char* p_szPath)
{
    delete m_pFile;
    m_pFile = nullptr;
    m_uPosition = 0;
    CPVRTResourceFile* pFile = new (std::nothrow) CPVRTResourceFile(p_szPath);
    if (!pFile) return false;
    if (!pFile->IsOpen()) {
        delete pFile;
        return false;
    }
    m_pFile = pFile;
    return true;
}

unsigned CSourceStream::Remaining() const
{
    return m_pFile ? m_pFile->Size() - m_uPosition : 0;
}

bool CSourceStream::Read(void* p_pDst, unsigned p_uCount)
{
    // Comparing with what is left avoids a sum that could wrap. At position 8 of 10, a count of 3
    // fails and the position stays 8.
    if (p_uCount > Remaining()) return false;
    // A zero count succeeds even with no file, so m_pFile must not be touched then.
    if (p_uCount) std::memcpy(p_pDst, static_cast<const unsigned char*>(m_pFile->DataPtr()) + m_uPosition, p_uCount);
    m_uPosition += p_uCount;
    return true;
}

bool CSourceStream::Skip(unsigned p_uCount)
{
    if (p_uCount > Remaining()) return false;
    m_uPosition += p_uCount;
    return true;
}
