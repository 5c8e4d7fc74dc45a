// Damaged and unusual texture files: every one fails cleanly with a log line
// and leaves the texture as it was, or loads correctly.
#include <algorithm>
#include <png.h>
#include <string>
#include <zlib.h>

#include "TextureTestSupport.h"
#include "support/ThreadCpuTime.h"

namespace gfxtest {
namespace {

using gfx::Texture;
using gfx::TextureGLES11;

class TextureBadFileTest : public TextureTest {
protected:
    // A texture already holding a 1x1 image, to see that a failed load keeps it.
    void Preload(TextureGLES11& p_tex)
    {
        Put("good.png", MakeRgbaPng(1, 1, Bytes{1, 2, 3, 4}));
        ASSERT_TRUE(p_tex.LoadFromPNG("good.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, 0));
    }
    void ExpectUnchanged(const TextureGLES11& p_tex)
    {
        EXPECT_EQ(p_tex.GetWidth(), 1u);
        EXPECT_EQ(p_tex.GetTexWidth(), 1u);
        EXPECT_EQ(p_tex.GetFormat(), Texture::FORMAT_RGBA8888);
        ASSERT_TRUE(p_tex.IsInRAM());
        EXPECT_EQ(StoredPixel(p_tex, 0, 0), (std::vector<uint8_t>{1, 2, 3, 4}));
    }
};

ZutFields Zut(uint32_t w, uint32_t h, uint32_t tw, uint32_t th)
{
    ZutFields f;
    f.uiWidth = w;
    f.uiHeight = h;
    f.uiTexWidth = tw;
    f.uiTexHeight = th;
    return f;
}

// Milliseconds of this thread's CPU a call takes (a busy machine does not
// count against it).
template <typename F>
double Millis(F p_f)
{
    const double start = ThreadCpuSeconds();
    p_f();
    return (ThreadCpuSeconds() - start) * 1000.0;
}

TEST_F(TextureBadFileTest, BrokenZutFilesFail)
{
    const Bytes good = MakeZut(Zut(2, 2, 2, 2), Bytes(16, 9));
    Bytes corrupt = MakeZut(
        [] {
            ZutFields f = Zut(2, 2, 2, 2);
            f.bCompress = true;
            return f;
        }(),
        Bytes(16, 9));
    corrupt[70] ^= 0x5A;
    Bytes shortUnpacked = MakeZut(
        [] {
            ZutFields f = Zut(2, 2, 2, 2);
            f.bCompress = true;
            f.iUnpackedSize = 8;
            return f;
        }(),
        Bytes(16, 9));
    // A stream longer than the texture needs still has to be sound to its end.
    const Bytes longer = MakeZut(
        [] {
            ZutFields f = Zut(2, 2, 2, 2);
            f.bCompress = true;
            return f;
        }(),
        Bytes(64, 9));
    const struct {
        const char* szCase;
        Bytes bytes;
    } cases[] = {
        {"empty", Bytes()},
        {"longer stream cut", Bytes(longer.begin(), longer.end() - 1)},
        {"a large payload of an unsized format from a few compressed bytes", MakeZut(
                                                                                 [] {
                                                                                     ZutFields f =
                                                                                         Zut(4096, 4096, 4096, 4096);
                                                                                     f.uiCode = 4;
                                                                                     f.bCompress = true;
                                                                                     f.iUnpackedSize = 4096 * 4096;
                                                                                     return f;
                                                                                 }(),
                                                                                 Bytes(16, 9))},
        {"4096x4096 from a few compressed bytes", MakeZut(
                                                      [] {
                                                          ZutFields f = Zut(4096, 4096, 4096, 4096);
                                                          f.bCompress = true;
                                                          f.iUnpackedSize = 4096 * 4096 * 4;
                                                          return f;
                                                      }(),
                                                      Bytes(16, 9))},
        {"header cut", Bytes(good.begin(), good.begin() + 40)},
        {"payload cut", Bytes(good.begin(), good.end() - 1)},
        {"texture wider than the payload", MakeZut(Zut(2, 2, 4096, 2), Bytes(16, 9))},
        {"huge texture", MakeZut(Zut(2, 2, 0x40000000, 0x40000000), Bytes(16, 9))},
        {"zero texture", MakeZut(Zut(0, 0, 0, 0), Bytes())},
        {"image larger than texture", MakeZut(Zut(3, 2, 2, 2), Bytes(16, 9))},
        {"corrupt zlib", corrupt},
        {"unpacked size smaller than the texture", shortUnpacked},
        {"compressed payload cut", Bytes(corrupt.begin(), corrupt.begin() + 68)},
    };
    for (const auto& c : cases) {
        Put("bad.zut", c.bytes);
        TextureGLES11 tex;
        Preload(tex);
        m_lLog.clear();
        EXPECT_FALSE(tex.LoadFromZUT("bad.zut", Texture::FORMAT_FROM_FILE, Texture::FLAG_UPLOAD, 0)) << c.szCase;
        EXPECT_GE(CountLines("bad.zut"), 1) << c.szCase;
        ExpectUnchanged(tex);
    }
}

// A stream that unpacks to at least the texture's bytes loads from its first
// bytes, whatever the header says of the unpacked size (as long as it is not
// below what the texture needs).
TEST_F(TextureBadFileTest, ZutStreamHoldingMoreThanTheTextureLoads)
{
    Bytes payload(64);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i + 1);
    const struct {
        const char* szCase;
        size_t uiStream;
        int64_t iDeclared;
    } cases[] = {
        {"longer stream, declared as such", 64, -1},
        {"longer stream, declared as the texture", 64, 16},
        {"exact stream, declared larger", 16, 64},
        {"longer stream, declared far larger", 64, 0x7fffffff},
    };
    for (const auto& c : cases) {
        ZutFields f = Zut(2, 2, 2, 2);
        f.bCompress = true;
        f.iUnpackedSize = c.iDeclared;
        Put("long.zut", MakeZut(f, Bytes(payload.begin(), payload.begin() + long(c.uiStream))));
        TextureGLES11 tex;
        m_lLog.clear();
        ASSERT_TRUE(tex.LoadFromZUT("long.zut", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, 0)) << c.szCase;
        EXPECT_EQ(CountLines("long.zut"), 0) << c.szCase;
        EXPECT_EQ(StoredPixel(tex, 0, 0), (std::vector<uint8_t>{1, 2, 3, 4})) << c.szCase;
        EXPECT_EQ(StoredPixel(tex, 1, 1), (std::vector<uint8_t>{13, 14, 15, 16})) << c.szCase;
    }
}

TEST_F(TextureBadFileTest, BrokenRleFilesFailOrStopAtTheirEnd)
{
    Put("short.rle", Bytes{1, 2, 3});
    TextureGLES11 tex;
    Preload(tex);
    EXPECT_FALSE(tex.LoadFromRLE("short.rle", Texture::FORMAT_FROM_FILE, 0, 0));
    EXPECT_FALSE(tex.LoadFromRLE("empty.rle", Texture::FORMAT_FROM_FILE, 0, 0));
    Put("huge.rle", MakeRle(40000, 40000, {{1, 1}}));
    EXPECT_FALSE(tex.LoadFromRLE("huge.rle", Texture::FORMAT_FROM_FILE, 0, 0));
    ExpectUnchanged(tex);

    // An end offset past the file, a run cut in half and runs longer than the
    // image: the runs stop at the file's end and at the last row.
    Bytes cut = MakeRle(2, 2, {{3, 5}, {60000, 6}}, 4000);
    cut.pop_back();
    Put("cut.rle", cut);
    ASSERT_TRUE(tex.LoadFromRLE("cut.rle", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, 0));
    EXPECT_EQ(StoredPixel(tex, 1, 1), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(StoredPixel(tex, 0, 1), (std::vector<uint8_t>{5, 0}));
    Put("long.rle", MakeRle(2, 2, {{3, 5}, {60000, 6}}));
    ASSERT_TRUE(tex.LoadFromRLE("long.rle", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, 0));
    EXPECT_EQ(StoredPixel(tex, 1, 1), (std::vector<uint8_t>{6, 0}));
}

// Runs cover at most 65535 pixels each: a file with too few of them for the
// image it declares fails at once, before the image's storage is made.
TEST_F(TextureBadFileTest, RleTooShortForItsImageFailsFast)
{
    const std::vector<RleRun> one = {{0xFFFF, 1}};
    const std::vector<RleRun> two = {{0xFFFF, 1}, {1, 2}};
    const struct {
        const char* szCase;
        Bytes bytes;
        bool bLoads;
    } cases[] = {
        {"4096x4096 without runs", MakeRle(4096, 4096, {}), false},
        {"4096x4096, runs past the end offset", MakeRle(4096, 4096, two, 12), false},
        {"256x256 with one run", MakeRle(256, 256, one), false},
        {"256x256 with two runs", MakeRle(256, 256, two), true},
        {"256x255 with one run", MakeRle(256, 255, one), true},
        {"empty image without runs", MakeRle(0, 0, {}), true},
    };
    for (const auto& c : cases) {
        Put("s.rle", c.bytes);
        TextureGLES11 tex;
        Preload(tex);
        m_lLog.clear();
        bool bLoaded = false;
        const double ms = Millis([&] { bLoaded = tex.LoadFromRLE("s.rle", Texture::FORMAT_FROM_FILE, 0, 0); });
        EXPECT_EQ(bLoaded, c.bLoads) << c.szCase;
        if (!c.bLoads) {
            EXPECT_LT(ms, 200.0) << c.szCase;
            EXPECT_EQ(CountLines("s.rle"), 1) << c.szCase;
            ExpectUnchanged(tex);
        }
    }
}

TEST_F(TextureBadFileTest, BrokenPngFilesFailWithTheTextureUnchanged)
{
    const Bytes good = MakeRgbaPng(4, 4, Bytes(64, 200));
    Bytes badCrc = good;
    badCrc[40] ^= 0xFF;
    const struct {
        const char* szCase;
        Bytes bytes;
    } cases[] = {
        {"not a png", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the data", Bytes(good.begin(), good.begin() + long(good.size()) - 20)},
        {"damaged chunk", badCrc},
        {"wider than the limit", MakePng(5000, 1, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint32_t>(5000, 1))},

    };
    for (const auto& c : cases) {
        Put("bad.png", c.bytes);
        TextureGLES11 tex;
        Preload(tex);
        m_lLog.clear();
        EXPECT_FALSE(tex.LoadFromPNG("bad.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_UPLOAD, 0)) << c.szCase;
        EXPECT_GE(m_lLog.size(), 1u) << c.szCase;
        ExpectUnchanged(tex);
        const Texture::ColorKeyDescription key = {{1, 2, 3}, {4, 5, 6}};
        EXPECT_FALSE(tex.LoadFromPNG("bad.png", Texture::FORMAT_FROM_FILE, 0, key.key, key.replacement, 0));
        ExpectUnchanged(tex);
    }
}

// A header declaring 4096x4096 in a file of a hundred bytes: the rows could
// never be in it, so the load fails before they are made.
TEST_F(TextureBadFileTest, PngTooShortForItsImageFailsFast)
{
    Bytes bytes = MakeRgbaPng(4, 4, Bytes(64, 200));
    const uint8_t side[4] = {0, 0, 0x10, 0};  // 4096, big-endian
    std::copy(side, side + 4, bytes.begin() + 16);
    std::copy(side, side + 4, bytes.begin() + 20);
    const uLong crc = crc32(0, bytes.data() + 12, 17);  // "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i) bytes[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    Put("tall.png", bytes);
    TextureGLES11 tex;
    Preload(tex);
    m_lLog.clear();
    bool bLoaded = true;
    const double ms = Millis([&] { bLoaded = tex.LoadFromPNG("tall.png", Texture::FORMAT_FROM_FILE, 0, 0); });
    EXPECT_FALSE(bLoaded);
    EXPECT_LT(ms, 200.0);
    EXPECT_EQ(CountLines("too short for the image"), 1);
    ExpectUnchanged(tex);
}

// A chunk declaring 2 GB right after the header, in a file of 41 bytes: the
// load fails on the missing bytes without first making room for them.
TEST_F(TextureBadFileTest, PngChunkDeclaringGigabytesFailsFast)
{
    const Bytes good = MakeRgbaPng(4, 4, Bytes(64, 200));
    for (const char* szChunk : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "eXIf", "prVt"}) {
        // The signature and IHDR, then the chunk's header (copied into place:
        // an insert at the end makes GCC 12 warn of its own copy's bounds).
        Bytes bytes(41);
        std::copy(good.begin(), good.begin() + 33, bytes.begin());
        const uint8_t header[8] = {
            0x7F, 0xFF, 0xFF, 0xFF, uint8_t(szChunk[0]), uint8_t(szChunk[1]), uint8_t(szChunk[2]), uint8_t(szChunk[3])};
        std::copy(header, header + 8, bytes.begin() + 33);
        ASSERT_EQ(bytes.size(), 41u);
        Put("big.png", bytes);
        TextureGLES11 tex;
        Preload(tex);
        bool bLoaded = true;
        const double ms =
            Millis([&] { bLoaded = tex.LoadFromPNG("big.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_UPLOAD, 0); });
        EXPECT_FALSE(bLoaded) << szChunk;
        EXPECT_LT(ms, 200.0) << szChunk;
        ExpectUnchanged(tex);
    }
}

// Skipping the chunks the texture does not use keeps the one it does: a
// palette's transparency still gives alpha, next to a text chunk.
TEST_F(TextureBadFileTest, PngTransparencyIsKeptAndTextSkipped)
{
    const Bytes plain = MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {10, 11, 12, 20, 21, 22}, {0, 128});
    ASSERT_GT(plain.size(), 33u);
    // A tEXt chunk "Title\0hello" right after the header.
    const std::string text("Title\0hello", 11);
    Bytes chunk = {0, 0, 0, uint8_t(text.size()), 't', 'E', 'X', 't'};
    chunk.insert(chunk.end(), text.begin(), text.end());
    const uLong crc = crc32(0, chunk.data() + 4, uInt(chunk.size() - 4));
    for (int i = 3; i >= 0; --i) chunk.push_back(uint8_t(crc >> (8 * i)));
    Bytes withText(plain.size() + chunk.size());
    std::copy(plain.begin(), plain.begin() + 33, withText.begin());
    std::copy(chunk.begin(), chunk.end(), withText.begin() + 33);
    std::copy(plain.begin() + 33, plain.end(), withText.begin() + 33 + long(chunk.size()));
    for (const Bytes* bytes : {&plain, static_cast<const Bytes*>(&withText)}) {
        Put("t.png", *bytes);
        TextureGLES11 tex;
        ASSERT_TRUE(tex.LoadFromPNG("t.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, 0));
        EXPECT_EQ(tex.GetFormat(), Texture::FORMAT_RGBA8888);
        EXPECT_EQ(StoredPixel(tex, 0, 0), (std::vector<uint8_t>{10, 11, 12, 0}));
        EXPECT_EQ(StoredPixel(tex, 1, 0), (std::vector<uint8_t>{20, 21, 22, 128}));
    }
}

TEST_F(TextureBadFileTest, GreySixteenBitAndPalettePngsLoadAsRgbOrRgba)
{
    const struct {
        const char* szCase;
        Bytes bytes;
        Texture::Format eFormat;
        std::vector<uint8_t> first;
    } cases[] = {
        {"grey 8", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 9}), Texture::FORMAT_RGB888, {7, 7, 7}},
        {"grey 1", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 1, {1, 0}), Texture::FORMAT_RGB888, {255, 255, 255}},
        {"grey alpha",
         MakePng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {50, 60}),
         Texture::FORMAT_RGBA8888,
         {50, 50, 50, 60}},
        {"grey 16", MakePng(1, 1, PNG_COLOR_TYPE_GRAY, 16, {0x1234}), Texture::FORMAT_RGB888, {0x12, 0x12, 0x12}},
        {"rgba 16",
         MakePng(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0xFF00, 0x8000, 0x0100, 0xABCD}),
         Texture::FORMAT_RGBA8888,
         {0xFF, 0x80, 0x01, 0xAB}},
        {"palette 2-bit",
         MakePng(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {2, 1, 0}, {10, 11, 12, 20, 21, 22, 30, 31, 32}),
         Texture::FORMAT_RGB888,
         {30, 31, 32}},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.szCase;
        Put("x.png", c.bytes);
        TextureGLES11 tex;
        ASSERT_TRUE(tex.LoadFromPNG("x.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, 0)) << c.szCase;
        EXPECT_EQ(tex.GetFormat(), c.eFormat) << c.szCase;
        EXPECT_EQ(StoredPixel(tex, 0, 0), c.first) << c.szCase;
    }
}

TEST_F(TextureBadFileTest, FailedLoadThroughTheManagerShowsTheMissingImageAndIsNotCached)
{
    Put("broken.png", Bytes{'x'});
    ZUL::sptr<Texture> a =
        Manager().CreateTexture("broken.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_UPLOAD, false, nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetWidth(), 32u);
    EXPECT_TRUE(a->IsInVRAM());
    EXPECT_EQ(CountLines("Failed to load texture: broken.png"), 1);
    EXPECT_EQ(Manager().FindCached("broken.png"), nullptr);
    // Once the file is mended a new request loads it.
    Put("broken.png", MakeRgbaPng(2, 2, Bytes(16, 1)));
    ZUL::sptr<Texture> b =
        Manager().CreateTexture("broken.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_UPLOAD, false, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->GetWidth(), 2u);
    EXPECT_EQ(Manager().FindCached("BROKEN.png"), b.get());
}

}  // namespace
}  // namespace gfxtest
