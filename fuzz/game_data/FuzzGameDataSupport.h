#ifndef FUZZ_GAME_DATA_FUZZGAMEDATASUPPORT_H
#define FUZZ_GAME_DATA_FUZZGAMEDATASUPPORT_H

#include <cstdlib>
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
    std::filesystem::create_directories(sDir + "players/1/micromods/a", ec);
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

// Loads the saves, writes them back and loads them again into a second
// object: the two must agree on every saved field.
inline void LoadSaveLoad()
{
    GameData* first = new GameData();
    GameData::m_pInstance = first;
    first->Load();
    first->Save();
    GameData* second = new GameData();
    GameData::m_pInstance = second;
    second->Load();
    if (!gamedatatest::FirstSavedDifference(*first, *second).empty()) std::abort();
    delete second;
    delete first;
    GameData::m_pInstance = nullptr;
}

}  // namespace fuzzgd

#endif
