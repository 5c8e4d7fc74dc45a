// The app's GL state as its calls set it, and the record of each draw
// (FrameMirror.h). State that decides what a draw paints is kept two ways:
// each item as an entry whose hash is folded into one running value (so a
// draw's key takes the whole state in one step), and, where the record needs
// the values themselves (matrices, viewport, scissor, the arrays, what makes
// a draw opaque), in fields of their own. Buffers keep a copy of their data
// so that a draw's vertices and indices can be read when it is made.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>

#include "FrameMirrorState.h"

namespace standin {
namespace detail {
namespace mirror {

// Takes the bytes in words of eight, copied with memcpy so that p_p needs no alignment, then the
// rest padded with zeros. The length goes in first because of that padding: without it {1} and {1,
// 0} would hash alike. Twelve bytes make one word and a tail holding the last four.
uint64_t HashBytes(uint64_t p_uHash, const uint8_t* p_p, size_t p_uBytes)
{
    uint64_t h = Mix(p_uHash, p_uBytes);
    size_t i = 0;
    for (; i + 8 <= p_uBytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, p_p + i, 8);
        h = Mix(h, word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p_p + i, p_uBytes - i);
    return Mix(h, tail);
}

Mirror& M()
{
    // Never destroyed: GL calls may come while static objects are torn down.
    static Mirror* s_mirror = new Mirror();
    return *s_mirror;
}

// 0 stands for a type not handled here, which ViewOf takes as a reason to refuse the array.
size_t TypeBytes(GLenum p_eType)
{
    switch (p_eType) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE:
            return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT:
            return 2;
        case GL_FIXED:
        case GL_FLOAT:
            return 4;
        default:
            return 0;
    }
}

const TexInfo* Texture(GLuint p_uName)
{
    auto found = M().mTextures.find(p_uName);
    return found == M().mTextures.end() ? nullptr : &found->second;
}

// The name counts only while nothing is known of the texture; after that the content and
// parameters stand for it, so two names holding the same image with the same parameters give one
// version. Parameters are folded in the order they were first set.
uint64_t TextureVersion(GLuint p_uName)
{
    const TexInfo* t = Texture(p_uName);
    if (!t) return Mix(0x13198a2e03707344ull, p_uName);
    uint64_t h = t->uContent;
    for (const auto& p : t->lParams) h = Mix(Mix(h, p.first), (uint64_t)(uint32_t)p.second);
    return h;
}

// Resolves an array to a base address, the distance between vertices and uLimit, the number of
// vertices that can be read. A caller must keep its indices below uLimit. False means that the
// layout is not handled or that not even one element fits.
bool ViewOf(const ArrayState& p_a, ArrayView& p_rView)
{
    const size_t type = TypeBytes(p_a.eType);
    if (type == 0 || p_a.iSize < 1 || p_a.iSize > 4 || p_a.iStride < 0) return false;
    p_rView.uElement = type * (size_t)p_a.iSize;
    // A stride of 0 means tightly packed in GL: three floats a vertex give a stride of 12.
    p_rView.uStride = p_a.iStride > 0 ? (size_t)p_a.iStride : p_rView.uElement;
    if (p_a.uBuffer == 0) {
        p_rView.pBase = reinterpret_cast<const uint8_t*>(p_a.uPointer);
        // The app's own memory has no length that GL is told of, so no index can be refused here.
        p_rView.uLimit = SIZE_MAX;
        return p_rView.pBase != nullptr;
    }
    auto found = M().mBuffers.find(p_a.uBuffer);
    if (found == M().mBuffers.end()) return false;
    const std::vector<uint8_t>& data = found->second;
    // The offset is compared with the size first, so that the unsigned subtraction cannot wrap.
    if (p_a.uPointer >= data.size() || data.size() - p_a.uPointer < p_rView.uElement) return false;
    p_rView.pBase = data.data() + p_a.uPointer;
    // The last vertex needs its element but not the rest of its stride. With 100 bytes, offset 4,
    // element 8 and stride 12 this is 88 / 12 + 1 = 8: vertex 7 ends at byte 96, and vertex 8
    // would end at 108.
    p_rView.uLimit = (data.size() - p_a.uPointer - p_rView.uElement) / p_rView.uStride + 1;
    return true;
}

// Reads through memcpy because an app may place attributes at any byte offset. Integers come back
// as they are, not scaled to 0..1, and GL_FIXED is 16.16, so 98304 gives 1.5.
double Component(const uint8_t* p_p, GLenum p_eType, int p_i)
{
    switch (p_eType) {
        case GL_FLOAT: {
            float f;
            std::memcpy(&f, p_p + 4 * p_i, 4);
            return f;
        }
        case GL_FIXED: {
            int32_t x;
            std::memcpy(&x, p_p + 4 * p_i, 4);
            return x / 65536.0;
        }
        case GL_SHORT: {
            int16_t s;
            std::memcpy(&s, p_p + 2 * p_i, 2);
            return s;
        }
        case GL_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p_p + 2 * p_i, 2);
            return s;
        }
        case GL_BYTE:
            return (double)(int8_t)p_p[p_i];
        case GL_UNSIGNED_BYTE:
            return p_p[p_i];
        default:
            return 0;
    }
}

// Expects a range that IndicesOf filled for an indexed draw: pIndices set, and a width of 1 or 2
// bytes.
size_t IndexAt(const IndexRange& p_r, size_t p_i)
{
    if (p_r.uIndexBytes == 1) return p_r.pIndices[p_i];
    uint16_t s;
    std::memcpy(&s, p_r.pIndices + 2 * p_i, 2);
    return s;
}

// Finds the lowest and highest vertex a draw reads, which MirrorDraw uses both to check the arrays
// and to choose what to hash. Without indices the range follows from the arguments: first 4 and
// count 6 give 4 to 9. With them each index has to be read.
bool IndicesOf(const Selectors& p_sel, GLint p_iFirst, GLsizei p_iCount, GLenum p_eType, const void* p_pIndices,
               bool p_bIndexed, IndexRange& p_rRange)
{
    if (p_iCount <= 0) return false;
    if (!p_bIndexed) {
        if (p_iFirst < 0) return false;
        p_rRange.uMin = (size_t)p_iFirst;
        p_rRange.uMax = (size_t)p_iFirst + (size_t)p_iCount - 1;
        return true;
    }
    p_rRange.uIndexBytes = p_eType == GL_UNSIGNED_BYTE ? 1 : p_eType == GL_UNSIGNED_SHORT ? 2 : 0;
    if (p_rRange.uIndexBytes == 0) return false;
    const size_t bytes = p_rRange.uIndexBytes * (size_t)p_iCount;
    if (p_sel.uElementBuffer == 0) {
        p_rRange.pIndices = static_cast<const uint8_t*>(p_pIndices);
    } else {
        auto found = M().mBuffers.find(p_sel.uElementBuffer);
        // With an element buffer bound, GL takes the pointer argument as a byte offset into that
        // buffer.
        const size_t offset = reinterpret_cast<uintptr_t>(p_pIndices);
        if (found == M().mBuffers.end() || offset > found->second.size() || found->second.size() - offset < bytes)
            return false;
        // This points into the mirror's copy of the buffer, so the range must be used before that
        // buffer is given data again or deleted.
        p_rRange.pIndices = found->second.data() + offset;
    }
    if (!p_rRange.pIndices) return false;
    p_rRange.uMin = SIZE_MAX;
    p_rRange.uMax = 0;
    for (size_t i = 0; i < (size_t)p_iCount; ++i) {
        const size_t index = IndexAt(p_rRange, i);
        p_rRange.uMin = std::min(p_rRange.uMin, index);
        p_rRange.uMax = std::max(p_rRange.uMax, index);
    }
    return true;
}

// Projection times modelview, both column by column as GL stores them: row r of column c is at c *
// 4 + r. The 16.16 values become doubles before they are multiplied, so the products neither
// overflow nor lose their fraction. p_pOut needs room for 16 values.
void ModelViewProjection(double* p_pOut)
{
    const Mirror& m = M();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += (m.aProjection[k * 4 + r] / 65536.0) * (m.aModelview[c * 4 + k] / 65536.0);
            p_pOut[c * 4 + r] = sum;
        }
}

// Vertex p_uIndex in the frame's pixels.
Point WindowPoint(const ArrayView& p_v, GLenum p_eType, int p_iSize, size_t p_uIndex, const double* p_pMvp)
{
    const uint8_t* p = p_v.pBase + p_uIndex * p_v.uStride;
    // Components the array does not give take GL's defaults, z = 0 and w = 1. p_iSize must not
    // exceed 4, which ViewOf has checked for an array it accepted.
    double v[4] = {0, 0, 0, 1};
    for (int c = 0; c < p_iSize; ++c) v[c] = Component(p, p_eType, c);
    double clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = p_pMvp[r] * v[0] + p_pMvp[4 + r] * v[1] + p_pMvp[8 + r] * v[2] + p_pMvp[12 + r] * v[3];
    Point point;
    // Written as a negation so that a w that is not a number is caught too. Dividing by a w of
    // zero or less would put the point at a meaningless place, so callers must look at bBehind
    // before they use dX and dY.
    if (!(clip[3] > 1e-9)) {
        point.bBehind = true;
        return point;
    }
    const Mirror& m = M();
    // From -1..1 to pixels: in a viewport that starts at 0 and is 480 wide, x / w = 0.5 gives 1.5
    // * 0.5 * 480 = 360.
    point.dX = m.aViewport[0] + (clip[0] / clip[3] + 1.0) * 0.5 * m.aViewport[2];
    point.dY = m.aViewport[1] + (clip[1] / clip[3] + 1.0) * 0.5 * m.aViewport[3];
    return point;
}

PixelRect ViewportRect()
{
    const Mirror& m = M();
    PixelRect r{m.aViewport[0], m.aViewport[1], m.aViewport[0] + std::max(0, m.aViewport[2]),
                m.aViewport[1] + std::max(0, m.aViewport[3])};
    return r;
}

// Whether the texels from column p_iFrom to p_iTo, both included, are known to be one value. False
// also means not known, as for an image without runs. With runs starting at 0, 5 and 9, columns 5
// to 8 are uniform and 5 to 9 are not. p_iFrom must be a column of the image, since it is narrowed
// to 16 bits.
bool RowRuns::Uniform(int p_iRow, int p_iFrom, int p_iTo) const
{
    // lRowStart holds one entry more than there are rows, so a row is valid only if the entry
    // after it exists.
    if (p_iRow < 0 || (size_t)p_iRow + 1 >= lRowStart.size() || p_iFrom > p_iTo) return false;
    // A busy row has no runs stored; all that can be said of it is that a single texel equals
    // itself.
    if (lBusy[(size_t)p_iRow]) return p_iFrom == p_iTo;
    const uint16_t* first = lStarts.data() + lRowStart[(size_t)p_iRow];
    const uint16_t* last = lStarts.data() + lRowStart[(size_t)p_iRow + 1];
    // The run that holds p_iFrom must reach p_iTo: no run starts after the
    // one and up to the other.
    const uint16_t* next = std::upper_bound(first, last, (uint16_t)p_iFrom);
    return next == last || *next > p_iTo;
}

GLint TexInfo::Param(GLenum p_ePname, GLint p_iDefault) const
{
    for (const auto& p : lParams)
        if (p.first == p_ePname) return p.second;
    return p_iDefault;
}

}  // namespace mirror

namespace {

using namespace mirror;

void Identity(GLfixed* p_a)
{
    // The diagonal of a 4 x 4 matrix lies at 0, 5, 10 and 15.
    for (int i = 0; i < 16; ++i) p_a[i] = (i % 5 == 0) ? kOne : 0;
}

// An item of state set to p_uValue: its entry's hash replaces the old one's
// in the running value.
void SetEntry(uint64_t p_uKey, uint64_t p_uValue, bool p_bPlace = false)
{
    // Folding with XOR makes the running values independent of the order in which items were set,
    // and lets an old entry be taken out by folding it in again. For that to work on uLook, a key
    // must come with the same p_bPlace each time.
    Mirror& m = M();
    auto found = m.mEntries.find(p_uKey);
    if (found != m.mEntries.end()) {
        if (found->second == p_uValue) return;
        m.uState ^= Mix(p_uKey, found->second);
        if (!p_bPlace) m.uLook ^= Mix(p_uKey, found->second);
        found->second = p_uValue;
    } else {
        // A new item has no old hash to take out. One set for the first time changes the running
        // value even when it is set to GL's initial value.
        m.mEntries.emplace(p_uKey, p_uValue);
    }
    m.uState ^= Mix(p_uKey, p_uValue);
    // uLook leaves out what only places a draw, while uState takes in both kinds.
    if (!p_bPlace) m.uLook ^= Mix(p_uKey, p_uValue);
}

// The call is part of the value, so equal arguments given through two different calls yield
// different values.
uint64_t ValueOf(Call p_eCall, std::initializer_list<uint64_t> p_lArgs)
{
    uint64_t h = Mix(0x243f6a8885a308d3ull, p_eCall);
    for (uint64_t a : p_lArgs) h = Mix(h, a);
    return h;
}

// Where the runs of equal texels start in each row of an image of p_uPixel
// bytes a texel (rows start on four bytes, GL's unpacking default).
void MakeRowRuns(RowRuns& p_rRuns, const uint8_t* p_pData, GLsizei p_iW, GLsizei p_iH, size_t p_uPixel)
{
    p_rRuns = RowRuns();
    // Run starts are kept in 16 bits. A wider image is left without runs, and Uniform then answers
    // false for its rows.
    if (p_iW > 65535) return;
    // Rounds the row up to four bytes: 3 texels of 2 bytes take 6 bytes and the next row starts at
    // 8.
    const size_t row = ((size_t)p_iW * p_uPixel + 3) / 4 * 4;
    p_rRuns.lRowStart.reserve((size_t)p_iH + 1);
    p_rRuns.lBusy.assign((size_t)p_iH, 0);
    for (GLsizei y = 0; y < p_iH; ++y) {
        p_rRuns.lRowStart.push_back((uint32_t)p_rRuns.lStarts.size());
        const uint8_t* texels = p_pData + row * (size_t)y;
        const size_t first = p_rRuns.lStarts.size();
        p_rRuns.lStarts.push_back(0);
        // A run starts where a texel differs from its left neighbour: a row A A B B B gets the
        // starts 0 and 2.
        for (GLsizei x = 1; x < p_iW; ++x) {
            if (std::memcmp(texels + (size_t)x * p_uPixel, texels + (size_t)(x - 1) * p_uPixel, p_uPixel) == 0)
                continue;
            // Past kMaxRuns the row's starts are dropped and the row is marked busy, which bounds
            // the memory that noisy images take. The row's entry in lRowStart stays, so the rows
            // after it keep their places.
            if (p_rRuns.lStarts.size() - first >= RowRuns::kMaxRuns) {
                p_rRuns.lStarts.resize(first);
                p_rRuns.lBusy[(size_t)y] = 1;
                break;
            }
            p_rRuns.lStarts.push_back((uint16_t)x);
        }
    }
    // The closing entry gives the last row an end, as each other row ends where the next one
    // starts.
    p_rRuns.lRowStart.push_back((uint32_t)p_rRuns.lStarts.size());
}

}  // namespace

void PixelRect::Add(const PixelRect& p_r)
{
    // Empty rectangles are passed over on both sides. Otherwise a default one, at 0,0, would
    // stretch the result to the frame's corner.
    if (p_r.Empty()) return;
    if (Empty()) {
        *this = p_r;
        return;
    }
    iX0 = std::min(iX0, p_r.iX0);
    iY0 = std::min(iY0, p_r.iY0);
    iX1 = std::max(iX1, p_r.iX1);
    iY1 = std::max(iY1, p_r.iY1);
}

PixelRect PixelRect::Within(const PixelRect& p_r) const
{
    PixelRect r{std::max(iX0, p_r.iX0), std::max(iY0, p_r.iY0), std::min(iX1, p_r.iX1), std::min(iY1, p_r.iY1)};
    // Rectangles that do not meet give the default rectangle rather than an inverted one, so that
    // empty results compare equal.
    return r.Empty() ? PixelRect() : r;
}

// Assigns a fresh Mirror to the one object, which drops entries, textures and buffer copies
// together. The viewport and scissor box are set to the frame in their fields only; they get an
// entry once the app sets them.
void MirrorStart(int p_iWidth, int p_iHeight)
{
    Mirror& m = M();
    m = Mirror();
    m.iW = p_iWidth;
    m.iH = p_iHeight;
    Identity(m.aModelview);
    Identity(m.aProjection);
    const GLint frame[4] = {0, 0, p_iWidth, p_iHeight};
    std::memcpy(m.aViewport, frame, sizeof(frame));
    std::memcpy(m.aScissor, frame, sizeof(frame));
}

PixelRect MirrorFrameRect()
{
    return PixelRect{0, 0, M().iW, M().iH};
}

bool MirrorScissorOn()
{
    return M().bScissor;
}

PixelRect MirrorScissorBox()
{
    const Mirror& m = M();
    // A negative size counts as 0. The box is as the app gave it and may reach outside the frame,
    // so MirrorClear cuts it to the frame itself.
    return PixelRect{m.aScissor[0], m.aScissor[1], m.aScissor[0] + std::max(0, m.aScissor[2]),
                     m.aScissor[1] + std::max(0, m.aScissor[3])};
}

// Each case first keeps the fields that other code reads. Then it either leaves with break, to the
// shared entry at the end that is keyed by the call, or returns, because it made an entry with a
// finer key or because the call is not part of a draw's state. A call with too few arguments
// changes nothing.
void MirrorState(Call p_eCall, const Selectors& p_sel, std::initializer_list<uint64_t> p_lArgs)
{
    Mirror& m = M();
    const uint64_t* a = p_lArgs.begin();
    const size_t n = p_lArgs.size();
    const size_t unit = UnitIndex(p_sel.eActiveUnit);
    const uint64_t value = ValueOf(p_eCall, p_lArgs);
    switch (p_eCall) {
        case kEnable:
        case kDisable: {
            if (n < 1) return;
            const bool on = p_eCall == kEnable;
            const GLenum cap = (GLenum)a[0];
            if (cap == GL_TEXTURE_2D && unit < (size_t)kTextureUnits) m.abTexture2D[unit] = on;
            if (cap == GL_SCISSOR_TEST) m.bScissor = on;
            if (cap == GL_BLEND) m.bBlend = on;
            if (cap == GL_ALPHA_TEST) m.bAlphaTest = on;
            if (cap == GL_DEPTH_TEST) m.bDepthTest = on;
            if (cap == GL_STENCIL_TEST) m.bStencilTest = on;
            if (cap == GL_MATRIX_PALETTE_OES) m.bPalette = on;
            if (cap == GL_COLOR_LOGIC_OP) m.bLogicOp = on;
            // Both calls use kEnable in the key, so disabling replaces what enabling set.
            // GL_TEXTURE_2D is a switch of each texture unit, hence the unit in its key; the other
            // capabilities share 0.
            SetEntry(Mix(Mix(kEnable, cap), cap == GL_TEXTURE_2D ? unit : 0), on, cap == GL_SCISSOR_TEST);
            return;
        }
        case kTexEnvi:
        case kTexEnvx:
            if (n < 3) return;
            if (a[0] == GL_TEXTURE_ENV && a[1] == GL_TEXTURE_ENV_MODE && unit < (size_t)kTextureUnits)
                m.aeEnvMode[unit] = (GLenum)a[2];
            // Both forms of the call share this key, made of unit, target and parameter, so the
            // later one replaces the earlier.
            SetEntry(Mix(Mix(Mix(kTexEnvi, unit), a[0]), a[1]), value);
            return;
        case kTexParameteri: {
            if (n < 3 || unit >= (size_t)kTextureUnits) return;
            // Parameters belong to the bound texture, not to the context, so they make no entry:
            // they reach a draw's key through TextureVersion. A texture may be given parameters
            // before it has an image, and it is then added here.
            TexInfo& t = m.mTextures[p_sel.aTexture[unit]];
            const GLenum pname = (GLenum)a[1];
            auto found = std::find_if(t.lParams.begin(), t.lParams.end(),
                                      [pname](const std::pair<GLenum, GLint>& p) { return p.first == pname; });
            if (found != t.lParams.end())
                found->second = (GLint)a[2];
            else
                t.lParams.emplace_back(pname, (GLint)a[2]);
            return;
        }
        case kScissor:
        case kViewport:
            if (n < 4) return;
            for (int i = 0; i < 4; ++i) (p_eCall == kScissor ? m.aScissor : m.aViewport)[i] = (GLint)a[i];
            break;
        case kBlendFunc:
            if (n < 2) return;
            m.eBlendSrc = (GLenum)a[0];
            m.eBlendDst = (GLenum)a[1];
            break;
        case kBlendEquation:
            if (n < 1) return;
            m.eBlendEquation = (GLenum)a[0];
            break;
        case kAlphaFuncx:
            if (n < 2) return;
            m.eAlphaFunc = (GLenum)a[0];
            // The arguments come widened to 64 bits; going through 32 bits brings the sign back,
            // so 0xFFFF0000 is -65536, which is -1.0 in 16.16.
            m.xAlphaRef = (GLfixed)(int32_t)(uint32_t)a[1];
            break;
        case kColor4x:
            if (n < 4) return;
            for (int i = 0; i < 4; ++i) m.aColor[i] = (GLfixed)(int32_t)(uint32_t)a[i];
            break;
        case kColorMask:
            if (n < 4) return;
            for (int i = 0; i < 4; ++i) m.aColorMask[i] = a[i] != 0;
            // True only when all four channels are written; the separate flags are kept for
            // MirrorClear's key.
            m.bColorMask = a[0] && a[1] && a[2] && a[3];
            break;
        case kDepthMask:
            if (n < 1) return;
            m.bDepthMask = a[0] != 0;
            break;
        case kStencilMask:
            if (n < 1) return;
            m.uStencilMask = (GLuint)a[0];
            break;
        case kCurrentPaletteMatrix:
            if (n < 1) return;
            m.uPaletteMatrix = (GLuint)a[0];
            break;
        case kClearColorx:
            // What only a clear writes: not a draw's state.
            if (n < 4) return;
            for (int i = 0; i < 4; ++i) m.aClearColor[i] = (GLfixed)(int32_t)(uint32_t)a[i];
            return;
        case kClearStencil:
            if (n < 1) return;
            m.iClearStencil = (GLint)a[0];
            return;
        case kLoadIdentity:
            MirrorMatrix(p_sel, nullptr);
            return;
        case kActiveTexture:
        case kClientActiveTexture:
        case kMatrixMode:
        case kBindBuffer:
        case kBindTexture:
            // Selectors: what they select is taken where it is used.
            return;
        case kClear:
        case kDrawArrays:
        case kDrawElements:
        case kDeleteBuffers:
        case kDeleteTextures:
            // Records, or what the mirror follows by their names.
            return;
        default:
            break;
    }
    // The viewport and the scissor say where a draw lands and what of it
    // is kept: its record's rectangle and shape.
    SetEntry(Mix(kColorMask + 1000, p_eCall), value, p_eCall == kScissor || p_eCall == kViewport);
}

// The switch is not folded into the running state: MirrorDraw goes through the arrays itself and
// takes in those that are on.
void MirrorClientState(int p_iArray, bool p_bOn)
{
    if (p_iArray >= 0 && p_iArray < kArrayCount) M().aArrays[p_iArray].bOn = p_bOn;
}

// Nothing is read or checked yet, because GL reads arrays when a draw is made and the data may
// change until then. ViewOf judges the layout at that time. The buffer is kept with the pointer
// since a later bind does not alter an array already set.
void MirrorPointer(int p_iArray, GLint p_iSize, GLenum p_eType, GLsizei p_iStride, GLuint p_uBuffer,
                   const void* p_pPointer)
{
    if (p_iArray < 0 || p_iArray >= kArrayCount) return;
    ArrayState& a = M().aArrays[p_iArray];
    a.iSize = p_iSize;
    a.eType = p_eType;
    a.iStride = p_iStride;
    a.uBuffer = p_uBuffer;
    a.uPointer = reinterpret_cast<uintptr_t>(p_pPointer);
}

void MirrorMatrix(const Selectors& p_sel, const GLfixed* p_pMatrix)
{
    Mirror& m = M();
    GLfixed loaded[16];
    if (p_pMatrix)
        std::memcpy(loaded, p_pMatrix, sizeof(loaded));
    else
        Identity(loaded);
    if (p_sel.eMatrixMode == GL_MODELVIEW) std::memcpy(m.aModelview, loaded, sizeof(loaded));
    if (p_sel.eMatrixMode == GL_PROJECTION) std::memcpy(m.aProjection, loaded, sizeof(loaded));
    // Only unit 0 has a flag for a texture matrix other than the identity; matrices of the other
    // units count through their entries alone.
    if (p_sel.eMatrixMode == GL_TEXTURE && UnitIndex(p_sel.eActiveUnit) == 0) {
        GLfixed identity[16];
        Identity(identity);
        m.bTextureMatrix0 = std::memcmp(loaded, identity, sizeof(identity)) != 0;
    }
    // Texture matrices exist once a unit and palette matrices once an index, so the key needs the
    // one selected. Without it, loading one would replace the entry of another.
    uint64_t which = 0;
    if (p_sel.eMatrixMode == GL_TEXTURE) which = UnitIndex(p_sel.eActiveUnit);
    if (p_sel.eMatrixMode == GL_MATRIX_PALETTE_OES) which = m.uPaletteMatrix;
    // Where a draw lands is its record's rectangle and shape: the matrices
    // that place it are not part of how it looks.
    const bool place = p_sel.eMatrixMode == GL_MODELVIEW || p_sel.eMatrixMode == GL_PROJECTION;
    // The value is a hash of the matrix itself, so glLoadIdentity and loading an identity matrix
    // give the same entry.
    SetEntry(Mix(Mix(kLoadMatrixx, p_sel.eMatrixMode), which),
             HashBytes(0, reinterpret_cast<const uint8_t*>(loaded), sizeof(loaded)), place);
}

void MirrorBufferData(GLuint p_uBuffer, const void* p_pData, size_t p_uBytes, GLenum p_eUsage)
{
    if (p_uBuffer == 0) return;
    Mirror& m = M();
    std::vector<uint8_t>& store = m.mBuffers[p_uBuffer];
    if (p_pData) {
        store.resize(p_uBytes);
        std::memcpy(store.data(), p_pData, p_uBytes);
        // The usage is noted only when real data came with it; MirrorBufferHolds relies on its
        // presence to know that the content was given by the app.
        m.mGivenUsage[p_uBuffer] = p_eUsage;
    } else {
        // An orphaned store of the same size keeps its old content (see
        // glBufferData in FrameWatch.cpp); a new one is zeros. Either way
        // the next data given is passed on.
        if (store.size() != p_uBytes) store.assign(p_uBytes, 0);
        m.mGivenUsage.erase(p_uBuffer);
    }
}

// An orphaned store has no usage noted, so the answer is false even if the bytes kept for it
// happen to match: the app's data must then reach GL.
bool MirrorBufferHolds(GLuint p_uBuffer, const void* p_pData, size_t p_uBytes, GLenum p_eUsage)
{
    if (p_uBuffer == 0 || p_pData == nullptr) return false;
    const Mirror& m = M();
    const auto given = m.mGivenUsage.find(p_uBuffer);
    if (given == m.mGivenUsage.end() || given->second != p_eUsage) return false;
    const auto found = m.mBuffers.find(p_uBuffer);
    // The sizes are compared first, which keeps memcmp inside the copy.
    return found != m.mBuffers.end() && found->second.size() == p_uBytes &&
           (p_uBytes == 0 || std::memcmp(found->second.data(), p_pData, p_uBytes) == 0);
}

// Any level changes the texture's content hash, but size, runs and opacity come from level 0
// alone. The data is hashed and examined here and not kept, so what is noted must be complete
// before this returns.
void MirrorTexImage(GLuint p_uTexture, GLint p_iLevel, GLsizei p_iW, GLsizei p_iH, GLenum p_eFormat,
                    size_t p_uPixelBytes, const void* p_pData)
{
    Mirror& m = M();
    TexInfo& t = m.mTextures[p_uTexture];
    uint64_t h = Mix(Mix(Mix(0x452821e638d01377ull, (uint64_t)p_iW), (uint64_t)p_iH), p_eFormat);
    const bool known = p_pData && p_uPixelBytes > 0 && p_iW > 0 && p_iH > 0;
    if (known) {
        const size_t row = ((size_t)p_iW * p_uPixelBytes + 3) / 4 * 4;
        // The last row is read without its padding, which the app need not supply: 3 x 2 texels of
        // 2 bytes take 8 + 6 = 14 bytes, not 16.
        h = HashBytes(h, static_cast<const uint8_t*>(p_pData), row * (size_t)(p_iH - 1) + (size_t)p_iW * p_uPixelBytes);
    } else if (p_pData) {
        // Data of an unknown layout cannot be read, so a counter gives it a hash input of its own,
        // and the image is not taken for an earlier one.
        h = Mix(h, ++m.uUnknown);
    }
    if (p_iLevel >= 0 && p_iLevel < kLevels) t.aLevels[p_iLevel] = h;
    t.uContent = HashBytes(0, reinterpret_cast<const uint8_t*>(t.aLevels), sizeof(t.aLevels));
    if (p_iLevel != 0) return;
    t.iW = p_iW;
    t.iH = p_iH;
    // Clearing the runs first matters when the new image cannot be read: the old image's runs
    // would otherwise answer for it.
    t.runs = RowRuns();
    if (known) MakeRowRuns(t.runs, static_cast<const uint8_t*>(p_pData), p_iW, p_iH, p_uPixelBytes);
    // Whether every texel of the image is opaque: formats without alpha
    // are; with alpha, every texel's must be full.
    t.bOpaque = false;
    if (!known) return;
    const bool noAlpha = p_eFormat == GL_RGB || p_eFormat == GL_LUMINANCE;
    if (noAlpha) {
        t.bOpaque = true;
        return;
    }
    if ((p_eFormat != GL_RGBA && p_eFormat != GL_BGRA_EXT && p_eFormat != GL_LUMINANCE_ALPHA &&
         p_eFormat != GL_ALPHA) ||
        (p_uPixelBytes != 4 && p_uPixelBytes != 2 && p_uPixelBytes != 1))
        return;
    // Bytes of one texel: only the 8-bit layouts are read (the packed
    // 16-bit ones count as not opaque).
    const size_t channels = p_eFormat == GL_LUMINANCE_ALPHA ? 2 : p_eFormat == GL_ALPHA ? 1 : 4;
    // A packed GL_RGBA image has 2 bytes a texel where four 8-bit channels need 4, so it stops
    // here as not opaque.
    if (channels != p_uPixelBytes) return;
    const size_t row = ((size_t)p_iW * p_uPixelBytes + 3) / 4 * 4;
    const uint8_t* data = static_cast<const uint8_t*>(p_pData);
    // Alpha is the last byte of a texel in these layouts: offset 3 of 4, 1 of 2, or 0 of 1. One
    // value below 255 settles the matter.
    for (GLsizei y = 0; y < p_iH; ++y)
        for (GLsizei x = 0; x < p_iW; ++x)
            if (data[(size_t)y * row + (size_t)x * channels + channels - 1] != 255) return;
    t.bOpaque = true;
}

void MirrorDeleteBuffers(GLsizei p_iCount, const GLuint* p_pNames)
{
    for (GLsizei i = 0; i < p_iCount; ++i) {
        // An array may still name a deleted buffer. ViewOf then finds no data and MirrorDraw
        // returns false, as long as that array is on and the name has no new store.
        M().mBuffers.erase(p_pNames[i]);
        M().mGivenUsage.erase(p_pNames[i]);
    }
}

void MirrorDeleteTextures(GLsizei p_iCount, const GLuint* p_pNames)
{
    // The parameters go with the image, so a name used again does not inherit them.
    for (GLsizei i = 0; i < p_iCount; ++i) M().mTextures.erase(p_pNames[i]);
}

// Builds the key from the running state, the enabled units' textures, the indices and the bytes of
// the arrays that are on. p_rRecord is written only after the last check, so a false return leaves
// it as it was.
bool MirrorDraw(const Selectors& p_sel, GLenum p_eMode, GLint p_iFirst, GLsizei p_iCount, GLenum p_eIndexType,
                const void* p_pIndices, bool p_bIndexed, DrawRecord& p_rRecord)
{
    const Mirror& m = M();
    IndexRange range;
    if (!IndicesOf(p_sel, p_iFirst, p_iCount, p_eIndexType, p_pIndices, p_bIndexed, range)) return false;
    uint64_t key = Mix(Mix(Mix(m.uState, p_eMode), (uint64_t)p_iCount), p_bIndexed);
    // A texture bound to a unit that is switched off does not affect the draw, so changing it
    // leaves the key alone.
    for (int u = 0; u < kTextureUnits; ++u)
        if (m.abTexture2D[u]) key = Mix(Mix(key, (uint64_t)u), TextureVersion(p_sel.aTexture[u]));
    // The indices counted from the lowest, and the vertices from it: the same
    // quads drawn from another place in a buffer are the same draw.
    if (range.pIndices)
        for (size_t i = 0; i < (size_t)p_iCount; ++i) key = Mix(key, IndexAt(range, i) - range.uMin);
    for (int i = 0; i < kArrayCount; ++i) {
        const ArrayState& a = m.aArrays[i];
        if (!a.bOn) continue;
        ArrayView view;
        // uMax is the highest vertex read and uLimit a count, so equality is already one too many.
        if (!ViewOf(a, view) || range.uMax >= view.uLimit) return false;
        // The layout goes in but not the buffer's name or the pointer, which may differ between
        // draws that read the same values.
        key = Mix(Mix(Mix(Mix(key, (uint64_t)i), (uint64_t)a.iSize), a.eType), view.uStride);
        const uint8_t* from = view.pBase + range.uMin * view.uStride;
        // Takes in everything from the lowest vertex to the end of the highest, including the
        // bytes between elements. Vertices 4 to 7 with stride 12 and element 8 make 3 * 12 + 8 =
        // 44 bytes. A change to a vertex in between that no index uses also changes the key.
        key = HashBytes(key, from, (range.uMax - range.uMin) * view.uStride + view.uElement);
    }
    p_rRecord.uKey = key;
    p_rRecord.rect = DrawRect(p_eMode, range);
    DescribeDraw(p_sel, p_eMode, p_iCount, range, p_rRecord);
    return true;
}

// Starts from a key of its own rather than from uState, so state that a clear ignores, such as
// blending or matrices, cannot make two equal clears differ. Each buffer's values count only when
// its bit is in p_uMask.
DrawRecord MirrorClear(GLbitfield p_uMask)
{
    const Mirror& m = M();
    DrawRecord r;
    uint64_t key = Mix(0x082efa98ec4e6c89ull, p_uMask);
    if (p_uMask & GL_COLOR_BUFFER_BIT)
        for (int i = 0; i < 4; ++i) key = Mix(Mix(key, (uint32_t)m.aClearColor[i]), m.aColorMask[i]);
    if (p_uMask & GL_DEPTH_BUFFER_BIT) key = Mix(key, m.bDepthMask);
    if (p_uMask & GL_STENCIL_BUFFER_BIT) key = Mix(Mix(key, (uint32_t)m.iClearStencil), m.uStencilMask);
    r.uKey = key;
    r.rect = MirrorFrameRect();
    if (m.bScissor) r.rect = r.rect.Within(MirrorScissorBox());
    // The rectangle has to be in the key because the scissor is not there otherwise: the same
    // colour cleared over two different boxes gives two different pictures.
    r.uKey = Mix(Mix(Mix(Mix(r.uKey, (uint64_t)r.rect.iX0), (uint64_t)r.rect.iY0), (uint64_t)r.rect.iX1),
                 (uint64_t)r.rect.iY1);
    return r;
}

}  // namespace detail
}  // namespace standin
