#ifndef GFX_BUFFERMANAGER_H
#define GFX_BUFFERMANAGER_H

#include "ZUL_LinkedList.h"
#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_Buffer.h"
#include "gfx/common/GFX_VertexBuffer.h"
#include "gfx/common/GFX_VertexDeclaration.h"

namespace gfx {

// Makes the device's vertex declarations, vertex buffers and index buffers,
// and keeps every live buffer (not owned, in creation order) so device events
// reach them all. It must outlive every buffer.
class BufferManager {
public:
    BufferManager();
    ~BufferManager();

    ZUL::sptr<VertexDeclaration> CreateVertexDeclaration();
    ZUL::sptr<VertexBuffer> CreateVertexBuffer(unsigned p_uiCount, unsigned p_uiVertexSize, Buffer::Usage p_eUsage);
    ZUL::sptr<IndexBuffer> CreateIndexBuffer(IndexBuffer::IndexType p_eType, unsigned p_uiCount,
                                             Buffer::Usage p_eUsage);

    void OnDeviceLost();
    void Reset();
    void Invalidate();

    // Called by the buffer destructor.
    void RemoveBuffer(Buffer* p_pBuffer);
    const ZUL::LinkedList& GetBuffers() const { return m_lBuffers; }

    // Made by the engine shell when null, deleted and nulled before a defragmentation.
    static BufferManager* m_pInstance;

private:
    BufferManager(const BufferManager&) = delete;
    BufferManager& operator=(const BufferManager&) = delete;

    ZUL::LinkedList m_lBuffers;
};

}  // namespace gfx

#endif
