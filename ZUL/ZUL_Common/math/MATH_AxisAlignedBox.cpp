/*
 * Fixed-point box held as a minimum and a maximum corner. The two-corner constructor sorts each
 * axis, and the other methods rely on that order without checking it.
 */
#include "math/MATH_AxisAlignedBox.h"

namespace math {

namespace {
Fixed Min(Fixed a, Fixed b)
{
    return a < b ? a : b;
}
Fixed Max(Fixed a, Fixed b)
{
    return a < b ? b : a;
}
Fixed Midpoint(Fixed p_lo, Fixed p_hi)
{
    // Halving the difference rather than the sum keeps two large coordinates of the same sign from
    // wrapping. The shift rounds down: raw 3 and 6 give 3 + (3 >> 1) = 4.
    return p_lo + Fixed::FromRaw((p_hi - p_lo).Raw() >> 1);
}
}  // namespace

AxisAlignedBox::AxisAlignedBox(const Vec3D& p_a, const Vec3D& p_b)
    : min(Min(p_a.x, p_b.x), Min(p_a.y, p_b.y), Min(p_a.z, p_b.z)),
      max(Max(p_a.x, p_b.x), Max(p_a.y, p_b.y), Max(p_a.z, p_b.z))
{
}

void AxisAlignedBox::GetVertices(Vec3D* p_pOut) const
{
    // The bits of i select the corner: i = 5 (binary 101) gives max.x, min.y, max.z.
    for (int i = 0; i < 8; ++i)
        p_pOut[i] = Vec3D((i & 4) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 1) ? max.z : min.z);
}

Vec3D AxisAlignedBox::GetPVertex(const Vec3D& p_n) const
{
    return Vec3D(p_n.x < Fixed() ? min.x : max.x, p_n.y < Fixed() ? min.y : max.y, p_n.z < Fixed() ? min.z : max.z);
}

Vec3D AxisAlignedBox::GetNVertex(const Vec3D& p_n) const
{
    // A zero component picks min here and max in GetPVertex, so the two results stay diagonally
    // opposite.
    return Vec3D(p_n.x < Fixed() ? max.x : min.x, p_n.y < Fixed() ? max.y : min.y, p_n.z < Fixed() ? max.z : min.z);
}

bool AxisAlignedBox::ContainsPoint(const Vec3D& p_point) const
{
    return min.x <= p_point.x && p_point.x < max.x && min.y <= p_point.y && p_point.y < max.y && min.z <= p_point.z &&
           p_point.z < max.z;
}

bool AxisAlignedBox::Intersects(const AxisAlignedBox& p_box) const
{
    return p_box.max.x >= min.x && max.x >= p_box.min.x && p_box.max.y >= min.y && max.y >= p_box.min.y &&
           p_box.max.z >= min.z && max.z >= p_box.min.z;
}

Vec3D AxisAlignedBox::GetPos() const
{
    return Vec3D(Midpoint(min.x, max.x), Midpoint(min.y, max.y), Midpoint(min.z, max.z));
}

void AxisAlignedBox::Translate(const Vec3D& p_v)
{
    min += p_v;
    max += p_v;
}

}  // namespace math
