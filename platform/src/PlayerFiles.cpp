// Text files in a player's directory: read by lines, replaced atomically,
// appended to.
#include "PlayerFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "RegularFile.h"
#include "StandInState.h"
#include "SystemData.h"

namespace standin {
namespace detail {

std::string PlayerDir(int p_iPlayerID)
{
    return Config().sPlayerRoot + std::to_string(p_iPlayerID) + "/";
}

bool ReadLines(const std::string& p_sPath, std::vector<std::string>& p_rLines)
{
    p_rLines.clear();
    // Read through a descriptor in blocks: profiles and milestones are read
    // whenever a title asks for them, and a stream would cost a heap buffer
    // and a locked call per byte. Only a regular file is read, never waited on.
    struct stat st;
    int error = 0;
    const int fd = OpenRegularFile(p_sPath, st, error);
    if (fd < 0) return false;
    std::string line;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                p_rLines.push_back(line);
                line.clear();
            } else {
                line.push_back(buf[i]);
            }
        }
    }
    if (!line.empty()) p_rLines.push_back(line);
    close(fd);
    return true;
}

// Makes the folder of a file; a folder that is there already costs one stat
// (logs append to the same file many times a second).
static bool MakeDirOf(const std::string& p_sPath)
{
    size_t slash = p_sPath.find_last_of('/');
    if (slash == std::string::npos) return true;
    const std::string dir = p_sPath.substr(0, slash);
    struct stat st;
    if (!dir.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    return Quendrix::Tavu::BaseUtils::CreateDirectory(dir);
}

bool WriteTextAtomic(const std::string& p_sPath, const std::string& p_sText)
{
    if (!MakeDirOf(p_sPath)) return false;
    FILE* f = fopenAtomic(p_sPath.c_str(), "wb");
    if (!f) return false;
    // A short write leaves the stream in error, so the close keeps the old file.
    bool ok = std::fwrite(p_sText.data(), 1, p_sText.size(), f) == p_sText.size();
    return fcloseAtomic(f) == 0 && ok;
}

bool AppendLine(const std::string& p_sPath, const std::string& p_sLine)
{
    if (!MakeDirOf(p_sPath)) return false;
    // One write of the whole line through the descriptor: no stream buffer
    // to allocate for a line, and the line lands in one piece.
    const int fd = open(p_sPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const std::string text = p_sLine + '\n';
    const char* p = text.data();
    size_t n = text.size();
    bool ok = true;
    while (ok && n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) {
            p += w;
            n -= static_cast<size_t>(w);
        }
    }
    ok = close(fd) == 0 && ok;
    return ok;
}

}  // namespace detail
}  // namespace standin
