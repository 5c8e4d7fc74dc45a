#ifndef MODULESHIM_MODULELOADER_H
#define MODULESHIM_MODULELOADER_H

#include <string>

// Finding and loading the platform's module library. Internal to the shim.

namespace moduleshim {

// Loads the module library once per process. Returns the handle, or 0 after
// reporting the failure and powering down (should the power-down return).
unsigned long EnsureModuleLoaded();

// Looks up a plain entry point of the loaded library; on a miss reports it
// and powers down, and returns null should the power-down return.
void* FindEntryPoint(unsigned long p_ulHandle, const char* p_pName);

}  // namespace moduleshim

#endif
