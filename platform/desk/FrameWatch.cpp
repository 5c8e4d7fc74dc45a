// The platform's definitions of the GL entry points an app calls. Each passes
// the call on to the GL library (the next definition after this library);
// headless, a frame drawn into the 1x1 surface drops its draws; in a window,
// the calls are mixed into the frame's hash (FrameWatch.h) and the draws of a
// frame that repeats a settled run of frames are dropped, and kept
// (FrameReplay.h) until the frame's end shows whether it repeated.
#include "FrameWatch.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <dlfcn.h>

#include <cstring>

#include "FrameReplay.h"

namespace standin {
namespace detail {

bool g_bDrawsDropped = false;

namespace {

const uint64_t kSeed = 0x6a09e667f3bcc908ull;

// The client arrays a draw reads: vertex, colour, normal, point size, the
// palette's weights and indices, then one texture coordinate array a unit.
enum ArrayIndex {
    kVertex,
    kColor,
    kNormal,
    kPointSize,
    kWeight,
    kMatrixIndex,
    kTexCoord0,
    kArrayCount = kTexCoord0 + kTextureUnits
};

struct ClientArray {
    bool bEnabled = false;
    bool bInMemory = false;  // given with no buffer bound: its data is the app's memory, read at the draw
    GLuint uBuffer = 0;      // the buffer its data is in
};

struct Watch {
    bool bOn = false;
    bool bBypass = false;
    bool bDrop = false;   // the frame's draws are dropped
    bool bStale = false;  // the last frame was dropped and differed
    int iRun = 0;         // frames in a row with the same clean calls
    uint32_t uCalls = 0;  // calls in the frame so far
    uint64_t uHash = kSeed;
    uint64_t uLastHash = 0;
    // The frame so far.
    bool bTouched = false;  // a clear or a draw reached the picture
    bool bColorCleared = false;
    bool bDepthCleared = false;
    bool bStencilCleared = false;
    bool bUnknown = false;  // it drew from something the hash does not hold
    // The context's state that decides the above, as the app set it.
    bool bScissor = false;
    bool bDepthTest = false;
    bool bStencilTest = false;
    bool bColorMask = true;
    bool bDepthMask = true;
    GLuint uStencilMask = ~0u;
    Selectors sel;
    ClientArray aArrays[kArrayCount];
};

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

// The frame's draws are dropped: what it does is kept.
bool Keeping()
{
    return Watching() && W().bDrop;
}

int ClientUnit()
{
    return (int)(W().sel.eClientUnit - GL_TEXTURE0);
}

uint64_t Mixed(uint64_t p_uHash, uint64_t p_uValue)
{
    p_uHash ^= p_uValue;
    p_uHash *= 0x9e3779b97f4a7c15ull;
    return p_uHash ^ (p_uHash >> 29);
}

void MixCall(Call p_eCall, std::initializer_list<uint64_t> p_lArgs)
{
    Watch& w = W();
    ++w.uCalls;
    w.uHash = Mixed(w.uHash, p_eCall);
    for (uint64_t arg : p_lArgs) w.uHash = Mixed(w.uHash, arg);
}

void MixBytes(const void* p_pData, size_t p_uBytes)
{
    Watch& w = W();
    const unsigned char* p = static_cast<const unsigned char*>(p_pData);
    uint64_t h = Mixed(w.uHash, p_uBytes);
    size_t i = 0;
    for (; i + 8 <= p_uBytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = Mixed(h, word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p + i, p_uBytes - i);
    w.uHash = Mixed(h, tail);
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

void NoteArrayPointer(int p_iArray)
{
    Watch& w = W();
    if (p_iArray < 0) return;
    w.aArrays[p_iArray].bInMemory = w.sel.uArrayBuffer == 0;
    w.aArrays[p_iArray].uBuffer = w.sel.uArrayBuffer;
}

// A call that sets state from its arguments alone: mixed in, and kept in a
// frame whose draws are dropped.
void WatchCall(Call p_eCall, std::initializer_list<uint64_t> p_lArgs)
{
    if (!Watching()) return;
    MixCall(p_eCall, p_lArgs);
    if (Keeping()) KeepCall(p_eCall, W().sel, p_lArgs);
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
    MixCall(p_eCall, {p_eArray, (uint64_t)ClientUnit()});
    if (Keeping()) KeepCall(p_eCall, W().sel, {p_eArray});
    const int a = ArrayOf(p_eArray);
    if (a >= 0) W().aArrays[a].bEnabled = p_bOn;
}

// A client array's pointer: its arguments, with the buffer bound and the
// client unit, which decide what it points to.
void WatchPointer(Call p_eCall, int p_iArray, std::initializer_list<uint64_t> p_lArgs)
{
    if (!Watching()) return;
    MixCall(p_eCall, p_lArgs);
    MixCall(p_eCall, {W().sel.uArrayBuffer, (uint64_t)ClientUnit()});
    if (Keeping()) KeepCall(p_eCall, W().sel, p_lArgs);
    NoteArrayPointer(p_iArray);
}

// A draw: what it reads must be what the hash holds, and the picture under
// it must have been cleared in this frame, or the frame is not one that
// repeats. True when it is dropped.
bool NoteDraw(bool p_bIndexed)
{
    Watch& w = W();
    for (const ClientArray& a : w.aArrays) {
        if (a.bEnabled && a.bInMemory) w.bUnknown = true;
        if (a.bEnabled && w.bDrop) KeepRead(a.bInMemory ? 0 : a.uBuffer);
    }
    if (p_bIndexed && w.sel.uElementBuffer == 0) w.bUnknown = true;
    if (p_bIndexed && w.bDrop) KeepRead(w.sel.uElementBuffer);
    if (!w.bColorCleared || (w.bDepthTest && !w.bDepthCleared) || (w.bStencilTest && !w.bStencilCleared))
        w.bUnknown = true;
    if (!w.bDrop) w.bTouched = true;
    return w.bDrop;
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
    WatchPointer(kWeightPointer, kWeight, {(uint64_t)p_iSize, p_eType, (uint64_t)p_iStride, Ptr(p_pData)});
    g_pfnWeightPointer(p_iSize, p_eType, p_iStride, p_pData);
}

void GL_APIENTRY WatchedMatrixIndexPointer(GLint p_iSize, GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    WatchPointer(kMatrixIndexPointer, kMatrixIndex, {(uint64_t)p_iSize, p_eType, (uint64_t)p_iStride, Ptr(p_pData)});
    g_pfnMatrixIndexPointer(p_iSize, p_eType, p_iStride, p_pData);
}

}  // namespace

void CallBlendEquation(GLenum p_eMode)
{
    if (g_pfnBlendEquation) g_pfnBlendEquation(p_eMode);
}

void FrameWatchStart()
{
    Watch& w = W();
    w = Watch();
    w.bOn = true;
    KeepRefuse();
}

void FrameWatchStop()
{
    W() = Watch();
    KeepRefuse();
}

void FrameWatchBypass(bool p_bBypass)
{
    W().bBypass = p_bBypass;
}

FrameVerdict FrameWatchEndFrame()
{
    Watch& w = W();
    FrameVerdict verdict;
    if (!w.bOn) return verdict;
    // A frame without a call of the app's (asleep, the app is not run)
    // leaves the picture, and what is known of it, as they were.
    if (w.uCalls == 0) return verdict;
    const bool clean = w.bColorCleared && !w.bUnknown;
    const bool same = clean && w.iRun > 0 && w.uHash == w.uLastHash;
    w.iRun = same ? w.iRun + 1 : (clean ? 1 : 0);
    w.uLastHash = w.uHash;
    verdict.bDrawn = !w.bDrop;
    verdict.bNewPicture = !w.bDrop && w.bTouched;
    // A dropped frame that differs is drawn now, from what was kept of it;
    // one that could not be kept leaves an older picture.
    const bool differs = w.bDrop && !same;
    const bool drawnLate = differs && DrawKept(w.sel);
    if (drawnLate) verdict.bDrawn = verdict.bNewPicture = true;
    w.bStale = differs && !drawnLate;
    w.bDrop = w.iRun >= kSettleFrames;
    if (w.bDrop) KeepBegin();
    w.uHash = kSeed;
    w.uCalls = 0;
    w.bTouched = w.bColorCleared = w.bDepthCleared = w.bStencilCleared = w.bUnknown = false;
    return verdict;
}

void FrameWatchDrawThisFrame()
{
    W().bDrop = false;
}

bool FrameWatchPictureStale()
{
    return W().bOn && W().bStale;
}

bool FrameWatchDropping()
{
    return Watching() && W().bDrop;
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
    if (sd::Watching()) {
        sd::WatchCall(sd::kDrawArrays, {p_eMode, (uint64_t)p_iFirst, (uint64_t)p_iCount});
        if (sd::NoteDraw(false)) return;
    }
    if (!sd::g_bDrawsDropped && next) next(p_eMode, p_iFirst, p_iCount);
}

GL_API void GL_APIENTRY glDrawElements(GLenum p_eMode, GLsizei p_iCount, GLenum p_eType, const void* p_pIndices)
{
    ZOQ_NEXT_GL(glDrawElements);
    if (sd::Watching()) {
        sd::WatchCall(sd::kDrawElements, {p_eMode, (uint64_t)p_iCount, p_eType, sd::Ptr(p_pIndices)});
        if (sd::NoteDraw(true)) return;
    }
    if (!sd::g_bDrawsDropped && next) next(p_eMode, p_iCount, p_eType, p_pIndices);
}

GL_API void GL_APIENTRY glClear(GLbitfield p_uMask)
{
    ZOQ_NEXT_GL(glClear);
    if (sd::Watching()) {
        sd::Watch& w = sd::W();
        sd::WatchCall(sd::kClear, {p_uMask});
        // Only a clear of the whole picture makes what follows independent
        // of the frames before.
        if (!w.bScissor) {
            if ((p_uMask & GL_COLOR_BUFFER_BIT) && w.bColorMask) w.bColorCleared = true;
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
GL_API void GL_APIENTRY glBufferData(GLenum p_eTarget, GLsizeiptr p_iSize, const void* p_pData, GLenum p_eUsage)
{
    ZOQ_NEXT_GL(glBufferData);
    if (sd::Watching()) {
        sd::MixCall(sd::kBufferData, {p_eTarget, (uint64_t)p_iSize, p_eUsage, p_pData != nullptr});
        if (p_pData && p_iSize > 0) sd::MixBytes(p_pData, (size_t)p_iSize);
        if (sd::Keeping())
            sd::KeepCall(sd::kBufferData, sd::W().sel, {p_eTarget, (uint64_t)p_iSize, p_eUsage, p_pData != nullptr},
                         p_pData, p_iSize > 0 ? (size_t)p_iSize : 0);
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
        sd::MixCall(sd::kTexImage2D, {p_eTarget, (uint64_t)p_iLevel, (uint64_t)p_iInternal, (uint64_t)p_iW,
                                      (uint64_t)p_iH, (uint64_t)p_iBorder, p_eFormat, p_eType, p_pData != nullptr});
        const size_t pixel = sd::PixelBytes(p_eFormat, p_eType);
        if (p_pData && pixel == 0) sd::W().bUnknown = true;
        if (sd::Keeping()) sd::KeepCall(sd::kTexImage2D, sd::W().sel, {p_eTarget});
        if (p_pData && pixel > 0 && p_iW > 0 && p_iH > 0) {
            // Rows start on four bytes, GL's unpacking default.
            const size_t row = ((size_t)p_iW * pixel + 3) / 4 * 4;
            sd::MixBytes(p_pData, row * (size_t)(p_iH - 1) + (size_t)p_iW * pixel);
        }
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
        sd::MixBytes(p_pNames, sizeof(GLuint) * (size_t)p_iCount);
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
        sd::MixBytes(p_pNames, sizeof(GLuint) * (size_t)p_iCount);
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
    sd::WatchPointer(sd::kVertexPointer, sd::kVertex,
                     {(uint64_t)p_iSize, p_eType, (uint64_t)p_iStride, sd::Ptr(p_pData)});
    next(p_iSize, p_eType, p_iStride, p_pData);
}

GL_API void GL_APIENTRY glColorPointer(GLint p_iSize, GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    ZOQ_NEXT_GL(glColorPointer);
    sd::WatchPointer(sd::kColorPointer, sd::kColor,
                     {(uint64_t)p_iSize, p_eType, (uint64_t)p_iStride, sd::Ptr(p_pData)});
    next(p_iSize, p_eType, p_iStride, p_pData);
}

GL_API void GL_APIENTRY glTexCoordPointer(GLint p_iSize, GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    ZOQ_NEXT_GL(glTexCoordPointer);
    sd::WatchPointer(sd::kTexCoordPointer, sd::ArrayOf(GL_TEXTURE_COORD_ARRAY),
                     {(uint64_t)p_iSize, p_eType, (uint64_t)p_iStride, sd::Ptr(p_pData)});
    next(p_iSize, p_eType, p_iStride, p_pData);
}

GL_API void GL_APIENTRY glNormalPointer(GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    ZOQ_NEXT_GL(glNormalPointer);
    sd::WatchPointer(sd::kNormalPointer, sd::kNormal, {p_eType, (uint64_t)p_iStride, sd::Ptr(p_pData)});
    next(p_eType, p_iStride, p_pData);
}

GL_API void GL_APIENTRY glPointSizePointerOES(GLenum p_eType, GLsizei p_iStride, const void* p_pData)
{
    ZOQ_NEXT_GL(glPointSizePointerOES);
    sd::WatchPointer(sd::kPointSizePointer, sd::kPointSize, {p_eType, (uint64_t)p_iStride, sd::Ptr(p_pData)});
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
        sd::MixCall(sd::kLoadMatrixx, {});
        sd::MixBytes(p_pMatrix, sizeof(GLfixed) * 16);
        if (sd::Keeping()) sd::KeepCall(sd::kLoadMatrixx, sd::W().sel, {}, p_pMatrix, sizeof(GLfixed) * 16);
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
