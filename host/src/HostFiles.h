#ifndef ZOQHOST_HOSTFILES_H
#define ZOQHOST_HOSTFILES_H

// How the host reads the small files of the players' folder (its record and
// the players' profiles): only a regular file, never waited on. A named pipe
// in a file's place would hold the screen until something wrote to it, and a
// device would feed it without end; such a thing is refused, with what it is
// in words, so that it can be named.

#include <cstddef>
#include <string>

namespace zoqhost {

enum class FileRead {
    Read,     // the file was read (up to the limit)
    Missing,  // nothing by that name
    Refused   // something there that is not read: p_rWhy says why
};

// Reads the regular file at p_sPath whole, at most p_uLimit bytes of it.
// What the path leads to is looked at before it is opened (a device is not
// opened at all), the open does not wait, and what was opened is looked at
// again. p_rWhy: "it is a named pipe, not a file", "permission denied"...
FileRead ReadRegularFile(const std::string& p_sPath, size_t p_uLimit, std::string& p_rText, std::string& p_rWhy);

// What a thing of this mode is, in words: "a named pipe", "a device",
// "a folder", "a socket", "a link", "a file".
std::string KindOfFile(unsigned p_uMode);

}  // namespace zoqhost

#endif
