/*
 * Implements rotations as fixed-point quaternions: building them from an axis, three angles or a
 * matrix, converting back, combining, rotating vectors and interpolating. The formulas for
 * matrices and vectors assume unit length, which Normalize restores after rounding or blending.
 * One helper computes the nine matrix values for the three conversions. The matrix constructor
 * reads the same column-major layout that ToMatrix33 writes, so those two are inverses up to
 * rounding.
 */
#include "math/MATH_Quaternion.h"

#include "math/MATH_Trig.h"

namespace math {

namespace {

Fixed Half(Fixed p_v)
{
    return Fixed::FromRaw(p_v.Raw() >> 1);
}
Fixed Twice(Fixed p_v)
{
    return p_v + p_v;
}

// The nine rotation values, column-major.
void RotationValues(const Quaternion& p_q, Fixed* p_pOut)
{
    // xx doubles a factor before the product, yy and zz double the product afterwards, so the last
    // bits can differ: a raw value of 200 gives 1 the first way and 0 the second.
    const Fixed xx = p_q.x * Twice(p_q.x);
    const Fixed yy = Twice(p_q.y * p_q.y);
    const Fixed zz = Twice(p_q.z * p_q.z);
    const Fixed xy = p_q.x * Twice(p_q.y);
    const Fixed xz = p_q.x * Twice(p_q.z);
    const Fixed yz = p_q.y * Twice(p_q.z);
    const Fixed wx = p_q.w * Twice(p_q.x);
    const Fixed wy = p_q.w * Twice(p_q.y);
    const Fixed wz = p_q.w * Twice(p_q.z);
    const Fixed one(1);
    p_pOut[0] = one - yy - zz;
    p_pOut[1] = xy + wz;
    p_pOut[2] = xz - wy;
    p_pOut[3] = xy - wz;
    p_pOut[4] = one - xx - zz;
    p_pOut[5] = yz + wx;
    p_pOut[6] = xz + wy;
    p_pOut[7] = yz - wx;
    p_pOut[8] = one - xx - yy;
}

}  // namespace

// The axis must have unit length for the result to be a unit quaternion. A quarter turn about z
// gives w and z of about 0.707.
Quaternion::Quaternion(const Vec3D& p_axis, Fixed p_angle)
{
    const Fixed h = p_angle / Fixed(2);
    const Fixed s = Sin(h);
    w = Cos(h);
    x = s * p_axis.x;
    y = s * p_axis.y;
    z = s * p_axis.z;
}

// Equals the product of a turn by p_a about y, p_c about z and p_b about x, so a vector is turned
// about x first, then z, then y.
Quaternion::Quaternion(Fixed p_a, Fixed p_b, Fixed p_c)
{
    const Fixed ha = Half(p_a), hb = Half(p_b), hc = Half(p_c);
    const Fixed ca = Cos(ha), sa = Sin(ha);
    const Fixed cb = Cos(hb), sb = Sin(hb);
    const Fixed cc = Cos(hc), sc = Sin(hc);
    const Fixed l = ca * cc;
    const Fixed t = sa * sc;
    const Fixed g = ca * sc;
    const Fixed h = cc * sa;
    w = cb * l - sb * t;
    x = sb * l + cb * t;
    y = sb * g + cb * h;
    z = cb * g - sb * h;
}

Quaternion::Quaternion(const Matrix33& p_m)
{
    const Matrix33& m = p_m;
    // For a rotation matrix, each candidate plus 1 is four times the square of w, x, y or z.
    // Taking the largest keeps the divisor e at about 0.5 or more. A half turn about x has
    // diagonal 1, -1, -1, so candidate 1 wins with 3 and e = 1.
    const Fixed candidates[4] = {m[0] + m[4] + m[8], m[0] - m[4] - m[8], m[4] - m[0] - m[8], m[8] - m[0] - m[4]};
    int winner = 0;
    for (int i = 1; i < 4; ++i)
        if (candidates[i] > candidates[winner]) winner = i;
    const Fixed e = Half(Sqrt(candidates[winner] + Fixed(1)));
    // Raw 0x4000 is 0.25, so f is 1 / (4e); the sums and differences below equal 4e times the
    // wanted component.
    const Fixed f = Fixed::FromRaw(0x4000) / e;
    switch (winner) {
        case 0:
            w = e;
            x = f * (m[5] - m[7]);
            y = f * (m[6] - m[2]);
            z = f * (m[1] - m[3]);
            break;
        case 1:
            x = e;
            w = f * (m[5] - m[7]);
            y = f * (m[1] + m[3]);
            z = f * (m[2] + m[6]);
            break;
        case 2:
            y = e;
            w = f * (m[6] - m[2]);
            x = f * (m[1] + m[3]);
            z = f * (m[7] + m[5]);
            break;
        default:
            z = e;
            w = f * (m[1] - m[3]);
            x = f * (m[6] + m[2]);
            y = f * (m[5] + m[7]);
            break;
    }
}

Matrix33 Quaternion::ToMatrix33() const
{
    Matrix33 m;
    RotationValues(*this, m.m_aElements);
    return m;
}

Matrix3 Quaternion::ToMatrix3() const
{
    Matrix3 m;
    RotationValues(*this, m.m_aElements);
    return m;
}

// Writes the transpose of ToMatrix33, which for a unit quaternion is the opposite rotation.
// Swapping one conversion for the other reverses the turn.
Quaternion::operator Matrix33() const
{
    Fixed v[9];
    RotationValues(*this, v);
    Matrix33 m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c * 3 + r] = v[r * 3 + c];
    return m;
}

Quaternion Quaternion::operator*(const Quaternion& p_q) const
{
    const Fixed w1 = w, x1 = x, y1 = y, z1 = z;
    const Fixed w2 = p_q.w, x2 = p_q.x, y2 = p_q.y, z2 = p_q.z;
    // Eight products replace the sixteen of the direct formula; the shared terms cancel in the
    // sums below. The result is the Hamilton product, so p_q is the rotation applied first.
    const Fixed H = (z2 + w2) * (w1 - y1);
    const Fixed G = (w2 - z2) * (y1 + w1);
    const Fixed E = (x2 + y2) * (x1 + z1);
    const Fixed F = (x1 - z1) * (x2 - y2);
    const Fixed B = (y2 - z2) * (z1 - y1);
    return Quaternion(Half(H + G - E - F) + B, (w2 + x2) * (w1 + x1) - Half(F + E + G + H),
                      (z2 + y2) * (w1 - x1) + Half(E + G - F - H), (w2 - x2) * (y1 + z1) + Half(H + E - F - G));
}

Quaternion Quaternion::Inverse() const
{
    const Fixed n = w * w + x * x + y * y + z * z;
    // Squares below one raw step vanish, so components under 1/256 count as zero too; the all-zero
    // result avoids a reciprocal of zero.
    if (n.Raw() < 1) return Quaternion(Fixed(), Fixed(), Fixed(), Fixed());
    const Fixed r = Reciprocal(n);
    return Quaternion(w * r, (-x) * r, (-y) * r, (-z) * r);
}

// Computes v + 2w(u x v) + 2u x (u x v), which needs a unit quaternion. A quarter turn about z
// takes (1, 0, 0) to (1, 0, 0) + (0, 1, 0) + (-1, 0, 0) = (0, 1, 0).
Vec3D Quaternion::operator*(const Vec3D& p_v) const
{
    const Vec3D u(x, y, z);
    Vec3D c1 = u.CrossProduct(p_v);
    // Must come before c1 is scaled, or the factor 2w would enter c2 as well.
    Vec3D c2 = u.CrossProduct(c1);
    c1 *= Twice(w);
    c2 *= Fixed(2);
    Vec3D r = p_v;
    r += c1;
    r += c2;
    return r;
}

void Quaternion::Normalize()
{
    const Fixed len = Sqrt(w * w + x * x + y * y + z * z);
    w = w / len;
    x = x / len;
    y = y / len;
    z = z / len;
}

Quaternion Quaternion::SlerpTo(const Quaternion& p_target, Fixed p_t, bool p_bShortestPath) const
{
    Quaternion target = p_target;
    Fixed dot = w * target.w + x * target.x + y * target.y + z * target.z;
    // q and -q are the same rotation, so negating the target along with dot picks the shorter arc
    // without changing the end orientation.
    if (p_bShortestPath && dot < Fixed()) {
        dot = -dot;
        target = Quaternion(-target.w, -target.x, -target.y, -target.z);
    }

    const Fixed one(1);
    Fixed weightThis = one - p_t;
    Fixed weightTarget = p_t;
    // 66 raw is about 0.001. Closer orientations keep the linear weights, as the sine they would
    // be divided by is nearly zero.
    if ((one - dot).Raw() > 66) {
        const Fixed s = Sqrt(one - dot * dot);
        // Opposite orientations without the shortest path have no defined
        // great circle (s is 0); they keep the linear weights.
        if (s != Fixed()) {
            const Fixed theta = ATan2(s, dot);
            const Fixed r = Reciprocal(s);
            // With dot 0.5 and p_t 0.5, theta is 60 degrees and both weights are 0.5 / 0.866,
            // about 0.577.
            weightThis = Sin((one - p_t) * theta) * r;
            weightTarget = Sin(p_t * theta) * r;
        }
    }

    Quaternion q(target.w * weightTarget + w * weightThis, target.x * weightTarget + x * weightThis,
                 target.y * weightTarget + y * weightThis, target.z * weightTarget + z * weightThis);
    // Linear weights cut across the arc and give a result shorter than 1, so the length is
    // restored here.
    q.Normalize();
    return q;
}

}  // namespace math
