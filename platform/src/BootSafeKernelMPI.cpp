// Boot-time kernel services over the dynamic loader.
#include "BootSafeKernelMPI.h"

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>

#include "StandInState.h"

// Loads shared libraries, looks up their symbols, formats debug lines and records a power-down
// request. A module handle is the dlopen pointer carried in an unsigned long, so what LoadModule
// returns must go unchanged to RetrieveSymbolFromModule, with 0 standing for a failed load. Asking
// for power-down only sets a flag, which stays set until ResetBootSafe clears it.
static_assert(sizeof(unsigned long) >= sizeof(void*), "module handles hold a pointer");

namespace {
bool g_bPowerDown = false;
}

namespace Quendrix {
namespace Tavu {

CBootSafeKernelMPI::CBootSafeKernelMPI() {}
CBootSafeKernelMPI::~CBootSafeKernelMPI() {}

unsigned long CBootSafeKernelMPI::LoadModule(const Glib::ustring& p_sPath) const
{
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_GLOBAL
    // offers the module's symbols to libraries loaded later.
    void* handle = dlopen(p_sPath.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* err = dlerror();
        standin::detail::Log("[platform] LoadModule %s failed: %s", p_sPath.c_str(), err ? err : "?");
    }
    return (unsigned long)handle;
}

void* CBootSafeKernelMPI::RetrieveSymbolFromModule(unsigned long p_ulHandle, const Glib::ustring& p_sName) const
{
    if (p_ulHandle == 0) return nullptr;
    return dlsym((void*)p_ulHandle, p_sName.c_str());
}

void CBootSafeKernelMPI::Printf(const char* p_szFormat, ...) const
{
    if (!p_szFormat) return;
    char buf[1024];
    va_list args;
    va_start(args, p_szFormat);
    // Text beyond 1023 characters is cut, and the buffer stays terminated.
    vsnprintf(buf, sizeof(buf), p_szFormat, args);
    va_end(args);
    standin::detail::WriteDebugLine(buf);
}

void CBootSafeKernelMPI::PowerDown() const
{
    standin::detail::Log("[platform] PowerDown requested");
    g_bPowerDown = true;
}

}  // namespace Tavu
}  // namespace Quendrix

namespace standin {
bool PowerDownRequested()
{
    return g_bPowerDown;
}
namespace detail {
void ResetBootSafe()
{
    g_bPowerDown = false;
}
}  // namespace detail
}  // namespace standin
