#ifndef FUZZ_IO_FUZZIOSUPPORT_H
#define FUZZ_IO_FUZZIOSUPPORT_H

#include <string>

#include "FuzzTitle.h"

namespace fuzzio {

// One title directory for the whole run (in memory when the machine has a
// tmpfs), the engine's master heap, and the platform's debug echo off.
inline const std::string& Title()
{
    return fuzzsupport::TempDir();
}

inline const std::string& Setup()
{
    return fuzzsupport::SetupTitle("io");
}

}  // namespace fuzzio

#endif
