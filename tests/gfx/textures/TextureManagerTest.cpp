// The texture manager: the lower-cased cache, ids, textures from pixels and
// render targets, reloads, the video-memory sum and the dump.
#include "TextureTestSupport.h"

namespace gfxtest {
namespace {

using gfx::Texture;
using gfx::TextureGLES11;
using ZUL::sptr;

class TextureManagerTest : public TextureTest {};

TEST_F(TextureManagerTest, PathsShareOneTextureWhateverTheirLetterCase)
{
    Put("Art/Hero.png", MakeRgbaPng(4, 4, Bytes(64, 9)));
    // The number is read before the first texture is made, so the checks depend only on how far
    // the counter moves and not on where it starts.
    const uint16_t id0 = Manager().GetNextTextureId();
    sptr<Texture> a = Manager().CreateTexture("Art/Hero.png", Texture::FORMAT_FROM_FILE, 1, false, nullptr);
    sptr<Texture> b = Manager().CreateTexture("art/HERO.PNG", Texture::FORMAT_FROM_FILE, 1, false, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetId(), id0);
    // The two handles account for both references. The cache holds none of its own, otherwise the
    // texture could not die when a and b let go below.
    EXPECT_EQ(a->m_iRefCount, 2);
    EXPECT_STREQ(a->GetName(), "Art/Hero.png");
    // The second request was served from the cache and used up no id. Ids are 16 bits wide, and
    // the cast lets the expected value wrap from 65535 to 0 as the counter does.
    EXPECT_EQ(Manager().GetNextTextureId(), uint16_t(id0 + 1));
    EXPECT_EQ(Manager().FindCached("ART/HERO.png"), a.get());
    a.Release();
    b.Release();
    // The dying texture took its entry with it.
    EXPECT_EQ(Manager().FindCached("art/hero.png"), nullptr);
}

TEST_F(TextureManagerTest, ExplicitFormatsAreAskedAs16BitFormats)
{
    // Two files are needed because a second request for the same path would return the cached
    // texture in its first format, whatever format was asked.
    Put("a.png", MakeRgbaPng(1, 1, Bytes(4, 9)));
    Put("b.png", MakeRgbaPng(1, 1, Bytes(4, 9)));
    EXPECT_EQ(Manager().CreateTexture("a.png", Texture::FORMAT_RGBA8888, 1, false, nullptr)->GetFormat(),
              Texture::FORMAT_RGBA4444);
    EXPECT_EQ(Manager().CreateTexture("b.png", Texture::FORMAT_RGB888, 1, false, nullptr)->GetFormat(),
              Texture::FORMAT_RGB565);
}

TEST_F(TextureManagerTest, ReloadFlagReplacesTheEntryAndTheOldTextureLeavesItAlone)
{
    Put("a.png", MakeRgbaPng(1, 1, Bytes(4, 9)));
    sptr<Texture> oldTex = Manager().CreateTexture("a.png", Texture::FORMAT_FROM_FILE, 1, false, nullptr);
    // The fourth argument set to true skips the cached texture even though the lower-cased paths
    // match. A new object with a new id takes over the entry, while the old one lives on for those
    // who hold it.
    sptr<Texture> newTex = Manager().CreateTexture("A.png", Texture::FORMAT_FROM_FILE, 1, true, nullptr);
    EXPECT_NE(oldTex, newTex);
    EXPECT_EQ(newTex->GetId(), uint16_t(oldTex->GetId() + 1));
    EXPECT_EQ(Manager().FindCached("a.png"), newTex.get());
    // A dying texture may remove the cache entry only if the entry still points to it. Removal by
    // name alone would drop newTex here, and the next request would load the file a second time.
    oldTex.Release();
    EXPECT_EQ(Manager().FindCached("a.png"), newTex.get());
}

TEST_F(TextureManagerTest, MissingFileIsCachedAsTheMissingImageAndLoggedOnce)
{
    sptr<Texture> a = Manager().CreateTexture("none.png", Texture::FORMAT_FROM_FILE, 1, false, nullptr);
    // The fallback image is cached under the name that was asked for, so the second request finds
    // it and never reaches the file search that writes the log line.
    sptr<Texture> b = Manager().CreateTexture("NONE.png", Texture::FORMAT_FROM_FILE, 1, false, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetWidth(), 32u);
    EXPECT_EQ(CountLines("Failed to find texture: none.png"), 1);
}

TEST_F(TextureManagerTest, TexturesFromPixels)
{
    // FLAG_POW2 widens 5 columns to 8, and the caller's pixels must already have that padded
    // width: 8 * 2 = 16 bytes for the single row.
    std::vector<uint8_t> pixels(8 * 2, 0x11);
    sptr<Texture> a = Manager().CreateTexture(5, 1, Texture::FORMAT_RGB565, pixels.data(), "", Texture::FLAG_POW2);
    sptr<Texture> b = Manager().CreateTexture(5, 1, Texture::FORMAT_RGB565, pixels.data(), nullptr, 0x10);
    // An empty name and a null name both mean unnamed: each call makes its own texture with its
    // own id.
    EXPECT_NE(a, b);
    EXPECT_EQ(b->GetId(), uint16_t(a->GetId() + 1));
    EXPECT_EQ(a->GetTexWidth(), 8u);
    EXPECT_EQ(a->GetTexHeight(), 1u);
    EXPECT_EQ(a->GetPitch(), 16u);
    EXPECT_TRUE(a->IsInVRAM());
    EXPECT_FALSE(a->IsInRAM());

    std::vector<uint8_t> rgb(15, 0x22);
    sptr<Texture> c =
        Manager().CreateTexture(5, 1, Texture::FORMAT_RGB888, rgb.data(), "Pix", Texture::FLAG_KEEP_IN_RAM);
    EXPECT_EQ(c->GetTexWidth(), 5u);
    // Without FLAG_POW2 the width stays 5, so a row is 5 * 3 = 15 bytes and the stored copy equals
    // the input byte for byte.
    EXPECT_EQ(c->GetPitch(), 15u);
    EXPECT_EQ(c->GetBpp(), 24u);
    ASSERT_TRUE(c->IsInRAM());
    EXPECT_EQ(Bytes(c->GetPixels(), c->GetPixels() + 15), Bytes(rgb.begin(), rgb.end()));
    // A named texture is cached: the same name returns it and ignores new pixels.
    std::vector<uint8_t> other(15, 0x33);
    sptr<Texture> d = Manager().CreateTexture(5, 1, Texture::FORMAT_RGB888, other.data(), "pix", 4);
    EXPECT_EQ(c, d);
    EXPECT_EQ(c->GetPixels()[0], 0x22);
    // An empty image has an empty row, not a wrapped pitch.
    sptr<Texture> empty =
        Manager().CreateTexture(0, 4, Texture::FORMAT_RGBA8888, nullptr, "", Texture::FLAG_KEEP_IN_RAM);
    // Rounding bits up to bytes as (w * bpp - 1) / 8 + 1 in unsigned arithmetic would turn width 0
    // into 0x20000000. An empty image therefore needs its own answer.
    EXPECT_EQ(empty->GetPitch(), 0u);
    EXPECT_FALSE(empty->IsInRAM());
    // The in-memory file variant only looks the cache up.
    EXPECT_EQ(Manager().CreateTexture("PIX", nullptr, 0, Texture::FORMAT_FROM_FILE, 0), c);
    EXPECT_FALSE(Manager().CreateTexture("nothing", nullptr, 0, Texture::FORMAT_FROM_FILE, 0));
}

TEST_F(TextureManagerTest, RenderTargetTexturesAreNumberedButNotCached)
{
    const uint16_t id0 = Manager().GetNextTextureId();
    sptr<Texture> t = Manager().CreateRenderTargetTexture(64, 64, Texture::FORMAT_RGBA8888);
    EXPECT_EQ(t->GetId(), id0);
    EXPECT_EQ(Manager().GetNextTextureId(), uint16_t(id0 + 1));
    // The memory sum walks the cache, and a render target is not in it, so it adds nothing to the
    // total.
    EXPECT_EQ(Manager().GetTotalVRAMUsage(), 0);
}

TEST_F(TextureManagerTest, VideoMemorySumCountsOnlyLiveCachedTextures)
{
    Put("a.png", MakeRgbaPng(3, 3, Bytes(36, 9)));
    sptr<Texture> a = Manager().CreateTexture("a.png", Texture::FORMAT_FROM_FILE, 1, false, nullptr);
    std::vector<uint8_t> pixels(4 * 4 * 2, 0);
    // This texture takes as much memory as the named one, 4 * 4 * 2 = 32 bytes, but has no cache
    // entry. It appears neither in the sum nor among the visited textures.
    sptr<Texture> unnamed = Manager().CreateTexture(4, 4, Texture::FORMAT_RGBA4444, pixels.data(), "", 0);
    sptr<Texture> named = Manager().CreateTexture(4, 4, Texture::FORMAT_RGBA4444, pixels.data(), "n", 0);
    // 4x4 storage of 4 bytes, and 4x4 of 2 bytes.
    EXPECT_EQ(Manager().GetTotalVRAMUsage(), 64 + 32);
    // Releasing the only handle destroys the texture and its cache entry, so its 64 bytes leave
    // the sum at once. The visitor and the dump below then meet only "n".
    a.Release();
    EXPECT_EQ(Manager().GetTotalVRAMUsage(), 32);

    struct Count : gfx::TextureManagerVisitor {
        int n = 0;
        void VisitTexture(Texture*) override { ++n; }
    } visitor;
    Manager().Visit(&visitor);
    EXPECT_EQ(visitor.n, 1);

    // The log is emptied first so that the size check counts just the dump: one heading and one
    // line for the texture that is left.
    m_lLog.clear();
    Manager().DumpTextures(nullptr);
    EXPECT_EQ(m_lLog.size(), 2u);
    EXPECT_EQ(CountLines("Loaded textures:"), 1);
    EXPECT_EQ(CountLines("Texture: n , size: 32 bytes"), 1);
}

TEST_F(TextureManagerTest, ReloadAfterDeviceLossKeepsTheColourKeyAndTheWhiteTexture)
{
    Put("k.png", MakeRgbaPng(1, 1, Bytes{255, 0, 255, 255}));
    const Texture::ColorKeyDescription key = {{255, 0, 255}, {0, 0, 255}};
    sptr<Texture> keyed = Manager().CreateTexture("k.png", Texture::FORMAT_FROM_FILE,
                                                  Texture::FLAG_UPLOAD | Texture::FLAG_KEEP_IN_RAM, false, &key);
    std::vector<uint8_t> white(2 * 2 * 4, 0xFF);
    // No file stands behind this name, so Reload has to bring its pixels back without reading one.
    sptr<Texture> whiteTex = Manager().CreateTexture(2, 2, Texture::FORMAT_RGBA8888, white.data(), "__s_white", 15);
    EXPECT_EQ(StoredPixel(*keyed, 0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));

    // After Invalidate the textures still exist but their GL name is 0, which GL reserves and
    // never hands out for a new texture. Reload gives the same objects new names, so the handles
    // callers hold stay valid.
    Manager().Invalidate();
    auto* pKeyed = static_cast<TextureGLES11*>(keyed.get());
    auto* pWhite = static_cast<TextureGLES11*>(whiteTex.get());
    EXPECT_EQ(pKeyed->GetGLName(), 0u);
    EXPECT_EQ(pWhite->GetGLName(), 0u);
    Manager().Reload();
    EXPECT_NE(pKeyed->GetGLName(), 0u);
    EXPECT_NE(pWhite->GetGLName(), 0u);
    EXPECT_EQ(pKeyed->GetFormat(), Texture::FORMAT_RGBA8888);
    // The file still holds magenta. Finding blue after the reload shows that the colour key was
    // kept with the texture and applied again.
    EXPECT_EQ(StoredPixel(*keyed, 0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(StoredPixel(*whiteTex, 1, 1), std::vector<uint8_t>(4, 0xFF));
}

}  // namespace
}  // namespace gfxtest
