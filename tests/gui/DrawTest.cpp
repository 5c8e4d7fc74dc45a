// Drawing: the effective colour, the alpha threshold, background colour
// bytes, and the normal and top-views passes.
#include "GuiFixture.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_RenderQueue.h"

using guitest::F;
using guitest::GuiTest;

namespace {

std::vector<std::string> g_drawn;

// A view that notes each time it is asked to draw and is drawn.
struct RecordingView : gui::View {
    RecordingView(const char* p_szName, gui::View* p_pParent) : gui::View(p_szName, p_pParent)
    {
        if (p_pParent != nullptr) p_pParent->AddSubview(this);
    }
    void Render(bool p_bChildren) const override
    {
        g_drawn.push_back(GetName());
        gui::View::Render(p_bChildren);
    }
};

}  // namespace

TEST_F(GuiTest, EffectiveColourFollowsTheInheritFlags)
{
    gui::View parent("p", nullptr);
    parent.m_cColor = gfx::Color4{F(0.5), F(1), F(1), F(0.5)};
    gui::View child("c", &parent);
    EXPECT_EQ(child.GetColor().a, F(0.25) * 2);
    EXPECT_EQ(child.GetColor().r, F(0.5));
    child.m_bInheritAlpha = false;
    child.m_bInheritColor = false;
    EXPECT_EQ(child.GetColor().a, F(1));
    EXPECT_EQ(child.GetColor().r, F(1));
    child.m_cColor.a = F(0.5);
    EXPECT_EQ(child.GetFade(), F(0.25));
}

TEST_F(GuiTest, OwnAlphaAtTheThresholdHidesTheSubtree)
{
    for (int raw : {0, 65, 66}) {
        g_drawn.clear();
        RecordingView root("root", nullptr);
        root.m_cColor.a = math::Fixed::FromRaw(raw);
        new RecordingView("child", &root);
        root.Render(true);
        std::vector<std::string> expected = {"root"};
        if (raw > 65) expected.push_back("child");
        EXPECT_EQ(g_drawn, expected) << raw;
    }
}

TEST_F(GuiTest, BackgroundBytes)
{
    struct Case {
        const char* color;
        uint8_t red;
    } cases[] = {{"64,64,64", 63}, {"128,128,128", 128}, {"255,255,255", 255}};
    for (const Case& c : cases) {
        gfx::Color4 view = gui::View::ParseColor(c.color);
        gfx::Color4 bg = gui::View::ParseColor("255,0,0");
        uint8_t out[4];
        gui::View::BackgroundBytes(view, view.a, bg, out);
        EXPECT_EQ(out[0], c.red) << c.color;
        EXPECT_EQ(out[1], 0);
        EXPECT_EQ(out[3], 255);
    }
    gui::View v("v", nullptr);
    EXPECT_FALSE(v.IsABMActive(17));
    v.SetBGColor(gfx::Color4{F(1), F(0), F(0), F(1)});
    EXPECT_TRUE(v.IsABMActive(17));
}

TEST_F(GuiTest, OnTopSubtreesDrawOnlyInTheTopPassAndOverlaysLast)
{
    RecordingView root("root", nullptr);
    RecordingView* overlay = new RecordingView("overlay", &root);
    overlay->SetOnTop();
    overlay->m_bOverlay = true;
    RecordingView* top = new RecordingView("top", &root);
    top->SetOnTop();
    RecordingView* inner = new RecordingView("inner", top);
    inner->SetOnTop();
    new RecordingView("plain", &root);

    g_drawn.clear();
    root.Render(true);
    // Asked, but on-top subtrees are left out of the normal pass.
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"root", "plain", "top", "overlay"}));
    g_drawn.clear();
    gui::View::RenderTopViews();
    // Plain on-top views first (inner twice: with its ancestor and alone),
    // then the overlay entered first of all.
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"top", "inner", "inner", "overlay"}));
    EXPECT_FALSE(gui::View::m_bRenderingTopViews);
}

TEST_F(GuiTest, CulledViewsStillDrawTheirChildren)
{
    g_drawn.clear();
    RecordingView root("root", nullptr);
    root.m_vPos.x = F(-1000);
    new RecordingView("child", &root);
    ASSERT_TRUE(root.ShouldCull());
    root.Render(true);
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"root", "child"}));
}

namespace {

// A render queue that only records the renderables handed to it.
class RecordingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable* p_p) override { added.push_back(p_p); }
    void RenderPrimitives(PrimitiveRenderType p_eType) override { flushes.push_back(static_cast<int>(p_eType)); }
    std::vector<gfx::Renderable*> added;
    std::vector<int> flushes;
};

}  // namespace

TEST_F(GuiTest, BackgroundsAreQueuedWithTheirColourClipAndPassOrder)
{
    RecordingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    auto root = guitest::GuiTest::Load(
        guitest::El("view")
            .A("name", "screen")
            .A("size", "full")
            .C(guitest::El("view").A("name", "nobg").A("size", "10,10"))
            .C(guitest::El("view")
                   .A("name", "grey")
                   .A("size", "10,10")
                   .A("color", "64,64,64")
                   .A("bg_color", "255,0,0")
                   .A("clip", "true"))
            .C(guitest::El("view").A("name", "over").A("overlay", "true").A("bg_color", "0,0,255"))
            .C(guitest::El("view").A("name", "top").A("on_top", "true").A("bg_color", "0,255,0")));
    gui::View* grey = root->GetSubview("grey");
    root->Render(true);
    ASSERT_EQ(queue.added.size(), 1u);
    EXPECT_EQ(queue.added[0], static_cast<gfx::Renderable*>(grey->m_pBackgroundQuad));
    const gfx::Color4b& c = grey->m_pBackgroundQuad->GetColor();
    EXPECT_EQ(c.r, 63);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.a, 255);
    EXPECT_TRUE(grey->m_pBackgroundQuad->m_bScissor);
    EXPECT_EQ(grey->m_pBackgroundQuad->m_aScissorRect[2], 10);
    queue.added.clear();
    gui::View::RenderTopViews();
    // The overlay was entered first (children are created in reverse) but
    // is drawn after the plain on-top view; then the queue's 2D flush.
    ASSERT_EQ(queue.added.size(), 2u);
    EXPECT_EQ(queue.added[0], static_cast<gfx::Renderable*>(root->GetSubview("top")->m_pBackgroundQuad));
    EXPECT_EQ(queue.added[1], static_cast<gfx::Renderable*>(root->GetSubview("over")->m_pBackgroundQuad));
    EXPECT_EQ(queue.flushes, (std::vector<int>{5}));
    gfx::RenderQueue::m_pActive = nullptr;
}

// The material of a view is that of its background quad, read and set
// through the view's virtual operations.
TEST_F(GuiTest, MaterialIsTheBackgroundQuads)
{
    gui::View v("v", nullptr);
    const gui::View& base = v;
    ZUL::sptr<gfx::MaterialInstance> own(new gfx::MaterialInstance(nullptr));
    base.SetMaterial(own);
    EXPECT_EQ(v.m_pBackgroundQuad->GetMaterial().get(), own.get());
    EXPECT_EQ(base.GetMaterial().get(), own.get());
}
