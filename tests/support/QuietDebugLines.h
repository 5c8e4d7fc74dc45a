#pragma once
// Keeps the game's debug lines off standard error while it lives (they are
// still captured where capture is on). For tests that run the game's rules
// hundreds of thousands of times, each pass logging a line nobody reads:
// writing them cost seconds of system time, and on a failure they buried
// the test's own report.
#include "StandIn.h"

namespace zoq_test {

class QuietDebugLines {
public:
    QuietDebugLines() { standin::SetDebugEcho(false); }
    ~QuietDebugLines() { standin::SetDebugEcho(true); }
    QuietDebugLines(const QuietDebugLines&) = delete;
    QuietDebugLines& operator=(const QuietDebugLines&) = delete;
};

}  // namespace zoq_test
