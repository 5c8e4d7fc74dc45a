/*
 * Keeps index and vertex data twice, in a CPU shadow array and in a GL buffer object of the same
 * size. A lock binds the buffer and hands out a pointer into the shadow; the unlock binds it again
 * and sends the whole shadow with glBufferData, so GL sees the writes only after the unlock. Binds
 * go through the StateGLES11 instance once there is one, because its cached names must agree with
 * what GL has bound. Construction needs a current GL context.
 */
#include "gfx/gles11/GFX_Buffer_GLES11.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <new>

#include "ZUL_DebugPrintf.h"
#include "gfx/gles11/GFX_State_GLES11.h"

namespace gfx {

namespace {

GLenum GLUsageOf(Buffer::Usage p_eUsage)
{
    switch (p_eUsage) {
        case Buffer::USAGE_STATIC:
            return GL_STATIC_DRAW;
        case Buffer::USAGE_DYNAMIC:
            return GL_DYNAMIC_DRAW;
        case Buffer::USAGE_STREAM:
            DebugPrintf("Warning: Stream Draw not supported on GLES1.1 - switching to Dynamic Draw\n");
            return GL_DYNAMIC_DRAW;
    }
    // Reached only by a value outside the enumeration, which is treated as static.
    return GL_STATIC_DRAW;
}

// The cast is unchecked: the shared instance must be null or a StateGLES11.
StateGLES11* DeviceState()
{
    return static_cast<StateGLES11*>(State::m_pInstance);
}

// Binds through the render state's cache, or straight to GL before it exists.
void BindName(GLenum p_eTarget, unsigned p_uiName)
{
    StateGLES11* pState = DeviceState();
    if (pState == nullptr)
        glBindBuffer(p_eTarget, p_uiName);
    else if (p_eTarget == GL_ARRAY_BUFFER)
        pState->BindArrayBuffer(p_uiName);
    else
        pState->BindArrayElementBuffer(p_uiName);
}

// Shared construction steps 2 to 7 of both buffer kinds.
unsigned char* CreateStore(GLenum p_eTarget, unsigned p_uiSize, GLenum p_eGLUsage, bool p_bMapSupported)
{
    DebugPrintf("glMapBufferOES support = %s\n", p_bMapSupported ? "true" : "false");
    // Zeros: every unlock sends the whole shadow, the bytes never written too,
    // so what GL (and a window's frame hash) gets must not be what the memory
    // held before.
    unsigned char* pShadow = p_bMapSupported ? nullptr : new unsigned char[p_uiSize > 0 ? p_uiSize : 1]();
    // Acts on whatever is bound to the target, so the caller binds first. Null data only reserves
    // the size; the first unlock fills it.
    glBufferData(p_eTarget, GLsizeiptr(p_uiSize), nullptr, p_eGLUsage);
    GLenum eError = glGetError();
    if (eError != GL_NO_ERROR) DebugPrintf("Err.. GLenum %d %s, %d", int(eError), __FILE__, __LINE__);
    return pShadow;
}

void* LockStore(GLenum p_eTarget, unsigned p_uiSize, GLenum p_eGLUsage, unsigned char* p_pShadow, unsigned p_uiOffset,
                Buffer::LockMode p_eMode)
{
    // Discard orphans the old store so a buffer the GPU still reads is not waited for.
    if (p_eMode == Buffer::LOCK_DISCARD) glBufferData(p_eTarget, GLsizeiptr(p_uiSize), nullptr, p_eGLUsage);
    // The offset is in bytes. In a 64-byte buffer locked at 16 the caller writes from shadow byte
    // 16 on, and the unlock still sends all 64. The shadow keeps its old bytes even after a
    // discard.
    return p_pShadow + p_uiOffset;
}

void DeleteName(unsigned p_uiName)
{
    StateGLES11* pState = DeviceState();
    // The cache forgets the name because GL may hand it out again; a new buffer with that name
    // would otherwise look already bound.
    if (pState != nullptr) pState->BufferDeleted(p_uiName);
    // The name is 0 after Invalidate, when there is nothing left to delete.
    if (p_uiName != 0) {
        GLuint uName = p_uiName;
        glDeleteBuffers(1, &uName);
    }
}

}  // namespace

IndexBufferGLES11::IndexBufferGLES11(IndexType p_eType, unsigned p_uiCount, Usage p_eUsage)
    : IndexBuffer(p_eType, p_uiCount, p_eUsage),
      m_uiGLName(0),
      m_uiGLUsage(0),
      m_bMapSupported(false),
      m_pShadow(nullptr)
{
    GLuint uName = 0;
    glGenBuffers(1, &uName);
    m_uiGLName = uName;
    Bind();
    m_uiGLUsage = GLUsageOf(p_eUsage);
    m_pShadow = CreateStore(GL_ELEMENT_ARRAY_BUFFER, m_uiSize, m_uiGLUsage, m_bMapSupported);
}

IndexBufferGLES11::~IndexBufferGLES11()
{
    DeleteName(m_uiGLName);
    delete[] m_pShadow;
}

void IndexBufferGLES11::Bind()
{
    BindName(GL_ELEMENT_ARRAY_BUFFER, m_uiGLName);
}

void* IndexBufferGLES11::ActualLock(unsigned p_uiOffset, unsigned, LockMode p_eMode)
{
    Bind();
    return LockStore(GL_ELEMENT_ARRAY_BUFFER, m_uiSize, m_uiGLUsage, m_pShadow, p_uiOffset, p_eMode);
}

void IndexBufferGLES11::ActualUnlock()
{
    // Another buffer may have been bound since the lock, and the upload would land in that one.
    Bind();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_uiSize), m_pShadow, m_uiGLUsage);
}

VertexBufferGLES11::VertexBufferGLES11(unsigned p_uiCount, unsigned p_uiVertexSize, Usage p_eUsage)
    : VertexBuffer(p_uiCount, p_uiVertexSize, p_eUsage),
      m_uiGLName(0),
      m_uiGLUsage(0),
      m_bMapSupported(false),
      m_pShadow(nullptr)
{
    GLuint uName = 0;
    glGenBuffers(1, &uName);
    m_uiGLName = uName;
    // Must precede CreateStore, which allocates for the bound buffer; the stream number is
    // ignored.
    Bind(0);
    m_uiGLUsage = GLUsageOf(p_eUsage);
    m_pShadow = CreateStore(GL_ARRAY_BUFFER, m_uiSize, m_uiGLUsage, m_bMapSupported);
}

VertexBufferGLES11::~VertexBufferGLES11()
{
    DeleteName(m_uiGLName);
    delete[] m_pShadow;
}

void VertexBufferGLES11::Bind(unsigned char)
{
    BindName(GL_ARRAY_BUFFER, m_uiGLName);
}

void* VertexBufferGLES11::ActualLock(unsigned p_uiOffset, unsigned, LockMode p_eMode)
{
    Bind(0);
    return LockStore(GL_ARRAY_BUFFER, m_uiSize, m_uiGLUsage, m_pShadow, p_uiOffset, p_eMode);
}

void VertexBufferGLES11::ActualUnlock()
{
    Bind(0);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_uiSize), m_pShadow, m_uiGLUsage);
}

}  // namespace gfx
