#include "math/MATH_FixedAbs.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Quaternion.h"

namespace math {

namespace {

// The canonical basis rows, reached through a table by axis index.
const Vec3D g_XMIdentityR0{Fixed(1), Fixed(), Fixed()};
const Vec3D g_XMIdentityR1{Fixed(), Fixed(1), Fixed()};
const Vec3D g_XMIdentityR2{Fixed(), Fixed(), Fixed(1)};
const Vec3D* const pvCanonicalBasis[3] = {&g_XMIdentityR0, &g_XMIdentityR1, &g_XMIdentityR2};

// An axis length at or below this counts as missing.
constexpr int32_t DEGENERATE_SCALE = 6;

// Orders three values into largest (p_a), middle (p_b) and smallest (p_c).
void RankAxes(const Fixed* p_pValues, int& p_a, int& p_b, int& p_c)
{
    const Fixed sx = p_pValues[0], sy = p_pValues[1], sz = p_pValues[2];
    if (sx < sy) {
        if (sy < sz) {
            p_a = 2;
            p_b = 1;
            p_c = 0;
        } else {
            p_a = 1;
            if (sx < sz) {
                p_b = 2;
                p_c = 0;
            } else {
                p_b = 0;
                p_c = 2;
            }
        }
    } else {
        if (sx < sz) {
            p_a = 2;
            p_b = 0;
            p_c = 1;
        } else {
            p_a = 0;
            if (sy < sz) {
                p_b = 2;
                p_c = 1;
            } else {
                p_b = 1;
                p_c = 2;
            }
        }
    }
}

Fixed& Component(Vec3D& p_v, int p_i)
{
    return p_i == 0 ? p_v.x : (p_i == 1 ? p_v.y : p_v.z);
}

}  // namespace

bool Matrix4::Decompose(Vec3D& p_scale, Quaternion& p_rotation, Vec3D& p_translation) const
{
    const Fixed* m = m_aElements;
    p_translation = Vec3D(m[12], m[13], m[14]);

    Vec3D basis[3] = {Vec3D(m[0], m[1], m[2]), Vec3D(m[4], m[5], m[6]), Vec3D(m[8], m[9], m[10])};
    Fixed scale[3] = {basis[0].Length(), basis[1].Length(), basis[2].Length()};
    int a, b, c;
    RankAxes(scale, a, b, c);

    bool replaced[3] = {false, false, false};
    if (scale[a].Raw() <= DEGENERATE_SCALE) {
        basis[a] = *pvCanonicalBasis[a];
        replaced[a] = true;
    }
    basis[a].Normalize();

    if (scale[b].Raw() <= DEGENERATE_SCALE) {
        const Fixed absolute[3] = {Abs(basis[a].x), Abs(basis[a].y), Abs(basis[a].z)};
        int ka, kb, kc;
        RankAxes(absolute, ka, kb, kc);
        basis[b] = basis[a].CrossProduct(*pvCanonicalBasis[kc]);
        replaced[b] = true;
    }
    basis[b].Normalize();

    if (scale[c].Raw() <= DEGENERATE_SCALE) {
        basis[c] = basis[a].CrossProduct(basis[b]);
        replaced[c] = true;
    }
    basis[c].Normalize();

    // The bottom row (0, 0, 0, 1) reduces the 4x4 determinant to the 3x3 one.
    Fixed det = basis[0].DotProduct(basis[1].CrossProduct(basis[2]));
    if (det < Fixed()) {
        scale[a] = -scale[a];
        basis[a] = -basis[a];
        det = -det;
    }
    p_scale = Vec3D(scale[0], scale[1], scale[2]);

    const Fixed d = det - Fixed(1);
    if ((d * d).Raw() > 7) return false;

    // Each column divided by its scale. A column too short to measure has no
    // usable reciprocal; its rebuilt basis vector stands in for it.
    Matrix33 rotation;
    for (int col = 0; col < 3; ++col) {
        const Fixed r = Reciprocal(scale[col]);
        for (int row = 0; row < 3; ++row)
            rotation[col * 3 + row] = replaced[col] ? Component(basis[col], row) : m[col * 4 + row] * r;
    }
    p_rotation = Quaternion(rotation);
    p_rotation.Normalize();
    return true;
}

}  // namespace math
