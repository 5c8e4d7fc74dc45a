// The render state with real device textures: GL names, atlas children,
// the white texture of the shadow-map slot, and render targets leaving the
// texture manager's list.
#include "StateFixture.h"

#include "gfx/common/GFX_AtlasChildTexture.h"
#include "gfx/common/GFX_RenderTarget.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"
#include "memory/MEM_sys.h"

namespace gfxtest {
namespace {

using namespace gfx;

class TextureStateTest : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        // The manager's list of render targets takes its nodes from the current heap.
        if (mem::g_pMasterHeap == nullptr) {
            mem::CreateMasterHeap(0x100000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        TextureManager::m_pInstance = new TextureManager();
    }
    void TearDown() override
    {
        // The state goes first, as at shutdown: its white texture leaves the cache.
        gfx::State::m_pInstance = nullptr;
        m_pState.reset();
        delete TextureManager::m_pInstance;
        TextureManager::m_pInstance = nullptr;
        StateTest::TearDown();
    }
};

TEST_F(TextureStateTest, BindTextureBindsTheGLNameOnceAndAtlasChildrenBindTheirPage)
{
    InitQuietly();
    ZUL::sptr<Texture> spPage(new TextureGLES11());
    spPage->CreateTexture();
    ZUL::sptr<Texture> spOther(new TextureGLES11());
    spOther->CreateTexture();
    ZUL::sptr<Texture> spChild(new AtlasChildTexture(spPage, "child", 8, 8, 4, 4));
    Take();
    m_pState->BindTexture(spOther.get(), 1);
    m_pState->BindTexture(spOther.get(), 1);
    m_pState->BindTexture(spChild.get(), 1);
    m_pState->BindTexture(spChild.get(), 1);
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C1)", "glBindTexture(0x0DE1, 2)", "glBindTexture(0x0DE1, 1)"}));
    EXPECT_EQ(m_pState->m_apBoundTextures[1], spChild.get());
    // A texture that goes away leaves the cache, so a new one at its address binds.
    Texture* pOther = spOther.get();
    m_pState->BindTexture(pOther, 2);
    spOther.Release();
    EXPECT_EQ(m_pState->m_apBoundTextures[2], nullptr);
    (void)pOther;
}

TEST_F(TextureStateTest, ShadowMapSlotWithoutATargetBindsTheWhiteTexture)
{
    InitQuietly();
    m_pState->BindShadowMapTexture(1);
    ASSERT_TRUE(m_pState->m_spWhiteTexture);
    const Texture* pWhite = m_pState->m_spWhiteTexture.get();
    EXPECT_EQ(TextureManager::m_pInstance->FindCached("__s_white"), pWhite);
    EXPECT_EQ(pWhite->GetWidth(), 2u);
    EXPECT_EQ(pWhite->GetFormat(), Texture::FORMAT_RGBA8888);
    EXPECT_EQ(m_pState->m_apBoundTextures[1], pWhite);
    Take();
    m_pState->BindShadowMapTexture(1);
    m_pState->BindShadowMapTexture(3);
    EXPECT_EQ(m_pState->m_spWhiteTexture.get(), pWhite);
    EXPECT_EQ(m_pState->m_apBoundTextures[3], pWhite);
    // One texture only: no new GL name was made.
    for (const std::string& s : Take()) EXPECT_EQ(s.find("glGenTextures"), std::string::npos) << s;
    // A target without a colour texture has no shadow map either.
    RenderTarget target(16, 16, Texture::FORMAT_RGBA8888, Texture::FORMAT_RGBA8888, 0, false);
    m_pState->SetShadowMapTexture(&target);
    m_pState->BindShadowMapTexture(4);
    EXPECT_EQ(m_pState->m_apBoundTextures[4], pWhite);
}

TEST_F(TextureStateTest, ShadowMapSlotBindsTheTargetsTexture)
{
    InitQuietly();
    RenderTarget target(16, 16, Texture::FORMAT_RGBA8888, Texture::FORMAT_RGBA8888, 0, false);
    target.colourTexture = ZUL::sptr<Texture>(new TextureGLES11());
    m_pState->SetShadowMapTexture(&target);
    m_pState->BindShadowMapTexture(2);
    EXPECT_EQ(m_pState->m_apBoundTextures[2], target.colourTexture.get());
    EXPECT_FALSE(m_pState->m_spWhiteTexture);
    m_pState->SetShadowMapTexture(nullptr);
}

TEST_F(TextureStateTest, DestroyedTargetsLeaveTheTextureManagersList)
{
    RenderTarget* pTarget =
        new RenderTarget(16, 16, Texture::FORMAT_RGBA8888, static_cast<Texture::Format>(14), 0, false);
    TextureManager::m_pInstance->AddRenderTarget(pTarget);
    EXPECT_EQ(TextureManager::m_pInstance->GetRenderTargets().GetCount(), 1);
    RenderTarget::Destroy(pTarget);
    EXPECT_EQ(TextureManager::m_pInstance->GetRenderTargets().GetCount(), 0);
}

}  // namespace
}  // namespace gfxtest
