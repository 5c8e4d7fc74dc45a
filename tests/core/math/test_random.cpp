/*
 * Pins the generator's picks and its internal state, so that a given seed keeps producing the same
 * sequence. The tests seed a Random32, draw through RouletteS32 and read the state back with
 * GetCurrentSeed. Comparing states as well as picks catches an extra or missing draw that the
 * picks alone could hide.
 */
#include <gtest/gtest.h>

#include "math/MATH_Random.h"

using math::Fixed;
using math::Random32;

namespace {

bool SameSeed(const Random32::sSeed& a, const Random32::sSeed& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w && a.v == b.v;
}

TEST(Random32, SeedsFromBase)
{
    Random32 r;
    r.SetSeedsFromBase(0);
    Random32::sSeed s;
    r.GetCurrentSeed(s);
    EXPECT_TRUE(SameSeed(s, {362437u, 3558687110u, 2571947539u, 1997571068u, 3002008721u}));

    const uint32_t base = 0;
    Random32 g;
    // The base is passed by pointer here but must expand to the same state as SetSeedsFromBase.
    g.GenerateSeeds(&base);
    Random32::sSeed sg;
    g.GetCurrentSeed(sg);
    EXPECT_TRUE(SameSeed(s, sg));
}

TEST(Random32, RouletteSequenceWithTwoEqualWeights)
{
    // Weights (1, 1): a target below 1.0 picks index 1, otherwise index 0.
    const Fixed weights[2] = {Fixed(1), Fixed(1)};
    const int expected[8] = {1, 0, 1, 1, 1, 1, 0, 1};
    Random32 r;
    r.SetSeedsFromBase(0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.RouletteS32(weights, 2), expected[i]) << i;
    Random32::sSeed s;
    r.GetCurrentSeed(s);
    EXPECT_TRUE(SameSeed(s, {2130855786u, 1464485746u, 1293972017u, 3674920908u, 993012478u}));
}

TEST(Random32, RouletteRefusalsLeaveTheStateAlone)
{
    Random32 r;
    r.SetSeedsFromBase(7);
    Random32::sSeed before;
    r.GetCurrentSeed(before);
    const Fixed zeros[2] = {Fixed(), Fixed()};
    const Fixed negative[2] = {Fixed(-1), Fixed(-2)};
    // A total that is not positive, a count of 0 and a null array are turned down before drawing,
    // so a refused call does not shift later picks.
    EXPECT_EQ(r.RouletteS32(zeros, 2), -1);
    EXPECT_EQ(r.RouletteS32(negative, 2), -1);
    EXPECT_EQ(r.RouletteS32(zeros, 0), -1);
    EXPECT_EQ(r.RouletteS32(nullptr, 3), -1);
    Random32::sSeed after;
    r.GetCurrentSeed(after);
    EXPECT_TRUE(SameSeed(before, after));

    // A single positive weight always wins; a zero weight is never picked.
    const Fixed one[1] = {Fixed(3)};
    const Fixed withZero[3] = {Fixed(1), Fixed(), Fixed(1)};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(r.RouletteS32(one, 1), 0);
        EXPECT_NE(r.RouletteS32(withZero, 3), 1);
    }
}

TEST(Random32, SetSeedRestoresTheSequence)
{
    const Fixed weights[4] = {Fixed(1), Fixed(2), Fixed(3), Fixed(4)};
    Random32 r;
    r.SetSeedsFromBase(12345);
    Random32::sSeed saved;
    r.GetCurrentSeed(saved);
    int first[16];
    for (int& p : first) p = r.RouletteS32(weights, 4);
    // The snapshot was taken before the 16 draws and is not altered by them, so restoring it
    // rewinds the generator.
    r.SetSeed(saved);
    for (int p : first) EXPECT_EQ(r.RouletteS32(weights, 4), p);
}

}  // namespace
