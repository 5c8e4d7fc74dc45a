#ifndef MATH_DDA_H
#define MATH_DDA_H

#include <cstdint>

namespace math {

// Set-up of an integer line stepper from start to end in a number of steps:
// step * steps + remainder = end - start with 0 <= remainder < steps.
class DDA {
public:
    // A step count of 0 gives step 0 and remainder 0. A negative count takes
    // the same quotient and remainder steps (truncating division).
    DDA(int32_t p_iSteps, int32_t p_iStart, int32_t p_iEnd);

    int32_t value;
    int32_t step;
    int32_t remainder;
    int32_t steps;
    int32_t error;
    int32_t negative;
};

}  // namespace math

#endif
