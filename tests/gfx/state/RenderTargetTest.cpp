// Render targets on a device without off-screen surfaces, and the render
// state's target switching.
#include "StateFixture.h"

#include "gfx/common/GFX_RenderTarget.h"

namespace gfxtest {
namespace {

using gfx::RenderTarget;
using gfx::Texture;

// Checks the size arithmetic of render targets, what Bind and Unbind do to the viewport and the
// virtual screen, and when the render state calls them. Targets are built directly with their
// constructor, because Create returns null on this device. The switching test replaces Bind and
// Unbind with versions that write to a shared list, so it sees only the order of the calls.
const Texture::Format kColour = Texture::FORMAT_RGBA8888;
const Texture::Format kDepth = static_cast<Texture::Format>(14);

TEST_F(StateTest, ScreenSizedTargetIsPaddedToPowersOfTwo)
{
    RenderTarget target(-1, -1, kColour, kDepth, 3, true);
    EXPECT_EQ(target.width, 480);
    EXPECT_EQ(target.height, 272);
    EXPECT_EQ(target.texWidth, 512);
    EXPECT_EQ(target.texHeight, 512);
    // The scales are the used share of the padded texture: 480 / 512 = 0.9375 and 272 / 512 =
    // 0.53125.
    EXPECT_EQ(target.uScale, math::Fixed(0.9375f));
    EXPECT_EQ(target.vScale, math::Fixed(0.53125f));
    EXPECT_EQ(target.option, 3);
    EXPECT_TRUE(target.flag);
    // 1 is already a power of two and stays 1. A height of 0 is padded to 1 as well, so the scale
    // is 0 / 1 = 0 and no division by zero arises.
    RenderTarget odd(1, 0, kColour, kDepth, 0, false);
    EXPECT_EQ(odd.texWidth, 1);
    EXPECT_EQ(odd.texHeight, 1);
    EXPECT_EQ(odd.vScale, math::Fixed());
}

TEST_F(StateTest, BindSetsTheViewportAndTheVirtualScreenAndUnbindRestores)
{
    InitQuietly();
    RenderTarget target(-1, -1, kColour, kDepth, 0, false);
    // An unusual viewport, so that its return after Unbind can't be mistaken for a default.
    m_pState->SetViewport(math::Fixed(3), math::Fixed(4), math::Fixed(50), math::Fixed(60));
    Take();
    target.Bind();
    EXPECT_EQ(Take(), (Calls{"glViewport(0, 0, 480, 272)"}));
    EXPECT_TRUE(m_platform.HasVirtualScreen());
    EXPECT_EQ(m_platform.VirtualWidth(), 480);
    EXPECT_EQ(m_platform.VirtualHeight(), 272);
    target.Unbind();
    EXPECT_EQ(Take(), (Calls{"glViewport(3, 4, 50, 60)"}));
    EXPECT_FALSE(m_platform.HasVirtualScreen());
    // The cached viewport equalled the target's: the bind still reaches the device.
    m_pState->SetViewport(math::Fixed(), math::Fixed(), math::Fixed(480), math::Fixed(272));
    Take();
    target.Bind();
    EXPECT_EQ(Take(), (Calls{"glViewport(0, 0, 480, 272)"}));
}

TEST_F(StateTest, OnThisDeviceNoTargetIsCreatedAndDestroyAcceptsNull)
{
    EXPECT_EQ(RenderTarget::Create(64, 64, 1, kColour, kDepth, true, 0), nullptr);
    RenderTarget::Destroy(nullptr);
    RenderTarget::Destroy(new RenderTarget(8, 8, kColour, kDepth, 0, false));
}

std::vector<std::string> g_targetCalls;

class NotingTarget : public RenderTarget {
public:
    // Only the pointer is kept, so the name must outlive the target; string literals do.
    explicit NotingTarget(const char* p_szName) : RenderTarget(16, 16, kColour, kDepth, 0, false), m_szName(p_szName) {}
    void Bind() override { g_targetCalls.push_back(std::string("bind ") + m_szName); }
    void Unbind() override { g_targetCalls.push_back(std::string("unbind ") + m_szName); }

private:
    const char* m_szName;
};

// The second call repeats the target and does nothing. The third forces a new bind without an
// unbind first. Going to b unbinds a before binding b, and null only unbinds; forcing null again
// has nothing to call.
TEST_F(StateTest, SetRenderTargetSwitchesTargets)
{
    g_targetCalls.clear();
    NotingTarget a("a"), b("b");
    m_pState->SetRenderTarget(&a, false);
    m_pState->SetRenderTarget(&a, false);
    m_pState->SetRenderTarget(&a, true);
    m_pState->SetRenderTarget(&b, false);
    m_pState->SetRenderTarget(nullptr, false);
    m_pState->SetRenderTarget(nullptr, true);
    EXPECT_EQ(g_targetCalls, (std::vector<std::string>{"bind a", "bind a", "unbind a", "bind b", "unbind b"}));
    EXPECT_EQ(m_pState->GetRenderTarget(), nullptr);
}

}  // namespace
}  // namespace gfxtest
