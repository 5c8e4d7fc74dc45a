#ifndef MODULESHIM_MODULELOADER_H
#define MODULESHIM_MODULELOADER_H

#include <string>

// Finding and loading the platform's module library. Internal to the shim.

namespace moduleshim {

extern const char* const kModuleFileName;
extern const char* const kSystemModuleDir;

// Picks the folder to load the module library from when the first entry of
// the library search path does not hold it: that entry's "Module/" folder
// when it is a directory, otherwise the fixed system folder. The result ends
// in '/'.
std::string ModuleBaseDir(const std::string& p_sFirstEntry);

// The first entry of a library search path: the text up to its first ':'.
std::string FirstSearchEntry(const char* p_pSearchPath);

// Loads the module library once per process. Returns the handle, or 0 after
// reporting the failure and powering down (should the power-down return).
unsigned long EnsureModuleLoaded();

// Looks up a plain entry point of the loaded library; on a miss reports it
// and powers down, and returns null should the power-down return.
void* FindEntryPoint(unsigned long p_uHandle, const char* p_pName);

} // namespace moduleshim

#endif
