// Keeping a frame whose draws are dropped (FrameReplay.h): each call with
// its data, and what the state a call changes was, read from GL before the
// call reaches it, the first time the frame changes that item of state.
// FrameReplayAgain.cpp draws the kept frame again.
#include "FrameReplayCommon.h"

#include <GLES/glext.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FrameMirror.h"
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
    std::vector<GLuint> lReads;     // the buffers each kept draw reads, draw after draw
    std::vector<uint8_t> lPerform;  // a pass: whether each kept call is made
    std::vector<GLuint> lWanted;    // a pass: buffers a made draw reads before they are given data
    std::vector<GLuint> lGiven;     // a pass: buffers given data later in the frame
    Touched touched;
    bool bScissorOn = false;  // the app's scissor as the frame found it
    PixelRect scissorBox;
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

void KeepBegin(bool p_bScissorOn, const PixelRect& p_rScissorBox)
{
    Keeper& k = K();
    k.bKeeping = true;
    k.bScissorOn = p_bScissorOn;
    k.scissorBox = p_rScissorBox;
    k.bDrew = false;
    k.lCalls.clear();
    k.lData.clear();
    k.lBefore.clear();
    k.lUploaded.clear();
    k.lReadOld.clear();
    k.lReads.clear();
    k.touched.Clear();
}

bool KeepCall(Call p_eCall, const Selectors& p_sel, std::initializer_list<uint64_t> p_lArgs, const void* p_pData,
              size_t p_uBytes)
{
    Keeper& k = K();
    if (!k.bKeeping) return false;
    // Units past those the kept state holds are the app's error.
    if (UnitIndex(p_sel.eActiveUnit) >= (size_t)kTextureUnits || UnitIndex(p_sel.eClientUnit) >= (size_t)kTextureUnits)
        return false;
    uint64_t args[9] = {};
    const int count = (int)std::min<size_t>(p_lArgs.size(), 9);
    std::copy(p_lArgs.begin(), p_lArgs.begin() + count, args);
    if (!NoteChange(p_eCall, p_sel, args)) return false;
    if (p_eCall == kTexImage2D) return true;
    GLuint buffer = 0;
    if (p_eCall == kBufferData) buffer = args[0] == GL_ARRAY_BUFFER ? p_sel.uArrayBuffer : p_sel.uElementBuffer;
    KeptCall kept{p_eCall, count, {}, k.lData.size(), p_pData ? p_uBytes : 0, buffer, (uint32_t)k.lReads.size(), 0};
    std::copy(args, args + count, kept.aArgs);
    if (p_pData && p_uBytes > 0) {
        const uint8_t* p = static_cast<const uint8_t*>(p_pData);
        k.lData.insert(k.lData.end(), p, p + p_uBytes);
    }
    k.lCalls.push_back(kept);
    return true;
}

void KeepRead(GLuint p_uBuffer)
{
    Keeper& k = K();
    if (!k.bKeeping || p_uBuffer == 0) return;
    // The last kept call is the draw that reads it.
    if (!k.lCalls.empty()) {
        k.lReads.push_back(p_uBuffer);
        ++k.lCalls.back().uReadCount;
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

namespace {

// Pieces of a rectangle not yet covered, at most kPieces (more: given up).
struct Uncovered {
    static const int kPieces = 32;
    PixelRect aPieces[kPieces];
    int iCount = 0;
    bool bGivenUp = false;

    // Takes away p_r: each piece it overlaps leaves what lies beside it.
    void Remove(const PixelRect& p_r)
    {
        PixelRect left[kPieces];
        int count = 0;
        for (int i = 0; i < iCount && !bGivenUp; ++i) {
            const PixelRect& p = aPieces[i];
            const PixelRect in = p.Within(p_r);
            PixelRect rest[4] = {PixelRect{p.iX0, p.iY0, p.iX1, in.iY0}, PixelRect{p.iX0, in.iY1, p.iX1, p.iY1},
                                 PixelRect{p.iX0, in.iY0, in.iX0, in.iY1}, PixelRect{in.iX1, in.iY0, p.iX1, in.iY1}};
            if (in.Empty()) {
                rest[0] = p;
                rest[1] = rest[2] = rest[3] = PixelRect();
            }
            for (const PixelRect& r : rest) {
                if (r.Empty()) continue;
                if (count == kPieces) {
                    bGivenUp = true;
                    break;
                }
                left[count++] = r;
            }
        }
        if (bGivenUp) return;
        std::copy(left, left + count, aPieces);
        iCount = count;
    }
};

// The first of the records whose draws make what a pass within p_rClip
// leaves: the ones before it are painted over whole by draws that write
// their colour whatever is under them, and need not be drawn.
size_t FirstSeen(const PixelRect& p_rClip, const DrawRecord* p_pRecords, size_t p_uRecords)
{
    Uncovered open;
    open.aPieces[0] = p_rClip;
    open.iCount = 1;
    for (size_t i = p_uRecords; i-- > 0;) {
        if (p_pRecords[i].opaque.Empty()) continue;
        open.Remove(p_pRecords[i].opaque);
        if (open.bGivenUp) return 0;
        if (open.iCount == 0) return i;
    }
    return 0;
}

// Which kept calls a pass makes: a draw or clear that reaches the clip and is
// not painted over whole by what comes after it; a buffer's data when a draw
// the pass makes reads it (or, in the last pass, when it is the data the
// buffer keeps after the frame); every other call.
void ChoosePerformed(Keeper& p_k, const PixelRect& p_rClip, const DrawRecord* p_pRecords, size_t p_uRecords,
                     bool p_bLast)
{
    const size_t first = FirstSeen(p_rClip, p_pRecords, p_uRecords);
    p_k.lPerform.assign(p_k.lCalls.size(), 1);
    size_t record = 0;
    for (size_t i = 0; i < p_k.lCalls.size(); ++i) {
        const Call c = p_k.lCalls[i].eCall;
        if (c != kDrawArrays && c != kDrawElements && c != kClear) continue;
        const bool reaches =
            record >= p_uRecords || (record >= first && !p_pRecords[record].rect.Within(p_rClip).Empty());
        p_k.lPerform[i] = reaches;
        ++record;
    }
    // From the last call back: the buffers a made draw reads wait for the
    // data last given to them before it.
    std::vector<GLuint>& wanted = p_k.lWanted;
    wanted.clear();
    std::vector<GLuint>& given = p_k.lGiven;
    given.clear();
    for (size_t i = p_k.lCalls.size(); i-- > 0;) {
        const KeptCall& kept = p_k.lCalls[i];
        if (kept.eCall == kBufferData) {
            const auto at = std::find(wanted.begin(), wanted.end(), kept.uBuffer);
            const bool keeps = p_bLast && !Holds(given, kept.uBuffer);
            p_k.lPerform[i] = at != wanted.end() || keeps;
            if (at != wanted.end()) wanted.erase(at);
            if (!Holds(given, kept.uBuffer)) given.push_back(kept.uBuffer);
        } else if ((kept.eCall == kDrawArrays || kept.eCall == kDrawElements) && p_k.lPerform[i]) {
            for (uint32_t r = 0; r < kept.uReadCount; ++r) {
                const GLuint b = p_k.lReads[kept.uReads + r];
                if (!Holds(wanted, b)) wanted.push_back(b);
            }
        }
    }
}

// One pass of a kept frame within p_rClip: the scissor test stays on, its
// box the clip within the box the app has set while the app has the test on
// (the app's own scissor calls change only what the box is made of).
void DrawWithin(Keeper& p_k, const PixelRect& p_rClip, const DrawRecord* p_pRecords, size_t p_uRecords, bool p_bLast)
{
    bool on = p_k.bScissorOn;
    PixelRect box = p_k.scissorBox;
    auto apply = [&] {
        const PixelRect r = on ? p_rClip.Within(box) : p_rClip;
        glScissor(r.iX0, r.iY0, r.iX1 - r.iX0, r.iY1 - r.iY0);
    };
    glEnable(GL_SCISSOR_TEST);
    apply();
    ChoosePerformed(p_k, p_rClip, p_pRecords, p_uRecords, p_bLast);
    for (size_t i = 0; i < p_k.lCalls.size(); ++i) {
        const KeptCall& kept = p_k.lCalls[i];
        if (!p_k.lPerform[i]) continue;
        const bool scissorCap = (kept.eCall == kEnable || kept.eCall == kDisable) && kept.aArgs[0] == GL_SCISSOR_TEST;
        if (scissorCap) {
            on = kept.eCall == kEnable;
            apply();
        } else if (kept.eCall == kScissor) {
            box = PixelRect{(int)kept.aArgs[0], (int)kept.aArgs[1], (int)kept.aArgs[0] + (int)kept.aArgs[2],
                            (int)kept.aArgs[1] + (int)kept.aArgs[3]};
            apply();
        } else {
            MakeAgain(kept, p_k.lData.data() + kept.uData);
        }
    }
}

}  // namespace

bool DrawKept(const Selectors& p_sel, const PixelRect* p_pClips, int p_iClips, const DrawRecord* p_pRecords,
              size_t p_uRecords, bool p_bScissorOn, const PixelRect& p_rScissorBox, bool p_bKeepAfter)
{
    Keeper& k = K();
    if (!k.bKeeping) return false;
    k.bKeeping = p_bKeepAfter;
    FrameWatchBypass(true);
    if (p_iClips <= 0) {
        PutBack(k.lBefore.data(), k.lBefore.size(), p_sel);
        for (const KeptCall& kept : k.lCalls) MakeAgain(kept, k.lData.data() + kept.uData);
        FrameWatchBypass(false);
        return true;
    }
    for (int i = 0; i < p_iClips; ++i) {
        // Each pass starts from the state the frame found.
        PutBack(k.lBefore.data(), k.lBefore.size(), p_sel);
        DrawWithin(k, p_pClips[i], p_pRecords, p_uRecords, i + 1 == p_iClips);
    }
    // The scissor as the app left it.
    glScissor(p_rScissorBox.iX0, p_rScissorBox.iY0, p_rScissorBox.iX1 - p_rScissorBox.iX0,
              p_rScissorBox.iY1 - p_rScissorBox.iY0);
    if (!p_bScissorOn) glDisable(GL_SCISSOR_TEST);
    FrameWatchBypass(false);
    return true;
}

}  // namespace detail
}  // namespace standin
