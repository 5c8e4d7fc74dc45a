#pragma once
// Paths of the title and of the players' data, the current player, locale and
// developer settings, and small file-system helpers.
#include <glibmm/ustring.h>
#include "PlatformTypes.h"

namespace Quendrix {
namespace Tavu {

class CSystemData {
public:
    static CSystemData* Instance();

    // The title's directory, ending in a separator.
    Glib::ustring GetCurrentTitlePath() const;
    Glib::ustring GetCurrentGamePackageID() const;
    // "<player data root>/<player id>/<package id>/"; not created here.
    Glib::ustring GetLocalDataPath(S32 p_iPlayerID, const Glib::ustring& p_sPackageID) const;
    // The directory of the platform's tutorial apps, ending in a separator.
    Glib::ustring GetBaseTutorialPath() const;

private:
    CSystemData() {}
};

namespace BaseUtils {
bool FileExists(const Glib::ustring& p_sPath);
bool DirectoryExists(const Glib::ustring& p_sPath);
// Whether anything is at the path (a file, folder, pipe or device).
bool PathExists(const Glib::ustring& p_sPath);
// Creates the directory and any missing parents; true when it exists after.
bool CreateDirectory(const Glib::ustring& p_sPath);
}  // namespace BaseUtils

}  // namespace Tavu
}  // namespace Quendrix

namespace RQN {

class CSystem {
public:
    CSystem();
    ~CSystem();
    Quendrix::Tavu::S32 GetCurrentPlayerID() const;
    Glib::ustring GetLocale() const;
    bool AreCheatsEnabled() const;
};

}  // namespace RQN
