#pragma once
// A frame whose draws the frame watch drops is kept as it goes (FrameWatch.h):
// each call the app makes, with the data it hands over, and, the first time
// the frame changes an item of GL state, what that state was before. When
// the frame turns out to differ from the ones before it, its picture is
// drawn after all at its end: the state is put back as the frame found it and
// the kept calls are made again, leaving the state as the frame left it.
// Where a frame does what cannot be made again the same way (deletes a
// buffer or texture, draws from the app's memory, replaces data it has
// already drawn from), it is not kept, and its picture stays unknown.
#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace standin {
namespace detail {

const int kTextureUnits = 8;

// The index of texture unit p_eUnit (GL_TEXTURE0 on); kTextureUnits or more
// for a unit past those followed, or a name below GL_TEXTURE0.
inline size_t UnitIndex(GLenum p_eUnit)
{
    return (size_t)(p_eUnit - GL_TEXTURE0);
}

// Every call a frame makes is mixed into its hash, and kept, under its own
// number.
enum Call : uint64_t {
    kActiveTexture = 1,
    kAlphaFuncx,
    kBindBuffer,
    kBindTexture,
    kBlendFunc,
    kBufferData,
    kClear,
    kClearColorx,
    kClearStencil,
    kClientActiveTexture,
    kColor4x,
    kColorMask,
    kColorPointer,
    kCullFace,
    kDeleteBuffers,
    kDeleteTextures,
    kDepthFunc,
    kDepthMask,
    kDisable,
    kDisableClientState,
    kDrawArrays,
    kDrawElements,
    kEnable,
    kEnableClientState,
    kLoadIdentity,
    kLoadMatrixx,
    kMatrixMode,
    kNormalPointer,
    kPointSizePointer,
    kScissor,
    kShadeModel,
    kStencilFunc,
    kStencilMask,
    kStencilOp,
    kTexCoordPointer,
    kTexEnvi,
    kTexEnvx,
    kTexImage2D,
    kTexParameteri,
    kVertexPointer,
    kViewport,
    kBlendEquation,
    kCurrentPaletteMatrix,
    kWeightPointer,
    kMatrixIndexPointer
};

// The state that decides what the app's calls apply to, as the app set it
// (the watch follows every call that sets it).
struct Selectors {
    GLenum eActiveUnit = GL_TEXTURE0;
    GLenum eClientUnit = GL_TEXTURE0;
    GLenum eMatrixMode = GL_MODELVIEW;
    GLuint uArrayBuffer = 0;
    GLuint uElementBuffer = 0;
    GLuint aTexture[kTextureUnits] = {};  // GL_TEXTURE_2D bound on each unit
};

// A frame whose draws are dropped begins: nothing of it is kept yet.
void KeepBegin();
// The call p_eCall with p_lArgs (as the watch mixes them, p_pData's bytes
// after them) is about to reach GL, with the selectors as they are before
// it. Notes what it changes and keeps it.
void KeepCall(Call p_eCall, const Selectors& p_sel, std::initializer_list<uint64_t> p_lArgs,
              const void* p_pData = nullptr, size_t p_uBytes = 0);
// A draw reads buffer p_uBuffer (a client array's, or the indices').
void KeepRead(GLuint p_uBuffer);
// The frame does something that cannot be made again: it is not kept.
void KeepRefuse();
// Draws the kept frame (the watch is bypassed meanwhile); p_sel are the
// selectors as the frame left them. False when it was not kept.
bool DrawKept(const Selectors& p_sel);

// The GL library's glBlendEquationOES, once the app has looked it up.
void CallBlendEquation(GLenum p_eMode);

}  // namespace detail
}  // namespace standin
