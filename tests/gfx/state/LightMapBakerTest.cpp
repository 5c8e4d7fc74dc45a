// The light-map baker on a device without off-screen surfaces.
#include "StateFixture.h"

#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_RenderTarget.h"

namespace gfxtest {
namespace {

using namespace gfx;

// Runs the baker through its cycle: begin takes a target from the back of the free list, makes it
// current and switches the render queue to the baking technique; end hands the target to the
// caller and goes back to shading. A caller may give a target back with RecycleRenderTarget. The
// technique is static in RenderQueue, so it outlives any one baker.
TEST_F(StateTest, BakerTakesTargetsFromTheBackAndMakesMoreWhenEmpty)
{
    InitQuietly();
    LightMapBaker baker(64, 3);
    EXPECT_EQ(baker.free.GetCount(), 3u);
    EXPECT_EQ(baker.free[0], nullptr);
    EXPECT_EQ(baker.size, 64u);
    for (int i = 0; i < 4; ++i) {
        baker.BeginSingleObject();
        // Counts run 2, 1, 0 for the first three rounds; the fourth finds the list empty and
        // leaves it at 0.
        EXPECT_EQ(baker.free.GetCount(), i < 3 ? 2u - static_cast<unsigned>(i) : 0u);
        EXPECT_EQ(RenderQueue::m_eCurrentTechnique, CT_BAKING);
        // The screen is cleared to transparent black (no target on this device).
        EXPECT_EQ(Take(), (Calls{"glClearColorx(0, 0, 0, 0)", "glClear(0x4000)", "glGetError()"}));
        EXPECT_EQ(baker.EndSingleObject(), nullptr);
        EXPECT_EQ(RenderQueue::m_eCurrentTechnique, CT_SHADING);
    }
}

TEST_F(StateTest, BakerEndWithoutBeginResetsTheTechnique)
{
    LightMapBaker baker(32, 0);
    // Set by hand so that the return to shading is visible.
    RenderQueue::m_eCurrentTechnique = CT_BAKING;
    EXPECT_EQ(baker.EndSingleObject(), nullptr);
    EXPECT_EQ(RenderQueue::m_eCurrentTechnique, CT_SHADING);
}

TEST_F(StateTest, BakerHandsOutAndTakesBackTargets)
{
    InitQuietly();
    LightMapBaker baker(16, 0);
    // The pool starts empty, so this target is the only one the next begin can take.
    RenderTarget* pTarget = new RenderTarget(16, 16, Texture::FORMAT_RGBA8888, Texture::FORMAT_RGBA8888, 0, false);
    baker.RecycleRenderTarget(pTarget);
    EXPECT_TRUE(DebugPrinted("Recycling "));
    baker.BeginSingleObject();
    EXPECT_EQ(m_pState->GetRenderTarget(), pTarget);
    EXPECT_EQ(m_platform.VirtualWidth(), 16);
    EXPECT_EQ(baker.EndSingleObject(), pTarget);
    EXPECT_EQ(m_pState->GetRenderTarget(), nullptr);
    EXPECT_FALSE(m_platform.HasVirtualScreen());
    // Returned to the pool, it is destroyed with the baker.
    baker.RecycleRenderTarget(pTarget);
}

}  // namespace
}  // namespace gfxtest
