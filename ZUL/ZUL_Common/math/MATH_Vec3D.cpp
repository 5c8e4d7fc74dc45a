/*
 * Implements the 3D counterparts of the vector operations that need a length, a reciprocal or
 * trigonometry. Lengths come from shared helpers that take the components as an array, and
 * division and unit scaling go through one reciprocal followed by three multiplications.
 */
#include "math/MATH_Vec3D.h"

#include "math/MATH_Length.h"
#include "math/MATH_Trig.h"

namespace math {

const Vec3D Vec3D::ZERO{Fixed(), Fixed(), Fixed()};
const Vec3D Vec3D::ONE{Fixed(1), Fixed(1), Fixed(1)};
const Vec3D Vec3D::XAXIS{Fixed(1), Fixed(), Fixed()};
const Vec3D Vec3D::YAXIS{Fixed(), Fixed(1), Fixed()};
const Vec3D Vec3D::ZAXIS{Fixed(), Fixed(), Fixed(1)};

int Vec3D::IntLengthSquared() const
{
    const Fixed c[3] = {x, y, z};
    return IntSquares(c, 3);
}

int Vec3D::IntLength() const
{
    return IntSqrt(IntLengthSquared());
}

Fixed Vec3D::Length() const
{
    const Fixed c[3] = {x, y, z};
    return SixteenthsLength(c, 3);
}

Vec3D Vec3D::Unit() const
{
    const Fixed len = Length();
    // Tests the measured length, not the components, so a tiny nonzero vector can also end up as
    // YAXIS.
    if (len == Fixed()) return YAXIS;
    return *this * Reciprocal(len);
}

Fixed Vec3D::Normalize()
{
    const Fixed len = Length();
    if (len != Fixed()) *this *= Reciprocal(len);
    // Returns the old length, so a caller can tell from 0 that the vector was not scaled.
    return len;
}

Vec3D Vec3D::operator/(Fixed p_s) const
{
    return *this * Reciprocal(p_s);
}

Vec3D& Vec3D::operator/=(Fixed p_s)
{
    return *this *= Reciprocal(p_s);
}

void Vec3D::Interpolate(const Vec3D& p_a, const Vec3D& p_b, Fixed p_t)
{
    // As p_t is not clamped, 0 gives p_a, 1 gives p_b and 2 goes as far again beyond p_b.
    x = p_a.x + (p_b.x - p_a.x) * p_t;
    y = p_a.y + (p_b.y - p_a.y) * p_t;
    z = p_a.z + (p_b.z - p_a.z) * p_t;
}

Vec3D RotateZ(const Vec3D& p_v, Fixed p_angle)
{
    const Fixed c = Cos(p_angle);
    const Fixed s = Sin(p_angle);
    // Builds a new vector from the untouched input, so no component has to be saved first.
    return Vec3D(c * p_v.x - s * p_v.y, s * p_v.x + c * p_v.y, p_v.z);
}

}  // namespace math
