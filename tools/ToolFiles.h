#ifndef ZOQ_TOOLS_TOOLFILES_H
#define ZOQ_TOOLS_TOOLFILES_H

// Files, folders and child programs for the title's tools.

#include <cstdint>
#include <string>
#include <vector>

namespace ztool {

bool IsDirectory(const std::string& p_sPath);
bool IsRegularFile(const std::string& p_sPath);
// Names in a folder, sorted by byte order, without "." and "..".
std::vector<std::string> ListFolder(const std::string& p_sPath);
bool ReadWhole(const std::string& p_sPath, std::vector<uint8_t>& p_rOut);
// Makes the folder and its parents.
bool MakeFolders(const std::string& p_sPath);
// Writes through a temporary file and a rename (folders made as needed), and
// leaves a file that already holds these bytes alone. False when it could
// not be written.
bool WriteIfChanged(const std::string& p_sPath, const std::vector<uint8_t>& p_bytes);
// Runs a program found on PATH with its arguments (no shell), in p_sCwd;
// its standard output is dropped. Returns its exit status, 127 when it could
// not be started.
int RunProgram(const std::vector<std::string>& p_args, const std::string& p_sCwd);
bool ProgramExists(const std::string& p_sName);

}  // namespace ztool

#endif
