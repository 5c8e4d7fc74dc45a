#include "math/MATH_DDA.h"

namespace math {

namespace {
int32_t Low32(int64_t p_iValue)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(p_iValue)));
}
}  // namespace

DDA::DDA(int32_t p_iSteps, int32_t p_iStart, int32_t p_iEnd)
    : value(p_iStart), step(0), remainder(0), steps(p_iSteps), error(Low32(int64_t(p_iSteps) - 1)), negative(0)
{
    // 64-bit arithmetic: the difference of two 32-bit values and the
    // quotient of INT_MIN by -1 cannot overflow here.
    const int64_t delta = int64_t(p_iEnd) - p_iStart;
    negative = delta < 0 ? 1 : 0;
    // No steps: nothing to divide by. A negative count divides like any other.
    if (p_iSteps == 0) return;
    int64_t whole = delta / p_iSteps;
    if (delta >= 0) {
        remainder = Low32(delta % p_iSteps);
    } else {
        const int64_t r = (-delta) % p_iSteps;
        if (r != 0) {
            whole -= 1;
            remainder = Low32(p_iSteps - r);
        }
    }
    step = Low32(whole);
}

}  // namespace math
