#ifndef MATH_MATRIX33_H
#define MATH_MATRIX33_H

#include "math/MATH_Fixed.h"

namespace math {

// The 3x3 rotation a Quaternion produces and consumes: nine 16.16 values,
// column-major (index = column * 3 + row). Zero when default-constructed.
struct Matrix33 {
    Fixed& operator[](int p_iIndex) { return m_aElements[p_iIndex]; }
    const Fixed& operator[](int p_iIndex) const { return m_aElements[p_iIndex]; }

    Fixed m_aElements[9];
};

static_assert(sizeof(Matrix33) == 36, "Matrix33 is nine 32-bit fields");

}  // namespace math

#endif
