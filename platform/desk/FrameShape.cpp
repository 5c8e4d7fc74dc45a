// What a draw paints, from the mirror's state and the vertices it reads
// (FrameMirrorState.h): the rectangle it can reach, and, for a draw whose
// first two triangles make one upright rectangle, what of the frame it paints
// whatever was there and the shape of a draw of one textured rectangle.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>

#include "FrameMirrorState.h"

namespace standin {
namespace detail {
namespace mirror {

namespace {

// The largest point size the draw's vertices give, 1 without the array.
double PointSize(const IndexRange& p_r)
{
    const ArrayState& a = M().aArrays[kPointSize];
    ArrayView view;
    if (!a.bOn || !ViewOf(a, view) || p_r.uMax >= view.uLimit) return 1.0;
    double size = 1.0;
    for (size_t i = p_r.uMin; i <= p_r.uMax; ++i)
        size = std::max(size, Component(view.pBase + i * view.uStride, a.eType, 0));
    return size;
}

// Whether fragments of the draw's vertices p_uFirst to p_uLast come out with
// an alpha of one: texturing (on unit 0 only) from a texture whose every
// texel is opaque, in a mode that keeps it, and vertex colours of full alpha.
bool OpaqueFragments(const Selectors& p_sel, size_t p_uFirst, size_t p_uLast)
{
    const Mirror& m = M();
    for (int u = 1; u < kTextureUnits; ++u)
        if (m.abTexture2D[u]) return false;
    if (m.abTexture2D[0]) {
        const GLenum mode = m.aeEnvMode[0] ? m.aeEnvMode[0] : GL_MODULATE;
        if (mode != GL_MODULATE && mode != GL_REPLACE && mode != GL_DECAL) return false;
        const TexInfo* t = Texture(p_sel.aTexture[0]);
        if (!t || !t->bOpaque) return false;
    }
    const ArrayState& c = m.aArrays[kColor];
    if (!c.bOn) return m.aColor[3] >= kOne;
    ArrayView view;
    if (c.iSize != 4 || !ViewOf(c, view) || p_uLast >= view.uLimit) return false;
    const double full = c.eType == GL_UNSIGNED_BYTE ? 255.0 : 1.0;
    for (size_t i = p_uFirst; i <= p_uLast; ++i)
        if (Component(view.pBase + i * view.uStride, c.eType, 3) < full) return false;
    return true;
}

// Whether every fragment that reaches the tests is written as it comes, in
// every channel, whatever the picture under it: no test that reads the
// picture's depth or stencil, no alpha test, and blending that keeps the
// fragment's colour for a fragment of alpha one (p_bOpaque: the fragments
// are).
bool WritesOver(bool p_bOpaque)
{
    const Mirror& m = M();
    if (!m.bColorMask || m.bDepthTest || m.bStencilTest || m.bPalette || m.bLogicOp || m.bAlphaTest) return false;
    if (!m.bBlend) return true;
    if (!p_bOpaque || m.eBlendEquation != GL_FUNC_ADD_OES) return false;
    const bool srcWhole = m.eBlendSrc == GL_ONE || m.eBlendSrc == GL_SRC_ALPHA;
    const bool dstNone = m.eBlendDst == GL_ZERO || m.eBlendDst == GL_ONE_MINUS_SRC_ALPHA;
    return srcWhole && dstNone;
}

// The two first triangles of the draw, as 6 vertex indices.
bool FirstTwoTriangles(GLenum p_eMode, const IndexRange& p_r, GLsizei p_iCount, size_t* p_aOut)
{
    auto at = [&](size_t i) { return p_r.pIndices ? IndexAt(p_r, i) : p_r.uMin + i; };
    if (p_eMode == GL_TRIANGLES && p_iCount >= 6) {
        for (size_t i = 0; i < 6; ++i) p_aOut[i] = at(i);
        return true;
    }
    if ((p_eMode == GL_TRIANGLE_STRIP || p_eMode == GL_TRIANGLE_FAN) && p_iCount >= 4) {
        const size_t v[4] = {at(0), at(1), at(2), at(3)};
        const size_t strip[6] = {v[0], v[1], v[2], v[1], v[2], v[3]};
        const size_t fan[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
        std::copy(p_eMode == GL_TRIANGLE_STRIP ? strip : fan, (p_eMode == GL_TRIANGLE_STRIP ? strip : fan) + 6, p_aOut);
        return true;
    }
    return false;
}

// Which corner of the rectangle x0..x1, y0..y1 a point is (bit 0: right,
// bit 1: top), or -1 when it is none.
int CornerOf(const Point& p_p, double p_dX0, double p_dY0, double p_dX1, double p_dY1)
{
    const double eps = 1e-3;
    int corner = 0;
    if (std::fabs(p_p.dX - p_dX1) < eps)
        corner |= 1;
    else if (std::fabs(p_p.dX - p_dX0) >= eps)
        return -1;
    if (std::fabs(p_p.dY - p_dY1) < eps)
        corner |= 2;
    else if (std::fabs(p_p.dY - p_dY0) >= eps)
        return -1;
    return corner;
}

// The draw's first two triangles as an upright rectangle in the frame's
// pixels: their vertices, the rectangle's edges, and which corner each
// vertex is.
struct Quad {
    size_t aVertex[6];
    int aCorner[6];
    double dX0 = 0, dY0 = 0, dX1 = 0, dY1 = 0;
    size_t uFirst = 0;    // the lowest of its vertices
    size_t uLast = 0;     // the highest
    bool bWhole = false;  // the draw is this rectangle alone
};

bool FirstQuad(GLenum p_eMode, GLsizei p_iCount, const IndexRange& p_r, Quad& p_rQuad)
{
    const Mirror& m = M();
    if (!FirstTwoTriangles(p_eMode, p_r, p_iCount, p_rQuad.aVertex)) return false;
    const ArrayState& a = m.aArrays[kVertex];
    ArrayView view;
    p_rQuad.uFirst = *std::min_element(p_rQuad.aVertex, p_rQuad.aVertex + 6);
    p_rQuad.uLast = *std::max_element(p_rQuad.aVertex, p_rQuad.aVertex + 6);
    if (!a.bOn || m.bPalette || !ViewOf(a, view) || p_rQuad.uLast >= view.uLimit) return false;
    double mvp[16];
    ModelViewProjection(mvp);
    Point p[6];
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 6; ++i) {
        p[i] = WindowPoint(view, a.eType, a.iSize, p_rQuad.aVertex[i], mvp);
        if (p[i].bBehind) return false;
        x0 = std::min(x0, p[i].dX);
        y0 = std::min(y0, p[i].dY);
        x1 = std::max(x1, p[i].dX);
        y1 = std::max(y1, p[i].dY);
    }
    if (!(x1 - x0 > 1e-3) || !(y1 - y0 > 1e-3)) return false;
    // Each triangle three different corners, the corner each leaves out
    // opposite the other's: the two halves of one diagonal.
    int missing[2];
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int v = 0; v < 3; ++v) {
            const int corner = CornerOf(p[t * 3 + v], x0, y0, x1, y1);
            if (corner < 0 || (seen & (1 << corner))) return false;
            seen |= 1 << corner;
            p_rQuad.aCorner[t * 3 + v] = corner;
        }
        missing[t] = 0;
        while (seen & (1 << missing[t])) ++missing[t];
    }
    if ((missing[0] ^ missing[1]) != 3) return false;
    p_rQuad.dX0 = x0;
    p_rQuad.dY0 = y0;
    p_rQuad.dX1 = x1;
    p_rQuad.dY1 = y1;
    p_rQuad.bWhole = ((p_eMode == GL_TRIANGLES && p_iCount == 6) ||
                      ((p_eMode == GL_TRIANGLE_STRIP || p_eMode == GL_TRIANGLE_FAN) && p_iCount == 4));
    return true;
}

// The pixels whose centres lie inside a rectangle, a hair inside its edges.
PixelRect CentresInside(double p_dX0, double p_dY0, double p_dX1, double p_dY1)
{
    const double eps = 1e-3;
    PixelRect r{(int)std::ceil(p_dX0 - 0.5 + eps), (int)std::ceil(p_dY0 - 0.5 + eps), (int)std::ceil(p_dX1 - 0.5 - eps),
                (int)std::ceil(p_dY1 - 0.5 - eps)};
    return r.Empty() ? PixelRect() : r;
}

// A rectangle textured from unit 0 alone, its texels laid on without turning.
bool ShapeOf(const Selectors& p_sel, const Quad& p_q, bool p_bOverwrites, QuadShape& p_rShape)
{
    const Mirror& m = M();
    if (!p_q.bWhole || !m.abTexture2D[0] || m.bTextureMatrix0) return false;
    for (int u = 1; u < kTextureUnits; ++u)
        if (m.abTexture2D[u]) return false;
    const TexInfo* t = Texture(p_sel.aTexture[0]);
    if (!t || t->runs.lRowStart.empty() || t->iW <= 0 || t->iH <= 0) return false;
    const ArrayState& tc = m.aArrays[kTexCoord0];
    ArrayView vt;
    if (!tc.bOn || tc.iSize < 2 || !ViewOf(tc, vt) || p_q.uLast >= vt.uLimit) return false;
    double u[4] = {}, v[4] = {};
    for (int i = 0; i < 6; ++i) {
        const uint8_t* tex = vt.pBase + p_q.aVertex[i] * vt.uStride;
        u[p_q.aCorner[i]] = Component(tex, tc.eType, 0) * t->iW;
        v[p_q.aCorner[i]] = Component(tex, tc.eType, 1) * t->iH;
    }
    // Corners: bit 0 right, bit 1 top. Columns change only across, rows
    // only up.
    const double eps = 1e-4;
    if (std::fabs(u[0] - u[2]) > eps || std::fabs(u[1] - u[3]) > eps || std::fabs(v[0] - v[1]) > eps ||
        std::fabs(v[2] - v[3]) > eps)
        return false;
    // Every vertex one colour, so that a row of one texel value is one colour.
    uint64_t colour = Mix(0x3c6ef372fe94f82bull, m.aArrays[kColor].bOn);
    if (m.aArrays[kColor].bOn) {
        ArrayView vc;
        if (!ViewOf(m.aArrays[kColor], vc) || p_q.uLast >= vc.uLimit) return false;
        const uint8_t* first = vc.pBase + p_q.aVertex[0] * vc.uStride;
        for (int i = 1; i < 6; ++i)
            if (std::memcmp(first, vc.pBase + p_q.aVertex[i] * vc.uStride, vc.uElement) != 0) return false;
        colour = HashBytes(colour, first, vc.uElement);
    }
    QuadShape& s = p_rShape;
    s.fX0 = (float)p_q.dX0;
    s.fX1 = (float)p_q.dX1;
    s.fY0 = (float)p_q.dY0;
    s.fY1 = (float)p_q.dY1;
    s.fU0 = (float)u[0];
    s.fU1 = (float)u[1];
    s.fV0 = (float)v[0];
    s.fV1 = (float)v[2];
    s.uTexture = p_sel.aTexture[0];
    s.clip = Reach();
    s.bOverwrites = p_bOverwrites;
    // All but x0, x1, u0 and u1: the state, the texture, the colour and the
    // rows.
    const uint64_t key = Mix(Mix(Mix(m.uLook, TextureVersion(s.uTexture)), colour), p_bOverwrites);
    const float rows[4] = {s.fY0, s.fY1, s.fV0, s.fV1};
    s.uKey = HashBytes(key, reinterpret_cast<const uint8_t*>(rows), sizeof(rows));
    s.bOn = true;
    return true;
}

}  // namespace

PixelRect Reach()
{
    PixelRect r = MirrorFrameRect().Within(ViewportRect());
    if (M().bScissor) r = r.Within(MirrorScissorBox());
    return r;
}

PixelRect DrawRect(GLenum p_eMode, const IndexRange& p_r)
{
    const Mirror& m = M();
    const PixelRect reach = Reach();
    const ArrayState& a = m.aArrays[kVertex];
    ArrayView view;
    if (!a.bOn) return PixelRect();
    // Skinned vertices land where the palette puts them: anywhere.
    if (m.bPalette || !ViewOf(a, view) || p_r.uMax >= view.uLimit) return reach;
    double mvp[16];
    ModelViewProjection(mvp);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (size_t i = p_r.uMin; i <= p_r.uMax; ++i) {
        const Point p = WindowPoint(view, a.eType, a.iSize, i, mvp);
        if (p.bBehind) return reach;
        x0 = std::min(x0, p.dX);
        y0 = std::min(y0, p.dY);
        x1 = std::max(x1, p.dX);
        y1 = std::max(y1, p.dY);
    }
    // A pixel is reached when its centre is inside; a line or a point
    // reaches around its vertices.
    double margin = 1.0;
    if (p_eMode == GL_POINTS) margin += std::ceil(PointSize(p_r) * 0.5);
    if (p_eMode == GL_LINES || p_eMode == GL_LINE_STRIP || p_eMode == GL_LINE_LOOP) margin += 1.0;
    const double limit = 1e8;
    PixelRect r{(int)std::max(-limit, std::floor(x0 - margin)), (int)std::max(-limit, std::floor(y0 - margin)),
                (int)std::min(limit, std::ceil(x1 + margin)), (int)std::min(limit, std::ceil(y1 + margin))};
    return r.Within(reach);
}

void DescribeDraw(const Selectors& p_sel, GLenum p_eMode, GLsizei p_iCount, const IndexRange& p_r,
                  DrawRecord& p_rRecord)
{
    p_rRecord.shape = QuadShape();
    p_rRecord.opaque = PixelRect();
    p_rRecord.bCoversFrame = false;
    Quad q;
    if (!FirstQuad(p_eMode, p_iCount, p_r, q)) return;
    const bool opaqueQuad = OpaqueFragments(p_sel, q.uFirst, q.uLast);
    const bool opaqueDraw = q.bWhole ? opaqueQuad : OpaqueFragments(p_sel, p_r.uMin, p_r.uMax);
    const PixelRect frame = MirrorFrameRect();
    // The first rectangle paints every pixel of the frame whatever was there:
    // from then on the frame's picture is what it draws.
    if (opaqueQuad && WritesOver(true) && CentresInside(q.dX0, q.dY0, q.dX1, q.dY1).Within(frame) == frame &&
        Reach() == frame)
        p_rRecord.bCoversFrame = true;
    if (q.bWhole && opaqueDraw && WritesOver(true))
        p_rRecord.opaque = CentresInside(q.dX0, q.dY0, q.dX1, q.dY1).Within(Reach());
    ShapeOf(p_sel, q, WritesOver(opaqueDraw), p_rRecord.shape);
}

}  // namespace mirror
}  // namespace detail
}  // namespace standin
