// Views drawn on Mesa's OpenGL ES 1.1 at 480x272 through the render queue and
// read back: inherited alpha, a rotated child clipped by its parent, and the
// top-views pass (on-top views over the normal pass, overlays over both).
#include "GuiFixture.h"
#include "GuiHeadless.h"

namespace guitest {
namespace {

using zoqtest::RGBA;

const RGBA kBlack = {0, 0, 0, 255};

TEST_F(GuiHeadlessTest, ChildrenTakeTheirParentsAlphaUnlessTheyOptOut)
{
    auto root = Load(El("view")
                         .A("name", "half")
                         .A("size", "200,100")
                         .A("color", "255,255,255,128")
                         .C(El("view").A("name", "inherits").A("size", "50,50").A("bg_color", "0,0,255"))
                         .C(El("view")
                                .A("name", "own")
                                .A("x", "100")
                                .A("size", "50,50")
                                .A("bg_color", "0,255,0")
                                .A("inherit_alpha", "false"))
                         .Xml());
    Frame(*root);
    // Half the parent's alpha reaches the blue child; the green one is opaque.
    EXPECT_EQ(Px(25, 25), (RGBA{0, 0, 128, 191}));  // alpha blends too
    EXPECT_EQ(Px(125, 25), (RGBA{0, 255, 0, 255}));
    // The parent has no background colour: nothing is drawn beside them.
    EXPECT_EQ(Px(75, 25), kBlack);
    EXPECT_EQ(Px(300, 25), kBlack);
}

TEST_F(GuiHeadlessTest, ARotatedChildIsClippedToItsClippingParent)
{
    auto root = Load(El("view")
                         .A("name", "frame")
                         .A("x", "100")
                         .A("y", "50")
                         .A("size", "100,100")
                         .A("clip", "true")
                         .C(El("view")
                                .A("name", "bar")
                                .A("x", "-50")
                                .A("y", "45")
                                .A("size", "200,10")
                                .A("pivot", "center")
                                .A("rotation", "30")
                                .A("bg_color", "255,0,0"))
                         .Xml());
    gui::View* bar = root->GetSubview("bar");
    ASSERT_NE(bar, nullptr);
    Frame(*root);
    // The pivot (the bar's centre) lands on the frame's centre. Points along
    // the bar's centre line, mapped to the screen by the view's own transform: red inside the frame's 100x100 box,
    // black outside it.
    int iInside = 0, iOutside = 0;
    for (int lx = 4; lx <= 196; lx += 8) {
        math::Vec3D p = bar->GetScreenPos(math::Vec3D(F(lx), F(5), math::Fixed()));
        const int sx = p.x.ToInt(), sy = p.y.ToInt();
        if (sx < 0 || sy < 0 || sx >= 480 || sy >= 272) continue;
        const bool bInFrame = sx >= 101 && sx <= 198 && sy >= 51 && sy <= 148;
        const bool bOutFrame = sx < 99 || sx > 200 || sy < 49 || sy > 150;
        if (bInFrame) {
            ++iInside;
            EXPECT_EQ(Px(sx, sy), (RGBA{255, 0, 0, 255})) << lx;
        } else if (bOutFrame) {
            ++iOutside;
            EXPECT_EQ(Px(sx, sy), kBlack) << lx;
        }
    }
    EXPECT_GE(iInside, 12);
    EXPECT_GE(iOutside, 4);
    // The bar is turned: its two ends are at different heights.
    EXPECT_NE(bar->GetScreenPos(math::Vec3D(F(0), F(5), math::Fixed())).y.ToInt(),
              bar->GetScreenPos(math::Vec3D(F(200), F(5), math::Fixed())).y.ToInt());
}

TEST_F(GuiHeadlessTest, OnTopViewsDrawOverTheTreeAndOverlaysOverThem)
{
    // In child order the plain blue view is drawn last, on top of the rest;
    // the top-views pass draws the green on-top view after it and the red
    // overlay last, although the overlay comes first in the file.
    auto root = Load(El("view")
                         .A("keep_order", "true")
                         .C(El("view").A("name", "plain").A("size", "300,50").A("bg_color", "0,0,255"))
                         .C(El("view")
                                .A("name", "ontop")
                                .A("x", "100")
                                .A("size", "200,50")
                                .A("bg_color", "0,255,0")
                                .A("on_top", "true"))
                         .C(El("view")
                                .A("name", "overlay")
                                .A("x", "200")
                                .A("size", "100,50")
                                .A("bg_color", "255,0,0")
                                .A("overlay", "true"))
                         .Xml());
    Frame(*root);
    EXPECT_EQ(Px(50, 25), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(Px(150, 25), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(Px(250, 25), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(Px(350, 25), kBlack);
    // Without the top-views pass the on-top subtrees are not drawn at all.
    root->GetSubview("ontop")->RemoveFromOnTop();
    root->GetSubview("overlay")->RemoveFromOnTop();
    root->GetSubview("overlay")->m_bOverlay = false;
    Frame(*root);
    EXPECT_EQ(Px(150, 25), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(Px(250, 25), (RGBA{0, 0, 255, 255}));
}

}  // namespace
}  // namespace guitest
