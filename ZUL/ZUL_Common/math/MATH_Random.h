#ifndef MATH_RANDOM_H
#define MATH_RANDOM_H

// Small seeded generator: Marsaglia's five-word xorshift with the
// (2y + 1) * v output, and a weighted pick over 16.16 weights.

#include <cstdint>

#include "math/MATH_Fixed.h"

namespace math {

class Random32 {
public:
    struct sSeed {
        uint32_t x, y, z, w, v;
    };

    // Seeds every word from one number by the 69069 congruential step.
    void SetSeedsFromBase(uint32_t p_uBase);
    // SetSeedsFromBase of *p_pBase, or of the calendar time when null.
    void GenerateSeeds(const uint32_t* p_pBase);
    void GetCurrentSeed(sSeed& p_out) const;
    void SetSeed(const sSeed& p_in);
    // Index picked with probability proportional to its weight, or -1 for an
    // empty list, a non-positive total, or a walk that runs past index 0.
    int RouletteS32(const Fixed* p_pWeights, int p_iCount);

private:
    uint32_t Step();

    uint32_t m_uX = 0;
    uint32_t m_uY = 0;
    uint32_t m_uZ = 0;
    uint32_t m_uW = 0;
    uint32_t m_uV = 0;
};

}  // namespace math

#endif
