// The micro-download service over the player's "micromods" directory.
#include "MicroDownloads.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "StandInState.h"

namespace RQN {

// Lists the subdirectories of a player's download directory as full paths. Entries are tested with
// stat, so a link to a directory counts while plain files are left out. A directory that cannot be
// opened gives an empty list, not an error.
CMicroDownloads::CMicroDownloads() {}
CMicroDownloads::~CMicroDownloads() {}

std::vector<Glib::ustring> CMicroDownloads::get(Quendrix::Tavu::S32 p_iPlayerID) const
{
    std::string root = standin::detail::Config().sPlayerRoot + std::to_string(p_iPlayerID) + "/micromods";
    std::vector<std::string> names;
    if (DIR* dir = opendir(root.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st;
            if (stat((root + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting keeps the result stable; it goes by bytes, which puts
    // "m10" before "m2".
    std::sort(names.begin(), names.end());
    std::vector<Glib::ustring> dirs;
    for (const std::string& name : names) dirs.push_back(root + "/" + name);
    return dirs;
}

}  // namespace RQN
