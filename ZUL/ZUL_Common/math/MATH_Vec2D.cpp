/*
 * Implements the 2D vector operations that need trigonometry, a length or a reciprocal. Scaling to
 * unit length measures once and multiplies by the reciprocal; Unit and Normalize differ in what a
 * zero measured length gives.
 */
#include "math/MATH_Vec2D.h"

#include "math/MATH_Length.h"
#include "math/MATH_Trig.h"

namespace math {

const Vec2D Vec2D::ZERO{Fixed(), Fixed()};
const Vec2D Vec2D::XAXIS{Fixed(1), Fixed()};
const Vec2D Vec2D::YAXIS{Fixed(), Fixed(1)};

Vec2D& Vec2D::operator/=(Fixed p_s)
{
    return *this *= Reciprocal(p_s);
}

void Vec2D::Interpolate(const Vec2D& p_a, const Vec2D& p_b, Fixed p_t)
{
    // p_t is not clamped, so values outside 0..1 extrapolate. Either input may be this vector, as
    // each component reads only its own counterpart.
    x = p_a.x + (p_b.x - p_a.x) * p_t;
    y = p_a.y + (p_b.y - p_a.y) * p_t;
}

void Vec2D::Rotate(Fixed p_angle)
{
    const Fixed c = Cos(p_angle);
    const Fixed s = Sin(p_angle);
    // The y line needs x as it was before the line above it overwrites x.
    const Fixed oldX = x;
    x = c * oldX - s * y;
    y = s * oldX + c * y;
}

Fixed Vec2D::Length() const
{
    const Fixed c[2] = {x, y};
    return SixteenthsLength(c, 2);
}

int Vec2D::IntLength() const
{
    const Fixed c[2] = {x, y};
    return IntSqrt(IntSquares(c, 2));
}

Vec2D Vec2D::Unit() const
{
    const Fixed len = Length();
    if (len == Fixed()) return YAXIS;
    Vec2D v = *this;
    v *= Reciprocal(len);
    return v;
}

void Vec2D::Normalize()
{
    const Fixed len = Length();
    if (len != Fixed()) *this *= Reciprocal(len);
}

}  // namespace math
