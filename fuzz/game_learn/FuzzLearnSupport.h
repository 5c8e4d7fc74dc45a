#ifndef FUZZ_GAME_LEARN_FUZZLEARNSUPPORT_H
#define FUZZ_GAME_LEARN_FUZZLEARNSUPPORT_H

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "learn/CLogger.h"
#include "FuzzTitle.h"
#include "StandIn.h"

namespace fuzzlearn {

// A title folder, a player with a profile and the activity logger, made once
// per process.
inline const std::string& Setup()
{
    static bool s_bDone = false;
    const std::string& sDir = fuzzsupport::SetupGameTitle("learn", 16u << 20);
    if (s_bDone) return sDir;
    s_bDone = true;
    std::error_code ec;
    std::filesystem::create_directories(sDir + "title/curriculum", ec);
    standin::WriteProfile(1, 2);
    CLogger* logger = new CLogger();
    std::strcpy(logger->m_sVersion, "1.0.0");
    logger->m_iSessionID = 4242;
    // The log grows with every answer; the fuzzer writes none of it.
    std::system(("ln -sf /dev/null '" + sDir + "players/1/activity.log'").c_str());
    return sDir;
}

using fuzzsupport::WriteFile;
using fuzzsupport::WriteText;

}  // namespace fuzzlearn

#endif
