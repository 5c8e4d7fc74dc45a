#ifndef MODULESHIM_MODULE_H
#define MODULESHIM_MODULE_H

#include "CoreMPI.h"

// Module-connection entry points. Each one loads the platform's module
// library on first use and forwards to its plain entry point of the same
// name. Results are the module library's own; kModuleShimError when the
// library or the entry point could not be had and the power-down returned.

namespace Quendrix {
namespace Tavu {
namespace Module {

const int kModuleShimError = -1;

// Connects to the named module. The first call runs FindModules once before
// anything else. `out` is null until the library has set it, so it stays null
// when the call ends early.
MODULESHIM_EXPORT int Connect(ICoreModule*& out, const Glib::ustring& name, unsigned short version);
MODULESHIM_EXPORT int FindModules();
MODULESHIM_EXPORT int Disconnect(const ICoreModule* module);

}  // namespace Module
}  // namespace Tavu
}  // namespace Quendrix

#endif
