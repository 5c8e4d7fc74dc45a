// Where a picture holds pixels: the rectangles worked out from its alpha by
// cells of 16 texels, each judged with the 2 texels around it (empty, opaque
// or mixed), a band's small gaps and narrow opaque runs drawn as mixed, runs
// merged down the bands and mixed rectangles merged while their bounding box
// adds less than 4096 texels; and the texture that works it out at its upload.
#include <gtest/gtest.h>

#include <vector>

#include "TextureTestSupport.h"
#include "gfx/common/GFX_TextureCoverage.h"

namespace {

using gfx::CoverageRect;
using gfx::TextureCoverage;

// A picture of one alpha, with rectangles of other alphas painted on it.
struct AlphaPicture {
    unsigned w, h;
    std::vector<uint8_t> alpha;
    AlphaPicture(unsigned p_w, unsigned p_h, uint8_t p_a) : w(p_w), h(p_h), alpha(size_t(p_w) * p_h, p_a) {}
    AlphaPicture& Paint(unsigned p_x0, unsigned p_y0, unsigned p_x1, unsigned p_y1, uint8_t p_a)
    {
        for (unsigned y = p_y0; y < p_y1; ++y)
            for (unsigned x = p_x0; x < p_x1; ++x) alpha[size_t(y) * w + x] = p_a;
        return *this;
    }
};

struct ExpectedRect {
    int x0, y0, x1, y1;
    bool bOpaque;
};

struct CoverageCase {
    const char* szName;
    AlphaPicture picture;
    std::vector<ExpectedRect> rects;
};

// The 16 x 16 cells of a 1024 x 1024 picture with one translucent dot in every
// 20th cell across and down: 16 dots, each its own rectangle.
AlphaPicture DotsPicture()
{
    AlphaPicture p(1024, 1024, 0);
    for (unsigned cy = 0; cy < 64; cy += 20)
        for (unsigned cx = 0; cx < 64; cx += 20) p.Paint(cx * 16 + 4, cy * 16 + 4, cx * 16 + 12, cy * 16 + 12, 128);
    return p;
}

TEST(TextureCoverageTest, RectanglesByCellsMarginsGapsAndMerges)
{
    const CoverageCase cases[] = {
        {"all transparent", AlphaPicture(64, 64, 0), {}},
        {"all opaque: one unblended rectangle", AlphaPicture(64, 64, 255), {{0, 0, 64, 64, true}}},
        // Rows 48 on opaque: the band of rows 32-47 reaches rows 48-49 and the
        // band of rows 48-63 rows 46-47, both mixed; rows 64 on opaque.
        {"ground under a clear sky",
         AlphaPicture(160, 96, 0).Paint(0, 48, 160, 96, 255),
         {{0, 32, 160, 64, false}, {0, 64, 160, 96, true}}},
        // DotsPicture in cells 0-1 and 29-31 of 32, 27 empty cells apart: too far to
        // draw the gap, and their bounding box would add 54 cells.
        {"two clouds far apart",
         AlphaPicture(512, 32, 0).Paint(8, 8, 24, 24, 128).Paint(480, 8, 496, 24, 128),
         {{0, 0, 32, 32, false}, {464, 0, 512, 32, false}}},
        // Cells 0-1 and 8-9: a gap of 6 cells (1,536 texels) is drawn.
        {"two clouds near each other",
         AlphaPicture(512, 32, 0).Paint(8, 8, 24, 24, 128).Paint(136, 8, 152, 24, 128),
         {{0, 0, 160, 32, false}}},
        // A rim of 4 translucent texels: the outer cells are mixed, the 14
        // inner cells of bands 1-4 opaque.
        {"an opaque body in a translucent rim",
         AlphaPicture(256, 96, 128).Paint(4, 4, 252, 92, 255),
         {{0, 0, 256, 16, false},
          {0, 16, 16, 80, false},
          {16, 16, 240, 80, true},
          {240, 16, 256, 80, false},
          {0, 80, 256, 96, false}}},
        // Cells 0-4 opaque (cell 5 reaches the translucent texels) beside
        // mixed cells 5-6: too narrow to draw apart.
        {"a narrow opaque run beside a translucent one",
         AlphaPicture(112, 16, 0).Paint(0, 0, 96, 16, 255).Paint(96, 0, 112, 16, 128),
         {{0, 0, 112, 16, false}}},
        {"more rectangles than kept: their bounding box", DotsPicture(), {{0, 0, 976, 976, false}}},
    };
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.szName);
        TextureCoverage coverage;
        ASSERT_TRUE(coverage.Compute(c.picture.alpha.data(), c.picture.w, c.picture.h));
        ASSERT_EQ(int(c.rects.size()), coverage.GetCount());
        for (int i = 0; i < coverage.GetCount(); ++i) {
            const CoverageRect& r = coverage.GetRect(i);
            const ExpectedRect& e = c.rects[size_t(i)];
            EXPECT_EQ(e.x0, r.x0) << i;
            EXPECT_EQ(e.y0, r.y0) << i;
            EXPECT_EQ(e.x1, r.x1) << i;
            EXPECT_EQ(e.y1, r.y1) << i;
            EXPECT_EQ(e.bOpaque, r.bOpaque) << i;
        }
    }
}

TEST(TextureCoverageTest, EveryTexelThatShowsIsInARectangleAndTheyDoNotOverlap)
{
    // Clouds of every alpha at odd places on a picture whose size is not a
    // multiple of the cells.
    AlphaPicture p(203, 77, 0);
    p.Paint(3, 5, 40, 9, 1).Paint(60, 30, 61, 31, 200).Paint(100, 2, 190, 60, 255).Paint(120, 20, 130, 25, 90);
    p.Paint(0, 70, 203, 77, 255).Paint(202, 0, 203, 77, 17);
    TextureCoverage coverage;
    ASSERT_TRUE(coverage.Compute(p.alpha.data(), p.w, p.h));
    for (unsigned y = 0; y < p.h; ++y) {
        for (unsigned x = 0; x < p.w; ++x) {
            int in = 0;
            for (int i = 0; i < coverage.GetCount(); ++i) {
                const CoverageRect& r = coverage.GetRect(i);
                if (x < r.x0 || x >= r.x1 || y < r.y0 || y >= r.y1) continue;
                ++in;
                if (r.bOpaque) {
                    EXPECT_EQ(255, p.alpha[size_t(y) * p.w + x]) << x << "," << y;
                }
            }
            EXPECT_LE(in, 1) << x << "," << y;
            if (p.alpha[size_t(y) * p.w + x] != 0) {
                EXPECT_EQ(1, in) << x << "," << y;
            }
        }
    }
}

TEST(TextureCoverageTest, TheShownRectangleHoldsEveryTexelAboveZeroToTheTexel)
{
    struct {
        const char* szName;
        AlphaPicture picture;
        ExpectedRect shown;  // x0 == x1: none
    } const cases[] = {
        {"transparent", AlphaPicture(40, 30, 0), {0, 0, 0, 0, false}},
        {"one texel at the top-left", AlphaPicture(40, 30, 0).Paint(0, 0, 1, 1, 1), {0, 0, 1, 1, false}},
        {"one texel at the bottom-right", AlphaPicture(40, 30, 0).Paint(39, 29, 40, 30, 255), {39, 29, 40, 30, false}},
        {"two apart", AlphaPicture(40, 30, 0).Paint(5, 20, 6, 21, 9).Paint(30, 3, 33, 4, 200), {5, 3, 33, 21, false}},
        {"opaque", AlphaPicture(7, 5, 255), {0, 0, 7, 5, false}},
    };
    for (const auto& c : cases) {
        TextureCoverage coverage;
        ASSERT_TRUE(coverage.Compute(c.picture.alpha.data(), c.picture.w, c.picture.h)) << c.szName;
        const CoverageRect& r = coverage.GetShown();
        EXPECT_EQ(c.shown.x0, r.x0) << c.szName;
        EXPECT_EQ(c.shown.y0, r.y0) << c.szName;
        EXPECT_EQ(c.shown.x1, r.x1) << c.szName;
        EXPECT_EQ(c.shown.y1, r.y1) << c.szName;
    }
    // A failed computation leaves none.
    TextureCoverage coverage;
    const AlphaPicture opaque(4, 4, 255);
    ASSERT_TRUE(coverage.Compute(opaque.alpha.data(), 4, 4));
    EXPECT_FALSE(coverage.Compute(opaque.alpha.data(), 0, 4));
    EXPECT_EQ(coverage.GetShown().x0, coverage.GetShown().x1);
}

TEST(TextureCoverageTest, NoPictureNoRectangles)
{
    TextureCoverage coverage;
    const uint8_t a[1] = {255};
    EXPECT_FALSE(coverage.Compute(nullptr, 1, 1));
    EXPECT_FALSE(coverage.Compute(a, 0, 1));
    EXPECT_FALSE(coverage.Compute(a, 1, 0));
    std::vector<uint8_t> wide(4097, 255);
    EXPECT_FALSE(coverage.Compute(wide.data(), 4097, 1));
    EXPECT_EQ(0, coverage.GetCount());
}

class TextureCoverageLoadTest : public gfxtest::TextureTest {};

TEST_F(TextureCoverageLoadTest, WorkedOutAtTheUploadOfAPictureWithAlphaWhenAskedFor)
{
    // 32 x 32: the top half transparent, the bottom half opaque.
    std::vector<uint8_t> rgba(32 * 32 * 4, 0);
    for (size_t i = 16 * 32; i < 32 * 32; ++i) rgba[i * 4 + 3] = rgba[i * 4] = 255;
    const unsigned asked = gfx::Texture::FLAG_UPLOAD | gfx::Texture::FLAG_KEEP_IN_RAM | gfx::Texture::FLAG_COVERAGE;
    ZUL::sptr<gfx::Texture> t =
        Manager().CreateTexture(32, 32, gfx::Texture::FORMAT_RGBA8888, rgba.data(), "half", asked);
    ASSERT_NE(nullptr, t->GetCoverage());
    // The cells of rows 0-15 and 16-31 each reach 2 texels into the other half.
    ASSERT_EQ(1, t->GetCoverage()->GetCount());
    EXPECT_EQ(0, t->GetCoverage()->GetRect(0).y0);
    EXPECT_FALSE(t->GetCoverage()->GetRect(0).bOpaque);
    // Not asked for, or a picture without alpha: none.
    ZUL::sptr<gfx::Texture> plain = Manager().CreateTexture(32, 32, gfx::Texture::FORMAT_RGBA8888, rgba.data(), "plain",
                                                            asked & ~unsigned(gfx::Texture::FLAG_COVERAGE));
    EXPECT_EQ(nullptr, plain->GetCoverage());
    std::vector<uint8_t> rgb(32 * 32 * 3, 9);
    ZUL::sptr<gfx::Texture> solid =
        Manager().CreateTexture(32, 32, gfx::Texture::FORMAT_RGB888, rgb.data(), "rgb", asked);
    EXPECT_EQ(nullptr, solid->GetCoverage());
}

TEST_F(TextureCoverageLoadTest, ReadsTheAlphaOfA16BitPicture)
{
    // Held in RGBA4444: alpha nibble 15 is opaque, 0 empty, anything between
    // translucent, whatever the 8-bit alpha it came from.
    const struct {
        uint8_t a;
        int iCount;
        bool bOpaque;
    } cases[] = {{255, 1, true}, {240, 1, true}, {239, 1, false}, {16, 1, false}, {15, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        std::vector<uint8_t> held(32 * 32 * 2);
        for (unsigned y = 0; y < 32; ++y)
            for (unsigned x = 0; x < 32; ++x)
                gfx::Texture::SetColor(held.data(), gfx::Texture::FORMAT_RGBA4444, 64, x, y, 0, 0, 0, c.a);
        ZUL::sptr<gfx::Texture> t = Manager().CreateTexture(
            32, 32, gfx::Texture::FORMAT_RGBA4444, held.data(), "held",
            gfx::Texture::FLAG_UPLOAD | gfx::Texture::FLAG_KEEP_IN_RAM | gfx::Texture::FLAG_COVERAGE);
        ASSERT_NE(nullptr, t->GetCoverage()) << int(c.a);
        ASSERT_EQ(c.iCount, t->GetCoverage()->GetCount()) << int(c.a);
        if (c.iCount == 1) {
            EXPECT_EQ(c.bOpaque, t->GetCoverage()->GetRect(0).bOpaque) << int(c.a);
        }
    }
}

}  // namespace
