/*
 * Sets up the engine's global objects so that 2D drawables can be tested without the game. The
 * fixture writes a small material library into the title directory and installs a material manager
 * that serves it. A test then either collects submissions in a recording queue or draws real
 * pixels through QueueDraw, whose Frame has drawables submit first and the queue draw them
 * afterwards. The globals point at objects owned here, so they are set after creation and cleared
 * again at the end, and only one owner of each may be active at a time.
 */
#ifndef TESTS_GFX2D_GFX2DTESTSUPPORT_H
#define TESTS_GFX2D_GFX2DTESTSUPPORT_H

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "TextureTestSupport.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "io/IO_TextTable.h"

namespace gfx2dtest {

// The engine library's four default quad materials.
const char kQuadLibrary[] =
    "<library>"
    "<material name=\"defaultQuad2D\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
    "<depth test=\"off\" write=\"off\"/><culling mode=\"none\"/></technique></material>"
    "<material name=\"defaultQuad2DBlend\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
    "<depth test=\"off\" write=\"off\"/><culling mode=\"none\"/>"
    "<alpha blend=\"on\" src=\"src_alpha\" dst=\"one_minus_src_alpha\"/></technique></material>"
    "<material name=\"defaultQuad2DScissor\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
    "<depth test=\"off\" write=\"off\"/><culling mode=\"none\"/><scissor test=\"on\"/></technique></material>"
    "<material name=\"defaultQuad2DBlendScissor\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
    "<depth test=\"off\" write=\"off\"/><culling mode=\"none\"/><scissor test=\"on\"/>"
    "<alpha blend=\"on\" src=\"src_alpha\" dst=\"one_minus_src_alpha\"/></technique></material>"
    "<material name=\"coloredLines\"><technique name=\"shading\"><shaders vs=\"pos_color.fx:vs_main\"/>"
    "<depth test=\"off\" write=\"off\"/><culling mode=\"none\"/></technique></material>"
    "</library>";

// A render queue that only records what is submitted to it.
class RecordingQueue : public gfx::RenderQueue {
public:
    // Keeps the bare pointer and does not call the base class, so nothing is drawn. The drawables
    // must outlive any use of the list.
    void Add(gfx::Renderable* p_p) override { m_lAdded.push_back(p_p); }
    std::vector<gfx::Renderable*> m_lAdded;
};

// Headless GL, a title directory, the texture manager, and the material
// manager with the default quad materials.
class Gfx2DTest : public gfxtest::TextureTest {
protected:
    void SetUp() override
    {
        gfxtest::TextureTest::SetUp();
        // Written before the manager is made, so the library is there whenever it is read. The - 1
        // leaves the string's closing zero out of the file.
        Put("dravik/materials/dravik.material", gfxtest::Bytes(kQuadLibrary, kQuadLibrary + sizeof kQuadLibrary - 1));
        m_pMaterials.reset(new gfx::MaterialManager());
        gfx::MaterialManager::m_pInstance = m_pMaterials.get();
        // Quad2D keeps materials it has looked up beyond the life of a quad; those of an earlier
        // manager must not reach this test.
        gfx::Quad2D::ForgetCachedMaterials();
        SetLanguage("ENGLISH");
    }
    void TearDown() override
    {
        SetLanguage("");
        // The cached materials are dropped while their manager still exists, and the global
        // pointer is cleared before the manager is destroyed.
        gfx::Quad2D::ForgetCachedMaterials();
        gfx::MaterialManager::m_pInstance = nullptr;
        m_pMaterials.reset();
        gfxtest::TextureTest::TearDown();
    }
    static void SetLanguage(const char* p_sz)
    {
        // Clearing the whole buffer first guarantees a closing zero even for a name that fills it,
        // since the copy leaves the last byte alone.
        std::memset(dravik::TextTable::s_strLanguage, 0, sizeof dravik::TextTable::s_strLanguage);
        std::strncpy(dravik::TextTable::s_strLanguage, p_sz, sizeof dravik::TextTable::s_strLanguage - 1);
    }
    // The pointer is borrowed: the smart pointer it comes from ends with this statement, so use it
    // for comparing or while the manager is alive.
    gfx::Material* Mat(const char* p_szKey) { return m_pMaterials->GetMaterial(p_szKey).get(); }

    std::unique_ptr<gfx::MaterialManager> m_pMaterials;
};

// Draws as the game does: drawables submit to the active render queue, and
// the frame's 2D pass has the queue draw them in batches.
class QueueDraw {
public:
    explicit QueueDraw(int p_iWidth = 64, int p_iHeight = 64) : m_platform(p_iWidth, p_iHeight, 2)
    {
        // The screen platform is a member and so exists before this body runs, which the state and
        // buffer set-up can rely on.
        gfx::BufferManager::m_pInstance = new gfx::BufferManager();
        gfx::State::Create();
        gfx::State::m_pInstance->Init();
        m_pQueue.reset(new gfx::RenderQueue());
        gfx::RenderQueue::m_pActive = m_pQueue.get();
    }
    ~QueueDraw()
    {
        // Taken down in reverse order of creation. The platform goes last of all, after this body,
        // because it is declared before the queue.
        gfx::RenderQueue::m_pActive = nullptr;
        m_pQueue.reset();
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        delete gfx::BufferManager::m_pInstance;
        gfx::BufferManager::m_pInstance = nullptr;
    }
    QueueDraw(const QueueDraw&) = delete;
    QueueDraw& operator=(const QueueDraw&) = delete;

    // One frame on a black screen: p_submit calls the drawables' Render.
    void Frame(const std::function<void()>& p_submit)
    {
        gfx::State* state = gfx::State::m_pInstance;
        state->BeginFrame();
        state->SetClearColor(math::Fixed(), math::Fixed(), math::Fixed(), math::Fixed(1));
        state->ClearFramebuffer(false, false);
        // This only fills the queue; no primitive is drawn until RenderPrimitives, which must
        // stand between Begin2D and End2D.
        p_submit();
        state->Begin2D();
        m_pQueue->RenderPrimitives(gfx::PRT_ALL);
        state->End2D();
        state->EndFrame();
        // Starts the batcher's buffers over, so that the next Frame on the same object does not
        // continue from this one.
        m_pQueue->ResetBatcherBufferIndexes();
        // Waits for the drawing to finish, so pixels can be read as soon as Frame returns.
        glFinish();
    }

    gfxtest::ScreenPlatform m_platform;
    std::unique_ptr<gfx::RenderQueue> m_pQueue;
};

inline math::Fixed Fx(int p_i)
{
    return math::Fixed(p_i);
}

// Turns a quad's scissor on, at p_x, p_y (top-left origin), p_w x p_h pixels.
inline void SetScissor(gfx::Quad2D& p_rQuad, int16_t p_x, int16_t p_y, int16_t p_w, int16_t p_h)
{
    // The fields are written directly and the quad is not told of the change, so the caller
    // follows up with MarkDirty or CalculateMaterial to get a scissor material chosen.
    p_rQuad.m_bScissor = true;
    p_rQuad.m_aScissorRect[0] = p_x;
    p_rQuad.m_aScissorRect[1] = p_y;
    p_rQuad.m_aScissorRect[2] = p_w;
    p_rQuad.m_aScissorRect[3] = p_h;
}

}  // namespace gfx2dtest

#endif
