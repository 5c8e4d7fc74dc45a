// Drawing a kept frame again (FrameReplayCommon.h): each noted change put
// back, each step leaving every other item of state as it found it, then
// each kept call made again through the platform's entry points (the watch
// bypassed), which pass it on to GL.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "FrameReplayCommon.h"

namespace standin {
namespace detail {

namespace {

// Putting state back: the selectors as they are at each step.
struct Walk {
    // Must match what GL holds before each step: the helpers below compare against it and skip the
    // GL call when the value is already there, so a stale entry would send a later step to the
    // wrong unit, matrix or buffer.
    Selectors cur;

    void ActiveUnit(GLenum p_eUnit)
    {
        if (cur.eActiveUnit != p_eUnit) glActiveTexture(p_eUnit);
        cur.eActiveUnit = p_eUnit;
    }
    void ClientUnit(GLenum p_eUnit)
    {
        if (cur.eClientUnit != p_eUnit) glClientActiveTexture(p_eUnit);
        cur.eClientUnit = p_eUnit;
    }
    void MatrixMode(GLenum p_eMode)
    {
        if (cur.eMatrixMode != p_eMode) glMatrixMode(p_eMode);
        cur.eMatrixMode = p_eMode;
    }
    void ArrayBuffer(GLuint p_uName)
    {
        if (cur.uArrayBuffer != p_uName) glBindBuffer(GL_ARRAY_BUFFER, p_uName);
        cur.uArrayBuffer = p_uName;
    }

    // A gl...Pointer call takes its buffer from the GL_ARRAY_BUFFER binding at that moment, so the
    // noted buffer is bound first. With a buffer, pPointer is an offset into it; with name 0 it is
    // an address in the app's memory.
    void Pointer(const StateBefore& p_b)
    {
        const GLuint buffer = cur.uArrayBuffer;
        const GLenum client = cur.eClientUnit;
        ArrayBuffer(p_b.uName);
        // Texture coordinates have an array for each client unit; the other arrays here have one
        // in all, so the client unit does not matter to them.
        if (p_b.eCall == kTexCoordPointer) ClientUnit(p_b.eUnit);
        // Size, type and stride, in that order. Normals and point sizes have no size argument, so
        // those cases start at i[1].
        const GLint* i = p_b.aInt;
        switch (p_b.eCall) {
            case kVertexPointer:
                glVertexPointer(i[0], (GLenum)i[1], i[2], p_b.pPointer);
                break;
            case kColorPointer:
                glColorPointer(i[0], (GLenum)i[1], i[2], p_b.pPointer);
                break;
            case kTexCoordPointer:
                glTexCoordPointer(i[0], (GLenum)i[1], i[2], p_b.pPointer);
                break;
            case kNormalPointer:
                glNormalPointer((GLenum)i[1], i[2], p_b.pPointer);
                break;
            case kPointSizePointer:
                glPointSizePointerOES((GLenum)i[1], i[2], p_b.pPointer);
                break;
            default:
                break;
        }
        // Both selectors go back to their values on entry, since they are items of state with
        // notes of their own.
        ClientUnit(client);
        ArrayBuffer(buffer);
    }

    // Each step leaves the selectors as it found them, but for its own.
    void Undo(const StateBefore& p_b)
    {
        // The steps that have to visit another unit come back to this one. With GL_TEXTURE0
        // active, a note for GL_TEXTURE1 costs two glActiveTexture calls, and a note for
        // GL_TEXTURE0 none.
        const GLenum unit = cur.eActiveUnit;
        const GLint* i = p_b.aInt;
        const GLfloat* f = p_b.aFloat;
        switch (p_b.eKind) {
            case kUndoActiveUnit:
                ActiveUnit((GLenum)i[0]);
                break;
            case kUndoClientUnit:
                ClientUnit((GLenum)i[0]);
                break;
            case kUndoMatrixMode:
                MatrixMode((GLenum)i[0]);
                break;
            case kUndoArrayBuffer:
                ArrayBuffer(p_b.uName);
                break;
            case kUndoElementBuffer:
                // No other step borrows this binding, so it is set directly, without a helper that
                // compares first.
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p_b.uName);
                cur.uElementBuffer = p_b.uName;
                break;
            case kUndoTexture:
                ActiveUnit(p_b.eUnit);
                glBindTexture(GL_TEXTURE_2D, p_b.uName);
                // Recorded because kUndoTexParam reads the binding from here to restore it. The
                // noted unit must be one of GL_TEXTURE0 to GL_TEXTURE7, or the index falls outside
                // the array.
                cur.aTexture[UnitIndex(p_b.eUnit)] = p_b.uName;
                ActiveUnit(unit);
                break;
            case kUndoCap:
                // Of the capabilities, GL_TEXTURE_2D is switched for each unit separately. For the
                // others the unit stays put and the ActiveUnit after the switch makes no GL call.
                if (p_b.eA == GL_TEXTURE_2D) ActiveUnit(p_b.eUnit);
                i[0] ? glEnable(p_b.eA) : glDisable(p_b.eA);
                ActiveUnit(unit);
                break;
            case kUndoClientState: {
                const GLenum client = cur.eClientUnit;
                if (p_b.eA == GL_TEXTURE_COORD_ARRAY) ClientUnit(p_b.eUnit);
                i[0] ? glEnableClientState(p_b.eA) : glDisableClientState(p_b.eA);
                ClientUnit(client);
                break;
            }
            case kUndoPointer:
                Pointer(p_b);
                break;
            case kUndoMatrix: {
                const GLenum mode = cur.eMatrixMode;
                // glLoadMatrixf replaces the current matrix of the current mode, so the mode is
                // switched first; the texture matrix also belongs to a unit. Both are then set
                // back, because the mode and the unit have notes of their own.
                MatrixMode(p_b.eA);
                if (p_b.eA == GL_TEXTURE) ActiveUnit(p_b.eUnit);
                glLoadMatrixf(f);
                ActiveUnit(unit);
                MatrixMode(mode);
                break;
            }
            case kUndoTexEnvInt:
                ActiveUnit(p_b.eUnit);
                glTexEnvi(p_b.eA, p_b.eB, i[0]);
                ActiveUnit(unit);
                break;
            case kUndoTexEnvFloat:
                ActiveUnit(p_b.eUnit);
                glTexEnvf(p_b.eA, p_b.eB, f[0]);
                ActiveUnit(unit);
                break;
            case kUndoTexParam: {
                // A parameter belongs to the texture object and not to a unit, so the texture is
                // bound for a moment on whichever unit is active. The old binding returns straight
                // after, which is why cur.aTexture needs no update.
                const GLuint bound = cur.aTexture[UnitIndex(unit)];
                glBindTexture(GL_TEXTURE_2D, p_b.uName);
                glTexParameteri(GL_TEXTURE_2D, p_b.eB, i[0]);
                glBindTexture(GL_TEXTURE_2D, bound);
                break;
            }
            case kUndoBlendFunc:
                glBlendFunc((GLenum)i[0], (GLenum)i[1]);
                break;
            case kUndoAlphaFunc:
                glAlphaFunc((GLenum)i[0], f[0]);
                break;
            case kUndoClearColor:
                glClearColor(f[0], f[1], f[2], f[3]);
                break;
            case kUndoClearStencil:
                glClearStencil(i[0]);
                break;
            case kUndoColor:
                glColor4f(f[0], f[1], f[2], f[3]);
                break;
            case kUndoColorMask:
                glColorMask((GLboolean)i[0], (GLboolean)i[1], (GLboolean)i[2], (GLboolean)i[3]);
                break;
            case kUndoCullFace:
                glCullFace((GLenum)i[0]);
                break;
            case kUndoDepthFunc:
                glDepthFunc((GLenum)i[0]);
                break;
            case kUndoDepthMask:
                glDepthMask((GLboolean)i[0]);
                break;
            case kUndoScissor:
                glScissor(i[0], i[1], i[2], i[3]);
                break;
            case kUndoShadeModel:
                glShadeModel((GLenum)i[0]);
                break;
            case kUndoStencilFunc:
                // The mask is noted as a signed number; the cast gives back the same bits, so -1
                // becomes 0xFFFFFFFF.
                glStencilFunc((GLenum)i[0], i[1], (GLuint)i[2]);
                break;
            case kUndoStencilMask:
                glStencilMask((GLuint)i[0]);
                break;
            case kUndoStencilOp:
                glStencilOp((GLenum)i[0], (GLenum)i[1], (GLenum)i[2]);
                break;
            case kUndoViewport:
                glViewport(i[0], i[1], i[2], i[3]);
                break;
            case kUndoBlendEquation:
                CallBlendEquation((GLenum)i[0]);
                break;
        }
    }
};

// Takes the low 32 bits as a signed number, so it does not matter how a negative value was
// widened: -1.0 is 0xFFFF0000 in its low half and comes back as -65536 either way.
GLfixed Fx(uint64_t p_u)
{
    return (GLfixed)(int32_t)(uint32_t)p_u;
}

// The result may be a plain offset: an argument of 12 with a buffer bound means 12 bytes into it,
// and must not be dereferenced here.
void* Pt(uint64_t p_u)
{
    return reinterpret_cast<void*>((uintptr_t)p_u);
}

}  // namespace

void PutBack(const StateBefore* p_aBefore, size_t p_uCount, const Selectors& p_sel)
{
    // Starts from a copy, so p_sel must be what GL holds now, not what it held when the frame
    // began.
    Walk walk{p_sel};
    // The test comes before the decrement: a count of 3 visits 2, 1, 0, and a count of 0 visits
    // nothing.
    for (size_t i = p_uCount; i-- > 0;) walk.Undo(p_aBefore[i]);
}

// Nothing is saved or restored here. A call relies on the units, bindings and matrix mode set by
// those before it, so kept calls have to be made in their first order, after PutBack.
void MakeAgain(const KeptCall& p_k, const uint8_t* p_pData)
{
    const uint64_t* a = p_k.aArgs;
    // Converted whatever the call is; a case uses those of them that are enums in its own argument
    // list.
    const GLenum e0 = (GLenum)a[0], e1 = (GLenum)a[1], e2 = (GLenum)a[2];
    switch (p_k.eCall) {
        case kActiveTexture:
            glActiveTexture(e0);
            break;
        case kAlphaFuncx:
            glAlphaFuncx(e0, Fx(a[1]));
            break;
        case kBindBuffer:
            glBindBuffer(e0, (GLuint)a[1]);
            break;
        case kBindTexture:
            glBindTexture(e0, (GLuint)a[1]);
            break;
        case kBlendFunc:
            glBlendFunc(e0, e1);
            break;
        case kBufferData:
            // a[3] tells whether the app handed over data. Without it, a null pointer makes GL
            // allocate a[1] bytes with undefined contents; with it, p_pData must hold that many.
            glBufferData(e0, (GLsizeiptr)a[1], a[3] ? p_pData : nullptr, e2);
            break;
        case kClear:
            glClear((GLbitfield)a[0]);
            break;
        case kClearColorx:
            glClearColorx(Fx(a[0]), Fx(a[1]), Fx(a[2]), Fx(a[3]));
            break;
        case kClearStencil:
            glClearStencil((GLint)a[0]);
            break;
        case kClientActiveTexture:
            glClientActiveTexture(e0);
            break;
        case kColor4x:
            glColor4x(Fx(a[0]), Fx(a[1]), Fx(a[2]), Fx(a[3]));
            break;
        case kColorMask:
            glColorMask((GLboolean)a[0], (GLboolean)a[1], (GLboolean)a[2], (GLboolean)a[3]);
            break;
        case kColorPointer:
            // The offset counts from the buffer that the kept kBindBuffer calls, or the state put
            // back, have left bound.
            glColorPointer((GLint)a[0], e1, (GLsizei)a[2], Pt(a[3]));
            break;
        case kCullFace:
            glCullFace(e0);
            break;
        case kDepthFunc:
            glDepthFunc(e0);
            break;
        case kDepthMask:
            glDepthMask((GLboolean)a[0]);
            break;
        case kDisable:
            glDisable(e0);
            break;
        case kDisableClientState:
            glDisableClientState(e0);
            break;
        case kDrawArrays:
            // Reads the buffers as they are now, so they must still hold what the frame drew from.
            glDrawArrays(e0, (GLint)a[1], (GLsizei)a[2]);
            break;
        case kDrawElements:
            glDrawElements(e0, (GLsizei)a[1], e2, Pt(a[3]));
            break;
        case kEnable:
            glEnable(e0);
            break;
        case kEnableClientState:
            glEnableClientState(e0);
            break;
        case kLoadIdentity:
            glLoadIdentity();
            break;
        case kLoadMatrixx:
            // The matrix travels as data rather than arguments: sixteen GLfixed values, 64 bytes,
            // which must be aligned for GLfixed.
            glLoadMatrixx(reinterpret_cast<const GLfixed*>(p_pData));
            break;
        case kMatrixMode:
            glMatrixMode(e0);
            break;
        case kNormalPointer:
            // Without a size argument the type comes first, in a[0], whereas a StateBefore keeps
            // the type in aInt[1] for all pointers.
            glNormalPointer(e0, (GLsizei)a[1], Pt(a[2]));
            break;
        case kPointSizePointer:
            glPointSizePointerOES(e0, (GLsizei)a[1], Pt(a[2]));
            break;
        case kScissor:
            glScissor((GLint)a[0], (GLint)a[1], (GLsizei)a[2], (GLsizei)a[3]);
            break;
        case kShadeModel:
            glShadeModel(e0);
            break;
        case kStencilFunc:
            glStencilFunc(e0, (GLint)a[1], (GLuint)a[2]);
            break;
        case kStencilMask:
            glStencilMask((GLuint)a[0]);
            break;
        case kStencilOp:
            glStencilOp(e0, e1, e2);
            break;
        case kTexCoordPointer:
            glTexCoordPointer((GLint)a[0], e1, (GLsizei)a[2], Pt(a[3]));
            break;
        case kTexEnvi:
            glTexEnvi(e0, e1, (GLint)a[2]);
            break;
        case kTexEnvx:
            // The value is passed on bit for bit, with no scaling.
            glTexEnvx(e0, e1, Fx(a[2]));
            break;
        case kTexParameteri:
            glTexParameteri(e0, e1, (GLint)a[2]);
            break;
        case kVertexPointer:
            glVertexPointer((GLint)a[0], e1, (GLsizei)a[2], Pt(a[3]));
            break;
        case kViewport:
            glViewport((GLint)a[0], (GLint)a[1], (GLsizei)a[2], (GLsizei)a[3]);
            break;
        case kBlendEquation:
            CallBlendEquation(e0);
            break;
        // A call with no case, such as kDeleteBuffers or kTexImage2D, does nothing here. A further
        // kind of call that is to be kept needs its own case, or its effect is absent from the
        // frame drawn again.
        default:
            break;
    }
}

}  // namespace detail
}  // namespace standin
