#ifndef MATH_FIXEDABS_H
#define MATH_FIXEDABS_H

// The magnitude of a fixed-point value, for the math sources that need it.
// Kept out of MATH_Fixed.h: a public math::Abs would be found by argument-
// dependent lookup beside the Abs helpers other libraries keep for Fixed.

#include "math/MATH_Fixed.h"

namespace math {

inline Fixed Abs(Fixed p_v)
{
    return p_v < Fixed() ? -p_v : p_v;
}

}  // namespace math

#endif
