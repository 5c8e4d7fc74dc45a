#pragma once
// A fresh title directory and player data root per test, debug output
// captured, a profile for player 1 and the activity logger as the singleton.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "learn/CLogger.h"
#include "StandIn.h"
#include "game_common/GameTestSupport.h"
#include "support/ActivityLog.h"

namespace learntest {

using gametest::ReadFile;
using gametest::WriteFile;

inline bool Exists(const std::string& p_sPath)
{
    struct stat st;
    return stat(p_sPath.c_str(), &st) == 0;
}

inline std::vector<std::string> Lines(const std::string& p_sText)
{
    std::vector<std::string> lines;
    std::string cur;
    for (char c : p_sText) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

const char kMetaInf[] = "ProductID=0x00005A0F\nPartNumber=\"ZQ-001-01\"\nVersion=\"1.0.0\"\n";

class LearnTest : public gametest::TitleRootTest {
protected:
    LearnTest() : TitleRootTest("zoq_learn") {}

    void SetUp() override
    {
        SetUpRoots(1);
        if (HasFatalFailure()) return;
        WriteTitleFile("meta.inf", kMetaInf);
        ASSERT_TRUE(standin::WriteProfile(1, 3));
        m_pLogger = new CLogger();
    }

    void TearDown() override
    {
        delete m_pLogger;
        CLogger::m_pInstance = nullptr;
        RemoveRoots();
    }

    std::string PlayerDir(int p_iPlayer = 1) const { return m_sPlayers + std::to_string(p_iPlayer) + "/"; }
    std::string SavePath(int p_iPlayer = 1) const { return PlayerDir(p_iPlayer) + "zoq/Curric.save"; }
    // The records of the player's log, without the platform's stamps; every
    // line must carry one.
    std::vector<std::string> LogLines(int p_iPlayer = 1) const
    {
        std::vector<std::string> records;
        for (const zoq_test::LogLine& l : zoq_test::LogLines(ReadFile(PlayerDir(p_iPlayer) + "activity.log"))) {
            EXPECT_FALSE(l.sStamp.empty()) << "a record without the platform's stamp: " << l.sRecord;
            records.push_back(l.sRecord);
        }
        return records;
    }
    CLogger* m_pLogger = nullptr;
};

}  // namespace learntest
