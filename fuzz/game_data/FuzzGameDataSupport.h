#ifndef FUZZ_GAME_DATA_FUZZGAMEDATASUPPORT_H
#define FUZZ_GAME_DATA_FUZZGAMEDATASUPPORT_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzTitle.h"
#include "data/GameData.h"
#include "game_data/SaveFields.h"

namespace fuzzgd {

// A title folder and a player data root of their own, made once per process.
inline const std::string& Setup()
{
    static bool s_bDone = false;
    const std::string& sDir = fuzzsupport::SetupGameTitle("gd", 16u << 20);
    if (s_bDone) return sDir;
    s_bDone = true;
    std::error_code ec;
    std::filesystem::create_directories(sDir + "title/audio", ec);
    // No content folders: every GameData looks for them when it is built,
    // and the micromod target makes its own with its first file.
    return sDir;
}

using fuzzsupport::WriteFile;

// A file of player 1's game folder: its name in the temporary folder, and
// its path.
inline std::string PlayerName(const char* p_szName)
{
    return std::string("players/1/zoq/") + p_szName;
}

inline std::string PlayerFile(const char* p_szName)
{
    return Setup() + PlayerName(p_szName);
}

// Drops from the game save the question-pool entries that hold 0: on a
// fresh object they would set what it already holds. The game writes all
// 3,100 of them, nearly all 0, and reading them again was most of a run.
inline void DropZeroPoolEntries()
{
    // One buffer for the process, its capacity kept: a run allocates none.
    static std::string s_sText;
    const std::string sPath = PlayerFile("gamesave_3.save");
    // Plain descriptors: a stream's buffer would be a fresh allocation on
    // every run.
    s_sText.clear();
    const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_size > 0) {
            s_sText.resize(size_t(st.st_size));
            const ssize_t n = read(fd, &s_sText[0], s_sText.size());
            s_sText.resize(n > 0 ? size_t(n) : 0);
        }
        close(fd);
    }
    // The lines are moved to the front over the dropped ones.
    static const char kHead[] = "\t\t\t<";
    static const char kTail[] = "\" value=\"0\"/>\n";
    static const char kIndex2[] = " index2=\"";
    const size_t uIndex2 = sizeof(kIndex2) - 1;
    const size_t uHead = sizeof(kHead) - 1, uTail = sizeof(kTail) - 1;
    char* const p = s_sText.empty() ? nullptr : &s_sText[0];
    const size_t uSize = s_sText.size();
    size_t at = 0, kept = 0;
    while (at < uSize) {
        const void* pNewline = std::memchr(p + at, '\n', uSize - at);
        const size_t end = pNewline ? size_t(static_cast<const char*>(pNewline) - p) + 1 : uSize;
        const size_t uLine = end - at;
        const bool bZeroPool = uLine > uHead + uTail && std::memcmp(p + at, kHead, uHead) == 0 &&
                               std::memcmp(p + end - uTail, kTail, uTail) == 0 &&
                               memmem(p + at, uLine, kIndex2, uIndex2) != nullptr;
        if (!bZeroPool) {
            if (kept != at) std::memmove(p + kept, p + at, uLine);
            kept += uLine;
        }
        at = end;
    }
    const int out = open(sPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) return;
    if (write(out, p, kept) != ssize_t(kept)) std::abort();
    close(out);
}

// Writes the saves of a loaded object and loads them again into a second
// object: the two must agree on every saved field. Deletes both.
inline void SaveAndReload(GameData* p_pFirst)
{
    GameData::m_pInstance = p_pFirst;
    p_pFirst->Save();
    DropZeroPoolEntries();
    GameData* second = new GameData();
    GameData::m_pInstance = second;
    second->Load();
    if (!gamedatatest::FirstSavedDifference(*p_pFirst, *second).empty()) std::abort();
    delete second;
    delete p_pFirst;
    GameData::m_pInstance = nullptr;
}

// Loads the saves, writes them back and loads them again into a second
// object: the two must agree on every saved field.
inline void LoadSaveLoad()
{
    GameData* first = new GameData();
    GameData::m_pInstance = first;
    first->Load();
    SaveAndReload(first);
}

}  // namespace fuzzgd

#endif
