// The entity wrappers of the 2D drawables: identity and type ids, defaults,
// properties applied through a property stream, Create, placement under a
// 2D parent, the colour bytes, sprite pivots and animations, font sharing,
// and an entity tree drawn headless through the render queue.
#include <string>
#include <vector>

#include "FontFileWriter.h"
#include "Gfx2DTestSupport.h"
#include "ent/ENT_ColorBytes.h"
#include "ent/ENT_ColorQuad.h"
#include "ent/ENT_Entity2D.h"
#include "ent/ENT_EntityFactory.h"
#include "ent/ENT_EntityManager.h"
#include "ent/ENT_PropertyStream.h"
#include "ent/ENT_Sprite.h"
#include "ent/ENT_TextBox.h"
#include "ent/ENT_TexturedQuad.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_SpriteManager.h"

namespace gfx2dtest {
namespace {

using math::Fixed;

// Tightly packed RGBA pixels of one colour: byte i takes channel i % 4, so an 8 x 4 image gives
// 128 bytes. The first factor is widened before the product is taken.
gfxtest::Bytes Solid(unsigned p_w, unsigned p_h, const uint8_t (&p_rgba)[4])
{
    gfxtest::Bytes px(size_t(p_w) * p_h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = p_rgba[i % 4];
    return px;
}

// The vertex block of a quad, rebuilt when the quad is dirty.
const gfx::Quad2DVertex* Verts(gfx::Quad2D* p_pQuad)
{
    return static_cast<const gfx::Quad2DVertex*>(p_pQuad->BatchGetVertexData());
}

// Adds a sprite manager to the 2D fixture, along with helpers that write fonts and sprites as
// files and set entity properties the way loaded data does, through a property stream.
class EntityWrapperTest : public Gfx2DTest {
protected:
    void SetUp() override
    {
        Gfx2DTest::SetUp();
        gfx::SpriteManager::m_pInstance = new gfx::SpriteManager();
    }
    void TearDown() override
    {
        // Teardown mirrors SetUp: the sprite manager goes first, while what the base fixture set
        // up is still there.
        delete gfx::SpriteManager::m_pInstance;
        gfx::SpriteManager::m_pInstance = nullptr;
        Gfx2DTest::TearDown();
    }
    // A font of every printable ASCII character, 8 x 10 pixels, advance 10,
    // cut from a white page.
    void PutFont(const std::string& p_sName)
    {
        FntFields f;
        f.sizes = {10};
        std::vector<GlyphRec> recs;
        // Glyph cells lie 16 to a row. 'A' is 65, so its cell is at x = (65 % 16) * 8 = 8 and y =
        // (65 / 16) * 10 = 40. The last one, 126, starts at (112, 70) and still fits the 128 x 128
        // page.
        for (uint16_t c = 32; c < 127; ++c)
            recs.push_back(GlyphRec{c, 0, (c % 16) * 8, (c / 16) * 10, 8, 10, 0, 8, 10});
        // Callers and entities name a font without the language suffix; the files on disk carry
        // it.
        Put(p_sName + "_ENGLISH.fnt", MakeFnt(f, recs));
        Put(p_sName + "_ENGLISH.png", gfxtest::MakeRgbaPng(128, 128, gfxtest::Bytes(128 * 128 * 4, 255)));
    }
    // A sprite description with two animations of one frame each.
    void PutSprite(const char* p_szName, const char* p_szPng, unsigned p_w, unsigned p_h)
    {
        const uint8_t white[4] = {255, 255, 255, 255};
        Put(p_szPng, gfxtest::MakeRgbaPng(p_w, p_h, Solid(p_w, p_h, white)));
        // Both animations use the same image, so the sprite's size does not depend on which one
        // plays. "idle" comes first, which makes it the animation a new sprite starts with.
        const std::string t = std::string("<sprite><anim name=\"idle\"><frame file=\"") + p_szPng +
                              "\"/></anim><anim name=\"run\" type=\"LOOP\"><frame file=\"" + p_szPng +
                              "\"/><frame file=\"" + p_szPng + "\"/></anim></sprite>";
        Put(p_szName, gfxtest::Bytes(t.begin(), t.end()));
        // The file path doubles as the name of the description, which is why the tests can ask
        // IsLoaded with the path.
        gfx::SpriteManager::m_pInstance->LoadSprite(p_szName, p_szName, nullptr);
    }
    // Applies one property of the entity's stream, given as text.
    static void Apply(ent::Entity& p_e, const char* p_szName, const char* p_szValue)
    {
        // Works in two passes over one stream: the first collects the entity's properties with
        // their current values, one of them is then replaced, and the second hands the stream back
        // in apply mode. The untouched properties therefore go back in with the values they had.
        ent::PropertyStream stream(ent::PropertyStream::MODE_COLLECT);
        p_e.Serialize(&stream);
        ent::Property* p = stream.GetProperty(p_szName);
        // A fatal assertion in a helper leaves only the helper. The calling test goes on after the
        // failure is recorded.
        ASSERT_NE(p, nullptr) << p_szName;
        p->SetString(p_szValue);
        stream.m_iMode = ent::PropertyStream::MODE_APPLY;
        p_e.Serialize(&stream);
    }
    static std::vector<std::string> PropertyNames(ent::Entity& p_e)
    {
        // Collecting lists the properties in the order in which Serialize names them, and that
        // order is what the callers compare.
        ent::PropertyStream stream(ent::PropertyStream::MODE_COLLECT);
        p_e.Serialize(&stream);
        std::vector<std::string> out;
        for (unsigned i = 0; i < stream.GetPropertyCount(); ++i) out.push_back(stream.GetProperty(i)->GetName());
        return out;
    }
};

// Each wrapper must be its own type and an Entity2D, and none of the three others, so a type id
// shared by mistake shows up in the inner loop.
TEST_F(EntityWrapperTest, IdentityNamesAndTypeIds)
{
    ent::TexturedQuad tq;
    ent::ColorQuad cq;
    ent::Sprite sp;
    ent::TextBox tb;
    struct Case {
        ent::Entity2D* e;
        const char* type;
        unsigned id;
    } cases[] = {{&tq, "TexturedQuad", ent::TexturedQuad::s_uiTexturedQuadTypeID},
                 {&cq, "ColorQuad", ent::ColorQuad::s_uiColorQuadTypeID},
                 {&sp, "Sprite", ent::Sprite::s_uiSpriteTypeID},
                 {&tb, "TextBox", ent::TextBox::s_uiTextBoxTypeID}};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.e->GetTypeName(), c.type);
        EXPECT_EQ(c.e->GetTypeID(), c.id);
        EXPECT_TRUE(c.e->IsA(c.id)) << c.type;
        EXPECT_TRUE(c.e->IsA(ent::Entity2D::s_uiEntity2DTypeID)) << c.type;
        EXPECT_NE(c.id, ent::Entity2D::s_uiEntity2DTypeID) << c.type;
        for (const Case& other : cases)
            if (other.e != c.e) {
                EXPECT_FALSE(c.e->IsA(other.id)) << c.type << " is not " << other.type;
            }
        c.e->SetDefaultName();
        // The default name is the type name followed directly by the entity's id.
        const std::string name = std::string(c.type) + std::to_string(c.e->GetID());
        EXPECT_EQ(c.e->GetName(), name);
        std::string lower = name;
        // The name hash is taken over the lower-case name, while the name itself keeps its case.
        // The cast matters because std::tolower is undefined for negative char values.
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(c.e->GetNameHash(), ZUL::StringToHash(lower.c_str(), 0)) << c.type;
    }
}

TEST_F(EntityWrapperTest, PropertiesFollowTheEntity2DOnesInOrder)
{
    const std::vector<std::string> base = {"Name", "Id",    "Visible",     "Enabled",
                                           "Pos",  "Pivot", "keep_in_ram", "Rotation"};
    // Puts a wrapper's own properties after the inherited ones. The lists are compared whole, so
    // order and spelling both count, including "color" on one type and "Color" on another.
    auto with = [&](std::vector<std::string> own) {
        std::vector<std::string> all = base;
        all.insert(all.end(), own.begin(), own.end());
        return all;
    };
    ent::TexturedQuad tq;
    ent::ColorQuad cq;
    ent::Sprite sp;
    ent::TextBox tb;
    EXPECT_EQ(PropertyNames(tq), with({"Path", "HFlip", "color"}));
    EXPECT_EQ(PropertyNames(cq), with({"Width", "Height", "Color"}));
    EXPECT_EQ(PropertyNames(sp), with({"Path", "Animation", "scale", "color", "AnimationSpeed"}));
    EXPECT_EQ(PropertyNames(tb), with({"Font", "Text", "FontSize", "Color", "BoxSize"}));
}

TEST_F(EntityWrapperTest, ColourComponentsBecomeBytes)
{
    const struct {
        double component;
        int byte;
    } cases[] = {{0.0, 0}, {0.5, 127}, {1.0, 255}, {0.25, 63}, {1.5, 255}, {-0.5, 0}};
    // The result is cut, not rounded: 0.5 x 255 = 127.5 gives 127 and 0.25 x 255 = 63.75 gives 63.
    // Values outside 0..1 are held at the ends first, so 1.5 gives 255 and -0.5 gives 0.
    for (const auto& c : cases) EXPECT_EQ(ent::ComponentToByte(Fixed(c.component)), c.byte) << c.component;
}

TEST_F(EntityWrapperTest, ColourQuadDefaultsPropertiesAndPlacementUnderAParent)
{
    // Allocated on the heap because it becomes a child below. The test does not delete it itself
    // but leaves it to the parent's Uninit.
    ent::ColorQuad* cq = new ent::ColorQuad();
    gfx::Quad2D* q = cq->GetQuad();
    // A fresh colour quad is 320 x 240 and opaque black before any property is set.
    EXPECT_EQ(q->GetWidth(), Fx(320));
    EXPECT_EQ(q->GetHeight(), Fx(240));
    EXPECT_EQ(q->GetColor().r, 0);
    EXPECT_EQ(q->GetColor().a, 255);

    Apply(*cq, "Width", "40");
    Apply(*cq, "Height", "30");
    Apply(*cq, "Color", "1.0, 0.5, 0.0, 1.0");
    EXPECT_EQ(q->GetWidth(), Fx(40));
    EXPECT_EQ(q->GetHeight(), Fx(30));
    EXPECT_EQ(q->GetColor().r, 255);
    EXPECT_EQ(q->GetColor().g, 127);
    // The colour quad keeps its pivot to itself.
    Apply(*cq, "Pivot", "5, 5");
    EXPECT_EQ(q->GetHotSpot().x, Fixed());

    ent::Entity2D parent;
    parent.m_vPosition = math::Vec2D(Fx(10), Fx(20));
    parent.AddChild(cq);
    cq->m_vPosition = math::Vec2D(Fx(5), Fx(5));
    cq->m_fRotation = Fixed::FromRaw(1000);
    RecordingQueue queue;
    // The active queue is a global pointer to a local object, so it is set just around the drawing
    // and cleared before the queue goes out of scope.
    gfx::RenderQueue::m_pActive = &queue;
    parent.Render();
    gfx::RenderQueue::m_pActive = nullptr;
    ASSERT_EQ(queue.m_lAdded.size(), 1u);
    EXPECT_EQ(queue.m_lAdded[0], q);
    // The world position reaches the quad when the tree is rendered: 10 + 5 and 20 + 5. The parent
    // is not turned, so the quad's rotation is the child's own.
    EXPECT_EQ(q->GetX(), Fx(15));
    EXPECT_EQ(q->GetY(), Fx(25));
    EXPECT_EQ(q->m_fRotation, Fixed::FromRaw(1000));
    const gfx::Box box = cq->GetBoundingBox();
    // The quad is 40 wide and turned only slightly. The check is a loose lower bound, so it does
    // not depend on the exact corners of the turned box.
    EXPECT_EQ(box.maxX - box.minX > Fx(30), true);
    parent.Uninit();
}

// Create takes the size from the image, 8 x 4. A later path swaps the texture inside the same
// quad, which then shows a 16 x 16 image at the old size.
TEST_F(EntityWrapperTest, TexturedQuadCreateSizesToItsImageAndAPathChangeKeepsTheSize)
{
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    Put("art/a.png", gfxtest::MakeRgbaPng(8, 4, Solid(8, 4, red)));
    Put("art/b.png", gfxtest::MakeRgbaPng(16, 16, Solid(16, 16, blue)));
    ent::TexturedQuad* tq = ent::TexturedQuad::Create("art/a.png");
    ASSERT_NE(tq->GetQuad(), nullptr);
    EXPECT_FALSE(tq->m_bSaveWithParent);
    EXPECT_STREQ(tq->m_strPath, "art/a.png");
    gfx::Quad2D* q = tq->GetQuad();
    EXPECT_EQ(q->GetWidth(), Fx(8));
    EXPECT_EQ(q->GetHeight(), Fx(4));
    gfx::Texture* first = q->GetTexture();
    ASSERT_NE(first, nullptr);

    Apply(*tq, "Path", "art/b.png");
    // The quad object outlives the path change, so q stays valid for the rest of the test.
    EXPECT_EQ(tq->GetQuad(), q);
    // The old texture serves only as an address to compare with and is not read through again.
    EXPECT_NE(q->GetTexture(), first);
    EXPECT_EQ(q->GetTexture()->GetWidth(), 16u);
    EXPECT_EQ(q->GetWidth(), Fx(8));
    EXPECT_EQ(q->GetHeight(), Fx(4));

    Apply(*tq, "HFlip", "1");
    EXPECT_TRUE(q->m_bFlipHorizontal);
    // The flip changes the vertices, so the quad has to be marked dirty for them to be rebuilt.
    EXPECT_TRUE(q->IsDirty());
    Apply(*tq, "color", "0.5, 0.5, 0.5, 0.5");
    EXPECT_EQ(q->GetColor().r, 127);
    EXPECT_EQ(q->GetColor().a, 127);
    // Here the pivot is passed on to the quad's hot spot as it is, unlike on the colour quad,
    // which leaves it at zero.
    Apply(*tq, "Pivot", "3, 2");
    EXPECT_EQ(q->GetHotSpot().x, Fx(3));
    EXPECT_EQ(q->GetHotSpot().y, Fx(2));
    EXPECT_EQ(tq->GetObjectScaleX(), Fx(1));
    tq->Uninit();
    delete tq;

    // Without a path there is no quad, and drawing still reaches the children.
    ent::TexturedQuad empty;
    // Every call that would go to the quad has to cope with a null one: the box comes back with a
    // zero edge and no pixel counts as transparent.
    EXPECT_EQ(empty.GetQuad(), nullptr);
    EXPECT_EQ(empty.GetBoundingBox().maxX, Fixed());
    EXPECT_FALSE(empty.IsPixelTransparent(0, 0));
    ent::ColorQuad* child = new ent::ColorQuad();
    empty.AddChild(child);
    RecordingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    empty.Render();
    gfx::RenderQueue::m_pActive = nullptr;
    // The queue holds the child's quad and nothing else, so the entity without a quad added
    // nothing of its own.
    EXPECT_EQ(queue.m_lAdded, (std::vector<gfx::Renderable*>{child->GetQuad()}));
    empty.Uninit();
}

// Runs one sprite through its whole life: pivot, animation and speed, the values that wait for
// Render, a change of description, and the release of both descriptions.
TEST_F(EntityWrapperTest, SpritePivotAnimationSpeedAndGivingBack)
{
    PutSprite("sprites/hero.xml", "art/hero.png", 20, 11);
    PutSprite("sprites/other.xml", "art/other.png", 6, 6);
    ent::Sprite* sp = ent::Sprite::Create("sprites/hero.xml");
    ASSERT_NE(sp->GetSprite(), nullptr);
    EXPECT_FALSE(sp->m_bSaveWithParent);
    gfx::Sprite* s = sp->GetSprite();
    // Pivot (0, 0) is the centre; odd sizes halve toward zero (11 / 2 = 5.5).
    EXPECT_EQ(s->GetHotSpot().x, Fx(10));
    EXPECT_EQ(s->GetHotSpot().y, Fixed(5.5));
    // The pivot is an offset from the centre: the image is 20 wide, so -10 gives a hot spot of 10
    // - 10 = 0, the left edge.
    Apply(*sp, "Pivot", "-10, 0");
    EXPECT_EQ(s->GetHotSpot().x, Fixed());

    Apply(*sp, "Animation", "run");
    EXPECT_STREQ(s->GetCurrentAnimName(), "run");
    Apply(*sp, "AnimationSpeed", "2");
    EXPECT_EQ(s->m_fSpeed, Fx(2));
    // Scale and colour are kept in the entity and handed to the sprite by Render, so the sprite
    // still has its old scale until the queue has been through it.
    sp->SetScale(Fx(3));
    sp->SetColor(gfx::Color4{Fx(1), Fixed(), Fixed(), Fx(1)});
    EXPECT_EQ(s->m_vScale.x, Fx(1));  // stored only
    RecordingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    sp->Render();
    gfx::RenderQueue::m_pActive = nullptr;
    // One scale value is applied to both axes.
    EXPECT_EQ(s->m_vScale.x, Fx(3));
    EXPECT_EQ(s->m_vScale.y, Fx(3));
    EXPECT_EQ(s->GetColor().g, 0);
    EXPECT_EQ(sp->GetObjectScaleX(), Fx(3));
    EXPECT_EQ(sp->GetVRAMSize(), unsigned(s->GetVRAMFootprint()));

    // A new path gives the sprite back and plays the new one's first animation.
    Apply(*sp, "Path", "sprites/other.xml");
    // GetSprite must be asked again after a path change. The earlier pointer s belonged to the old
    // description and is not used from here on.
    ASSERT_NE(sp->GetSprite(), nullptr);
    // "run" was chosen before, but the new path resets the stored name to the first animation of
    // the new description.
    EXPECT_STREQ(sp->m_strAnimation, "idle");
    EXPECT_EQ(sp->GetSprite()->GetWidth(), Fx(6));
    // The hero description lost its last sprite and is gone.
    EXPECT_FALSE(gfx::SpriteManager::m_pInstance->IsLoaded("sprites/hero.xml"));
    // Uninit gives the sprite back and clears the pointer. It was the only sprite of its
    // description, so the description is unloaded with it.
    sp->Uninit();
    EXPECT_EQ(sp->GetSprite(), nullptr);
    EXPECT_FALSE(gfx::SpriteManager::m_pInstance->IsLoaded("sprites/other.xml"));
    delete sp;

    // An unknown description leaves the entity without a sprite.
    ent::Sprite* none = ent::Sprite::Create("sprites/absent.xml");
    EXPECT_EQ(none->GetSprite(), nullptr);
    // Updating and drawing must do nothing harmful when there is no sprite.
    none->Update(Fx(1));
    none->Render();
    delete none;
}

// The description is overwritten under the same name. A width of 12 in place of 8 proves that
// Reload read the file again instead of reusing what was loaded, and the chosen animation has to
// survive that.
TEST_F(EntityWrapperTest, SpriteReloadReadsTheDescriptionAgainAndReplaysTheAnimation)
{
    PutSprite("sprites/hero.xml", "art/hero.png", 8, 8);
    ent::Sprite* sp = ent::Sprite::Create("sprites/hero.xml");
    Apply(*sp, "Animation", "run");
    // The file now holds a wider frame.
    const uint8_t white[4] = {255, 255, 255, 255};
    Put("art/hero2.png", gfxtest::MakeRgbaPng(12, 8, Solid(12, 8, white)));
    const std::string t =
        "<sprite><anim name=\"idle\"><frame file=\"art/hero2.png\"/></anim>"
        "<anim name=\"run\"><frame file=\"art/hero2.png\"/></anim></sprite>";
    Put("sprites/hero.xml", gfxtest::Bytes(t.begin(), t.end()));
    sp->Reload();
    ASSERT_NE(sp->GetSprite(), nullptr);
    EXPECT_STREQ(sp->GetSprite()->GetCurrentAnimName(), "run");
    EXPECT_EQ(sp->GetSprite()->GetWidth(), Fx(12));
    // Deleted without Uninit: the destructor alone must give the sprite back, or the description
    // would still be loaded.
    delete sp;
    EXPECT_FALSE(gfx::SpriteManager::m_pInstance->IsLoaded("sprites/hero.xml"));
}

TEST_F(EntityWrapperTest, TextBoxDefaultsPlacementAndFontSharing)
{
    // The default box size of a text box is the screen size, so the screen is fixed before the
    // first one is made.
    gfxtest::ScreenPlatform screen(480, 272, 2);
    PutFont("fonts/a");
    PutFont("fonts/b");
    ent::TextBox fresh;
    EXPECT_EQ(fresh.m_iFontSize, 10);
    EXPECT_EQ(fresh.m_color.a, Fx(1));
    EXPECT_EQ(fresh.m_color.r, Fixed());
    EXPECT_EQ(fresh.m_vBoxSize.x, Fx(480));
    EXPECT_EQ(fresh.m_vBoxSize.y, Fx(272));
    EXPECT_EQ(fresh.GetTextBox(), nullptr);
    // Without a font there is no box to lay the text out in, but the text must still be stored.
    fresh.SetText("no box yet");
    EXPECT_STREQ(fresh.m_strText, "no box yet");

    ent::TextBox* tb = ent::TextBox::Create("fonts/a");
    ASSERT_NE(tb->GetTextBox(), nullptr);
    EXPECT_FALSE(tb->m_bSaveWithParent);
    // Creating the box logs the deprecation message exactly once.
    EXPECT_EQ(CountLines("CreateFont is deprecated"), 1);
    Apply(*tb, "BoxSize", "200, 40");
    tb->SetText("Hi");
    gfx::TextBox* box = tb->GetTextBox();
    // One quad per glyph, two for "Hi". The last two entries of the box's rectangle are its width
    // and height.
    ASSERT_EQ(box->GetQuadCount(), 2u);
    EXPECT_EQ(box->m_rect[2], Fx(200));
    EXPECT_EQ(box->m_rect[3], Fx(40));
    EXPECT_EQ(box->GetQuad(0)->GetColor().r, 0);
    EXPECT_EQ(box->GetQuad(0)->GetColor().a, 255);

    RecordingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    tb->Render();
    std::vector<std::pair<int, int>> atOrigin;
    // The vertex positions at the origin are the reference. Later ones are compared with them, so
    // the test does not depend on how the text is aligned in its box.
    for (unsigned k = 0; k < 2; ++k)
        atOrigin.emplace_back(Verts(box->GetQuad(k))[0].x.ToInt(), Verts(box->GetQuad(k))[0].y.ToInt());
    // At (5, 5) under a parent at (10, 20), turned: the text moves by (15, 25) and stays upright.
    ent::Entity2D parent;
    parent.m_vPosition = math::Vec2D(Fx(10), Fx(20));
    parent.AddChild(tb);
    tb->m_vPosition = math::Vec2D(Fx(5), Fx(5));
    tb->m_fRotation = Fixed::FromRaw(51471);
    parent.Render();
    gfx::RenderQueue::m_pActive = nullptr;
    // Two renders of two glyph quads each went into the same queue.
    EXPECT_EQ(queue.m_lAdded.size(), 4u);
    for (unsigned k = 0; k < 2; ++k) {
        const gfx::Quad2DVertex* v = Verts(box->GetQuad(k));
        EXPECT_EQ(v[0].x.ToInt(), atOrigin[k].first + 15) << k;
        EXPECT_EQ(v[0].y.ToInt(), atOrigin[k].second + 25) << k;
        // The first two vertices share an edge that is level when upright, so equal heights show
        // that the entity's rotation did not reach the glyphs.
        EXPECT_EQ(v[1].y, v[0].y) << "upright " << k;
    }
    const ent::ObjectBox ob = tb->GetObjectBox();
    // The box starts at the world position (15, 25) and adds the box size: 15 + 200 = 215 and 25 +
    // 40 = 65. The rotation leaves it alone as well.
    EXPECT_EQ(ob.minX, Fx(15));
    EXPECT_EQ(ob.minY, Fx(25));
    EXPECT_EQ(ob.maxX, Fx(215));
    EXPECT_EQ(ob.maxY, Fx(65));

    // A font change releases the old font: its last holder gone, it is deleted.
    ASSERT_NE(gfx::FontManager::s_pList, nullptr);
    // PutFont wrote files for two fonts, but only the one in use is loaded.
    EXPECT_EQ(gfx::FontManager::s_pList->GetCount(), 1u);
    Apply(*tb, "Font", "fonts/b");
    // The count stays at one because "fonts/b" came in and "fonts/a" went out. The text box object
    // is kept, and its two glyphs are laid out again with the new font.
    ASSERT_EQ(gfx::FontManager::s_pList->GetCount(), 1u);
    EXPECT_STREQ((*gfx::FontManager::s_pList)[0].m_pFont->GetName(), "fonts/b");
    EXPECT_EQ(box->GetFont(), (*gfx::FontManager::s_pList)[0].m_pFont);
    EXPECT_EQ(box->GetQuadCount(), 2u);
    parent.Uninit();
    // Giving back the last font also deletes the list itself and clears its pointer.
    EXPECT_EQ(gfx::FontManager::s_pList, nullptr);
}

TEST_F(EntityWrapperTest, TextBoxColoursFromAFileAreHeldInRange)
{
    PutFont("fonts/a");
    ent::TextBox* tb = ent::TextBox::Create("fonts/a");
    tb->SetText("Hi");
    // Each component is held in 0..1 before it becomes a byte (x 255, >> 16):
    // 1.02 gives 255, 0.5 gives 127 and -0.5 gives 0, as on the quad entities.
    Apply(*tb, "Color", "1.02, 0.5, -0.5, 1.02");
    gfx::TextBox* box = tb->GetTextBox();
    ASSERT_EQ(box->GetQuadCount(), 2u);
    for (unsigned k = 0; k < 2; ++k) {
        const gfx::Color4b c = box->GetQuad(k)->GetColor();
        EXPECT_EQ(std::vector<int>({c.r, c.g, c.b, c.a}), std::vector<int>({255, 127, 0, 255})) << k;
    }
    tb->Uninit();
    delete tb;
}

TEST_F(EntityWrapperTest, TextBoxTextsCutAtTheLastWholeCharacter)
{
    PutFont("fonts/a");
    // The buffer keeps 255 bytes; a character that does not fit whole is
    // left out, so no lone lead byte becomes a glyph.
    const std::string e_acute = "\xC3\xA9", hiragana_a = "\xE3\x81\x82";
    // The limit is tried from both sides: 254 + 2 and 253 + 3 bytes make 256, one too many, so the
    // last character goes entirely. 252 + 3 makes exactly 255 and is kept; its three bytes count
    // as one quad, hence 252 + 1 = 253.
    const struct {
        std::string text;
        size_t kept;     // bytes of the text kept
        unsigned quads;  // glyphs drawn: the font has the ASCII letters only
    } cases[] = {
        {std::string(254, 'a') + e_acute, 254, 254},
        {std::string(253, 'a') + hiragana_a, 253, 253},
        {std::string(254, 'a') + hiragana_a, 254, 254},
        {std::string(252, 'a') + hiragana_a, 255, 253},
        {std::string(300, 'a'), 255, 255},
    };
    // Text can arrive through SetText or through the property stream, and both routes must cut it
    // at the same place.
    for (bool viaStream : {false, true}) {
        for (const auto& c : cases) {
            ent::TextBox* tb = ent::TextBox::Create("fonts/a");
            if (viaStream) {
                Apply(*tb, "Text", c.text.c_str());
            } else {
                tb->SetText(c.text.c_str());
            }
            // The std::string is built up to the terminator, so this checks the kept length as
            // well as the bytes.
            EXPECT_EQ(std::string(tb->m_strText), c.text.substr(0, c.kept)) << c.text.size() << " " << viaStream;
            EXPECT_EQ(tb->GetTextBox()->GetQuadCount(), c.quads) << c.text.size() << " " << viaStream;
            tb->Uninit();
            delete tb;
        }
    }
}

// Checks positions by reading pixels back. The parent's position is added to each child's, and the
// children must be drawn over the panel.
TEST_F(EntityWrapperTest, AnEntityTreeDrawsThroughTheQueueWhereItsPropertiesPutIt)
{
    QueueDraw draw;
    PutFont("fonts/a");
    const uint8_t red[4] = {255, 0, 0, 255};
    Put("art/red.png", gfxtest::MakeRgbaPng(8, 8, Solid(8, 8, red)));
    // A grey panel at (4, 4), a red image at (10, 2) inside it, a text box at
    // (2, 30) inside it, 56 x 20, with white text.
    ent::ColorQuad* panel = new ent::ColorQuad();
    // At (4, 4) and 56 x 56 the panel covers pixels 4 to 59 on both axes, so (6, 6) and (58, 58)
    // are grey while (2, 2) and (61, 61) keep the black background.
    Apply(*panel, "Width", "56");
    Apply(*panel, "Height", "56");
    Apply(*panel, "Color", "0.5, 0.5, 0.5, 1");
    panel->m_vPosition = math::Vec2D(Fx(4), Fx(4));
    ent::TexturedQuad* image = ent::TexturedQuad::Create("art/red.png");
    // In world terms the image starts at (14, 6) and is 8 x 8, so (21, 13) is its last pixel and
    // (22, 14) already shows the panel.
    image->m_vPosition = math::Vec2D(Fx(10), Fx(2));
    panel->AddChild(image);
    ent::TextBox* text = ent::TextBox::Create("fonts/a");
    Apply(*text, "BoxSize", "56, 20");
    Apply(*text, "Color", "1, 1, 1, 1");
    text->SetText("ABC");
    // In world terms the text box spans x 6 to 61 and y 34 to 53, which are the bounds used when
    // the white pixels are counted.
    text->m_vPosition = math::Vec2D(Fx(2), Fx(30));
    panel->AddChild(text);

    draw.Frame([&] { panel->Render(); });
    EXPECT_EQ(m_pGL->Pixel(2, 2), (zoqtest::RGBA{0, 0, 0, 255}));
    EXPECT_EQ(m_pGL->Pixel(6, 6), (zoqtest::RGBA{127, 127, 127, 255}));
    EXPECT_EQ(m_pGL->Pixel(58, 58), (zoqtest::RGBA{127, 127, 127, 255}));
    EXPECT_EQ(m_pGL->Pixel(61, 61), (zoqtest::RGBA{0, 0, 0, 255}));
    EXPECT_EQ(m_pGL->Pixel(15, 7), (zoqtest::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(m_pGL->Pixel(21, 13), (zoqtest::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(m_pGL->Pixel(22, 14), (zoqtest::RGBA{127, 127, 127, 255}));
    // White glyphs (8 x 10 each, three of them) inside the text box at (6, 34).
    int white = 0, outside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Nothing else in the scene is pure white, so what remains after this line belongs to
            // the glyphs.
            if (m_pGL->Pixel(x, y) != zoqtest::RGBA{255, 255, 255, 255}) continue;
            ++white;
            if (x < 6 || x >= 62 || y < 34 || y >= 54) ++outside;
        }
    // The exact count shows that no glyph is clipped, scaled or overlapped by its neighbour: 3 x
    // 80 = 240 pixels.
    EXPECT_EQ(white, 3 * 8 * 10);
    EXPECT_EQ(outside, 0);

    // Hidden children are left out; the panel still draws.
    text->SetVisible(false);
    draw.Frame([&] { panel->Render(); });
    // This pixel lies in the text box's area, so panel grey there means that the hidden text was
    // left out while its parent was still drawn.
    EXPECT_EQ(m_pGL->Pixel(10, 38), (zoqtest::RGBA{127, 127, 127, 255}));
    panel->Uninit();
    delete panel;
}

// These four functions are the creators handed to the entity factory. Each returns a new, empty
// wrapper, whose properties are filled in by the loader.
ent::Entity* MakeTexturedQuad()
{
    return new ent::TexturedQuad;
}
ent::Entity* MakeColorQuad()
{
    return new ent::ColorQuad;
}
ent::Entity* MakeSprite()
{
    return new ent::Sprite;
}
ent::Entity* MakeTextBox()
{
    return new ent::TextBox;
}

// Loads a hand-written scene, checks the entities, saves it, then loads and saves again. The two
// saved files must be identical byte for byte.
TEST_F(EntityWrapperTest, RegisteredWrappersLoadFromASceneFileAndSaveBackTheSame)
{
    gfxtest::ScreenPlatform screen(480, 272, 2);
    // The factory is a local object published through a global pointer. It must outlive both
    // managers, and the pointer is cleared at the end of the test.
    ent::EntityFactory factory;
    // The registered names are the ones that the type attribute of a scene node uses.
    factory.Register("TexturedQuad", MakeTexturedQuad, "2D");
    factory.Register("ColorQuad", MakeColorQuad, "2D");
    factory.Register("Sprite", MakeSprite, "2D");
    factory.Register("TextBox", MakeTextBox, "2D");
    ent::EntityFactory::m_pInstance = &factory;
    const uint8_t red[4] = {255, 0, 0, 255};
    Put("art/a.png", gfxtest::MakeRgbaPng(8, 4, Solid(8, 4, red)));
    PutSprite("sprites/hero.xml", "art/hero.png", 6, 6);
    PutFont("fonts/a");
    // The scene sets only some of the properties, so the others keep their defaults on load. The
    // three named nodes are nested under the colour quad.
    const std::string scene =
        "<Game version=\"1\">\n"
        "\t<node type=\"ColorQuad\">\n\t\t<properties>\n"
        "\t\t\t<float name=\"Width\" value=\"40\" />\n"
        "\t\t\t<color_rgba name=\"Color\" value=\"1, 0.5, 0, 1\" />\n"
        "\t\t</properties>\n"
        "\t\t<node type=\"TexturedQuad\">\n\t\t\t<properties>\n"
        "\t\t\t\t<string name=\"Name\" value=\"image\" />\n"
        "\t\t\t\t<file name=\"Path\" value=\"art/a.png\" />\n"
        "\t\t\t</properties>\n\t\t</node>\n"
        "\t\t<node type=\"Sprite\">\n\t\t\t<properties>\n"
        "\t\t\t\t<string name=\"Name\" value=\"hero\" />\n"
        "\t\t\t\t<file name=\"Path\" value=\"sprites/hero.xml\" />\n"
        "\t\t\t\t<sprite_anim name=\"Animation\" value=\"run\" />\n"
        "\t\t\t</properties>\n\t\t</node>\n"
        "\t\t<node type=\"TextBox\">\n\t\t\t<properties>\n"
        "\t\t\t\t<string name=\"Name\" value=\"label\" />\n"
        "\t\t\t\t<file name=\"Font\" value=\"fonts/a\" />\n"
        "\t\t\t\t<text name=\"Text\" value=\"Go\" />\n"
        "\t\t\t</properties>\n\t\t</node>\n"
        "\t</node>\n"
        "</Game>\n";
    Put("level.xml", gfxtest::Bytes(scene.begin(), scene.end()));
    {
        ent::EntityManager manager;
        ASSERT_TRUE(manager.Load("level.xml", false));
        ASSERT_EQ(manager.GetChildCount(), 1u);
        auto* panel = static_cast<ent::ColorQuad*>(manager.GetChild(0));
        // The static_cast above checks nothing, so the type id confirms that the node really
        // became a colour quad.
        ASSERT_TRUE(panel->IsA(ent::ColorQuad::s_uiColorQuadTypeID));
        EXPECT_EQ(panel->GetQuad()->GetWidth(), Fx(40));
        EXPECT_EQ(panel->GetQuad()->GetColor().g, 127);
        // The image is a child of the panel, not of the manager, so the search by name has to go
        // below the first level.
        auto* image = static_cast<ent::TexturedQuad*>(manager.GetChildByName("image"));
        ASSERT_TRUE(image && image->GetQuad());
        // The width comes from the image file, since the scene gives no size. The path property
        // must therefore create the quad during the load.
        EXPECT_EQ(image->GetQuad()->GetWidth(), Fx(8));
        auto* hero = static_cast<ent::Sprite*>(manager.GetChildByName("hero"));
        ASSERT_TRUE(hero && hero->GetSprite());
        EXPECT_STREQ(hero->GetSprite()->GetCurrentAnimName(), "run");
        auto* label = static_cast<ent::TextBox*>(manager.GetChildByName("label"));
        ASSERT_TRUE(label && label->GetTextBox());
        EXPECT_EQ(label->GetTextBox()->GetQuadCount(), 2u);
        // The manager is passed as the root to save, so the whole tree below it is written.
        ASSERT_TRUE(manager.Save("saved.xml", &manager));
        manager.Uninit();
    }
    {
        // A fresh manager makes sure that the second save contains only what the first file
        // carried.
        ent::EntityManager manager;
        ASSERT_TRUE(manager.Load("saved.xml", false));
        ASSERT_TRUE(manager.Save("saved2.xml", &manager));
        manager.Uninit();
    }
    const gfxtest::Bytes first = gfxtest::ReadFileBytes(m_sTitle + "saved.xml");
    EXPECT_FALSE(first.empty());
    // The saved files are compared with each other and not with the scene above, which leaves out
    // properties.
    EXPECT_EQ(first, gfxtest::ReadFileBytes(m_sTitle + "saved2.xml"));
    const std::string text(first.begin(), first.end());
    // Two saves that both lost a value would still be equal, so the first is searched for values
    // from the scene. The quotes around "run" and "Go" make them match as whole attribute values.
    for (const char* part : {"art/a.png", "sprites/hero.xml", "\"run\"", "fonts/a", "\"Go\""})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    ent::EntityFactory::m_pInstance = nullptr;
}

}  // namespace
}  // namespace gfx2dtest
