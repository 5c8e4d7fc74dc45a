/*
 * Inverts 4x4 fixed-point transforms in two ways, both by multiplying cofactors by the reciprocal
 * of the determinant. The affine path works on the upper-left 3x3 and then derives the
 * translation, while the general path uses all sixteen elements through 2x2 sub-determinants of
 * the upper and lower rows. Both build the result in a separate matrix and hand back the input
 * when the determinant comes out as zero, with no other signal to the caller.
 */
#include "math/MATH_Matrix4.h"

namespace math {

Matrix4 Matrix4::GetInverse() const
{
    const Fixed* m = m_aElements;
    // Products are cut to 16.16 step by step, so a small basis can reach zero here: a uniform
    // scale of 1/64 has determinant 1/262144, below the smallest step of 1/65536.
    const Fixed det = m[0] * m[5] * m[10] + m[4] * m[9] * m[2] + m[8] * m[1] * m[6] + (-m[5]) * m[8] * m[2] +
                      (-m[4]) * m[1] * m[10] + (-m[0]) * m[9] * m[6];
    if (det == Fixed()) return *this;

    const Fixed r = Reciprocal(det);
    Matrix4 inv;
    Fixed* o = inv.m_aElements;
    o[0] = (m[5] * m[10] - m[9] * m[6]) * r;
    o[1] = (m[9] * m[2] - m[1] * m[10]) * r;
    o[2] = (m[1] * m[6] - m[5] * m[2]) * r;
    o[4] = (m[8] * m[6] - m[4] * m[10]) * r;
    o[5] = (m[0] * m[10] - m[8] * m[2]) * r;
    o[6] = (m[4] * m[2] - m[0] * m[6]) * r;
    o[8] = (m[4] * m[9] - m[8] * m[5]) * r;
    o[9] = (m[8] * m[1] - m[0] * m[9]) * r;
    o[10] = (m[0] * m[5] - m[4] * m[1]) * r;
    // The new translation is -(inverse 3x3 * old translation), so the 3x3 part of o must be filled
    // first. A uniform scale of 2 with x translation 6 gives o[0] = 0.5 and o[12] = -3.
    for (int row = 0; row < 3; ++row) o[12 + row] = -(m[12] * o[row]) - (m[13] * o[4 + row]) - (m[14] * o[8 + row]);
    o[3] = o[7] = o[11] = Fixed();
    o[15] = Fixed(1);
    return inv;
}

Matrix4& Matrix4::Inverse()
{
    return *this = GetInverse();
}

Matrix4 Matrix4::GetInverseSlow() const
{
    // a(r, c) is row r, column c.
    const Fixed* m = m_aElements;
    auto a = [m](int r, int c) { return m[c * 4 + r]; };

    // 2x2 sub-determinants of rows 0-1 and of rows 2-3.
    const Fixed s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    const Fixed s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    const Fixed s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    const Fixed s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    const Fixed s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    const Fixed s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    const Fixed c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    const Fixed c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    const Fixed c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    const Fixed c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    const Fixed c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    const Fixed c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);

    // Adjugate, b(r, c) = cofactor of a(c, r).
    Fixed b[4][4];
    // Result columns 0 and 1 leave out one upper row and use the c terms; columns 2 and 3 leave
    // out one lower row and use the s terms.
    b[0][0] = a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3;
    b[0][1] = -(a(0, 1) * c5) + a(0, 2) * c4 - a(0, 3) * c3;
    b[0][2] = a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3;
    b[0][3] = -(a(2, 1) * s5) + a(2, 2) * s4 - a(2, 3) * s3;
    b[1][0] = -(a(1, 0) * c5) + a(1, 2) * c2 - a(1, 3) * c1;
    b[1][1] = a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1;
    b[1][2] = -(a(3, 0) * s5) + a(3, 2) * s2 - a(3, 3) * s1;
    b[1][3] = a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1;
    b[2][0] = a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0;
    b[2][1] = -(a(0, 0) * c4) + a(0, 1) * c2 - a(0, 3) * c0;
    b[2][2] = a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0;
    b[2][3] = -(a(2, 0) * s4) + a(2, 1) * s2 - a(2, 3) * s0;
    b[3][0] = -(a(1, 0) * c3) + a(1, 1) * c1 - a(1, 2) * c0;
    b[3][1] = a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0;
    b[3][2] = -(a(3, 0) * s3) + a(3, 1) * s1 - a(3, 2) * s0;
    b[3][3] = a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0;

    // Expansion along column 0: a(r, 0) with its cofactor b(0, r).
    const Fixed det = a(0, 0) * b[0][0] + a(1, 0) * b[0][1] + a(2, 0) * b[0][2] + a(3, 0) * b[0][3];
    if (det == Fixed()) return *this;
    const Fixed r = Reciprocal(det);
    Matrix4 inv;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) inv[col * 4 + row] = b[row][col] * r;
    return inv;
}

}  // namespace math
