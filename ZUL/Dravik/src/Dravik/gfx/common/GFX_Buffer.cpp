/*
 * Implements the device-independent half of the buffers: the lock protocol, copying in and out
 * through it, and size bookkeeping. Lock and Unlock wrap the device's ActualLock and ActualUnlock,
 * and Write and Read are built on that pair. Index and vertex buffers just turn their counts into
 * bytes.
 */
#include "gfx/common/GFX_Buffer.h"

#include <cstring>

#include "gfx/common/GFX_BufferManager.h"

namespace gfx {

Buffer::Buffer(Usage p_eUsage, unsigned p_uiSize)
    : m_eUsage(p_eUsage), m_uiSize(p_uiSize), m_bLocked(false), m_bUnwritten(true)
{
}

Buffer::~Buffer()
{
    if (BufferManager::m_pInstance != nullptr) BufferManager::m_pInstance->RemoveBuffer(this);
}

void* Buffer::Lock(unsigned p_uiOffset, unsigned p_uiSize, LockMode p_eMode)
{
    if (p_uiSize == 0) p_uiSize = m_uiSize;
    void* pData = ActualLock(p_uiOffset, p_uiSize, p_eMode);
    if (p_eMode != LOCK_READ) m_bUnwritten = false;
    m_bLocked = true;
    return pData;
}

void Buffer::Unlock()
{
    ActualUnlock();
    m_bLocked = false;
}

void Buffer::Write(const void* p_pSrc, unsigned p_uiSize, unsigned p_uiOffset)
{
    // A dynamic buffer is locked with discard, so its old contents are given up. A size of 0 locks
    // the whole buffer but copies nothing.
    void* pDst = Lock(p_uiOffset, p_uiSize, m_eUsage == USAGE_DYNAMIC ? LOCK_DISCARD : LOCK_WRITE);
    if (pDst != nullptr && p_uiSize != 0) std::memcpy(pDst, p_pSrc, p_uiSize);
    Unlock();
}

void Buffer::Read(void* p_pDst, unsigned p_uiSize, unsigned p_uiOffset)
{
    const void* pSrc = Lock(p_uiOffset, p_uiSize, LOCK_READ);
    if (pSrc != nullptr && p_uiSize != 0) std::memcpy(p_pDst, pSrc, p_uiSize);
    Unlock();
}

// The size is in bytes: 100 indices take 200 with INDEX_16, else 400.
IndexBuffer::IndexBuffer(IndexType p_eType, unsigned p_uiCount, Usage p_eUsage)
    : Buffer(p_eUsage, p_uiCount * (p_eType == INDEX_16 ? 2u : 4u)),
      m_uiCount(p_uiCount),
      m_uiIndexSize(p_eType == INDEX_16 ? 2u : 4u),
      m_eIndexType(p_eType)
{
}

VertexBuffer::VertexBuffer(unsigned p_uiCount, unsigned p_uiVertexSize, Usage p_eUsage)
    : Buffer(p_eUsage, p_uiCount * p_uiVertexSize), m_uiVertexSize(p_uiVertexSize), m_uiNumVertices(p_uiCount)
{
}

}  // namespace gfx
