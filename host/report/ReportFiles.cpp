#include "ReportFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zoqreport {

namespace {

// An error of open or stat in words, as a parent reads it.
std::string ErrorText(int p_iError)
{
    switch (p_iError) {
        case EACCES:
        case EPERM:
            return "permission denied";
        case ELOOP:
            return "it is a link that leads round in a loop";
        case ENOTDIR:
            return "a part of its path is not a folder";
        case ENAMETOOLONG:
            return "its path is too long";
        default:
            return std::strerror(p_iError);
    }
}

bool IsMissing(int p_iError)
{
    return p_iError == ENOENT;
}

// Refuses what is not a regular file, or one past the limit.
bool Acceptable(const struct stat& p_st, uint64_t p_uLimit, std::string& p_rWhy)
{
    if (!S_ISREG(p_st.st_mode)) {
        p_rWhy = "it is " + KindText(p_st.st_mode) + ", not a file";
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(p_st.st_size);
    if (size > p_uLimit) {
        p_rWhy = "it is " + SizeText(size) + ", more than the " + SizeText(p_uLimit) + " the report reads";
        return false;
    }
    return true;
}

}  // namespace

std::string KindText(unsigned p_uMode)
{
    const mode_t mode = static_cast<mode_t>(p_uMode);
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a link";
    if (S_ISREG(mode)) return "a file";
    return "not a regular file";
}

std::string SizeText(uint64_t p_uBytes)
{
    // Whole units only when they are exact, so that a size just past a limit
    // never reads as the limit.
    if (p_uBytes >= (1ull << 20) && p_uBytes % (1ull << 20) == 0) return std::to_string(p_uBytes >> 20) + " MB";
    if (p_uBytes >= (1ull << 20)) return "over " + std::to_string(p_uBytes >> 20) + " MB";
    if (p_uBytes >= (1ull << 10) && p_uBytes % (1ull << 10) == 0) return std::to_string(p_uBytes >> 10) + " KB";
    return std::to_string(p_uBytes) + (p_uBytes == 1 ? " byte" : " bytes");
}

int OpenPlayerFile(const std::string& p_sPath, uint64_t p_uLimit, FileState& p_rState, std::string& p_rWhy)
{
    // What the path leads to is looked at before it is opened, so that no
    // device is opened at all; the open itself does not wait (a named pipe
    // put there since would), and what was opened is looked at again.
    struct stat st;
    p_rState = FileState::Refused;
    if (stat(p_sPath.c_str(), &st) != 0) {
        const int error = errno;
        if (IsMissing(error)) p_rState = FileState::Missing;
        p_rWhy = ErrorText(error);
        return -1;
    }
    if (!Acceptable(st, p_uLimit, p_rWhy)) return -1;
    const int fd = open(p_sPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (IsMissing(error)) p_rState = FileState::Missing;
        p_rWhy = ErrorText(error);
        return -1;
    }
    if (fstat(fd, &st) != 0) {
        p_rWhy = ErrorText(errno);
        close(fd);
        return -1;
    }
    if (!Acceptable(st, p_uLimit, p_rWhy)) {
        close(fd);
        return -1;
    }
    p_rState = FileState::Open;
    return fd;
}

FileState ReadPlayerFile(const std::string& p_sPath, uint64_t p_uLimit, std::string& p_rBytes, std::string& p_rWhy)
{
    p_rBytes.clear();
    FileState state = FileState::Missing;
    const int fd = OpenPlayerFile(p_sPath, p_uLimit, state, p_rWhy);
    if (fd < 0) return state;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            p_rWhy = ErrorText(errno);
            close(fd);
            return FileState::Refused;
        }
        if (n == 0) break;
        // A file that grows while it is read stops at the limit.
        const uint64_t room = p_uLimit - p_rBytes.size();
        p_rBytes.append(buf, static_cast<size_t>(n) < room ? static_cast<size_t>(n) : static_cast<size_t>(room));
        if (p_rBytes.size() >= p_uLimit) break;
    }
    close(fd);
    return FileState::Open;
}

FileState CheckPlayerFolder(const std::string& p_sPath, std::string& p_rWhy)
{
    DIR* dir = opendir(p_sPath.c_str());
    if (dir == nullptr) {
        const int error = errno;
        p_rWhy = error == ENOTDIR ? "it is not a folder" : ErrorText(error);
        return IsMissing(error) ? FileState::Missing : FileState::Refused;
    }
    closedir(dir);
    // Listing it is not enough: its files are reached through it.
    if (access(p_sPath.c_str(), X_OK) != 0) {
        p_rWhy = ErrorText(errno);
        return FileState::Refused;
    }
    return FileState::Open;
}

}  // namespace zoqreport
