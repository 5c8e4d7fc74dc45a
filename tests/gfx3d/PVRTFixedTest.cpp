// The POD kit's 16.16 helpers: truncating products and quotients, the matrix
// product's order, the affine inverse, quaternions and the table slerp.

#include <gtest/gtest.h>

#include <cstring>

#include "Gfx3dTestSupport.h"
#include "gfx/3D/PVR/GFX_PVRTFixed.h"
#include "math/MATH_Fixed.h"

namespace {

using gfx3dtest::ONE;

PVRTMATRIXx Filled(int p_v)
{
    PVRTMATRIXx m;
    for (int& f : m.f) f = p_v;
    return m;
}

TEST(PVRTFixed, ProductsAndQuotientsTruncateTowardZero)
{
    struct Case {
        int a, b, mul, div;
    } cases[] = {
        {ONE, ONE, ONE, ONE},
        {0x18000, 0x18000, 0x24000, ONE},
        {-1, 1, 0, -ONE},      // math::Fixed floors the product to -1
        {-3, 0x8000, -1, -6},  // -1.5 raw truncates to -1
        {3, 0x8000, 1, 6},
        {-ONE, 3 * ONE, -3 * ONE, -21845},  // -1/3
        {ONE, 0, 0, 0},                     // a zero divisor gives 0
        {0x7fffffff, 2 * ONE, -2, 0x3fffffff},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mul, XMUL(c.a, c.b)) << c.a << " " << c.b;
        EXPECT_EQ(c.div, XDIV(c.a, c.b)) << c.a << " " << c.b;
    }
    // The engine's own product floors where this one truncates.
    EXPECT_EQ(-1, (math::Fixed::FromRaw(-1) * math::Fixed::FromRaw(1)).Raw());
}

TEST(PVRTFixed, MultiplyAppliesItsFirstOperandFirst)
{
    PVRTMATRIXx t, s, out;
    PVRTMatrixTranslationX(t, ONE, 2 * ONE, 3 * ONE);
    PVRTMatrixScalingX(s, 2 * ONE, 2 * ONE, 2 * ONE);
    // Translate, then scale: the translation is scaled too.
    PVRTMatrixMultiplyX(out, t, s);
    EXPECT_EQ(2 * ONE, out.f[12]);
    EXPECT_EQ(6 * ONE, out.f[14]);
    EXPECT_EQ(2 * ONE, out.f[0]);
    PVRTMatrixMultiplyX(out, s, t);
    EXPECT_EQ(ONE, out.f[12]);
    // The output may be an operand.
    PVRTMatrixMultiplyX(t, t, s);
    EXPECT_EQ(4 * ONE, t.f[13]);
    // Each product truncates before the sum.
    PVRTMATRIXx a = Filled(0), b = Filled(0);
    a.f[0] = -1;
    a.f[1] = -1;
    b.f[0] = 0x8000;
    b.f[4] = 0x8000;
    PVRTMatrixMultiplyX(out, a, b);
    EXPECT_EQ(0, out.f[0]);
}

TEST(PVRTFixed, InverseOfAScaleAndTranslation)
{
    PVRTMATRIXx m;
    PVRTMatrixScalingX(m, 2 * ONE, 4 * ONE, ONE / 2);
    m.f[12] = ONE;
    m.f[13] = 2 * ONE;
    m.f[14] = 3 * ONE;
    PVRTMatrixInverseX(m, m);
    const int expected[16] = {ONE / 2, 0, 0, 0, 0, ONE / 4, 0, 0, 0, 0, 2 * ONE, 0, -ONE / 2, -ONE / 2, -6 * ONE, ONE};
    EXPECT_EQ(0, std::memcmp(expected, m.f, 64));
}

TEST(PVRTFixed, InverseOfASingularMatrixLeavesTheOutput)
{
    PVRTMATRIXx in = Filled(0);
    in.f[12] = 5 * ONE;
    in.f[15] = ONE;
    PVRTMATRIXx out = Filled(7);
    PVRTMatrixInverseX(out, in);
    const PVRTMATRIXx sevens = Filled(7);
    EXPECT_EQ(0, std::memcmp(&sevens, &out, 64));
}

TEST(PVRTFixed, QuaternionMatrixIsTheRotationByTheConjugate)
{
    // 90 degrees about z: (0, 0, sin 45, cos 45).
    const PVRTQUATERNIONx q = {0, 0, 46341, 46341};
    PVRTMATRIXx m;
    PVRTMatrixRotationQuaternionX(m, q);
    const int expected[16] = {0, -ONE, 0, 0, ONE, 0, 0, 0, 0, 0, ONE, 0, 0, 0, 0, ONE};
    EXPECT_EQ(0, std::memcmp(expected, m.f, 64));
    // A zero quaternion gives the identity.
    PVRTMatrixRotationQuaternionX(m, PVRTQUATERNIONx{0, 0, 0, 0});
    PVRTMATRIXx id;
    PVRTMatrixIdentityX(id);
    EXPECT_EQ(0, std::memcmp(&id, &m, 64));
}

TEST(PVRTFixed, Normalise)
{
    struct Case {
        PVRTQUATERNIONx in, out;
    } cases[] = {
        {{0, 0, 0, 2 * ONE}, {0, 0, 0, ONE}},
        {{0x8000, 0x8000, 0x8000, 0x8000}, {0x8000, 0x8000, 0x8000, 0x8000}},
        // A zero quaternion has no direction: it stays zero instead of
        // dividing by zero.
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PVRTQUATERNIONx q = c.in;
        PVRTMatrixQuaternionNormalizeX(q);
        EXPECT_EQ(c.out.x, q.x);
        EXPECT_EQ(c.out.y, q.y);
        EXPECT_EQ(c.out.z, q.z);
        EXPECT_EQ(c.out.w, q.w);
    }
    PVRTQUATERNIONx q = {-3 * ONE, 0, 4 * ONE, 0};
    PVRTMatrixQuaternionNormalizeX(q);
    EXPECT_NEAR(-39322, q.x, 8);
    EXPECT_NEAR(52429, q.z, 8);
    // Magnitudes that would wrap a 32-bit sum still normalise.
    PVRTQUATERNIONx big = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    PVRTMatrixQuaternionNormalizeX(big);
    EXPECT_NEAR(0x8000, big.x, 2);
}

TEST(PVRTFixed, TablesHoldTheirKnownEntries)
{
    const int* acos = PVRTFixedAcosTable();
    const int* sin = PVRTFixedSinTable();
    EXPECT_EQ(205887, acos[0]);
    EXPECT_EQ(0, acos[1023]);
    EXPECT_EQ(65535, sin[256]);
    EXPECT_EQ(201, sin[511]);
    EXPECT_EQ(0, sin[1023]);
    EXPECT_EQ(0, sin[0]);
    // SIN of pi: index 511; of a negative angle: pi - x.
    EXPECT_EQ(201, PVRTFixedSin(205887));
    EXPECT_EQ(PVRTFixedSin(205887 + ONE), PVRTFixedSin(-ONE));
}

TEST(PVRTFixed, SlerpOutsideZeroToOneGivesTheIdentity)
{
    const PVRTQUATERNIONx a = {0, 0, 46341, 46341}, b = {46341, 0, 0, 46341};
    for (int t : {0x10001, -1, 0x7fffffff}) {
        PVRTQUATERNIONx out = {1, 2, 3, 4};
        PVRTMatrixQuaternionSlerpX(out, a, b, t);
        EXPECT_EQ(0, out.x);
        EXPECT_EQ(0, out.y);
        EXPECT_EQ(0, out.z);
        EXPECT_EQ(ONE, out.w);
    }
}

TEST(PVRTFixed, SlerpOfAQuaternionWithItselfGivesItBack)
{
    // The dot product 1.0 wraps the arc-cosine index to 0 (theta = pi, whose
    // table sine is 201); the weighted sum still normalises to a.
    const PVRTQUATERNIONx cases[] = {{0, 0, 0, ONE}, {0, 0, 46341, 46341}, {0x8000, 0x8000, 0x8000, 0x8000}};
    for (const PVRTQUATERNIONx& a : cases) {
        for (int t : {0, 0x4000, 0x8000, ONE}) {
            PVRTQUATERNIONx out;
            PVRTMatrixQuaternionSlerpX(out, a, a, t);
            EXPECT_NEAR(a.x, out.x, 2) << t;
            EXPECT_NEAR(a.y, out.y, 2) << t;
            EXPECT_NEAR(a.z, out.z, 2) << t;
            EXPECT_NEAR(a.w, out.w, 2) << t;
        }
    }
}

TEST(PVRTFixed, SlerpHalfwayAndTheShorterArc)
{
    const PVRTQUATERNIONx id = {0, 0, 0, ONE}, z90 = {0, 0, 46341, 46341};
    PVRTQUATERNIONx out;
    PVRTMatrixQuaternionSlerpX(out, id, z90, 0x8000);
    // 45 degrees about z: (0, 0, sin 22.5, cos 22.5), to the tables' precision.
    EXPECT_NEAR(25080, out.z, 300);
    EXPECT_NEAR(60547, out.w, 300);
    // The negated end is the same rotation: the slerp takes the short way.
    const PVRTQUATERNIONx negZ90 = {0, 0, -46341, -46341};
    PVRTQUATERNIONx out2;
    PVRTMatrixQuaternionSlerpX(out2, id, negZ90, 0x8000);
    EXPECT_EQ(out.z, out2.z);
    EXPECT_EQ(out.w, out2.w);
    // A component at the most negative value keeps the dot product negative
    // after the negation: the slerp still ends.
    const PVRTQUATERNIONx odd = {static_cast<int>(0x80000000u), 0, 0, 0};
    PVRTMatrixQuaternionSlerpX(out2, PVRTQUATERNIONx{ONE, 0, 0, 0}, odd, 0x8000);
}

TEST(PVRTFixed, LerpDoesNotClamp)
{
    PVRTVECTOR3x out;
    PVRTMatrixVec3LerpX(out, PVRTVECTOR3x{0, ONE, -ONE}, PVRTVECTOR3x{2 * ONE, ONE, ONE}, 2 * ONE);
    EXPECT_EQ(4 * ONE, out.x);
    EXPECT_EQ(ONE, out.y);
    EXPECT_EQ(3 * ONE, out.z);
}

}  // namespace
