#ifndef MATH_VEC2D_H
#define MATH_VEC2D_H

#include "math/MATH_Fixed.h"

namespace math {

// 2D vector of 16.16 components: screen positions, sizes and directions.
class Vec2D {
public:
    constexpr Vec2D() = default;
    constexpr Vec2D(Fixed p_x, Fixed p_y) : x(p_x), y(p_y) {}

    static const Vec2D ZERO;
    static const Vec2D XAXIS;
    static const Vec2D YAXIS;

    Fixed DotProduct(const Vec2D& p_v) const { return x * p_v.x + y * p_v.y; }
    Vec2D operator-() const { return Vec2D(-x, -y); }
    Vec2D& operator*=(Fixed p_s)
    {
        x *= p_s;
        y *= p_s;
        return *this;
    }
    // Multiplies by the reciprocal of p_s; a zero divisor gives (0, 0).
    Vec2D& operator/=(Fixed p_s);
    void Interpolate(const Vec2D& p_a, const Vec2D& p_b, Fixed p_t);
    // Counter-clockwise by p_angle radians.
    void Rotate(Fixed p_angle);
    // Reduced-precision length: components counted in sixteenths.
    Fixed Length() const;
    int IntLength() const;
    // Unit vector; a vector too short to measure gives YAXIS.
    Vec2D Unit() const;
    // Scales to unit length; a vector too short to measure is left unchanged.
    void Normalize();

    Fixed x;
    Fixed y;
};

static_assert(sizeof(Vec2D) == 8, "Vec2D is two 32-bit fields");

}  // namespace math

#endif
