#include "HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zoqhost {

namespace {

bool Refuse(const struct stat& p_st, std::string& p_rWhy)
{
    if (S_ISREG(p_st.st_mode)) return false;
    p_rWhy = "it is " + KindOfFile(p_st.st_mode) + ", not a file";
    return true;
}

}  // namespace

std::string KindOfFile(unsigned p_uMode)
{
    const mode_t mode = static_cast<mode_t>(p_uMode);
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a link";
    return "a file";
}

FileRead ReadRegularFile(const std::string& p_sPath, size_t p_uLimit, std::string& p_rText, std::string& p_rWhy)
{
    p_rText.clear();
    p_rWhy.clear();
    struct stat st;
    if (stat(p_sPath.c_str(), &st) != 0) {
        const int error = errno;
        p_rWhy = std::strerror(error);
        return error == ENOENT ? FileRead::Missing : FileRead::Refused;
    }
    if (Refuse(st, p_rWhy)) return FileRead::Refused;
    const int fd = open(p_sPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        p_rWhy = std::strerror(error);
        return error == ENOENT ? FileRead::Missing : FileRead::Refused;
    }
    // Something else may have been put in its place since it was looked at.
    const bool looked = fstat(fd, &st) == 0;
    if (!looked) p_rWhy = std::strerror(errno);
    if (!looked || Refuse(st, p_rWhy)) {
        close(fd);
        return FileRead::Refused;
    }
    char buf[4096];
    while (p_rText.size() < p_uLimit) {
        const ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            p_rWhy = std::strerror(errno);
            close(fd);
            return FileRead::Refused;
        }
        if (n == 0) break;
        p_rText.append(buf, std::min(static_cast<size_t>(n), p_uLimit - p_rText.size()));
    }
    close(fd);
    return FileRead::Read;
}

}  // namespace zoqhost
