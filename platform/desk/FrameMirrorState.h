#pragma once
// What the state mirror (FrameMirror.h) keeps, shared by its sources: the
// state itself, the buffers' copies and the textures' facts, and the reading
// of a draw's indices and vertices.
#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FrameMirror.h"

namespace standin {
namespace detail {
namespace mirror {

const int kLevels = 16;
const GLfixed kOne = 0x10000;

inline uint64_t Mix(uint64_t p_uHash, uint64_t p_uValue)
{
    p_uHash ^= p_uValue;
    p_uHash *= 0x9e3779b97f4a7c15ull;
    return p_uHash ^ (p_uHash >> 29);
}

uint64_t HashBytes(uint64_t p_uHash, const uint8_t* p_p, size_t p_uBytes);

struct ArrayState {
    bool bOn = false;
    GLint iSize = 4;
    GLenum eType = GL_FLOAT;
    GLsizei iStride = 0;
    GLuint uBuffer = 0;
    uintptr_t uPointer = 0;
};

// Where each row of a texture's first image keeps one texel value: the
// columns where runs of equal texels start, row by row. A row of more runs
// than are kept counts as one that changes everywhere.
struct RowRuns {
    static const size_t kMaxRuns = 32;
    std::vector<uint32_t> lRowStart;  // each row's first run in lStarts; one more at the end
    std::vector<uint16_t> lStarts;
    std::vector<uint8_t> lBusy;  // the row has more runs than kept
    // Whether texels p_iFrom to p_iTo of row p_iRow are all one value.
    bool Uniform(int p_iRow, int p_iFrom, int p_iTo) const;
};

struct TexInfo {
    uint64_t aLevels[kLevels] = {};  // each level's image
    uint64_t uContent = 0;           // all levels together
    std::vector<std::pair<GLenum, GLint>> lParams;
    bool bOpaque = false;  // level 0 known, every texel's alpha full
    int iW = 0;            // level 0's size
    int iH = 0;
    RowRuns runs;  // level 0's rows, when its layout is known

    GLint Param(GLenum p_ePname, GLint p_iDefault) const;
};

struct Mirror {
    int iW = 0;
    int iH = 0;
    uint64_t uState = 0;  // the entries folded together
    uint64_t uLook = 0;   // the same but for the model-view and projection matrices: how, not where
    std::unordered_map<uint64_t, uint64_t> mEntries;
    bool abTexture2D[kTextureUnits] = {};
    GLenum aeEnvMode[kTextureUnits] = {};
    bool bTextureMatrix0 = false;  // unit 0's texture matrix is not the identity
    GLfixed aModelview[16] = {};
    GLfixed aProjection[16] = {};
    ArrayState aArrays[kArrayCount];
    GLint aViewport[4] = {};
    GLint aScissor[4] = {};
    bool bScissor = false;
    bool bBlend = false;
    bool bAlphaTest = false;
    bool bDepthTest = false;
    bool bStencilTest = false;
    bool bPalette = false;
    bool bLogicOp = false;
    GLenum eBlendSrc = GL_ONE;
    GLenum eBlendDst = GL_ZERO;
    GLenum eBlendEquation = 0x8006;  // GL_FUNC_ADD_OES
    GLenum eAlphaFunc = GL_ALWAYS;
    GLfixed xAlphaRef = 0;
    GLfixed aColor[4] = {kOne, kOne, kOne, kOne};
    bool bColorMask = true;
    uint64_t aColorMask[4] = {1, 1, 1, 1};
    GLfixed aClearColor[4] = {};
    GLint iClearStencil = 0;
    bool bDepthMask = true;
    GLuint uStencilMask = ~0u;
    GLuint uPaletteMatrix = 0;  // the palette's current matrix
    uint64_t uUnknown = 0;      // makes content of an unknown layout never repeat
    std::unordered_map<GLuint, std::vector<uint8_t>> mBuffers;
    // The buffers whose store GL holds as the app's data gave it (not an
    // empty store, whose content GL leaves undefined), with their usage.
    std::unordered_map<GLuint, GLenum> mGivenUsage;
    std::unordered_map<GLuint, TexInfo> mTextures;
};

Mirror& M();
const TexInfo* Texture(GLuint p_uName);
uint64_t TextureVersion(GLuint p_uName);
size_t TypeBytes(GLenum p_eType);

// An array's elements as a draw reads them.
struct ArrayView {
    const uint8_t* pBase = nullptr;  // element 0
    size_t uStride = 0;
    size_t uElement = 0;  // bytes of one element
    size_t uLimit = 0;    // elements there are (SIZE_MAX: the app's memory)
};
// False when the array's layout is not one GL takes, or its buffer is too
// short for one element.
bool ViewOf(const ArrayState& p_a, ArrayView& p_rView);
double Component(const uint8_t* p_p, GLenum p_eType, int p_i);

// The vertices a draw reads: their range, and the indices when it has them.
struct IndexRange {
    size_t uMin = 0;
    size_t uMax = 0;
    const uint8_t* pIndices = nullptr;  // null for a draw of arrays
    size_t uIndexBytes = 0;
};
size_t IndexAt(const IndexRange& p_r, size_t p_i);
bool IndicesOf(const Selectors& p_sel, GLint p_iFirst, GLsizei p_iCount, GLenum p_eType, const void* p_pIndices,
               bool p_bIndexed, IndexRange& p_rRange);

struct Point {
    double dX = 0;
    double dY = 0;
    bool bBehind = false;  // at or behind the eye: where it lands is not known
};
void ModelViewProjection(double* p_pOut);
// Vertex p_uIndex of the array in the frame's pixels.
Point WindowPoint(const ArrayView& p_v, GLenum p_eType, int p_iSize, size_t p_uIndex, const double* p_pMvp);
PixelRect ViewportRect();
// The pixels a draw may reach: the frame, within the viewport and the
// scissor box when its test is on.
PixelRect Reach();

// What a draw paints, from the state and its vertices (FrameShape.cpp): the
// rectangle it can reach, and what a rectangle it draws tells (its shape,
// what it paints whatever was there, whether it covers the frame so).
PixelRect DrawRect(GLenum p_eMode, const IndexRange& p_r);
void DescribeDraw(const Selectors& p_sel, GLenum p_eMode, GLsizei p_iCount, const IndexRange& p_r,
                  DrawRecord& p_rRecord);

}  // namespace mirror
}  // namespace detail
}  // namespace standin
