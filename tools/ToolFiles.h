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

// Files written as one set. Each is first written beside the file it
// replaces ("NAME.zoqtitle-new"); only when every one is written are they
// moved in, the files they replace moved aside ("NAME.zoqtitle-old") until
// all moves are done, and put back when one fails. A commit that fails
// leaves the files as they were before it.
class OutputSet {
public:
    // A file to write; one that already holds these bytes is left alone.
    void Put(const std::string& p_sPath, const std::vector<uint8_t>& p_bytes);
    // A file to remove together with the moves.
    void Remove(const std::string& p_sPath);
    // For tests: the step (a write or a move) with this number, counted from
    // 0, fails as a full disk would make it fail.
    void FailStep(int p_iStep) { m_iFailStep = p_iStep; }
    // Writes and moves every file; false with p_rsError ("path: what") when
    // one could not be, after undoing what was done.
    bool Commit(std::string& p_rsError);

private:
    struct Entry {
        std::string sPath;
        std::vector<uint8_t> bytes;
        bool bRemove;
    };
    bool Step();  // false when the step is the one made to fail
    std::vector<Entry> m_entries;
    int m_iFailStep = -1, m_iStep = 0;
};

// Runs a program found on PATH with its arguments (no shell), in p_sCwd;
// its standard output is dropped. Returns its exit status, 127 when it could
// not be started.
int RunProgram(const std::vector<std::string>& p_args, const std::string& p_sCwd);
bool ProgramExists(const std::string& p_sName);

}  // namespace ztool

#endif
