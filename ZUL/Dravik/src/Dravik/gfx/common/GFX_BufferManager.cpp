/*
 * Creates the GLES 1.1 declarations and buffers and passes device events on to the live buffers.
 * Each new buffer is listed before it is returned as a shared pointer, and ~Buffer calls
 * RemoveBuffer to take it off again. The list does not keep buffers alive.
 */
#include "gfx/common/GFX_BufferManager.h"

#include "gfx/gles11/GFX_Buffer_GLES11.h"
#include "gfx/gles11/GFX_VertexDeclaration_GLES11.h"
#include "memory/MEM_sys.h"

namespace gfx {

BufferManager* BufferManager::m_pInstance = nullptr;

BufferManager::BufferManager() : m_lBuffers(mem::g_pCurrentHeap, nullptr, 16) {}

BufferManager::~BufferManager() {}

ZUL::sptr<VertexDeclaration> BufferManager::CreateVertexDeclaration()
{
    return ZUL::sptr<VertexDeclaration>(new VertexDeclarationGLES11());
}

ZUL::sptr<VertexBuffer> BufferManager::CreateVertexBuffer(unsigned p_uiCount, unsigned p_uiVertexSize,
                                                          Buffer::Usage p_eUsage)
{
    VertexBufferGLES11* pBuffer = new VertexBufferGLES11(p_uiCount, p_uiVertexSize, p_eUsage);
    // The list holds untyped pointers, so the cast to Buffer must come first: with several base
    // classes the Buffer part may lie at another address than the object. RemoveBuffer and the
    // event loops depend on exactly that address.
    m_lBuffers.PushBack(static_cast<Buffer*>(pBuffer));
    return ZUL::sptr<VertexBuffer>(pBuffer);
}

ZUL::sptr<IndexBuffer> BufferManager::CreateIndexBuffer(IndexBuffer::IndexType p_eType, unsigned p_uiCount,
                                                        Buffer::Usage p_eUsage)
{
    IndexBufferGLES11* pBuffer = new IndexBufferGLES11(p_eType, p_uiCount, p_eUsage);
    m_lBuffers.PushBack(static_cast<Buffer*>(pBuffer));
    return ZUL::sptr<IndexBuffer>(pBuffer);
}

void BufferManager::RemoveBuffer(Buffer* p_pBuffer)
{
    m_lBuffers.Remove(static_cast<void*>(p_pBuffer));
}

void BufferManager::OnDeviceLost()
{
    for (ZUL::ListIterator it = m_lBuffers.First(); !it.IsEnd(); ++it) static_cast<Buffer*>(*it)->OnDeviceLost();
}

void BufferManager::Reset()
{
    for (ZUL::ListIterator it = m_lBuffers.First(); !it.IsEnd(); ++it) static_cast<Buffer*>(*it)->Reset();
}

void BufferManager::Invalidate()
{
    for (ZUL::ListIterator it = m_lBuffers.First(); !it.IsEnd(); ++it) static_cast<Buffer*>(*it)->Invalidate();
}

}  // namespace gfx
