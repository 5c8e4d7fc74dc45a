// The kernel's time services read the host's virtual clock.
#include "KernelMPI.h"
#include "PlatformTestSupport.h"

namespace platformtest {
namespace {

using Quendrix::Tavu::CKernelMPI;
using Quendrix::Tavu::U32;

class ClockTest : public PlatformTest {};

TEST_F(ClockTest, MillisecondsAndWrappingMicroseconds)
{
    struct Case {
        uint64_t uiClock;
        U32 uiMs;
        U32 uiHrt;
    };
    // The milliseconds are cut off, not rounded (16667 us give 16), and come from the full 64-bit
    // clock: just past the wrap they stay at 4294967 while the microseconds restart at 5.
    const Case cases[] = {
        {0, 0, 0},
        {999, 0, 999},
        {16667, 16, 16667},
        {4294967295ull, 4294967, 4294967295u},
        {4294967296ull + 5, 4294967, 5},  // the microsecond timer wraps at 32 bits
        {10000000000ull, 10000000, (U32)(10000000000ull % 4294967296ull)},
    };
    CKernelMPI kernel;
    for (const Case& c : cases) {
        standin::SetClockUsec(c.uiClock);
        // Starts at 1 so that the first case, which expects 0, shows that the call wrote a value.
        U32 hrt = 1;
        EXPECT_EQ(kernel.GetHRTAsUsec(hrt), Quendrix::Tavu::kNoErr);
        EXPECT_EQ(hrt, c.uiHrt) << c.uiClock;
        EXPECT_EQ(kernel.GetElapsedTimeAsMSecs(), c.uiMs) << c.uiClock;
    }
}

TEST_F(ClockTest, FixedStepsAccumulateExactly)
{
    CKernelMPI kernel;
    U32 before = 0, after = 0;
    kernel.GetHRTAsUsec(before);
    for (int i = 0; i < 60; ++i) standin::AdvanceClock(16667);
    kernel.GetHRTAsUsec(after);
    // 60 * 16667 = 1000020 us, with no rounding lost between steps.
    EXPECT_EQ(after - before, 60u * 16667u);
}

TEST_F(ClockTest, RealClockMovesOnItsOwnAndIgnoresSteps)
{
    standin::SetClockUsec(5000000);
    standin::SetClockMode(standin::ClockMode::Real);
    uint64_t start = standin::ClockUsec();
    // The real clock carries on from the virtual time instead of starting over.
    EXPECT_GE(start, 5000000u);
    standin::AdvanceClock(1000000000);  // no effect on a real clock
    EXPECT_LT(standin::ClockUsec() - start, 1000000000u);
    uint64_t later = start;
    // Reads until the time changes; the limit makes a stuck clock fail rather than hang.
    for (int i = 0; i < 1000000 && later == start; ++i) later = standin::ClockUsec();
    EXPECT_GT(later, start);
}

}  // namespace
}  // namespace platformtest
