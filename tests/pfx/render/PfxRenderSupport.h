#ifndef PFX_RENDER_SUPPORT_H
#define PFX_RENDER_SUPPORT_H

#include <cstdlib>
#include <memory>
#include <string>

#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gfx/materials/MaterialTestSupport.h"
#include "pfx/PfxTestSupport.h"

namespace pfxtest {

// The emitters' default material as the title's library holds it: one
// textured pass, alpha-blended, without depth test.
const char kParticleLibrary[] =
    "<library><material name=\"defaultPosTexColorPfx\"><technique name=\"shading\">"
    "<shaders vs=\"pos_tex_color_pfx.fx:vs_main\"/><depth test=\"off\" write=\"off\"/><culling mode=\"none\"/>"
    "<alpha blend=\"on\" src=\"src_alpha\" dst=\"one_minus_src_alpha\"/></technique></material></library>";

// A frame's worth of renderer for effects: a title folder with the default
// particle material, a buffer manager, a render state, a material manager,
// the particle batch (made by the derived fixture) and an active render
// queue. rand is seeded.
class PfxRenderTest : public mattest::MaterialTest {
protected:
    void SetUp() override
    {
        mattest::MaterialTest::SetUp();
        WriteFile("dravik/materials/dravik.material", kParticleLibrary);
        if (!gfx::BufferManager::m_pInstance) gfx::BufferManager::m_pInstance = new gfx::BufferManager();
        gfx::State::Create();
        m_pState = gfx::State::m_pInstance;
        m_pState->Init();
        m_pManager.reset(new gfx::MaterialManager());
        gfx::MaterialManager::m_pInstance = m_pManager.get();
        m_pQueue.reset(new gfx::RenderQueue());
        gfx::RenderQueue::m_pActive = m_pQueue.get();
        gfx::RenderQueue::m_bIsRendering = false;
        std::srand(1234);
    }
    void TearDown() override
    {
        pfx::Effect::UnloadAll();
        gfx::RenderQueue::m_pActive = nullptr;
        m_pQueue.reset();
        delete pfx::EmitterBatch::m_pInstance;
        pfx::EmitterBatch::m_pInstance = nullptr;
        gfx::MaterialManager::m_pInstance = nullptr;
        m_pManager.reset();
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        mattest::MaterialTest::TearDown();
    }
    uint32_t Queued3D() const
    {
        return m_pQueue->m_uiDefaultCount + m_pQueue->m_uiAlphaCount + m_pQueue->m_uiMultipassCount;
    }

    gfx::State* m_pState = nullptr;
    std::unique_ptr<gfx::MaterialManager> m_pManager;
    std::unique_ptr<gfx::RenderQueue> m_pQueue;
};

}  // namespace pfxtest

#endif
