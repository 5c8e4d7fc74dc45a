/*
 * Checks the 2D, 3D and 4D fixed-point vectors by comparing raw components, with 65536 as 1.0. The
 * expected numbers include the rounding, saturation and wrapping of the arithmetic, so they fix
 * how a result is computed as well as its rough size. Where Vec2D and Vec3D share an operation,
 * several tests run both on matching input.
 */
#include <gtest/gtest.h>

#include "FixedHelpers.h"

#include "math/MATH_Trig.h"
#include "math/MATH_Vec2D.h"
#include "math/MATH_Vec3D.h"
#include "math/MATH_Vec4D.h"

using math::Fixed;
using math::Vec2D;
using math::Vec3D;

namespace {

using mathtest::R;
using mathtest::V3;

void ExpectRaw(const Vec3D& v, int32_t x, int32_t y, int32_t z)
{
    EXPECT_EQ(v.x.Raw(), x);
    EXPECT_EQ(v.y.Raw(), y);
    EXPECT_EQ(v.z.Raw(), z);
}

struct LengthCase {
    float x, y, z;
    int32_t length;
};

TEST(Vec3D, LengthCountsInSixteenths)
{
    // Components are floored to sixteenths before squaring. For (3, 4, 0) that is 48 and 64; the
    // squares add up to 6400, the shift by 4 leaves 400, its root is 20, and a quarter of that is
    // 5. For 0.866 and 0.5 it is 13 and 8: 233 shifts to 14, whose root 3.742 gives 0.9355. A
    // component of 0.05 floors to 0, so the whole length is 0.
    const LengthCase cases[] = {
        {1, 0, 0, 65536},
        {100, 0, 0, 100 * 65536},
        {2000, 2000, 0, Fixed(2828.427734375f).Raw()},
        {0.05f, 0, 0, 0},
        {3, 4, 0, 5 * 65536},
        {0.866f, 0.5f, 0, Fixed(0.935546875f).Raw()},
        {0, 0, -7, 7 * 65536},
        {-0.01f, 0, 0, 0},
        {-0.26f, 0, 0, 16384},                                // floors to -5/16; 25 >> 4 leaves 1 raw, read as 0.25
        {5000, 0, 0, 5000 * 65536},                           // past the 32-bit sum, still right
        {20000, 20000, 20000, Fixed(11585.23828125f).Raw()},  // saturates, never wraps
    };
    for (const LengthCase& c : cases)
        EXPECT_EQ(V3(c.x, c.y, c.z).Length().Raw(), c.length) << c.x << "," << c.y << "," << c.z;
    EXPECT_EQ(Vec2D(Fixed(3), Fixed(4)).Length().Raw(), 5 * 65536);
    EXPECT_EQ(Vec2D(Fixed(0.05f), Fixed()).Length().Raw(), 0);
}

TEST(Vec3D, UnitNormalizeAndDivideUseTheReciprocal)
{
    Vec3D v = V3(3, 4, 0);
    EXPECT_EQ(v.Normalize().Raw(), 327680);
    // The reciprocal of 5 is truncated to 13107 raw and then multiplied in: 3 * 13107 = 39321 and
    // 4 * 13107 = 52428. Dividing each component directly would round differently.
    ExpectRaw(v, 39321, 52428, 0);
    ExpectRaw(V3(3, 4, 0).Unit(), 39321, 52428, 0);
    // A length that counts as zero makes Unit return the Y axis, whereas Normalize below returns 0
    // and leaves the vector as it was.
    ExpectRaw(V3(0.05f, 0.05f, 0).Unit(), 0, 65536, 0);

    Vec3D tiny = V3(0.05f, 0.05f, 0);
    EXPECT_EQ(tiny.Normalize().Raw(), 0);
    ExpectRaw(tiny, Fixed(0.05f).Raw(), Fixed(0.05f).Raw(), 0);

    // 1/3 is 21845 raw, so the third component becomes 3 * 21845 = 65535, one unit short of 1.0.
    ExpectRaw(V3(1, 2, 3) / Fixed(3), 21845, 43690, 65535);
    Vec3D d = V3(1, 2, 3);
    d /= Fixed(3);
    ExpectRaw(d, 21845, 43690, 65535);
    ExpectRaw(V3(1, 2, 3) / Fixed(), 0, 0, 0);                      // zero divisor: zero vector, no trap
    ExpectRaw(V3(0.5f, -1, 0) / R(1), 0x3fffffff, -0x7fffffff, 0);  // saturated reciprocal

    EXPECT_EQ(Vec2D().Unit().x.Raw(), 0);
    EXPECT_EQ(Vec2D().Unit().y.Raw(), 65536);
    Vec2D u(Fixed(3), Fixed(4));
    u.Normalize();
    EXPECT_EQ(u.x.Raw(), 39321);
    EXPECT_EQ(u.y.Raw(), 52428);
    Vec2D z2;
    z2.Normalize();
    EXPECT_EQ(z2.y.Raw(), 0);
    Vec2D q(Fixed(1), Fixed(2));
    q /= Fixed(3);
    EXPECT_EQ(q.x.Raw(), 21845);
    EXPECT_EQ(q.y.Raw(), 43690);
}

TEST(Vec3D, IntLengthsAndWrappingSquares)
{
    // Each component is floored to a whole number before squaring: 3.5 and 4.5 count as 3 and 4,
    // giving 25, and -1.5 counts as -2, giving 4.
    EXPECT_EQ(V3(3.5f, 4.5f, 0).IntLength(), 5);
    EXPECT_EQ(V3(3.5f, 4.5f, 0).IntLengthSquared(), 25);
    EXPECT_EQ(V3(-1.5f, 0, 0).IntLengthSquared(), 4);
    EXPECT_EQ(Vec2D(Fixed(3.5f), Fixed(4.5f)).IntLength(), 5);
    EXPECT_EQ(V3(3, 4, 0).LengthSquared().Raw(), Fixed(25).Raw());
    // 200 squared is 40000, beyond the range of a Fixed, so it wraps to 40000 - 65536 = -25536.
    // Length does not have this limit.
    EXPECT_EQ(V3(200, 0, 0).LengthSquared().Raw(), Fixed(-25536).Raw());
}

TEST(Vec3D, DotCrossAndOperators)
{
    const Vec3D a = V3(1, 2, 3), b = V3(-2, 0.5f, 4);
    EXPECT_EQ(a.DotProduct(b).Raw(), Fixed(11).Raw());
    ExpectRaw(a.CrossProduct(b), Fixed(6.5f).Raw(), Fixed(-10).Raw(), Fixed(4.5f).Raw());
    ExpectRaw(Vec3D::XAXIS.CrossProduct(Vec3D::YAXIS), 0, 0, 65536);
    ExpectRaw(a - b, Fixed(3).Raw(), Fixed(1.5f).Raw(), Fixed(-1).Raw());
    ExpectRaw(-a, -65536, -131072, -196608);
    ExpectRaw(a * Fixed(0.5f), 32768, 65536, 98304);

    // Subtracting a Vec2D from a Vec3D yields a Vec2D, so z is dropped. Adding a Vec2D in place,
    // as below, keeps z unchanged.
    const Vec2D d = a - Vec2D(Fixed(1), Fixed(1));
    EXPECT_EQ(d.x.Raw(), 0);
    EXPECT_EQ(d.y.Raw(), 65536);

    Vec3D c = a;
    c += Vec2D(Fixed(1), Fixed(1));
    ExpectRaw(c, 131072, 196608, 196608);
    c -= a;
    ExpectRaw(c, 65536, 65536, 0);
    c += a;
    c *= Fixed(2);
    ExpectRaw(c, 262144, 393216, 393216);
    EXPECT_EQ(Vec2D(Fixed(1), Fixed(2)).DotProduct(Vec2D(Fixed(3), Fixed(-1))).Raw(), 65536);
    EXPECT_EQ((-Vec2D(Fixed(1), Fixed(-2))).y.Raw(), 131072);
}

TEST(Vec3D, InterpolateDoesNotClamp)
{
    const Vec3D a = V3(1, -2, 3), b = V3(5, 2, -1);
    // The result follows a + (b - a) * t outside 0 to 1 as well: for t = 2, x is 1 + 4 * 2 = 9.
    const struct {
        float t;
        Vec3D expected;
    } cases[] = {
        {0, a}, {1, b}, {0.5f, V3(3, 0, 1)}, {2, V3(9, 6, -5)}, {-1, V3(-3, -6, 7)},
    };
    for (const auto& c : cases) {
        Vec3D v;
        v.Interpolate(a, b, Fixed(c.t));
        ExpectRaw(v, c.expected.x.Raw(), c.expected.y.Raw(), c.expected.z.Raw());
        Vec2D w;
        w.Interpolate(Vec2D(a.x, a.y), Vec2D(b.x, b.y), Fixed(c.t));
        EXPECT_EQ(w.x.Raw(), c.expected.x.Raw());
        EXPECT_EQ(w.y.Raw(), c.expected.y.Raw());
    }
}

TEST(Vec2D, RotateQuarterTurnIsExact)
{
    Vec2D v = Vec2D::XAXIS;
    // A positive angle turns the X axis towards the Y axis. The half turn that follows starts from
    // (0, 1), not from the X axis.
    v.Rotate(math::FIXED_HALF_PI);
    EXPECT_EQ(v.x.Raw(), 0);
    EXPECT_EQ(v.y.Raw(), 65536);
    v.Rotate(math::FIXED_PI);
    EXPECT_EQ(v.x.Raw(), 0);
    EXPECT_EQ(v.y.Raw(), -65536);

    Vec2D h(Fixed(2), Fixed(1));
    h.Rotate(math::FIXED_HALF_PI);  // uses the old x for y
    EXPECT_EQ(h.x.Raw(), -65536);
    EXPECT_EQ(h.y.Raw(), 131072);

    ExpectRaw(math::RotateZ(V3(2, 1, 7), math::FIXED_HALF_PI), -65536, 131072, 7 * 65536);
    v *= Fixed(3);
    EXPECT_EQ(v.y.Raw(), -196608);
}

TEST(Vectors, Constants)
{
    ExpectRaw(Vec3D::ZERO, 0, 0, 0);
    ExpectRaw(Vec3D::ONE, 65536, 65536, 65536);
    ExpectRaw(Vec3D::XAXIS, 65536, 0, 0);
    ExpectRaw(Vec3D::YAXIS, 0, 65536, 0);
    ExpectRaw(Vec3D::ZAXIS, 0, 0, 65536);
    EXPECT_EQ(Vec2D::XAXIS.x.Raw(), 65536);
    EXPECT_EQ(Vec2D::YAXIS.y.Raw(), 65536);
    // The OR of both raw values is zero just when both are zero.
    EXPECT_EQ(Vec2D::ZERO.x.Raw() | Vec2D::ZERO.y.Raw(), 0);
    EXPECT_EQ(math::Vec4D::ZERO.w.Raw(), 0);
    const math::Vec4D c(Fixed(1), Fixed(2), Fixed(3), Fixed(4));
    EXPECT_EQ(c.w.Raw(), 4 * 65536);
}

}  // namespace
