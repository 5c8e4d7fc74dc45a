// What can differ between two frames' pictures (FrameDamage.h).
#include "FrameDamage.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "FrameMirrorState.h"

namespace standin {
namespace detail {

namespace {

// Two rectangles whose bounding rectangle adds no more pixels than this are
// drawn as one: a pass of its own costs more than the pixels between them.
const int64_t kGap = 2048;

PixelRect Bound(const PixelRect& p_a, const PixelRect& p_b)
{
    PixelRect r = p_a;
    r.Add(p_b);
    return r;
}

bool Near(const PixelRect& p_a, const PixelRect& p_b)
{
    return Bound(p_a, p_b).Area() <= p_a.Area() + p_b.Area() + kGap;
}

// How far GL's interpolation of texture coordinates may stray, in texels.
const double kTexelSlack = 0.02;

// How far from a pixel centre's texture coordinates the texels it reads may
// lie, in texels: the interpolation's slack, and half a texel more either
// side for a linear filter, which reads the two texels nearest. Below zero
// when the texels read may be other than level 0's (a minification through
// mipmaps).
double TexelReach(const mirror::TexInfo& p_t)
{
    const GLint mag = p_t.Param(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint min = p_t.Param(GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    if (min != GL_NEAREST && min != GL_LINEAR) return -1.0;
    return kTexelSlack + (mag == GL_LINEAR || min == GL_LINEAR ? 0.5 : 0.0);
}

// The texel columns a quad shows at the pixel centres from p_dX0 to p_dX1,
// each read within p_dReach of its coordinate.
void ColumnsOf(const QuadShape& p_s, double p_dX0, double p_dX1, double p_dReach, int& p_rFrom, int& p_rTo)
{
    const double scale = (p_s.fU1 - p_s.fU0) / (p_s.fX1 - p_s.fX0);
    const double a = p_s.fU0 + (p_dX0 - p_s.fX0) * scale, b = p_s.fU0 + (p_dX1 - p_s.fX0) * scale;
    p_rFrom = (int)std::floor(std::min(a, b) - p_dReach);
    p_rTo = (int)std::floor(std::max(a, b) + p_dReach);
}

// The texel rows frame row p_iY may show: p_rFrom to p_rTo.
void TexelRows(const QuadShape& p_s, int p_iY, double p_dReach, int& p_rFrom, int& p_rTo)
{
    const double v = p_s.fV0 + (p_iY + 0.5 - p_s.fY0) * (p_s.fV1 - p_s.fV0) / (p_s.fY1 - p_s.fY0);
    p_rFrom = (int)std::floor(v - p_dReach);
    p_rTo = (int)std::floor(v + p_dReach);
}

// The texel columns p_rFrom to p_rTo of a row, as the texture's wrap mode
// reads those beyond its edges: clamped, its edge columns; repeated or
// mirrored, columns of the other side too: the whole row then.
void WrapColumns(const mirror::TexInfo& p_t, int& p_rFrom, int& p_rTo)
{
    if (p_rFrom >= 0 && p_rTo < p_t.iW) return;
    if (p_t.Param(GL_TEXTURE_WRAP_S, GL_REPEAT) == GL_CLAMP_TO_EDGE) {
        p_rFrom = std::clamp(p_rFrom, 0, p_t.iW - 1);
        p_rTo = std::clamp(p_rTo, 0, p_t.iW - 1);
    } else {
        p_rFrom = 0;
        p_rTo = p_t.iW - 1;
    }
}

// What of the frame a quad covers: its edges within its clip.
struct Cover {
    double dX0, dY0, dX1, dY1;
};

Cover CoverOf(const QuadShape& p_s)
{
    return Cover{std::max<double>(p_s.fX0, p_s.clip.iX0), std::max<double>(p_s.fY0, p_s.clip.iY0),
                 std::min<double>(p_s.fX1, p_s.clip.iX1), std::min<double>(p_s.fY1, p_s.clip.iY1)};
}

// One textured rectangle, or two of the same look at the same rows side by
// side, that write over what is under them: together one rectangle whose
// every row shows texel rows of one texture.
struct Slider {
    const QuadShape* apShapes[2];
    int iCount;
    Cover cover;
};

Slider SliderOf(const QuadShape& p_a, const QuadShape* p_pB)
{
    Slider s{{&p_a, p_pB}, p_pB ? 2 : 1, CoverOf(p_a)};
    if (p_pB) {
        const Cover b = CoverOf(*p_pB);
        s.cover.dX0 = std::min(s.cover.dX0, b.dX0);
        s.cover.dX1 = std::max(s.cover.dX1, b.dX1);
    }
    return s;
}

// Whether two rectangles of one look at the same rows leave no column
// between them and write over what is under them, so that where one ends
// the other's pixels of the same rows are the same colour when their rows
// are of one value.
bool SideBySide(const QuadShape& p_a, const QuadShape& p_b)
{
    if (!p_a.bOverwrites || !p_b.bOverwrites || p_a.uKey != p_b.uKey) return false;
    const Cover a = CoverOf(p_a), b = CoverOf(p_b);
    if (a.dY0 != b.dY0 || a.dY1 != b.dY1) return false;
    return a.dX1 >= b.dX0 && b.dX1 >= a.dX0;
}

// The texel columns a slider's rectangles show at the pixel centres from
// p_dX0 to p_dX1, each within its own cover.
void SliderColumns(const Slider& p_s, double p_dX0, double p_dX1, double p_dReach, int& p_rFrom, int& p_rTo)
{
    for (int i = 0; i < p_s.iCount; ++i) {
        const QuadShape& q = *p_s.apShapes[i];
        // Its own pixel centres among them.
        const Cover c = CoverOf(q);
        const double a = std::max(p_dX0, std::ceil(c.dX0 - 0.5) + 0.5);
        const double b = std::min(p_dX1, std::ceil(c.dX1 - 0.5) - 0.5);
        if (a > b) continue;
        int from = 0, to = 0;
        ColumnsOf(q, a, b, p_dReach, from, to);
        p_rFrom = std::min(p_rFrom, from);
        p_rTo = std::max(p_rTo, to);
    }
}

// A slider in the last frame and the next, moved across or its texture slid
// along its rows: where one covers and the other does not (between their
// edges, a pixel more each side), and the rows of what both cover whose
// texels are not all one value there.
void AddSlide(const Slider& p_o, const Slider& p_n, Damage& p_rDamage)
{
    const Cover& o = p_o.cover;
    const Cover& n = p_n.cover;
    const double x0 = std::min(o.dX0, n.dX0), x1 = std::max(o.dX1, n.dX1);
    const double y0 = std::min(o.dY0, n.dY0), y1 = std::max(o.dY1, n.dY1);
    auto strip = [&](double p_dX0, double p_dY0, double p_dX1, double p_dY1) {
        p_rDamage.Add(PixelRect{(int)std::floor(p_dX0) - 1, (int)std::floor(p_dY0) - 1, (int)std::ceil(p_dX1) + 1,
                                (int)std::ceil(p_dY1) + 1}
                          .Within(MirrorFrameRect()));
    };
    const double eps = 1e-4;
    if (std::fabs(o.dX0 - n.dX0) > eps) strip(std::min(o.dX0, n.dX0), y0, std::max(o.dX0, n.dX0), y1);
    if (std::fabs(o.dX1 - n.dX1) > eps) strip(std::min(o.dX1, n.dX1), y0, std::max(o.dX1, n.dX1), y1);
    if (std::fabs(o.dY0 - n.dY0) > eps) strip(x0, std::min(o.dY0, n.dY0), x1, std::max(o.dY0, n.dY0));
    if (std::fabs(o.dY1 - n.dY1) > eps) strip(x0, std::min(o.dY1, n.dY1), x1, std::max(o.dY1, n.dY1));
    // The pixel centres both cover.
    const int cx0 = (int)std::ceil(std::max(o.dX0, n.dX0) - 0.5), cx1 = (int)std::ceil(std::min(o.dX1, n.dX1) - 0.5);
    const int cy0 = (int)std::ceil(std::max(o.dY0, n.dY0) - 0.5), cy1 = (int)std::ceil(std::min(o.dY1, n.dY1) - 0.5);
    if (cx1 <= cx0 || cy1 <= cy0) return;
    const QuadShape& rows = *p_n.apShapes[0];
    const mirror::TexInfo* t = mirror::Texture(rows.uTexture);
    const double reach = t ? TexelReach(*t) : -1.0;
    int from = INT32_MAX, to = INT32_MIN;
    if (reach >= 0) {
        SliderColumns(p_o, cx0 + 0.5, cx1 - 0.5, reach, from, to);
        SliderColumns(p_n, cx0 + 0.5, cx1 - 0.5, reach, from, to);
        if (from <= to) WrapColumns(*t, from, to);
    }
    const bool inside = reach >= 0 && from <= to;
    int runStart = -1;
    for (int y = cy0; y <= cy1; ++y) {
        bool changes = false;
        if (y < cy1) {
            int first = 0, last = 0;
            TexelRows(rows, y, reach, first, last);
            for (int r = first; r <= last && !changes; ++r)
                changes = !inside || r < 0 || r >= t->iH || !t->runs.Uniform(r, from, to);
        }
        if (changes && runStart < 0) runStart = y;
        if (!changes && runStart >= 0) {
            // A pixel more each side: the edges of what both cover.
            p_rDamage.Add(PixelRect{cx0 - 1, runStart - 1, cx1 + 1, y + 1}.Within(MirrorFrameRect()));
            runStart = -1;
        }
    }
}

// Whether two records, one of each frame, are the same draw or one
// textured rectangle of one look moved or slid (AddSlide).
bool Alike(const DrawRecord& p_a, const DrawRecord& p_b)
{
    return p_a.uKey == p_b.uKey || (p_a.shape.bOn && p_b.shape.bOn && p_a.shape.uKey == p_b.shape.uKey);
}

// Records a frame's draws are looked ahead for one alike to the other
// frame's: few, so that a frame whose draws all change costs little more.
const size_t kLookAhead = 8;

// How many places after p_uFrom - 1 the first record of p_lRecords[p_uFrom,
// p_uEnd) alike to p_rOther lies, within kLookAhead; 0 when none does.
size_t Seek(const std::vector<DrawRecord>& p_lRecords, size_t p_uFrom, size_t p_uEnd, const DrawRecord& p_rOther)
{
    const size_t end = std::min(p_uEnd, p_uFrom + kLookAhead);
    for (size_t k = p_uFrom; k < end; ++k)
        if (Alike(p_lRecords[k], p_rOther)) return k - p_uFrom + 1;
    return 0;
}

}  // namespace

void Damage::Add(const PixelRect& p_r)
{
    if (p_r.Empty()) return;
    PixelRect r = p_r;
    // What lies near is taken into it, and what lies near the grown
    // rectangle then, until nothing more does.
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < m_iCount; ++i) {
            if (!Near(m_aRects[i], r)) continue;
            r.Add(m_aRects[i]);
            m_aRects[i] = m_aRects[--m_iCount];
            merged = true;
            break;
        }
    }
    m_aRects[m_iCount++] = r;
    if (m_iCount > kMax) MergeCheapest();
}

void Damage::Add(const Damage& p_rOther)
{
    for (int i = 0; i < p_rOther.m_iCount; ++i) Add(p_rOther.m_aRects[i]);
}

void Damage::MergeCheapest()
{
    int bestA = 0, bestB = 1;
    int64_t best = INT64_MAX;
    for (int a = 0; a < m_iCount; ++a)
        for (int b = a + 1; b < m_iCount; ++b) {
            const int64_t added = Bound(m_aRects[a], m_aRects[b]).Area() - m_aRects[a].Area() - m_aRects[b].Area();
            if (added < best) {
                best = added;
                bestA = a;
                bestB = b;
            }
        }
    PixelRect r = Bound(m_aRects[bestA], m_aRects[bestB]);
    m_aRects[bestB] = m_aRects[--m_iCount];
    m_aRects[bestA] = m_aRects[--m_iCount];
    Add(r);
}

void Damage::Reduce(int p_iMax)
{
    while (m_iCount > std::max(1, p_iMax)) MergeCheapest();
}

int64_t Damage::Area() const
{
    int64_t area = 0;
    for (int i = 0; i < m_iCount; ++i) area += m_aRects[i].Area();
    return area;
}

PixelRect Damage::Bounds() const
{
    PixelRect r;
    for (int i = 0; i < m_iCount; ++i) r.Add(m_aRects[i]);
    return r;
}

Damage CompareRecords(const std::vector<DrawRecord>& p_lLast, const std::vector<DrawRecord>& p_lNow, bool& p_rSame)
{
    Damage damage;
    const size_t lastCount = p_lLast.size(), nowCount = p_lNow.size();
    // The records both frames begin and end with, the same one by one, change
    // nothing: only those between are compared.
    size_t head = 0;
    while (head < lastCount && head < nowCount && p_lLast[head].uKey == p_lNow[head].uKey) ++head;
    size_t tail = 0;
    while (tail < lastCount - head && tail < nowCount - head &&
           p_lLast[lastCount - 1 - tail].uKey == p_lNow[nowCount - 1 - tail].uKey)
        ++tail;
    p_rSame = head == lastCount && head == nowCount;
    const size_t lastEnd = lastCount - tail, nowEnd = nowCount - tail;
    // Between them, records are paired in their order, so that a draw one
    // frame makes and the other does not (a sprite that comes or goes)
    // leaves the pairs after it as they are: it changes only what it
    // reaches. The pictures can then differ only where a record without a
    // pair reaches, and where the two of a pair differ.
    size_t i = head, j = head;
    while (i < lastEnd && j < nowEnd) {
        const DrawRecord& o = p_lLast[i];
        const DrawRecord& n = p_lNow[j];
        if (o.uKey == n.uKey) {
            ++i;
            ++j;
            continue;
        }
        if (!Alike(o, n)) {
            // A record alike to the other frame's a few places on: those
            // before it have no pair.
            const size_t lastSkip = Seek(p_lLast, i + 1, lastEnd, n), nowSkip = Seek(p_lNow, j + 1, nowEnd, o);
            if (lastSkip != 0 && (nowSkip == 0 || lastSkip <= nowSkip)) {
                for (const size_t end = i + lastSkip; i < end; ++i) damage.Add(p_lLast[i].rect);
            } else if (nowSkip != 0) {
                for (const size_t end = j + nowSkip; j < end; ++j) damage.Add(p_lNow[j].rect);
            } else {
                damage.Add(o.rect);
                damage.Add(n.rect);
                ++i;
                ++j;
            }
            continue;
        }
        // A rectangle and the next, side by side in both frames, slide as one.
        const bool pair = i + 1 < lastEnd && j + 1 < nowEnd && p_lLast[i + 1].shape.bOn && p_lNow[j + 1].shape.bOn &&
                          SideBySide(o.shape, p_lLast[i + 1].shape) && SideBySide(n.shape, p_lNow[j + 1].shape);
        AddSlide(SliderOf(o.shape, pair ? &p_lLast[i + 1].shape : nullptr),
                 SliderOf(n.shape, pair ? &p_lNow[j + 1].shape : nullptr), damage);
        i += pair ? 2 : 1;
        j += pair ? 2 : 1;
    }
    for (; i < lastEnd; ++i) damage.Add(p_lLast[i].rect);
    for (; j < nowEnd; ++j) damage.Add(p_lNow[j].rect);
    return damage;
}

}  // namespace detail
}  // namespace standin
