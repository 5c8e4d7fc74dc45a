#pragma once
// Reading a file only when it is a regular file, never waiting on what is
// not: a named pipe in a file's place would hold the reader until something
// wrote to it, and a device would feed it without end. The platform reads a
// player's small files through it, and so do the host and the report. Not a
// device service.
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace standin {

// Opens p_sPath for reading when it is a regular file. What the path leads
// to is looked at before it is opened, so that nothing else is opened at
// all; the open does not wait (for a named pipe put there since), and what
// was opened is looked at again. The descriptor, with p_rStat what it is; or
// -1, with p_rError the error of the look or the open (ENOENT: nothing
// there), or 0 when p_rStat is not a regular file.
int OpenRegularFile(const std::string& p_sPath, struct stat& p_rStat, int& p_rError);

// Reads p_iFd to its end, but no more than p_uLimit bytes (a file that grows
// while it is read stops there), into p_rBytes; false with the error in
// p_rError when a read fails.
bool ReadUpTo(int p_iFd, uint64_t p_uLimit, std::string& p_rBytes, int& p_rError);

}  // namespace standin
