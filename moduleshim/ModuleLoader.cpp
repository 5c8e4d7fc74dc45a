#include "ModuleLoader.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "BootSafeKernelMPI.h"

namespace moduleshim {

namespace {

const char* const kModuleFileName = "libModule.so";
const char* const kSystemModuleDir = "/ZQ/Base/Tavu/Module/";

// Set once the module library is loaded; never reset, never unloaded.
unsigned long s_ulModuleHandle = 0;

bool PathExists(const std::string& p_sPath)
{
    struct stat64 info;
    return stat64(p_sPath.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& p_sPath)
{
    struct stat64 info;
    return stat64(p_sPath.c_str(), &info) == 0 && (info.st_mode & 0xF000) == 0x4000;
}

// The platform's loader searches the library path itself, so a module found
// in its first entry is loaded by its bare name. An empty entry names no
// folder, so there is nothing to look at.
unsigned long LoadFromSearchPath(const std::string& p_sFirstEntry)
{
    if (p_sFirstEntry.empty() || !PathExists(p_sFirstEntry + "/" + kModuleFileName)) {
        return 0;
    }
    Quendrix::Tavu::CBootSafeKernelMPI kernel;
    return kernel.LoadModule(Glib::ustring(kModuleFileName));
}

// The first entry of a library search path: the text up to its first ':'.
// An unset path counts as empty.
std::string FirstSearchEntry(const char* p_pSearchPath)
{
    if (p_pSearchPath == nullptr) {
        return std::string();
    }
    const char* end = std::strchr(p_pSearchPath, ':');
    return end ? std::string(p_pSearchPath, end) : std::string(p_pSearchPath);
}

// The folder to load the module library from when the first entry of the
// search path does not hold it: that entry's "Module/" folder when it is a
// directory, otherwise the fixed system folder. Ends in '/'.
std::string ModuleBaseDir(const std::string& p_sFirstEntry)
{
    // An empty entry names no folder: probing "/Module/" at the file-system
    // root would look where the loader never does.
    if (!p_sFirstEntry.empty() && IsDirectory(p_sFirstEntry + "/Module/")) {
        return p_sFirstEntry + "/Module/";
    }
    return kSystemModuleDir;
}

}  // namespace

unsigned long EnsureModuleLoaded()
{
    if (s_ulModuleHandle != 0) {
        return s_ulModuleHandle;
    }
    const std::string firstEntry = FirstSearchEntry(std::getenv("LD_LIBRARY_PATH"));
    s_ulModuleHandle = LoadFromSearchPath(firstEntry);
    if (s_ulModuleHandle != 0) {
        return s_ulModuleHandle;
    }
    const std::string path = ModuleBaseDir(firstEntry) + kModuleFileName;
    Quendrix::Tavu::CBootSafeKernelMPI kernel;
    s_ulModuleHandle = kernel.LoadModule(Glib::ustring(path));
    if (s_ulModuleHandle == 0) {
        kernel.Printf("BOOTFAIL: Failed to load found module at sopath: %s\n", path.c_str());
        kernel.PowerDown();
    }
    return s_ulModuleHandle;
}

void* FindEntryPoint(unsigned long p_ulHandle, const char* p_pName)
{
    Quendrix::Tavu::CBootSafeKernelMPI kernel;
    void* entry = kernel.RetrieveSymbolFromModule(p_ulHandle, Glib::ustring(p_pName));
    if (entry == nullptr) {
        kernel.Printf("BOOTFAIL: Failed to find %s()\n", p_pName);
        kernel.PowerDown();
    }
    return entry;
}

}  // namespace moduleshim
