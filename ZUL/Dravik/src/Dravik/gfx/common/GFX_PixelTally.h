#ifndef GFX_PIXELTALLY_H
#define GFX_PIXELTALLY_H

#include <cstdint>

#include "math/MATH_Matrix4.h"

namespace gfx {

// The pixels the draws cover, for a benchmark that asks what a frame costs a
// software renderer: each triangle drawn, placed by the render state's
// projection and view and the draw's world matrix, clipped to the viewport
// and, when the draw's scissor test is on, to its scissor rectangle, adds
// its area in pixels, apart for blended and unblended draws. Off unless
// turned on; the 2D batcher and the particle batch report what they draw.
// It reads the vertices the draw hands over, so it costs nothing when off
// and allocates nothing when on.
class PixelTally {
public:
    static void SetOn(bool p_bOn) { s_bOn = p_bOn; }
    static bool IsOn() { return s_bOn; }
    // Zeroes the sums.
    static void Reset();
    static double Blended() { return s_dBlended; }
    static double Opaque() { return s_dOpaque; }
    static uint32_t Draws() { return s_uDraws; }

    // One draw of triangles: p_uNumIndices indices (three a triangle) into
    // the vertices at p_pVerts, each with its position (x, y, z in 16.16)
    // at its start and p_uStride bytes after the one before; an index is
    // taken less p_uBase, and one out of the p_uNumVerts vertices is skipped.
    // Without indices the vertices are taken in order. p_aScissor is the
    // scissor rectangle in screen pixels (x, y, width, height, top-left
    // origin) or null when the test is off.
    static void AddTriangles(const void* p_pVerts, uint32_t p_uStride, uint32_t p_uNumVerts,
                             const uint16_t* p_puIndices, uint32_t p_uNumIndices, uint32_t p_uBase,
                             const math::Matrix4& p_mWorld, bool p_bBlended, const int16_t* p_aScissor);

    // The area of the triangle (x, y of each corner) inside the rectangle
    // [p_dX0, p_dX1] x [p_dY0, p_dY1].
    static double ClippedArea(const double* p_pCorners, double p_dX0, double p_dY0, double p_dX1, double p_dY1);

private:
    static bool s_bOn;
    static double s_dBlended;
    static double s_dOpaque;
    static uint32_t s_uDraws;
};

}  // namespace gfx

#endif
