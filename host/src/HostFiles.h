#ifndef ZOQHOST_HOSTFILES_H
#define ZOQHOST_HOSTFILES_H

// How the host and the report read the players' files: only a regular file,
// never waited on (standin::OpenRegularFile). A named pipe in a file's place
// would hold the screen until something wrote to it, and a device would feed
// it without end; such a thing is refused, with what it is in words, so that
// it can be named.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zoqhost {

enum class FileRead {
    Read,     // the file was opened or read (up to the limit)
    Missing,  // nothing by that name
    Refused   // something there that is not read: p_rWhy says why
};

// Opens the regular file at p_sPath for reading without waiting: the
// descriptor, with its size in p_rSize; or -1 with Missing or Refused and
// p_rWhy: "it is a named pipe, not a file", "permission denied"...
int OpenFileToRead(const std::string& p_sPath, FileRead& p_rState, uint64_t& p_rSize, std::string& p_rWhy);

// Reads the file opened at p_iFd (OpenFileToRead) to its end, or to p_uLimit
// bytes, and closes it: Read, or Refused with p_rWhy when a read fails.
FileRead ReadAndClose(int p_iFd, uint64_t p_uLimit, std::string& p_rBytes, std::string& p_rWhy);

// Reads the regular file at p_sPath whole through OpenFileToRead, at most
// p_uLimit bytes of it.
FileRead ReadRegularFile(const std::string& p_sPath, size_t p_uLimit, std::string& p_rText, std::string& p_rWhy);

// What a thing of this mode is, in words: "a named pipe", "a device",
// "a folder", "a socket", "a link", "a file".
std::string KindOfFile(unsigned p_uMode);

// An error of a look at a file, its open or its read in words, as a parent
// reads it: "permission denied", "it is a link that leads round in a loop"...
std::string ErrorInWords(int p_iError);

}  // namespace zoqhost

#endif
