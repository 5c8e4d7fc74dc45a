// Layout: inherited sizes, alignment to whole pixels, margins, the
// available area and the guarded fractions over a zero size.
#include "GuiFixture.h"

using guitest::El;
using guitest::F;
using guitest::GuiTest;

// Setting the alignment places the view at once against the 480-wide screen, using the scaled
// width. Half pixels round down, not towards zero: (480 - 101) / 2 = 189.5 gives 189, and (480 -
// 481) / 2 = -0.5 gives -1. At scale 1.5 the width 100 counts as 150, so x is 165.
TEST_F(GuiTest, AlignmentOfCodeBuiltViews)
{
    struct Case {
        int align;
        double width, scale, expected;
    } cases[] = {{1, 101, 1, 189}, {1, 100, 1.5, 165}, {2, 100, 1, 380}, {0, 100, 1, 0}, {1, 481, 1, -1}};
    for (const Case& c : cases) {
        gui::View v("v", nullptr);
        v.m_vSize = math::Vec2D(F(c.width), F(10));
        v.m_vScale = math::Vec2D(F(c.scale), F(1));
        v.SetHorizontalAlignment(static_cast<gui::View::eHorizontalAlignment>(c.align));
        EXPECT_EQ(v.m_vPos.x, F(c.expected)) << c.align << " " << c.width;
        EXPECT_TRUE(v.IsABMActive(11));
    }
}

// The loader adds the x attribute to the aligned place: right gives 480 - 100 - 10 = 370, and 50%
// is half of the available 480.
TEST_F(GuiTest, AlignmentTable)
{
    struct Case {
        const char* align;
        const char* width;
        const char* scale;
        const char* x;
        double expected;
    } cases[] = {
        {"center", "101", "1", "0", 189},     {"center", "100", "2", "0", 140}, {"right", "100", "1", "-10", 370},
        {"left", "100", "1", "-width", -100}, {"left", "100", "1", "50%", 240},
    };
    for (const Case& c : cases) {
        auto root =
            Load(El("view").A("name", "v").A("align_x", c.align).A("width", c.width).A("scale", c.scale).A("x", c.x));
        EXPECT_EQ(root->GetSubview("v")->m_vPos.x, F(c.expected)) << c.align << " " << c.width << " " << c.x;
    }
}

// The getters look up differently: GetSize(false) fills a zero component from the direct parent
// alone, so x stays 0, while GetWidth(false) goes on to the grandparent and finds 300.
TEST_F(GuiTest, SizeGettersInheritPerComponent)
{
    gui::View gp("gp", nullptr);
    gp.m_vSize = math::Vec2D(F(300), F(200));
    gui::View p("p", &gp);
    p.m_vSize = math::Vec2D(F(0), F(50));
    gui::View v("v", &p);
    v.m_vSize = math::Vec2D();
    EXPECT_EQ(v.GetSize(false).x, F(0));
    EXPECT_EQ(v.GetSize(false).y, F(50));
    EXPECT_EQ(v.GetWidth(false), F(300));
    // An inherited width is unscaled.
    gui::View scaled("s", nullptr);
    scaled.m_vSize = math::Vec2D(F(200), F(10));
    scaled.m_vScale = math::Vec2D(F(2), F(1));
    gui::View kid("k", &scaled);
    kid.m_vSize = math::Vec2D();
    EXPECT_EQ(kid.GetWidth(true), F(200));
}

TEST_F(GuiTest, OddAlignmentKeepsAWholePixelAndMarginsReapply)
{
    gui::View v("v", nullptr);
    v.m_vSize = math::Vec2D(F(100), F(10));
    v.m_vPos.x = F(-0.5);
    // A value outside the table's 0 to 2 is stored as given and does not align the view, but x is
    // still floored, from -0.5 to -1.
    v.SetHorizontalAlignment(static_cast<gui::View::eHorizontalAlignment>(5));
    EXPECT_EQ(v.m_vPos.x, F(-1));
    EXPECT_EQ(static_cast<int>(v.m_eHorizontalAlignment), 5);
    v.SetHorizontalAlignment(gui::View::HA_RIGHT);
    v.SetMarginX(F(-10));
    EXPECT_EQ(v.m_vPos.x, F(370));
    v.m_vPos.z = F(3);
    v.SetPos(math::Vec2D(F(1), F(2)));
    EXPECT_EQ(v.m_vPos.z, F(0));
}

TEST_F(GuiTest, FractionsOverAZeroAvailableSizeAreZero)
{
    gui::View parent("p", nullptr);
    // The parent's size is the divisor of the fractions below, so with 0 here they must come out
    // as 0 instead of dividing by zero.
    parent.m_vSize = math::Vec2D();
    gui::View v("v", &parent);
    v.SetSize(math::Vec2D(F(40), F(30)));
    EXPECT_EQ(v.m_vSizePercent.x, F(0));
    EXPECT_EQ(v.m_vSizePercent.y, F(0));
    v.m_bPosXPercent = v.m_bPosYPercent = true;
    v.SetMarginX(F(5));
    v.SetMarginY(F(6));
    EXPECT_EQ(v.m_vPosPercent.x, F(0));
    EXPECT_EQ(v.m_vPosPercent.y, F(0));
    v.SetSize(F(7), F(8));
    EXPECT_TRUE(v.IsABMActive(5));
    EXPECT_TRUE(v.IsABMActive(6));
}

TEST_F(GuiTest, RefreshChildrenRealignsLeavesWithoutMargins)
{
    gui::View root("root", nullptr);
    gui::View* mid = new gui::View("mid", &root);
    root.AddSubview(mid);
    gui::View* leaf = new gui::View("leaf", mid);
    mid->AddSubview(leaf);
    leaf->m_vSize = math::Vec2D(F(100), F(10));
    // Assigning the field does not move the leaf; SetMarginX does, to 480 - 100 - 10 = 370, as mid
    // was made 480 wide.
    leaf->m_eHorizontalAlignment = gui::View::HA_RIGHT;
    leaf->SetMarginX(F(-10));
    EXPECT_EQ(leaf->m_vPos.x, F(370));
    root.RefreshRelativePositions();
    EXPECT_EQ(leaf->m_vPos.x, F(370));
    // This call reaches the leaf two levels down and aligns it without its margin, 370 to 380, so
    // it cannot stand in for RefreshRelativePositions, which kept 370.
    root.RefreshChildren();
    EXPECT_EQ(leaf->m_vPos.x, F(380));
}

namespace {

// The override counts and does not call the base, so a resolve leaves the size of this view alone.
struct CountingView : gui::View {
    CountingView() : gui::View("c", nullptr) {}
    void ResolvePositionAndSize() override { ++calls; }
    int calls = 0;
};

}  // namespace

TEST_F(GuiTest, ScreenSizeChangeReachesRootViewsThroughThePlatform)
{
    CountingView root;
    gui::View* child = new gui::View("child", &root);
    root.AddSubview(child);
    // The count of 1 covers both platform calls together: one screen change must resolve the root
    // just once.
    m_platform.SetScreen(320, 240, 2);
    m_platform.SetScreenSize(320, 240);
    EXPECT_EQ(root.calls, 1);
    // The root keeps the size it was made with.
    EXPECT_EQ(root.m_vSize.x, F(480));
}

// A virtual screen size, when set, is the screen of construction, of the
// loader's full and percentage sizes and of culling; the available area of a
// root stays the platform's.
TEST_F(GuiTest, VirtualScreenSizeRulesConstructionLoadingAndCulling)
{
    // The virtual size is static and would carry over into later tests unless set back to 0.
    // Declared before the views, this guard is destroyed after them.
    struct Restore {
        ~Restore() { gui::View::m_iVirtualScreenW = gui::View::m_iVirtualScreenH = 0; }
    } restore;
    gui::View::m_iVirtualScreenW = 320;
    gui::View::m_iVirtualScreenH = 240;

    gui::View root("root", nullptr);
    EXPECT_EQ(root.m_vSize.x, F(320));
    EXPECT_EQ(root.m_vSize.y, F(240));
    EXPECT_EQ(root.GetMaxScreenSize().x, F(480));
    EXPECT_EQ(root.GetMaxScreenSize().y, F(272));

    auto screen = Load(El("view").A("name", "half").A("size", "50%,50%"));
    EXPECT_EQ(screen->m_vSize.x, F(320));
    EXPECT_EQ(screen->GetSubview("half")->m_vSize.x, F(160));
    EXPECT_EQ(screen->GetSubview("half")->m_vSize.y, F(120));

    // Culling against 320 wide: a box from 320 on lies off the screen.
    gui::View box("box", nullptr);
    box.SetSize(F(50), F(50));
    // On the platform's 480 this box would still be visible; at 319 one column of pixels is left
    // inside the 320.
    box.m_vPos.x = F(320);
    EXPECT_TRUE(box.ShouldCull());
    box.m_vPos.x = F(319);
    EXPECT_FALSE(box.ShouldCull());
}
