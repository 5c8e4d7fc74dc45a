/*
 * Length and integer root helpers that scale their input to suit the fixed-point Sqrt and scale
 * the root back.
 */
#include "math/MATH_Length.h"

namespace math {

Fixed SixteenthsLength(const Fixed* p_pComponents, int p_iCount)
{
    int64_t sum = 0;
    for (int i = 0; i < p_iCount; ++i) {
        const int64_t c = p_pComponents[i].Raw() >> 12;
        sum += c * c;
    }
    // For (3, 4) the components are 48 and 64 and the sum is 6400. The shift leaves raw 400, whose
    // root is raw 5120, and << 6 gives raw 327680, which is 5.
    sum >>= 4;
    if (sum > INT32_MAX) sum = INT32_MAX;
    const Fixed root = Fixed::FromRaw(static_cast<int32_t>(sum)).Sqrt();
    return Fixed::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(root.Raw()) << 6));
}

int IntSqrt(int p_iSquared)
{
    const Fixed shifted = Fixed::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(p_iSquared) << 16));
    return shifted.Sqrt().ToInt();
}

int IntSquares(const Fixed* p_pComponents, int p_iCount)
{
    uint32_t sum = 0;
    for (int i = 0; i < p_iCount; ++i) {
        const int32_t c = p_pComponents[i].ToInt();
        sum += static_cast<uint32_t>(c) * static_cast<uint32_t>(c);
    }
    return static_cast<int32_t>(sum);
}

}  // namespace math
