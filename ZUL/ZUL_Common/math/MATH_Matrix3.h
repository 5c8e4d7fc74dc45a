#ifndef MATH_MATRIX3_H
#define MATH_MATRIX3_H

#include "math/MATH_Fixed.h"

namespace math {

// 3x3 linear part of a transform, column-major (index = column * 3 + row).
class Matrix3 {
public:
    static const Matrix3 IDENTITY;

    // The identity.
    constexpr Matrix3()
        : m_aElements{Fixed(1), Fixed(), Fixed(), Fixed(), Fixed(1), Fixed(), Fixed(), Fixed(), Fixed(1)}
    {
    }
    constexpr Matrix3(Fixed p_0, Fixed p_1, Fixed p_2, Fixed p_3, Fixed p_4, Fixed p_5, Fixed p_6, Fixed p_7, Fixed p_8)
        : m_aElements{p_0, p_1, p_2, p_3, p_4, p_5, p_6, p_7, p_8}
    {
    }

    Fixed& operator[](int p_iIndex) { return m_aElements[p_iIndex]; }
    const Fixed& operator[](int p_iIndex) const { return m_aElements[p_iIndex]; }

    Matrix3& SetIdentity();
    Matrix3& SetMatrix(const Fixed* p_pElements);
    Matrix3& SetMatrix(const Matrix3& p_m);
    Matrix3 operator*(const Matrix3& p_b) const;
    Matrix3 GetTranspose() const;
    Matrix3& Transpose();
    // Cofactors over the determinant; a determinant below 7 raw in
    // magnitude gives an unchanged copy.
    Matrix3 GetInverse() const;
    Matrix3& Inverse();

    Fixed m_aElements[9];
};

static_assert(sizeof(Matrix3) == 36, "Matrix3 is nine 32-bit fields");

}  // namespace math

#endif
