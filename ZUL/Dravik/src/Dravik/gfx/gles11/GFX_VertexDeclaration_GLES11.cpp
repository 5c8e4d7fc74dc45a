#include "gfx/gles11/GFX_VertexDeclaration_GLES11.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <cstdint>
#include <cstring>

#include "ZUL_DebugPrintf.h"

namespace gfx {

namespace {

const void* OffsetPointer(uint16_t p_usOffset)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(p_usOffset));
}

// The matrix-palette entry points are not exported by libGLESv1_CM; they are
// resolved once when the extension is present. Without it (Mesa) the blend
// elements are skipped with one log line and skinning runs on the CPU.
struct MatrixPalette {
    bool bResolved = false;
    PFNGLWEIGHTPOINTEROESPROC pfnWeightPointer = nullptr;
    PFNGLMATRIXINDEXPOINTEROESPROC pfnMatrixIndexPointer = nullptr;
};

const MatrixPalette& GetMatrixPalette()
{
    static MatrixPalette s_palette;
    if (s_palette.bResolved) return s_palette;
    s_palette.bResolved = true;
    const char* szExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (szExtensions != nullptr && std::strstr(szExtensions, "GL_OES_matrix_palette") != nullptr) {
        s_palette.pfnWeightPointer =
            reinterpret_cast<PFNGLWEIGHTPOINTEROESPROC>(eglGetProcAddress("glWeightPointerOES"));
        s_palette.pfnMatrixIndexPointer =
            reinterpret_cast<PFNGLMATRIXINDEXPOINTEROESPROC>(eglGetProcAddress("glMatrixIndexPointerOES"));
    }
    if (s_palette.pfnWeightPointer == nullptr || s_palette.pfnMatrixIndexPointer == nullptr) {
        s_palette.pfnWeightPointer = nullptr;
        s_palette.pfnMatrixIndexPointer = nullptr;
        DebugPrintf("GL_OES_matrix_palette not available: blend weights and indices are not sent\n");
    }
    return s_palette;
}

}  // namespace

void VertexDeclarationGLES11::ResolveAttribute(int p_iIndex, const ZUL::sptr<Material>&)
{
    if (p_iIndex < 0 || p_iIndex >= m_iCount) return;
    const VertexElement& e = m_pElements[p_iIndex];
    // The no-type marker (16) has no table entry and is never resolved.
    if (unsigned(e.type) >= 16) return;
    const GLenum eType = gs_aTypeMap[e.type];
    const GLsizei iStride = GLsizei(e.stride);
    const void* pOffset = OffsetPointer(e.offset);
    switch (e.attribute) {
        case ATTR_POSITION:
            glVertexPointer(e.components, eType, iStride, pOffset);
            glEnableClientState(GL_VERTEX_ARRAY);
            break;
        case ATTR_NORMAL:
            glNormalPointer(eType, iStride, pOffset);
            glEnableClientState(GL_NORMAL_ARRAY);
            break;
        case ATTR_COLOR:
            if (e.type == ATTRTYPE_COLOR)
                glColorPointer(4, GL_UNSIGNED_BYTE, iStride, pOffset);
            else
                glColorPointer(e.components, eType, iStride, pOffset);
            glEnableClientState(GL_COLOR_ARRAY);
            break;
        case ATTR_BLEND_WEIGHTS: {
            const MatrixPalette& palette = GetMatrixPalette();
            if (palette.pfnWeightPointer == nullptr) break;
            palette.pfnWeightPointer(e.components, eType, iStride, pOffset);
            glEnableClientState(GL_WEIGHT_ARRAY_OES);
            break;
        }
        case ATTR_BLEND_INDICES: {
            const MatrixPalette& palette = GetMatrixPalette();
            if (palette.pfnMatrixIndexPointer == nullptr) break;
            palette.pfnMatrixIndexPointer(e.components, eType, iStride, pOffset);
            glEnableClientState(GL_MATRIX_INDEX_ARRAY_OES);
            break;
        }
        case ATTR_POINT_SIZE:
            glPointSizePointerOES(eType, iStride, pOffset);
            glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
            break;
        default:
            if (e.attribute >= ATTR_TEXCOORD0 && e.attribute <= ATTR_TEXCOORD7) {
                glTexCoordPointer(e.components, eType, iStride, pOffset);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            break;
    }
}

}  // namespace gfx
