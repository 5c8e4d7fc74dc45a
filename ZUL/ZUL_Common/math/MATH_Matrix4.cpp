/*
 * Builds and applies 4x4 fixed-point transforms, stored by columns with the translation in
 * elements 12 to 14. The scale, translation, rotation and MakeTransform builders replace the whole
 * matrix, while Translate and SetTranslation change only those three elements.
 */
#include "math/MATH_Matrix4.h"

#include "math/MATH_Quaternion.h"
#include "math/MATH_Trig.h"

namespace math {

const Matrix4 Matrix4::IDENTITY{};

Matrix4& Matrix4::SetIdentity()
{
    return *this = IDENTITY;
}

Matrix4& Matrix4::SetMatrix(const Fixed* p_pElements)
{
    for (int i = 0; i < 16; ++i) m_aElements[i] = p_pElements[i];
    return *this;
}

Matrix4& Matrix4::SetMatrix(const Matrix4& p_m)
{
    return SetMatrix(p_m.m_aElements);
}

Matrix4& Matrix4::ScaleMatrix(Fixed p_sx, Fixed p_sy, Fixed p_sz)
{
    *this = IDENTITY;
    m_aElements[0] = p_sx;
    m_aElements[5] = p_sy;
    m_aElements[10] = p_sz;
    return *this;
}

Matrix4& Matrix4::TranslationMatrix(Fixed p_x, Fixed p_y, Fixed p_z)
{
    *this = IDENTITY;
    return SetTranslation(p_x, p_y, p_z);
}

Matrix4& Matrix4::TranslationMatrix(const Vec3D& p_v)
{
    return TranslationMatrix(p_v.x, p_v.y, p_v.z);
}

Matrix4& Matrix4::RotateXMatrix(Fixed p_angle)
{
    const Fixed c = Cos(p_angle), s = Sin(p_angle);
    *this = IDENTITY;
    // Column 1 becomes (0, c, s), so a positive angle turns y towards z.
    m_aElements[5] = c;
    m_aElements[6] = s;
    m_aElements[9] = -s;
    m_aElements[10] = c;
    return *this;
}

Matrix4& Matrix4::RotateYMatrix(Fixed p_angle)
{
    const Fixed c = Cos(p_angle), s = Sin(p_angle);
    *this = IDENTITY;
    // The minus sign sits on the other side compared with the X and Z rotations, because the
    // cyclic order x, y, z makes a positive angle turn z towards x.
    m_aElements[0] = c;
    m_aElements[2] = -s;
    m_aElements[8] = s;
    m_aElements[10] = c;
    return *this;
}

Matrix4& Matrix4::RotateZMatrix(Fixed p_angle)
{
    const Fixed c = Cos(p_angle), s = Sin(p_angle);
    *this = IDENTITY;
    m_aElements[0] = c;
    m_aElements[1] = s;
    m_aElements[4] = -s;
    m_aElements[5] = c;
    return *this;
}

Matrix4& Matrix4::RotateAxisMatrix(const Vec3D& p_axis, Fixed p_angle)
{
    const Fixed c = Cos(p_angle), s = Sin(p_angle);
    // Rodrigues' rotation formula with t = 1 - cos. The axis must have unit length, as it is not
    // normalised here.
    const Fixed t = Fixed(1) - c;
    const Fixed x = p_axis.x, y = p_axis.y, z = p_axis.z;
    Fixed* m = m_aElements;
    *this = IDENTITY;
    m[0] = c + t * (x * x);
    m[5] = c + t * (y * y);
    m[10] = c + t * (z * z);
    // Each mirrored pair of elements shares one product and differs only in the sign of the sine
    // term. Every multiplication rounds down, so regrouping the factors can change the last raw
    // bits.
    const Fixed p = (x * t) * y;
    m[1] = p + s * z;
    m[4] = p - s * z;
    const Fixed q = (x * t) * z;
    m[2] = q - s * y;
    m[8] = q + s * y;
    const Fixed r = (y * t) * z;
    m[6] = r + s * x;
    m[9] = r - s * x;
    return *this;
}

Matrix4& Matrix4::MakeTransform(const Vec3D& p_position, const Vec3D& p_scale, const Quaternion& p_rotation)
{
    const Matrix3 r = p_rotation.ToMatrix3();
    const Fixed scale[3] = {p_scale.x, p_scale.y, p_scale.z};
    for (int c = 0; c < 3; ++c) {
        // Each rotation column is multiplied by the scale of its own axis, so a point is scaled
        // first, then rotated, then moved. With no rotation and an x scale of 2, column 0 is (2,
        // 0, 0).
        for (int row = 0; row < 3; ++row) m_aElements[c * 4 + row] = r[c * 3 + row] * scale[c];
        // The bottom row is written explicitly because this builder does not start from IDENTITY,
        // and old values would remain otherwise.
        m_aElements[c * 4 + 3] = Fixed();
    }
    m_aElements[12] = p_position.x;
    m_aElements[13] = p_position.y;
    m_aElements[14] = p_position.z;
    m_aElements[15] = Fixed(1);
    return *this;
}

Matrix4 Matrix4::GetTranspose() const
{
    Matrix4 t;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[r * 4 + c] = m_aElements[c * 4 + r];
    return t;
}

Matrix4& Matrix4::Transpose()
{
    return *this = GetTranspose();
}

Matrix4& Matrix4::Translate(Fixed p_x, Fixed p_y, Fixed p_z)
{
    // The offset is added after the matrix's own rotation and scale, so it is not affected by
    // them.
    m_aElements[12] += p_x;
    m_aElements[13] += p_y;
    m_aElements[14] += p_z;
    return *this;
}

Matrix4& Matrix4::Translate(const Vec3D& p_v)
{
    return Translate(p_v.x, p_v.y, p_v.z);
}

Matrix4& Matrix4::SetTranslation(Fixed p_x, Fixed p_y, Fixed p_z)
{
    m_aElements[12] = p_x;
    m_aElements[13] = p_y;
    m_aElements[14] = p_z;
    return *this;
}

Matrix4& Matrix4::SetTranslation(const Vec3D& p_v)
{
    return SetTranslation(p_v.x, p_v.y, p_v.z);
}

Vec3D Matrix4::operator*(const Vec3D& p_v) const
{
    const Fixed* m = m_aElements;
    // The vector is taken as a point with w = 1, so the translation is added in full. The bottom
    // row is not read and nothing is divided by w.
    return Vec3D(m[0] * p_v.x + m[4] * p_v.y + m[8] * p_v.z + m[12], m[1] * p_v.x + m[5] * p_v.y + m[9] * p_v.z + m[13],
                 m[2] * p_v.x + m[6] * p_v.y + m[10] * p_v.z + m[14]);
}

Vec3D Matrix4::TransformNormal(const Vec3D& p_v) const
{
    const Fixed* m = m_aElements;
    // Leaves out elements 12 to 14, so directions do not move with the position. The result is not
    // renormalised and keeps the scale of the matrix.
    return Vec3D(m[0] * p_v.x + m[4] * p_v.y + m[8] * p_v.z, m[1] * p_v.x + m[5] * p_v.y + m[9] * p_v.z,
                 m[2] * p_v.x + m[6] * p_v.y + m[10] * p_v.z);
}

void Matrix4::AsFloatArray(float* p_pOut) const
{
    // A null target is ignored; any other needs room for 16 floats, which keep the column order.
    if (!p_pOut) return;
    for (int i = 0; i < 16; ++i) p_pOut[i] = m_aElements[i].ToFloat();
}

}  // namespace math
