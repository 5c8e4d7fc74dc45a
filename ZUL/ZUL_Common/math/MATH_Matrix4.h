#ifndef MATH_MATRIX4_H
#define MATH_MATRIX4_H

#include <atomic>

#include "math/MATH_Fixed.h"
#include "math/MATH_Vec3D.h"

namespace math {

class Quaternion;

// 4x4 transform of 16.16 values, column-major (index = column * 4 + row).
// Vectors are columns multiplied on the right; A * B applies B first.
// Elements 12..14 hold the translation. Builders set this matrix and return it.
class Matrix4 {
public:
    static const Matrix4 IDENTITY;

    // The identity.
    constexpr Matrix4()
        : m_aElements{Fixed(1), Fixed(), Fixed(),  Fixed(), Fixed(), Fixed(1), Fixed(), Fixed(),
                      Fixed(),  Fixed(), Fixed(1), Fixed(), Fixed(), Fixed(),  Fixed(), Fixed(1)}
    {
    }
    constexpr Matrix4(Fixed p_0, Fixed p_1, Fixed p_2, Fixed p_3, Fixed p_4, Fixed p_5, Fixed p_6, Fixed p_7, Fixed p_8,
                      Fixed p_9, Fixed p_10, Fixed p_11, Fixed p_12, Fixed p_13, Fixed p_14, Fixed p_15)
        : m_aElements{p_0, p_1, p_2, p_3, p_4, p_5, p_6, p_7, p_8, p_9, p_10, p_11, p_12, p_13, p_14, p_15}
    {
    }

    Fixed& operator[](int p_iIndex) { return m_aElements[p_iIndex]; }
    const Fixed& operator[](int p_iIndex) const { return m_aElements[p_iIndex]; }

    Matrix4& SetIdentity();
    Matrix4& SetMatrix(const Fixed* p_pElements);
    Matrix4& SetMatrix(const Matrix4& p_m);
    Matrix4& ScaleMatrix(Fixed p_sx, Fixed p_sy, Fixed p_sz);
    Matrix4& TranslationMatrix(Fixed p_x, Fixed p_y, Fixed p_z);
    Matrix4& TranslationMatrix(const Vec3D& p_v);
    Matrix4& RotateXMatrix(Fixed p_angle);
    Matrix4& RotateYMatrix(Fixed p_angle);
    Matrix4& RotateZMatrix(Fixed p_angle);
    // Right-handed rotation about a unit axis.
    Matrix4& RotateAxisMatrix(const Vec3D& p_axis, Fixed p_angle);
    // translation * rotation * scale.
    Matrix4& MakeTransform(const Vec3D& p_position, const Vec3D& p_scale, const Quaternion& p_rotation);

    Matrix4& Transpose();
    Matrix4 GetTranspose() const;
    Matrix4& Translate(Fixed p_x, Fixed p_y, Fixed p_z);
    Matrix4& Translate(const Vec3D& p_v);
    Matrix4& SetTranslation(Fixed p_x, Fixed p_y, Fixed p_z);
    Matrix4& SetTranslation(const Vec3D& p_v);

    // Each element a sum of four 16.16 products, each rounded on its own.
    Matrix4 operator*(const Matrix4& p_b) const;
    // The point p_v transformed; the bottom row is ignored.
    Vec3D operator*(const Vec3D& p_v) const;
    // The direction p_v through the upper-left 3x3 only.
    Vec3D TransformNormal(const Vec3D& p_v) const;

    // Inverse of an affine matrix; a zero determinant gives an unchanged copy.
    Matrix4 GetInverse() const;
    Matrix4& Inverse();
    // Inverse of a general matrix; a zero determinant gives an unchanged copy.
    Matrix4 GetInverseSlow() const;

    // The sixteen elements as floats in storage order; null writes nothing.
    void AsFloatArray(float* p_pOut) const;
    // Splits an affine matrix; false when the basis is not a rotation within
    // the tolerance (scale and translation are written, rotation is not).
    bool Decompose(Vec3D& p_scale, Quaternion& p_rotation, Vec3D& p_translation) const;

    Matrix4& OrthographicMatrix(Fixed p_left, Fixed p_right, Fixed p_bottom, Fixed p_top, Fixed p_near, Fixed p_far,
                                bool p_bRotate);
    Matrix4& OrthographicMatrixForceFloat(float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear,
                                          float p_fFar, bool p_bRotate);
    Matrix4& OrthographicMatrix(Fixed p_width, Fixed p_height, Fixed p_near, Fixed p_far, bool p_bRotate);
    Matrix4& NewOrthoMatrix(Fixed p_width, Fixed p_height, Fixed p_near, Fixed p_far, bool p_bRotate);
    Matrix4& PerspectiveMatrixRHS(Fixed p_fovY, Fixed p_aspect, Fixed p_near, Fixed p_far, Fixed p_rotation);
    Matrix4& PerspectiveMatrixRHS(Fixed p_fovY, Fixed p_aspect, Fixed p_near, Fixed p_far, bool p_bRotate);
    Matrix4& PerspectiveMatrixLHS(Fixed p_fovY, Fixed p_aspect, Fixed p_near, Fixed p_far, bool p_bRotate);
    Matrix4& LookAtMatrixRHS(const Vec3D& p_eye, const Vec3D& p_target, const Vec3D& p_up);
    Matrix4& LookAtMatrixLHS(const Vec3D& p_eye, const Vec3D& p_target, const Vec3D& p_up);

    Fixed m_aElements[16];
};

static_assert(sizeof(Matrix4) == 64, "Matrix4 is sixteen 32-bit fields");

namespace product {
using ProductFunction = Matrix4 (*)(const Matrix4&, const Matrix4&);
// The product code for this processor (vector code where it has it). It
// starts at a resolver that picks the code on the first product; being
// constant-initialised, it works during static initialisation too.
extern std::atomic<ProductFunction> g_pfnProduct;
}  // namespace product

// Reached through one call, as the product is on every per-frame path.
inline Matrix4 Matrix4::operator*(const Matrix4& p_b) const
{
    return product::g_pfnProduct.load(std::memory_order_relaxed)(*this, p_b);
}

}  // namespace math

#endif
