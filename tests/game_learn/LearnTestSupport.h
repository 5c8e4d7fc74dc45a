#pragma once
// A fresh title directory and player data root per test, debug output
// captured, a profile for player 1 and the activity logger as the singleton.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CLogger.h"
#include "StandIn.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace learntest {

inline std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string& p_sPath, const std::string& p_sText)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(p_sPath).parent_path(), ec);
    std::ofstream out(p_sPath, std::ios::binary | std::ios::trunc);
    out << p_sText;
}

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

class LearnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        char szShm[] = "/dev/shm/zoq_learn_XXXXXX";
        char szTmp[] = "/tmp/zoq_learn_XXXXXX";
        const char* root = mkdtemp(szShm);
        if (!root) root = mkdtemp(szTmp);
        ASSERT_NE(nullptr, root);
        m_sRoot = root;
        m_sTitle = m_sRoot + "/title/";
        m_sPlayers = m_sRoot + "/players/";
        mkdir(m_sTitle.c_str(), 0755);
        mkdir(m_sPlayers.c_str(), 0755);
        standin::Reset();
        standin::SetTitlePath(m_sTitle);
        standin::SetPlayerDataRoot(m_sPlayers);
        standin::SetPackageID("zoq");
        standin::SetCurrentPlayer(1);
        standin::SetDebugEcho(false);
        standin::SetDebugCapture(true);
        standin::ClearCapturedDebugLines();
        io::File::SetFilenamePrefix("");
        WriteTitleFile("meta.inf", kMetaInf);
        ASSERT_TRUE(standin::WriteProfile(1, 3));
        m_pLogger = new CLogger();
    }

    void TearDown() override
    {
        delete m_pLogger;
        CLogger::m_pInstance = nullptr;
        standin::SetDebugCapture(false);
        std::string sCmd = "rm -rf '" + m_sRoot + "'";
        ASSERT_EQ(0, std::system(sCmd.c_str()));
    }

    void WriteTitleFile(const std::string& p_sName, const std::string& p_sText) const
    {
        WriteFile(m_sTitle + p_sName, p_sText);
    }
    std::string PlayerDir(int p_iPlayer = 1) const { return m_sPlayers + std::to_string(p_iPlayer) + "/"; }
    std::string SavePath(int p_iPlayer = 1) const { return PlayerDir(p_iPlayer) + "zoq/Curric.save"; }
    std::vector<std::string> LogLines(int p_iPlayer = 1) const
    {
        return Lines(ReadFile(PlayerDir(p_iPlayer) + "activity.log"));
    }
    bool Logged(const std::string& p_sText) const
    {
        for (const std::string& s : standin::CapturedDebugLines())
            if (s.find(p_sText) != std::string::npos) return true;
        return false;
    }

    std::string m_sRoot;
    std::string m_sTitle;
    std::string m_sPlayers;
    CLogger* m_pLogger = nullptr;
};

}  // namespace learntest
