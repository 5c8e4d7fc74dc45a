#ifndef MATH_TRIG_H
#define MATH_TRIG_H

// Table trigonometry on 16.16 angles in radians: no float arithmetic, one
// 64-bit division and one linear interpolation per call.

#include "math/MATH_Fixed.h"

namespace math {

// Raw angle constants; 2*pi is not exactly twice pi in raw units.
constexpr Fixed FIXED_HALF_PI = Fixed::FromRaw(102944);
constexpr Fixed FIXED_PI = Fixed::FromRaw(205887);
constexpr Fixed FIXED_THREE_HALF_PI = Fixed::FromRaw(308831);
constexpr Fixed FIXED_TWO_PI = Fixed::FromRaw(411775);

Fixed Sin(Fixed p_angle);
Fixed Cos(Fixed p_angle);
Fixed SinDeg(Fixed p_degrees);
Fixed CosDeg(Fixed p_degrees);
// Arcsine in -pi/2..pi/2; arguments beyond +-1 clamp to +-pi/2.
Fixed ASin(Fixed p_sine);
Fixed ACos(Fixed p_cosine);
// Angle of the vector (x, y) in (-pi/2, 3pi/2]. The length of (x, y) must
// stay below 181.0, as the squares are taken in 16.16.
Fixed ATan2(Fixed p_y, Fixed p_x);
inline Fixed Sqrt(Fixed p_value)
{
    return p_value.Sqrt();
}

}  // namespace math

#endif
