// Loading textures from PNG, ZUT and RLE files: format choice, storage size,
// pixel conversion, colour key, opacity mask and the missing-texture fallback.
#include <png.h>

#include "TextureTestSupport.h"

namespace gfxtest {
namespace {

using gfx::Texture;
using gfx::TextureGLES11;

Bytes Rgba(std::initializer_list<uint8_t> p_bytes)
{
    // Each group of four values is one pixel, in red, green, blue, alpha order, so the 16 values
    // of the first test make a 2 x 2 image.
    return Bytes(p_bytes);
}

// A w x h RGBA image whose pixel (x, y) is (x, y, x + y, 255 - x).
Bytes Gradient(unsigned p_uiW, unsigned p_uiH)
{
    Bytes out;
    // Pixels are appended row by row from the top. The casts wrap at 256, but the largest image
    // built here is 100 x 60, where x + y reaches only 158, so no two pixels are equal and one
    // stored in the wrong place shows up.
    for (unsigned y = 0; y < p_uiH; ++y)
        for (unsigned x = 0; x < p_uiW; ++x) {
            out.push_back(uint8_t(x));
            out.push_back(uint8_t(y));
            out.push_back(uint8_t(x + y));
            out.push_back(uint8_t(255 - x));
        }
    return out;
}

class TextureLoadTest : public TextureTest {};

TEST_F(TextureLoadTest, ZutTwinIsPreferredAndThePngIsNeverDecoded)
{
    // These bytes are no PNG, so a decoder given them could not return the payload checked below.
    // The request names the .png, and only the .zut beside it holds usable pixels.
    Put("art/tile.png", Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g'});
    ZutFields f;
    f.uiWidth = f.uiHeight = f.uiTexWidth = f.uiTexHeight = 2;
    f.uiCode = 3;
    const Bytes payload = Rgba({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Put("art/tile.zut", MakeZut(f, payload));
    TextureGLES11 tex;
    EXPECT_TRUE(tex.Load("art/tile.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, nullptr));
    EXPECT_EQ(CountLines("PNG error"), 0);
    // The texture keeps the path that was asked for, even though its pixels came from the .zut.
    EXPECT_STREQ(tex.GetName(), "art/tile.png");
    EXPECT_EQ(tex.GetFormat(), Texture::FORMAT_RGBA8888);
    // Two stored pixels of 4 bytes each make a row of 8 bytes, so the whole payload is the 16
    // bytes compared below.
    EXPECT_EQ(tex.GetPitch(), 8u);
    ASSERT_TRUE(tex.IsInRAM());
    EXPECT_EQ(Bytes(tex.GetPixels(), tex.GetPixels() + 16), payload);
    EXPECT_NE(tex.GetGLName(), 0u);
}

TEST_F(TextureLoadTest, CompressedZutOfCode3IsRgba8888WhenTheFileFormatIsRequested)
{
    ZutFields f;
    f.uiWidth = 3;
    f.uiHeight = 2;
    f.uiTexWidth = 4;
    f.uiTexHeight = 2;
    f.uiCode = 3;
    f.bCompress = true;
    // The payload covers the stored 4 x 2 texture, not the 3 x 2 image: 4 * 2 * 4 = 32 bytes. The
    // fourth column is therefore part of the file, and the loader has to give it back unchanged.
    const Bytes payload = Gradient(4, 2);
    Put("c.zut", MakeZut(f, payload));
    TextureGLES11 tex;
    ASSERT_TRUE(
        tex.Load("c.zut", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM | Texture::FLAG_UPLOAD, nullptr));
    EXPECT_EQ(tex.GetFormat(), Texture::FORMAT_RGBA8888);
    EXPECT_EQ(tex.GetWidth(), 3u);
    EXPECT_EQ(tex.GetTexWidth(), 4u);
    EXPECT_EQ(Bytes(tex.GetPixels(), tex.GetPixels() + payload.size()), payload);
    // The image fills 3 of the 4 stored columns. In 16.16 fixed point 3 / 4 is 0.75 * 65536 =
    // 49152, which is 0xC000.
    EXPECT_EQ(tex.GetUExtent(), math::Fixed::FromRaw(0xC000));
    EXPECT_TRUE(tex.IsInVRAM());
}

TEST_F(TextureLoadTest, ZutFormatCodesMapToTextureFormats)
{
    // Code 9 stands for a code outside the mapped ones. The load still succeeds, and the format
    // stays FORMAT_FROM_FILE, so a true result alone does not tell a caller that the format is
    // known.
    const struct {
        uint32_t uiCode;
        Texture::Format eFormat;
    } cases[] = {{0, Texture::FORMAT_RGBA5551}, {1, Texture::FORMAT_RGBA4444},  {2, Texture::FORMAT_RGB565},
                 {3, Texture::FORMAT_RGBA8888}, {4, Texture::FORMAT_ZUT_CODE4}, {5, Texture::FORMAT_ZUT_CODE5},
                 {9, Texture::FORMAT_FROM_FILE}};
    for (const auto& c : cases) {
        ZutFields f;
        f.uiWidth = f.uiHeight = f.uiTexWidth = f.uiTexHeight = 2;
        f.uiCode = c.uiCode;
        // 16 bytes are enough for 2 x 2 pixels at 4 bytes each, the largest pixel size in the
        // table, so one payload serves each code.
        Put("f.zut", MakeZut(f, Bytes(16, 0x55)));
        TextureGLES11 tex;
        ASSERT_TRUE(tex.LoadFromZUT("f.zut", Texture::FORMAT_FROM_FILE, 0, 0)) << c.uiCode;
        EXPECT_EQ(tex.GetFormat(), c.eFormat) << c.uiCode;
    }
}

// A ZUT texture of 100 x 60 stored as 100 x 64: the RAM copy counts the
// stored texture, the upload counts it at the format's bits per pixel (4 for
// format 12, none for format 13), and the pads divide by the next powers of two.
TEST_F(TextureLoadTest, FootprintsAndPadsFollowTheStoredTexture)
{
    // Code 0 has 2 bytes per pixel and gives 12800 bytes in both places, and code 3 has 4 and
    // gives 25600. Code 5 counts nothing in RAM and 100 * 64 * 4 / 8 = 3200 once uploaded, while
    // code 4 counts nothing in either place.
    const struct {
        uint32_t uiCode;
        unsigned uiRam;
        unsigned uiVram;
    } cases[] = {{0, 100 * 64 * 2, 100 * 64 * 2}, {3, 100 * 64 * 4, 100 * 64 * 4}, {5, 0, 100 * 64 * 4 / 8}, {4, 0, 0}};
    for (const auto& c : cases) {
        ZutFields f;
        f.uiWidth = 100;
        f.uiHeight = 60;
        f.uiTexWidth = 100;
        f.uiTexHeight = 64;
        f.uiCode = c.uiCode;
        // The payload has the size of the 4-byte case, 25600 bytes, for each code, so the
        // footprints expected below follow from the format and the stored size and not from the
        // length of the file.
        Put("p.zut", MakeZut(f, Bytes(100 * 64 * 4, 0x11)));
        TextureGLES11 tex;
        ASSERT_TRUE(tex.LoadFromZUT("p.zut", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, 0)) << c.uiCode;
        EXPECT_EQ(tex.GetRAMFootprint(), c.uiRam) << c.uiCode;
        EXPECT_EQ(tex.GetVRAMFootprint(), 0u) << c.uiCode;
        EXPECT_EQ(tex.GetPadX().Raw(), 51200) << c.uiCode;  // 100 / 128
        EXPECT_EQ(tex.GetPadY().Raw(), 61440) << c.uiCode;  // 60 / 64
        // The load asked only for the RAM copy, so the video count was still 0. This call passes
        // FLAG_UPLOAD without FLAG_KEEP_IN_RAM, which is why the RAM count has to drop to 0 as the
        // video count appears.
        tex.UploadToVRAM(Texture::FLAG_UPLOAD, 0);
        EXPECT_EQ(tex.GetVRAMFootprint(), c.uiVram) << c.uiCode;
        EXPECT_EQ(tex.GetRAMFootprint(), 0u) << c.uiCode;
        // glGetError may have several recorded flags to hand back, one per call. Looping until
        // none is left keeps an error raised by one format's upload from showing up in a later
        // case.
        while (glGetError() != GL_NO_ERROR) {}
    }
}

TEST_F(TextureLoadTest, PngIsPaddedToPowersOfTwoRepeatingTheLastColumnAndRow)
{
    Put("p.png", MakeRgbaPng(100, 60, Gradient(100, 60)));
    TextureGLES11 tex;
    ASSERT_TRUE(tex.Load("p.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, nullptr));
    EXPECT_EQ(tex.GetTexWidth(), 128u);
    EXPECT_EQ(tex.GetTexHeight(), 64u);
    EXPECT_EQ(tex.GetFormat(), Texture::FORMAT_RGBA8888);
    // The pitch follows the padded width, 128 * 4 = 512, and not the image's 100 * 4 = 400. Code
    // that steps through rows by the image width would drift.
    EXPECT_EQ(tex.GetPitch(), 512u);
    // This checks a pixel inside the image against the gradient: 7, 5, 7 + 5 = 12 and 255 - 7 =
    // 248. The loop below compares such pixels with themselves, so it is the padding that the loop
    // tests.
    EXPECT_EQ(StoredPixel(tex, 7, 5), (std::vector<uint8_t>{7, 5, 12, 248}));
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 128; ++x) {
            // Coordinates past the image are clamped to its last column and row, so the stored
            // corner (127, 63) has to equal pixel (99, 59).
            const unsigned sx = x < 100 ? x : 99, sy = y < 60 ? y : 59;
            ASSERT_EQ(StoredPixel(tex, x, y), StoredPixel(tex, sx, sy)) << x << "," << y;
        }
}

// Interlaced or not, RGBA or RGB, each pixel lands where the plain image
// puts it, and the padding repeats the last column and row.
TEST_F(TextureLoadTest, InterlacedPngsStoreEveryPixelWhereThePlainOnesDo)
{
    struct Case {
        const char* szCase;
        int iColorType;
        unsigned uiChannels;
        bool bInterlaced;
        Texture::Format eFormat;
    };
    const Case cases[] = {
        {"rgba interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 4, true, Texture::FORMAT_RGBA8888},
        {"rgb interlaced", PNG_COLOR_TYPE_RGB, 3, true, Texture::FORMAT_RGB888},
        {"rgb plain", PNG_COLOR_TYPE_RGB, 3, false, Texture::FORMAT_RGB888},
    };
    // Interlaced PNGs are sent in passes laid out on 8 x 8 blocks. Neither 13 nor 11 is a multiple
    // of 8, so the passes end in partial blocks at the right and bottom edges, and both sides need
    // padding to 16.
    const unsigned w = 13, h = 11;
    for (const Case& c : cases) {
        // Pixel (x, y) holds (x, y, x + y[, 255 - x]).
        std::vector<uint32_t> samples;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                // There is one sample per channel, so a pixel adds three entries and the RGBA case
                // adds the alpha as a fourth. The largest sum is 12 + 10 = 22, so the narrowing
                // casts used for the expected bytes lose nothing.
                samples.insert(samples.end(), {x, y, x + y});
                if (c.uiChannels == 4) samples.push_back(255 - x);
            }
        Put("i.png", MakePng(w, h, c.iColorType, 8, samples, {}, {}, c.bInterlaced));
        TextureGLES11 tex;
        ASSERT_TRUE(tex.LoadFromPNG("i.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, 0)) << c.szCase;
        ASSERT_EQ(tex.GetFormat(), c.eFormat) << c.szCase;
        ASSERT_EQ(tex.GetTexWidth(), 16u) << c.szCase;
        ASSERT_EQ(tex.GetTexHeight(), 16u) << c.szCase;
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 16; ++x) {
                // The expected value is computed from the clamped coordinates and not read back
                // from the texture, so image and padding are both checked. For RGBA, stored pixel
                // (15, 15) must be that of (12, 10): 12, 10, 22, 243.
                const unsigned sx = x < w ? x : w - 1, sy = y < h ? y : h - 1;
                std::vector<uint8_t> want = {uint8_t(sx), uint8_t(sy), uint8_t(sx + sy)};
                if (c.uiChannels == 4) want.push_back(uint8_t(255 - sx));
                ASSERT_EQ(StoredPixel(tex, x, y), want) << c.szCase << " at " << x << "," << y;
            }
    }
}

TEST_F(TextureLoadTest, PngPitchRoundsUpForRgb)
{
    std::vector<uint32_t> samples(5 * 1 * 3, 200);
    Put("rgb.png", MakePng(5, 1, PNG_COLOR_TYPE_RGB, 8, samples));
    TextureGLES11 tex;
    ASSERT_TRUE(tex.LoadFromPNG("rgb.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, 0));
    EXPECT_EQ(tex.GetFormat(), Texture::FORMAT_RGB888);
    EXPECT_EQ(tex.GetTexWidth(), 8u);
    // Five columns are padded to 8, and 8 pixels of 3 bytes take 24 bytes. The row is not widened
    // further to suit an alignment.
    EXPECT_EQ(tex.GetPitch(), 24u);
    // Column 6 lies in the padding and repeats column 4, the last one of the image.
    EXPECT_EQ(StoredPixel(tex, 6, 0), (std::vector<uint8_t>{200, 200, 200}));
}

// SetColor's packing of each format, with its rounding (truncation) and the
// 5:5:5:1 alpha threshold.
TEST(TextureSetColor, PacksEachFormat)
{
    // The 16-bit formats are stored low byte first. For the RGBA5551 rows, red 0xFF gives 31 << 11
    // = 0xF800, green 0x80 gives 16 << 6 = 0x0400 and blue 0x3F gives 7 << 1 = 0x000E. Together
    // they make 0xFC0E, held as 0E FC, and an alpha of 129 sets the last bit to give 0F FC.
    const struct {
        Texture::Format eFormat;
        uint8_t r, g, b, a;
        std::vector<uint8_t> expected;
    } cases[] = {
        {Texture::FORMAT_RGBA4444, 0xFF, 0x80, 0x3F, 0x1F, {0x31, 0xF8}},  // F8 31
        {Texture::FORMAT_RGBA4444, 0x0F, 0x10, 0xF7, 0xFF, {0xFF, 0x01}},  // b & 0xF0 keeps the high nibble
        {Texture::FORMAT_RGBA5551, 0xFF, 0x80, 0x3F, 128, {0x0E, 0xFC}},   // alpha 128 gives bit 0
        {Texture::FORMAT_RGBA5551, 0xFF, 0x80, 0x3F, 129, {0x0F, 0xFC}},   // alpha 129 gives 1
        {Texture::FORMAT_RGB565, 0xFF, 0x80, 0x3F, 0, {0x07, 0xFC}},
        {Texture::FORMAT_RGB888, 1, 2, 3, 4, {1, 2, 3}},
        {Texture::FORMAT_RGBA8888, 1, 2, 3, 4, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> buf(16, 0xEE);
        // With a pitch of 8, pixel (1, 1) starts 8 bytes in plus one pixel. That is byte 10 for
        // the 2-byte formats, 11 for RGB888 and 12 for RGBA8888, which ends exactly at the 16
        // bytes of the buffer. The 0xEE filling makes a byte that was not written visible.
        Texture::SetColor(buf.data(), c.eFormat, 8, 1, 1, c.r, c.g, c.b, c.a);
        std::vector<uint8_t> got(buf.begin() + 8 + long(c.expected.size()),
                                 buf.begin() + 8 + 2 * long(c.expected.size()));
        EXPECT_EQ(got, c.expected) << "format " << c.eFormat;
    }
    std::vector<uint8_t> untouched(8, 0xEE);
    // SetColor leaves the buffer alone for this format, so a caller gets neither a pixel nor a
    // sign that none was written.
    Texture::SetColor(untouched.data(), Texture::FORMAT_ZUT_CODE5, 4, 0, 0, 1, 2, 3, 4);
    EXPECT_EQ(untouched, std::vector<uint8_t>(8, 0xEE));
}

TEST_F(TextureLoadTest, ExplicitFormatsAreHeldIn16Bits)
{
    Put("px.png", MakeRgbaPng(1, 1, Rgba({0xFF, 0x80, 0x3F, 0x1F})));
    // Asking for RGBA8888 yields RGBA4444 and asking for RGB888 yields RGB565. Full 8-bit channels
    // remain only when FORMAT_FROM_FILE is asked, so callers must read the held format back before
    // they step through the pixels.
    const struct {
        Texture::Format eAsked, eHeld;
        std::vector<uint8_t> pixel;
    } cases[] = {
        {Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA4444, {0x31, 0xF8}},
        {Texture::FORMAT_RGBA5551, Texture::FORMAT_RGBA5551, {0x0E, 0xFC}},
        {Texture::FORMAT_RGB565, Texture::FORMAT_RGB565, {0x07, 0xFC}},
        {Texture::FORMAT_RGB888, Texture::FORMAT_RGB565, {0x07, 0xFC}},
        {Texture::FORMAT_RGBA8888, Texture::FORMAT_RGBA4444, {0x31, 0xF8}},
        {Texture::FORMAT_FROM_FILE, Texture::FORMAT_RGBA8888, {0xFF, 0x80, 0x3F, 0x1F}},
    };
    for (const auto& c : cases) {
        TextureGLES11 tex;
        ASSERT_TRUE(tex.Load("px.png", c.eAsked, Texture::FLAG_KEEP_IN_RAM, nullptr));
        EXPECT_EQ(tex.GetFormat(), c.eHeld) << c.eAsked;
        EXPECT_EQ(tex.GetBpp(), Texture::BppOf(c.eHeld));
        EXPECT_EQ(StoredPixel(tex, 0, 0), c.pixel) << c.eAsked;
    }
}

TEST_F(TextureLoadTest, GetPixelReadsEachFormat)
{
    Put("px.png", MakeRgbaPng(1, 1, Rgba({255, 0, 255, 255})));
    const math::Fixed one = math::FIXED_ONE, zero;
    for (Texture::Format f :
         {Texture::FORMAT_RGBA4444, Texture::FORMAT_RGBA5551, Texture::FORMAT_RGB565, Texture::FORMAT_FROM_FILE}) {
        TextureGLES11 tex;
        ASSERT_TRUE(tex.Load("px.png", f, Texture::FLAG_KEEP_IN_RAM, nullptr));
        gfx::Color4 c = tex.GetPixel(0, 0);
        // A full channel has to come back as exactly FIXED_ONE, whether it was held as 15, 31 or
        // 255. Dividing by 16 or 32 instead of the channel's maximum would fall short of it.
        EXPECT_EQ(c.r, one) << f;
        EXPECT_EQ(c.g, zero) << f;
        EXPECT_EQ(c.b, one) << f;
        // RGB565 holds no alpha, and its pixels read as fully opaque.
        EXPECT_EQ(c.a, one) << f;
    }
}

TEST_F(TextureLoadTest, ColourKeyReplacesTheKeyColourInEveryFormatKeepingAlpha)
{
    Put("k.png", MakeRgbaPng(2, 1, Rgba({255, 0, 255, 200, 10, 20, 30, 255})));
    // The first colour is the one looked for and the second the one put in its place, here magenta
    // turned into green. Neither has an alpha, so the 200 of the matching pixel must survive as
    // far as the format can hold it.
    const Texture::ColorKeyDescription key = {{255, 0, 255}, {0, 255, 0}};
    const struct {
        Texture::Format eAsked;
        // The second pixel does not match and is only packed. In RGB565, 10, 20, 30 become 1, 5,
        // 3, so the value is 0x0800 + 0x00A0 + 0x0003 = 0x08A3, stored as A3 08.
        std::vector<uint8_t> keyed, other;
    } cases[] = {
        {Texture::FORMAT_FROM_FILE, {0, 255, 0, 200}, {10, 20, 30, 255}},
        {Texture::FORMAT_RGBA4444, {0x0C, 0x0F}, {0x1F, 0x01}},  // 0x0F0C: green 15, alpha nibble 12 kept
        {Texture::FORMAT_RGBA5551, {0xC1, 0x07}, {0x87, 0x08}},  // 0x07C1: green 31, alpha bit kept
        {Texture::FORMAT_RGB565, {0xE0, 0x07}, {0xA3, 0x08}},
    };
    for (const auto& c : cases) {
        TextureGLES11 tex;
        ASSERT_TRUE(tex.Load("k.png", c.eAsked, Texture::FLAG_KEEP_IN_RAM, &key));
        EXPECT_EQ(StoredPixel(tex, 0, 0), c.keyed) << c.eAsked;
        EXPECT_EQ(StoredPixel(tex, 1, 0), c.other) << c.eAsked;
    }
}

TEST_F(TextureLoadTest, OpacityMaskCountsAlphaAboveATenthAsOpaque)
{
    // Alpha 25 is 0x1919 in 16.16 (below 0x199A), alpha 26 is 0x1A19 (above).
    Put("m.png",
        MakeRgbaPng(3, 2, Rgba({0, 0, 0, 25, 0, 0, 0, 26, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 0})));
    TextureGLES11 tex;
    ASSERT_TRUE(
        tex.Load("m.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_UPLOAD | Texture::FLAG_OPACITY_MASK, nullptr));
    // Without FLAG_KEEP_IN_RAM the pixels are gone after the upload, so the mask has to be a copy
    // of its own that answers the queries below.
    EXPECT_FALSE(tex.IsInRAM());
    ASSERT_NE(tex.GetOpacityMask(), nullptr);
    EXPECT_TRUE(tex.IsPixelTransparent(0, 0));
    EXPECT_FALSE(tex.IsPixelTransparent(1, 0));
    // This pixel is opaque, and a PNG 3 wide is stored 4 wide with its last column repeated. A
    // query at column 3 answered from the padded storage would therefore say opaque, where the
    // image's own width makes it transparent.
    EXPECT_FALSE(tex.IsPixelTransparent(2, 0));
    EXPECT_TRUE(tex.IsPixelTransparent(0, 1));
    EXPECT_FALSE(tex.IsPixelTransparent(1, 1));
    EXPECT_TRUE(tex.IsPixelTransparent(2, 1));
    // Outside the image: transparent, never a read past the mask.
    EXPECT_TRUE(tex.IsPixelTransparent(3, 0));
    EXPECT_TRUE(tex.IsPixelTransparent(0, 9));
}

TEST_F(TextureLoadTest, OpacityMaskReadsTheAlphaEachFormatHolds)
{
    // One row of alphas 0, 17, 34, 25, 26, 200, 255, then a padded column.
    // Held in 4 bits they are the nibbles 0, 1, 2, 1, 1, 12, 15 (a tenth of 15
    // is 1.5); in 1 bit, set above 128; without alpha, all opaque.
    Put("a.png", MakeRgbaPng(7, 1, Rgba({0, 0,  0, 0, 0, 0,  0, 17, 0, 0,   0, 34, 0, 0,
                                         0, 25, 0, 0, 0, 26, 0, 0,  0, 200, 0, 0,  0, 255})));
    // The pixel with alpha 26 shows that the mask is built from the held pixels and not from the
    // file. It is opaque at 8 bits, but in RGBA4444 it becomes nibble 1, below the limit of 1.5,
    // and in RGBA5551 its bit is clear.
    const struct {
        Texture::Format eAsked;
        const char* szOpaque;  // per pixel: 'o' opaque in the mask, '.' transparent
    } cases[] = {
        {Texture::FORMAT_FROM_FILE, "..o.ooo"},
        {Texture::FORMAT_RGBA4444, "..o..oo"},
        {Texture::FORMAT_RGBA5551, ".....oo"},
        {Texture::FORMAT_RGB565, "ooooooo"},
    };
    for (const auto& c : cases) {
        TextureGLES11 tex;
        ASSERT_TRUE(tex.Load("a.png", c.eAsked, Texture::FLAG_UPLOAD | Texture::FLAG_OPACITY_MASK, nullptr));
        std::string got;
        for (unsigned x = 0; x < 7; ++x) got += tex.IsPixelTransparent(x, 0) ? '.' : 'o';
        EXPECT_EQ(got, c.szOpaque) << c.eAsked;
    }
}

TEST_F(TextureLoadTest, MissingFileFallsBackToTheBuiltInImage)
{
    TextureGLES11 tex;
    // Load reports success although the file is absent, because the built-in picture takes its
    // place. A caller notices the failure only through the log line.
    EXPECT_TRUE(tex.Load("gone.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, nullptr));
    EXPECT_EQ(CountLines("Failed to find texture: gone.png"), 1);
    EXPECT_EQ(tex.GetWidth(), 32u);
    EXPECT_EQ(tex.GetTexHeight(), 32u);
    EXPECT_EQ(tex.GetFormat(), Texture::FORMAT_RGBA8888);
    // The requested FLAG_KEEP_IN_RAM is replaced: the built-in image is uploaded and its flags say
    // just that.
    EXPECT_EQ(tex.GetFlags(), unsigned(Texture::FLAG_UPLOAD));
    EXPECT_EQ(tex.GetUExtent(), math::FIXED_ONE);
    EXPECT_EQ(tex.GetVExtent(), math::FIXED_ONE);
    EXPECT_TRUE(tex.IsInVRAM());
    EXPECT_EQ(tex.GetVRAMFootprint(), 32u * 32u * 4u);
    // The frame is magenta, the field white, all opaque.
    EXPECT_EQ(gfx::missing_texture_png[0], 220);
    EXPECT_EQ(gfx::missing_texture_png[1], 0);
    // The offset leads to column 4 of row 4: (4 * 32 + 4) * 4 = 528 bytes into the array.
    const uint8_t* pField = gfx::missing_texture_png + (4 * 32 + 4) * 4;
    EXPECT_EQ(std::vector<uint8_t>(pField, pField + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    // Alpha is the fourth byte of each pixel, so the loop visits 3, 7 and so on up to 4095, the
    // last of 32 * 32 * 4 bytes.
    for (int i = 3; i < 4096; i += 4) ASSERT_EQ(gfx::missing_texture_png[i], 255);
}

TEST_F(TextureLoadTest, MissingFileLoadsTheMissingTextureImageWhenItExists)
{
    Put("dravik/textures/missing_texture.png", MakeRgbaPng(2, 2, Bytes(16, 7)));
    TextureGLES11 tex;
    EXPECT_TRUE(tex.Load("gone.png", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, nullptr));
    EXPECT_EQ(CountLines("Failed to find texture: gone.png"), 1);
    EXPECT_EQ(tex.GetWidth(), 2u);
    // Unlike the built-in image, this one comes from a file and keeps the flags that were asked
    // for, so its pixels can be read from RAM below.
    EXPECT_EQ(tex.GetFlags(), unsigned(Texture::FLAG_KEEP_IN_RAM));
    EXPECT_EQ(StoredPixel(tex, 1, 1), std::vector<uint8_t>(4, 7));
    // The name stays that of the missing file and does not become the path of the replacement.
    EXPECT_STREQ(tex.GetName(), "gone.png");
}

TEST_F(TextureLoadTest, UpperCaseExtensionRunsNoLoader)
{
    Put("B.PNG", MakeRgbaPng(2, 2, Bytes(16, 7)));
    TextureGLES11 tex;
    // The file exists, so the fallback image does not step in, and the width stays 0 instead of
    // 32. The extension is compared with its case, which leaves no loader to run. The GL name
    // exists all the same, so a non-zero name does not prove that the texture has pixels.
    EXPECT_FALSE(tex.Load("B.PNG", Texture::FORMAT_FROM_FILE, 0, nullptr));
    EXPECT_NE(tex.GetGLName(), 0u);
    EXPECT_EQ(tex.GetWidth(), 0u);
}

TEST_F(TextureLoadTest, RleRunsFillRowsAndTheirPadding)
{
    // Runs count image pixels, as the next test shows, so 3 x 3 needs 9 and this run of 12 has 3
    // left over. The load must still succeed.
    Put("r.rle", MakeRle(3, 3, {{12, 0xABCD}}));
    TextureGLES11 tex;
    ASSERT_TRUE(tex.Load("r.rle", Texture::FORMAT_RGBA8888, Texture::FLAG_KEEP_IN_RAM, nullptr));
    // The requested RGBA8888 has no effect on the format here: RLE pixels are held as 16-bit
    // RGBA4444. Four stored columns of 2 bytes give the pitch of 8.
    EXPECT_EQ(tex.GetFormat(), Texture::FORMAT_RGBA4444);
    EXPECT_EQ(tex.GetTexWidth(), 4u);
    EXPECT_EQ(tex.GetTexHeight(), 4u);
    EXPECT_EQ(tex.GetPitch(), 8u);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 3; ++x) EXPECT_EQ(StoredPixel(tex, x, y), (std::vector<uint8_t>{0xCD, 0xAB}));
}

TEST_F(TextureLoadTest, RleRunsContinueAcrossRowsAndRowPaddingTakesTheCompletingRun)
{
    // Width 3 in storage 4: the run of 2 completes row 0, so its padding is 2.
    Put("r.rle", MakeRle(3, 2, {{1, 1}, {2, 2}, {0, 9}, {3, 3}}));
    TextureGLES11 tex;
    ASSERT_TRUE(tex.LoadFromRLE("r.rle", Texture::FORMAT_FROM_FILE, Texture::FLAG_KEEP_IN_RAM, 0));
    // The run with length 0 writes nothing, so its value 9 appears nowhere. The values fit in the
    // low byte, which is stored first, and the high byte is 0.
    const uint16_t expected[2][3] = {{1, 2, 2}, {3, 3, 3}};
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 3; ++x)
            EXPECT_EQ(StoredPixel(tex, x, y), (std::vector<uint8_t>{uint8_t(expected[y][x]), 0})) << x << "," << y;
}

}  // namespace
}  // namespace gfxtest
