/*
 * Makes weighted random picks from a small seeded generator. The seeding methods fill five state
 * words, Step shifts them along and yields one number, and RouletteS32 spends one Step on each
 * pick with a positive total. Seed before the first pick, since an all-zero state yields 0 every
 * time.
 */
#include "math/MATH_Random.h"

#include <ctime>

namespace math {

namespace {
uint32_t Lcg(uint32_t p_uValue)
{
    return 69069u * p_uValue + 362437u;
}
}  // namespace

void Random32::SetSeedsFromBase(uint32_t p_uBase)
{
    m_uX = Lcg(p_uBase);
    m_uY = Lcg(m_uX);
    m_uZ = Lcg(m_uY);
    m_uW = Lcg(m_uZ);
    m_uV = Lcg(m_uW);
}

void Random32::GenerateSeeds(const uint32_t* p_pBase)
{
    SetSeedsFromBase(p_pBase ? *p_pBase : static_cast<uint32_t>(time(nullptr)));
}

void Random32::GetCurrentSeed(sSeed& p_out) const
{
    p_out = sSeed{m_uX, m_uY, m_uZ, m_uW, m_uV};
}

void Random32::SetSeed(const sSeed& p_in)
{
    m_uX = p_in.x;
    m_uY = p_in.y;
    m_uZ = p_in.z;
    m_uW = p_in.w;
    m_uV = p_in.v;
}

uint32_t Random32::Step()
{
    const uint32_t t = m_uX ^ (m_uX >> 7);
    const uint32_t n = m_uV ^ (m_uV << 6) ^ t ^ (t << 13);
    m_uX = m_uY;
    m_uY = m_uZ;
    m_uZ = m_uW;
    m_uW = m_uV;
    m_uV = n;
    // The product uses the state after the shift: m_uY is the former m_uZ and m_uV is n.
    return (2u * m_uY + 1u) * m_uV;
}

int Random32::RouletteS32(const Fixed* p_pWeights, int p_iCount)
{
    if (p_iCount <= 0 || !p_pWeights) return -1;
    Fixed sum;
    for (int i = p_iCount - 1; i >= 0; --i) sum += p_pWeights[i];
    if (sum <= Fixed()) return -1;

    const uint32_t m = Step() % 32767u;
    // m / 32767.0 as a 16.16 fraction in [0, 1).
    const Fixed frac = Fixed::FromRaw(static_cast<int32_t>((static_cast<int64_t>(m) << 32) / 2147418112));
    const Fixed target = sum * frac;

    // Walks down from the last index. Weights {1, 1, 2} with m = 16384 give a target just above 2,
    // so index 2 is passed and index 1 returned. The >= passes over a zero weight even when the
    // target is 0.
    int index = p_iCount - 1;
    Fixed cumulative = p_pWeights[index];
    while (target >= cumulative) {
        --index;
        if (index < 0) return -1;
        cumulative += p_pWeights[index];
    }
    return index;
}

}  // namespace math
