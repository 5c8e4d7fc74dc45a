// The platform's definitions of the GL entry points an app calls. Each passes
// the call on to the GL library (the next definition after this library);
// headless, a frame drawn into the 1x1 surface drops its draws; in a window,
// the calls are followed by the state mirror (FrameMirror.h), each draw and
// clear leaves a record, and a frame's draws are held back and kept
// (FrameReplay.h) when the frames before it changed little or nothing: its
// end tells what to draw of it (FrameWatch.h).
#include "FrameWatch.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "FrameMirror.h"
#include "FrameWatchState.h"

namespace standin {
namespace detail {

bool g_bDrawsDropped = false;

Watch& W()
{
    // Never destroyed: GL calls may come while static objects are torn down.
    static Watch* s_watch = new Watch();
    return *s_watch;
}

bool Watching()
{
    const Watch& w = W();
    return w.bOn && !w.bBypass;
}

// The frame's draws are held back: what it does is kept.
bool Keeping()
{
    return Watching() && W().bDrop;
}

namespace {

void CountCall()
{
    ++W().uCalls;
}

uint64_t Ptr(const void* p_p)
{
    return reinterpret_cast<uintptr_t>(p_p);
}

uint64_t Fixed(GLfixed p_x)
{
    return static_cast<uint32_t>(p_x);
}

void NoteCapability(GLenum p_eCap, bool p_bOn)
{
    Watch& w = W();
    if (p_eCap == GL_SCISSOR_TEST) w.bScissor = p_bOn;
    if (p_eCap == GL_DEPTH_TEST) w.bDepthTest = p_bOn;
    if (p_eCap == GL_STENCIL_TEST) w.bStencilTest = p_bOn;
}

int ArrayOf(GLenum p_eArray)
{
    switch (p_eArray) {
        case GL_VERTEX_ARRAY:
            return kVertex;
        case GL_COLOR_ARRAY:
            return kColor;
        case GL_NORMAL_ARRAY:
            return kNormal;
        case GL_POINT_SIZE_ARRAY_OES:
            return kPointSize;
        case GL_WEIGHT_ARRAY_OES:
            return kWeight;
        case GL_MATRIX_INDEX_ARRAY_OES:
            return kMatrixIndex;
        case GL_TEXTURE_COORD_ARRAY: {
            const size_t unit = UnitIndex(W().sel.eClientUnit);
            return unit < (size_t)kTextureUnits ? kTexCoord0 + (int)unit : -1;
        }
        default:
            return -1;
    }
}

// What was kept of a held-back frame is drawn now, whole, and the rest of
// the frame draws as it comes: it is about to do what cannot be kept.
void DrawKeptNow()
{
    Watch& w = W();
    if (DrawKept(w.sel, nullptr, 0, nullptr, 0, MirrorScissorOn(), MirrorScissorBox())) w.bTouched = true;
    w.bDrop = false;
}

// Keeps a call of a held-back frame; one that cannot be kept has what was
// kept drawn first.
void Keep(Call p_eCall, std::initializer_list<uint64_t> p_lArgs, const void* p_pData = nullptr, size_t p_uBytes = 0)
{
    if (!Keeping()) return;
    if (!KeepCall(p_eCall, W().sel, p_lArgs, p_pData, p_uBytes)) DrawKeptNow();
}

// A call that sets state from its arguments alone: followed by the mirror,
// and kept in a frame whose draws are held back.
void WatchCall(Call p_eCall, std::initializer_list<uint64_t> p_lArgs)
{
    if (!Watching()) return;
    CountCall();
    Keep(p_eCall, p_lArgs);
    MirrorState(p_eCall, W().sel, p_lArgs);
}

void WatchCapability(Call p_eCall, GLenum p_eCap, bool p_bOn)
{
    if (!Watching()) return;
    WatchCall(p_eCall, {p_eCap});
    NoteCapability(p_eCap, p_bOn);
}

void WatchClientState(Call p_eCall, GLenum p_eArray, bool p_bOn)
{
    if (!Watching()) return;
    CountCall();
    Keep(p_eCall, {p_eArray});
    const int a = ArrayOf(p_eArray);
    if (a >= 0) W().aArrays[a].bEnabled = p_bOn;
    MirrorClientState(a, p_bOn);
}

// A client array's pointer, into the buffer bound (none: the app's memory).
void WatchPointer(Call p_eCall, int p_iArray, GLint p_iSize, GLenum p_eType, GLsizei p_iStride, const void* p_pData,
                  std::initializer_list<uint64_t> p_lArgs)
{
    if (!Watching()) return;
    Watch& w = W();
    CountCall();
    Keep(p_eCall, p_lArgs);
    if (p_iArray < 0) return;
    w.aArrays[p_iArray].bInMemory = w.sel.uArrayBuffer == 0;
    w.aArrays[p_iArray].uBuffer = w.sel.uArrayBuffer;
    MirrorPointer(p_iArray, p_iSize, p_eType, p_iStride, w.sel.uArrayBuffer, p_pData);
}

// A draw: its record, what the frame's picture now depends on, and whether
// it is held back (true) or made now.
bool WatchDraw(Call p_eCall, GLenum p_eMode, GLint p_iFirst, GLsizei p_iCount, GLenum p_eType, const void* p_pIndices,
               bool p_bIndexed, std::initializer_list<uint64_t> p_lArgs)
{
    Watch& w = W();
    CountCall();
    DrawRecord record;
    if (!MirrorDraw(w.sel, p_eMode, p_iFirst, p_iCount, p_eType, p_pIndices, p_bIndexed, record)) w.bUnknown = true;
    w.lRecords.push_back(record);
    // A draw that paints the whole frame opaquely makes the picture what the
    // frame draws from then on, as a clear does.
    if (record.bCoversFrame) w.bIndependent = true;
    // Depth or stencil the frame did not clear are what the frames before left.
    if ((w.bDepthTest && !w.bDepthCleared) || (w.bStencilTest && !w.bStencilCleared)) w.bUnknown = true;
    if (!w.bDrop) {
        w.bTouched = true;
        return false;
    }
    // The app's memory may hold other data by the frame's end: such a draw
    // is made now, after what was kept.
    bool fromMemory = p_bIndexed && w.sel.uElementBuffer == 0;
    for (const ClientArray& a : w.aArrays) fromMemory = fromMemory || (a.bEnabled && a.bInMemory);
    if (!fromMemory && KeepCall(p_eCall, w.sel, p_lArgs)) {
        for (const ClientArray& a : w.aArrays)
            if (a.bEnabled) KeepRead(a.uBuffer);
        if (p_bIndexed) KeepRead(w.sel.uElementBuffer);
        return true;
    }
    DrawKeptNow();
    w.bTouched = true;
    return false;
}

// Bytes of one pixel of a texture's data; 0 for a layout not known here.
size_t PixelBytes(GLenum p_eFormat, GLenum p_eType)
{
    if (p_eType == GL_UNSIGNED_SHORT_5_6_5 || p_eType == GL_UNSIGNED_SHORT_4_4_4_4 ||
        p_eType == GL_UNSIGNED_SHORT_5_5_5_1)
        return 2;
    if (p_eType != GL_UNSIGNED_BYTE) return 0;
    switch (p_eFormat) {
        case GL_RGBA:
        case GL_BGRA_EXT:
            return 4;
        case GL_RGB:
            return 3;
        case GL_LUMINANCE_ALPHA:
            return 2;
        case GL_LUMINANCE:
        case GL_ALPHA:
            return 1;
        default:
            return 0;
    }
}

// The extension entry points an app looks up, each called through its own
// pointer from the GL library.
PFNGLBLENDEQUATIONOESPROC g_pfnBlendEquation = nullptr;
PFNGLCURRENTPALETTEMATRIXOESPROC g_pfnCurrentPaletteMatrix = nullptr;
PFNGLWEIGHTPOINTEROESPROC g_pfnWeightPointer = nullptr;
PFNGLMATRIXINDEXPOINTEROESPROC g_pfnMatrixIndexPointer = nullptr;

void GL_APIENTRY WatchedBlendEquation(GLenum p_eMode)
{
    WatchCall(kBlendEquation, {p_eMode});
    g_pfnBlendEquation(p_eMode);
}

void GL_APIENTRY WatchedCurrentPaletteMatrix(GLuint p_uIndex)
{
    WatchCall(kCurrentPaletteMatrix, {p_uIndex});
    g_pfnCurrentPaletteMatrix(p_uIndex);
}

void GL_APIENTRY WatchedWeightPointer(GLint p_iSize, GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    WatchPointer(kWeightPointer, kWeight, p_iSize, p_eType, p_iStride, p_pData,
                 {(uint64_t)p_iSize, p_eType, (uint64_t)p_iStride, Ptr(p_pData)});
    g_pfnWeightPointer(p_iSize, p_eType, p_iStride, p_pData);
}

void GL_APIENTRY WatchedMatrixIndexPointer(GLint p_iSize, GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    WatchPointer(kMatrixIndexPointer, kMatrixIndex, p_iSize, p_eType, p_iStride, p_pData,
                 {(uint64_t)p_iSize, p_eType, (uint64_t)p_iStride, Ptr(p_pData)});
    g_pfnMatrixIndexPointer(p_iSize, p_eType, p_iStride, p_pData);
}

}  // namespace

void CallBlendEquation(GLenum p_eMode)
{
    if (g_pfnBlendEquation) g_pfnBlendEquation(p_eMode);
}

const std::vector<const char*>& WatchedGLFunctions()
{
    static const std::vector<const char*> s_names = {
        // Defined here.
        "glActiveTexture", "glAlphaFuncx", "glBindBuffer", "glBindTexture", "glBlendFunc", "glBufferData", "glClear",
        "glClearColorx", "glClearStencil", "glClientActiveTexture", "glColor4x", "glColorMask", "glColorPointer",
        "glCullFace", "glDeleteBuffers", "glDeleteTextures", "glDepthFunc", "glDepthMask", "glDisable",
        "glDisableClientState", "glDrawArrays", "glDrawElements", "glEnable", "glEnableClientState", "glLoadIdentity",
        "glLoadMatrixx", "glMatrixMode", "glNormalPointer", "glPointSizePointerOES", "glScissor", "glShadeModel",
        "glStencilFunc", "glStencilMask", "glStencilOp", "glTexCoordPointer", "glTexEnvi", "glTexEnvx", "glTexImage2D",
        "glTexParameteri", "glVertexPointer", "glViewport",
        // Looked up through eglGetProcAddress, which hands out the watched ones.
        "glBlendEquationOES", "glCurrentPaletteMatrixOES", "glWeightPointerOES", "glMatrixIndexPointerOES",
        // Change nothing drawn: names, queries, reads and the flush.
        "glGenBuffers", "glGenTextures", "glGetError", "glGetString", "glReadPixels", "glFlush"};
    return s_names;
}

}  // namespace detail
}  // namespace standin

namespace sd = standin::detail;

// The next definition of the entry point being defined: the GL library's.
#define ZOQ_NEXT_GL(p_name) static const auto next = reinterpret_cast<decltype(&p_name)>(dlsym(RTLD_NEXT, #p_name))

extern "C" {

GL_API void GL_APIENTRY glDrawArrays(GLenum p_eMode, GLint p_iFirst, GLsizei p_iCount)
{
    ZOQ_NEXT_GL(glDrawArrays);
    if (sd::Watching() && sd::WatchDraw(sd::kDrawArrays, p_eMode, p_iFirst, p_iCount, 0, nullptr, false,
                                        {p_eMode, (uint64_t)p_iFirst, (uint64_t)p_iCount}))
        return;
    if (!sd::g_bDrawsDropped && next) next(p_eMode, p_iFirst, p_iCount);
}

GL_API void GL_APIENTRY glDrawElements(GLenum p_eMode, GLsizei p_iCount, GLenum p_eType, const void* p_pIndices)
{
    ZOQ_NEXT_GL(glDrawElements);
    if (sd::Watching() && sd::WatchDraw(sd::kDrawElements, p_eMode, 0, p_iCount, p_eType, p_pIndices, true,
                                        {p_eMode, (uint64_t)p_iCount, p_eType, sd::Ptr(p_pIndices)}))
        return;
    if (!sd::g_bDrawsDropped && next) next(p_eMode, p_iCount, p_eType, p_pIndices);
}

GL_API void GL_APIENTRY glClear(GLbitfield p_uMask)
{
    ZOQ_NEXT_GL(glClear);
    if (sd::Watching()) {
        sd::Watch& w = sd::W();
        sd::WatchCall(sd::kClear, {p_uMask});
        w.lRecords.push_back(sd::MirrorClear(p_uMask));
        // Only a clear of the whole picture makes what follows independent
        // of the frames before.
        if (!w.bScissor) {
            if ((p_uMask & GL_COLOR_BUFFER_BIT) && w.bColorMask) w.bIndependent = true;
            if ((p_uMask & GL_DEPTH_BUFFER_BIT) && w.bDepthMask) w.bDepthCleared = true;
            if ((p_uMask & GL_STENCIL_BUFFER_BIT) && w.uStencilMask == ~0u) w.bStencilCleared = true;
        }
        if (w.bDrop) return;
        w.bTouched = true;
    }
    next(p_uMask);
}

// Re-specifying a buffer's store empty at its own size and usage (how a
// dynamic buffer is orphaned before it is written again) is passed on only
// when the store differs: the content of an orphaned store is undefined, so
// keeping the old one is what a GPU driver's cheap rename amounts to, where
// Mesa's software path makes a fresh, zeroed allocation each time (under the
// sanitizers a mapping of its own), half of a headless particle scene's time.
//
// In a window, a buffer given again the very bytes its store holds, at the
// same usage (a batch that streams the same vertices every frame of a still
// screen), keeps its store: GL would only copy the bytes into a fresh one.
GL_API void GL_APIENTRY glBufferData(GLenum p_eTarget, GLsizeiptr p_iSize, const void* p_pData, GLenum p_eUsage)
{
    ZOQ_NEXT_GL(glBufferData);
    if (sd::Watching()) {
        const size_t bytes = p_iSize > 0 ? (size_t)p_iSize : 0;
        sd::CountCall();
        sd::Keep(sd::kBufferData, {p_eTarget, (uint64_t)p_iSize, p_eUsage, p_pData != nullptr}, p_pData, bytes);
        const sd::Selectors& sel = sd::W().sel;
        const GLuint buffer = p_eTarget == GL_ARRAY_BUFFER           ? sel.uArrayBuffer
                              : p_eTarget == GL_ELEMENT_ARRAY_BUFFER ? sel.uElementBuffer
                                                                     : 0;
        if (sd::MirrorBufferHolds(buffer, p_pData, bytes, p_eUsage)) return;
        sd::MirrorBufferData(buffer, p_pData, bytes, p_eUsage);
    }
    if (p_pData == nullptr && p_iSize > 0 && (p_eTarget == GL_ARRAY_BUFFER || p_eTarget == GL_ELEMENT_ARRAY_BUFFER)) {
        GLint iBound = 0;
        glGetIntegerv(p_eTarget == GL_ARRAY_BUFFER ? GL_ARRAY_BUFFER_BINDING : GL_ELEMENT_ARRAY_BUFFER_BINDING,
                      &iBound);
        GLint iSize = -1, iUsage = 0;
        if (iBound != 0) {
            glGetBufferParameteriv(p_eTarget, GL_BUFFER_SIZE, &iSize);
            glGetBufferParameteriv(p_eTarget, GL_BUFFER_USAGE, &iUsage);
        }
        if (iBound != 0 && iSize == p_iSize && GLenum(iUsage) == p_eUsage) return;
    }
    if (next) next(p_eTarget, p_iSize, p_pData, p_eUsage);
}

GL_API void GL_APIENTRY glTexImage2D(GLenum p_eTarget, GLint p_iLevel, GLint p_iInternal, GLsizei p_iW, GLsizei p_iH,
                                     GLint p_iBorder, GLenum p_eFormat, GLenum p_eType, const void* p_pData)
{
    ZOQ_NEXT_GL(glTexImage2D);
    if (sd::Watching()) {
        const sd::Selectors& sel = sd::W().sel;
        sd::CountCall();
        sd::Keep(sd::kTexImage2D, {p_eTarget});
        const size_t unit = sd::UnitIndex(sel.eActiveUnit);
        if (p_eTarget == GL_TEXTURE_2D && unit < (size_t)sd::kTextureUnits)
            sd::MirrorTexImage(sel.aTexture[unit], p_iLevel, p_iW, p_iH, p_eFormat, sd::PixelBytes(p_eFormat, p_eType),
                               p_pData);
    }
    next(p_eTarget, p_iLevel, p_iInternal, p_iW, p_iH, p_iBorder, p_eFormat, p_eType, p_pData);
}

GL_API void GL_APIENTRY glEnable(GLenum p_eCap)
{
    ZOQ_NEXT_GL(glEnable);
    sd::WatchCapability(sd::kEnable, p_eCap, true);
    next(p_eCap);
}

GL_API void GL_APIENTRY glDisable(GLenum p_eCap)
{
    ZOQ_NEXT_GL(glDisable);
    sd::WatchCapability(sd::kDisable, p_eCap, false);
    next(p_eCap);
}

GL_API void GL_APIENTRY glEnableClientState(GLenum p_eArray)
{
    ZOQ_NEXT_GL(glEnableClientState);
    sd::WatchClientState(sd::kEnableClientState, p_eArray, true);
    next(p_eArray);
}

GL_API void GL_APIENTRY glDisableClientState(GLenum p_eArray)
{
    ZOQ_NEXT_GL(glDisableClientState);
    sd::WatchClientState(sd::kDisableClientState, p_eArray, false);
    next(p_eArray);
}

GL_API void GL_APIENTRY glClientActiveTexture(GLenum p_eUnit)
{
    ZOQ_NEXT_GL(glClientActiveTexture);
    if (sd::Watching()) {
        sd::WatchCall(sd::kClientActiveTexture, {p_eUnit});
        sd::W().sel.eClientUnit = p_eUnit;
    }
    next(p_eUnit);
}

GL_API void GL_APIENTRY glBindBuffer(GLenum p_eTarget, GLuint p_uName)
{
    ZOQ_NEXT_GL(glBindBuffer);
    if (sd::Watching()) {
        sd::WatchCall(sd::kBindBuffer, {p_eTarget, p_uName});
        if (p_eTarget == GL_ARRAY_BUFFER) sd::W().sel.uArrayBuffer = p_uName;
        if (p_eTarget == GL_ELEMENT_ARRAY_BUFFER) sd::W().sel.uElementBuffer = p_uName;
    }
    next(p_eTarget, p_uName);
}

GL_API void GL_APIENTRY glDeleteBuffers(GLsizei p_iCount, const GLuint* p_pNames)
{
    ZOQ_NEXT_GL(glDeleteBuffers);
    if (sd::Watching() && p_pNames && p_iCount > 0) {
        sd::Watch& w = sd::W();
        sd::WatchCall(sd::kDeleteBuffers, {(uint64_t)p_iCount});
        sd::MirrorDeleteBuffers(p_iCount, p_pNames);
        // A bound buffer deleted leaves its binding empty.
        for (GLsizei i = 0; i < p_iCount; ++i) {
            if (p_pNames[i] == w.sel.uArrayBuffer) w.sel.uArrayBuffer = 0;
            if (p_pNames[i] == w.sel.uElementBuffer) w.sel.uElementBuffer = 0;
        }
    }
    next(p_iCount, p_pNames);
}

GL_API void GL_APIENTRY glDeleteTextures(GLsizei p_iCount, const GLuint* p_pNames)
{
    ZOQ_NEXT_GL(glDeleteTextures);
    if (sd::Watching() && p_pNames && p_iCount > 0) {
        sd::WatchCall(sd::kDeleteTextures, {(uint64_t)p_iCount});
        sd::MirrorDeleteTextures(p_iCount, p_pNames);
        // A bound texture deleted leaves its binding empty.
        for (GLsizei i = 0; i < p_iCount; ++i)
            for (GLuint& bound : sd::W().sel.aTexture)
                if (bound == p_pNames[i]) bound = 0;
    }
    next(p_iCount, p_pNames);
}

GL_API void GL_APIENTRY glVertexPointer(GLint p_iSize, GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    ZOQ_NEXT_GL(glVertexPointer);
    sd::WatchPointer(sd::kVertexPointer, sd::kVertex, p_iSize, p_eType, p_iStride, p_pData,
                     {(uint64_t)p_iSize, p_eType, (uint64_t)p_iStride, sd::Ptr(p_pData)});
    next(p_iSize, p_eType, p_iStride, p_pData);
}

GL_API void GL_APIENTRY glColorPointer(GLint p_iSize, GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    ZOQ_NEXT_GL(glColorPointer);
    sd::WatchPointer(sd::kColorPointer, sd::kColor, p_iSize, p_eType, p_iStride, p_pData,
                     {(uint64_t)p_iSize, p_eType, (uint64_t)p_iStride, sd::Ptr(p_pData)});
    next(p_iSize, p_eType, p_iStride, p_pData);
}

GL_API void GL_APIENTRY glTexCoordPointer(GLint p_iSize, GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    ZOQ_NEXT_GL(glTexCoordPointer);
    sd::WatchPointer(sd::kTexCoordPointer, sd::ArrayOf(GL_TEXTURE_COORD_ARRAY), p_iSize, p_eType, p_iStride, p_pData,
                     {(uint64_t)p_iSize, p_eType, (uint64_t)p_iStride, sd::Ptr(p_pData)});
    next(p_iSize, p_eType, p_iStride, p_pData);
}

GL_API void GL_APIENTRY glNormalPointer(GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    ZOQ_NEXT_GL(glNormalPointer);
    sd::WatchPointer(sd::kNormalPointer, sd::kNormal, 3, p_eType, p_iStride, p_pData,
                     {p_eType, (uint64_t)p_iStride, sd::Ptr(p_pData)});
    next(p_eType, p_iStride, p_pData);
}

GL_API void GL_APIENTRY glPointSizePointerOES(GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    ZOQ_NEXT_GL(glPointSizePointerOES);
    sd::WatchPointer(sd::kPointSizePointer, sd::kPointSize, 1, p_eType, p_iStride, p_pData,
                     {p_eType, (uint64_t)p_iStride, sd::Ptr(p_pData)});
    next(p_eType, p_iStride, p_pData);
}

GL_API void GL_APIENTRY glColorMask(GLboolean p_bR, GLboolean p_bG, GLboolean p_bB, GLboolean p_bA)
{
    ZOQ_NEXT_GL(glColorMask);
    if (sd::Watching()) {
        sd::WatchCall(sd::kColorMask, {p_bR, p_bG, p_bB, p_bA});
        sd::W().bColorMask = p_bR && p_bG && p_bB && p_bA;
    }
    next(p_bR, p_bG, p_bB, p_bA);
}

GL_API void GL_APIENTRY glDepthMask(GLboolean p_bOn)
{
    ZOQ_NEXT_GL(glDepthMask);
    if (sd::Watching()) {
        sd::WatchCall(sd::kDepthMask, {p_bOn});
        sd::W().bDepthMask = p_bOn;
    }
    next(p_bOn);
}

GL_API void GL_APIENTRY glStencilMask(GLuint p_uMask)
{
    ZOQ_NEXT_GL(glStencilMask);
    if (sd::Watching()) {
        sd::WatchCall(sd::kStencilMask, {p_uMask});
        sd::W().uStencilMask = p_uMask;
    }
    next(p_uMask);
}

GL_API void GL_APIENTRY glLoadMatrixx(const GLfixed* p_pMatrix)
{
    ZOQ_NEXT_GL(glLoadMatrixx);
    if (sd::Watching() && p_pMatrix) {
        sd::CountCall();
        sd::Keep(sd::kLoadMatrixx, {}, p_pMatrix, sizeof(GLfixed) * 16);
        sd::MirrorMatrix(sd::W().sel, p_pMatrix);
    }
    next(p_pMatrix);
}

// The selectors: which unit, matrix and texture the calls after them set.
GL_API void GL_APIENTRY glActiveTexture(GLenum p_eUnit)
{
    ZOQ_NEXT_GL(glActiveTexture);
    if (sd::Watching()) {
        sd::WatchCall(sd::kActiveTexture, {p_eUnit});
        sd::W().sel.eActiveUnit = p_eUnit;
    }
    next(p_eUnit);
}

GL_API void GL_APIENTRY glMatrixMode(GLenum p_eMode)
{
    ZOQ_NEXT_GL(glMatrixMode);
    if (sd::Watching()) {
        sd::WatchCall(sd::kMatrixMode, {p_eMode});
        sd::W().sel.eMatrixMode = p_eMode;
    }
    next(p_eMode);
}

GL_API void GL_APIENTRY glBindTexture(GLenum p_eTarget, GLuint p_uName)
{
    ZOQ_NEXT_GL(glBindTexture);
    if (sd::Watching()) {
        sd::Watch& w = sd::W();
        sd::WatchCall(sd::kBindTexture, {p_eTarget, p_uName});
        const size_t unit = sd::UnitIndex(w.sel.eActiveUnit);
        if (p_eTarget == GL_TEXTURE_2D && unit < (size_t)sd::kTextureUnits) w.sel.aTexture[unit] = p_uName;
    }
    next(p_eTarget, p_uName);
}

// The calls that only set state from their arguments.
#define ZOQ_WATCHED_GL(p_call, p_name, p_params, p_args, ...) \
    GL_API void GL_APIENTRY p_name p_params                   \
    {                                                         \
        ZOQ_NEXT_GL(p_name);                                  \
        sd::WatchCall(sd::p_call, {__VA_ARGS__});             \
        next p_args;                                          \
    }

ZOQ_WATCHED_GL(kAlphaFuncx, glAlphaFuncx, (GLenum p_e, GLfixed p_x), (p_e, p_x), p_e, sd::Fixed(p_x))
ZOQ_WATCHED_GL(kBlendFunc, glBlendFunc, (GLenum p_e1, GLenum p_e2), (p_e1, p_e2), p_e1, p_e2)
ZOQ_WATCHED_GL(kClearColorx, glClearColorx, (GLfixed p_r, GLfixed p_g, GLfixed p_b, GLfixed p_a), (p_r, p_g, p_b, p_a),
               sd::Fixed(p_r), sd::Fixed(p_g), sd::Fixed(p_b), sd::Fixed(p_a))
ZOQ_WATCHED_GL(kClearStencil, glClearStencil, (GLint p_i), (p_i), (uint64_t)p_i)
ZOQ_WATCHED_GL(kColor4x, glColor4x, (GLfixed p_r, GLfixed p_g, GLfixed p_b, GLfixed p_a), (p_r, p_g, p_b, p_a),
               sd::Fixed(p_r), sd::Fixed(p_g), sd::Fixed(p_b), sd::Fixed(p_a))
ZOQ_WATCHED_GL(kCullFace, glCullFace, (GLenum p_e), (p_e), p_e)
ZOQ_WATCHED_GL(kDepthFunc, glDepthFunc, (GLenum p_e), (p_e), p_e)
ZOQ_WATCHED_GL(kLoadIdentity, glLoadIdentity, (), (), 0)
ZOQ_WATCHED_GL(kScissor, glScissor, (GLint p_x, GLint p_y, GLsizei p_w, GLsizei p_h), (p_x, p_y, p_w, p_h),
               (uint64_t)p_x, (uint64_t)p_y, (uint64_t)p_w, (uint64_t)p_h)
ZOQ_WATCHED_GL(kShadeModel, glShadeModel, (GLenum p_e), (p_e), p_e)
ZOQ_WATCHED_GL(kStencilFunc, glStencilFunc, (GLenum p_e, GLint p_i, GLuint p_u), (p_e, p_i, p_u), p_e, (uint64_t)p_i,
               p_u)
ZOQ_WATCHED_GL(kStencilOp, glStencilOp, (GLenum p_e1, GLenum p_e2, GLenum p_e3), (p_e1, p_e2, p_e3), p_e1, p_e2, p_e3)
ZOQ_WATCHED_GL(kTexEnvi, glTexEnvi, (GLenum p_e1, GLenum p_e2, GLint p_i), (p_e1, p_e2, p_i), p_e1, p_e2, (uint64_t)p_i)
ZOQ_WATCHED_GL(kTexEnvx, glTexEnvx, (GLenum p_e1, GLenum p_e2, GLfixed p_x), (p_e1, p_e2, p_x), p_e1, p_e2,
               sd::Fixed(p_x))
ZOQ_WATCHED_GL(kTexParameteri, glTexParameteri, (GLenum p_e1, GLenum p_e2, GLint p_i), (p_e1, p_e2, p_i), p_e1, p_e2,
               (uint64_t)p_i)
ZOQ_WATCHED_GL(kViewport, glViewport, (GLint p_x, GLint p_y, GLsizei p_w, GLsizei p_h), (p_x, p_y, p_w, p_h),
               (uint64_t)p_x, (uint64_t)p_y, (uint64_t)p_w, (uint64_t)p_h)

// The app's flush, and its swap of its surface (a pbuffer, which shows
// nothing: the window shows the frame at PresentFrame), while the frame's
// draws are held back: GL has been given nothing to draw since the last
// flush that reached it, so there is nothing to push through, and they are
// left out.
GL_API void GL_APIENTRY glFlush()
{
    ZOQ_NEXT_GL(glFlush);
    if (sd::Keeping() && !sd::W().bTouched) return;
    next();
}

EGLAPI EGLBoolean EGLAPIENTRY eglSwapBuffers(EGLDisplay p_display, EGLSurface p_surface)
{
    ZOQ_NEXT_GL(eglSwapBuffers);
    if (sd::Keeping() && !sd::W().bTouched) return EGL_TRUE;
    return next(p_display, p_surface);
}

// An app's look-up of an extension entry point that changes what is drawn
// gets the watched one.
EGLAPI __eglMustCastToProperFunctionPointerType EGLAPIENTRY eglGetProcAddress(const char* p_szName)
{
    ZOQ_NEXT_GL(eglGetProcAddress);
    __eglMustCastToProperFunctionPointerType real = next(p_szName);
    if (!real || !p_szName) return real;
    using Fn = __eglMustCastToProperFunctionPointerType;
    if (!std::strcmp(p_szName, "glBlendEquationOES")) {
        sd::g_pfnBlendEquation = reinterpret_cast<PFNGLBLENDEQUATIONOESPROC>(real);
        return reinterpret_cast<Fn>(&sd::WatchedBlendEquation);
    }
    if (!std::strcmp(p_szName, "glCurrentPaletteMatrixOES")) {
        sd::g_pfnCurrentPaletteMatrix = reinterpret_cast<PFNGLCURRENTPALETTEMATRIXOESPROC>(real);
        return reinterpret_cast<Fn>(&sd::WatchedCurrentPaletteMatrix);
    }
    if (!std::strcmp(p_szName, "glWeightPointerOES")) {
        sd::g_pfnWeightPointer = reinterpret_cast<PFNGLWEIGHTPOINTEROESPROC>(real);
        return reinterpret_cast<Fn>(&sd::WatchedWeightPointer);
    }
    if (!std::strcmp(p_szName, "glMatrixIndexPointerOES")) {
        sd::g_pfnMatrixIndexPointer = reinterpret_cast<PFNGLMATRIXINDEXPOINTEROESPROC>(real);
        return reinterpret_cast<Fn>(&sd::WatchedMatrixIndexPointer);
    }
    return real;
}

}  // extern "C"

#undef ZOQ_WATCHED_GL
#undef ZOQ_NEXT_GL
