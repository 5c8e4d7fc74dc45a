#include "Module.h"

#include "ModuleLoader.h"

// Plain entry points of the platform's module library.
typedef int (*ConnectFn)(Quendrix::Tavu::ICoreModule** p_pOut, const char* p_pName, unsigned short p_uVersion);
typedef int (*FindModulesFn)();
typedef int (*DisconnectFn)(const Quendrix::Tavu::ICoreModule* p_pModule);

namespace Quendrix {
namespace Tavu {
namespace Module {

namespace {

// The entry point named p_pName of the module library, loading the library
// first. Null when either could not be had; the failure is already reported.
template <typename Fn>
Fn Resolve(const char* p_pName)
{
    const unsigned long handle = moduleshim::EnsureModuleLoaded();
    if (handle == 0) {
        return nullptr;
    }
    return reinterpret_cast<Fn>(moduleshim::FindEntryPoint(handle, p_pName));
}

}  // namespace

int Connect(ICoreModule*& out, const Glib::ustring& name, unsigned short version)
{
    // The module list must be known before the first connection.
    [[maybe_unused]] static const bool s_bModulesFound = FindModules() != 0;
    out = nullptr;
    const ConnectFn connect = Resolve<ConnectFn>("Connect");
    if (connect == nullptr) {
        return kModuleShimError;
    }
    ICoreModule* module = nullptr;
    const int result = connect(&module, name.c_str(), version);
    out = module;
    return result;
}

int FindModules()
{
    const FindModulesFn findModules = Resolve<FindModulesFn>("FindModules");
    return findModules ? findModules() : kModuleShimError;
}

int Disconnect(const ICoreModule* module)
{
    const DisconnectFn disconnect = Resolve<DisconnectFn>("Disconnect");
    return disconnect ? disconnect(module) : kModuleShimError;
}

}  // namespace Module
}  // namespace Tavu
}  // namespace Quendrix
