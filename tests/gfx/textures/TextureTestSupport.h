/*
 * Gives the texture tests a common fixture with a headless GL context, a temporary title
 * directory, a fresh texture manager and a record of the log. A test writes its input with Put,
 * loads it through a texture or the manager, and then checks the stored bytes with StoredPixel or
 * the messages with CountLines. SetUp builds these pieces on top of the GL context and TearDown
 * removes them before the context goes, so no textures or files pass from one test to the next.
 */
#ifndef TESTS_GFX_TEXTURES_TEXTURETESTSUPPORT_H
#define TESTS_GFX_TEXTURES_TEXTURETESTSUPPORT_H

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "GLHeadless.h"
#include "GLO_Logger.h"
#include "StandIn.h"
#include "TextureFileWriter.h"
#include "engine/LogLineCapture.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "support/TestDirs.h"

namespace gfxtest {

// A current headless GL context, a fresh title directory, the texture manager
// and every log line captured.
class TextureTest : public zoqtest::HeadlessGLTest {
protected:
    TextureTest() : zoqtest::HeadlessGLTest(64, 64) {}

    void SetUp() override
    {
        zoqtest::HeadlessGLTest::SetUp();
        // The heap is made once per process and TearDown leaves it in place, so later tests find
        // it and skip this step.
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        char szTemplate[] = "/tmp/zoq_tex_XXXXXX";
        m_sRoot = mkdtemp(szTemplate);
        m_sTitle = m_sRoot + "/";
        standin::SetTitlePath(m_sTitle);
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_lLog));
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
    }

    void TearDown() override
    {
        // The manager goes first, while the GL context it worked with still exists.
        delete gfx::TextureManager::m_pInstance;
        gfx::TextureManager::m_pInstance = nullptr;
        dravik::Logger::DeleteLoggers();
        ASSERT_TRUE(zoq_test::RemoveTree(m_sRoot));
        zoqtest::HeadlessGLTest::TearDown();
    }

    // Writes a file under the title directory (folders made as needed).
    void Put(const std::string& p_sName, const Bytes& p_bytes)
    {
        // Parents come before children: "a/b/c.png" makes a, then a/b. The result of mkdir is
        // ignored because the folder may already be there.
        for (size_t i = p_sName.find('/'); i != std::string::npos; i = p_sName.find('/', i + 1))
            mkdir((m_sTitle + p_sName.substr(0, i)).c_str(), 0755);
        WriteFile(m_sTitle + p_sName, p_bytes);
    }

    int CountLines(const std::string& p_sText) const
    {
        int n = 0;
        for (const std::string& s : m_lLog)
            if (s.find(p_sText) != std::string::npos) ++n;
        return n;
    }

    gfx::TextureManager& Manager() { return *gfx::TextureManager::m_pInstance; }

    std::string m_sRoot, m_sTitle;
    std::vector<std::string> m_lLog;
};

// The bytes of one stored pixel of a texture kept in RAM.
inline std::vector<uint8_t> StoredPixel(const gfx::Texture& p_tex, unsigned p_uiX, unsigned p_uiY)
{
    // This needs a texture still in RAM and a format of whole bytes per pixel.
    const uint8_t* p = p_tex.GetPixels() + size_t(p_uiY) * p_tex.GetPitch() + size_t(p_uiX) * (p_tex.GetBpp() / 8);
    return std::vector<uint8_t>(p, p + p_tex.GetBpp() / 8);
}

}  // namespace gfxtest

#endif
