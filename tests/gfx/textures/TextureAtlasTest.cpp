// Atlas descriptions become child textures that share their page's GL name;
// composite textures copy and blend sources, clipped to the image.
#include "TextureTestSupport.h"
#include "gfx/common/GFX_AtlasChildTexture.h"

namespace gfxtest {
namespace {

using gfx::AtlasChildTexture;
using gfx::Texture;
using gfx::TextureGLES11;
using gfx::TextureManager;
using ZUL::sptr;

// A w x h RGBA page whose pixel (x, y) is (x, y, 7, a) (bytes wrap), opaque
// left of x = 160.
Bytes Page(unsigned w, unsigned h)
{
    Bytes out;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            out.push_back(uint8_t(x));
            out.push_back(uint8_t(y));
            out.push_back(7);
            out.push_back(x < 160 ? 255 : 0);
        }
    return out;
}

Bytes Text(const std::string& p_s)
{
    return Bytes(p_s.begin(), p_s.end());
}

class TextureAtlasTest : public TextureTest {
protected:
    void WriteAtlas(const std::string& p_sName, const std::string& p_sSources)
    {
        Put(p_sName, Text("<atlas><images><image file=\"pages/p0.png\" index=\"0\"/>"
                          "<image file=\"pages/p1.png\" index=\"1\"/><image file=\"pages/p2.png\" index=\"1\"/>"
                          "</images><sources>" +
                          p_sSources + "</sources></atlas>"));
    }
    void SetUp() override
    {
        TextureTest::SetUp();
        Put("pages/p0.png", MakeRgbaPng(512, 256, Page(512, 256)));
        Put("pages/p1.png", MakeRgbaPng(4, 4, Bytes(64, 1)));
        Put("pages/p2.png", MakeRgbaPng(8, 8, Bytes(256, 2)));
    }
    static const unsigned kFlags = Texture::FLAG_UPLOAD | Texture::FLAG_KEEP_IN_RAM | Texture::FLAG_OPACITY_MASK;
};

TEST_F(TextureAtlasTest, ItemsBecomeChildrenOfTheirPage)
{
    Put("items/star.png", MakeRgbaPng(64, 32, Bytes(64 * 32 * 4, 3)));
    WriteAtlas("ui.xml",
               "<item src_file=\"Items/Star.png\" dest_index=\"0\" dest_pos=\"128, 64\" src_size=\"64 32\"/>"
               "<item src_file=\"odd.png\" dest_index=\"0\" dest_pos=\"10.9,20.5\" src_size=\"3,3\"/>"
               "<item src_file=\"two.png\" dest_index=\"1\" dest_pos=\"0 0\" src_size=\"2 2\"/>"
               // Never taken: the manager frees it when it goes (the leak check would see it).
               "<item src_file=\"never.png\" dest_index=\"0\" src_size=\"1 1\"/>");
    ASSERT_TRUE(Manager().CreateAtlas("ui.xml", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr));

    sptr<Texture> child = Manager().CreateTexture("ITEMS/star.PNG", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr);
    ASSERT_TRUE(child->IsAtlasChild());
    auto* pChild = static_cast<AtlasChildTexture*>(child.get());
    Texture* pPage = child->GetAtlasParent();
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pPage->GetWidth(), 512u);
    EXPECT_EQ(child->GetId(), pPage->GetId());
    EXPECT_STREQ(child->GetName(), "items/star.png");
    EXPECT_EQ(child->GetUExtent(), math::Fixed::FromRaw(0x2000));
    EXPECT_EQ(child->GetVExtent(), math::Fixed::FromRaw(0x2000));
    EXPECT_EQ(pChild->GetUOffset(), math::Fixed::FromRaw(0x4000));
    EXPECT_EQ(pChild->GetVOffset(), math::Fixed::FromRaw(0x4000));
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(child->GetSubImageRect(x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{128, 64, 64, 32}));
    gfx::Color4 c = child->GetPixel(0, 0);
    EXPECT_EQ(c.r, math::Fixed::FromRaw((128 << 16) / 255));
    EXPECT_EQ(c.g, math::Fixed::FromRaw((64 << 16) / 255));
    // The page's mask, looked up at the item's place in the page.
    EXPECT_FALSE(child->IsPixelTransparent(31, 0));
    EXPECT_TRUE(child->IsPixelTransparent(32, 0));
    EXPECT_FALSE(child->IsPixelTransparent(0, 31));
    EXPECT_TRUE(child->IsPixelTransparent(0, 32));

    // Bound from the atlas it is the page's GL name; alone, its own image's.
    auto* pPageGL = static_cast<TextureGLES11*>(pPage);
    auto* pAlone = static_cast<TextureGLES11*>(pChild->GetStandalone().get());
    ASSERT_NE(pAlone, nullptr);
    EXPECT_NE(pAlone->GetGLName(), pPageGL->GetGLName());
    EXPECT_EQ(pAlone->GetWidth(), 64u);
    GLint bound = 0;
    child->Bind(true, 0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), pPageGL->GetGLName());
    child->Bind(false, 0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), pAlone->GetGLName());

    sptr<Texture> odd = Manager().CreateTexture("odd.png", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr);
    EXPECT_TRUE(odd->GetSubImageRect(x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 20, 3, 3}));
    // Two images with index 1: the later one holds the item.
    sptr<Texture> two = Manager().CreateTexture("two.png", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr);
    EXPECT_EQ(two->GetAtlasParent()->GetWidth(), 8u);
}

TEST_F(TextureAtlasTest, BadItemsAreSkippedWithTheirWarnings)
{
    WriteAtlas("ui.xml",
               "<item rotate=\"true\"/>"
               "<item src_file=\"r.png\" rotate=\"true\" dest_index=\"0\"/>"
               "<item dest_index=\"0\"/>"
               "<item src_file=\"lost.png\" dest_index=\"7\"/>");
    EXPECT_TRUE(Manager().CreateAtlas("ui.xml", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr));
    EXPECT_EQ(CountLines("Rotated atlas items is not supported, skipping item. atlas name = ui.xml"), 2);
    EXPECT_EQ(CountLines("item name = r.png"), 1);
    EXPECT_EQ(CountLines("Atlas item must have a name"), 1);
    EXPECT_EQ(CountLines("Failed to find index in source images, skipping item. atlas name = ui.xml, item name = "
                         "lost.png, index = 7"),
              1);
    EXPECT_EQ(Manager().FindCached("lost.png"), nullptr);
}

TEST_F(TextureAtlasTest, ADescriptionIsReadOncePerPathAsWritten)
{
    WriteAtlas("ui.xml", "<item src_file=\"a.png\" dest_index=\"1\" src_size=\"1 1\"/>");
    ASSERT_TRUE(Manager().CreateAtlas("ui.xml", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr));
    m_lLog.clear();
    Put("ui.xml", Text("garbage"));
    EXPECT_TRUE(Manager().CreateAtlas("ui.xml", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr));
    EXPECT_TRUE(m_lLog.empty());
    // Taken and let go, the child leaves the cache.
    Manager().CreateTexture("a.png", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr);
    EXPECT_EQ(Manager().FindCached("a.png"), nullptr);
    // Another letter case is another path: read again, and now broken.
    EXPECT_FALSE(Manager().CreateAtlas("UI.xml", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr));
    EXPECT_FALSE(Manager().CreateAtlas("none.xml", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr));
}

TEST_F(TextureAtlasTest, AChildNobodyTookIsFreedWhenAnotherTextureTakesItsName)
{
    // The same item read again under another path, and a reload request for
    // it, put new objects under its key. The child put aside was never taken,
    // so nothing else could free it (the leak check would see it).
    WriteAtlas("ui.xml", "<item src_file=\"a.png\" dest_index=\"0\" src_size=\"1 1\"/>");
    Put("UI.xml", Text("<atlas><images><image file=\"pages/p0.png\" index=\"0\"/></images><sources>"
                       "<item src_file=\"a.png\" dest_index=\"0\" dest_pos=\"2 2\" src_size=\"1 1\"/>"
                       "</sources></atlas>"));
    ASSERT_TRUE(Manager().CreateAtlas("ui.xml", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr));
    ASSERT_TRUE(Manager().CreateAtlas("UI.xml", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr));
    Texture* pSecond = Manager().FindCached("a.png");
    ASSERT_NE(pSecond, nullptr);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(pSecond->GetSubImageRect(x, y, w, h));
    EXPECT_EQ(x, 2);
    sptr<Texture> reloaded = Manager().CreateTexture("a.png", Texture::FORMAT_FROM_FILE, kFlags, true, nullptr);
    EXPECT_FALSE(reloaded->IsAtlasChild());
    EXPECT_EQ(Manager().FindCached("a.png"), reloaded.get());
}

TEST_F(TextureAtlasTest, ReloadingAfterDeviceLossLeavesChildrenAsWindowsIntoTheirPage)
{
    // The item's own image exists: a reload must not load it into the child,
    // whose mask belongs to the page.
    Put("items/star.png", MakeRgbaPng(64, 32, Bytes(64 * 32 * 4, 3)));
    WriteAtlas("ui.xml", "<item src_file=\"items/star.png\" dest_index=\"0\" dest_pos=\"128 64\" src_size=\"4 2\"/>");
    ASSERT_TRUE(Manager().CreateAtlas("ui.xml", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr));
    sptr<Texture> child = Manager().CreateTexture("items/star.png", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr);
    ASSERT_TRUE(child->IsAtlasChild());
    Manager().Invalidate();
    Manager().Reload();
    EXPECT_EQ(Manager().FindCached("items/star.png"), child.get());
    EXPECT_EQ(child->GetWidth(), 4u);
    EXPECT_EQ(child->GetHeight(), 2u);
    EXPECT_EQ(child->GetPixel(0, 0).r, math::Fixed::FromRaw((128 << 16) / 255));
    EXPECT_EQ(child->GetPixel(0, 0).g, math::Fixed::FromRaw((64 << 16) / 255));
    EXPECT_FALSE(child->IsPixelTransparent(0, 0));
    EXPECT_TRUE(child->GetAtlasParent()->Created());
}

TEST_F(TextureAtlasTest, MissingSourcesLoadsNoPage)
{
    Put("ui.xml", Text("<atlas><images><image file=\"pages/p0.png\" index=\"0\"/></images></atlas>"));
    EXPECT_FALSE(Manager().CreateAtlas("ui.xml", Texture::FORMAT_FROM_FILE, kFlags, false, nullptr));
    EXPECT_EQ(Manager().FindCached("pages/p0.png"), nullptr);
}

class CompositeTest : public TextureTest {
protected:
    sptr<Texture> Solid(const char* p_szName, unsigned w, unsigned h, Texture::Format f, Bytes p_pixel)
    {
        const unsigned bytes = unsigned(p_pixel.size());
        Bytes pixels;
        for (unsigned i = 0; i < w * h; ++i) pixels.insert(pixels.end(), p_pixel.begin(), p_pixel.end());
        (void)bytes;
        return Manager().CreateTexture(w, h, f, pixels.data(), p_szName, Texture::FLAG_KEEP_IN_RAM);
    }
};

TEST_F(CompositeTest, CopiesThenBlendsClippedToTheImage)
{
    sptr<Texture> base = Solid("base", 4, 4, Texture::FORMAT_RGBA8888, {100, 100, 100, 128});
    sptr<Texture> over = Solid("over", 2, 2, Texture::FORMAT_RGBA8888, {200, 0, 0, 255});
    sptr<Texture> clear = Solid("clear", 2, 2, Texture::FORMAT_RGBA8888, {0, 255, 0, 0});
    sptr<Texture> rgb = Solid("rgb", 1, 1, Texture::FORMAT_RGB888, {1, 2, 3});
    sptr<Texture> sources[] = {base, over, clear, over, rgb, over};
    math::Vec2D positions[] = {math::Vec2D(0, 0),  math::Vec2D(3, 3), math::Vec2D(0, 0),
                               math::Vec2D(-1, 1), math::Vec2D(0, 3), math::Vec2D(4, 0)};
    m_lLog.clear();
    sptr<Texture> comp = Manager().CreateCompositeTexture(sources, positions, 6, Texture::FORMAT_RGBA8888, "Comp", 0, 0,
                                                          Texture::FLAG_KEEP_IN_RAM, TextureManager::ALPHA_MAX);
    EXPECT_EQ(comp->GetWidth(), 4u);
    EXPECT_EQ(comp->GetHeight(), 4u);
    // Source 0 copied with its alpha.
    // (Each component goes through c / 255 * 255 in 16.16 and is cut, so a copy
    // loses one step.)
    EXPECT_EQ(StoredPixel(*comp, 2, 0), (std::vector<uint8_t>{99, 99, 99, 127}));
    // Source 1 blended at (3, 3) and cut at the edges: alpha 1.0 replaces the colour.
    EXPECT_EQ(StoredPixel(*comp, 3, 3), (std::vector<uint8_t>{199, 0, 0, 255}));
    // Source 2 of alpha 0 keeps the colour; method 0 keeps the larger alpha.
    EXPECT_EQ(StoredPixel(*comp, 0, 0), (std::vector<uint8_t>{98, 98, 98, 126}));
    // Source 3 at (-1, 1) is clipped on the left: only its right column lands, at x = 0.
    EXPECT_EQ(StoredPixel(*comp, 0, 1)[0], 199);
    EXPECT_EQ(StoredPixel(*comp, 0, 2)[0], 199);
    EXPECT_EQ(StoredPixel(*comp, 1, 1)[0], 98);
    // Source 4 has no alpha: copied.
    EXPECT_EQ(StoredPixel(*comp, 0, 3), (std::vector<uint8_t>{0, 1, 2, 255}));
    EXPECT_EQ(CountLines("The ble area specified for texture 5 has no intersection with target texture area."), 1);
    EXPECT_EQ(Manager().FindCached("comp"), comp.get());
}

TEST_F(CompositeTest, UnsupportedSourcesAndNoPixelsKept)
{
    ZutFields f;
    f.uiWidth = f.uiHeight = f.uiTexWidth = f.uiTexHeight = 2;
    f.uiCode = 5;
    Put("odd.zut", MakeZut(f, Bytes(8, 1)));
    sptr<Texture> odd = Manager().CreateTexture("odd.zut", Texture::FORMAT_FROM_FILE, 4, false, nullptr);
    ASSERT_EQ(odd->GetFormat(), Texture::FORMAT_ZUT_CODE5);
    sptr<Texture> sources[] = {odd};
    math::Vec2D positions[] = {math::Vec2D(0, 0)};
    sptr<Texture> comp = Manager().CreateCompositeTexture(sources, positions, 1, Texture::FORMAT_RGBA4444, "", 2, 2, 0,
                                                          TextureManager::ALPHA_KEEP_DEST);
    EXPECT_EQ(CountLines("Invalid texture format for composition"), 1);
    EXPECT_FALSE(comp->IsInRAM());
    EXPECT_FALSE(comp->IsInVRAM());
}

TEST(CheckFormat, AnswersAlphaForTheFiveFormats)
{
    bool bAlpha = true;
    EXPECT_TRUE(gfx::CheckFormat(Texture::FORMAT_RGB565, &bAlpha));
    EXPECT_FALSE(bAlpha);
    EXPECT_TRUE(gfx::CheckFormat(Texture::FORMAT_RGBA5551, &bAlpha));
    EXPECT_TRUE(bAlpha);
    bAlpha = false;
    EXPECT_FALSE(gfx::CheckFormat(Texture::FORMAT_ZUT_CODE4, &bAlpha));
    EXPECT_FALSE(bAlpha);
}

}  // namespace
}  // namespace gfxtest
