// Frame-sprite views: play-once ends reported to the nearest controller (not
// in the first update, never for loops), animations set by actions, clones,
// refused paths, and the sprite drawn with the view's transform and colour.
#include "GuiFixture.h"
#include "GuiHeadless.h"
#include "PropertyProbe.h"
#include "TextureFileWriter.h"
#include "gfx/2D/GFX_Sprite.h"
#include "ZUL_String.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_SpriteView.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_TextureManager.h"

namespace guitest {
namespace {

using zoqtest::RGBA;

// Records finished animations as "view:animation" strings, so one comparison checks the view, the
// animation, the order and the number of reports. The view handed in must have a name that is not
// null, since it is turned into a std::string.
class Ends : public gui::ViewController {
public:
    void AnimFinished(gui::View* p_pView, const char* p_szAnim) override
    {
        ends.push_back(std::string(p_pView->GetName()) + ":" + p_szAnim);
    }
    std::vector<std::string> ends;
};

class SpriteViewTest : public GuiHeadlessTest {
protected:
    // The base set-up comes first, then the type is registered so that Load can build "sprite"
    // elements. The sheet is 16 x 8 and fully opaque white, so a drawn sprite shows the view's
    // colour unchanged. Both animations hold two frames of 0.1 s, so one round lasts 0.2 s; the
    // time steps in the tests below are chosen against that length.
    void SetUp() override
    {
        GuiHeadlessTest::SetUp();
        gui::View::RegisterType("sprite", gui::SpriteView::CreateFromXML);
        gfxtest::Bytes png = gfxtest::MakeRgbaPng(16, 8, gfxtest::Bytes(16 * 8 * 4, 255));
        Put("art/sheet.png", std::string(png.begin(), png.end()));
        Put("art/bird.xml",
            "<sprite><anim name=\"once\" type=\"PLAY_ONCE\" frame_time=\"0.1\"><frame file=\"art/sheet.png\"/>"
            "<frame file=\"art/sheet.png\"/></anim><anim name=\"loop\" type=\"LOOP\" frame_time=\"0.1\">"
            "<frame file=\"art/sheet.png\"/><frame file=\"art/sheet.png\"/></anim></sprite>");
    }
    // Load puts the element under a root view, so the sprite is child 0. The cast is unchecked:
    // use this only when the outermost element of the XML is a "sprite".
    gui::SpriteView* First(const std::unique_ptr<gui::View>& p_root)
    {
        return static_cast<gui::SpriteView*>(p_root->GetChild(0));
    }
};

TEST_F(SpriteViewTest, PlayOnceEndsReachTheNearestController)
{
    auto root = Load(El("sprite").A("name", "bird").A("sprite_path", "art/bird.xml").A("sprite_anim", "once").Xml());
    Ends ends;
    // The controller sits on the root and the sprite has none of its own, so a report has to climb
    // from the sprite to its parent to be recorded.
    root->SetController(&ends);
    gui::SpriteView* s = First(root);
    ASSERT_NE(s->GetSprite(), nullptr);
    // The element gives no size; the 16 comes from the width of the frame.
    EXPECT_EQ(s->m_vSize.x, F(16));
    EXPECT_TRUE(s->IsABMActive("sprite_anim"));
    EXPECT_TRUE(s->IsABMActive("sprite_path"));
    // Two frames of 0.1 s: the end comes with the fourth update of 0.05 s.
    for (int i = 0; i < 3; ++i) root->Update(F(0.05));
    EXPECT_TRUE(ends.ends.empty());
    root->Update(F(0.05));
    EXPECT_EQ(ends.ends, (std::vector<std::string>{"bird:once"}));
    // Time goes on past the end, but the same end must not be reported a second time.
    root->Update(F(0.05));
    EXPECT_EQ(ends.ends.size(), 1u);

    // A loop is never reported; restarting the play-once animation is.
    ends.ends.clear();
    gui::Event set;
    ASSERT_TRUE(set.Parse("x", "set(sprite_anim, loop)"));
    // The parsed action sets both the view's name for the animation and what its sprite plays.
    s->SetProperty(&set);
    EXPECT_STREQ(s->GetAnimName(), "loop");
    // 30 updates of 0.05 s are 1.5 s, more than seven rounds of the 0.2 s loop.
    for (int i = 0; i < 30; ++i) root->Update(F(0.05));
    EXPECT_TRUE(ends.ends.empty());
    ASSERT_TRUE(set.Parse("x", "set(sprite_anim, once)"));
    s->SetProperty(&set);
    // Five updates make 0.25 s, which passes the 0.2 s end once.
    for (int i = 0; i < 5; ++i) root->Update(F(0.05));
    EXPECT_EQ(ends.ends, (std::vector<std::string>{"bird:once"}));

    // An end in the first update after a new sprite is not reported.
    ends.ends.clear();
    s->SetSprite("art/bird.xml");
    s->GetSprite()->SetAnim("once");
    // One step of 1 s is longer than the whole 0.2 s animation, so the end falls inside the first
    // update of the new sprite.
    root->Update(F(1));
    EXPECT_TRUE(ends.ends.empty());

    // Without a controller anywhere above, the end goes nowhere.
    root->SetController(nullptr);
    s->GetSprite()->SetAnim("once");
    // There is nothing to compare here: 1.5 s take the animation past its end, and the report has
    // to find no controller without failing.
    for (int i = 0; i < 30; ++i) root->Update(F(0.05));
}

TEST_F(SpriteViewTest, ClonesMissingSpritesAndRefusedPaths)
{
    auto root = Load(El("sprite").A("name", "bird").A("sprite_path", "art/bird.xml").A("sprite_anim", "loop").Xml());
    gui::SpriteView* original = First(root);
    // The clone is owned by "copy" although its parent is the root. Declared after "root", it is
    // destroyed first, while that parent is still alive.
    std::unique_ptr<gui::View> copy(original->Clone());  // a sibling of the original
    gui::SpriteView* c = static_cast<gui::SpriteView*>(copy.get());
    EXPECT_STREQ(c->GetTypeName(), "sprite");
    EXPECT_STREQ(c->GetSpritePath(), "art/bird.xml");
    EXPECT_STREQ(c->GetAnimName(), "");  // the animation name is not carried over
    ASSERT_NE(c->GetSprite(), nullptr);
    // The two views hold separate sprites, so changing the animation of one does not change what
    // the other plays.
    EXPECT_NE(c->GetSprite(), original->GetSprite());
    EXPECT_EQ(c->m_pParent, root.get());

    // A file that does not exist, an absolute path, a path that climbs out of the folder, and an
    // empty one: each leaves the view without a sprite.
    for (const char* path : {"art/none.xml", "/art/bird.xml", "../art/bird.xml", ""}) {
        auto r = Load(El("sprite").A("name", "x").A("sprite_path", path).Xml());
        gui::SpriteView* s = First(r);
        EXPECT_EQ(s->GetSprite(), nullptr) << path;
        gui::Event set;
        ASSERT_TRUE(set.Parse("x", "set(sprite_anim, loop)"));
        s->SetProperty(&set);  // no sprite: only the name is kept
        EXPECT_STREQ(s->GetAnimName(), "loop");
        // Updating and drawing must both cope with the null sprite.
        r->Update(F(0.1));
        Frame(*r);
    }
    EXPECT_TRUE(Logged("gui sprite path '/art/bird.xml' is absolute or leaves the title folder"));
    EXPECT_TRUE(Logged("gui sprite path '../art/bird.xml' is absolute or leaves the title folder"));
}

// A sprite_anim waiting on the view's sprite when the view goes: its
// callback is taken back from the live sprite, and nothing touches freed
// memory (the sanitizer build checks).
TEST_F(SpriteViewTest, AViewDestroyedUnderAWaitingSpriteAnimCleansUpFirst)
{
    auto root = Load(El("sprite").A("name", "bird").A("sprite_path", "art/bird.xml").Xml());
    gui::SpriteView* s = static_cast<gui::SpriteView*>(root->GetChild(0));
    ZUL::sptr<gui::Animation> anim(new gui::SpriteAnim());
    str::cpy(static_cast<gui::SpriteAnim*>(anim.get())->m_szAnimName, 8, "once");
    // The animation is handed to the view, which must accept it; a null result would mean that
    // nothing is waiting and the rest of the test would show nothing.
    ASSERT_NE(s->AddAnimation(anim), nullptr);
    // The short step starts "once" and leaves about 0.19 s of it to play, so the SpriteAnim is
    // still waiting for the end when the view is deleted.
    root->Update(F(0.01));
    EXPECT_STREQ(s->GetSprite()->GetCurrentAnimName(), "once");
    // Deleting the view directly also takes it out of the root's children, as the count on the
    // next line shows; the root must not delete it again later.
    delete s;
    EXPECT_EQ(root->GetChildCount(), 0);
    // 0.5 s would have gone past the end of the animation, so a callback or child entry left
    // behind would be used here.
    root->Update(F(0.5));
}

TEST_F(SpriteViewTest, TheSpriteIsDrawnWithTheViewsTransformAndColour)
{
    auto root =
        Load(El("sprite").A("sprite_path", "art/bird.xml").A("x", "40").A("y", "30").A("color", "0,255,255").Xml());
    root->Update(F(0.01));
    Frame(*root);
    // The 16 x 8 sprite at (40, 30) covers x 40 to 55 and y 30 to 37. The first two points lie
    // inside, the second of them in the bottom row; (57, 33) is just right of it and (45, 39) just
    // below. White times the view's colour gives that colour.
    EXPECT_EQ(Px(45, 33), (RGBA{0, 255, 255, 255}));
    EXPECT_EQ(Px(54, 37), (RGBA{0, 255, 255, 255}));
    EXPECT_EQ(Px(57, 33), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(Px(45, 39), (RGBA{0, 0, 0, 255}));
}

// ---- property set

TEST_F(SpriteViewTest, PropertySetNamesInOrderWithTheCurrentValues)
{
    auto root = Load(El("sprite").A("name", "bird").A("sprite_path", "art/bird.xml").A("sprite_anim", "loop").Xml());
    gui::SpriteView* v = First(root);
    auto s = Collect(v);
    EXPECT_EQ(Names(*s), WithViewNames({}, {"sprite_path", "sprite_anim", "pixel_perfect_on"}));
    EXPECT_EQ(s->GetProperty("sprite_path")->GetType(), ent::PT_FILE);
    EXPECT_EQ(Text(*s, "sprite_path"), "art/bird.xml");
    EXPECT_EQ(s->GetProperty("sprite_anim")->GetType(), ent::PT_SPRITE_ANIM);
    EXPECT_EQ(Text(*s, "sprite_anim"), "loop");
    EXPECT_EQ(Text(*s, "pixel_perfect_on"), "0");

    // Without a name of its own the property answers what the sprite plays.
    v->GetSprite()->SetAnim("once");
    // The view still has its own name "loop" from the XML, which would be the answer. Emptying it
    // by hand leaves the sprite's "once" as the one source.
    v->m_szAnim[0] = '\0';
    // The values are read when the set is collected, so a new set is needed to see the change.
    EXPECT_EQ(Text(*Collect(v), "sprite_anim"), "once");
}

TEST_F(SpriteViewTest, AppliedValuesChangeTheViewAndOnlyANewPathMakesANewSprite)
{
    // This sheet differs from the 16 x 8 one in both width and height, so the view's size tells
    // which sprite it holds.
    gfxtest::Bytes png = gfxtest::MakeRgbaPng(32, 4, gfxtest::Bytes(32 * 4 * 4, 255));
    Put("art/long.png", std::string(png.begin(), png.end()));
    Put("art/long.xml",
        "<sprite><anim name=\"still\" type=\"LOOP\" frame_time=\"0.1\"><frame file=\"art/long.png\"/></anim>"
        "</sprite>");
    auto root = Load(El("sprite").A("name", "bird").A("sprite_path", "art/bird.xml").A("sprite_anim", "loop").Xml());
    gui::SpriteView* v = First(root);
    const gfx::Sprite* pBefore = v->GetSprite();
    auto s = Collect(v);

    // Edit changes the value in the set; the view changes at Apply.
    ASSERT_TRUE(Edit(*s, "sprite_anim", "once"));
    ASSERT_TRUE(Edit(*s, "pixel_perfect_on", "1"));
    Apply(*s, v);
    EXPECT_EQ(v->GetSprite(), pBefore);  // the same path: the same sprite
    EXPECT_STREQ(v->GetAnimName(), "once");
    EXPECT_STREQ(v->GetSprite()->GetCurrentAnimName(), "once");
    EXPECT_TRUE(v->m_bPixelPerfectOn);

    // A new path makes a new sprite of its size; the colour applied with the
    // same set stays (making a sprite would whiten the view).
    ASSERT_TRUE(Edit(*s, "sprite_path", "art/long.xml"));
    // The set is used again and still says "once", which the new sprite does not have, so the name
    // has to change together with the path.
    ASSERT_TRUE(Edit(*s, "sprite_anim", "still"));
    // The property takes colour parts from 0 to 1, while the XML attribute takes them from 0 to
    // 255.
    ASSERT_TRUE(Edit(*s, "color", "1, 0, 0, 1"));
    Apply(*s, v);
    EXPECT_STREQ(v->GetSpritePath(), "art/long.xml");
    ASSERT_NE(v->GetSprite(), nullptr);
    EXPECT_EQ(v->m_vSize.x, F(32));
    EXPECT_EQ(v->m_vSize.y, F(4));
    EXPECT_STREQ(v->GetSprite()->GetCurrentAnimName(), "still");
    // Green is the telling part: white also has red 1, so the red check alone would pass for a
    // whitened view.
    EXPECT_EQ(v->m_cColor.g, F(0));
    EXPECT_EQ(v->m_cColor.r, F(1));

    // Paths outside the title folder are refused; the sprite stays.
    const gfx::Sprite* pLong = v->GetSprite();
    // The second path starts inside the folder and leaves it on the way: "art", back to the top,
    // then one level above. Looking at the start of the path would not be enough to refuse it.
    for (const char* path : {"/art/bird.xml", "art/../../bird.xml"}) {
        // A new set for each path starts from the view's present values, so no edit from the round
        // before is carried along.
        auto e = Collect(v);
        ASSERT_TRUE(Edit(*e, "sprite_path", path));
        Apply(*e, v);
        EXPECT_STREQ(v->GetSpritePath(), "art/long.xml") << path;
        EXPECT_EQ(v->GetSprite(), pLong) << path;
        EXPECT_TRUE(Logged(std::string("sprite_path path '") + path + "' is absolute")) << path;
    }
}

TEST_F(SpriteViewTest, PropertySetRoundTripOntoAFreshView)
{
    auto root = Load(El("sprite")
                         .A("name", "bird")
                         .A("sprite_path", "art/bird.xml")
                         .A("sprite_anim", "loop")
                         .A("color", "0,255,255")
                         .A("x", "12")
                         .A("pixel_perfect_on", "true")
                         .Xml());
    gui::SpriteView* v = First(root);
    auto s = Collect(v);
    // No element, and so no path, sprite or name: what the fresh view shows afterwards came from
    // the set. The cast gives the null pointer the element type.
    std::unique_ptr<gui::SpriteView> fresh(
        new gui::SpriteView(static_cast<const xml::Element*>(nullptr), nullptr, nullptr));
    Apply(*s, fresh.get());
    ASSERT_NE(fresh->GetSprite(), nullptr);
    // For this to hold, the path must have been applied and its sprite made before the animation
    // name reached it.
    EXPECT_STREQ(fresh->GetSprite()->GetCurrentAnimName(), "loop");
    // The comparison takes in the view's own properties too, so the position and the colour must
    // survive the making of the sprite.
    EXPECT_EQ(Texts(*Collect(fresh.get())), Texts(*s));
}

// ---- per-pixel touch

TEST_F(SpriteViewTest, PixelPerfectTouchesMissTransparentPixelsOfTheFrame)
{
    // A 4 x 4 white image whose columns 0 and 1 have alpha 0 and whose columns 2 and 3 are opaque.
    gfxtest::Bytes px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px.insert(px.end(), {255, 255, 255, uint8_t(x < 2 ? 0 : 255)});
    gfxtest::Bytes png = gfxtest::MakeRgbaPng(4, 4, px);
    Put("art/half.png", std::string(png.begin(), png.end()));
    Put("art/half.xml",
        "<sprite><anim name=\"still\" type=\"LOOP\" frame_time=\"0.1\"><frame file=\"art/half.png\"/></anim>"
        "</sprite>");
    // Scale 10 turns the 4 x 4 sprite into a 40 x 40 square from (100, 100). Screen x 100 to 119
    // is its transparent half and x 120 to 139 its opaque one.
    const std::string screen = El("view")
                                   .C(El("sprite")
                                          .A("name", "s")
                                          .A("sprite_path", "art/half.xml")
                                          .A("x", "100")
                                          .A("y", "100")
                                          .A("scale", "10")
                                          .A("pixel_perfect_on", "true"))
                                   .Xml();
    // Frame textures keep no pixels: the rectangle decides.
    {
        // The inner scope destroys this view and its sprite before the texture is requested again
        // with a mask; a shared texture still in use would come back without one.
        auto root = Load(screen);
        gui::SpriteView* v = static_cast<gui::SpriteView*>(root->GetSubview("s"));
        ASSERT_NE(v->GetSprite(), nullptr);
        // The check is made while the finger is down; the release afterwards lets the next touch
        // start anew.
        Touch(root.get(), 110, 120, true);
        EXPECT_TRUE(v->CalcBeingTouched(nullptr));
        Touch(root.get(), 110, 120, false);
    }

    // The same texture loaded first with an opacity mask (the manager shares
    // it by name).
    ZUL::sptr<gfx::Texture> masked = gfx::TextureManager::m_pInstance->CreateTexture(
        "art/half.png", gfx::Texture::FORMAT_FROM_FILE, 11, false, nullptr);
    ASSERT_NE(masked->GetOpacityMask(), nullptr);
    auto root = Load(screen);
    gui::SpriteView* v = static_cast<gui::SpriteView*>(root->GetSubview("s"));
    ASSERT_NE(v->GetSprite(), nullptr);
    // If the sprite had a texture of its own without a mask, the cases below would test nothing
    // but the rectangle. "masked" has to stay alive while the screen is loaded.
    ASSERT_EQ(v->GetSprite()->GetMaterial()->textures[0].get(), masked.get());
    // x 110 is column (110 - 100) / 10 = 1, transparent: a miss, but a hit once the flag is off
    // and the rectangle decides. x 130 is column 3, opaque. x 145 lies outside the 40 pixel
    // square.
    const struct {
        int x, y;
        bool pixelPerfect;
        bool hit;
    } cases[] = {{110, 120, true, false}, {130, 120, true, true}, {110, 120, false, true}, {145, 120, true, false}};
    for (const auto& c : cases) {
        v->m_bPixelPerfectOn = c.pixelPerfect;
        Touch(root.get(), c.x, c.y, true);
        EXPECT_EQ(v->CalcBeingTouched(nullptr), c.hit) << c.x << " " << c.pixelPerfect;
        Touch(root.get(), c.x, c.y, false);
    }
}

}  // namespace
}  // namespace guitest
