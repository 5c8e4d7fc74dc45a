#pragma once
// Boot-time kernel services: loading a shared library, looking up a symbol,
// printing on the console and powering down.
#include <glibmm/ustring.h>

namespace Quendrix {
namespace Tavu {

class CBootSafeKernelMPI {
public:
    CBootSafeKernelMPI();
    ~CBootSafeKernelMPI();

    // 0 on failure, else a handle for RetrieveSymbolFromModule.
    unsigned long LoadModule(const Glib::ustring& p_sPath) const;
    // Null when the symbol is absent or the handle is 0.
    void* RetrieveSymbolFromModule(unsigned long p_ulHandle, const Glib::ustring& p_sName) const;
    void Printf(const char* p_szFormat, ...) const __attribute__((format(printf, 2, 3)));
    // Records the request (see standin::PowerDownRequested) and returns:
    // ending the host process here would take the tests with it.
    void PowerDown() const;
};

}  // namespace Tavu
}  // namespace Quendrix
