// A 2D effect drawn on Mesa's OpenGL ES 1.1 (480x272): its emitters submit
// themselves to the render queue, whose 3D pass writes their particles into
// the particle batch and draws them. The read-back shows every particle at
// its place in its colour, and a textured particle with its texture's
// corners the right way round.
#include <GLES/gl.h>

#include <vector>

#include "GLHeadless.h"
#include "PfxRenderSupport.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"

namespace pfxtest {
namespace {

using zoqtest::RGBA;

const RGBA kBackground = {0, 0, 0, 255};
const RGBA kRed = {255, 0, 0, 255}, kBlue = {0, 0, 255, 255}, kGreen = {0, 255, 0, 255}, kYellow = {255, 255, 0, 255};

// Six dots of 6 x 6 in random colours over the screen, and one 10 x 6 tile
// at (140, 76) (the effect's position plus the tile's).
const char kEffect[] =
    "<effect><properties><vec3d name=\"Pos\" value=\"240, 136, 0\"/><bool name=\"2D\" value=\"1\"/></properties>"
    "<emitter><properties><string name=\"Name\" value=\"dots\"/>"
    "<enum name=\"Emitter Type\" value=\"Burst\" literals=\"Continuous,Burst\"/>"
    "<int_range name=\"Num Burst Particles\" value=\"0, 6, 6\"/>"
    "<vec3d_range name=\"position\" value=\"1, 0, (-220, -120, 0) (220, 120, 0)\"/>"
    "<vec3d_range name=\"size\" value=\"0, 0, (6, 6, 1) (6, 6, 1)\"/>"
    "<color3b_range name=\"color\" value=\"1, 0, (40, 40, 40) (255, 255, 255)\"/>"
    "<int name=\"Num Particles\" value=\"16\"/></properties></emitter>"
    "<emitter><properties><string name=\"Name\" value=\"tile\"/>"
    "<enum name=\"Emitter Type\" value=\"Burst\" literals=\"Continuous,Burst\"/>"
    "<int_range name=\"Num Burst Particles\" value=\"0, 1, 1\"/>"
    "<vec3d_range name=\"position\" value=\"0, 0, (-100, -60, 0) (-100, -60, 0)\"/>"
    "<vec3d_range name=\"size\" value=\"0, 0, (10, 6, 1) (10, 6, 1)\"/>"
    "<int name=\"Num Particles\" value=\"1\"/></properties></emitter></effect>";

class EffectDrawTest : public PfxRenderTest {
protected:
    void SetUp() override
    {
        m_pGL.reset(new zoqtest::HeadlessGL(480, 272));
        ASSERT_TRUE(m_pGL->IsValid()) << m_pGL->Error();
        PfxRenderTest::SetUp();
        pfx::EmitterBatch::m_pInstance = new pfx::EmitterBatch();
    }
    void TearDown() override
    {
        delete m_pEffect;
        PfxRenderTest::TearDown();
        m_pGL.reset();
    }
    // A 2 x 2 texture, top row first.
    ZUL::sptr<gfx::Texture> Texture(const RGBA& p_topLeft, const RGBA& p_topRight, const RGBA& p_bottomLeft,
                                    const RGBA& p_bottomRight)
    {
        gfx::TextureGLES11* p = new gfx::TextureGLES11();
        ZUL::sptr<gfx::Texture> t(p);
        p->CreateTexture();
        m_pState->BindTexture(p, 0);
        const RGBA px[4] = {p_topLeft, p_topRight, p_bottomLeft, p_bottomRight};
        p->SetData(2, 2, gfx::Texture::FORMAT_RGBA8888, px, 0);
        return t;
    }
    void Frame()
    {
        m_pState->BeginFrame();
        m_pState->SetClearColor(math::Fixed(), math::Fixed(), math::Fixed(), math::Fixed(1));
        m_pState->ClearFramebuffer(false, false);
        m_pEffect->Render();
        m_pState->Begin2D();
        m_pQueue->Render3D(true);
        m_pQueue->RenderPrimitives(gfx::PRT_ALL);
        m_pState->End2D();
        m_pState->EndFrame();
        glFinish();
    }

    std::unique_ptr<zoqtest::HeadlessGL> m_pGL;
    gfxtest::ScreenPlatform m_platform{480, 272, 2};
    pfx::Effect* m_pEffect = nullptr;
};

RGBA ColorOf(const pfx::Particle& p_p)
{
    auto byte = [](math::Fixed f) { return static_cast<uint8_t>((f * math::Fixed(255)).Raw() >> 16); };
    return RGBA{byte(p_p.m_vColor.x), byte(p_p.m_vColor.y), byte(p_p.m_vColor.z), 255};
}

TEST_F(EffectDrawTest, ParticlesShowAtTheirPlacesInTheirColours)
{
    m_pEffect = EffectFromText("fx/dots.pfx", kEffect);
    ASSERT_EQ(m_pEffect->GetNumEmitters(), 2);
    pfx::Emitter* dots = m_pEffect->GetEmitter(0);
    pfx::Emitter* tile = m_pEffect->GetEmitter(1);
    ASSERT_TRUE(dots->m_spMaterialInstance && tile->m_spMaterialInstance);
    const RGBA white = {255, 255, 255, 255};
    dots->m_spMaterialInstance->SetTextureParam("g_texture0", Texture(white, white, white, white));
    tile->m_spMaterialInstance->SetTextureParam("g_texture0", Texture(kRed, kBlue, kGreen, kYellow));

    // Two frames, so that the second draws from the batch's other buffer.
    m_pEffect->Start();
    m_pEffect->Update(math::Fixed::FromRaw(1092));
    Frame();
    m_pEffect->Update(math::Fixed::FromRaw(1092));
    Frame();
    ASSERT_EQ(dots->m_iNumLive, 6);
    ASSERT_EQ(tile->m_iNumLive, 1);

    // The seeded draws keep the dots apart from each other and the tile.
    std::vector<std::pair<int, int>> centres;
    for (const pfx::Particle* p = dots->m_pLiveHead; p; p = p->m_pNext)
        centres.push_back({(p->m_vOrigin.x + p->m_vPos.x).ToInt(), (p->m_vOrigin.y + p->m_vPos.y).ToInt()});
    centres.push_back({140, 76});
    for (size_t i = 0; i < centres.size(); ++i)
        for (size_t j = i + 1; j < centres.size(); ++j)
            ASSERT_TRUE(std::abs(centres[i].first - centres[j].first) > 16 ||
                        std::abs(centres[i].second - centres[j].second) > 16)
                << i << " " << j;

    size_t k = 0;
    for (const pfx::Particle* p = dots->m_pLiveHead; p; p = p->m_pNext, ++k) {
        const int x = centres[k].first, y = centres[k].second;
        EXPECT_EQ(m_pGL->Pixel(x, y), ColorOf(*p)) << "dot " << k << " at " << x << ", " << y;
        EXPECT_EQ(m_pGL->Pixel(x - 2, y + 2), ColorOf(*p)) << "dot " << k;
        EXPECT_EQ(m_pGL->Pixel(x + 5, y), kBackground) << "beside dot " << k;
        EXPECT_EQ(m_pGL->Pixel(x, y - 5), kBackground) << "above dot " << k;
    }

    // The tile covers x 135..144 and y 73..78: the texture's top row above,
    // u growing to the right and v downwards.
    struct Probe {
        int x, y;
        RGBA want;
    };
    const Probe probes[] = {{135, 73, kRed},        {139, 75, kRed},        {140, 73, kBlue},
                            {144, 75, kBlue},       {135, 76, kGreen},      {139, 78, kGreen},
                            {140, 76, kYellow},     {144, 78, kYellow},     {134, 76, kBackground},
                            {145, 76, kBackground}, {140, 72, kBackground}, {140, 79, kBackground}};
    for (const Probe& p : probes) EXPECT_EQ(m_pGL->Pixel(p.x, p.y), p.want) << p.x << ", " << p.y;

    // Nothing else is drawn: six dots of 36 pixels and the tile's 60.
    EXPECT_EQ(480 * 272 - m_pGL->CountPixels(kBackground), 6 * 36 + 60);
}

}  // namespace
}  // namespace pfxtest
