// Scroll views: taps that stay taps, drags that take the touch away and fire
// "OnScroll" once, half speed past the edges and the 0.5 s snap back, pages
// and one-page flicks, the last page, "always" policies, clones, and sizes
// and scales of zero.
#include "GuiFixture.h"
#include "PropertyProbe.h"
#include "gui/GUI_ScrollView.h"

namespace guitest {
namespace {

class ScrollViewTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        gui::View::RegisterType("scroll_view", gui::ScrollView::CreateFromXML);
    }
    // A 200x100 scroll view at the origin with a content of the given width
    // holding a 50x50 "btn" at (10, 10); the calls of both events recorded.
    gui::ScrollView* Make(const std::string& p_sContentWidth, std::vector<std::pair<std::string, std::string>> p_attrs)
    {
        El sv("scroll_view");
        sv.A("name", "sv").A("size", "200,100");
        for (auto& a : p_attrs) sv.A(a.first, a.second);
        sv.Ev("OnScroll", "call(scrolled)");
        sv.C(El("view")
                 .A("name", "content")
                 .A("size", p_sContentWidth + ",100")
                 .C(El("view")
                        .A("name", "btn")
                        .A("x", "10")
                        .A("y", "10")
                        .A("size", "50,50")
                        .Ev("OnTouch", "call(tapped)")));
        m_root = Load(sv);
        m_root->SetController(&m_ctl);
        return static_cast<gui::ScrollView*>(m_root->GetSubview("sv"));
    }
    int Count(const std::string& p_sCall) const
    {
        int n = 0;
        for (const std::string& c : m_ctl.calls) n += c == p_sCall;
        return n;
    }
    math::Fixed X() const { return m_root->GetSubview("content")->m_vPos.x; }
    void Frames(int p_n)
    {
        for (int i = 0; i < p_n; ++i) Touch(m_root.get(), 0, 0, false);
    }

    std::unique_ptr<gui::View> m_root;
    RecordingController m_ctl;
};

TEST_F(ScrollViewTest, ContentThatFitsNeverScrollsAndTapsReachTheWidgets)
{
    gui::ScrollView* sv = Make("150", {});
    ASSERT_NE(sv->GetContent(), nullptr);
    EXPECT_EQ(sv->GetContent()->m_eStretch, 0);
    Touch(m_root.get(), 20, 30, true);
    Touch(m_root.get(), 50, 30, true);
    EXPECT_EQ(sv->m_aiState[0], gui::ScrollView::STATE_IDLE);
    Touch(m_root.get(), 50, 30, false);
    EXPECT_EQ(Count("call scrolled"), 0);
    EXPECT_EQ(Count("call tapped"), 1);
    EXPECT_EQ(X(), F(0));
}

// A tap reaches only what is drawn: beside a clipping scroll view nothing of
// its content shows, and a widget half under the edge is touched on its
// shown half only.
TEST_F(ScrollViewTest, TapsReachOnlyTheContentTheClipShows)
{
    const struct {
        bool clip;
        int x, y;             // the tap
        const char* touched;  // the widget's call, or null
    } cases[] = {
        {true, 320, 30, nullptr},                          // right of the view, where the widget at 300 is hidden
        {false, 320, 30, "far"},                           // no clip: the widget is drawn there
        {true, 120, 30, "inside"},                         // inside the view
        {true, 210, 30, "edge"},                           // the shown part of the widget across the edge
        {true, 220, 30, "edge"},                           // the edge itself
        {true, 230, 30, nullptr},                          // its hidden part
        {false, 230, 30, "edge"},  {true, 70, 80, "low"},  // a widget across the bottom: its shown part
        {true, 70, 130, nullptr},  {false, 70, 130, "low"},
    };
    for (const auto& c : cases) {
        El sv("scroll_view");
        sv.A("name", "sv").A("x", "20").A("y", "10").A("size", "200,100").A("clip", c.clip ? "true" : "false");
        El content("view");
        content.A("name", "content").A("size", "600,150");
        const struct {
            const char* name;
            int x, y, w, h;
        } widgets[] = {
            {"far", 280, 0, 50, 50}, {"inside", 80, 0, 40, 50}, {"edge", 180, 0, 50, 50}, {"low", 40, 60, 20, 70}};
        for (const auto& w : widgets)
            content.C(El("view")
                          .A("name", w.name)
                          .A("x", std::to_string(w.x))
                          .A("y", std::to_string(w.y))
                          .A("size", std::to_string(w.w) + "," + std::to_string(w.h))
                          .Ev("OnTouch", std::string("call(") + w.name + ")"));
        m_root = Load(El("view").C(sv.C(content)));
        m_root->SetController(&m_ctl);
        m_ctl.calls.clear();
        Touch(m_root.get(), c.x, c.y, true);
        Touch(m_root.get(), c.x, c.y, false);
        std::vector<std::string> touched;
        for (const std::string& call : m_ctl.calls)
            for (const auto& w : widgets)
                if (call == std::string("call ") + w.name) touched.push_back(w.name);
        EXPECT_EQ(touched, c.touched != nullptr ? std::vector<std::string>{c.touched} : std::vector<std::string>{})
            << c.clip << " " << c.x << "," << c.y;
    }
}

TEST_F(ScrollViewTest, ASmallMoveIsATapAndAFarOneADragThatTakesTheTouch)
{
    gui::ScrollView* sv = Make("600", {});
    // 16 units or less: a tap.
    Touch(m_root.get(), 40, 30, true);
    Touch(m_root.get(), 24, 30, true);
    EXPECT_EQ(sv->m_aiState[0], gui::ScrollView::STATE_PRESSED);
    Touch(m_root.get(), 24, 30, false);
    EXPECT_EQ(sv->m_aiState[0], gui::ScrollView::STATE_IDLE);
    EXPECT_EQ(Count("call tapped"), 1);
    EXPECT_EQ(Count("call scrolled"), 0);

    // More than 16: "OnScroll" once, the content follows the finger, and the
    // button pressed at the start is not touched on release.
    m_ctl.calls.clear();
    Touch(m_root.get(), 40, 30, true);
    Touch(m_root.get(), 20, 30, true);
    EXPECT_EQ(sv->m_aiState[0], gui::ScrollView::STATE_DRAGGING);
    Touch(m_root.get(), 20, 30, true);
    EXPECT_EQ(X(), F(-20));
    Touch(m_root.get(), 10, 30, true);
    EXPECT_EQ(X(), F(-30));
    Touch(m_root.get(), 10, 30, false);
    EXPECT_EQ(Count("call scrolled"), 1);
    EXPECT_EQ(Count("call tapped"), 0);
    // It coasts on, slows, never past the end, and comes to rest.
    EXPECT_EQ(sv->m_aiState[0], gui::ScrollView::STATE_COASTING);
    Frames(60);
    EXPECT_EQ(sv->m_aiState[0], gui::ScrollView::STATE_IDLE);
    EXPECT_LT(X(), F(-30));
    EXPECT_GE(X(), F(-400));
    EXPECT_EQ(sv->GetContent()->m_vMargin.x, X());  // layout refreshes keep it
}

TEST_F(ScrollViewTest, PastTheEdgeAtHalfSpeedThenAHalfSecondSnapBack)
{
    gui::ScrollView* sv = Make("600", {});
    Touch(m_root.get(), 40, 30, true);
    Touch(m_root.get(), 100, 30, true);  // dragging
    Touch(m_root.get(), 100, 30, true);  // from 0, in range: the full 60
    EXPECT_EQ(X(), F(60));
    Touch(m_root.get(), 140, 30, true);  // beyond the edge: half of 40
    EXPECT_EQ(X(), F(80));
    Touch(m_root.get(), 140, 30, false);
    EXPECT_EQ(sv->m_aiState[0], gui::ScrollView::STATE_SNAPPING);
    Frames(15);
    EXPECT_GT(X(), F(0));
    EXPECT_LT(X(), F(40));  // the easing lands softly: most of the way at half time
    Frames(15);
    EXPECT_EQ(sv->m_aiState[0], gui::ScrollView::STATE_SNAPPING);  // 30 frames are just under 0.5 s
    Frames(1);
    EXPECT_EQ(sv->m_aiState[0], gui::ScrollView::STATE_IDLE);
    EXPECT_EQ(X(), F(0));
}

TEST_F(ScrollViewTest, PagesSnapAndAFlickTurnsOnePage)
{
    gui::ScrollView* sv = Make("600", {{"paged_x", "true"}, {"page_size_x", "100%"}});
    EXPECT_EQ(sv->GetNumberOfPages(gui::ScrollView::SCROLL_X), 3);
    // A slow drag of 40% of a page snaps back to the same page.
    Touch(m_root.get(), 150, 50, true);
    for (int x = 146; x >= 70; x -= 4) Touch(m_root.get(), x, 50, true);
    EXPECT_EQ(X(), F(-80));
    Touch(m_root.get(), 70, 50, false);
    Frames(40);
    EXPECT_EQ(X(), F(0));

    struct Flick {
        int to;          // where a fast drag from 150 ends
        double expectX;  // where the content rests
    } flicks[] = {
        {100, -200},  // 50 units fast: the next page
        {100, -400},  // and the last
        {100, -400},  // never past the last page
    };
    for (const Flick& f : flicks) {
        Touch(m_root.get(), 150, 50, true);
        Touch(m_root.get(), 130, 50, true);
        Touch(m_root.get(), f.to, 50, true);
        Touch(m_root.get(), f.to, 50, false);
        Frames(40);
        EXPECT_EQ(X(), F(f.expectX)) << f.to;
    }
    // A fast drag that already passed half a page turns one page, not two.
    sv->SnapToPage(gui::ScrollView::SCROLL_X, 0);
    Frames(40);
    ASSERT_EQ(X(), F(0));
    Touch(m_root.get(), 190, 50, true);
    Touch(m_root.get(), 170, 50, true);
    Touch(m_root.get(), 40, 50, true);
    Touch(m_root.get(), 40, 50, false);
    Frames(40);
    EXPECT_EQ(X(), F(-200));
}

TEST_F(ScrollViewTest, PageGeometryAndTheLastPage)
{
    gui::ScrollView* sv = Make("500", {{"paged_x", "true"}});
    using SV = gui::ScrollView;
    EXPECT_EQ(sv->GetNumberOfPages(SV::SCROLL_X), 3);  // 2.5 views
    EXPECT_EQ(sv->GetPositionForPage(SV::SCROLL_X, 1), F(-200));
    EXPECT_EQ(sv->GetPositionForPage(SV::SCROLL_X, 2), F(-300));  // aligned to the end, not -400
    EXPECT_EQ(sv->GetPositionForPage(SV::SCROLL_X, 7), F(-300));
    struct Case {
        double pos;
        int page;
    } cases[] = {{10, 0}, {0, 0}, {-99, 0}, {-100, 1}, {-250, 1}, {-300, 2}, {-350, 2}};
    for (const Case& c : cases) EXPECT_EQ(sv->GetPageForPosition(SV::SCROLL_X, F(c.pos)), c.page) << c.pos;
    sv->SetCustomPageSize(SV::SCROLL_X, SV::PAGE_UNIT_PIXELS, F(100));
    EXPECT_EQ(sv->GetNumberOfPages(SV::SCROLL_X), 5);
    EXPECT_EQ(sv->m_afPageSizeFraction[0], F(0));
    // A snap target outside the bounds is ignored.
    sv->SnapToPosition(SV::SCROLL_X, F(10));
    EXPECT_EQ(sv->m_aiState[0], SV::STATE_IDLE);
    EXPECT_EQ(SV::GetScrollPolicyForString("ALWAYS"), SV::POLICY_ALWAYS);
    EXPECT_EQ(SV::GetScrollPolicyForString("sometimes"), SV::POLICY_IF_CONTENT_LARGER);
    EXPECT_STREQ(SV::GetStringForScrollPolicy(static_cast<SV::eScrollPolicy>(9)), "if_content_larger");
    EXPECT_FALSE(sv->IsABMActive("paged_x"));  // reading the element sets no bit
    sv->SetABM("scroll_policy_y", true);
    EXPECT_TRUE(sv->IsABMActive(42));
}

// A page of 3 raw units puts -pos / page for pos raw -98303 at raw 2147461802,
// just under the 32-bit limit: rounding it to the nearest page must not
// overflow, and the page stays within the page count.
TEST_F(ScrollViewTest, RoundingAQuotientAtTheEdgeOfTheRangeStaysInTheValidPages)
{
    gui::ScrollView* sv = Make("500", {{"paged_x", "true"}});
    using SV = gui::ScrollView;
    sv->SetCustomPageSize(SV::SCROLL_X, SV::PAGE_UNIT_PIXELS, math::Fixed::FromRaw(3));
    const int n = sv->GetNumberOfPages(SV::SCROLL_X);
    for (int32_t raw : {-98303, -98304, -1, -300 * 65536}) {
        const int page = sv->GetPageForPosition(SV::SCROLL_X, math::Fixed::FromRaw(raw));
        EXPECT_GE(page, 0) << raw;
        EXPECT_LE(page, n - 1) << raw;
    }
}

TEST_F(ScrollViewTest, ASmallerContentMovesAnywhereInsideWithPolicyAlways)
{
    gui::ScrollView* sv = Make("100", {{"scroll_policy_x", "always"}});
    math::Fixed lo, hi;
    sv->GetContentScrollBounds(gui::ScrollView::SCROLL_X, lo, hi);
    EXPECT_EQ(lo, F(0));
    EXPECT_EQ(hi, F(100));
    Touch(m_root.get(), 50, 30, true);
    Touch(m_root.get(), 70, 30, true);
    Touch(m_root.get(), 100, 30, true);
    EXPECT_EQ(X(), F(50));
    for (int i = 0; i < 20; ++i) Touch(m_root.get(), 100, 30, true);  // held: the speed is forgotten
    Touch(m_root.get(), 100, 30, false);
    Frames(40);
    EXPECT_EQ(X(), F(50));
    EXPECT_EQ(sv->m_aiState[0], gui::ScrollView::STATE_IDLE);
}

TEST_F(ScrollViewTest, ClonesZeroSizesAndZeroScales)
{
    gui::ScrollView* sv = Make("600", {{"paged_x", "true"}, {"scroll_policy_y", "never"}, {"page_size_x", "50%"}});
    std::unique_ptr<gui::View> copy(sv->Clone());
    gui::ScrollView* c = static_cast<gui::ScrollView*>(copy.get());
    EXPECT_STREQ(c->GetTypeName(), "scroll_view");
    EXPECT_TRUE(c->m_abPaged[0]);
    EXPECT_EQ(c->m_aePolicy[1], gui::ScrollView::POLICY_NEVER);
    EXPECT_EQ(c->m_aePageSizeUnit[0], gui::ScrollView::PAGE_UNIT_FRACTION);
    ASSERT_NE(c->GetContent(), nullptr);
    EXPECT_NE(c->GetContent(), sv->GetContent());
    EXPECT_EQ(c->GetContent()->m_vSize.x, F(600));
    copy.reset();

    // A content that exactly fits, and a content without size: no division
    // by zero anywhere.
    gui::ScrollView* fit = Make("200", {{"page_size_x", "0"}, {"scale", "0"}});
    EXPECT_EQ(fit->ScrollPercentage().x, F(0));
    EXPECT_EQ(fit->GetNumberOfPages(gui::ScrollView::SCROLL_X), 1);
    fit->GetContent()->m_vSize = math::Vec2D();
    fit->m_vSize = math::Vec2D();
    EXPECT_GE(fit->GetNumberOfPages(gui::ScrollView::SCROLL_X), 1);
    (void)fit->GetPageForPosition(gui::ScrollView::SCROLL_X, F(-50));
    for (int x = 10; x < 200; x += 30) Touch(m_root.get(), x, 30, true);
    Touch(m_root.get(), 0, 0, false);
    Frames(5);
}

// The scroll view exposes the view's set, no more.
TEST_F(ScrollViewTest, PropertySetIsTheViewsOwn)
{
    gui::ScrollView* sv = Make("400", {{"paged_x", "true"}});
    auto s = Collect(sv);
    EXPECT_EQ(Names(*s), ViewNames());
    EXPECT_EQ(Text(*s, "name"), "sv");
}

}  // namespace
}  // namespace guitest
