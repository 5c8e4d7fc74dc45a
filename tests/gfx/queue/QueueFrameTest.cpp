// A whole 2D frame on Mesa's OpenGL ES 1.1 (480x272): 1,000 textured,
// coloured, alpha-blended and scissored quads, a line list and two particle
// runs go through the render queue and read back pixel for pixel.
#include <GLES/gl.h>

#include "GLHeadless.h"
#include "ParticleTestSupport.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_Batcher.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"
#include "ondrel/OND_Lines.h"

namespace queuetest {
namespace {

using zoqtest::RGBA;

const RGBA kBackground = {0, 0, 0, 255};
// The grid is 40 columns by 25 rows, which gives the 1,000 quads. Cells are 12 by 10 pixels, so
// the columns fill the 480 pixel width and the rows end at y 250, leaving the strip below for
// particles and lines.
constexpr int kColumns = 40, kRows = 25, kQuads = 1000;

class QueueFrameTest : public zoqtest::HeadlessGLTest {
protected:
    QueueFrameTest() : HeadlessGLTest(480, 272) {}
    void SetUp() override
    {
        // The base fixture starts first and is torn down last, so the engine objects below exist
        // only while its GL set-up does.
        HeadlessGLTest::SetUp();
        // The heap is made once and stays for later tests in the same process, because TearDown
        // leaves it in place.
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        dravik::Logger::DeleteLoggers();
        // The capture writes into m_log, so TearDown deletes the loggers while that vector still
        // exists.
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_log));
        gfx::BufferManager::m_pInstance = new gfx::BufferManager();
        gfx::State::Create();
        m_pState = gfx::State::m_pInstance;
        m_pState->Init();
        m_pQueue.reset(new gfx::RenderQueue());
        // Render calls file their objects in the active queue, so this must be set before a test
        // renders anything.
        gfx::RenderQueue::m_pActive = m_pQueue.get();
        pfx::EmitterBatch::m_pInstance = new pfx::EmitterBatch();
    }
    void TearDown() override
    {
        // The active pointer is cleared before the queue is destroyed, so it never points at a
        // dead queue. The queue then goes before the render state.
        gfx::RenderQueue::m_pActive = nullptr;
        m_pQueue.reset();
        delete pfx::EmitterBatch::m_pInstance;
        pfx::EmitterBatch::m_pInstance = nullptr;
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        dravik::Logger::DeleteLoggers();
        HeadlessGLTest::TearDown();
    }

    // All four texels have the same colour, so the sampled colour does not depend on texture
    // coordinates or filtering and can be compared exactly.
    ZUL::sptr<gfx::Texture> Solid(const RGBA& c)
    {
        gfx::TextureGLES11* p = new gfx::TextureGLES11();
        ZUL::sptr<gfx::Texture> t(p);
        p->CreateTexture();
        // The texture is bound before SetData because GL uploads texels to whichever texture is
        // bound.
        m_pState->BindTexture(p, 0);
        const RGBA px[4] = {c, c, c, c};
        p->SetData(2, 2, gfx::Texture::FORMAT_RGBA8888, px, 0);
        return t;
    }
    // Each call makes a separate instance, so one material can be used with several textures, as
    // opaque is with red and white below.
    ZUL::sptr<gfx::MaterialInstance> Instance(const ZUL::sptr<gfx::Material>& m, const ZUL::sptr<gfx::Texture>& t)
    {
        ZUL::sptr<gfx::MaterialInstance> i(m->CreateInstance());
        i->SetTextureParam("g_texture0", t);
        return i;
    }

    gfx::State* m_pState = nullptr;
    std::unique_ptr<gfx::RenderQueue> m_pQueue;
    gfxtest::ScreenPlatform m_platform{480, 272, 2};
    std::vector<std::string> m_log;
};

TEST_F(QueueFrameTest, QuadsLinesAndParticlesReadBackExactly)
{
    const char kBlend[] = "<alpha blend=\"on\" src=\"src_alpha\" dst=\"one_minus_src_alpha\"/>";
    ZUL::sptr<gfx::Material> opaque = LoadMaterial(PassMaterial("opaque", ""));
    ZUL::sptr<gfx::Material> blended = LoadMaterial(PassMaterial("blended", kBlend));
    ZUL::sptr<gfx::Material> clipped = LoadMaterial(PassMaterial("clipped", "<scissor test=\"on\"/>"));
    ZUL::sptr<gfx::Material> lines = LoadMaterial(PassMaterial("lines", kBlend, "pos_color.fx:vs_main"));
    ZUL::sptr<gfx::Material> particles = LoadMaterial(PassMaterial("pfx", kBlend, "pos_tex_color_pfx.fx:vs_main"));
    ASSERT_TRUE(opaque && blended && clipped && lines && particles);
    const ZUL::sptr<gfx::Texture> white = Solid({255, 255, 255, 255}), red = Solid({200, 0, 0, 255}),
                                  cyan = Solid({0, 255, 255, 255});
    // With the white texture the vertex colour comes out unchanged, while the red one is paired
    // with white vertices so that the texture alone sets the result.
    const ZUL::sptr<gfx::MaterialInstance> textured = Instance(opaque, red), coloured = Instance(opaque, white),
                                           alpha = Instance(blended, white), clip = Instance(clipped, white);

    // Kinds by index: textured, coloured, opaque through alpha blending,
    // fully transparent, and scissored to the left half of the quad.
    std::vector<std::unique_ptr<TestQuad>> quads;
    // Entry i holds the colour expected in the left and right half of quad i, so each case below
    // must push exactly one value to both.
    std::vector<RGBA> expectLeft, expectRight;
    for (int i = 0; i < kQuads; ++i) {
        // Each 8 by 6 quad sits 2 pixels inside its cell. Quad 41 is in column 1, row 1, so it
        // starts at (14, 12).
        const int x = (i % kColumns) * 12 + 2, y = (i / kColumns) * 10 + 2;
        // The casts wrap modulo 256, which spreads the colours. Quad 7 gets 259 - 256 = 3 for red,
        // 248 for green and 77 + 64 = 141 for blue.
        const uint8_t c[4] = {uint8_t(i * 37), uint8_t(255 - i % 200), uint8_t(i * 11 + 64), 255};
        const RGBA cv = {c[0], c[1], c[2], 255};
        switch (i % 5) {
            case 0: {
                const uint8_t w[4] = {255, 255, 255, 255};
                quads.emplace_back(new TestQuad(x, y, 8, 6, w, textured));
                expectLeft.push_back({200, 0, 0, 255});
                expectRight.push_back({200, 0, 0, 255});
                break;
            }
            case 1:
                quads.emplace_back(new TestQuad(x, y, 8, 6, c, coloured));
                expectLeft.push_back(cv);
                expectRight.push_back(cv);
                break;
            // Alpha 255 weighs the source by one and the destination by zero, so blending must
            // give the plain vertex colour.
            case 2:
                quads.emplace_back(new TestQuad(x, y, 8, 6, c, alpha));
                expectLeft.push_back(cv);
                expectRight.push_back(cv);
                break;
            // Alpha 0 weighs the source by zero, so the quad is drawn but the background must show
            // through unchanged.
            case 3: {
                const uint8_t t[4] = {c[0], c[1], c[2], 0};
                quads.emplace_back(new TestQuad(x, y, 8, 6, t, alpha));
                expectLeft.push_back(kBackground);
                expectRight.push_back(kBackground);
                break;
            }
            default:
                quads.emplace_back(new TestQuad(x, y, 8, 6, c, clip));
                // The scissor is 4 pixels wide on an 8 pixel quad, so the probe at x + 1 is drawn
                // and the one at x + 6 is cut away.
                quads.back()->SetScissor(short(x), short(y), 4, 6);
                expectLeft.push_back(cv);
                expectRight.push_back(kBackground);
                break;
        }
        quads.back()->m_iOwnDraws = 0;
    }

    ondrel::Lines line;
    EXPECT_FALSE(line.GetMaterial());
    line.SetMaterial(lines);
    line.AddLine(math::Fixed(0), math::Fixed(262.25), math::Fixed(480), math::Fixed(262.25), {0, 255, 0, 255});
    line.AddLine(math::Fixed(0), math::Fixed(268.25), math::Fixed(480), math::Fixed(268.25));
    // The colour is set after both lines were added and still reaches the second one, which was
    // added without a colour.
    line.SetColor(255, 0, 255);

    TestEmitter sparks(Instance(particles, white), nullptr, "sparks"), bubbles(Instance(particles, cyan), nullptr, "b");
    // An emitter starts with one particle at the origin. Left in place, it would cover pixel (0,
    // 0), which the last check expects to be background.
    sparks.m_centres.clear();
    bubbles.m_centres.clear();
    // The centres run from x 10 to 230 here and from 250 to 470 for the bubbles. With a half size
    // of 3 the squares span y 252 to 258, clear of the last quads, which end at 248, and of the
    // first line at 262.
    for (int k = 0; k < 12; ++k) sparks.m_centres.push_back({10 + 20 * k, 255});
    for (int k = 12; k < 24; ++k) bubbles.m_centres.push_back({10 + 20 * k, 255});
    sparks.m_iHalf = bubbles.m_iHalf = 3;
    // The sparks get their yellow from the vertices over a white texture. The bubbles keep white
    // vertices and get cyan from their texture.
    const uint8_t yellow[4] = {255, 255, 0, 255};
    std::memcpy(sparks.m_aColor, yellow, 4);

    // The second frame repeats the first after the batcher set has been switched, so the pixels
    // read below come from reused queues and the other set of batchers.
    for (int frame = 0; frame < 2; ++frame) {
        m_pState->BeginFrame();
        m_pState->SetClearColor(math::Fixed(), math::Fixed(), math::Fixed(), math::Fixed(1));
        m_pState->ClearFramebuffer(false, false);
        // These calls only queue the objects. The drawing happens in Render3D and
        // RenderPrimitives, which also empty the queues, so every frame has to submit everything
        // again.
        for (auto& q : quads) q->Render();
        line.Render();
        sparks.Render();
        bubbles.Render();
        // Begin2D comes before Render3D too, because the particle centres are given in screen
        // pixels.
        m_pState->Begin2D();
        m_pQueue->Render3D(true);
        m_pQueue->RenderPrimitives(gfx::PRT_ALL);
        m_pState->End2D();
        m_pState->EndFrame();
        m_pQueue->ResetBatcherBufferIndexes();
        glFinish();
    }

    int iWrong = 0;
    // The loop stops after ten wrong quads, so a badly broken frame does not print thousands of
    // failures.
    for (int i = 0; i < kQuads && iWrong < 10; ++i) {
        const int x = (i % kColumns) * 12 + 2, y = (i / kColumns) * 10 + 2;
        // The quad covers x to x + 7 and the next one starts at x + 12, so the three probes hit
        // the left half, the right half and the gap.
        const RGBA l = m_pGL->Pixel(x + 1, y + 3), r = m_pGL->Pixel(x + 6, y + 3), out = m_pGL->Pixel(x + 9, y + 3);
        iWrong += l != expectLeft[i] || r != expectRight[i] || out != kBackground;
        EXPECT_EQ(l, expectLeft[i]) << "quad " << i;
        EXPECT_EQ(r, expectRight[i]) << "quad " << i;
        EXPECT_EQ(out, kBackground) << "beside quad " << i;
    }
    // Lines run a quarter pixel below the pixel rows' top edges, so each
    // covers one row. The own-coloured line stays green, the plain one takes the new colour.
    for (int x = 20; x < 460; x += 37) {
        EXPECT_EQ(m_pGL->Pixel(x, 262), (RGBA{0, 255, 0, 255})) << x;
        EXPECT_EQ(m_pGL->Pixel(x, 268), (RGBA{255, 0, 255, 255})) << x;
        EXPECT_EQ(m_pGL->Pixel(x, 261), kBackground) << x;
        EXPECT_EQ(m_pGL->Pixel(x, 263), kBackground) << x;
        EXPECT_EQ(m_pGL->Pixel(x, 265), kBackground) << x;
    }
    // Two runs of particles with different instances: two flushes, each
    // drawn from its own vertex buffer with its own texture.
    for (int k = 0; k < 24; ++k) {
        const RGBA want = k < 12 ? RGBA{255, 255, 0, 255} : RGBA{0, 255, 255, 255};
        EXPECT_EQ(m_pGL->Pixel(10 + 20 * k, 255), want) << "particle " << k;
        EXPECT_EQ(m_pGL->Pixel(10 + 20 * k + 6, 255), kBackground) << "beside particle " << k;
    }
    // A quad counts its own draw calls, so zero shows that the batcher drew every one of them.
    for (auto& q : quads) EXPECT_EQ(q->m_iOwnDraws, 0);
    EXPECT_FALSE(m_pGL->Pixel(0, 0) != kBackground);
}

}  // namespace
}  // namespace queuetest
