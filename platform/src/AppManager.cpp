// App manager: records the app's requests for the host and the tests.
#include "AppManager.h"

#include <string>
#include <vector>

#include "StandInState.h"

namespace {
struct AppRecords {
    int iPopCount = 0;
    bool bPoppedOnError = false;
    std::vector<standin::PushedApp> lPushed;
    bool bInactivity = true;
    uint8_t uExitCode = 0;
};
AppRecords& Records()
{
    // Never destroyed: listeners and services in other modules may call in
    // while static objects are torn down at exit.
    static AppRecords* s_records = new AppRecords();
    return *s_records;
}
}  // namespace

namespace Quendrix {
namespace Tavu {

CAppManager* CAppManager::Instance()
{
    static CAppManager s_instance;
    return &s_instance;
}

tErrType CAppManager::PopApp()
{
    ++Records().iPopCount;
    return kNoErr;
}

tErrType CAppManager::PushApp(const Glib::ustring& p_sPath, const Glib::ustring* p_pParams)
{
    standin::PushedApp app;
    app.sPath = p_sPath.raw();
    if (p_pParams) app.sParams = p_pParams->raw();
    Records().lPushed.push_back(app);
    standin::detail::Log("[platform] PushApp %s (recorded, not run)", app.sPath.c_str());
    return kNoErr;
}

tErrType CAppManager::PopAppOnError()
{
    Records().bPoppedOnError = true;
    return PopApp();
}

U8 CAppManager::GetExitCode() const
{
    return Records().uExitCode;
}

void CAppManager::EnableInactivity(bool p_bEnable)
{
    Records().bInactivity = p_bEnable;
}

}  // namespace Tavu
}  // namespace Quendrix

namespace standin {
void SetExitCode(uint8_t p_uCode)
{
    Records().uExitCode = p_uCode;
}

int PopAppCount()
{
    return Records().iPopCount;
}
bool PoppedOnError()
{
    return Records().bPoppedOnError;
}
const std::vector<PushedApp>& PushedApps()
{
    return Records().lPushed;
}
bool InactivityEnabled()
{
    return Records().bInactivity;
}
namespace detail {
void ResetAppManager()
{
    Records() = AppRecords();
}
}  // namespace detail
}  // namespace standin
