// Where a Vornak sprite view has its sprite: placed from the view as it
// stands now, before any draw and after the view has moved since the last
// one, the sprite lies where the next draw shows it.
#include "GuiFixture.h"
#include "VornakWidgetFixture.h"

namespace guitest {
namespace {

struct Bounds {
    int x0, y0, x1, y1;
    bool operator==(const Bounds& p_o) const { return x0 == p_o.x0 && y0 == p_o.y0 && x1 == p_o.x1 && y1 == p_o.y1; }
};

std::ostream& operator<<(std::ostream& p_os, const Bounds& p_b)
{
    return p_os << p_b.x0 << "," << p_b.y0 << " to " << p_b.x1 << "," << p_b.y1;
}

// The box of the sprite's quads as they stand at its place.
Bounds SpriteBounds(gui::VornakSprite* p_pView)
{
    p_pView->m_pSprite->ForceUpdateNodes();
    const gfx::Box& b = p_pView->m_pSprite->m_box;
    return {b.minX.ToInt(), b.minY.ToInt(), b.maxX.ToInt(), b.maxY.ToInt()};
}

TEST_F(VornakWidgetTest, APlacedSpriteLiesWhereItsViewStandsNowAsTheNextDrawShowsIt)
{
    auto root = Load(El("view")
                         .A("size", "480,272")
                         .C(El("vornak_sprite")
                                .A("sprite_path", "art/hero.vnkb")
                                .A("default_anim", "walk")
                                .A("x", "300")
                                .A("y", "100"))
                         .Xml());
    gui::VornakSprite* v = Child<gui::VornakSprite>(root);
    ASSERT_NE(v->m_pSprite, nullptr);
    root->Update(F(0.01));
    // Never drawn: its 32x16 atlas quad from the view's origin.
    v->PlaceSprite();
    EXPECT_EQ(SpriteBounds(v), (Bounds{300, 100, 332, 116}));

    // Drawn there, then moved: where the view stands now, not where the draw left it.
    Frame(*root);
    v->SetPos(math::Vec2D(F(50), F(60)));
    v->PlaceSprite();
    EXPECT_EQ(SpriteBounds(v), (Bounds{50, 60, 82, 76}));
    Frame(*root);
    const RGBA white{255, 255, 255, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(Px(60, 68), white);
    EXPECT_EQ(Px(81, 75), white);
    EXPECT_EQ(Px(83, 68), black);
    EXPECT_EQ(Px(310, 108), black);
}

}  // namespace
}  // namespace guitest
