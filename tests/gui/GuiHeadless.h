/*
 * Draws gui trees through the engine's render path into a headless 480x272 surface and lets tests
 * read the pixels back. SetUp makes a temporary title folder and the engine's global managers, and
 * TearDown takes them down again. In between, a test puts files under the title folder, loads XML
 * text into a view tree, may feed it touches, renders a frame and then checks pixels or log lines.
 * The managers sit in static instance pointers, so only one such fixture can be live at a time.
 */
#ifndef TESTS_GUI_GUIHEADLESS_H
#define TESTS_GUI_GUIHEADLESS_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "../engine/LogLineCapture.h"
#include "../gfx/GfxTestPlatform.h"
#include "GLHeadless.h"
#include "GLO_Logger.h"
#include "StandIn.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gui/GUI_Atlas.h"
#include "gui/GUI_Image.h"
#include "gui/GUI_View.h"
#include "input/IO_TouchManager.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "support/TestDirs.h"

namespace guitest {

// The four default quad materials as the engine's library names them: opaque,
// alpha-blended, scissored, and both.
inline std::string DefaultQuadLibrary()
{
    // p_szPass is XML pasted in after the culling element; an empty string adds neither blending
    // nor scissoring.
    auto mat = [](const char* p_szName, const char* p_szPass) {
        return std::string("<material name=\"") + p_szName +
               "\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
               "<depth test=\"off\" write=\"off\"/><culling mode=\"none\"/>" +
               p_szPass + "</technique></material>";
    };
    const char* kBlend = "<alpha blend=\"on\" src=\"src_alpha\" dst=\"one_minus_src_alpha\"/>";
    const char* kScissor = "<scissor test=\"on\"/>";
    return "<library>" + mat("defaultQuad2D", "") + mat("defaultQuad2DBlend", kBlend) +
           mat("defaultQuad2DScissor", kScissor) +
           mat("defaultQuad2DBlendScissor", (std::string(kBlend) + kScissor).c_str()) + "</library>";
}

// Mesa's OpenGL ES 1.1 at 480x272 with everything the gui draws through: a
// title folder holding the default quad materials, the buffer, texture and
// material managers, the render state and an active render queue. Frame()
// queues a tree, draws the 2D pass and the top views, and leaves the pixels.
class GuiHeadlessTest : public zoqtest::HeadlessGLTest {
protected:
    GuiHeadlessTest() : zoqtest::HeadlessGLTest(480, 272) {}
    void SetUp() override
    {
        zoqtest::HeadlessGLTest::SetUp();
        // Whichever test first finds no heap makes it; TearDown leaves it in place, so later tests
        // skip this.
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        standin::Reset();
        // mkdtemp overwrites the six X's in place, so the template must be a writable array.
        char tmpl[] = "/tmp/gui_headlessXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        m_sDir = tmpl;
        standin::SetTitlePath(m_sDir + "/");
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
        Put("dravik/materials/dravik.material", DefaultQuadLibrary());
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_log));
        gfx::BufferManager::m_pInstance = new gfx::BufferManager();
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
        gfx::MaterialManager::m_pInstance = new gfx::MaterialManager();
        // Quads cache their materials across tests; forgetting them here and again before the
        // material manager is deleted keeps a quad from using those of an earlier manager.
        gfx::Quad2D::ForgetCachedMaterials();
        gfx::SpriteManager::m_pInstance = new gfx::SpriteManager();
        gfx::State::Create();
        gfx::State::m_pInstance->Init();
        m_pQueue.reset(new gfx::RenderQueue());
        // m_pActive only borrows the queue that m_pQueue owns, so TearDown clears it before the
        // reset.
        gfx::RenderQueue::m_pActive = m_pQueue.get();
        io::TouchManager::m_pInstance = new io::TouchManager();
        gui::View::RegisterType("view", gui::View::CreateFromXML);
        // The tag makes real gui::Image objects here, where GuiTest registers it for plain views.
        gui::View::RegisterType("image", gui::Image::CreateFromXML);
    }
    void TearDown() override
    {
        gfx::RenderQueue::m_pActive = nullptr;
        m_pQueue.reset();
        gui::View::Cleanup();
        delete io::TouchManager::m_pInstance;
        io::TouchManager::m_pInstance = nullptr;
        // SetUp makes no atlas registry; loading an image with an atlas brings one about, and
        // deleting null does nothing if none did.
        delete gui::Atlas::m_pInstance;
        gui::Atlas::m_pInstance = nullptr;
        delete gfx::SpriteManager::m_pInstance;
        gfx::SpriteManager::m_pInstance = nullptr;
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        gfx::Quad2D::ForgetCachedMaterials();
        delete gfx::MaterialManager::m_pInstance;
        gfx::MaterialManager::m_pInstance = nullptr;
        delete gfx::TextureManager::m_pInstance;
        gfx::TextureManager::m_pInstance = nullptr;
        delete gfx::BufferManager::m_pInstance;
        gfx::BufferManager::m_pInstance = nullptr;
        dravik::Logger::DeleteLoggers();
        zoq_test::RemoveTree(m_sDir);
        standin::Reset();
        zoqtest::HeadlessGLTest::TearDown();
    }

    // Writes a file under the title folder, making its folders.
    void Put(const std::string& p_sName, const std::string& p_sBytes)
    {
        // For "ui/ENGLISH/a.xml" this makes ui, then ui/ENGLISH. The result of mkdir is ignored
        // because an earlier Put may have made the folder.
        for (size_t i = p_sName.find('/'); i != std::string::npos; i = p_sName.find('/', i + 1))
            mkdir((m_sDir + "/" + p_sName.substr(0, i)).c_str(), 0755);
        std::ofstream(m_sDir + "/" + p_sName, std::ios::binary) << p_sBytes;
    }

    // A screen built as game states build theirs.
    std::unique_ptr<gui::View> Load(const std::string& p_sXml)
    {
        std::string text = p_sXml;
        xml::Document doc(&text[0], static_cast<int>(text.size()));
        return std::unique_ptr<gui::View>(new gui::View(doc.GetRoot(), nullptr, true, nullptr));
    }

    // One frame: clear to black, queue the tree, the 2D pass, then End2D's
    // top views.
    void Frame(const gui::View& p_root)
    {
        gfx::State* s = gfx::State::m_pInstance;
        s->BeginFrame();
        s->SetClearColor(math::Fixed(), math::Fixed(), math::Fixed(), math::Fixed(1));
        s->ClearFramebuffer(false, false);
        p_root.Render(true);
        s->Begin2D();
        m_pQueue->RenderPrimitives(gfx::PRT_ALL);
        s->End2D();
        s->EndFrame();
        m_pQueue->ResetBatcherBufferIndexes();
        // Waits until GL has carried out the drawing, so that Px reads the finished frame.
        glFinish();
    }

    bool Logged(const std::string& p_sPart) const
    {
        for (const std::string& l : m_log)
            if (l.find(p_sPart) != std::string::npos) return true;
        return false;
    }

    // One frame of input: the finger down at (x, y) or lifted, the touch
    // manager's poll, then the tree's update.
    void Touch(gui::View* p_pRoot, int p_iX, int p_iY, bool p_bDown)
    {
        // m_bDown holds the last state, so a press is injected as a down first and as moves on
        // later frames. A lift while already up injects nothing, yet the frame still updates.
        if (p_bDown) {
            if (m_bDown)
                standin::InjectTouchMove(p_iX, p_iY);
            else
                standin::InjectTouchDown(p_iX, p_iY);
        } else if (m_bDown) {
            standin::InjectTouchUp(p_iX, p_iY);
        }
        m_bDown = p_bDown;
        standin::DispatchEvents();
        io::TouchManager::m_pInstance->Update(math::Fixed());
        p_pRoot->Update(math::Fixed(1.0 / 60));
    }

    // Counts y downwards like the views: a view at (100, 100) of 60 by 40 covers (120, 120) but
    // not (120, 145).
    zoqtest::RGBA Px(int p_iX, int p_iY) const { return m_pGL->Pixel(p_iX, p_iY); }

    std::string m_sDir;
    std::vector<std::string> m_log;
    bool m_bDown = false;
    std::unique_ptr<gfx::RenderQueue> m_pQueue;
    gfxtest::ScreenPlatform m_platform{480, 272, 2};
};

}  // namespace guitest

#endif
