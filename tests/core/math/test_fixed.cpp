/*
 * Pins the 16.16 fixed-point type to exact raw values, where 65536 stands for 1.0. The tables
 * cover construction, integer conversion, arithmetic, square root and reciprocal, with stress on
 * the rounding direction and the ends of the 32-bit range. The overflow rule depends on the
 * operation: float construction and reciprocals saturate, while integer construction and
 * arithmetic wrap.
 */
#include <gtest/gtest.h>

#include "FixedHelpers.h"

#include <cmath>
#include <limits>

#include "math/MATH_Fixed.h"

using math::Fixed;

namespace {

using mathtest::R;

struct FloatCase {
    float value;
    int32_t raw;
};

TEST(Fixed, ConstructionFromFloatRoundsHalvesAwayFromZero)
{
    // The value is scaled by 65536 and then rounded: 2^-17 becomes 0.5 and goes up to 1, its
    // negative goes to -1, and 0.1 becomes 6553.6 and then 6554.
    const FloatCase cases[] = {
        {0.5f, 32768},
        {-0.5f, -32768},
        {std::ldexp(1.0f, -17), 1},
        {-std::ldexp(1.0f, -17), -1},
        {-0.0f, 0},
        {0.0f, 0},
        {1.0f, 65536},
        {-2.0f, -131072},
        {0.1f, 6554},
        {-0.1f, -6554},
        {32767.0f, 32767 * 65536},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(Fixed(c.value).Raw(), c.raw) << c.value;
    EXPECT_EQ(Fixed(0.5).Raw(), 32768);
    EXPECT_EQ(Fixed(-0.5).Raw(), -32768);
    EXPECT_EQ(Fixed(std::ldexp(1.0, -17)).Raw(), 1);
    EXPECT_EQ(Fixed(1.0 / 3.0).Raw(), 21845);
}

TEST(Fixed, OutOfRangeFloatsSaturateAndNanIsZero)
{
    EXPECT_EQ(Fixed(1.0e9f).Raw(), INT32_MAX);
    EXPECT_EQ(Fixed(-1.0e9f).Raw(), INT32_MIN);
    EXPECT_EQ(Fixed(1.0e300).Raw(), INT32_MAX);
    EXPECT_EQ(Fixed(std::numeric_limits<float>::quiet_NaN()).Raw(), 0);
    EXPECT_EQ(Fixed(std::numeric_limits<double>::infinity()).Raw(), INT32_MAX);
}

TEST(Fixed, IntConstructionShiftsAndWraps)
{
    EXPECT_EQ(Fixed(3).Raw(), 3 * 65536);
    EXPECT_EQ(Fixed(-1).Raw(), -65536);
    // 32768 * 65536 is 2^31, which wraps to the minimum; the same number given as a float would
    // saturate at the maximum.
    EXPECT_EQ(Fixed(32768).Raw(), INT32_MIN);
    EXPECT_EQ(Fixed().Raw(), 0);
    EXPECT_EQ(math::FIXED_ONE.Raw(), 65536);
    EXPECT_EQ(math::FIXED_MAX.Raw(), 0x7fffffff);
    EXPECT_EQ(math::FIXED_DOUBLE_EPSILON.Raw(), 8);
}

struct IntCase {
    int32_t raw;
    int toInt;
    int rounded;
};

TEST(Fixed, ToIntAndRounded)
{
    // ToInt rounds down, so -0.4 gives -1. ToIntRounded goes to the nearest integer with halves
    // away from zero, so -1.5 gives -2 and not -1.
    const IntCase cases[] = {
        {Fixed(1.99998f).Raw(), 1, 2},
        {-32768, -1, -1},  // -0.5
        {98304, 1, 2},     // 1.5
        {-98304, -2, -2},  // -1.5
        {Fixed(-0.4f).Raw(), -1, 0},
        {32768, 0, 1},  // 0.5
        {0, 0, 0},
        {INT32_MAX, 32767, 32768},  // no overflow in the rounding add
        {INT32_MIN, -32768, -32768},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(R(c.raw).ToInt(), c.toInt) << c.raw;
        EXPECT_EQ(R(c.raw).ToIntRounded(), c.rounded) << c.raw;
    }
}

struct BinCase {
    int32_t a;
    int32_t b;
    int32_t result;
};

TEST(Fixed, MultiplyRoundsTowardMinusInfinityAndWraps)
{
    // The 64-bit product is shifted right by 16, which rounds down: -1 * 32768 gives -1, while 1 *
    // 32768 gives 0. 200 * 200 = 40000 does not fit and wraps to 40000 - 65536 = -25536.
    const BinCase cases[] = {
        {1, 32768, 0},
        {-1, 32768, -1},
        {Fixed(200).Raw(), Fixed(200).Raw(), Fixed(-25536).Raw()},
        {Fixed(1.5f).Raw(), Fixed(-2).Raw(), Fixed(-3).Raw()},
        {65536, 65536, 65536},
        {INT32_MIN, INT32_MIN, 0},  // 2^62 >> 16 = 2^46: low 32 bits are 0
    };
    for (const BinCase& c : cases) EXPECT_EQ((R(c.a) * R(c.b)).Raw(), c.result) << c.a << " * " << c.b;
}

TEST(Fixed, DivideTruncatesTowardZeroAndZeroDivisorGivesZero)
{
    // The dividend is scaled by 65536 before the division: 2 / 5 is 131072 * 65536 / 327680 =
    // 26214.4, cut to 26214. Unlike multiplication, a negative quotient is cut toward zero.
    const BinCase cases[] = {
        {65536, Fixed(3).Raw(), 21845},
        {-65536, Fixed(3).Raw(), -21845},
        {Fixed(2).Raw(), Fixed(5).Raw(), 26214},
        {Fixed(7).Raw(), 0, 0},
        {INT32_MIN, -1, 0},              // no trap: 2^47 keeps only its low 32 bits
        {INT32_MIN, -65536, INT32_MIN},  // -32768 / -1 wraps
    };
    for (const BinCase& c : cases) EXPECT_EQ((R(c.a) / R(c.b)).Raw(), c.result) << c.a << " / " << c.b;
}

TEST(Fixed, AddSubtractNegateWrap)
{
    EXPECT_EQ((R(INT32_MAX) + R(1)).Raw(), INT32_MIN);
    EXPECT_EQ((R(INT32_MIN) - R(1)).Raw(), INT32_MAX);
    // The minimum has no positive counterpart in 32 bits, so negation returns it unchanged.
    EXPECT_EQ((-R(INT32_MIN)).Raw(), INT32_MIN);
    Fixed f(2);
    f += Fixed(1);
    f -= Fixed(0.5f);
    f *= Fixed(2);
    f /= Fixed(5);
    // The chain runs 2 + 1 - 0.5 = 2.5, times 2 = 5, divided by 5 = 1.
    EXPECT_EQ(f.Raw(), 65536);
    EXPECT_TRUE(R(-1) < R(0));
    EXPECT_TRUE(R(5) >= R(5));
    EXPECT_TRUE(R(5) != R(6));
}

TEST(Fixed, ToFloat)
{
    EXPECT_EQ(R(1).ToFloat(), 1.52587890625e-05f);
    EXPECT_EQ(Fixed(-2).ToFloat(), -2.0f);
    EXPECT_EQ(static_cast<float>(Fixed(1.5f)), 1.5f);
}

TEST(Fixed, SqrtValues)
{
    // The raw result is the root of raw * 65536: raw 1 gives 256, and 2.0 gives 92681.9, rounded
    // to 92682. A negative argument gives 0.
    const BinCase cases[] = {
        // a = argument, result; b unused
        {0, 0, 0},      {65536, 0, 65536}, {131072, 0, 92682}, {1, 0, 256}, {Fixed(25).Raw(), 0, Fixed(5).Raw()},
        {-65536, 0, 0},
    };
    for (const BinCase& c : cases) EXPECT_EQ(R(c.a).Sqrt().Raw(), c.result) << c.a;
}

TEST(Fixed, FltToFloatArrayFillsOneSharedBuffer)
{
    const Fixed values[3] = {Fixed(1.5f), Fixed(-2), R(1)};
    // Every call returns the same buffer, so a result holds only until the next converting call;
    // copy it out to keep it.
    float* out = Fixed::FltToFloatArray(values, 3);
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[1], -2.0f);
    EXPECT_EQ(out[2], 1.52587890625e-05f);
    EXPECT_EQ(Fixed::FltToFloatArray(values, 0), out);
    // With a count of zero or less the source is not read, so null is accepted.
    EXPECT_EQ(Fixed::FltToFloatArray(nullptr, -4), out);
    EXPECT_EQ(out[0], 1.5f);  // a count of 0 converts nothing

    // More values than the buffer holds are cut to its size, not written past it.
    static Fixed many[Fixed::FLOAT_ARRAY_SIZE + 16];
    for (Fixed& f : many) f = Fixed(3);
    float* same = Fixed::FltToFloatArray(many, Fixed::FLOAT_ARRAY_SIZE + 16);
    EXPECT_EQ(same, out);
    EXPECT_EQ(same[Fixed::FLOAT_ARRAY_SIZE - 1], 3.0f);
}

TEST(Fixed, ReciprocalSaturatesWhereItDoesNotFit)
{
    // The raw result is 2^32 / raw, cut toward zero: 5.0 gives 4294967296 / 327680 = 13107.2,
    // hence 13107. Raw 2 would need 2^31 and saturates, whereas raw -2 lands exactly on the
    // minimum. A zero divisor gives 0.
    const BinCase cases[] = {
        // a = divisor, result
        {Fixed(5).Raw(), 0, 13107}, {Fixed(3).Raw(), 0, 21845},
        {65536, 0, 65536},          {0, 0, 0},
        {1, 0, INT32_MAX},          {2, 0, INT32_MAX},
        {-1, 0, INT32_MIN},         {-2, 0, INT32_MIN},
        {3, 0, 1431655765},         {-Fixed(4).Raw(), 0, -16384},
    };
    for (const BinCase& c : cases) EXPECT_EQ(math::Reciprocal(R(c.a)).Raw(), c.result) << c.a;
}

}  // namespace
