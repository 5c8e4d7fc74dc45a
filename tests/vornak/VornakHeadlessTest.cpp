// Vornak sprites drawn through the render queue on Mesa's OpenGL ES 1.1 and
// read back: a packed sprite of atlas sub-images flipped, rotated, tinted and
// clipped, a keyframed sprite whose depth sort decides the overlaps, and an
// effect drawn between the quads before it and those after.
#include <functional>

#include "VornakTestSupport.h"
#include "pfx/PFX_Emitter.h"
#include "pfx/PFX_EmitterBatch.h"
#include "gfx/common/GFX_MaterialInstance.h"

namespace vnktest {
namespace {

using gfx2dtest::QueueDraw;
using math::Fixed;
using math::Vec2D;
using zoqtest::RGBA;

const RGBA kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kYellow{255, 255, 0, 255};

// w x h pixels of one colour.
gfxtest::Bytes Solid(int p_w, int p_h, const RGBA& p_c)
{
    gfxtest::Bytes b;
    for (int i = 0; i < p_w * p_h; ++i) b.insert(b.end(), {p_c.r, p_c.g, p_c.b, p_c.a});
    return b;
}

struct Probe {
    int x, y;
    RGBA colour;
};

class VornakHeadlessTest : public VornakTest {};

// An 8x4 atlas: on the left a 4x4 picture of 2x2 corners (red, green / blue,
// white), on the right a 4x4 yellow block. Node "pic" shows the picture
// five times over at (12, 12) (a 20x20 square, 10x10 corners); node "bar"
// shows the block twice over at (40, 40). The sprite's hotspot and position
// are both (32, 32), so flips and turns happen about the screen's centre.
TEST_F(VornakHeadlessTest, PackedSubImagesFlippedRotatedTintedAndClipped)
{
    gfxtest::Bytes atlas(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const RGBA c = x >= 4 ? kYellow : y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
            uint8_t* p = &atlas[(y * 8 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    Put("art/packed.png", gfxtest::MakeRgbaPng(8, 4, atlas));
    auto node = [](const char* p_sz, int p_atlasX, int p_scale, int p_x, int p_y) {
        WNode n = Quad(p_sz, "art/packed.png");
        n.atlasX = int16_t(p_atlasX);
        n.atlasY = 0;
        n.width = 4;
        n.height = 4;
        n.matrix[0] = n.matrix[5] = Fx(p_scale);
        n.matrix[12] = Fx(p_x);
        n.matrix[13] = Fx(p_y);
        return n;
    };
    WFile f;
    WAnim a = Anim("a", 1);
    a.frames[0].hotspotX = a.frames[0].hotspotY = Fx(32);
    a.frames[0].nodes = {node("pic", 0, 5, 12, 12), node("bar", 4, 2, 40, 40)};
    a.frames[0].nodes[0].color[0] = 128;  // the picture's red channel halved by its node colour
    f.anims.push_back(a);
    PutSprite("packed.vnkb", WritePacked(f));

    QueueDraw draw;
    Sprite s("packed.vnkb", nullptr);
    s.m_vPos = Vec2D(Fixed(32), Fixed(32));
    const RGBA halfRed{128, 0, 0, 255}, halfWhite{128, 255, 255, 255};
    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<Probe> probes;
    } cases[] = {
        {"as drawn",
         [] {},
         {{14, 14, halfRed},
          {30, 14, kGreen},
          {14, 30, kBlue},
          {30, 30, halfWhite},
          {10, 20, kBlack},
          {34, 20, kBlack},
          {20, 34, kBlack},
          {42, 42, kYellow},
          {46, 46, kYellow},
          {49, 44, kBlack},
          {38, 44, kBlack}}},
        // Mirrored about x = 32: the picture spans 32..52 with red on the right.
        {"flipped",
         [&] { s.m_bFlipX = 1; },
         {{34, 14, kGreen},
          {50, 14, halfRed},
          {34, 30, halfWhite},
          {50, 30, kBlue},
          {30, 20, kBlack},
          {54, 20, kBlack},
          {18, 44, kYellow},
          {22, 46, kYellow},
          {42, 44, kBlack},
          {14, 44, kBlack}}},
        // A quarter turn clockwise about (32, 32): (x, y) goes to (64 - y, x).
        {"rotated",
         [&] { s.m_fRotation = Fixed::FromRaw(102944); },
         {{50, 14, halfRed},
          {50, 30, kGreen},
          {34, 14, kBlue},
          {34, 30, halfWhite},
          {30, 20, kBlack},
          {20, 14, kBlack},
          {18, 42, kYellow},
          {22, 46, kYellow},
          {42, 44, kBlack}}},
        // Node colour under the sprite's tint: 128 x 100 / 255 = 50, 255 x 100 / 255 = 100.
        {"tinted",
         [&] {
             s.m_bTint = 1;
             s.m_color = gfx::Color4b{100, 200, 255, 255};
         },
         {{14, 14, RGBA{50, 0, 0, 255}},
          {30, 14, RGBA{0, 200, 0, 255}},
          {14, 30, RGBA{0, 0, 255, 255}},
          {30, 30, RGBA{50, 200, 255, 255}},
          {44, 44, RGBA{100, 200, 0, 255}},
          {10, 20, kBlack}}},
        // Clipped to x 0..21, y 0..63: the left column of the picture only.
        {"clipped",
         [&] { s.SetClip(true, 0, 0, 22, 64); },
         {{14, 14, halfRed}, {20, 14, halfRed}, {14, 30, kBlue}, {23, 14, kBlack}, {30, 30, kBlack}, {44, 44, kBlack}}},
        // All four: flipped, then turned, (x, y) goes to (64 - y, 64 - x);
        // tinted; clipped to x 42..63, which keeps green above red only.
        {"all four",
         [&] {
             s.m_bFlipX = 1;
             s.m_fRotation = Fixed::FromRaw(102944);
             s.m_bTint = 1;
             s.m_color = gfx::Color4b{100, 200, 255, 255};
             s.SetClip(true, 42, 0, 22, 64);
         },
         {{44, 34, RGBA{0, 200, 0, 255}},
          {50, 40, RGBA{0, 200, 0, 255}},
          {44, 44, RGBA{50, 0, 0, 255}},
          {50, 50, RGBA{50, 0, 0, 255}},
          {40, 36, kBlack},
          {40, 46, kBlack},
          {54, 44, kBlack},
          {20, 20, kBlack},
          {44, 30, kBlack}}},
    };
    for (Case& c : cases) {
        s.m_bFlipX = 0;
        s.m_fRotation = Fixed();
        s.m_bTint = 0;
        s.SetClip(false, 0, 0, 0, 0);
        c.set();
        s.m_bNodesValid = 0;
        s.UpdateNodes();
        draw.Frame([&] { s.Render(Sprite::RENDER_ALL, nullptr, nullptr); });
        for (const Probe& p : c.probes)
            EXPECT_EQ(m_pGL->Pixel(p.x, p.y), p.colour) << c.what << " at " << p.x << "," << p.y;
    }
}

// Three 16x16 squares overlapping along the diagonal, listed blue, red, green
// in the file. Their depth keys order the drawing, the deepest last and so on
// top: in frame 0 red 1, green 2, blue 3; in frame 1 the other way round.
TEST_F(VornakHeadlessTest, KeyframedDepthSortDecidesWhichQuadOverlapsWhich)
{
    Put("art/red.png", gfxtest::MakeRgbaPng(16, 16, Solid(16, 16, kRed)));
    Put("art/green.png", gfxtest::MakeRgbaPng(16, 16, Solid(16, 16, kGreen)));
    Put("art/blue.png", gfxtest::MakeRgbaPng(16, 16, Solid(16, 16, kBlue)));
    auto node = [](const char* p_sz, int p_at, int p_depth0, int p_depth1) {
        WNPNode n;
        n.name = p_sz;
        n.width = n.height = 16;
        WAtlas region;
        region.image = std::string("art/") + p_sz + ".png";
        region.width = 16;
        region.height = 16;
        n.atlases = {region};
        for (int frame = 0; frame < 2; ++frame) {
            WKey k;
            k.frame = int16_t(frame);
            k.components = 1;
            k.position[0] = k.position[1] = Fx(p_at);
            k.position[2] = Fx(frame == 0 ? p_depth0 : p_depth1);
            n.keys.push_back(k);
        }
        return n;
    };
    WFile f;
    WNPAnim a;
    a.name = "a";
    a.lastFrame = 1;
    a.nodes = {node("blue", 26, 3, 1), node("red", 10, 1, 3), node("green", 18, 2, 2)};
    f.npAnims.push_back(a);
    PutSprite("depth.vnkb", WriteKeyframed(f));

    QueueDraw draw;
    Sprite s("depth.vnkb", nullptr);
    s.Stop();
    struct Case {
        int frame;
        std::vector<Probe> probes;
    } cases[] = {
        // Green over red, blue over green (file order would put green on top of blue).
        {0,
         {{22, 22, kGreen},
          {30, 30, kBlue},
          {12, 12, kRed},
          {40, 40, kBlue},
          {8, 8, kBlack},
          {44, 44, kBlack},
          {30, 14, kBlack},
          {14, 30, kBlack}}},
        // Red over green, green over blue.
        {1, {{22, 22, kRed}, {30, 30, kGreen}, {12, 12, kRed}, {40, 40, kBlue}, {8, 8, kBlack}, {44, 44, kBlack}}},
    };
    for (const Case& c : cases) {
        s.SetFrame(c.frame, false);
        s.UpdateNodes();
        draw.Frame([&] { s.Render(Sprite::RENDER_ALL, nullptr, nullptr); });
        for (const Probe& p : c.probes)
            EXPECT_EQ(m_pGL->Pixel(p.x, p.y), p.colour) << "frame " << c.frame << " at " << p.x << "," << p.y;
    }
}

// One white 20x20 particle, without a texture of its own, placed by its node.
const char kSquareEffect[] =
    "<effect><properties><bool name=\"2D\" value=\"1\"/></properties>"
    "<emitter><properties><string name=\"Name\" value=\"square\"/>"
    "<enum name=\"Emitter Type\" value=\"Burst\" literals=\"Continuous,Burst\"/>"
    "<int_range name=\"Num Burst Particles\" value=\"0, 1, 1\"/>"
    "<vec3d_range name=\"position\" value=\"0, 0, (0, 0, 0) (0, 0, 0)\"/>"
    "<vec3d_range name=\"size\" value=\"0, 0, (20, 20, 1) (20, 20, 1)\"/>"
    "<int name=\"Num Particles\" value=\"1\"/></properties></emitter></effect>";

// A red quad, the effect, then a blue quad, each overlapping the one before:
// the sprite flushes the quads queued before the effect, draws the
// particles, and the blue quad goes out with the rest of the 2D pass, so the
// particle lies above red and below blue.
TEST_F(VornakHeadlessTest, EffectParticlesLieAboveTheQuadsBeforeAndBelowThoseAfter)
{
    // The quad materials and the particles' default material in one library.
    std::string library(gfx2dtest::kQuadLibrary);
    library.insert(library.rfind("</library>"),
                   "<material name=\"defaultPosTexColorPfx\"><technique name=\"shading\">"
                   "<shaders vs=\"pos_tex_color_pfx.fx:vs_main\"/><depth test=\"off\" write=\"off\"/>"
                   "<culling mode=\"none\"/><alpha blend=\"on\" src=\"src_alpha\" dst=\"one_minus_src_alpha\"/>"
                   "</technique></material>");
    PutText("dravik/materials/dravik.material", library);
    PutText("fx/square.pfx", kSquareEffect);
    Put("art/red.png", gfxtest::MakeRgbaPng(16, 16, Solid(16, 16, kRed)));
    Put("art/blue.png", gfxtest::MakeRgbaPng(16, 16, Solid(16, 16, kBlue)));
    auto at = [](WNode n, int p_x, int p_y) {
        n.matrix[12] = Fx(p_x);
        n.matrix[13] = Fx(p_y);
        return n;
    };
    WFile f;
    WAnim a = Anim("a", 1);
    a.frames[0].nodes = {at(Quad("under", "art/red.png"), 10, 10), at(EffectNode("square", "fx/square.pfx"), 26, 26),
                         at(Quad("over", "art/blue.png"), 26, 26)};
    f.anims.push_back(a);
    PutSprite("fx.vnkb", WritePacked(f));

    QueueDraw draw;
    // The particle batch outlives the sprite and its effect, failed or not.
    struct Batch {
        Batch() { pfx::EmitterBatch::m_pInstance = new pfx::EmitterBatch(); }
        ~Batch()
        {
            delete pfx::EmitterBatch::m_pInstance;
            pfx::EmitterBatch::m_pInstance = nullptr;
        }
    } batch;
    {
        Sprite s("fx.vnkb", nullptr);
        ASSERT_NE(s.m_ppEffects, nullptr);
        pfx::Effect* effect = s.m_ppEffects[0];
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(effect->GetNumEmitters(), 1);
        uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        effect->GetEmitter(0)->m_spMaterialInstance->SetTextureParam(
            "g_texture0", Manager().CreateTexture(2, 2, gfx::Texture::FORMAT_RGBA8888, white, "white", 1));
        s.UpdateNodes();  // places and starts the effect
        s.Stop();
        s.Update(Fixed::FromRaw(kTenth));
        ASSERT_EQ(effect->GetEmitter(0)->m_iNumLive, 1);
        gfx::State* state = gfx::State::m_pInstance;
        state->BeginFrame();
        state->SetClearColor(Fixed(), Fixed(), Fixed(), Fixed(1));
        state->ClearFramebuffer(false, false);
        state->Begin2D();
        s.Render(Sprite::RENDER_ALL, nullptr, nullptr);
        draw.m_pQueue->RenderPrimitives(gfx::PRT_ALL);
        state->End2D();
        state->EndFrame();
        draw.m_pQueue->ResetBatcherBufferIndexes();
        glFinish();
        const Probe probes[] = {
            {20, 20, kWhite}, {14, 14, kRed},   {24, 12, kRed}, {30, 30, kBlue},  {40, 40, kBlue},  {20, 30, kWhite},
            {30, 20, kWhite}, {17, 34, kWhite}, {8, 8, kBlack}, {38, 20, kBlack}, {20, 38, kBlack}, {44, 44, kBlack},
        };
        for (const Probe& p : probes) EXPECT_EQ(m_pGL->Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

}  // namespace
}  // namespace vnktest
