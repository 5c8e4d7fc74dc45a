#ifndef GFX_VERTEXDEFINITION_H
#define GFX_VERTEXDEFINITION_H

#include "gfx/common/GFX_Buffer.h"
#include "gfx/common/GFX_VertexBuffer.h"
#include "gfx/common/GFX_VertexDeclaration.h"

namespace gfx {

// Ties a declaration to up to eight vertex streams and one index buffer.
// Drawing: for each element i, BindDataSource(element i's stream) then
// ResolveAttribute(i, material); FinalizeAttributes(); bind the index buffer
// when there is one; draw.
class VertexDefinition {
public:
    static const int kMaxStreams = 8;

    VertexDefinition() {}
    virtual ~VertexDefinition();

    void SetDeclaration(const ZUL::sptr<VertexDeclaration>& p_spDeclaration);
    void SetIndexBuffer(const ZUL::sptr<IndexBuffer>& p_spIndexBuffer);
    // p_usSlot is 0 to 7.
    void SetDataSource(unsigned short p_usSlot, const ZUL::sptr<VertexBuffer>& p_spBuffer);

    // The slot must hold a buffer.
    void BindDataSource(unsigned char p_ucSlot);
    // The caller checks that an index buffer is set.
    void BindIndexBuffer();

    const ZUL::sptr<VertexDeclaration>& GetDeclaration() const { return m_spDeclaration; }
    const ZUL::sptr<IndexBuffer>& GetIndexBuffer() const { return m_spIndexBuffer; }
    const ZUL::sptr<VertexBuffer>& GetDataSource(unsigned p_uiSlot) const { return m_aSources[p_uiSlot]; }

private:
    VertexDefinition(const VertexDefinition&) = delete;
    VertexDefinition& operator=(const VertexDefinition&) = delete;

    ZUL::sptr<VertexBuffer> m_aSources[kMaxStreams];
    ZUL::sptr<IndexBuffer> m_spIndexBuffer;
    ZUL::sptr<VertexDeclaration> m_spDeclaration;
};

}  // namespace gfx

#endif
