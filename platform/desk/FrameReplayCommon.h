#pragma once
// What keeping a frame (FrameReplay.h) and drawing it again share: a call as
// it came, and what an item of state was before the frame changed it.
#include <cstddef>
#include <cstdint>

#include "FrameReplay.h"

namespace standin {
namespace detail {

// A kept call, made again as it came.
struct KeptCall {
    Call eCall;
    int iArgs;
    uint64_t aArgs[9];
    size_t uData;  // where its data starts among the kept frame's bytes
    size_t uBytes;
    GLuint uBuffer;   // a buffer's data: the buffer it fills
    uint32_t uReads;  // a draw: where the buffers it reads start among the kept frame's
    uint32_t uReadCount;
};

// What an item of state was before the frame changed it.
enum UndoKind : uint8_t {
    kUndoActiveUnit,
    kUndoClientUnit,
    kUndoMatrixMode,
    kUndoArrayBuffer,
    kUndoElementBuffer,
    kUndoTexture,
    kUndoCap,
    kUndoClientState,
    kUndoPointer,
    kUndoMatrix,
    kUndoTexEnvInt,
    kUndoTexEnvFloat,
    kUndoTexParam,
    kUndoBlendFunc,
    kUndoAlphaFunc,
    kUndoClearColor,
    kUndoClearStencil,
    kUndoColor,
    kUndoColorMask,
    kUndoCullFace,
    kUndoDepthFunc,
    kUndoDepthMask,
    kUndoScissor,
    kUndoShadeModel,
    kUndoStencilFunc,
    kUndoStencilMask,
    kUndoStencilOp,
    kUndoViewport,
    kUndoBlendEquation
};

struct StateBefore {
    UndoKind eKind = kUndoCap;
    Call eCall = kClear;  // for a pointer: which one
    GLenum eA = 0;        // the capability, array, target or matrix mode
    GLenum eB = 0;        // the parameter
    GLenum eUnit = 0;     // the unit (server or client) it belongs to
    GLuint uName = 0;     // the texture of a parameter; the buffer of a pointer
    GLint aInt[4] = {};
    GLfloat aFloat[16] = {};
    void* pPointer = nullptr;
};

// Puts back, from the last to the first, what p_aBefore noted (the frame's
// first changes), from the state the frame left (p_sel its selectors).
void PutBack(const StateBefore* p_aBefore, size_t p_uCount, const Selectors& p_sel);
// Makes a kept call again; p_pData is its data.
void MakeAgain(const KeptCall& p_k, const uint8_t* p_pData);

}  // namespace detail
}  // namespace standin
