/*
 * Holds shared pointers to the declaration, index buffer and vertex streams of a drawable, and
 * forwards binding to them. Buffers must be set before they are bound, since neither bind method
 * tests for null.
 */
#include "gfx/common/GFX_VertexDefinition.h"

namespace gfx {

// Members go in reverse order: declaration, index buffer, streams 7 to 0.
VertexDefinition::~VertexDefinition() {}

void VertexDefinition::SetDeclaration(const ZUL::sptr<VertexDeclaration>& p_spDeclaration)
{
    if (p_spDeclaration != m_spDeclaration) m_spDeclaration = p_spDeclaration;
}

void VertexDefinition::SetIndexBuffer(const ZUL::sptr<IndexBuffer>& p_spIndexBuffer)
{
    if (p_spIndexBuffer != m_spIndexBuffer) m_spIndexBuffer = p_spIndexBuffer;
}

void VertexDefinition::SetDataSource(unsigned short p_usSlot, const ZUL::sptr<VertexBuffer>& p_spBuffer)
{
    if (p_spBuffer != m_aSources[p_usSlot]) m_aSources[p_usSlot] = p_spBuffer;
}

void VertexDefinition::BindDataSource(unsigned char p_ucSlot)
{
    // The slot index doubles as the stream number given to the buffer.
    m_aSources[p_ucSlot]->Bind(p_ucSlot);
}

void VertexDefinition::BindIndexBuffer()
{
    m_spIndexBuffer->Bind();
}

}  // namespace gfx
