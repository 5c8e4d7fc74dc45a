#include <gtest/gtest.h>

#include "FixedHelpers.h"

#include <cstdlib>

#include "math/MATH_Quaternion.h"
#include "math/MATH_Trig.h"

using math::Fixed;
using math::Matrix33;
using math::Quaternion;
using math::Vec3D;

namespace {

using mathtest::F;
using mathtest::R;

void ExpectRaw(const Quaternion& q, int32_t w, int32_t x, int32_t y, int32_t z)
{
    EXPECT_EQ(q.w.Raw(), w);
    EXPECT_EQ(q.x.Raw(), x);
    EXPECT_EQ(q.y.Raw(), y);
    EXPECT_EQ(q.z.Raw(), z);
}

void ExpectNear(const Quaternion& q, const Quaternion& e, int32_t p_iTolerance)
{
    EXPECT_NEAR(q.w.Raw(), e.w.Raw(), p_iTolerance);
    EXPECT_NEAR(q.x.Raw(), e.x.Raw(), p_iTolerance);
    EXPECT_NEAR(q.y.Raw(), e.y.Raw(), p_iTolerance);
    EXPECT_NEAR(q.z.Raw(), e.z.Raw(), p_iTolerance);
}

const Quaternion QUARTER_Z(Vec3D::ZAXIS, math::FIXED_HALF_PI);

TEST(Quaternion, Constructors)
{
    ExpectRaw(Quaternion(), 65536, 0, 0, 0);
    ExpectRaw(QUARTER_Z, 46351, 0, 0, 46351);
    ExpectRaw(Quaternion(Vec3D::ZAXIS, R(-1)), 65536, 0, 0, 0);  // half angle truncates to 0
    ExpectRaw(Quaternion(R(1), R(2), R(3), R(4)), 1, 2, 3, 4);

    // One angle at a time: a about Y, b about X, c about Z.
    const Fixed a = F(0.8f);
    const Fixed s = math::Sin(Fixed::FromRaw(a.Raw() >> 1)), c = math::Cos(Fixed::FromRaw(a.Raw() >> 1));
    ExpectRaw(Quaternion(a, Fixed(), Fixed()), c.Raw(), 0, s.Raw(), 0);
    ExpectRaw(Quaternion(Fixed(), a, Fixed()), c.Raw(), s.Raw(), 0, 0);
    ExpectRaw(Quaternion(Fixed(), Fixed(), a), c.Raw(), 0, 0, s.Raw());

    // All three: turned about X first, then Z, then Y.
    const Fixed ya = F(0.6f), xb = F(-0.4f), zc = F(1.0f);
    const Quaternion composed =
        Quaternion(Vec3D::YAXIS, ya) * Quaternion(Vec3D::ZAXIS, zc) * Quaternion(Vec3D::XAXIS, xb);
    ExpectNear(Quaternion(ya, xb, zc), composed, 8);
}

TEST(Quaternion, MatrixConversions)
{
    const Matrix33 id = Quaternion().ToMatrix33();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(id[i].Raw(), (i % 4 == 0) ? 65536 : 0) << i;

    const Matrix33 m = QUARTER_Z.ToMatrix33();
    EXPECT_EQ(m[1].Raw(), 65564);  // column 0 is about (0, 1, 0)
    EXPECT_EQ(m[3].Raw(), -65564);
    EXPECT_EQ(m[8].Raw(), 65536);
    const math::Matrix3 m3 = QUARTER_Z.ToMatrix3();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m3[i].Raw(), m[i].Raw());
    const Matrix33 rows = QUARTER_Z;  // the conversion operator gives the transpose
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_EQ(rows[c * 3 + r].Raw(), m[r * 3 + c].Raw());

    // Back from the matrix: q or -q, the winning field positive.
    const Quaternion cases[] = {
        QUARTER_Z,
        Quaternion(Vec3D::XAXIS, F(3.0f)),   // X candidate wins
        Quaternion(Vec3D::YAXIS, F(-3.0f)),  // Y candidate wins
        Quaternion(Vec3D::ZAXIS, F(2.9f)),   // Z candidate wins
        Quaternion(F(0.3f), F(1.2f), F(-0.7f)),
    };
    for (Quaternion q : cases) {
        q.Normalize();  // a round trip keeps the rotation, not a length off 1.0
        const Quaternion back(q.ToMatrix33());
        const int sign = (back.w.Raw() ^ q.w.Raw()) < 0 ? -1 : 1;
        ExpectNear(Quaternion(back.w * Fixed(sign), back.x * Fixed(sign), back.y * Fixed(sign), back.z * Fixed(sign)),
                   q, 12);
    }
    const Quaternion backX(Quaternion(Vec3D::XAXIS, F(3.0f)).ToMatrix33());
    EXPECT_GT(backX.x.Raw(), 0);

    Matrix33 zero;  // no trap on a matrix that is no rotation
    const Quaternion fromZero(zero);
    EXPECT_EQ(fromZero.w.Raw(), 32768);
}

TEST(Quaternion, ProductAndArithmetic)
{
    const Quaternion q(F(0.3f), F(-0.5f), F(0.7f), F(0.1f));
    const Quaternion idq = Quaternion() * q;
    ExpectRaw(idq, q.w.Raw(), q.x.Raw(), q.y.Raw(), q.z.Raw());

    // Two quarter turns about Z make a half turn (the table quarter turn is
    // 1.0002 long, so its square is 1.0004).
    ExpectRaw(QUARTER_Z * QUARTER_Z, -1, 0, 0, 65564);  // -1 raw: products round down
    // i * j = k.
    ExpectNear(Quaternion(Fixed(), Fixed(1), Fixed(), Fixed()) * Quaternion(Fixed(), Fixed(), Fixed(1), Fixed()),
               Quaternion(Fixed(), Fixed(), Fixed(), Fixed(1)), 0);
    Quaternion p = q;
    p *= QUARTER_Z;
    ExpectRaw(p, (q * QUARTER_Z).w.Raw(), (q * QUARTER_Z).x.Raw(), (q * QUARTER_Z).y.Raw(), (q * QUARTER_Z).z.Raw());

    Quaternion s = q + QUARTER_Z;
    ExpectRaw(s, q.w.Raw() + 46351, q.x.Raw(), q.y.Raw(), q.z.Raw() + 46351);
    s += q;
    ExpectRaw(s - q - q, 46351, 0, 0, 46351);
}

TEST(Quaternion, InverseAndRotation)
{
    ExpectRaw(Quaternion(F(0.002f), Fixed(), Fixed(), Fixed()).Inverse(), 0, 0, 0, 0);
    ExpectRaw(Quaternion(Fixed(), Fixed(), Fixed(), Fixed()).Inverse(), 0, 0, 0, 0);
    ExpectNear(QUARTER_Z.Inverse(), Quaternion(QUARTER_Z.w, Fixed(), Fixed(), -QUARTER_Z.z), 24);
    ExpectRaw(Quaternion(Fixed(2), Fixed(), Fixed(), Fixed()).Inverse(), 32768, 0, 0, 0);

    const Vec3D v = QUARTER_Z * Vec3D::XAXIS;
    EXPECT_EQ(v.x.Raw(), -28);
    EXPECT_EQ(v.y.Raw(), 65564);
    EXPECT_EQ(v.z.Raw(), 0);
    const Vec3D u = Quaternion() * Vec3D(F(1.5f), F(-2), F(3));
    EXPECT_EQ(u.y.Raw(), -131072);
}

TEST(Quaternion, Normalize)
{
    Quaternion q(Fixed(2), Fixed(), Fixed(), Fixed());
    q.Normalize();
    ExpectRaw(q, 65536, 0, 0, 0);
    Quaternion h(Fixed(1), Fixed(1), Fixed(1), Fixed(1));
    h.Normalize();
    ExpectRaw(h, 32768, 32768, 32768, 32768);
    Quaternion zero{Fixed(), Fixed(), Fixed(), Fixed()};
    zero.Normalize();  // no trap; stays zero
    ExpectRaw(zero, 0, 0, 0, 0);
}

TEST(Quaternion, Slerp)
{
    const Quaternion id;
    ExpectNear(id.SlerpTo(QUARTER_Z, F(0.5f), false), Quaternion(F(0.9239f), Fixed(), Fixed(), F(0.3827f)), 8);
    ExpectRaw(id.SlerpTo(QUARTER_Z, F(0.5f), false), 60546, 0, 0, 25082);
    ExpectRaw(id.SlerpTo(QUARTER_Z, Fixed(), false), 65536, 0, 0, 0);
    ExpectRaw(id.SlerpTo(QUARTER_Z, Fixed(1), false), 46341, 0, 0, 46341);
    // t = 1 gives the target normalised, whatever its length.
    const Quaternion twice(Fixed(2), Fixed(), Fixed(), Fixed());
    ExpectNear(QUARTER_Z.SlerpTo(twice, Fixed(1), false), id, 2);

    // A target with a negative dot product: the shortest path runs to its negation.
    const Quaternion negated(-QUARTER_Z.w, -QUARTER_Z.x, -QUARTER_Z.y, -QUARTER_Z.z);
    ExpectRaw(id.SlerpTo(negated, F(0.5f), true), 60546, 0, 0, 25082);
    const Quaternion longWay = id.SlerpTo(negated, F(0.5f), false);
    EXPECT_LT(longWay.z.Raw(), 0);

    // Within 66 raw of each other: a linear blend, normalised.
    const Quaternion near(R(65536 - 40), Fixed(), Fixed(), R(2289));
    const Quaternion blend = id.SlerpTo(near, F(0.5f), false);
    Quaternion linear(R(32768) + near.w * F(0.5f), Fixed(), Fixed(), near.z * F(0.5f));
    linear.Normalize();
    ExpectRaw(blend, linear.w.Raw(), 0, 0, linear.z.Raw());

    // Opposite orientations without the shortest path: no trap, and the
    // result is still this orientation.
    const Quaternion opposite(Fixed(-1), Fixed(), Fixed(), Fixed());
    ExpectRaw(id.SlerpTo(opposite, F(0.25f), false), 65536, 0, 0, 0);
}

}  // namespace
