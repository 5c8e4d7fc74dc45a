/*
 * Product, transpose and inverse of a column-major 3x3 fixed-point matrix. Transpose and Inverse
 * assign the result of their Get versions, which build a separate matrix, so no element is
 * overwritten while still needed.
 */
#include "math/MATH_Matrix3.h"

namespace math {

const Matrix3 Matrix3::IDENTITY{};

Matrix3& Matrix3::SetIdentity()
{
    return *this = IDENTITY;
}

Matrix3& Matrix3::SetMatrix(const Fixed* p_pElements)
{
    for (int i = 0; i < 9; ++i) m_aElements[i] = p_pElements[i];
    return *this;
}

Matrix3& Matrix3::SetMatrix(const Matrix3& p_m)
{
    return SetMatrix(p_m.m_aElements);
}

Matrix3 Matrix3::operator*(const Matrix3& p_b) const
{
    Matrix3 r;
    // Column c of the result is this matrix applied to column c of p_b, so p_b acts first on a
    // vector.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[c * 3 + row] = m_aElements[row] * p_b[c * 3] + m_aElements[3 + row] * p_b[c * 3 + 1] +
                             m_aElements[6 + row] * p_b[c * 3 + 2];
    return r;
}

Matrix3 Matrix3::GetTranspose() const
{
    const Matrix3& m = *this;
    return Matrix3(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]);
}

Matrix3& Matrix3::Transpose()
{
    return *this = GetTranspose();
}

Matrix3 Matrix3::GetInverse() const
{
    const Matrix3& m = *this;
    // These three cofactors form the first column of the inverse and, weighted by m[0], m[3] and
    // m[6], also give the determinant.
    const Fixed c0 = m[4] * m[8] - m[7] * m[5];
    const Fixed c1 = m[7] * m[2] - m[8] * m[1];
    const Fixed c2 = m[5] * m[1] - m[4] * m[2];
    const Fixed det = m[3] * c1 + m[0] * c0 + m[6] * c2;
    // Raw -6 to 6 counts as singular. The caller gets no sign that the returned matrix was not
    // inverted.
    if (det.Raw() > -7 && det.Raw() < 7) return *this;
    return Matrix3(c0 / det, c1 / det, c2 / det, (m[5] * m[6] - m[8] * m[3]) / det, (m[8] * m[0] - m[2] * m[6]) / det,
                   (m[2] * m[3] - m[5] * m[0]) / det, (m[7] * m[3] - m[4] * m[6]) / det,
                   (m[1] * m[6] - m[7] * m[0]) / det, (m[4] * m[0] - m[1] * m[3]) / det);
}

Matrix3& Matrix3::Inverse()
{
    return *this = GetInverse();
}

}  // namespace math
