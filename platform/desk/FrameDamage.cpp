// What can differ between two frames' pictures (FrameDamage.h).
#include "FrameDamage.h"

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

// The texel columns a quad shows at the pixel centres from p_dX0 to p_dX1.
void ColumnsOf(const QuadShape& p_s, double p_dX0, double p_dX1, int& p_rFrom, int& p_rTo)
{
    const double scale = (p_s.fU1 - p_s.fU0) / (p_s.fX1 - p_s.fX0);
    const double a = p_s.fU0 + (p_dX0 - p_s.fX0) * scale, b = p_s.fU0 + (p_dX1 - p_s.fX0) * scale;
    p_rFrom = (int)std::floor(std::min(a, b) - kTexelSlack);
    p_rTo = (int)std::floor(std::max(a, b) + kTexelSlack);
}

// The texel rows frame row p_iY may show: p_rFrom to p_rTo.
void TexelRows(const QuadShape& p_s, int p_iY, int& p_rFrom, int& p_rTo)
{
    const double v = p_s.fV0 + (p_iY + 0.5 - p_s.fY0) * (p_s.fV1 - p_s.fV0) / (p_s.fY1 - p_s.fY0);
    p_rFrom = (int)std::floor(v - kTexelSlack);
    p_rTo = (int)std::floor(v + kTexelSlack);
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
void SliderColumns(const Slider& p_s, double p_dX0, double p_dX1, int& p_rFrom, int& p_rTo)
{
    for (int i = 0; i < p_s.iCount; ++i) {
        const QuadShape& q = *p_s.apShapes[i];
        // Its own pixel centres among them.
        const Cover c = CoverOf(q);
        const double a = std::max(p_dX0, std::ceil(c.dX0 - 0.5) + 0.5);
        const double b = std::min(p_dX1, std::ceil(c.dX1 - 0.5) - 0.5);
        if (a > b) continue;
        int from = 0, to = 0;
        ColumnsOf(q, a, b, from, to);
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
    int from = INT32_MAX, to = INT32_MIN;
    SliderColumns(p_o, cx0 + 0.5, cx1 - 0.5, from, to);
    SliderColumns(p_n, cx0 + 0.5, cx1 - 0.5, from, to);
    const bool inside = t && from >= 0 && to < t->iW && from <= to;
    int runStart = -1;
    for (int y = cy0; y <= cy1; ++y) {
        bool changes = false;
        if (y < cy1) {
            int first = 0, last = 0;
            TexelRows(rows, y, first, last);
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
    p_rSame = p_lLast.size() == p_lNow.size();
    const size_t both = std::min(p_lLast.size(), p_lNow.size());
    for (size_t i = 0; i < both; ++i) {
        const DrawRecord& o = p_lLast[i];
        const DrawRecord& n = p_lNow[i];
        if (o.uKey == n.uKey) continue;
        p_rSame = false;
        if (!o.shape.bOn || !n.shape.bOn || o.shape.uKey != n.shape.uKey) {
            damage.Add(o.rect);
            damage.Add(n.rect);
            continue;
        }
        // A rectangle and the next, side by side in both frames, slide as one.
        const bool pair = i + 1 < both && p_lLast[i + 1].shape.bOn && p_lNow[i + 1].shape.bOn &&
                          SideBySide(o.shape, p_lLast[i + 1].shape) && SideBySide(n.shape, p_lNow[i + 1].shape);
        AddSlide(SliderOf(o.shape, pair ? &p_lLast[i + 1].shape : nullptr),
                 SliderOf(n.shape, pair ? &p_lNow[i + 1].shape : nullptr), damage);
        if (pair) ++i;
    }
    for (size_t i = both; i < p_lLast.size(); ++i) damage.Add(p_lLast[i].rect);
    for (size_t i = both; i < p_lNow.size(); ++i) damage.Add(p_lNow[i].rect);
    return damage;
}

}  // namespace detail
}  // namespace standin
