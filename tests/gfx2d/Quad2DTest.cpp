// The textured quad: its vertex block under each placement (position,
// hotspot, scale, rotation, flips, world matrix in 2D and 3D), texture
// coordinates of sub-images, the default-material choice, alpha bytes,
// picking, submission, and a headless draw of the block.
#include <GLES/gl.h>

#include "Gfx2DTestSupport.h"
#include "gfx/common/GFX_TextureManager.h"

namespace gfx2dtest {
namespace {

using gfx::Quad2D;
using gfx::Texture;
using math::Fixed;
using ZUL::sptr;

class Quad2DTest : public Gfx2DTest {
protected:
    sptr<Texture> Tex(const char* p_szName, unsigned p_w, unsigned p_h, Texture::Format p_eFormat)
    {
        std::vector<uint8_t> px(size_t(p_w) * p_h * 4, 0xFF);
        return Manager().CreateTexture(p_w, p_h, p_eFormat, px.data(), p_szName, 1 | 4);
    }
};

struct Corner {
    int x, y;
};

// Exact unless a tolerance in raw units is given (the sine table is not
// exact at a quarter turn).
void ExpectCorners(const Quad2D& p_q, const Corner (&p_c)[4], int p_iTolerance = 0)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p_q.GetVerts()[i].x.Raw(), p_c[i].x * 65536, p_iTolerance) << "vertex " << i;
        EXPECT_NEAR(p_q.GetVerts()[i].y.Raw(), p_c[i].y * 65536, p_iTolerance) << "vertex " << i;
    }
}

TEST_F(Quad2DTest, PlacementByPositionHotspotScaleAndRotation)
{
    Quad2D q(Fx(100), Fx(40));
    q.SetPos(Fx(10), Fx(20));
    q.GetBoundingBox();
    ExpectCorners(q, {{10, 20}, {110, 20}, {110, 60}, {10, 60}});

    q.SetHotSpot(Fx(50), Fx(20));
    q.GetBoundingBox();
    ExpectCorners(q, {{-40, 0}, {60, 0}, {60, 40}, {-40, 40}});

    q.m_vScale = math::Vec2D(Fx(2), Fixed::FromRaw(0x8000));
    q.MarkDirty();
    q.GetBoundingBox();
    ExpectCorners(q, {{-90, 10}, {110, 10}, {110, 30}, {-90, 30}});

    // A quarter turn clockwise on screen (y down): (x, y) -> (-y, x).
    q.m_vScale = math::Vec2D(Fx(1), Fx(1));
    q.m_fRotation = Fixed::FromRaw(102943);
    q.MarkDirty();
    const gfx::Box& b = q.GetBoundingBox();
    ExpectCorners(q, {{30, -30}, {30, 70}, {-10, 70}, {-10, -30}}, 128);
    EXPECT_NEAR(b.minX.Raw(), -10 * 65536, 128);
    EXPECT_NEAR(b.maxY.Raw(), 70 * 65536, 128);
}

TEST_F(Quad2DTest, FlippedHotspotPivotsOnTheMirroredPoint)
{
    Quad2D q(Fx(100), Fx(10));
    q.SetHotSpot(Fx(10), Fx(0));
    q.m_bFlipHorizontal = true;
    q.m_bFlipHotSpot = true;
    q.MarkDirty();
    q.GetBoundingBox();
    EXPECT_EQ(q.GetVerts()[0].x.Raw(), -90 * 65536);
    q.m_bFlipHotSpot = false;
    q.MarkDirty();
    q.GetBoundingBox();
    EXPECT_EQ(q.GetVerts()[0].x.Raw(), -10 * 65536);
    // Only the texture is mirrored: vertex 0 carries (uR, vT).
    EXPECT_EQ(q.GetVerts()[0].u.Raw(), 65536);
    EXPECT_EQ(q.GetVerts()[0].v.Raw(), 0);
    EXPECT_EQ(q.GetVerts()[1].u.Raw(), 0);
    q.m_bFlipVertical = true;
    q.MarkDirty();
    q.GetBoundingBox();
    EXPECT_EQ(q.GetVerts()[0].v.Raw(), 65536);
    EXPECT_EQ(q.GetVerts()[2].u.Raw(), 0);
    EXPECT_EQ(q.GetVerts()[2].v.Raw(), 0);
}

TEST_F(Quad2DTest, WorldMatrixPlacementIn2DAnd3D)
{
    Quad2D q(Fx(16), Fx(8));
    math::Matrix4 m;
    q.SetWorldMatrix(m.TranslationMatrix(Fx(50), Fx(20), Fx(0)));
    EXPECT_TRUE(q.UsesWorldMatrix());
    q.GetBoundingBox();
    ExpectCorners(q, {{50, 20}, {66, 20}, {66, 28}, {50, 28}});
    q.m_b3D = true;
    q.MarkDirty();
    q.GetBoundingBox();
    ExpectCorners(q, {{50, 28}, {66, 28}, {66, 20}, {50, 20}});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q.GetVerts()[i].z.Raw(), 0);
    q.SetWorldMatrix(m.TranslationMatrix(Fx(50), Fx(20), Fx(7)));
    q.GetBoundingBox();
    EXPECT_EQ(q.GetVerts()[3].z.Raw(), 7 * 65536);
    // With a hotspot the corners go round it through the matrix columns.
    q.m_b3D = false;
    q.SetHotSpot(Fx(8), Fx(4));
    q.GetBoundingBox();
    ExpectCorners(q, {{42, 16}, {58, 16}, {58, 24}, {42, 24}});
    EXPECT_EQ(q.GetVerts()[3].z.Raw(), 0);
    // SetPos with the same position still leaves world-matrix mode.
    q.SetPos(q.GetPos());
    EXPECT_FALSE(q.UsesWorldMatrix());
    // The fast box uses the matrix whatever the mode, and leaves the quad dirty.
    const gfx::Box& fast = q.GetBoundingBoxFast();
    EXPECT_EQ(fast.minX.Raw(), 42 * 65536);
    EXPECT_EQ(fast.maxY.Raw(), 24 * 65536);
    EXPECT_TRUE(q.IsDirty());
}

TEST_F(Quad2DTest, SubImagesAndTheirTextureCoordinates)
{
    sptr<Texture> tex = Tex("sheet", 64, 32, Texture::FORMAT_RGBA8888);
    Quad2D q(tex);
    EXPECT_EQ(q.GetWidth().Raw(), 64 * 65536);
    q.UseSubImage(16, 8, 32, 16, true);
    EXPECT_EQ(q.GetUVMin().x.Raw(), 16384);
    EXPECT_EQ(q.GetUVMin().y.Raw(), 16384);
    EXPECT_EQ(q.GetUVMax().x.Raw(), 49152);
    EXPECT_EQ(q.GetUVMax().y.Raw(), 49152);
    EXPECT_EQ(q.GetWidth().Raw(), 32 * 65536);
    // The stored rectangle again changes nothing, whatever resize says.
    q.SetSize(Fx(5), Fx(5));
    q.UseSubImage(16, 8, 32, 16, true);
    EXPECT_EQ(q.GetWidth().Raw(), 5 * 65536);
    int x, y, w, h;
    q.GetSubImage(&x, &y, &w, &h);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(h, 16);
    q.GetBoundingBox();
    EXPECT_EQ(q.GetVerts()[2].u.Raw(), 49152);
    Quad2D other(tex);
    other.CopyTexCoords(q);
    EXPECT_EQ(other.GetUVMin().x.Raw(), 16384);
}

TEST_F(Quad2DTest, SubImageEdgesFromExtremeRectanglesWrapWithoutOverflow)
{
    // Glyph rectangles come from font files. The far edge x + w is a 32-bit
    // sum that wraps; as 16.16 it keeps its low 16 bits as whole pixels, so
    // 17 + 0x7fffffff = -2^31 + 16 stands for 16 pixels: 16 / 64 of the width.
    sptr<Texture> tex = Tex("sheet", 64, 32, Texture::FORMAT_RGBA8888);
    const struct {
        int start, size;
        int32_t u;  // far edge over the 64-pixel width, 16.16
        int32_t v;  // the same rectangle down the 32-pixel height
    } cases[] = {
        {17, INT32_MAX, 16 * 65536 / 64, 16 * 65536 / 32},
        {-5, INT32_MIN, -5 * 65536 / 64, -5 * 65536 / 32},
        {INT32_MAX, 1, 0, 0},
        {INT32_MIN, -1, -65536 / 64, -65536 / 32},
    };
    for (const auto& c : cases) {
        for (bool fast : {false, true}) {
            Quad2D q(tex);
            if (fast) {
                q.UseSubImageFast(c.start, c.start, c.size, c.size);
            } else {
                q.UseSubImage(c.start, c.start, c.size, c.size, true);
            }
            EXPECT_EQ(q.GetUVMax().x.Raw(), c.u) << c.start << " " << c.size << " " << fast;
            EXPECT_EQ(q.GetUVMax().y.Raw(), c.v) << c.start << " " << c.size << " " << fast;
        }
    }
}

struct MaterialCase {
    Texture::Format format;
    uint8_t alpha;
    bool scissor;
    const char* key;
};

TEST_F(Quad2DTest, DefaultMaterialFollowsAlphaFormatAndScissor)
{
    const MaterialCase cases[] = {
        {Texture::FORMAT_RGB565, 255, false, Quad2D::kMatDefault},
        {Texture::FORMAT_RGB565, 200, false, Quad2D::kMatBlend},
        {Texture::FORMAT_RGB565, 255, true, Quad2D::kMatScissor},
        {Texture::FORMAT_RGB565, 200, true, Quad2D::kMatBlendScissor},
        {Texture::FORMAT_RGBA4444, 255, false, Quad2D::kMatBlend},
        {Texture::FORMAT_RGBA8888, 255, true, Quad2D::kMatBlendScissor},
    };
    int n = 0;
    for (const MaterialCase& c : cases) {
        std::string name = "t" + std::to_string(n++);
        Quad2D q(Tex(name.c_str(), 4, 4, c.format));
        q.SetAlpha(c.alpha);
        // Writers of the scissor flag settle the material themselves.
        q.m_bScissor = c.scissor;
        q.CalculateMaterial();
        EXPECT_EQ(q.GetDefaultMaterial(), Mat(c.key)) << c.key;
        EXPECT_EQ(q.GetMaterial()->GetParent(), Mat(c.key)) << c.key;
        EXPECT_EQ(q.GetMaterial()->textures[0].get(), q.GetTexture());
    }
    // Untextured quads share the default instance and carry the white texture.
    Quad2D a(Fx(4), Fx(4)), b(Fx(8), Fx(8));
    EXPECT_EQ(a.GetMaterial(), b.GetMaterial());
    EXPECT_STREQ(a.GetMaterial()->textures[0]->GetName(), "__s_white");
    EXPECT_EQ(a.GetMaterial()->textures[0]->GetWidth(), 32u);
    // A quad from no file holds the white texture itself and blends.
    Quad2D c(nullptr, Texture::FORMAT_FROM_FILE);
    EXPECT_EQ(c.GetDefaultMaterial(), Mat(Quad2D::kMatBlend));
    // A caller's instance switches the choice off until the default is asked for.
    sptr<gfx::MaterialInstance> own(Mat(Quad2D::kMatScissor)->CreateInstance());
    Quad2D d(Tex("own", 4, 4, Texture::FORMAT_RGB565));
    d.SetMaterial(own);
    d.SetAlpha(uint8_t(10));
    d.GetBoundingBox();
    EXPECT_EQ(d.GetMaterial(), own);
    EXPECT_EQ(own->textures[0].get(), d.GetTexture());
    d.UseDefaultMaterial();
    EXPECT_EQ(d.GetMaterial()->GetParent(), Mat(Quad2D::kMatBlend));
}

TEST_F(Quad2DTest, MaterialSwitchKeepsTextureAndSampler)
{
    Quad2D q(Tex("s", 4, 4, Texture::FORMAT_RGB565));
    q.GetMaterial()->samplers[0] = gfx::SamplerState{1, 2, 1, 1};
    sptr<gfx::MaterialInstance> before = q.GetMaterial();
    q.SetAlpha(uint8_t(100));
    q.GetBoundingBox();
    EXPECT_NE(q.GetMaterial(), before);
    EXPECT_EQ(q.GetMaterial()->samplers[0].wrapV, 2);
    EXPECT_EQ(q.GetMaterial()->textures[0].get(), q.GetTexture());
}

TEST_F(Quad2DTest, AlphaBytesAndColourComparisons)
{
    Quad2D q(Fx(4), Fx(4));
    const struct {
        int raw;
        int alpha;
    } cases[] = {{65536, 255}, {32768, 127}, {98304, 126}, {0, 0}};
    for (const auto& c : cases) {
        q.SetAlpha(Fixed::FromRaw(c.raw));
        EXPECT_EQ(q.GetColor().a, c.alpha) << c.raw;
    }
    q.SetColor(1, 2, 3, 4);
    q.GetBoundingBox();
    EXPECT_FALSE(q.IsDirty());
    q.SetColor(1, 2, 3, 4);
    EXPECT_FALSE(q.IsDirty());
    q.SetColorFast(gfx::Color4b{1, 2, 3, 4});
    EXPECT_TRUE(q.IsDirty());
    q.GetBoundingBox();
    EXPECT_EQ(q.GetVerts()[3].g, 2);
    EXPECT_EQ(q.GetVerts()[3].a, 4);
}

TEST_F(Quad2DTest, TransparentQuadsAreNotSubmitted)
{
    RecordingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    Quad2D q(Fx(4), Fx(4));
    q.Render();
    q.SetAlpha(uint8_t(0));
    q.Render();
    gfx::RenderQueue::m_pActive = nullptr;
    ASSERT_EQ(queue.m_lAdded.size(), 1u);
    EXPECT_EQ(queue.m_lAdded[0], &q);
    EXPECT_EQ(q.GetPrimitiveType(), gfx::PRT_QUADS);
    EXPECT_EQ(q.BatchGetVertexDataSize(), 96u);
    const uint16_t want[6] = {2, 1, 0, 0, 3, 2};
    EXPECT_EQ(0, std::memcmp(q.BatchGetIndexData(), want, sizeof want));
}

TEST_F(Quad2DTest, PickingLooksThroughTheTexture)
{
    // Left half transparent, right half opaque, kept in RAM.
    std::vector<uint8_t> px(8 * 4 * 4, 0xFF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px[size_t((y * 8 + x) * 4 + 3)] = 0;
    sptr<Texture> tex = Manager().CreateTexture(8, 4, Texture::FORMAT_RGBA8888, px.data(), "half", 1 | 4);
    Quad2D q(tex);
    q.m_vScale = math::Vec2D(Fx(2), Fx(2));
    EXPECT_TRUE(q.IsPixelTransparent(2, 2));
    EXPECT_FALSE(q.IsPixelTransparent(12, 2));
    EXPECT_FALSE(q.IsPixelTransparent(-1, 2));
    EXPECT_FALSE(q.IsPixelTransparent(16, 2));
    EXPECT_FALSE(q.IsPixelTransparent(3, 8));
    q.m_bFlipHorizontal = true;
    EXPECT_FALSE(q.IsPixelTransparent(2, 2));
    EXPECT_TRUE(q.IsPixelTransparent(12, 2));
}

TEST_F(Quad2DTest, MissingMaterialsLeaveAQuadThatNeverCrashes)
{
    gfx::Quad2D::ForgetCachedMaterials();
    gfx::MaterialManager::m_pInstance = nullptr;
    Quad2D a(Fx(4), Fx(4));
    EXPECT_FALSE(a.GetMaterial());
    a.SetAlpha(uint8_t(3));
    a.m_bScissor = true;
    a.GetBoundingBox();
    a.UseSubImage(0, 0, 2, 2, true);
    EXPECT_FALSE(a.IsPixelTransparent(1, 1));
    Quad2D b(Tex("x", 4, 4, Texture::FORMAT_RGB565));
    EXPECT_EQ(b.GetTexture()->GetWidth(), 4u);
    gfx::MaterialManager::m_pInstance = m_pMaterials.get();
}

TEST_F(Quad2DTest, HeadlessDrawThroughTheQueueOfARotatedFlippedQuadMatchesItsPixels)
{
    QueueDraw draw;
    // A 2x2 texture: red top-left, green top-right, blue bottom-left, white bottom-right.
    uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Quad2D q(Manager().CreateTexture(2, 2, Texture::FORMAT_RGBA8888, rgba, "corners", 1));
    q.SetSize(Fx(20), Fx(20));
    q.SetPos(Fx(32), Fx(32));
    q.SetHotSpot(Fx(10), Fx(10));
    q.m_bFlipHorizontal = true;
    q.MarkDirty();
    draw.Frame([&] { q.Render(); });
    // Flipped: green on the left, red on the right of the top row.
    EXPECT_EQ(m_pGL->Pixel(25, 25), (zoqtest::RGBA{0, 255, 0, 255}));
    EXPECT_EQ(m_pGL->Pixel(38, 25), (zoqtest::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(m_pGL->Pixel(25, 38), (zoqtest::RGBA{255, 255, 255, 255}));
    EXPECT_EQ(m_pGL->Pixel(5, 5), (zoqtest::RGBA{0, 0, 0, 255}));

    // A quarter turn clockwise: the top row (green, red) now runs down the right side.
    q.m_fRotation = Fixed::FromRaw(102943);
    q.MarkDirty();
    draw.Frame([&] { q.Render(); });
    EXPECT_EQ(m_pGL->Pixel(38, 25), (zoqtest::RGBA{0, 255, 0, 255}));
    EXPECT_EQ(m_pGL->Pixel(38, 38), (zoqtest::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(m_pGL->Pixel(25, 25), (zoqtest::RGBA{255, 255, 255, 255}));
    EXPECT_EQ(m_pGL->Pixel(25, 38), (zoqtest::RGBA{0, 0, 255, 255}));
    // The tint multiplies; a half-transparent tint blends over the black screen.
    q.SetColor(255, 0, 255);
    draw.Frame([&] { q.Render(); });
    EXPECT_EQ(m_pGL->Pixel(25, 25), (zoqtest::RGBA{255, 0, 255, 255}));
    q.SetColor(255, 255, 255, 128);
    draw.Frame([&] { q.Render(); });
    const zoqtest::RGBA half = m_pGL->Pixel(25, 25);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.g, 128, 2);
    // A scissored quad is clipped to its rectangle (top-left origin).
    q.SetColor(255, 255, 255, 255);
    SetScissor(q, 0, 0, 32, 64);
    q.MarkDirty();
    draw.Frame([&] { q.Render(); });
    EXPECT_EQ(m_pGL->Pixel(25, 25), (zoqtest::RGBA{255, 255, 255, 255}));
    EXPECT_EQ(m_pGL->Pixel(38, 38), (zoqtest::RGBA{0, 0, 0, 255}));
}

}  // namespace
}  // namespace gfx2dtest
