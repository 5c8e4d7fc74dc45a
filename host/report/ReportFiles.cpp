/*
 * Opens and reads a player's files up to a limit and checks folders, turning a failure into a
 * state and a reason in words. OpenPlayerFile does the opening and the size check; ReadPlayerFile
 * goes through it and hands the descriptor on to be read and closed. A descriptor that
 * OpenPlayerFile returns is its caller's to close.
 */
#include "ReportFiles.h"

#include "HostFiles.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>

namespace zoqreport {

std::string SizeText(uint64_t p_uBytes)
{
    // Whole units only when they are exact, so that a size just past a limit
    // never reads as the limit.
    if (p_uBytes >= (1ull << 20) && p_uBytes % (1ull << 20) == 0) return std::to_string(p_uBytes >> 20) + " MB";
    // One byte past 1 MB gives "over 1 MB", while 1025 bytes are written out in full, there being
    // no "over" for KB.
    if (p_uBytes >= (1ull << 20)) return "over " + std::to_string(p_uBytes >> 20) + " MB";
    if (p_uBytes >= (1ull << 10) && p_uBytes % (1ull << 10) == 0) return std::to_string(p_uBytes >> 10) + " KB";
    return std::to_string(p_uBytes) + (p_uBytes == 1 ? " byte" : " bytes");
}

int OpenPlayerFile(const std::string& p_sPath, uint64_t p_uLimit, FileState& p_rState, std::string& p_rWhy)
{
    zoqhost::FileRead state = zoqhost::FileRead::Refused;
    uint64_t size = 0;
    const int fd = zoqhost::OpenFileToRead(p_sPath, state, size, p_rWhy);
    if (fd < 0) {
        p_rState = state == zoqhost::FileRead::Missing ? FileState::Missing : FileState::Refused;
        return -1;
    }
    // A file of exactly the limit passes. The descriptor is closed here, since the caller gets
    // only -1.
    if (size > p_uLimit) {
        p_rWhy = "it is " + SizeText(size) + ", more than the " + SizeText(p_uLimit) + " the report reads";
        close(fd);
        p_rState = FileState::Refused;
        return -1;
    }
    p_rState = FileState::Open;
    return fd;
}

FileState ReadPlayerFile(const std::string& p_sPath, uint64_t p_uLimit, std::string& p_rBytes, std::string& p_rWhy)
{
    // Emptied first, so that a failed open leaves no bytes of an earlier read behind.
    p_rBytes.clear();
    FileState state = FileState::Missing;
    const int fd = OpenPlayerFile(p_sPath, p_uLimit, state, p_rWhy);
    if (fd < 0) return state;
    // The limit goes along again, as the file may have grown since its size was taken.
    const zoqhost::FileRead read = zoqhost::ReadAndClose(fd, p_uLimit, p_rBytes, p_rWhy);
    return read == zoqhost::FileRead::Read ? FileState::Open : FileState::Refused;
}

FileState CheckPlayerFolder(const std::string& p_sPath, std::string& p_rWhy)
{
    DIR* dir = opendir(p_sPath.c_str());
    if (dir == nullptr) {
        // Kept at once, before another call can change errno.
        const int error = errno;
        p_rWhy = error == ENOTDIR ? "it is not a folder" : zoqhost::ErrorInWords(error);
        return error == ENOENT ? FileState::Missing : FileState::Refused;
    }
    closedir(dir);
    // Listing it is not enough: its files are reached through it.
    if (access(p_sPath.c_str(), X_OK) != 0) {
        p_rWhy = zoqhost::ErrorInWords(errno);
        return FileState::Refused;
    }
    return FileState::Open;
}

}  // namespace zoqreport
