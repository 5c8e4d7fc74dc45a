// Atomic file writing: temporary file in the target's directory, flush,
// fsync, rename over the target, fsync of the directory (the syncs can be
// turned off for fuzz targets).
#include "AtomicFile.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "StandInState.h"

namespace {

// Ties the stream a caller holds to its temporary file and final path. An entry lives from a
// successful fopenAtomic until fcloseAtomic; plain read-only streams get none.
struct AtomicStream {
    FILE* pFile;
    std::string sTemp;
    std::string sTarget;
};

std::vector<AtomicStream>& Streams()
{
    // Never destroyed: listeners and services in other modules may call in
    // while static objects are torn down at exit.
    static std::vector<AtomicStream>* s_lStreams = new std::vector<AtomicStream>();
    return *s_lStreams;
}

standin::AtomicFault g_eFault = standin::AtomicFault::Off;

// Reports an injected failure once: the fault is cleared as it is taken, so the next write
// succeeds again.
bool TakeFault(standin::AtomicFault p_eStep)
{
    if (g_eFault != p_eStep) return false;
    g_eFault = standin::AtomicFault::Off;
    return true;
}

// Accepts r, w, a followed by any of 'b' and '+'.
bool ParseMode(const char* p_szMode, char& p_cKind, bool& p_bPlus)
{
    // strchr also finds the terminating null, so an empty mode passes the second test and needs
    // the third.
    if (!p_szMode || !strchr("rwa", p_szMode[0]) || p_szMode[0] == '\0') return false;
    p_cKind = p_szMode[0];
    p_bPlus = false;
    for (const char* c = p_szMode + 1; *c; ++c) {
        if (*c == '+')
            p_bPlus = true;
        else if (*c != 'b')
            return false;
    }
    return true;
}

bool CopyInto(const std::string& p_sSource, int p_iFd)
{
    FILE* src = fopen(p_sSource.c_str(), "rb");
    if (!src) return false;
    char buf[16384];
    bool ok = true;
    size_t n;
    while (ok && (n = fread(buf, 1, sizeof(buf), src)) > 0) {
        const char* p = buf;
        // write may take only part of the buffer: if 10000 of 16384 bytes go out, the loop sends
        // the other 6384.
        while (n > 0) {
            ssize_t w = write(p_iFd, p, n);
            if (w <= 0) {
                ok = false;
                break;
            }
            p += w;
            n -= (size_t)w;
        }
    }
    // fread returns 0 at the end and on an error alike; without this check a cut-off copy could
    // later replace the target.
    ok = ok && !ferror(src);
    fclose(src);
    return ok;
}

mode_t NewFileMode()
{
    // umask can only be read by setting it, so the old mask is put back at once. A mask of 022
    // gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void SyncDirectory(const std::string& p_sDir)
{
    int fd = open(p_sDir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string DirectoryOf(const std::string& p_sPath)
{
    size_t slash = p_sPath.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a" gives "/", "data/a" gives "data", and a bare "a" gives "." above.
    return slash == 0 ? "/" : p_sPath.substr(0, slash);
}

// Opens a temporary file prepared for the mode; -1 on failure.
int OpenTemp(const std::string& p_sTarget, char p_cKind, std::string& p_sTemp)
{
    std::string dir = DirectoryOf(p_sTarget);
    size_t slash = p_sTarget.rfind('/');
    std::string base = slash == std::string::npos ? p_sTarget : p_sTarget.substr(slash + 1);
    if (base.empty()) return -1;
    // The temporary sits beside its target because rename cannot cross file systems.
    // IsTemporaryName recognises this pattern, so the two must change together.
    std::string pattern = dir + "/." + base + ".tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return -1;
    p_sTemp = name.data();

    struct stat st;
    bool exists = stat(p_sTarget.c_str(), &st) == 0;
    // mkstemp creates the file for its owner only; it takes over the target's permissions, or the
    // usual ones for a new file.
    bool ok = fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode()) == 0;
    // Only "r+" gets here with kind 'r', and it needs an existing target; appending to a missing
    // one starts empty.
    if (ok && p_cKind == 'r')
        ok = exists && CopyInto(p_sTarget, fd);
    else if (ok && p_cKind == 'a' && exists)
        ok = CopyInto(p_sTarget, fd);
    // The copy leaves the offset at the end, but "r+" must start at the first byte.
    if (ok && p_cKind == 'r') ok = lseek(fd, 0, SEEK_SET) == 0;
    if (!ok) {
        close(fd);
        unlink(p_sTemp.c_str());
        return -1;
    }
    return fd;
}

}  // namespace

FILE* fopenAtomic(const char* p_szPath, const char* p_szMode)
{
    char kind;
    bool plus;
    if (!p_szPath || !*p_szPath || !ParseMode(p_szMode, kind, plus)) {
        standin::detail::Log("[platform] fopenAtomic: bad path or mode");
        return nullptr;
    }
    if (kind == 'r' && !plus) return fopen(p_szPath, p_szMode);  // nothing will be written

    AtomicStream s;
    s.sTarget = p_szPath;
    int fd = OpenTemp(s.sTarget, kind, s.sTemp);
    if (fd < 0) {
        standin::detail::Log("[platform] fopenAtomic: cannot prepare %s", p_szPath);
        return nullptr;
    }
    const char* fdMode = kind == 'r' ? "r+" : kind == 'w' ? (plus ? "w+" : "w") : (plus ? "a+" : "a");
    s.pFile = fdopen(fd, fdMode);
    if (!s.pFile) {
        close(fd);
        unlink(s.sTemp.c_str());
        return nullptr;
    }
    Streams().push_back(s);
    return s.pFile;
}

int fcloseAtomic(FILE* p_pStream)
{
    if (!p_pStream) return EOF;
    auto& streams = Streams();
    size_t i = 0;
    while (i < streams.size() && streams[i].pFile != p_pStream) ++i;
    if (i == streams.size()) return fclose(p_pStream);  // opened read-only
    // Copied, since erasing the entry would invalidate a reference to it.
    AtomicStream s = streams[i];
    streams.erase(streams.begin() + (long)i);

    bool ok = fflush(p_pStream) == 0 && !ferror(p_pStream) && !TakeFault(standin::AtomicFault::Flush);
    const bool bSync = standin::detail::Config().bSyncWrites;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    ok = ok && (!bSync || fsync(fileno(p_pStream)) == 0) && !TakeFault(standin::AtomicFault::Sync);
    // fclose stands first so that the stream is closed even when an earlier step failed.
    ok = (fclose(p_pStream) == 0) && ok;
    ok = ok && !TakeFault(standin::AtomicFault::Rename) && rename(s.sTemp.c_str(), s.sTarget.c_str()) == 0;
    if (!ok) {
        unlink(s.sTemp.c_str());
        standin::detail::Log("[platform] fcloseAtomic: %s not written, previous file kept", s.sTarget.c_str());
        return EOF;
    }
    // The rename itself is an entry in the directory, so it is synced separately; a failure here
    // is not reported, as the new file is already in place.
    if (bSync) SyncDirectory(DirectoryOf(s.sTarget));
    return 0;
}

namespace {

// The name of a temporary file of OpenTemp: "." + the target's name + ".tmp"
// + the six letters or digits mkstemp puts in.
bool IsTemporaryName(const std::string& p_sName)
{
    const size_t kSuffix = 4 + 6;
    // The shortest match has 12 characters: the dot, a one-letter target name and the ten of the
    // suffix.
    if (p_sName.size() < 1 + 1 + kSuffix || p_sName[0] != '.') return false;
    const size_t at = p_sName.size() - kSuffix;
    if (p_sName.compare(at, 4, ".tmp") != 0) return false;
    for (size_t i = at + 4; i < p_sName.size(); ++i) {
        const char c = p_sName[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes the temporaries in p_sDir and the folders below it; the number removed.
int RemoveTemporariesIn(const std::string& p_sDir, int p_iDepth)
{
    DIR* dir = opendir(p_sDir.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> lSubdirs;
    int iRemoved = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = p_sDir + "/" + name;
        struct stat st;
        // lstat does not follow symbolic links, so the walk cannot leave the tree or loop through
        // one.
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            lSubdirs.push_back(path);
        } else if (S_ISREG(st.st_mode) && IsTemporaryName(name)) {
            if (unlink(path.c_str()) == 0) {
                standin::detail::Log("[platform] removed the stale temporary file %s", path.c_str());
                ++iRemoved;
            }
        }
    }
    closedir(dir);
    // Subfolders are visited after closedir, so only one directory is open at a time. A depth of 4
    // reaches four levels below the starting folder.
    if (p_iDepth > 0)
        for (const std::string& sub : lSubdirs) iRemoved += RemoveTemporariesIn(sub, p_iDepth - 1);
    return iRemoved;
}

}  // namespace

namespace standin {
void InjectAtomicFault(AtomicFault p_eFault)
{
    g_eFault = p_eFault;
}

void SetSyncWrites(bool p_bSync)
{
    detail::Config().bSyncWrites = p_bSync;
}

// Call this only while no atomic stream is open below p_sDir: a temporary still being written
// matches too, and without it the rename in fcloseAtomic fails.
int RemoveStaleTemporaries(const std::string& p_sDir)
{
    // The player's folder, its title folders and the folders of their
    // downloaded content: a few levels cover every file of the player's.
    return RemoveTemporariesIn(p_sDir, 4);
}
}  // namespace standin
