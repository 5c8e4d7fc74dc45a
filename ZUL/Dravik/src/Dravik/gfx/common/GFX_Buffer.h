#ifndef GFX_BUFFER_H
#define GFX_BUFFER_H

#include <cstdint>

#include "ZUL_SharedPtr.h"

namespace gfx {

// Device-independent GPU buffer with a lock protocol: lock a byte range, get a
// CPU pointer, unlock to publish. Made only by the buffer manager, which keeps
// every live buffer in its list; the destructor takes the buffer off it.
class Buffer {
public:
    enum Usage : int32_t { USAGE_STATIC = 0, USAGE_DYNAMIC = 1, USAGE_STREAM = 2 };
    enum LockMode : int32_t { LOCK_WRITE = 0, LOCK_DISCARD = 1, LOCK_NO_OVERWRITE = 2, LOCK_READ = 3 };

    // A size of 0 covers the whole buffer. The caller stays within the buffer.
    virtual void* Lock(unsigned p_uiOffset, unsigned p_uiSize, LockMode p_eMode);
    virtual void Unlock();
    virtual void Write(const void* p_pSrc, unsigned p_uiSize, unsigned p_uiOffset);
    virtual void Read(void* p_pDst, unsigned p_uiSize, unsigned p_uiOffset);
    virtual void Reset() {}
    virtual void Invalidate() {}
    virtual void OnDeviceLost() {}
    virtual bool LockingSupported() { return true; }
    virtual ~Buffer();

    Usage GetUsage() const { return m_eUsage; }
    unsigned GetSize() const { return m_uiSize; }
    bool IsLocked() const { return m_bLocked; }
    // True until the first lock in a mode other than read.
    bool IsUnwritten() const { return m_bUnwritten; }

protected:
    Buffer(Usage p_eUsage, unsigned p_uiSize);
    virtual void* ActualLock(unsigned p_uiOffset, unsigned p_uiSize, LockMode p_eMode) = 0;
    virtual void ActualUnlock() = 0;

    Usage m_eUsage;
    unsigned m_uiSize;
    bool m_bLocked;
    bool m_bUnwritten;

private:
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
};

// A buffer of 16-bit (type 0) or 32-bit (any other type) indices.
class IndexBuffer : public ZUL::Shareable<IndexBuffer>, public Buffer {
public:
    enum IndexType : int32_t { INDEX_16 = 0, INDEX_32 = 1 };

    void Invalidate() override = 0;
    void OnDeviceLost() override {}
    virtual void Bind() = 0;

    unsigned GetCount() const { return m_uiCount; }
    unsigned GetIndexSize() const { return m_uiIndexSize; }
    IndexType GetIndexType() const { return m_eIndexType; }

protected:
    IndexBuffer(IndexType p_eType, unsigned p_uiCount, Usage p_eUsage);

    unsigned m_uiCount;
    unsigned m_uiIndexSize;
    IndexType m_eIndexType;
};

}  // namespace gfx

#endif
