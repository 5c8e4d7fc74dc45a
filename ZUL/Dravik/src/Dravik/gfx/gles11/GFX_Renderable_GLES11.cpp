/*
 * Turns a renderable's primitive type and count into one GL draw call, indexed when its vertex
 * definition has an index buffer and straight from the arrays otherwise.
 */
#include <GLES/gl.h>

#include <cstdint>
#include <cstdio>

#include "gfx/common/GFX_Renderable.h"
#include "gfx/common/GFX_VertexDefinition.h"

namespace gfx {

namespace {

// GL mode by primitive type; 4 and 5 draw as separate lines.
const unsigned kModes[6] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_LINES, GL_LINES};

}  // namespace

unsigned Renderable::GLModeOf(PrimitiveType p_eType)
{
    // As unsigned, a negative value becomes large and fails the same range test.
    const uint32_t u = static_cast<uint32_t>(p_eType);
    return u < 6 ? kModes[u] : GL_INVALID_ENUM;
}

unsigned Renderable::GLCountOf(PrimitiveType p_eType, unsigned p_uPrimitives)
{
    switch (p_eType) {
        case PRIM_POINTS:
            return p_uPrimitives;
        case PRIM_LINES:
        case PRIM_TYPE4:
        case PRIM_TYPE5:
            return 2 * p_uPrimitives;
        case PRIM_LINE_STRIP:
            return p_uPrimitives + 1;
        case PRIM_TRIANGLES:
            return 3 * p_uPrimitives;
        default:
            return 0;
    }
}

void Renderable::InvokeDrawCallGLES11()
{
    const GLenum eMode = GLModeOf(m_ePrimitiveType);
    const GLsizei iCount = static_cast<GLsizei>(GLCountOf(m_ePrimitiveType, m_uiNumPrimitives));
    if (m_pVertexDefinition != nullptr && m_pVertexDefinition->GetIndexBuffer()) {
        m_pVertexDefinition->BindIndexBuffer();
        // With an index buffer bound, GL takes the pointer as a byte offset. Indices are 16-bit,
        // so first index 6 gives offset 12.
        const uintptr_t uOffset = uintptr_t(m_uiFirstVertex) * 2u;
        glDrawElements(eMode, iCount, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(uOffset));
    } else {
        glDrawArrays(eMode, static_cast<GLint>(m_uiFirstVertex), iCount);
    }
    const GLenum eError = glGetError();
    if (eError != GL_NO_ERROR) std::printf("Problems rendering. glGetError returned %d \n", int(eError));
}

}  // namespace gfx
