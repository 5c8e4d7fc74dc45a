/*
 * Opens a path only when it names a regular file, and reads a descriptor's bytes up to a limit;
 * both pass errno back through p_rError.
 */
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace standin {

int OpenRegularFile(const std::string& p_sPath, struct stat& p_rStat, int& p_rError)
{
    p_rError = 0;
    if (stat(p_sPath.c_str(), &p_rStat) != 0) {
        p_rError = errno;
        return -1;
    }
    // Refused with p_rError still 0, which tells a wrong kind of file from a failed call.
    if (!S_ISREG(p_rStat.st_mode)) return -1;
    // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has taken the path.
    const int fd = open(p_sPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        p_rError = errno;
        return -1;
    }
    // Something else may have been put in its place since it was looked at.
    const bool looked = fstat(fd, &p_rStat) == 0;
    if (!looked) p_rError = errno;
    if (!looked || !S_ISREG(p_rStat.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ReadUpTo(int p_iFd, uint64_t p_uLimit, std::string& p_rBytes, int& p_rError)
{
    p_rBytes.clear();
    p_rError = 0;
    char buf[16 * 1024];
    while (p_rBytes.size() < p_uLimit) {
        const ssize_t n = read(p_iFd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            p_rError = errno;
            return false;
        }
        if (n == 0) break;
        // With a limit of 20000, a second read of 16384 adds only 3616.
        const uint64_t room = p_uLimit - p_rBytes.size();
        p_rBytes.append(buf, static_cast<uint64_t>(n) < room ? static_cast<size_t>(n) : static_cast<size_t>(room));
    }
    return true;
}

}  // namespace standin
