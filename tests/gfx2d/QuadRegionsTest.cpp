// A large quad drawn as the regions of its texture that hold pixels: the
// picture on the screen is the whole quad's, pixel for pixel, wherever the
// quad stands (fractions of a pixel, partly off the screen) and at the
// scales the game draws its layers at; the transparent rest is not drawn and
// the opaque parts are drawn unblended, as the pixel tally counts them. A
// quad the regions cannot stand for is left to its caller. The tally's own
// arithmetic: a triangle's area clipped to a rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Gfx2DTestSupport.h"
#include "gfx/2D/GFX_QuadRegions.h"
#include "gfx/common/GFX_PixelTally.h"
#include "gfx/common/GFX_TextureCoverage.h"

namespace gfx2dtest {
namespace {

using gfx::PixelTally;
using gfx::Quad2D;
using gfx::QuadRegions;
using gfx::Texture;
using math::Fixed;

class QuadRegionsTest : public Gfx2DTest {
protected:
    // A 64 x 64 layer: clear rows 0-19, a translucent cloud in rows 20-27,
    // hills of scattered translucent and transparent texels in rows 34-41,
    // opaque ground from row 44; every texel's colour its own, so that a
    // texel read in the wrong place shows.
    ZUL::sptr<Texture> LayerPicture()
    {
        std::vector<uint8_t> rgba(64 * 64 * 4);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = &rgba[size_t(y * 64 + x) * 4];
                p[0] = uint8_t(x * 4);
                p[1] = uint8_t(y * 4);
                p[2] = uint8_t((x * 7 + y * 3) & 255);
                p[3] = 0;
                if (y >= 20 && y < 28 && x >= 10 && x < 40) p[3] = 170;
                if (y >= 34 && y < 42) p[3] = (x + y) % 3 == 0 ? 0 : uint8_t(60 + x);
                if (y >= 44) p[3] = 255;
            }
        }
        const unsigned flags = Texture::FLAG_UPLOAD | Texture::FLAG_KEEP_IN_RAM | Texture::FLAG_COVERAGE;
        return Manager().CreateTexture(64, 64, Texture::FORMAT_RGBA8888, rgba.data(), "layer", flags);
    }
    // A 64 x 64 backdrop of varied colours without alpha, under the layer
    // (drawn unblended).
    ZUL::sptr<Texture> Backdrop()
    {
        std::vector<uint8_t> rgb(64 * 64 * 3);
        for (size_t i = 0; i < 64 * 64; ++i) {
            rgb[i * 3] = uint8_t(i * 13);
            rgb[i * 3 + 1] = uint8_t(i / 64 * 4);
            rgb[i * 3 + 2] = uint8_t(200 - i % 64);
        }
        return Manager().CreateTexture(64, 64, Texture::FORMAT_RGB888, rgb.data(), "backdrop", 1);
    }
};

TEST_F(QuadRegionsTest, TheRegionsDrawTheWholeQuadsPictureWhereverItStands)
{
    QueueDraw draw;
    ZUL::sptr<Texture> layer = LayerPicture();
    ASSERT_NE(nullptr, layer->GetCoverage());
    bool opaqueRegion = false;
    for (int i = 0; i < layer->GetCoverage()->GetCount(); ++i) opaqueRegion |= layer->GetCoverage()->GetRect(i).bOpaque;
    EXPECT_TRUE(opaqueRegion);
    Quad2D backdrop(Backdrop());
    // Made blank and given its picture after, as the flight's layers make
    // their tiles: its material is settled when its vertices are first built,
    // in the regions' first frame.
    Quad2D tile(Fx(0), Fx(0));
    tile.SetTexture(layer, true);
    QuadRegions regions;
    // The regions are placed by the 2D pass's projection when they are
    // submitted; here drawables submit before the pass, which keeps the
    // projection of the frame before.
    draw.Frame([] {});
    // Whole pixels, fractions of one, off the top-left; at the size drawn,
    // a hair under it (a projection in 16.16), one and a half times and the
    // large screen's 1024/480.
    const int32_t xs[] = {
        0, 0x4000, 0x8000, 0xC000, 3 * 0x10000 + 0x8000, -17 * 0x10000 - 0x4CCD, 40 * 0x10000 + 0x2000};
    const int32_t ys[] = {0, 0x8000, -9 * 0x10000 - 0xC000, 30 * 0x10000 + 0x4CCD};
    const int32_t scales[] = {0x10000, 0xFFEF, 0x18000, 139810};
    int compared = 0;
    for (int32_t scale : scales) {
        for (int32_t y : ys) {
            for (int32_t x : xs) {
                tile.SetPos(Fixed::FromRaw(x), Fixed::FromRaw(y));
                tile.m_vScale = math::Vec2D(Fixed::FromRaw(scale), Fixed::FromRaw(scale));
                tile.MarkDirty();
                bool drawn = false;
                draw.Frame([&] {
                    backdrop.Render();
                    drawn = regions.Render(tile);
                });
                ASSERT_TRUE(drawn);
                const std::vector<uint8_t> inRegions = m_pGL->ReadPixels();
                draw.Frame([&] {
                    backdrop.Render();
                    tile.Render();
                });
                EXPECT_EQ(m_pGL->ReadPixels(), inRegions)
                    << "at " << x / 65536.0 << "," << y / 65536.0 << " scaled " << scale / 65536.0;
                ++compared;
            }
        }
    }
    EXPECT_EQ(112, compared);
}

TEST_F(QuadRegionsTest, FewerPixelsAreDrawnAndTheGroundUnblended)
{
    QueueDraw draw;
    Quad2D tile(LayerPicture());
    QuadRegions regions;
    draw.Frame([] {});  // the 2D pass's projection, for the regions
    PixelTally::SetOn(true);
    PixelTally::Reset();
    draw.Frame([&] { tile.Render(); });
    const double whole = PixelTally::Blended() + PixelTally::Opaque();
    EXPECT_EQ(0.0, PixelTally::Opaque());
    PixelTally::Reset();
    draw.Frame([&] { regions.Render(tile); });
    PixelTally::SetOn(false);
    // The cells of rows 48-63 are opaque; those of rows 0-15 empty, not drawn.
    EXPECT_GT(PixelTally::Opaque(), 0.0);
    EXPECT_LT(PixelTally::Blended() + PixelTally::Opaque(), whole);
}

TEST_F(QuadRegionsTest, QuadsTheRegionsCannotStandForAreLeftToTheCaller)
{
    QueueDraw draw;
    ZUL::sptr<Texture> layer = LayerPicture();
    QuadRegions regions;
    const std::vector<std::function<void(Quad2D&)>> changes = {
        [](Quad2D& q) { q.m_bFlipHorizontal = true; },
        [](Quad2D& q) { q.m_bFlipVertical = true; },
        [](Quad2D& q) { q.m_fRotation = Fixed::FromRaw(1000); },
        [](Quad2D& q) { q.SetAlpha(static_cast<unsigned char>(200)); },
        [](Quad2D& q) { q.m_bScissor = true; },
        [](Quad2D& q) { q.SetDepth(3); },
        [](Quad2D& q) { q.UseSubImage(0, 0, 32, 32, true); },
        [](Quad2D& q) { q.m_vScale = math::Vec2D(Fixed::FromRaw(0x8000), Fixed::FromRaw(0x8000)); },
        [](Quad2D& q) { q.ForceWorldMatrix(math::Matrix4::IDENTITY); },
    };
    int i = 0;
    for (const auto& change : changes) {
        Quad2D tile(layer);
        change(tile);
        tile.MarkDirty();
        bool drawn = true;
        draw.Frame([&] { drawn = regions.Render(tile); });
        EXPECT_FALSE(drawn) << "change " << i++;
    }
    // Without coverage, or with no queue taking drawables.
    Quad2D plain(Backdrop());
    bool drawn = true;
    draw.Frame([&] { drawn = regions.Render(plain); });
    EXPECT_FALSE(drawn);
    Quad2D tile(layer);
    gfx::RenderQueue* queue = gfx::RenderQueue::m_pActive;
    gfx::RenderQueue::m_pActive = nullptr;
    EXPECT_FALSE(regions.Render(tile));
    gfx::RenderQueue::m_pActive = queue;
}

TEST_F(QuadRegionsTest, TheTallyCountsTheAreaOnTheScreenClippedToItAndToTheScissor)
{
    QueueDraw draw;
    // The 2D pass maps 0..63.5 onto the 64 pixels: 64/63.5 pixels a unit.
    const double s = 64.0 / 63.5;
    Quad2D q(Backdrop());
    q.SetSize(Fx(20), Fx(10));
    q.SetPos(Fixed::FromRaw(5 * 0x10000 + 0x8000), Fx(7));
    q.MarkDirty();
    PixelTally::SetOn(true);
    PixelTally::Reset();
    draw.Frame([&] { q.Render(); });
    EXPECT_NEAR(20 * s * 10 * s, PixelTally::Opaque(), 0.5);
    EXPECT_EQ(0.0, PixelTally::Blended());
    // Half of it off the left edge.
    q.SetPos(Fx(-10), Fx(7));
    PixelTally::Reset();
    draw.Frame([&] { q.Render(); });
    EXPECT_NEAR(10 * s * 10 * s, PixelTally::Opaque(), 0.5);
    // Under a scissor of 4 x 3 pixels inside it, and translucent.
    q.SetPos(Fx(10), Fx(10));
    q.SetColor(255, 255, 255, 100);
    q.m_bScissor = true;
    q.m_aScissorRect[0] = 12;
    q.m_aScissorRect[1] = 12;
    q.m_aScissorRect[2] = 4;
    q.m_aScissorRect[3] = 3;
    q.MarkDirty();
    PixelTally::Reset();
    draw.Frame([&] { q.Render(); });
    PixelTally::SetOn(false);
    EXPECT_NEAR(12.0, PixelTally::Blended(), 1e-6);
    EXPECT_EQ(0.0, PixelTally::Opaque());
}

TEST(PixelTallyAreaTest, ATrianglesAreaInsideARectangle)
{
    const double t[6] = {0, 0, 10, 0, 0, 10};
    struct {
        double x0, y0, x1, y1, area;
    } const cases[] = {
        {0, 0, 100, 100, 50},   // wholly inside
        {0, 0, 5, 5, 25},       // the square lies inside the triangle
        {5, 0, 10, 10, 12.5},   // the corner right of x = 5
        {20, 20, 30, 30, 0},    // apart
        {-5, 2, 100, 4, 14.0},  // a band: widths 8 down to 6 over 2 rows
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.area, PixelTally::ClippedArea(t, c.x0, c.y0, c.x1, c.y1), 1e-9)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
}

}  // namespace
}  // namespace gfx2dtest
