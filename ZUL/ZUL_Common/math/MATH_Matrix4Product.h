#ifndef MATH_MATRIX4PRODUCT_H
#define MATH_MATRIX4PRODUCT_H

// The two implementations behind Matrix4::operator*, visible so that tests
// can check that they agree bit for bit.

#include "math/MATH_Fixed.h"

namespace math {
namespace product {

// p_pOut = p_pA * p_pB, both column-major 4x4; p_pOut must not alias the inputs.
void MultiplyScalar(const Fixed* p_pA, const Fixed* p_pB, Fixed* p_pOut);
// The same with AVX2 when the processor has it, otherwise the scalar code.
void MultiplyVector(const Fixed* p_pA, const Fixed* p_pB, Fixed* p_pOut);
bool HasVectorPath();

} // namespace product
} // namespace math

#endif
