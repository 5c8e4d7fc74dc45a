#ifndef TESTS_GFX3D_DRAW_DRAWFIXTURE_H
#define TESTS_GFX3D_DRAW_DRAWFIXTURE_H

// A 64x64 headless frame for 3D drawing: a title folder for model files, the
// buffer manager, the render state, an active render queue and a projection
// that shows model units of 8 pixels around the middle of the frame
// (x right, y up; depth ignored).

#include <memory>
#include <string>

#include "GLHeadless.h"
#include "Gfx3dTestSupport.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"
#include "gfx/queue/QueueTestSupport.h"
#include "pfx/PFX_EmitterBatch.h"

namespace drawtest {

using zoqtest::RGBA;

const RGBA kBlack = {0, 0, 0, 255};
const RGBA kWhite = {255, 255, 255, 255};

class DrawFixture : public gfx3dtest::ModelFileTest {
protected:
    void SetUp() override
    {
        m_pGL.reset(new zoqtest::HeadlessGL(64, 64));
        ASSERT_TRUE(m_pGL->IsValid()) << m_pGL->Error();
        gfx3dtest::ModelFileTest::SetUp();
        gfx::BufferManager::m_pInstance = new gfx::BufferManager();
        gfx::State::Create();
        m_pState = gfx::State::m_pInstance;
        m_pState->Init();
        m_pQueue.reset(new gfx::RenderQueue());
        gfx::RenderQueue::m_pActive = m_pQueue.get();
        SetModelView();
    }
    // The view and projection of model units (a 2D frame replaces them).
    void SetModelView()
    {
        math::Matrix4 projection;
        projection[0] = math::Fixed(0.25);
        projection[5] = math::Fixed(0.25);
        projection[10] = math::Fixed(0.0625);
        m_pState->SetViewMatrix(math::Matrix4());
        m_pState->SetProjectionMatrix(projection);
    }
    void TearDown() override
    {
        gfx::RenderQueue::m_pActive = nullptr;
        m_pQueue.reset();
        delete pfx::EmitterBatch::m_pInstance;
        pfx::EmitterBatch::m_pInstance = nullptr;
        m_textures.clear();
        m_materials.clear();
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        delete gfx::BufferManager::m_pInstance;
        gfx::BufferManager::m_pInstance = nullptr;
        gfx3dtest::ModelFileTest::TearDown();
        m_pGL.reset();
    }

    // Clears to black, lets p_submit queue renderables, draws the 3D queue.
    template <class F>
    void Frame(F p_submit)
    {
        m_pState->BeginFrame();
        m_pState->SetClearColor(math::Fixed(), math::Fixed(), math::Fixed(), math::Fixed(1));
        m_pState->ClearFramebuffer(false, false);
        p_submit();
        m_pQueue->Render3D(true);
        m_pState->EndFrame();
        glFinish();
    }

    // The pixel of a model point (x right, y up, model units of 8 pixels
    // around the middle).
    RGBA At(double p_x, double p_y) const { return m_pGL->Pixel(int(32 + p_x * 8), int(32 - p_y * 8)); }

    // A one-pass untextured white material, or a textured one of a solid
    // colour (sampled at the texture's corner: the parts carry no UVs).
    ZUL::sptr<gfx::MaterialInstance> White()
    {
        ZUL::sptr<gfx::Material> m = queuetest::LoadMaterial(queuetest::PassMaterial("white", "", "pos.fx:vs_main"));
        m_materials.push_back(m);
        return ZUL::sptr<gfx::MaterialInstance>(m->CreateInstance());
    }
    ZUL::sptr<gfx::MaterialInstance> Solid(const RGBA& p_c, const char* p_szName = "solid")
    {
        ZUL::sptr<gfx::Material> m = queuetest::LoadMaterial(queuetest::PassMaterial(p_szName, ""));
        m_materials.push_back(m);
        gfx::TextureGLES11* p = new gfx::TextureGLES11();
        ZUL::sptr<gfx::Texture> t(p);
        p->CreateTexture();
        m_pState->BindTexture(p, 0);
        const RGBA px[4] = {p_c, p_c, p_c, p_c};
        p->SetData(2, 2, gfx::Texture::FORMAT_RGBA8888, px, 0);
        m_textures.push_back(t);
        ZUL::sptr<gfx::MaterialInstance> i(m->CreateInstance());
        i->SetTextureParam("g_texture0", t);
        return i;
    }

    std::unique_ptr<zoqtest::HeadlessGL> m_pGL;
    gfxtest::ScreenPlatform m_platform{64, 64, 2};
    gfx::State* m_pState = nullptr;
    std::unique_ptr<gfx::RenderQueue> m_pQueue;
    std::vector<ZUL::sptr<gfx::Texture>> m_textures;
    std::vector<ZUL::sptr<gfx::Material>> m_materials;
};

}  // namespace drawtest

#endif
