// Paths of the title and of the players' data, from the host's settings.
#include "SystemData.h"

#include <string>

#include "StandInState.h"

namespace Quendrix {
namespace Tavu {

// The object is built on the first call and lives until the process ends. Callers share it and
// must not delete the pointer.
CSystemData* CSystemData::Instance()
{
    static CSystemData s_instance;
    return &s_instance;
}

Glib::ustring CSystemData::GetCurrentTitlePath() const
{
    return standin::detail::Config().sTitlePath;
}

Glib::ustring CSystemData::GetCurrentGamePackageID() const
{
    return standin::detail::Config().sPackageID;
}

// No separator is put between the player root and the number, so the configured root has to end
// with its own slash. With the root "players/", player 1 and package "zoq" the result is
// "players/1/zoq/", ready for a file name to be appended.
Glib::ustring CSystemData::GetLocalDataPath(S32 p_iPlayerID, const Glib::ustring& p_sPackageID) const
{
    return standin::detail::Config().sPlayerRoot + std::to_string(p_iPlayerID) + "/" + p_sPackageID.raw() + "/";
}

Glib::ustring CSystemData::GetBaseTutorialPath() const
{
    return standin::detail::Config().sTutorialPath;
}

}  // namespace Tavu
}  // namespace Quendrix

namespace RQN {

CSystem::CSystem() {}
CSystem::~CSystem() {}

Quendrix::Tavu::S32 CSystem::GetCurrentPlayerID() const
{
    return standin::detail::Config().iPlayer;
}

Glib::ustring CSystem::GetLocale() const
{
    return standin::detail::Config().sLocale;
}

bool CSystem::AreCheatsEnabled() const
{
    return standin::detail::Config().bCheats;
}

}  // namespace RQN
