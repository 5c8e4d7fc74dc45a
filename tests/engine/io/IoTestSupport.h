#ifndef TESTS_ENGINE_IO_IOTESTSUPPORT_H
#define TESTS_ENGINE_IO_IOTESTSUPPORT_H

#include "GLO_Logger.h"
#include "StandIn.h"
#include "engine/LogLineCapture.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/TestDirs.h"

namespace iotest {

// A fresh title directory and player data root per test, with the engine's
// error and warning lines captured.
class IoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine runs on its master heap (linked-list nodes, decoder
        // buffers); it lives for the whole test program.
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        char szTemplate[] = "/tmp/zoq_io_XXXXXX";
        m_sRoot = mkdtemp(szTemplate);
        m_sTitle = m_sRoot + "/title/";
        m_sPlayers = m_sRoot + "/players";
        mkdir(m_sTitle.c_str(), 0755);
        mkdir(m_sPlayers.c_str(), 0755);
        standin::SetTitlePath(m_sTitle);
        standin::SetPlayerDataRoot(m_sPlayers);
        standin::SetCurrentPlayer(1);
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
        dravik::Logger::AddLogOutput(
            new enginetest::LogLineCapture(m_lErrors, dravik::Logger::LOGTYPE_ERROR | dravik::Logger::LOGTYPE_WARNING));
    }

    void TearDown() override
    {
        io::Archiver::CloseArchive();
        io::Archiver::DestroyArchive();
        dravik::Logger::DeleteLoggers();
        ASSERT_TRUE(zoq_test::RemoveTree(m_sRoot));
    }

    std::string TitleFile(const std::string& p_sName) const { return m_sTitle + p_sName; }

    void MakeDir(const std::string& p_sRelative) const { mkdir((m_sTitle + p_sRelative).c_str(), 0755); }

    bool Logged(const std::string& p_sText) const
    {
        for (const std::string& s : m_lErrors)
            if (s.find(p_sText) != std::string::npos) return true;
        return false;
    }

    // Reads an open handle to its end in chunks of p_iChunk bytes.
    static std::string ReadAll(io::File* p_pFile, int p_iChunk)
    {
        std::string sOut;
        std::vector<char> aBuf(static_cast<size_t>(p_iChunk));
        for (;;) {
            int n = p_pFile->Read(aBuf.data(), p_iChunk, p_iChunk);
            if (n <= 0) break;
            sOut.append(aBuf.data(), size_t(n));
        }
        return sOut;
    }

    std::string m_sRoot, m_sTitle, m_sPlayers;
    std::vector<std::string> m_lErrors;
};

}  // namespace iotest

#endif
