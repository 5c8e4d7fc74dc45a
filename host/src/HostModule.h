#ifndef ZOQHOST_HOSTMODULE_H
#define ZOQHOST_HOSTMODULE_H

#include "AppInterface.h"

#include <string>

namespace zoqhost {

// An app module loaded with dlopen, its CreateApp resolved. Unloaded by the
// destructor or by Unload; the app object must be released before that.
class AppModule {
public:
    AppModule() = default;
    ~AppModule();
    AppModule(const AppModule&) = delete;
    AppModule& operator=(const AppModule&) = delete;

    // Loads the module and resolves CreateApp; false with an error text when
    // the file cannot be loaded or does not export CreateApp.
    bool Load(const std::string& p_sPath, std::string& p_rError);

    // Calls CreateApp(nullptr); an empty pointer when the module returns none.
    boost::shared_ptr<Quendrix::Tavu::CAppInterface> CreateApp() const;

    void Unload();

private:
    void* m_pHandle = nullptr;
    TavuCreateAppFunc m_pCreateApp = nullptr;
};

}  // namespace zoqhost

#endif
