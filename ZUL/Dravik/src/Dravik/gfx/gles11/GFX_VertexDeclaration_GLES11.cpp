/*
 * Feeds vertex layouts to the fixed-function pipeline and keeps track of which client arrays are
 * switched on. For each element of a layout, ResolveAttribute sets the array pointer and UseArray
 * marks the array as wanted, enabling it if needed. FinalizeAttributes must follow the last
 * element: it disables leftovers and empties the wanted set for the next layout. The tracking is
 * one file-wide record shared by all declarations, so code that changes client arrays elsewhere
 * has to call ForgetClientArrays.
 */
#include "gfx/gles11/GFX_VertexDeclaration_GLES11.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <cstdint>
#include <cstring>

#include "ZUL_DebugPrintf.h"

namespace gfx {

namespace {

// GL reads a pointer argument as a byte offset while a buffer is bound to GL_ARRAY_BUFFER, so the
// vertex buffer must be bound before attributes are resolved.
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
    // Set before the lookup, so a failure is neither retried nor logged again. The first call
    // therefore needs a current GL context.
    s_palette.bResolved = true;
    const char* szExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (szExtensions != nullptr && std::strstr(szExtensions, "GL_OES_matrix_palette") != nullptr) {
        s_palette.pfnWeightPointer =
            reinterpret_cast<PFNGLWEIGHTPOINTEROESPROC>(eglGetProcAddress("glWeightPointerOES"));
        s_palette.pfnMatrixIndexPointer =
            reinterpret_cast<PFNGLMATRIXINDEXPOINTEROESPROC>(eglGetProcAddress("glMatrixIndexPointerOES"));
    }
    // Weights and indices are useful only together, so one missing entry point drops both.
    if (s_palette.pfnWeightPointer == nullptr || s_palette.pfnMatrixIndexPointer == nullptr) {
        s_palette.pfnWeightPointer = nullptr;
        s_palette.pfnMatrixIndexPointer = nullptr;
        DebugPrintf("GL_OES_matrix_palette not available: blend weights and indices are not sent\n");
    }
    return s_palette;
}

// Client arrays by bit. The matrix-palette arrays are touched only once this
// code enabled them, since without the extension their names are invalid.
enum ClientArray : unsigned {
    ARRAY_VERTEX = 1u << 0,
    ARRAY_TEXCOORD = 1u << 1,
    ARRAY_NORMAL = 1u << 2,
    ARRAY_COLOR = 1u << 3,
    ARRAY_POINT_SIZE = 1u << 4,
    ARRAY_WEIGHT = 1u << 5,
    ARRAY_MATRIX_INDEX = 1u << 6,
};
// The arrays that may be disabled even while their state is unknown; the two matrix-palette arrays
// are left out.
const unsigned kCoreArrays = ARRAY_VERTEX | ARRAY_TEXCOORD | ARRAY_NORMAL | ARRAY_COLOR | ARRAY_POINT_SIZE;
// Indexed by bit position, so the order must follow ClientArray: ARRAY_NORMAL is bit 2 and entry
// 2.
const GLenum kArrayNames[7] = {GL_VERTEX_ARRAY,          GL_TEXTURE_COORD_ARRAY,  GL_NORMAL_ARRAY,
                               GL_COLOR_ARRAY,           GL_POINT_SIZE_ARRAY_OES, GL_WEIGHT_ARRAY_OES,
                               GL_MATRIX_INDEX_ARRAY_OES};

// What the device has: `known` arrays are in the state `enabled` says; the
// others may be either. `wanted` gathers the current layout's arrays.
struct ClientArrays {
    unsigned known = 0;
    unsigned enabled = 0;
    unsigned wanted = 0;
};
ClientArrays s_arrays;

GLenum ArrayName(unsigned p_uBit)
{
    // Exactly one bit must be set; with 0 this loop would never end.
    unsigned i = 0;
    while ((p_uBit >> i) != 1u) ++i;
    return kArrayNames[i];
}

void UseArray(unsigned p_uBit)
{
    s_arrays.wanted |= p_uBit;
    // Enabled but not known is not enough: after ForgetClientArrays the enable call is issued
    // again.
    if ((s_arrays.known & s_arrays.enabled & p_uBit) != 0) return;
    glEnableClientState(ArrayName(p_uBit));
    s_arrays.known |= p_uBit;
    s_arrays.enabled |= p_uBit;
}

}  // namespace

void VertexDeclarationGLES11::ForgetClientArrays()
{
    s_arrays = ClientArrays();
}

void VertexDeclarationGLES11::FinalizeAttributes()
{
    // Right after ForgetClientArrays, a layout of vertex and texcoord (3) gives a maybe-on set of
    // 31 and a stale set of 28, so normal, colour and point size are disabled explicitly.
    const unsigned uMaybeOn = (s_arrays.enabled & s_arrays.known) | (kCoreArrays & ~s_arrays.known);
    unsigned uStale = uMaybeOn & ~s_arrays.wanted;
    while (uStale != 0) {
        // Isolates the lowest set bit: 28 gives 4, the normal array.
        const unsigned uBit = uStale & (0u - uStale);
        glDisableClientState(ArrayName(uBit));
        s_arrays.known |= uBit;
        s_arrays.enabled &= ~uBit;
        uStale &= ~uBit;
    }
    s_arrays.wanted = 0;
}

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
            UseArray(ARRAY_VERTEX);
            break;
        case ATTR_NORMAL:
            glNormalPointer(eType, iStride, pOffset);
            UseArray(ARRAY_NORMAL);
            break;
        case ATTR_COLOR:
            // A packed colour is sent as four unsigned bytes, whatever the element's component
            // count says.
            if (e.type == ATTRTYPE_COLOR)
                glColorPointer(4, GL_UNSIGNED_BYTE, iStride, pOffset);
            else
                glColorPointer(e.components, eType, iStride, pOffset);
            UseArray(ARRAY_COLOR);
            break;
        case ATTR_BLEND_WEIGHTS: {
            const MatrixPalette& palette = GetMatrixPalette();
            // Leaving before UseArray keeps the array out of the wanted set, so its name never
            // reaches GL without the extension.
            if (palette.pfnWeightPointer == nullptr) break;
            palette.pfnWeightPointer(e.components, eType, iStride, pOffset);
            UseArray(ARRAY_WEIGHT);
            break;
        }
        case ATTR_BLEND_INDICES: {
            const MatrixPalette& palette = GetMatrixPalette();
            if (palette.pfnMatrixIndexPointer == nullptr) break;
            palette.pfnMatrixIndexPointer(e.components, eType, iStride, pOffset);
            UseArray(ARRAY_MATRIX_INDEX);
            break;
        }
        case ATTR_POINT_SIZE:
            glPointSizePointerOES(eType, iStride, pOffset);
            UseArray(ARRAY_POINT_SIZE);
            break;
        default:
            if (e.attribute >= ATTR_TEXCOORD0 && e.attribute <= ATTR_TEXCOORD7) {
                glTexCoordPointer(e.components, eType, iStride, pOffset);
                UseArray(ARRAY_TEXCOORD);
            }
            break;
    }
}

}  // namespace gfx
