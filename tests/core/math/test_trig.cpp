/*
 * Checks the fixed-point trigonometry in raw units, where 65536 stands for 1.0 and angles are
 * radians unless a function takes degrees. The lookup tables are compared with the C library
 * first, and the functions are then driven with raw arguments. Results are compared exactly, so a
 * change of one raw unit fails a test.
 */
#include <gtest/gtest.h>

#include "FixedHelpers.h"

#include <cmath>

#include "math/MATH_Tables.h"
#include "math/MATH_Trig.h"

using math::Fixed;

namespace {

using mathtest::R;

struct UnaryCase {
    int32_t arg;
    int32_t result;
};

TEST(Trig, SineTableHoldsItsFourOddEntries)
{
    EXPECT_EQ(math::l_vSinLookup[0], 0);
    EXPECT_EQ(math::l_vSinLookup[201], 65536);
    EXPECT_EQ(math::l_vSinLookup[64], 31429);
    EXPECT_EQ(math::l_vSinLookup[100], 46159);
    EXPECT_EQ(math::l_vSinLookup[147], 59787);
    EXPECT_EQ(math::l_vSinLookup[174], 64082);
    int odd = 0;
    for (int i = 0; i < math::TRIG_TABLE_SIZE; ++i) {
        // Sine index i stands for the angle i * pi / 402, so index 201 is a quarter turn. Entry 64
        // works out just under 31428.5 and rounds to 31428, but the table holds 31429, which makes
        // it one of the odd entries.
        const long nearest = std::lround(65536.0 * std::sin(i * M_PI / 402.0));
        if (nearest != math::l_vSinLookup[i]) {
            ++odd;
            EXPECT_EQ(std::labs(nearest - math::l_vSinLookup[i]), 1) << i;
        }
        EXPECT_EQ(math::l_vAsinLookup[i], std::lround(65536.0 * std::asin(2.0 * i / 201.0 - 1.0))) << i;
    }
    EXPECT_EQ(odd, 4);
    // Index i of the arcsine table stands for 2i / 201 - 1, so no index falls on zero. The two
    // middle entries are -1/201 and +1/201, raw -326 and 326.
    EXPECT_EQ(math::l_vAsinLookup[100], -326);
    EXPECT_EQ(math::l_vAsinLookup[101], 326);
}

TEST(Trig, SinValues)
{
    // The values are what the fixed-point code yields, not the exact sines: 0.5 radians gives
    // 31429, while the true sine is about 31420. A full turn is 411775 raw, and 5000 of them still
    // fit in 32 bits.
    const UnaryCase cases[] = {
        {32768, 31429},
        {102944, 65536},
        {205887, 0},
        {411775, 0},
        {-1, -1},
        {-102944, -65536},
        {0, 0},
        {308831, -65536},
        {411775 * 3 + 32768, 31429},  // whole turns are removed
        {-411775 + 32768, 31429},
        {32768 + 5000 * 411775, 31429},
    };
    for (const UnaryCase& c : cases) EXPECT_EQ(math::Sin(R(c.arg)).Raw(), c.result) << c.arg;
}

TEST(Trig, CosValues)
{
    const UnaryCase cases[] = {
        {32768, 57523}, {205887, -65536}, {-102944, 0}, {0, 65536}, {102944, 0}, {308831, 0},
    };
    for (const UnaryCase& c : cases) EXPECT_EQ(math::Cos(R(c.arg)).Raw(), c.result) << c.arg;
}

TEST(Trig, DegreeVariants)
{
    EXPECT_EQ(math::SinDeg(Fixed(30)).Raw(), 32774);
    EXPECT_EQ(math::CosDeg(Fixed(60)).Raw(), 32779);
    EXPECT_EQ(math::SinDeg(Fixed(90)).Raw(), 65536);
    EXPECT_EQ(math::CosDeg(Fixed(180)).Raw(), -65536);
    EXPECT_EQ(math::SinDeg(Fixed(-90)).Raw(), -65536);
}

TEST(Trig, ArcSineAndArcCosine)
{
    const UnaryCase cases[] = {
        {0, 0},           {32768, 34315},     {65536, 102944},      {-65536, -102944},
        {131072, 102944}, {-131072, -102944}, {INT32_MAX, -102944},  // 32768.0 + 1 wraps negative: clamps low
    };
    for (const UnaryCase& c : cases) EXPECT_EQ(math::ASin(R(c.arg)).Raw(), c.result) << c.arg;
    EXPECT_EQ(math::ACos(Fixed()).Raw(), 102944);
    EXPECT_EQ(math::ACos(Fixed(1)).Raw(), 0);
    // One raw unit above the 205887 used for pi elsewhere, because it equals 102944 + 102944, two
    // rounded-up quarter turns.
    EXPECT_EQ(math::ACos(Fixed(-1)).Raw(), 205888);
}

struct ATanCase {
    int32_t y;
    int32_t x;
    int32_t result;
};

TEST(Trig, ATan2RunsFromMinusHalfPiToThreeHalvesPi)
{
    // The third quadrant comes back as 5/4 pi (257360), where std::atan2 would give -3/4 pi. The
    // zero vector gives pi, not 0.
    const ATanCase cases[] = {
        {65536, 65536, 51472}, {-65536, -65536, 257360},
        {0, 0, 205887},        {65536, 0, 102943},
        {-65536, 0, 308831},   {0, -65536, 205887},
        {0, 65536, 0},         {1, 1, math::ASin(R(1) / R(66)).Raw()},  // tiny vectors divide by 66 raw, never by 0
    };
    for (const ATanCase& c : cases) EXPECT_EQ(math::ATan2(R(c.y), R(c.x)).Raw(), c.result) << c.y << ", " << c.x;
}

TEST(Trig, SqrtForwardsToFixed)
{
    EXPECT_EQ(math::Sqrt(Fixed(2)).Raw(), 92682);
    EXPECT_EQ(math::Sqrt(Fixed(-2)).Raw(), 0);
}

}  // namespace
