#pragma once
// Shared by the in-process game tests: whole-file reads and writes, checks on
// the debug lines the platform stand-in captured, and a fixture that gives
// each test a fresh title directory and player data root.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "StandIn.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "support/TestDirs.h"

namespace gametest {

inline std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes p_sText to p_sPath, making the folders on the way.
inline void WriteFile(const std::string& p_sPath, const std::string& p_sText)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(p_sPath).parent_path(), ec);
    std::ofstream out(p_sPath, std::ios::binary | std::ios::trunc);
    out << p_sText;
}

// A test that looks at the debug lines the stand-in captured.
class CapturedLogTest : public ::testing::Test {
protected:
    bool Logged(const std::string& p_sText) const { return CountLogged(p_sText) > 0; }
    int CountLogged(const std::string& p_sText) const
    {
        int n = 0;
        for (const std::string& s : standin::CapturedDebugLines())
            if (s.find(p_sText) != std::string::npos) ++n;
        return n;
    }
};

// A fresh title directory and player data root per test, memory-backed when
// possible (the saves sync every file they write), the stand-in pointed at
// them with the debug output captured.
class TitleRootTest : public CapturedLogTest {
protected:
    // p_szPrefix names the root folder, e.g. "zoq_gd".
    explicit TitleRootTest(const char* p_szPrefix) : m_sPrefix(p_szPrefix) {}

    // Makes the roots and sets up the stand-in for p_iPlayer; a fatal failure
    // when the root cannot be made.
    void SetUpRoots(int p_iPlayer)
    {
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        std::string sShm = "/dev/shm/" + m_sPrefix + "_XXXXXX";
        std::string sTmp = "/tmp/" + m_sPrefix + "_XXXXXX";
        const char* root = mkdtemp(&sShm[0]);
        if (!root) root = mkdtemp(&sTmp[0]);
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
        standin::SetCurrentPlayer(p_iPlayer);
        standin::SetDebugEcho(false);
        standin::SetDebugCapture(true);
        standin::ClearCapturedDebugLines();
        io::File::SetFilenamePrefix("");
    }

    // Stops the capture and removes the roots with all they hold.
    void RemoveRoots()
    {
        standin::SetDebugCapture(false);
        if (m_sRoot.empty()) return;
        ASSERT_TRUE(zoq_test::RemoveTree(m_sRoot));
    }

    void WriteTitleFile(const std::string& p_sName, const std::string& p_sText) const
    {
        WriteFile(m_sTitle + p_sName, p_sText);
    }

    std::string m_sPrefix;
    std::string m_sRoot;
    std::string m_sTitle;
    std::string m_sPlayers;
};

}  // namespace gametest
