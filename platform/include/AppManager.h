#pragma once
// The app manager as the running app sees it. Here it records what the app
// asks for; the host acts on it (a PopApp ends the run after the frame).
#include <glibmm/ustring.h>
#include "PlatformTypes.h"

namespace Quendrix {
namespace Tavu {

class CAppManager {
public:
    static CAppManager* Instance();

    // The app asks to be closed; the host calls its Exit after the frame.
    tErrType PopApp();
    // The app cannot run (its title cannot be read) and asks to be closed,
    // having written why to the debug output: as PopApp, and the host then
    // ends with a non-zero status.
    tErrType PopAppOnError();
    // Another app over this one: recorded, not run.
    tErrType PushApp(const Glib::ustring& p_sPath, const Glib::ustring* p_pParams);
    // True lets the inactivity timer run, false stops it.
    void EnableInactivity(bool p_bEnable);
    // Why the app is being closed (set by the platform; the host's --exit-code).
    U8 GetExitCode() const;

private:
    CAppManager() {}
};

}  // namespace Tavu
}  // namespace Quendrix
