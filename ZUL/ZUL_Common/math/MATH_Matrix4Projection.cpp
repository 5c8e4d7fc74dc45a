/*
 * Builds projection and view matrices in 16.16, with a few steps taken in float. The projection
 * builders start from an all-zero matrix, fill in the scale and depth terms and, on request, add a
 * turn for a rotated screen. The look-at builders derive an orthonormal basis from eye, target and
 * up, then share one helper that turns it into a view matrix. Results are assembled in a local
 * matrix and assigned to this one at the end.
 */
#include <cmath>

#include "math/MATH_Matrix4.h"
#include "math/MATH_Trig.h"

namespace math {

namespace {

// A default Matrix4 is the identity, whose leftover ones would corrupt a projection: the
// perspective builders need element 15 to be 0.
Matrix4 Zero()
{
    Matrix4 m;
    for (Fixed& e : m.m_aElements) e = Fixed();
    return m;
}

// Turns the projection a quarter turn clockwise on screen: the new row 0 is
// the old row 1 and the new row 1 the old row 0 negated.
Matrix4 RotatedForScreen(const Matrix4& p_m)
{
    Matrix4 rotation;
    rotation.RotateZMatrix(-FIXED_HALF_PI);
    return rotation * p_m;
}

// The length taken in float, as the look-at builders do.
Fixed FloatLength(const Vec3D& p_v)
{
    // Squares are summed in float because they leave the 16.16 range early: a component of 200
    // already squares to 40000, above 32767.
    const float x = p_v.x.ToFloat(), y = p_v.y.ToFloat(), z = p_v.z.ToFloat();
    return Fixed(sqrtf(x * x + y * y + z * z));
}

void NormalizeInFloat(Vec3D& p_v)
{
    p_v /= FloatLength(p_v);
}

// The basis vectors become rows, the third one negated, and the translation by -p_eye applies
// first, so the eye lands on the origin.
Matrix4 ViewFromBasis(const Vec3D& p_x, const Vec3D& p_y, const Vec3D& p_back, const Vec3D& p_eye)
{
    Matrix4 r;
    r[0] = p_x.x;
    r[4] = p_x.y;
    r[8] = p_x.z;
    r[1] = p_y.x;
    r[5] = p_y.y;
    r[9] = p_y.z;
    r[2] = -p_back.x;
    r[6] = -p_back.y;
    r[10] = -p_back.z;
    Matrix4 t;
    t.TranslationMatrix(-p_eye);
    return r * t;
}

}  // namespace

Matrix4& Matrix4::OrthographicMatrix(Fixed p_left, Fixed p_right, Fixed p_bottom, Fixed p_top, Fixed p_near,
                                     Fixed p_far, bool p_bRotate)
{
    const Fixed two(2);
    Matrix4 m = Zero();
    // Maps left..right and bottom..top to -1..1, and z from near..far to -1..1 without a sign
    // flip. With left 0 and right 800, m[12] is -1, so x = 0 gives -1 and x = 800 about 1.
    m[0] = two / (p_right - p_left);
    m[5] = two / (p_top - p_bottom);
    m[10] = two / (p_far - p_near);
    m[12] = -((p_left + p_right) / (p_right - p_left));
    m[13] = -((p_bottom + p_top) / (p_top - p_bottom));
    m[14] = -((p_near + p_far) / (p_far - p_near));
    m[15] = Fixed(1);
    return *this = p_bRotate ? RotatedForScreen(m) : m;
}

Matrix4& Matrix4::OrthographicMatrixForceFloat(float p_fLeft, float p_fRight, float p_fBottom, float p_fTop,
                                               float p_fNear, float p_fFar, bool p_bRotate)
{
    // A zero extent gives 0 like the fixed variant, never an infinity.
    auto quotient = [](float p_fNum, float p_fDen) { return p_fDen == 0.0f ? Fixed() : Fixed(p_fNum / p_fDen); };
    Matrix4 m = Zero();
    m[0] = quotient(2.0f, p_fRight - p_fLeft);
    m[5] = quotient(2.0f, p_fTop - p_fBottom);
    m[10] = quotient(2.0f, p_fFar - p_fNear);
    m[12] = quotient(-(p_fLeft + p_fRight), p_fRight - p_fLeft);
    m[13] = quotient(-(p_fBottom + p_fTop), p_fTop - p_fBottom);
    m[14] = quotient(-(p_fNear + p_fFar), p_fFar - p_fNear);
    m[15] = Fixed(1);
    return *this = p_bRotate ? RotatedForScreen(m) : m;
}

Matrix4& Matrix4::OrthographicMatrix(Fixed p_width, Fixed p_height, Fixed p_near, Fixed p_far, bool p_bRotate)
{
    const Fixed two(2);
    Matrix4 m = Zero();
    // The volume is centred on the axis, so elements 12 and 13 stay 0.
    m[0] = two / p_width;
    m[5] = two / p_height;
    m[10] = two / (p_far - p_near);
    m[14] = -((p_near + p_far) / (p_far - p_near));
    m[15] = Fixed(1);
    return *this = p_bRotate ? RotatedForScreen(m) : m;
}

Matrix4& Matrix4::NewOrthoMatrix(Fixed p_width, Fixed p_height, Fixed p_near, Fixed p_far, bool p_bRotate)
{
    Matrix4 m = Zero();
    m[0] = Fixed(2) / p_width;
    m[5] = Fixed(2) / p_height;
    // Depth runs from 0 to 1 along negative z, unlike the -1..1 of the other orthographic
    // builders: with near 1 and far 101, z = -1 gives 0 and z = -101 gives 1.
    m[10] = Fixed(1) / (p_near - p_far);
    m[14] = p_near / (p_near - p_far);
    m[15] = Fixed(1);
    return *this = p_bRotate ? RotatedForScreen(m) : m;
}

Matrix4& Matrix4::PerspectiveMatrixRHS(Fixed p_fovY, Fixed p_aspect, Fixed p_near, Fixed p_far, Fixed p_rotation)
{
    const bool rotated = p_rotation != Fixed();
    // The angle itself is divided, not its tangent: 1.2 radians at aspect 1.5 becomes 0.8.
    if (rotated) p_fovY = p_fovY / p_aspect;
    const Fixed h = Fixed::FromRaw(p_fovY.Raw() >> 1);
    const Fixed t = Sin(h) / Cos(h);
    const Fixed yScale = Reciprocal(t);
    const Fixed depth = Reciprocal(p_near - p_far);
    Matrix4 m = Zero();
    m[0] = yScale / p_aspect;
    m[5] = yScale;
    m[10] = (p_near + p_far) * depth;
    // Makes w = -z, so visible points have negative z; z = -near ends at depth -1 and z = -far at
    // 1.
    m[11] = Fixed(-1);
    // near * 2 * far is formed before depth shrinks it, so it has to fit in 16.16: near 1 and far
    // 1000 give 2000.
    m[14] = (p_near * (p_far + p_far)) * depth;
    if (rotated) {
        Matrix4 rotation;
        rotation.RotateZMatrix(p_rotation);
        // On the right, the turn acts on view space before the projection, whereas
        // RotatedForScreen turns the projected result.
        m = m * rotation;
    }
    return *this = m;
}

Matrix4& Matrix4::PerspectiveMatrixRHS(Fixed p_fovY, Fixed p_aspect, Fixed p_near, Fixed p_far, bool p_bRotate)
{
    // Both branches are Fixed, which selects the overload taking an angle instead of calling this
    // one again.
    return PerspectiveMatrixRHS(p_fovY, p_aspect, p_near, p_far, p_bRotate ? FIXED_HALF_PI : Fixed());
}

Matrix4& Matrix4::PerspectiveMatrixLHS(Fixed p_fovY, Fixed p_aspect, Fixed p_near, Fixed p_far, bool p_bRotate)
{
    const Fixed c(tanf(Fixed::FromRaw(p_fovY.Raw() >> 1).ToFloat()));
    const Fixed n = p_near + p_near;
    // h is the height of the near plane, 2 * near * tan(fovY / 2).
    const Fixed h = n * c;
    const Fixed depth = Reciprocal(p_near - p_far);
    Matrix4 m = Zero();
    if (p_bRotate) {
        // Screen y now comes from view x and screen x from negated view y, a quarter turn written
        // straight into the matrix.
        m[1] = n / (h / p_aspect);
        m[4] = -(n / h);
    } else {
        m[0] = n / (p_aspect * h);
        m[5] = n / h;
    }
    m[10] = -((p_near + p_far) * depth);
    m[11] = Fixed(1);
    // Multiplying far by depth first keeps the intermediate small: near 1 and far 1000 give about
    // -1.001 before the factor n.
    m[14] = (p_far * depth) * n;
    return *this = m;
}

Matrix4& Matrix4::LookAtMatrixRHS(const Vec3D& p_eye, const Vec3D& p_target, const Vec3D& p_up)
{
    Vec3D f = p_target - p_eye;
    NormalizeInFloat(f);
    // p_up must not be parallel to the view direction, or this cross product is zero and no side
    // axis exists.
    Vec3D s = p_up.CrossProduct(f);
    NormalizeInFloat(s);
    Vec3D u = f.CrossProduct(s);
    NormalizeInFloat(u);
    const Vec3D x = f.CrossProduct(u);
    const Vec3D y = x.CrossProduct(f);
    // f points at the target and its negation becomes the z row, so the target lies on negative z:
    // at distance 5 it maps to z = -5.
    return *this = ViewFromBasis(x, y, f, p_eye);
}

Matrix4& Matrix4::LookAtMatrixLHS(const Vec3D& p_eye, const Vec3D& p_target, const Vec3D& p_up)
{
    // Taken from target to eye, the reverse of the RHS builder, so the negated z row puts the
    // target on positive z.
    Vec3D d = p_eye - p_target;
    NormalizeInFloat(d);
    Vec3D up = p_up;
    NormalizeInFloat(up);
    Vec3D x = d.CrossProduct(up);
    NormalizeInFloat(x);
    const Vec3D y = x.CrossProduct(d);
    return *this = ViewFromBasis(x, y, d, p_eye);
}

}  // namespace math
