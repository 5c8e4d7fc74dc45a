#ifndef GFX_BUFFER_GLES11_H
#define GFX_BUFFER_GLES11_H

#include "gfx/common/GFX_Buffer.h"
#include "gfx/common/GFX_VertexBuffer.h"

namespace gfx {

// OpenGL ES 1.1 buffers keep a full CPU copy (the shadow) and upload all of
// it when a lock ends.
class IndexBufferGLES11 : public IndexBuffer {
public:
    IndexBufferGLES11(IndexType p_eType, unsigned p_uiCount, Usage p_eUsage);
    ~IndexBufferGLES11() override;

    // Forgets the GL name without deleting it (its context is gone).
    void Invalidate() override { m_uiGLName = 0; }
    void Bind() override;

    unsigned GetGLName() const { return m_uiGLName; }
    unsigned GetGLUsage() const { return m_uiGLUsage; }
    const unsigned char* GetShadow() const { return m_pShadow; }

protected:
    void* ActualLock(unsigned p_uiOffset, unsigned p_uiSize, LockMode p_eMode) override;
    void ActualUnlock() override;

private:
    unsigned m_uiGLName;
    unsigned m_uiGLUsage;
    bool m_bMapSupported;
    unsigned char* m_pShadow;
};

class VertexBufferGLES11 : public VertexBuffer {
public:
    VertexBufferGLES11(unsigned p_uiCount, unsigned p_uiVertexSize, Usage p_eUsage);
    ~VertexBufferGLES11() override;

    // The stream number is unused: GL ES 1.1 has one array-buffer binding.
    void Bind(unsigned char p_ucStream) override;

    unsigned GetGLName() const { return m_uiGLName; }
    unsigned GetGLUsage() const { return m_uiGLUsage; }
    const unsigned char* GetShadow() const { return m_pShadow; }

protected:
    void* ActualLock(unsigned p_uiOffset, unsigned p_uiSize, LockMode p_eMode) override;
    void ActualUnlock() override;

private:
    unsigned m_uiGLName;
    unsigned m_uiGLUsage;
    bool m_bMapSupported;
    unsigned char* m_pShadow;
};

}  // namespace gfx

#endif
