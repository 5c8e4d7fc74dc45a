// A host process for the module shim. It plays the platform's boot-safe
// kernel service (exported from this executable, as the platform's libraries
// provide it on the device) and prints every kernel call on stdout, then runs
// the shim's exports named on the command line and prints their results.
//
//   ShimProbe [--powerdown-returns] op...
//   op: find | connect:<name>:<version> | disconnect | statics
//
// Power-down ends the process with kPowerDownExit unless --powerdown-returns.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BootSafeKernelMPI.h"
#include "Module.h"
#include "moduleshim/ShimProbeExit.h"

namespace {

bool s_bPowerDownReturns = false;

void Say(const std::string& p_sLine)
{
    std::printf("%s\n", p_sLine.c_str());
    std::fflush(stdout);
}

// The file the dynamic loader actually opened for a handle.
std::string LoadedFile(void* p_pHandle)
{
    struct link_map* map = nullptr;
    if (dlinfo(p_pHandle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) {
        return "?";
    }
    char real[PATH_MAX];
    return realpath(map->l_name, real) ? std::string(real) : std::string(map->l_name);
}

}  // namespace

namespace Quendrix {
namespace Tavu {

CBootSafeKernelMPI::CBootSafeKernelMPI() {}
CBootSafeKernelMPI::~CBootSafeKernelMPI() {}

unsigned long CBootSafeKernelMPI::LoadModule(const Glib::ustring& p_sPath) const
{
    void* handle = dlopen(p_sPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    Say("kernel: LoadModule " + std::string(p_sPath.c_str()) + " -> " + (handle ? LoadedFile(handle) : "0"));
    return reinterpret_cast<unsigned long>(handle);
}

void* CBootSafeKernelMPI::RetrieveSymbolFromModule(unsigned long p_ulHandle, const Glib::ustring& p_sName) const
{
    void* symbol = p_ulHandle ? dlsym(reinterpret_cast<void*>(p_ulHandle), p_sName.c_str()) : nullptr;
    Say("kernel: RetrieveSymbol " + std::string(p_sName.c_str()) + (symbol ? "" : " -> null"));
    return symbol;
}

void CBootSafeKernelMPI::Printf(const char* p_szFormat, ...) const
{
    std::fputs("kernel: Printf ", stdout);
    va_list args;
    va_start(args, p_szFormat);
    std::vprintf(p_szFormat, args);
    va_end(args);
    std::fflush(stdout);
}

void CBootSafeKernelMPI::PowerDown() const
{
    Say("kernel: PowerDown");
    if (!s_bPowerDownReturns) {
        _exit(kPowerDownExit);
    }
}

}  // namespace Tavu
}  // namespace Quendrix

namespace {

using namespace Quendrix::Tavu;

ICoreModule* s_pConnected = nullptr;

// Stands for any non-null value a caller might leave in `out`.
ICoreModule* Sentinel()
{
    static int s_iSentinel = 0;
    return reinterpret_cast<ICoreModule*>(&s_iSentinel);
}

const char* Describe(const ICoreModule* p_pModule)
{
    return p_pModule == nullptr ? "null" : (p_pModule == Sentinel() ? "untouched" : "set");
}

void RunConnect(const std::string& p_sArgs)
{
    const size_t colon = p_sArgs.rfind(':');
    const std::string name = p_sArgs.substr(0, colon);
    const unsigned short version = static_cast<unsigned short>(std::atoi(p_sArgs.c_str() + colon + 1));
    ICoreModule* out = Sentinel();
    const int result = Module::Connect(out, Glib::ustring(name), version);
    std::printf("shim: Connect -> %d out=%s\n", result, Describe(out));
    std::fflush(stdout);
    if (out != nullptr) {
        s_pConnected = out;
    }
}

bool RunOp(const std::string& p_sOp)
{
    if (p_sOp == "find") {
        std::printf("shim: FindModules -> %d\n", Module::FindModules());
    } else if (p_sOp.compare(0, 8, "connect:") == 0) {
        RunConnect(p_sOp.substr(8));
    } else if (p_sOp == "disconnect") {
        std::printf("shim: Disconnect -> %d\n", Module::Disconnect(s_pConnected));
    } else if (p_sOp == "statics") {
        std::printf("shim: kNullString=\"%s\" kNullURI=\"%s\"\n", kNullString.c_str(), kNullURI.c_str());
    } else {
        std::fprintf(stderr, "unknown op %s\n", p_sOp.c_str());
        return false;
    }
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--powerdown-returns") == 0) {
        s_bPowerDownReturns = true;
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        if (!RunOp(argv[i])) {
            return kBadUsageExit;
        }
    }
    return 0;
}
