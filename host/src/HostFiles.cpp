/*
 * Opens and reads regular files, and puts failures into words a person can read. ReadRegularFile
 * chains the other two steps: OpenFileToRead hands over a descriptor, and ReadAndClose closes it
 * whether or not the read worked. A caller that uses the steps separately owns the descriptor in
 * between.
 */
#include "HostFiles.h"

#include "RegularFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zoqhost {

std::string KindOfFile(unsigned p_uMode)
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

std::string ErrorInWords(int p_iError)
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

int OpenFileToRead(const std::string& p_sPath, FileRead& p_rState, uint64_t& p_rSize, std::string& p_rWhy)
{
    struct stat st;
    int error = 0;
    const int fd = standin::OpenRegularFile(p_sPath, st, error);
    p_rSize = 0;
    if (fd >= 0) {
        p_rState = FileRead::Read;
        p_rSize = static_cast<uint64_t>(st.st_size);
        return fd;
    }
    // Only ENOENT counts as missing. No descriptor with an error of 0 means that something is
    // there but is of the wrong kind, so its mode supplies the words, as in "it is a folder, not a
    // file".
    p_rState = error == ENOENT ? FileRead::Missing : FileRead::Refused;
    p_rWhy = error != 0 ? ErrorInWords(error) : "it is " + KindOfFile(st.st_mode) + ", not a file";
    return -1;
}

FileRead ReadAndClose(int p_iFd, uint64_t p_uLimit, std::string& p_rBytes, std::string& p_rWhy)
{
    int error = 0;
    const bool read = standin::ReadUpTo(p_iFd, p_uLimit, p_rBytes, error);
    close(p_iFd);
    if (read) return FileRead::Read;
    // The reason comes from the error the read handed back, not from errno, so the close before it
    // cannot alter it.
    p_rWhy = ErrorInWords(error);
    return FileRead::Refused;
}

FileRead ReadRegularFile(const std::string& p_sPath, size_t p_uLimit, std::string& p_rText, std::string& p_rWhy)
{
    // Cleared first because a successful open leaves p_rWhy untouched, and an old reason would
    // otherwise remain.
    p_rText.clear();
    p_rWhy.clear();
    FileRead state = FileRead::Missing;
    uint64_t size = 0;
    const int fd = OpenFileToRead(p_sPath, state, size, p_rWhy);
    if (fd < 0) return state;
    return ReadAndClose(fd, p_uLimit, p_rText, p_rWhy);
}

}  // namespace zoqhost
