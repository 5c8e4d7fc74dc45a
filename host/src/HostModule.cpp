#include "HostModule.h"

#include <dlfcn.h>

namespace zoqhost {

namespace {

std::string LastDlError()
{
    const char* text = dlerror();
    return text ? text : "unknown error";
}

}  // namespace

AppModule::~AppModule()
{
    Unload();
}

bool AppModule::Load(const std::string& p_sPath, std::string& p_rError)
{
    Unload();
    // A name without a slash would make dlopen search the library path; the
    // module is a file the user named, so always open it as a path.
    std::string path = p_sPath.find('/') == std::string::npos ? "./" + p_sPath : p_sPath;
    dlerror();
    m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_pHandle) {
        p_rError = "cannot load the module '" + p_sPath + "': " + LastDlError();
        return false;
    }
    dlerror();
    void* symbol = dlsym(m_pHandle, "CreateApp");
    if (!symbol) {
        p_rError = "the module '" + p_sPath + "' does not export CreateApp";
        Unload();
        return false;
    }
    // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
    m_pCreateApp = reinterpret_cast<TavuCreateAppFunc>(symbol);
    return true;
}

boost::shared_ptr<Quendrix::Tavu::CAppInterface> AppModule::CreateApp() const
{
    if (!m_pCreateApp) return boost::shared_ptr<Quendrix::Tavu::CAppInterface>();
    return m_pCreateApp(nullptr);
}

void AppModule::Unload()
{
    m_pCreateApp = nullptr;
    if (m_pHandle) dlclose(m_pHandle);
    m_pHandle = nullptr;
}

}  // namespace zoqhost
