/*
 * Gives each test its own directory and points the engine's file access at it, so a test can write
 * a model by name and have the engine load it by the same name. SetUp must run before any file is
 * written, since the helpers build their paths from m_sTitle. Engine errors and warnings gather in
 * m_lLog, which Logged searches.
 */
#ifndef TESTS_GFX3D_GFX3DTESTSUPPORT_H
#define TESTS_GFX3D_GFX3DTESTSUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "GLO_Logger.h"
#include "StandIn.h"
#include "engine/LogLineCapture.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "support/TestDirs.h"

namespace gfx3dtest {

// 1.0 in the 16.16 fixed-point bits of the model files.
inline constexpr int ONE = 0x10000;

// A fresh title directory per test, where model files are written and read
// by name; the engine's error and warning lines are captured.
class ModelFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The heap is made by the first test that finds none; later tests in the process use it
        // again.
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        // A writable array, because mkdtemp replaces the X's in place.
        char szTemplate[] = "/tmp/zoq_gfx3d_XXXXXX";
        m_sRoot = mkdtemp(szTemplate);
        // The closing slash matters: file names are appended to this directly.
        m_sTitle = m_sRoot + "/title/";
        mkdir(m_sTitle.c_str(), 0755);
        standin::SetTitlePath(m_sTitle);
        standin::SetPlayerDataRoot(m_sRoot);
        standin::SetCurrentPlayer(1);
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
        dravik::Logger::AddLogOutput(
            new enginetest::LogLineCapture(m_lLog, dravik::Logger::LOGTYPE_ERROR | dravik::Logger::LOGTYPE_WARNING));
    }

    void TearDown() override
    {
        dravik::Logger::DeleteLoggers();
        ASSERT_TRUE(zoq_test::RemoveTree(m_sRoot));
    }

    void WriteFile(const std::string& p_sName, const std::vector<unsigned char>& p_bytes) const
    {
        FILE* f = std::fopen((m_sTitle + p_sName).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        // An empty vector still creates the file, with zero bytes in it.
        if (!p_bytes.empty()) {
            ASSERT_EQ(p_bytes.size(), std::fwrite(p_bytes.data(), 1, p_bytes.size(), f));
        }
        std::fclose(f);
    }

    std::vector<unsigned char> ReadFile(const std::string& p_sName) const
    {
        std::vector<unsigned char> out;
        FILE* f = std::fopen((m_sTitle + p_sName).c_str(), "rb");
        if (!f) return out;
        // An int, so that a 0xFF byte is not taken for EOF.
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        return out;
    }

    bool Logged(const std::string& p_sText) const { return enginetest::AnyLineContains(m_lLog, p_sText); }

    std::string m_sRoot;
    std::string m_sTitle;
    std::vector<std::string> m_lLog;
};

}  // namespace gfx3dtest

#endif
