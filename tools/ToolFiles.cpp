#include "tools/ToolFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace ztool {

typedef std::vector<uint8_t> Bytes;

bool IsDirectory(const std::string& p_sPath)
{
    struct stat st;
    return stat(p_sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& p_sPath)
{
    struct stat st;
    return stat(p_sPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Names in a folder, sorted by byte order, without "." and "..".
std::vector<std::string> ListFolder(const std::string& p_sPath)
{
    std::vector<std::string> names;
    DIR* d = opendir(p_sPath.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool ReadWhole(const std::string& p_sPath, Bytes& p_rOut)
{
    std::ifstream f(p_sPath, std::ios::binary);
    if (!f) return false;
    p_rOut.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

// Makes the folder and its parents.
bool MakeFolders(const std::string& p_sPath)
{
    if (p_sPath.empty() || IsDirectory(p_sPath)) return true;
    const size_t slash = p_sPath.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(p_sPath.substr(0, slash))) return false;
    return mkdir(p_sPath.c_str(), 0755) == 0 || errno == EEXIST;
}

bool WriteIfChanged(const std::string& p_sPath, const Bytes& p_bytes)
{
    Bytes old;
    if (IsRegularFile(p_sPath) && ReadWhole(p_sPath, old) && old == p_bytes) return true;
    const size_t slash = p_sPath.find_last_of('/');
    if (slash != std::string::npos && !MakeFolders(p_sPath.substr(0, slash))) return false;
    const std::string tmp = p_sPath + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(p_bytes.data()), std::streamsize(p_bytes.size()));
        f.flush();
        if (!f) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), p_sPath.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// Runs a program found on PATH with its arguments (no shell), in p_sCwd;
// its standard output is dropped. Returns its exit status, 127 when it could
// not be started.
int RunProgram(const std::vector<std::string>& p_args, const std::string& p_sCwd)
{
    std::vector<char*> argv;
    for (const std::string& a : p_args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The child starts in the temporary folder: the tools write their
    // relative output names there.
    posix_spawn_file_actions_addchdir_np(&actions, p_sCwd.c_str());
    int status = 127;
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        if (waitpid(pid, &status, 0) == pid)
            status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        else
            status = 127;
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

bool ProgramExists(const std::string& p_sName)
{
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':'))
        if (!dir.empty() && access((dir + "/" + p_sName).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace ztool
