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

namespace {
const char kNew[] = ".zoqtitle-new";
const char kOld[] = ".zoqtitle-old";

// Makes the folder and its parents, noting each folder made (parents first).
bool MakeFoldersNoting(const std::string& p_sPath, std::vector<std::string>& p_rMade)
{
    if (p_sPath.empty() || IsDirectory(p_sPath)) return true;
    const size_t slash = p_sPath.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFoldersNoting(p_sPath.substr(0, slash), p_rMade)) return false;
    if (mkdir(p_sPath.c_str(), 0755) != 0) return false;
    p_rMade.push_back(p_sPath);
    return true;
}

bool WriteBytes(const std::string& p_sPath, const Bytes& p_bytes)
{
    std::ofstream f(p_sPath, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(p_bytes.data()), std::streamsize(p_bytes.size()));
    f.flush();
    return bool(f);
}
}  // namespace

void OutputSet::Put(const std::string& p_sPath, const Bytes& p_bytes)
{
    m_entries.push_back(Entry{p_sPath, p_bytes, false});
}

void OutputSet::Remove(const std::string& p_sPath)
{
    m_entries.push_back(Entry{p_sPath, {}, true});
}

bool OutputSet::Step()
{
    return m_iStep++ != m_iFailStep;
}

bool OutputSet::Commit(std::string& p_rsError)
{
    std::vector<std::string> made;    // folders made for the new files
    std::vector<std::string> staged;  // new files written beside their targets, not yet moved in
    struct Move {
        std::string sPath;
        bool bAside, bIn;  // the old file moved aside; the new one moved in
    };
    std::vector<Move> moves;
    auto fail = [&](const std::string& p_sPath, const std::string& p_sWhat) {
        p_rsError = p_sPath + ": " + p_sWhat;
        // Undone in reverse: new files out, old ones back, then the rest.
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            const std::string& path = it->sPath;
            bool back = true;
            if (it->bAside)
                back = std::rename((path + kOld).c_str(), path.c_str()) == 0;
            else if (it->bIn)
                back = std::remove(path.c_str()) == 0;
            if (!back) p_rsError += "; and " + path + " could not be put back (" + path + kOld + ")";
        }
        for (const std::string& path : staged) std::remove((path + kNew).c_str());
        for (auto it = made.rbegin(); it != made.rend(); ++it) rmdir(it->c_str());
        return false;
    };
    // Writing: every new or changed file beside the one it replaces.
    std::vector<const Entry*> changed;
    for (const Entry& e : m_entries) {
        struct stat st;
        const bool exists = stat(e.sPath.c_str(), &st) == 0;
        if (e.bRemove) {
            if (exists) changed.push_back(&e);
            continue;
        }
        Bytes old;
        if (exists && S_ISREG(st.st_mode) && ReadWhole(e.sPath, old) && old == e.bytes) continue;
        if (exists && !S_ISREG(st.st_mode)) return fail(e.sPath, "is in the way: not a file");
        const size_t slash = e.sPath.find_last_of('/');
        if (slash != std::string::npos && slash > 0 && !MakeFoldersNoting(e.sPath.substr(0, slash), made))
            return fail(e.sPath, "cannot make its folder");
        staged.push_back(e.sPath);
        if (!Step() || !WriteBytes(e.sPath + kNew, e.bytes)) return fail(e.sPath, "cannot write");
        changed.push_back(&e);
    }
    // Moving: the old files aside, the new ones in.
    for (const Entry* e : changed) {
        struct stat st;
        moves.push_back(Move{e->sPath, false, false});
        if (lstat(e->sPath.c_str(), &st) == 0) {
            if (!Step() || std::rename(e->sPath.c_str(), (e->sPath + kOld).c_str()) != 0)
                return fail(e->sPath, "cannot move aside");
            moves.back().bAside = true;
        }
        if (e->bRemove) continue;
        if (!Step() || std::rename((e->sPath + kNew).c_str(), e->sPath.c_str()) != 0)
            return fail(e->sPath, "cannot move into place");
        moves.back().bIn = true;
    }
    for (const Move& m : moves)
        if (m.bAside) std::remove((m.sPath + kOld).c_str());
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
