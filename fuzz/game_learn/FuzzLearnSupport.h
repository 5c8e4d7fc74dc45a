#ifndef FUZZ_GAME_LEARN_FUZZLEARNSUPPORT_H
#define FUZZ_GAME_LEARN_FUZZLEARNSUPPORT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CLogger.h"
#include "StandIn.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"

namespace fuzzlearn {

// A title folder, a player with a profile and the activity logger, made once
// per process.
inline const std::string& Setup()
{
    static std::string s_sDir;
    if (!s_sDir.empty()) return s_sDir;
    char szShm[] = "/dev/shm/zoq_fuzz_learn_XXXXXX";
    char szTmp[] = "/tmp/zoq_fuzz_learn_XXXXXX";
    const char* szDir = mkdtemp(szShm);
    if (szDir == nullptr) szDir = mkdtemp(szTmp);
    s_sDir = szDir != nullptr ? std::string(szDir) + "/" : std::string("/tmp/");
    std::system(("mkdir -p '" + s_sDir + "title/curriculum' '" + s_sDir + "players/1/zoq'").c_str());
    mem::CreateMasterHeap(16u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    standin::SetDebugEcho(false);
    standin::SetTitlePath(s_sDir + "title/");
    standin::SetPlayerDataRoot(s_sDir + "players/");
    standin::SetPackageID("zoq");
    standin::SetCurrentPlayer(1);
    standin::WriteProfile(1, 2);
    io::File::SetFilenamePrefix("");
    CLogger* logger = new CLogger();
    std::strcpy(logger->m_sVersion, "1.0.0");
    logger->m_iSessionID = 4242;
    // The log grows with every answer; the fuzzer writes none of it.
    std::system(("ln -sf /dev/null '" + s_sDir + "players/1/activity.log'").c_str());
    return s_sDir;
}

inline void WriteFile(const std::string& p_sPath, const uint8_t* p_pData, size_t p_uSize)
{
    FILE* f = std::fopen(p_sPath.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(p_pData, 1, p_uSize, f);
    std::fclose(f);
}

inline void WriteText(const std::string& p_sPath, const std::string& p_sText)
{
    WriteFile(p_sPath, reinterpret_cast<const uint8_t*>(p_sText.data()), p_sText.size());
}

}  // namespace fuzzlearn

#endif
