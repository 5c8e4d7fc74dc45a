#ifndef FUZZ_SUPPORT_FUZZTITLE_H
#define FUZZ_SUPPORT_FUZZTITLE_H

#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzTempDir.h"
#include "StandIn.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace fuzzsupport {

inline void SetupEngine(const std::string& p_sTitle, const std::string& p_sPlayers, unsigned p_uHeapBytes)
{
    standin::SetTitlePath(p_sTitle);
    standin::SetPlayerDataRoot(p_sPlayers);
    standin::SetDebugEcho(false);
    // Thousands of saves a second in a folder in memory: the disk syncs of
    // the atomic write cost without guarding anything here.
    standin::SetSyncWrites(false);
    io::File::SetFilenamePrefix("");
    if (mem::g_pMasterHeap == nullptr) mem::CreateMasterHeap(p_uHeapBytes);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
}

// The engine's side of a fuzz run, made once: a temporary folder that is the
// title folder and the player data root, debug echo off (bad inputs log a
// lot), no disk syncs, no file name prefix, and the master heap as the
// current heap.
inline const std::string& SetupTitle(const char* p_szTag, unsigned p_uHeapBytes = 0x700000)
{
    static bool s_bDone = false;
    const std::string& sDir = MakeTempDir(p_szTag);
    if (s_bDone) return sDir;
    s_bDone = true;
    SetupEngine(sDir, sDir, p_uHeapBytes);
    return sDir;
}

// The game's side of a fuzz run, made once: the title folder is "title/" and
// the player data root "players/" in the temporary folder, with the game's
// package name and player 1 (whose "zoq" folder is made) as the current
// player; otherwise as SetupTitle.
inline const std::string& SetupGameTitle(const char* p_szTag, unsigned p_uHeapBytes = 0x700000)
{
    static bool s_bDone = false;
    const std::string& sDir = MakeTempDir(p_szTag);
    if (s_bDone) return sDir;
    s_bDone = true;
    std::error_code ec;
    std::filesystem::create_directories(sDir + "title", ec);
    std::filesystem::create_directories(sDir + "players/1/zoq", ec);
    SetupEngine(sDir + "title/", sDir + "players/", p_uHeapBytes);
    standin::SetPackageID("zoq");
    standin::SetCurrentPlayer(1);
    return sDir;
}

}  // namespace fuzzsupport

#endif
