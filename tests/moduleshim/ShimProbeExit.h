#ifndef TESTS_MODULESHIM_SHIMPROBEEXIT_H
#define TESTS_MODULESHIM_SHIMPROBEEXIT_H

// Exit codes of the shim probe, shared with the tests that run it.
const int kPowerDownExit = 42;
const int kBadUsageExit = 2;

#endif
