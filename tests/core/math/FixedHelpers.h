#pragma once
// Shorthands the math tests build their values with.
#include <cstdint>

#include "math/MATH_Fixed.h"
#include "math/MATH_Vec3D.h"

namespace mathtest {

// A fixed-point value from its raw 16.16 bits.
inline math::Fixed R(int32_t p_iRaw)
{
    return math::Fixed::FromRaw(p_iRaw);
}

// A fixed-point value converted from a float.
inline math::Fixed F(float p_f)
{
    return math::Fixed(p_f);
}

inline math::Vec3D V3(float x, float y, float z)
{
    return math::Vec3D(math::Fixed(x), math::Fixed(y), math::Fixed(z));
}

}  // namespace mathtest
