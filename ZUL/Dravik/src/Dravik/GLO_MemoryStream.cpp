/*
 * Holds a byte buffer whose cursor marks both the end of the written bytes and the next place to
 * read or write. DoubleSize replaces the array, so a pointer taken from GetData or m_pData earlier
 * goes stale.
 */
#include "GLO_MemoryStream.h"

#include <cstring>

namespace dravik {

MemoryStream::MemoryStream(unsigned p_uCapacity)
    : m_pData(new unsigned char[p_uCapacity]()), m_uPosition(0), m_uCapacity(p_uCapacity)
{
}

MemoryStream::MemoryStream(const void* p_pBytes, unsigned p_uSize, bool p_bWrap)
    : m_pData(nullptr), m_uPosition(0), m_uCapacity(p_uSize)
{
    if (p_bWrap) {
        // The destructor frees this array with delete[], so the caller must not free it as well.
        m_pData = static_cast<unsigned char*>(const_cast<void*>(p_pBytes));
    } else {
        m_pData = new unsigned char[p_uSize];
        if (p_uSize > 0) memcpy(m_pData, p_pBytes, p_uSize);
    }
}

MemoryStream::~MemoryStream()
{
    delete[] m_pData;
}

const unsigned char* MemoryStream::GetData(unsigned& p_uSize) const
{
    p_uSize = m_uPosition;
    return m_pData;
}

void MemoryStream::DoubleSize(unsigned p_uNeeded)
{
    if (p_uNeeded >= m_uCapacity) {
        // A zero capacity would double to zero forever: start from one byte.
        if (m_uCapacity == 0) m_uCapacity = 1;
        // With capacity 16 and a need of 40 this runs 16, 32, 64; a need of exactly 16 gives 32,
        // since the result must exceed the need.
        while (m_uCapacity <= p_uNeeded) {
            if (m_uCapacity > 0x7FFFFFFFu) {
                // One more doubling would wrap to zero.
                m_uCapacity = p_uNeeded + 1 != 0 ? p_uNeeded + 1 : p_uNeeded;
                break;
            }
            m_uCapacity *= 2;
        }
    }
    unsigned char* pNew = new unsigned char[m_uCapacity]();
    unsigned uKeep = m_uPosition < m_uCapacity ? m_uPosition : m_uCapacity;
    if (uKeep > 0) memcpy(pNew, m_pData, uKeep);
    delete[] m_pData;
    m_pData = pNew;
}

}  // namespace dravik
