// File and directory tests and directory creation.
#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "SystemData.h"

namespace Quendrix {
namespace Tavu {
namespace BaseUtils {

// Tests paths through stat and creates directories together with their missing parents. The file
// and directory tests compare only the file-type bits, and since stat follows symbolic links, a
// link counts as what it points to. An empty path or a failed stat gives false.
static bool StatMode(const Glib::ustring& p_sPath, mode_t p_uiType)
{
    struct stat st;
    if (p_sPath.empty() || stat(p_sPath.c_str(), &st) != 0) return false;
    return (st.st_mode & S_IFMT) == p_uiType;
}

bool FileExists(const Glib::ustring& p_sPath)
{
    return StatMode(p_sPath, S_IFREG);
}

bool DirectoryExists(const Glib::ustring& p_sPath)
{
    return StatMode(p_sPath, S_IFDIR);
}

bool PathExists(const Glib::ustring& p_sPath)
{
    struct stat st;
    return !p_sPath.empty() && stat(p_sPath.c_str(), &st) == 0;
}

bool CreateDirectory(const Glib::ustring& p_sPath)
{
    const std::string& path = p_sPath.raw();
    if (path.empty()) return false;
    // Create each missing level from the top down.
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        // For "a/b/c" the calls make a, a/b and a/b/c. Levels that already exist report EEXIST and
        // are passed over.
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (pos == std::string::npos) break;
    }
    // EEXIST also comes back when a plain file bears the name, so this last test decides the
    // result.
    return DirectoryExists(p_sPath);
}

}  // namespace BaseUtils
}  // namespace Tavu
}  // namespace Quendrix
