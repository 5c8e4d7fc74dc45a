#ifndef MATH_QUATERNION_H
#define MATH_QUATERNION_H

#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix3.h"
#include "math/MATH_Matrix33.h"
#include "math/MATH_Vec3D.h"

namespace math {

// Orientation as a 16.16 quaternion, scalar part first. Only Normalize and
// SlerpTo renormalise.
class Quaternion {
public:
    // The identity (1, 0, 0, 0).
    constexpr Quaternion() : w(1), x(), y(), z() {}
    constexpr Quaternion(Fixed p_w, Fixed p_x, Fixed p_y, Fixed p_z) : w(p_w), x(p_x), y(p_y), z(p_z) {}
    // Rotation by p_angle radians about a unit axis.
    Quaternion(const Vec3D& p_axis, Fixed p_angle);
    // Rotation about X by p_b, then about Z by p_c, then about Y by p_a.
    Quaternion(Fixed p_a, Fixed p_b, Fixed p_c);
    // Rotation of a column-major rotation matrix.
    explicit Quaternion(const Matrix33& p_m);

    Matrix33 ToMatrix33() const;
    Matrix3 ToMatrix3() const;
    // The same rotation values in row order (the transpose of ToMatrix33).
    operator Matrix33() const;

    Quaternion operator+(const Quaternion& p_q) const { return Quaternion(w + p_q.w, x + p_q.x, y + p_q.y, z + p_q.z); }
    Quaternion operator-(const Quaternion& p_q) const { return Quaternion(w - p_q.w, x - p_q.x, y - p_q.y, z - p_q.z); }
    Quaternion& operator+=(const Quaternion& p_q) { return *this = *this + p_q; }
    // Hamilton product this * q in eight 16.16 multiplications.
    Quaternion operator*(const Quaternion& p_q) const;
    Quaternion& operator*=(const Quaternion& p_q) { return *this = *this * p_q; }
    // Conjugate over the squared norm; a squared norm below 1 raw gives zeros.
    Quaternion Inverse() const;
    // p_v rotated by this quaternion.
    Vec3D operator*(const Vec3D& p_v) const;
    // Divides by the length; a zero quaternion stays zero.
    void Normalize();
    // Spherical interpolation from this (t = 0) to p_target (t = 1), normalised.
    Quaternion SlerpTo(const Quaternion& p_target, Fixed p_t, bool p_bShortestPath) const;

    Fixed w;
    Fixed x;
    Fixed y;
    Fixed z;
};

static_assert(sizeof(Quaternion) == 16, "Quaternion is four 32-bit fields");

}  // namespace math

#endif
