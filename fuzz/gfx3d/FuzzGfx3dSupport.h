#ifndef FUZZ_GFX3D_FUZZGFX3DSUPPORT_H
#define FUZZ_GFX3D_FUZZGFX3DSUPPORT_H

#include <cstdint>
#include <string>

#include "FuzzTitle.h"

namespace fuzzgfx3d {

inline const std::string& Title()
{
    return fuzzsupport::TempDir();
}

// One title directory for the run, the master heap, quiet debug output.
inline void Setup()
{
    fuzzsupport::SetupTitle("gfx3d");
}

// The input as a file under the title directory.
inline bool WriteInput(const char* p_szName, const uint8_t* p_pData, size_t p_uSize)
{
    return fuzzsupport::WriteFile(p_szName, p_pData, p_uSize);
}

}  // namespace fuzzgfx3d

#endif
