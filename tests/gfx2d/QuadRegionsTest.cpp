// A large quad drawn as the regions of its texture that hold pixels: the
// picture on the screen is the whole quad's, pixel for pixel, wherever the
// quad stands (fractions of a pixel, partly off the screen) and at the
// scales the game draws its layers at; the transparent rest is not drawn and
// the opaque parts are drawn unblended, as the pixel tally counts them. A
// quad the regions cannot stand for is left to its caller. The tally's own
// arithmetic: a triangle's area clipped to a rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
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
    // A 64 x 64 picture whose every texel's colour is its own, so that a
    // texel read in the wrong place shows; its alpha from p_alpha(x, y).
    ZUL::sptr<Texture> Picture(const std::string& p_sName, int p_iBlueX, int p_iBlueY,
                               const std::function<uint8_t(int, int)>& p_alpha)
    {
        std::vector<uint8_t> rgba(64 * 64 * 4);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = &rgba[size_t(y * 64 + x) * 4];
                p[0] = uint8_t(x * 4);
                p[1] = uint8_t(y * 4);
                p[2] = uint8_t((x * p_iBlueX + y * p_iBlueY) & 255);
                p[3] = p_alpha(x, y);
            }
        }
        const unsigned flags = Texture::FLAG_UPLOAD | Texture::FLAG_KEEP_IN_RAM | Texture::FLAG_COVERAGE;
        return Manager().CreateTexture(64, 64, Texture::FORMAT_RGBA8888, rgba.data(), p_sName.c_str(), flags);
    }
    // A 64 x 64 layer: clear rows 0-19, a translucent cloud in rows 20-27,
    // hills of scattered translucent and transparent texels in rows 34-41,
    // opaque ground from row 44.
    ZUL::sptr<Texture> LayerPicture()
    {
        return Picture("layer", 7, 3, [](int x, int y) {
            if (y >= 44) return uint8_t(255);
            if (y >= 34 && y < 42) return (x + y) % 3 == 0 ? uint8_t(0) : uint8_t(60 + x);
            return y >= 20 && y < 28 && x >= 10 && x < 40 ? uint8_t(170) : uint8_t(0);
        });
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
    // A 64 x 64 picture that holds pixels in a small part of it, as a wheel's
    // segment does: texels 22-41 x 4-29 shown (translucent at the sides, opaque
    // in the middle, a few of alpha 0 among them); every other texel of alpha 0
    // but of a colour of its own, which would show if it were drawn unblended.
    ZUL::sptr<Texture> SegmentPicture(int p_iShownRight = 42)
    {
        return Picture("segment" + std::to_string(p_iShownRight), 5, 11, [p_iShownRight](int x, int y) {
            if (!(x >= 22 && x < p_iShownRight && y >= 4 && y < 30 && (x * y) % 7 != 0)) return uint8_t(0);
            return x >= 26 && x < 38 ? uint8_t(255) : uint8_t(40 + 5 * y);
        });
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

TEST_F(QuadRegionsTest, ATurnedPictureClippedToItsShownTexelsDrawsTheSamePixelsAndFewer)
{
    QueueDraw draw;
    ZUL::sptr<Texture> segment = SegmentPicture();
    ASSERT_NE(nullptr, segment->GetCoverage());
    const gfx::CoverageRect& shown = segment->GetCoverage()->GetShown();
    EXPECT_EQ(22, shown.x0);
    EXPECT_EQ(4, shown.y0);
    EXPECT_EQ(42, shown.x1);
    EXPECT_EQ(30, shown.y1);
    Quad2D backdrop(Backdrop());
    // No frame before the first: the quad is submitted under another
    // projection than the 2D pass's, which draws it.
    // Turned about the picture's centre as a wheel turns its segments: by
    // its own rotation or by a world matrix (with a flip, and at 1.5 times
    // its size), over whole and fractional positions.
    const int32_t angles[] = {0, 0x4000, 0x1921F, 0x3243F, 0x6487E, 0x9000};  // radians in 16.16
    const int32_t xs[] = {32 * 0x10000, 28 * 0x10000 + 0x6000};
    struct Way {
        bool bMatrix;
        bool bFlip;
        int32_t iScale;
    } const ways[] = {{false, false, 0x10000}, {true, false, 0x10000}, {true, true, 0x10000}, {false, false, 0x18000}};
    int clipped = 0, compared = 0;
    for (const Way& way : ways) {
        for (int32_t angle : angles) {
            for (int32_t x : xs) {
                const Fixed scale = Fixed::FromRaw(way.iScale);
                const auto place = [&](Quad2D& p_rQuad) {
                    p_rQuad.SetHotSpot(Fx(32), Fx(32));
                    p_rQuad.m_bFlipHorizontal = way.bFlip;
                    if (way.bMatrix) {
                        math::Matrix4 turn;
                        turn.RotateZMatrix(Fixed::FromRaw(angle));
                        math::Matrix4 size;
                        size.ScaleMatrix(scale, scale, Fx(1));
                        math::Matrix4 world = turn * size;
                        world.SetTranslation(Fixed::FromRaw(x), Fx(31), Fx(0));
                        p_rQuad.ForceWorldMatrix(world);
                    } else {
                        p_rQuad.SetPos(Fixed::FromRaw(x), Fx(31));
                        p_rQuad.m_fRotation = Fixed::FromRaw(angle);
                        p_rQuad.m_vScale = math::Vec2D(scale, scale);
                    }
                    p_rQuad.MarkDirty();
                };
                Quad2D quad(segment);
                place(quad);
                PixelTally::SetOn(true);
                PixelTally::Reset();
                bool clip = false;
                draw.Frame([&] {
                    backdrop.Render();
                    clip = QuadRegions::ClipToShown(quad);
                    quad.Render();
                });
                const double part = PixelTally::Blended();
                const std::vector<uint8_t> clippedPixels = m_pGL->ReadPixels();
                Quad2D whole(segment);
                place(whole);
                PixelTally::Reset();
                draw.Frame([&] {
                    backdrop.Render();
                    whole.Render();
                });
                PixelTally::SetOn(false);
                const char* how = way.bMatrix ? (way.bFlip ? "matrix, flipped" : "matrix") : "rotation";
                EXPECT_TRUE(clip) << how << " at " << angle / 65536.0;
                EXPECT_EQ(m_pGL->ReadPixels(), clippedPixels)
                    << how << " turned " << angle / 65536.0 << " at " << x / 65536.0 << " scaled " << scale.Raw();
                // The shown texels fill an eighth of the quad: the clipped
                // draw shades under three quarters of the whole one's pixels
                // at any turn.
                EXPECT_LT(part, 0.75 * PixelTally::Blended()) << how << " turned " << angle / 65536.0;
                clipped += clip ? 1 : 0;
                ++compared;
            }
        }
    }
    EXPECT_EQ(48, compared);
    EXPECT_EQ(48, clipped);
}

TEST_F(QuadRegionsTest, AClipToTheShownTexelsKeepsWithinTheScissorAndLeavesOtherQuadsAlone)
{
    QueueDraw draw;
    // The scissor the batch reads when it draws the quad, after a frame.
    struct Rect {
        short x, y, w, h;
    };
    const auto drawn = [&](Quad2D& p_rQuad, bool& p_rClip) {
        draw.Frame([&] { p_rClip = QuadRegions::ClipToShown(p_rQuad); });
        Rect r{};
        p_rQuad.GetScissorRect(r.x, r.y, r.w, r.h);
        return r;
    };
    // Inside a scissor the quad has: the clip lies within it.
    {
        Quad2D quad(SegmentPicture());
        quad.SetPos(Fx(10), Fx(10));
        SetScissor(quad, 30, 0, 8, 64);
        quad.MarkDirty();
        bool clip = false;
        const Rect r = drawn(quad, clip);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(quad.m_bScissor);
        EXPECT_EQ(30, r.x);
        EXPECT_EQ(8, r.w);
        // Rows 4-29 of the picture, four texels round them and a pixel more
        // (the 2D pass maps 63.5 units onto 64 pixels).
        EXPECT_LE(r.y, 10 + 4 - 4);
        EXPECT_GE(r.y + r.h, 10 + 30 + 4);
        EXPECT_LT(r.h, 40);
    }
    // Without a scissor of its own: the box on the screen, columns 22-41 and
    // rows 4-29 and four texels round them.
    {
        Quad2D quad(SegmentPicture());
        quad.SetPos(Fx(10), Fx(10));
        quad.MarkDirty();
        bool clip = false;
        const Rect r = drawn(quad, clip);
        ASSERT_TRUE(clip);
        EXPECT_LE(r.x, 10 + 22 - 4);
        EXPECT_GE(r.x + r.w, 10 + 42 + 4);
        EXPECT_LT(r.w, 34);
        EXPECT_LT(r.h, 40);
    }
    // Shown texels that reach an edge take the whole side: a sample there may
    // wrap round to the other edge.
    {
        Quad2D quad(SegmentPicture(64));
        quad.SetPos(Fx(10), Fx(0));
        quad.MarkDirty();
        bool clip = false;
        const Rect r = drawn(quad, clip);
        ASSERT_TRUE(clip);
        // Texels 22-63 alone would start at pixel 27.
        EXPECT_LE(r.x, 10 - 4);
        EXPECT_EQ(64, r.x + r.w);
    }
    // Drawn at half its size: marked, but drawn on the whole screen.
    {
        Quad2D quad(SegmentPicture());
        quad.SetPos(Fx(10), Fx(10));
        quad.m_vScale = math::Vec2D(Fixed::FromRaw(0x8000), Fixed::FromRaw(0x8000));
        quad.MarkDirty();
        bool clip = false;
        const Rect r = drawn(quad, clip);
        EXPECT_TRUE(clip);
        EXPECT_EQ(0, r.x);
        EXPECT_EQ(0, r.y);
        EXPECT_EQ(64, r.w);
        EXPECT_EQ(64, r.h);
    }
    // Quads it cannot clip keep their scissor and material.
    const std::vector<std::function<void(Quad2D&)>> changes = {
        [](Quad2D& q) { q.UseSubImage(0, 0, 32, 32, true); },
        [](Quad2D& q) { q.SetDepth(3); },
        [this](Quad2D& q) { q.SetMaterial(Quad2D(Backdrop()).GetMaterial()); },
    };
    int i = 0;
    for (const auto& change : changes) {
        Quad2D quad(SegmentPicture());
        quad.SetPos(Fx(10), Fx(10));
        change(quad);
        quad.MarkDirty();
        bool clip = true;
        drawn(quad, clip);
        EXPECT_FALSE(clip) << "change " << i;
        EXPECT_FALSE(quad.m_bScissor) << "change " << i;
        EXPECT_FALSE(quad.m_bClipToShown) << "change " << i++;
    }
    // A picture without alpha, or without coverage; no queue.
    Quad2D plain(Backdrop());
    EXPECT_FALSE(QuadRegions::ClipToShown(plain));
    Quad2D quad(SegmentPicture());
    gfx::RenderQueue* queue = gfx::RenderQueue::m_pActive;
    gfx::RenderQueue::m_pActive = nullptr;
    EXPECT_FALSE(QuadRegions::ClipToShown(quad));
    gfx::RenderQueue::m_pActive = queue;
    EXPECT_FALSE(quad.m_bScissor);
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
    SetScissor(q, 12, 12, 4, 3);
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
