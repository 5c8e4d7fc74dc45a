#pragma once
// A frame whose draws the frame watch holds back is kept as it goes
// (FrameWatch.h): each call the app makes, with the data it hands over, and,
// the first time the frame changes an item of GL state, what that state was
// before. At its end the frame's picture is drawn when it differs from the
// one there, whole or within the rectangle that can differ: the state is put
// back as the frame found it and the kept calls are made again, leaving the
// state as the frame left it. Where a frame is about to do what cannot be
// made again the same way (delete a buffer or texture, draw from the app's
// memory, replace data it has already drawn from), what was kept of it is
// drawn at once and the rest of the frame draws as it comes.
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

struct PixelRect;
struct DrawRecord;

// A frame whose draws are held back begins: nothing of it is kept yet. The
// scissor the app has set is noted, as the frame finds it.
void KeepBegin(bool p_bScissorOn, const PixelRect& p_rScissorBox);
// The call p_eCall with p_lArgs (p_pData's bytes after them) is about to
// reach GL, with the selectors as they are before it. Notes what it changes
// and keeps it; false, keeping nothing of it, when it cannot be made again.
bool KeepCall(Call p_eCall, const Selectors& p_sel, std::initializer_list<uint64_t> p_lArgs,
              const void* p_pData = nullptr, size_t p_uBytes = 0);
// A kept draw reads buffer p_uBuffer (a client array's, or the indices').
void KeepRead(GLuint p_uBuffer);
// Nothing is kept any more.
void KeepRefuse();
// Draws the kept frame (the watch is bypassed meanwhile): whole when
// p_iClips is 0, else once within each of the p_iClips rectangles p_pClips
// (and the app's own scissor, which is left as the app set it), leaving out
// the draws and clears whose records (p_pRecords, one for each kept draw and
// clear, in order) reach nothing of it. p_sel are the selectors as the frame
// left them, p_bScissorOn and p_rScissorBox the scissor. False when nothing
// was kept. With p_bKeepAfter the frame stays kept, to be drawn again.
bool DrawKept(const Selectors& p_sel, const PixelRect* p_pClips, int p_iClips, const DrawRecord* p_pRecords,
              size_t p_uRecords, bool p_bScissorOn, const PixelRect& p_rScissorBox, bool p_bKeepAfter = false);

// The GL library's glBlendEquationOES, once the app has looked it up.
void CallBlendEquation(GLenum p_eMode);

}  // namespace detail
}  // namespace standin
