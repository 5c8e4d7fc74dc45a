// Construction, Init and InvalidateCache: the unset caches and the exact
// sequence of device calls.
#include "StateFixture.h"
#include "gui/TopViewProbe.h"

#include "gfx/common/GFX_Camera2D.h"

namespace gfxtest {
namespace {

// All states off at the device (state 5 is already off in the back end's
// per-unit cache and state 10 has no device effect), then the defaults.
const Calls kDefaultSequence = {
    "glDisable(0x0B71)",
    "glDepthMask(0)",
    "glDisable(0x0BE2)",
    "glDisable(0x0BC0)",
    "glDisable(0x0B90)",
    "glColorMask(1, 1, 1, 1)",
    "glDisable(0x0BA1)",
    "glDisable(0x0B57)",
    "glDisable(0x0B50)",
    "glDisable(0x0B44)",
    "glDisable(0x8861)",
    "glTexEnvx(0x8861, 0x8862, 0)",
    "glDisable(0x0BD0)",
    "glDisable(0x0C11)",
    "glClearColorx(-65536, -65536, -65536, -65536)",
    "glShadeModel(0x1D01)",
    "glDisable(0x0B44)",
    "glBlendFunc(0x0302, 0x0303)",
    "glDepthFunc(0x0203)",
    "glAlphaFuncx(0x0204, 0)",
    "glTexEnvx(0x2300, 0x2200, 7681)",
    "glViewport(0, 0, 480, 272)",
    "glScissor(0, 0, 480, 272)",
    "glMatrixMode(0x1700)",
    "glEnableClientState(0x8074)",
};

// Unset values stand for "nothing sent yet". The setters compare with these caches before they
// call GL, so a cache that began at a real setting could swallow the first call Init makes for it.
TEST_F(StateTest, ConstructionReachesNoDeviceAndLeavesTheCachesUnset)
{
    EXPECT_TRUE(Take().empty());
    const gfx::State& s = *m_pState;
    EXPECT_FALSE(s.m_bInitialised);
    EXPECT_EQ(s.m_BlendMode.src, gfx::BLEND_UNSET);
    EXPECT_EQ(s.m_BlendMode.dst, gfx::BLEND_UNSET);
    EXPECT_EQ(s.m_eDepthFunc, gfx::COMPARE_UNSET);
    EXPECT_EQ(s.m_eAlphaFunc, gfx::COMPARE_UNSET);
    EXPECT_EQ(s.m_eCullMode, gfx::CULL_UNSET);
    EXPECT_EQ(s.m_eShadingModel, gfx::SHADING_UNSET);
    EXPECT_EQ(s.m_eMatrixMode, gfx::MATRIXMODE_UNSET);
    for (int u = 0; u < gfx::State::kNumTextureUnits; ++u) EXPECT_EQ(s.m_aeTextureMode[u], gfx::TEXMODE_UNSET);
    for (int i = 0; i < 4; ++i) {
        // A width or height of -1 can't equal the 480x272 rectangle that Init sets, so the first
        // viewport and scissor are sure to count as changes.
        EXPECT_EQ(s.m_aViewport[i], math::Fixed(-1));
        EXPECT_EQ(s.m_aScissor[i], -1);
        EXPECT_EQ(s.m_aClearColor[i], math::Fixed());
    }
    EXPECT_EQ(s.m_pRenderTarget, nullptr);
    EXPECT_EQ(s.m_pCamera2D, nullptr);
    EXPECT_EQ(s.m_PerViewParams.g_vCameraPos.x, math::Fixed());
}

TEST_F(StateTest, InitPushesTheDefaultsInOrder)
{
    m_pState->Init();
    // The whole list is compared, so an extra, missing or reordered call fails here.
    EXPECT_EQ(Take(), kDefaultSequence);
    const gfx::State& s = *m_pState;
    EXPECT_TRUE(s.m_bInitialised);
    EXPECT_EQ(s.m_eBlendEquation, gfx::BLENDEQUATION_ADD);
    EXPECT_EQ(s.m_eMatrixMode, gfx::MATRIXMODE_MODELVIEW);
    EXPECT_EQ(s.m_aeTextureMode[0], gfx::TEXMODE_REPLACE);
    // Init gives a mode to unit 0 only. The other units stay unset, so the first mode chosen for
    // one of them still reaches GL.
    for (int u = 1; u < gfx::State::kNumTextureUnits; ++u) EXPECT_EQ(s.m_aeTextureMode[u], gfx::TEXMODE_UNSET);
    EXPECT_EQ(s.m_eStencilFunc, gfx::COMPARE_ALWAYS);
    EXPECT_EQ(s.m_uiStencilMask, 1u);
    EXPECT_EQ(s.m_uiStencilWriteMask, 15u);
    EXPECT_EQ(s.m_aeStencilOp[2], gfx::STENCILOP_KEEP);
    // The default clear colour is -1 in each channel; in 16.16 that is -65536, the number seen in
    // glClearColorx.
    EXPECT_EQ(s.m_aClearColor[3], math::Fixed(-1));
    EXPECT_EQ(s.m_PerViewParams.g_vFogColor.w, math::Fixed(1));
    EXPECT_EQ(s.m_PerViewParams.g_vFogDistanceFactors.x, math::Fixed(10000));
    EXPECT_EQ(s.m_PerViewParams.g_vGlobalAmbient.x, math::Fixed());
    EXPECT_TRUE(s.m_bObjectMatricesDirty);
    EXPECT_FALSE(s.m_bStencilClearPending);
    // After Init every state is off, for state 5 on every unit.
    for (int st = 0; st < gfx::RENDERSTATE_COUNT; ++st) {
        // Texturing is tracked for each unit, so asking about unit 0 alone would miss a unit left
        // on.
        if (st == gfx::RENDERSTATE_TEXTURE_2D) {
            for (int u = 0; u < gfx::State::kNumTextureUnits; ++u)
                EXPECT_FALSE(s.IsEnabled(gfx::RENDERSTATE_TEXTURE_2D, u));
        } else {
            EXPECT_FALSE(s.IsEnabled(static_cast<gfx::RenderState>(st), 0)) << st;
        }
    }
}

TEST_F(StateTest, InitOnATurnedScreenMapsTheScissorButNotTheViewport)
{
    // The screen has to change before Init, because Init works out the rectangles from it. The
    // scissor comes out with its sides exchanged, 272x480, while the viewport keeps 480x272.
    m_platform.SetScreen(480, 272, 0);
    m_pState->Init();
    Calls calls = Take();
    EXPECT_TRUE(Has(calls, "glViewport(0, 0, 480, 272)"));
    EXPECT_TRUE(Has(calls, "glScissor(0, 0, 272, 480)"));
}

TEST_F(StateTest, InvalidateCacheResetsTheCachesAndPushesTheDefaultsAgain)
{
    // Every cache touched below is moved away from its default first, so that a reset can be told
    // apart from a value that never changed.
    InitQuietly();
    gfx::Camera2D camera;
    m_pState->m_pCamera2D = &camera;
    m_pState->Enable(gfx::RENDERSTATE_BLEND);
    m_pState->SetDepthFunc(gfx::COMPARE_ALWAYS);
    m_pState->SetTextureMode(gfx::TEXMODE_MODULATE, 3);
    m_pState->SetViewport(math::Fixed(1), math::Fixed(2), math::Fixed(30), math::Fixed(40));
    m_pState->SetTime(math::Fixed(5));
    m_pState->OnDrawPrimitives(1, 2, 3);
    m_pState->PushWorldMatrix();
    // Drops the calls made by the preparation, leaving only those of InvalidateCache for the
    // comparison.
    Take();

    m_pState->InvalidateCache();
    // The same sequence, except that unit 0 is selected again (unit 3 was
    // active); the 2D pass at its end finds viewport and scissor already set.
    Calls expected = kDefaultSequence;
    // The insertion goes in front of the texture environment call, since glTexEnvx acts on
    // whichever unit is active at that moment.
    expected.insert(std::find(expected.begin(), expected.end(), "glTexEnvx(0x2300, 0x2200, 7681)"),
                    "glActiveTexture(0x84C0)");
    EXPECT_EQ(Take(), expected);
    const gfx::State& s = *m_pState;
    EXPECT_EQ(s.m_pCamera2D, nullptr);
    EXPECT_EQ(s.m_aeTextureMode[3], gfx::TEXMODE_UNSET);
    // The earlier PushWorldMatrix is forgotten: the stack starts again at depth 0, so a pop must
    // not be paired with a push made before the invalidation.
    EXPECT_EQ(s.m_iWorldStackDepth, 0);
    // Kept: frame counters, time, fog.
    EXPECT_EQ(s.GetNumDrawCalls(), 1u);
    EXPECT_EQ(s.GetTime(), math::Fixed(5));
    EXPECT_EQ(s.m_PerViewParams.g_vFogColor.x, math::Fixed(1));
    // The 2D pass ran: the projection is the screen's.
    EXPECT_TRUE(SameMatrix(s.m_mProjection, s.m_aAuxMatrices[3]));
    // Two identity matrices would also pass the comparison above; a first element other than 1
    // shows that a real projection was loaded.
    EXPECT_NE(s.m_mProjection[0], math::Fixed(1));
}

TEST_F(StateTest, InvalidateCacheRunsTheGuiOnTopViews)
{
    InitQuietly();
    // A static can be used by a lambda that captures nothing. It keeps its value if the test is
    // repeated in one process, hence the reset on the next line.
    static int s_iTopViews = 0;
    s_iTopViews = 0;
    guitest::EnsureEngineHeap();
    guitest::TopViewProbe probe([] { ++s_iTopViews; });
    m_pState->InvalidateCache();
    EXPECT_EQ(s_iTopViews, 1);
}

TEST_F(StateTest, CreateTwiceKeepsTheFirstInstance)
{
    // Create keeps an existing instance, so the fixture's pointer is taken out first. The object
    // itself stays alive in m_pState.
    gfx::State::m_pInstance = nullptr;
    gfx::State::Create();
    gfx::State* pFirst = gfx::State::m_pInstance;
    ASSERT_NE(pFirst, nullptr);
    EXPECT_NE(dynamic_cast<gfx::StateGLES11*>(pFirst), nullptr);
    gfx::State::Create();
    EXPECT_EQ(gfx::State::m_pInstance, pFirst);
    // The fixture's unique_ptr doesn't own the created state, so the test deletes it and then
    // makes the fixture's state the singleton again.
    delete pFirst;
    gfx::State::m_pInstance = m_pState.get();
}

}  // namespace
}  // namespace gfxtest
