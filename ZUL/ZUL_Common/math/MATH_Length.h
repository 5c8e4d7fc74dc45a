#ifndef MATH_LENGTH_H
#define MATH_LENGTH_H

// Shared length helpers of the vector types.

#include <cstdint>

#include "math/MATH_Fixed.h"

namespace math {

// The reduced-precision length of a vector: each component is cut to
// sixteenths, the squares are summed, and the root is scaled back. The sum is
// taken in 64 bits and saturates, so long vectors never wrap to nonsense.
Fixed SixteenthsLength(const Fixed* p_pComponents, int p_iCount);

// Sqrt(n shifted left 16) shifted right 16, for integer squared lengths.
int IntSqrt(int p_iSquared);

// Component-wise wrapping sum of integer squares, as the plain-int lengths use.
int IntSquares(const Fixed* p_pComponents, int p_iCount);

}  // namespace math

#endif
