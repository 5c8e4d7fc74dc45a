/*
 * Holds four 16.16 values as plain public data in x, y, z, w order, with a shared zero constant
 * and no arithmetic.
 */
#ifndef MATH_VEC4D_H
#define MATH_VEC4D_H

#include "math/MATH_Fixed.h"

namespace math {

// Four 16.16 components, mostly colour quadruples.
class Vec4D {
public:
    constexpr Vec4D() = default;
    constexpr Vec4D(Fixed p_x, Fixed p_y, Fixed p_z, Fixed p_w) : x(p_x), y(p_y), z(p_z), w(p_w) {}

    static const Vec4D ZERO;

    Fixed x;
    Fixed y;
    Fixed z;
    Fixed w;
};

// Stops the build if a new field or a virtual method changes the size.
static_assert(sizeof(Vec4D) == 16, "Vec4D is four 32-bit fields");

}  // namespace math

#endif
