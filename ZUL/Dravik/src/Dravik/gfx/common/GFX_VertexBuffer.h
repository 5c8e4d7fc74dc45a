#ifndef GFX_VERTEXBUFFER_H
#define GFX_VERTEXBUFFER_H

#include "gfx/common/GFX_Buffer.h"

namespace gfx {

// A buffer of vertices of one size; bound as a vertex stream for drawing.
class VertexBuffer : public ZUL::Shareable<VertexBuffer>, public Buffer {
public:
    VertexBuffer(unsigned p_uiCount, unsigned p_uiVertexSize, Usage p_eUsage);
    ~VertexBuffer() override {}

    // Binds the buffer as vertex stream p_ucStream.
    virtual void Bind(unsigned char p_ucStream) = 0;

    unsigned GetVertexSize() const { return m_uiVertexSize; }
    unsigned GetNumVertices() const { return m_uiNumVertices; }

protected:
    unsigned m_uiVertexSize;
    unsigned m_uiNumVertices;
};

}  // namespace gfx

#endif
