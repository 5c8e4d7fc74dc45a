#pragma once
// A fresh title directory and player data root per test, the debug output
// captured, and one GameData as the singleton.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameData.h"
#include "StandIn.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace gamedatatest {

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

inline std::vector<std::string> SplitLines(const std::string& p_sText)
{
    std::vector<std::string> lines;
    std::string cur;
    for (char c : p_sText) {
        cur += c;
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        // Memory-backed when possible: the saves sync every file they write.
        char szShm[] = "/dev/shm/zoq_gd_XXXXXX";
        char szTmp[] = "/tmp/zoq_gd_XXXXXX";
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
        standin::SetCurrentPlayer(PlayerID());
        standin::SetDebugEcho(false);
        standin::SetDebugCapture(true);
        standin::ClearCapturedDebugLines();
        io::File::SetFilenamePrefix("");
        std::srand(1234);
        if (CreateAtSetUp()) NewGameData();
    }

    void TearDown() override
    {
        DeleteGameData();
        standin::SetDebugCapture(false);
        std::string sCmd = "rm -rf '" + m_sRoot + "'";
        ASSERT_EQ(0, std::system(sCmd.c_str()));
    }

    virtual int PlayerID() const { return 1; }
    virtual bool CreateAtSetUp() const { return true; }

    void NewGameData()
    {
        DeleteGameData();
        m_pGD = new GameData();
        GameData::m_pInstance = m_pGD;
    }
    void DeleteGameData()
    {
        delete m_pGD;
        m_pGD = nullptr;
        GameData::m_pInstance = nullptr;
    }

    std::string PlayerDir() const { return m_sPlayers + std::to_string(PlayerID()) + "/zoq/"; }
    std::string GameSavePath() const { return PlayerDir() + "gamesave_3.save"; }
    std::string PermSavePath() const { return PlayerDir() + "permsave_3.save"; }
    void WriteTitleFile(const std::string& p_sName, const std::string& p_sText) const
    {
        WriteFile(m_sTitle + p_sName, p_sText);
    }
    void MakePlayerDir() const
    {
        std::string cmd = "mkdir -p '" + PlayerDir() + "'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
    }

    bool Logged(const std::string& p_sText) const
    {
        for (const std::string& s : standin::CapturedDebugLines())
            if (s.find(p_sText) != std::string::npos) return true;
        return false;
    }
    int CountLogged(const std::string& p_sText) const
    {
        int n = 0;
        for (const std::string& s : standin::CapturedDebugLines())
            if (s.find(p_sText) != std::string::npos) ++n;
        return n;
    }

    std::string m_sRoot;
    std::string m_sTitle;
    std::string m_sPlayers;
    GameData* m_pGD = nullptr;
};

}  // namespace gamedatatest
