#ifndef MATH_MATRIX4PRODUCT_H
#define MATH_MATRIX4PRODUCT_H

// The implementations behind Matrix4::operator*, visible so that tests
// can check that they agree bit for bit.

#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"

namespace math {
namespace product {

// p_pOut = p_pA * p_pB, both column-major 4x4; p_pOut must not alias the inputs.
void MultiplyScalar(const Fixed* p_pA, const Fixed* p_pB, Fixed* p_pOut);
// Whether Matrix4::operator* runs vector code (AVX-512 or AVX2) here.
bool HasVectorPath();
// One given path: 0 scalar, 1 AVX2, 2 AVX-512; a path the processor lacks
// falls back to the scalar code.
void MultiplyEach(const Fixed* p_pA, const Fixed* p_pB, Fixed* p_pOut, int p_iPath);

}  // namespace product
}  // namespace math

#endif
