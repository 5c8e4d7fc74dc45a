/*
 * Adds up how many pixels drawn triangles cover, without rasterising them. AddTriangles maps the
 * corners of each triangle to the screen, and ClippedArea cuts it against the visible rectangle
 * one edge at a time and measures what is left. The sums are static and run on until Reset, so a
 * measurement starts with Reset and reads the totals afterwards. Overlapping triangles count in
 * full, as each area is taken by itself.
 */
#include "gfx/common/GFX_PixelTally.h"

#include <cmath>
#include <cstring>

#include "gfx/common/GFX_ScreenMapping.h"
#include "gfx/common/GFX_State.h"

namespace gfx {

bool PixelTally::s_bOn = false;
double PixelTally::s_dBlended = 0.0;
double PixelTally::s_dOpaque = 0.0;
uint32_t PixelTally::s_uDraws = 0;

namespace {

// A triangle clipped by four edges has at most seven corners.
const int kMaxCorners = 8;

// The part of the polygon p_pIn (p_iCount corners, x and y each) whose
// coordinate p_iAxis (0 x, 1 y) is at least p_dLimit (p_bAbove) or at most
// it, into p_pOut; its corner count.
int ClipEdge(const double* p_pIn, int p_iCount, double* p_pOut, int p_iAxis, double p_dLimit, bool p_bAbove)
{
    int n = 0;
    for (int i = 0; i < p_iCount; ++i) {
        const double* a = p_pIn + 2 * i;
        const double* b = p_pIn + 2 * ((i + 1) % p_iCount);
        const bool aIn = p_bAbove ? a[p_iAxis] >= p_dLimit : a[p_iAxis] <= p_dLimit;
        const bool bIn = p_bAbove ? b[p_iAxis] >= p_dLimit : b[p_iAxis] <= p_dLimit;
        if (aIn && n < kMaxCorners) {
            p_pOut[2 * n] = a[0];
            p_pOut[2 * n + 1] = a[1];
            ++n;
        }
        if (aIn != bIn && n < kMaxCorners) {
            // The ends lie on different sides of the limit, so the divisor is not zero. From x =
            // -2 to x = 6 with the limit at 0, t is 2 / 8 = 0.25.
            const double t = (p_dLimit - a[p_iAxis]) / (b[p_iAxis] - a[p_iAxis]);
            p_pOut[2 * n] = a[0] + t * (b[0] - a[0]);
            p_pOut[2 * n + 1] = a[1] + t * (b[1] - a[1]);
            ++n;
        }
    }
    return n;
}

}  // namespace

void PixelTally::Reset()
{
    s_dBlended = 0.0;
    s_dOpaque = 0.0;
    s_uDraws = 0;
}

double PixelTally::ClippedArea(const double* p_pCorners, double p_dX0, double p_dY0, double p_dX1, double p_dY1)
{
    double a[2 * kMaxCorners], b[2 * kMaxCorners];
    for (int i = 0; i < 6; ++i) a[i] = p_pCorners[i];
    // The cuts pass the polygon back and forth between the two buffers, and as there are four of
    // them the result ends in a.
    int n = ClipEdge(a, 3, b, 0, p_dX0, true);
    n = ClipEdge(b, n, a, 0, p_dX1, false);
    n = ClipEdge(a, n, b, 1, p_dY0, true);
    n = ClipEdge(b, n, a, 1, p_dY1, false);
    double twice = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // Shoelace sum, whose sign depends on the winding, hence fabs below. The triangle (0,0),
        // (4,0), (0,4) cut to [0,2] x [0,2] sums to 8, an area of 4; fewer than three corners give
        // 0.
        twice += a[2 * i] * a[2 * j + 1] - a[2 * j] * a[2 * i + 1];
    }
    return std::fabs(twice) / 2.0;
}

void PixelTally::AddTriangles(const void* p_pVerts, uint32_t p_uStride, uint32_t p_uNumVerts,
                              const uint16_t* p_puIndices, uint32_t p_uNumIndices, uint32_t p_uBase,
                              const math::Matrix4& p_mWorld, bool p_bBlended, const int16_t* p_aScissor)
{
    const State* s = State::m_pInstance;
    if (!s_bOn || s == nullptr || p_pVerts == nullptr) return;
    const ScreenMapping mapping(*s, p_mWorld);
    const double w = mapping.Width(), h = mapping.Height();
    double x0 = 0.0, y0 = 0.0, x1 = w, y1 = h;
    if (p_aScissor != nullptr) {
        x0 = std::fmax(x0, p_aScissor[0]);
        y0 = std::fmax(y0, p_aScissor[1]);
        x1 = std::fmin(x1, double(p_aScissor[0]) + p_aScissor[2]);
        y1 = std::fmin(y1, double(p_aScissor[1]) + p_aScissor[3]);
    }
    // A draw with nothing visible still counts as a draw but adds no area.
    if (x1 <= x0 || y1 <= y0) {
        ++s_uDraws;
        return;
    }
    const uint8_t* verts = static_cast<const uint8_t*>(p_pVerts);
    const uint32_t count = p_puIndices != nullptr ? p_uNumIndices : p_uNumVerts;
    double area = 0.0;
    // Adding 2 to t instead of taking it from count keeps a small count from wrapping below zero.
    // Leftovers are dropped: 7 indices make two triangles.
    for (uint32_t t = 0; t + 2 < count; t += 3) {
        double corners[6];
        bool whole = true;
        for (int k = 0; k < 3 && whole; ++k) {
            // An index below p_uBase wraps to a huge unsigned value, such as 3 - 5 = 4294967294,
            // and so fails the range test that follows.
            const uint32_t i = p_puIndices != nullptr ? uint32_t(p_puIndices[t + k]) - p_uBase : t + k;
            whole = i < p_uNumVerts;
            if (!whole) break;
            int32_t pos[3];
            std::memcpy(pos, verts + size_t(i) * p_uStride, sizeof(pos));
            mapping.Map(pos[0] / 65536.0, pos[1] / 65536.0, pos[2] / 65536.0, corners[2 * k], corners[2 * k + 1]);
        }
        if (whole) area += ClippedArea(corners, x0, y0, x1, y1);
    }
    (p_bBlended ? s_dBlended : s_dOpaque) += area;
    ++s_uDraws;
}

}  // namespace gfx
