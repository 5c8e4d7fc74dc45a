#ifndef MATH_VEC3D_H
#define MATH_VEC3D_H

#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

namespace math {

// 3D vector of 16.16 components: positions, scales, directions and axes.
class Vec3D {
public:
    constexpr Vec3D() = default;
    constexpr Vec3D(Fixed p_x, Fixed p_y, Fixed p_z) : x(p_x), y(p_y), z(p_z) {}
    constexpr Vec3D(const Vec3D&) = default;
    constexpr Vec3D& operator=(const Vec3D&) = default;

    static const Vec3D ZERO;
    static const Vec3D ONE;
    static const Vec3D XAXIS;
    static const Vec3D YAXIS;
    static const Vec3D ZAXIS;

    Fixed DotProduct(const Vec3D& p_v) const { return x * p_v.x + y * p_v.y + z * p_v.z; }
    Vec3D CrossProduct(const Vec3D& p_v) const
    {
        return Vec3D(y * p_v.z - z * p_v.y, z * p_v.x - x * p_v.z, x * p_v.y - y * p_v.x);
    }
    // Wraps once the squared length reaches 32768 (length 181).
    Fixed LengthSquared() const { return x * x + y * y + z * z; }
    int IntLengthSquared() const;
    int IntLength() const;
    // Reduced-precision length: components counted in sixteenths, result a
    // multiple of 64 raw. Saturates near 11585.0 instead of wrapping.
    Fixed Length() const;
    // Unit vector; a vector too short to measure gives YAXIS.
    Vec3D Unit() const;
    // Scales to unit length and returns the length taken before; a vector
    // too short to measure is left unchanged and 0 is returned.
    Fixed Normalize();

    Vec3D operator-(const Vec3D& p_v) const { return Vec3D(x - p_v.x, y - p_v.y, z - p_v.z); }
    // The difference in x and y only.
    Vec2D operator-(const Vec2D& p_v) const { return Vec2D(x - p_v.x, y - p_v.y); }
    Vec3D operator-() const { return Vec3D(-x, -y, -z); }
    Vec3D operator*(Fixed p_s) const { return Vec3D(x * p_s, y * p_s, z * p_s); }
    Vec3D& operator*=(Fixed p_s)
    {
        x *= p_s;
        y *= p_s;
        z *= p_s;
        return *this;
    }
    // Multiply by the reciprocal of p_s; a zero divisor gives the zero vector.
    Vec3D operator/(Fixed p_s) const;
    Vec3D& operator/=(Fixed p_s);
    Vec3D& operator+=(const Vec3D& p_v)
    {
        x += p_v.x;
        y += p_v.y;
        z += p_v.z;
        return *this;
    }
    Vec3D& operator-=(const Vec3D& p_v)
    {
        x -= p_v.x;
        y -= p_v.y;
        z -= p_v.z;
        return *this;
    }
    Vec3D& operator+=(const Vec2D& p_v)
    {
        x += p_v.x;
        y += p_v.y;
        return *this;
    }
    void Interpolate(const Vec3D& p_a, const Vec3D& p_b, Fixed p_t);

    Fixed x;
    Fixed y;
    Fixed z;
};

static_assert(sizeof(Vec3D) == 12, "Vec3D is three 32-bit fields");

// p_v turned about Z by p_angle radians; z is kept.
Vec3D RotateZ(const Vec3D& p_v, Fixed p_angle);

}  // namespace math

#endif
