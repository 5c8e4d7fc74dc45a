/*
 * Culls spheres and boxes against six planes. Update derives the planes from sums and differences
 * of the matrix rows, and both tests stop at the first plane that rejects the volume. The box test
 * is conservative: a box outside the frustum but not wholly behind a single plane still passes.
 */
#include "math/MATH_Frustum.h"

namespace math {

namespace {

struct Row {
    Fixed a, b, c, d;
};

Row GetRow(const Matrix4& p_m, int p_iRow)
{
    // Storage is by columns, so a row is gathered in strides of 4: row 2 is elements 2, 6, 10 and
    // 14.
    return Row{p_m[p_iRow], p_m[4 + p_iRow], p_m[8 + p_iRow], p_m[12 + p_iRow]};
}

Row Add(const Row& p, const Row& q)
{
    return Row{p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d};
}
Row Sub(const Row& p, const Row& q)
{
    return Row{p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d};
}

// A normal of length 0 gives a zero plane (the division yields 0), which
// never rejects anything.
Plane Normalised(const Row& p_row)
{
    Plane plane;
    plane.normal = Vec3D(p_row.a, p_row.b, p_row.c);
    const Fixed f = Fixed(1) / plane.normal.Length();
    plane.normal *= f;
    // Scaling d by the same factor as the normal keeps the plane in place.
    plane.d = p_row.d * f;
    return plane;
}

}  // namespace

Frustum::Frustum()
{
    Update(Matrix4::IDENTITY);
}

void Frustum::Update(const Matrix4& p_m)
{
    const Row r0 = GetRow(p_m, 0), r1 = GetRow(p_m, 1), r2 = GetRow(p_m, 2), r3 = GetRow(p_m, 3);
    // Row 2 alone as the near plane fits a clip depth from 0 to w, while x and y run from -w to w.
    m_aPlanes[0] = Normalised(r2);
    m_aPlanes[1] = Normalised(Sub(r3, r2));
    m_aPlanes[2] = Normalised(Add(r3, r0));
    m_aPlanes[3] = Normalised(Sub(r3, r0));
    m_aPlanes[4] = Normalised(Sub(r3, r1));
    m_aPlanes[5] = Normalised(Add(r3, r1));
}

bool Frustum::Intersects(const BoundingSphere& p_sphere) const
{
    for (const Plane& plane : m_aPlanes)
        if (plane.GetDistance(p_sphere.centre) < -p_sphere.radius) return false;
    return true;
}

bool Frustum::Intersects(const AxisAlignedBox& p_box) const
{
    for (const Plane& plane : m_aPlanes)
        if (plane.GetDistance(p_box.GetPVertex(plane.normal)) < Fixed()) return false;
    return true;
}

}  // namespace math
