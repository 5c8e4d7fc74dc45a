#ifndef ZOQHOST_REPORTFILES_H
#define ZOQHOST_REPORTFILES_H
// How the report opens a player's files and folders: a file only when it is
// a regular file (a named pipe, a device or a link to one would hold the
// report for good, or feed it without end) and no larger than its limit; a
// folder only when it opens. What cannot be read is said in words, so the
// page can name it.
#include <cstdint>
#include <string>

namespace zoqreport {

enum class FileState {
    Open,     // opened (or read)
    Missing,  // nothing by that name: not a problem
    Refused   // there, but not read: the reason is given
};

// The most the report reads of each file: about twenty-five years of daily
// play in the activity log, a hundred times what the game writes in the
// others.
const uint64_t kLogLimit = 256ull << 20;
const uint64_t kProfileLimit = 64ull << 10;
const uint64_t kSaveLimit = 16ull << 20;

// Opens p_sPath for reading without waiting for a writer
// (zoqhost::OpenFileToRead), when it is no larger than p_uLimit: the
// descriptor, or -1 with the state and, when refused, the reason ("it is a named pipe",
// "permission denied", "it is over 300 MB, more than the 256 MB the report
// reads").
int OpenPlayerFile(const std::string& p_sPath, uint64_t p_uLimit, FileState& p_rState, std::string& p_rWhy);

// The whole of the file through OpenPlayerFile.
FileState ReadPlayerFile(const std::string& p_sPath, uint64_t p_uLimit, std::string& p_rBytes, std::string& p_rWhy);

// Whether the folder at p_sPath can be listed and entered: Open, Missing, or
// Refused with the reason.
FileState CheckPlayerFolder(const std::string& p_sPath, std::string& p_rWhy);

// "300 MB", "over 300 MB", "64 KB", "65537 bytes".
std::string SizeText(uint64_t p_uBytes);

}  // namespace zoqreport

#endif
