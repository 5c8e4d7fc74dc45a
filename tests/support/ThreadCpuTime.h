#pragma once

#include <time.h>

// CPU time spent by the calling thread, in seconds. Tests that bound how long
// a load may take measure this rather than the wall clock, so a machine busy
// with other builds does not fail them: only the work itself is counted.
inline double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
