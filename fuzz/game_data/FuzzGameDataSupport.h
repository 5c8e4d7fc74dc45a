#ifndef FUZZ_GAME_DATA_FUZZGAMEDATASUPPORT_H
#define FUZZ_GAME_DATA_FUZZGAMEDATASUPPORT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameData.h"
#include "StandIn.h"
#include "game_data/SaveFields.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"

namespace fuzzgd {

// A title folder and a player data root of their own, made once per process.
inline const std::string& Setup()
{
    static std::string s_sDir;
    if (!s_sDir.empty()) return s_sDir;
    // Memory-backed when possible: every save syncs the files it writes.
    char szShm[] = "/dev/shm/zoq_fuzz_gd_XXXXXX";
    char szTmp[] = "/tmp/zoq_fuzz_gd_XXXXXX";
    const char* szDir = mkdtemp(szShm);
    if (szDir == nullptr) szDir = mkdtemp(szTmp);
    s_sDir = szDir != nullptr ? std::string(szDir) + "/" : std::string("/tmp/");
    std::system(
        ("mkdir -p '" + s_sDir + "title/audio' '" + s_sDir + "players/1/zoq' '" + s_sDir + "players/1/micromods/a'")
            .c_str());
    mem::CreateMasterHeap(16u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    standin::SetDebugEcho(false);
    standin::SetTitlePath(s_sDir + "title/");
    standin::SetPlayerDataRoot(s_sDir + "players/");
    standin::SetPackageID("zoq");
    standin::SetCurrentPlayer(1);
    io::File::SetFilenamePrefix("");
    return s_sDir;
}

inline void WriteFile(const std::string& p_sPath, const uint8_t* p_pData, size_t p_uSize)
{
    FILE* f = std::fopen(p_sPath.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(p_pData, 1, p_uSize, f);
    std::fclose(f);
}

inline std::string PlayerFile(const char* p_szName)
{
    return Setup() + "players/1/zoq/" + p_szName;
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
