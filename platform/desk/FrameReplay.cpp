// Keeping a frame whose draws are dropped (FrameReplay.h): each call with
// its data, and what the state a call changes was, read from GL before the
// call reaches it, the first time the frame changes that item of state.
// FrameReplayAgain.cpp draws the kept frame again.
#include "FrameReplayCommon.h"

#include <GLES/glext.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FrameWatch.h"

namespace standin {
namespace detail {

namespace {

// The items of state the frame has changed so far, by kind and what names
// the item: only the first change of each is noted.
struct Touched {
    static const size_t kSize = 512;
    struct Slot {
        uint32_t aKey[4];
        uint32_t uGeneration;
    };
    Slot aSlots[kSize] = {};
    uint32_t uGeneration = 1;
    size_t uUsed = 0;

    void Clear()
    {
        ++uGeneration;
        uUsed = 0;
    }
    // True the first time the key comes in the frame (and whenever the table
    // is too full to tell: an item noted twice is put back all the same).
    bool First(uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d)
    {
        if (uUsed >= kSize * 3 / 4) return true;
        const uint32_t key[4] = {p_a, p_b, p_c, p_d};
        uint64_t h = 0xcbf29ce484222325ull;
        for (uint32_t k : key) h = (h ^ k) * 0x100000001b3ull;
        for (size_t i = (size_t)(h % kSize);; i = (i + 1) % kSize) {
            Slot& s = aSlots[i];
            if (s.uGeneration != uGeneration) {
                std::memcpy(s.aKey, key, sizeof(key));
                s.uGeneration = uGeneration;
                ++uUsed;
                return true;
            }
            if (std::memcmp(s.aKey, key, sizeof(key)) == 0) return false;
        }
    }
};

struct Keeper {
    bool bKeeping = false;
    bool bDrew = false;  // a draw has been kept
    std::vector<KeptCall> lCalls;
    std::vector<uint8_t> lData;
    std::vector<StateBefore> lBefore;
    std::vector<GLuint> lUploaded;  // buffers given data in the frame
    std::vector<GLuint> lReadOld;   // buffers drawn from before that
    Touched touched;
};

Keeper& K()
{
    static Keeper* s_keeper = new Keeper();
    return *s_keeper;
}

bool Holds(const std::vector<GLuint>& p_l, GLuint p_u)
{
    return std::find(p_l.begin(), p_l.end(), p_u) != p_l.end();
}

// A new note of the first change of an item of state, or null when it was
// changed before in the frame.
StateBefore* Note(UndoKind p_eKind, GLenum p_eA = 0, GLenum p_eB = 0, GLenum p_eUnit = 0, GLuint p_uName = 0)
{
    Keeper& k = K();
    if (!k.touched.First(p_eKind, p_eA, p_eB, p_eUnit ^ (p_uName * 0x9e3779b9u))) return nullptr;
    k.lBefore.emplace_back();
    StateBefore& b = k.lBefore.back();
    b.eKind = p_eKind;
    b.eA = p_eA;
    b.eB = p_eB;
    b.eUnit = p_eUnit;
    b.uName = p_uName;
    return &b;
}

void NoteInts(UndoKind p_eKind, std::initializer_list<GLenum> p_lQueries)
{
    StateBefore* b = Note(p_eKind);
    if (!b) return;
    int i = 0;
    for (GLenum q : p_lQueries) glGetIntegerv(q, &b->aInt[i++]);
}

void NoteFloats(UndoKind p_eKind, GLenum p_eQuery)
{
    if (StateBefore* b = Note(p_eKind)) glGetFloatv(p_eQuery, b->aFloat);
}

void NoteBooleans(UndoKind p_eKind, GLenum p_eQuery)
{
    StateBefore* b = Note(p_eKind);
    if (!b) return;
    GLboolean v[4] = {};
    glGetBooleanv(p_eQuery, v);
    for (int i = 0; i < 4; ++i) b->aInt[i] = v[i];
}

// The queries of a client array's pointer: size (0 for none), type,
// stride, buffer and pointer.
struct PointerQueries {
    GLenum eSize, eType, eStride, eBuffer, ePointer;
};

bool QueriesOf(Call p_eCall, PointerQueries& p_rQ)
{
    switch (p_eCall) {
        case kVertexPointer:
            p_rQ = {GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_BUFFER_BINDING,
                    GL_VERTEX_ARRAY_POINTER};
            return true;
        case kColorPointer:
            p_rQ = {GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE, GL_COLOR_ARRAY_BUFFER_BINDING,
                    GL_COLOR_ARRAY_POINTER};
            return true;
        case kTexCoordPointer:
            p_rQ = {GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE,
                    GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_POINTER};
            return true;
        case kNormalPointer:
            p_rQ = {0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY_BUFFER_BINDING,
                    GL_NORMAL_ARRAY_POINTER};
            return true;
        case kPointSizePointer:
            p_rQ = {0, GL_POINT_SIZE_ARRAY_TYPE_OES, GL_POINT_SIZE_ARRAY_STRIDE_OES,
                    GL_POINT_SIZE_ARRAY_BUFFER_BINDING_OES, GL_POINT_SIZE_ARRAY_POINTER_OES};
            return true;
        default:
            return false;
    }
}

void NotePointer(Call p_eCall, const Selectors& p_sel)
{
    PointerQueries q;
    if (!QueriesOf(p_eCall, q)) return;
    const GLenum unit = p_eCall == kTexCoordPointer ? p_sel.eClientUnit : 0;
    StateBefore* b = Note(kUndoPointer, (GLenum)p_eCall, 0, unit);
    if (!b) return;
    b->eCall = p_eCall;
    if (q.eSize) glGetIntegerv(q.eSize, &b->aInt[0]);
    glGetIntegerv(q.eType, &b->aInt[1]);
    glGetIntegerv(q.eStride, &b->aInt[2]);
    GLint buffer = 0;
    glGetIntegerv(q.eBuffer, &buffer);
    b->uName = (GLuint)buffer;
    glGetPointerv(q.ePointer, &b->pPointer);
}

bool IntEnvParameter(GLenum p_eTarget, GLenum p_ePname)
{
    if (p_eTarget == GL_POINT_SPRITE_OES) return p_ePname == GL_COORD_REPLACE_OES;
    if (p_eTarget != GL_TEXTURE_ENV) return false;
    switch (p_ePname) {
        case GL_TEXTURE_ENV_MODE:
        case GL_COMBINE_RGB:
        case GL_COMBINE_ALPHA:
        case GL_SRC0_RGB:
        case GL_SRC1_RGB:
        case GL_SRC2_RGB:
        case GL_SRC0_ALPHA:
        case GL_SRC1_ALPHA:
        case GL_SRC2_ALPHA:
        case GL_OPERAND0_RGB:
        case GL_OPERAND1_RGB:
        case GL_OPERAND2_RGB:
        case GL_OPERAND0_ALPHA:
        case GL_OPERAND1_ALPHA:
        case GL_OPERAND2_ALPHA:
            return true;
        default:
            return false;
    }
}

bool FloatEnvParameter(GLenum p_eTarget, GLenum p_ePname)
{
    if (p_eTarget == GL_TEXTURE_FILTER_CONTROL_EXT) return p_ePname == GL_TEXTURE_LOD_BIAS_EXT;
    return p_eTarget == GL_TEXTURE_ENV && (p_ePname == GL_RGB_SCALE || p_ePname == GL_ALPHA_SCALE);
}

GLenum MatrixQuery(GLenum p_eMode)
{
    switch (p_eMode) {
        case GL_MODELVIEW:
            return GL_MODELVIEW_MATRIX;
        case GL_PROJECTION:
            return GL_PROJECTION_MATRIX;
        case GL_TEXTURE:
            return GL_TEXTURE_MATRIX;
        default:
            return 0;
    }
}

// Notes what the call changes; false when the frame cannot be kept.
bool NoteChange(Call p_eCall, const Selectors& p_sel, const uint64_t* p_a)
{
    Keeper& k = K();
    const size_t unit = UnitIndex(p_sel.eActiveUnit);
    switch (p_eCall) {
        case kActiveTexture:
            if (StateBefore* b = Note(kUndoActiveUnit)) b->aInt[0] = (GLint)p_sel.eActiveUnit;
            return true;
        case kClientActiveTexture:
            if (StateBefore* b = Note(kUndoClientUnit)) b->aInt[0] = (GLint)p_sel.eClientUnit;
            return true;
        case kMatrixMode:
            if (StateBefore* b = Note(kUndoMatrixMode)) b->aInt[0] = (GLint)p_sel.eMatrixMode;
            return true;
        case kBindBuffer:
            if (p_a[0] == GL_ARRAY_BUFFER) {
                if (StateBefore* b = Note(kUndoArrayBuffer)) b->uName = p_sel.uArrayBuffer;
                return true;
            }
            if (p_a[0] == GL_ELEMENT_ARRAY_BUFFER) {
                if (StateBefore* b = Note(kUndoElementBuffer)) b->uName = p_sel.uElementBuffer;
                return true;
            }
            return false;
        case kBindTexture:
            if (p_a[0] != GL_TEXTURE_2D || unit >= (size_t)kTextureUnits) return false;
            if (StateBefore* b = Note(kUndoTexture, 0, 0, p_sel.eActiveUnit)) b->uName = p_sel.aTexture[unit];
            return true;
        case kEnable:
        case kDisable: {
            const GLenum cap = (GLenum)p_a[0];
            if (StateBefore* b = Note(kUndoCap, cap, 0, cap == GL_TEXTURE_2D ? p_sel.eActiveUnit : 0))
                b->aInt[0] = glIsEnabled(cap);
            return true;
        }
        case kEnableClientState:
        case kDisableClientState: {
            const GLenum array = (GLenum)p_a[0];
            if (StateBefore* b =
                    Note(kUndoClientState, array, 0, array == GL_TEXTURE_COORD_ARRAY ? p_sel.eClientUnit : 0))
                b->aInt[0] = glIsEnabled(array);
            return true;
        }
        case kVertexPointer:
        case kColorPointer:
        case kNormalPointer:
        case kTexCoordPointer:
        case kPointSizePointer:
            NotePointer(p_eCall, p_sel);
            return true;
        case kLoadIdentity:
        case kLoadMatrixx: {
            const GLenum mode = p_sel.eMatrixMode;
            if (MatrixQuery(mode) == 0) return false;
            if (StateBefore* b = Note(kUndoMatrix, mode, 0, mode == GL_TEXTURE ? p_sel.eActiveUnit : 0))
                glGetFloatv(MatrixQuery(mode), b->aFloat);
            return true;
        }
        case kTexEnvi:
        case kTexEnvx: {
            const GLenum target = (GLenum)p_a[0], pname = (GLenum)p_a[1];
            if (IntEnvParameter(target, pname)) {
                if (StateBefore* b = Note(kUndoTexEnvInt, target, pname, p_sel.eActiveUnit))
                    glGetTexEnviv(target, pname, b->aInt);
                return true;
            }
            if (FloatEnvParameter(target, pname)) {
                if (StateBefore* b = Note(kUndoTexEnvFloat, target, pname, p_sel.eActiveUnit))
                    glGetTexEnvfv(target, pname, b->aFloat);
                return true;
            }
            return false;
        }
        case kTexParameteri: {
            if (p_a[0] != GL_TEXTURE_2D || unit >= (size_t)kTextureUnits) return false;
            const GLuint texture = p_sel.aTexture[unit];
            if (StateBefore* b = Note(kUndoTexParam, 0, (GLenum)p_a[1], 0, texture))
                glGetTexParameteriv(GL_TEXTURE_2D, (GLenum)p_a[1], b->aInt);
            return true;
        }
        case kBlendFunc:
            NoteInts(kUndoBlendFunc, {GL_BLEND_SRC, GL_BLEND_DST});
            return true;
        case kAlphaFuncx:
            if (StateBefore* b = Note(kUndoAlphaFunc)) {
                glGetIntegerv(GL_ALPHA_TEST_FUNC, b->aInt);
                glGetFloatv(GL_ALPHA_TEST_REF, b->aFloat);
            }
            return true;
        case kClearColorx:
            NoteFloats(kUndoClearColor, GL_COLOR_CLEAR_VALUE);
            return true;
        case kClearStencil:
            NoteInts(kUndoClearStencil, {GL_STENCIL_CLEAR_VALUE});
            return true;
        case kColor4x:
            NoteFloats(kUndoColor, GL_CURRENT_COLOR);
            return true;
        case kColorMask:
            NoteBooleans(kUndoColorMask, GL_COLOR_WRITEMASK);
            return true;
        case kCullFace:
            NoteInts(kUndoCullFace, {GL_CULL_FACE_MODE});
            return true;
        case kDepthFunc:
            NoteInts(kUndoDepthFunc, {GL_DEPTH_FUNC});
            return true;
        case kDepthMask:
            NoteBooleans(kUndoDepthMask, GL_DEPTH_WRITEMASK);
            return true;
        case kScissor:
            NoteInts(kUndoScissor, {GL_SCISSOR_BOX});
            return true;
        case kShadeModel:
            NoteInts(kUndoShadeModel, {GL_SHADE_MODEL});
            return true;
        case kStencilFunc:
            NoteInts(kUndoStencilFunc, {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK});
            return true;
        case kStencilMask:
            NoteInts(kUndoStencilMask, {GL_STENCIL_WRITEMASK});
            return true;
        case kStencilOp:
            NoteInts(kUndoStencilOp, {GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS});
            return true;
        case kViewport:
            NoteInts(kUndoViewport, {GL_VIEWPORT});
            return true;
        case kBlendEquation:
            NoteInts(kUndoBlendEquation, {GL_BLEND_EQUATION_OES});
            return true;
        case kClear:
            return true;
        case kDrawArrays:
        case kDrawElements:
            k.bDrew = true;
            return true;
        case kBufferData: {
            GLuint buffer = 0;
            if (p_a[0] == GL_ARRAY_BUFFER) buffer = p_sel.uArrayBuffer;
            if (p_a[0] == GL_ELEMENT_ARRAY_BUFFER) buffer = p_sel.uElementBuffer;
            // Data drawn from earlier in the frame is gone once replaced.
            if (buffer == 0 || Holds(k.lReadOld, buffer)) return false;
            if (!Holds(k.lUploaded, buffer)) k.lUploaded.push_back(buffer);
            return true;
        }
        case kTexImage2D:
            // A texture's content is not kept: it may change only before the
            // frame draws (the draws made again then find it as it is).
            return !k.bDrew;
        default:
            // Deletes (a name may come back as another object), the matrix
            // palette.
            return false;
    }
}

}  // namespace

void KeepBegin()
{
    Keeper& k = K();
    k.bKeeping = true;
    k.bDrew = false;
    k.lCalls.clear();
    k.lData.clear();
    k.lBefore.clear();
    k.lUploaded.clear();
    k.lReadOld.clear();
    k.touched.Clear();
}

void KeepCall(Call p_eCall, const Selectors& p_sel, std::initializer_list<uint64_t> p_lArgs, const void* p_pData,
              size_t p_uBytes)
{
    Keeper& k = K();
    if (!k.bKeeping) return;
    // Units past those the kept state holds are the app's error.
    if (UnitIndex(p_sel.eActiveUnit) >= (size_t)kTextureUnits ||
        UnitIndex(p_sel.eClientUnit) >= (size_t)kTextureUnits) {
        KeepRefuse();
        return;
    }
    uint64_t args[9] = {};
    const int count = (int)std::min<size_t>(p_lArgs.size(), 9);
    std::copy(p_lArgs.begin(), p_lArgs.begin() + count, args);
    if (!NoteChange(p_eCall, p_sel, args)) {
        KeepRefuse();
        return;
    }
    if (p_eCall == kTexImage2D) return;
    KeptCall kept{p_eCall, count, {}, k.lData.size(), p_pData ? p_uBytes : 0};
    std::copy(args, args + count, kept.aArgs);
    if (p_pData && p_uBytes > 0) {
        const uint8_t* p = static_cast<const uint8_t*>(p_pData);
        k.lData.insert(k.lData.end(), p, p + p_uBytes);
    }
    k.lCalls.push_back(kept);
}

void KeepRead(GLuint p_uBuffer)
{
    Keeper& k = K();
    if (!k.bKeeping) return;
    if (p_uBuffer == 0) {
        KeepRefuse();
        return;
    }
    if (!Holds(k.lUploaded, p_uBuffer) && !Holds(k.lReadOld, p_uBuffer)) k.lReadOld.push_back(p_uBuffer);
}

void KeepRefuse()
{
    Keeper& k = K();
    k.bKeeping = false;
    k.lCalls.clear();
    k.lData.clear();
    k.lBefore.clear();
}

bool DrawKept(const Selectors& p_sel)
{
    Keeper& k = K();
    if (!k.bKeeping) return false;
    k.bKeeping = false;
    FrameWatchBypass(true);
    PutBack(k.lBefore.data(), k.lBefore.size(), p_sel);
    for (const KeptCall& kept : k.lCalls) MakeAgain(kept, k.lData.data() + kept.uData);
    FrameWatchBypass(false);
    return true;
}

}  // namespace detail
}  // namespace standin
