// Views drawn on Mesa's OpenGL ES 1.1 and read back: the full-screen fade
// half-way over a coloured screen, and a view turning and growing about its
// pivot under its animations. The views queue their background quads; the
// test draws each queued quad's vertices with alpha blending.
#include <GLES/gl.h>

#include <memory>
#include <vector>

#include "GLHeadless.h"
#include "fe/FE_Manager.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_View.h"
#include "memory/MEM_sys.h"

namespace {

using math::Fixed;
using zoqtest::RGBA;

class CollectingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable* p_p) override { m_lQuads.push_back(static_cast<gfx::Quad2D*>(p_p)); }
    std::vector<gfx::Quad2D*> m_lQuads;
};

class AnimatedViewHeadlessTest : public zoqtest::HeadlessGLTest {
protected:
    AnimatedViewHeadlessTest() : HeadlessGLTest(64, 64) {}
    void SetUp() override
    {
        HeadlessGLTest::SetUp();
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x400000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        gfx::RenderQueue::m_pActive = &m_queue;
    }
    void TearDown() override
    {
        gfx::RenderQueue::m_pActive = nullptr;
        fe::Manager::Cleanup();
        gui::View::Cleanup();
        HeadlessGLTest::TearDown();
    }

    // Clears to the colour, then draws what was queued since the last call.
    void Draw(const RGBA& p_clear)
    {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, 64.0f, 64.0f, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(p_clear.r / 255.0f, p_clear.g / 255.0f, p_clear.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        for (gfx::Quad2D* q : m_queue.m_lQuads) {
            const uint8_t* v = static_cast<const uint8_t*>(q->BatchGetVertexData());
            glVertexPointer(3, GL_FIXED, 24, v);
            glColorPointer(4, GL_UNSIGNED_BYTE, 24, v + 20);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, q->BatchGetIndexData());
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glFinish();
        m_queue.m_lQuads.clear();
    }

    static bool Near(const RGBA& a, const RGBA& b)
    {
        auto d = [](int x, int y) { return x > y ? x - y : y - x; };
        return d(a.r, b.r) <= 1 && d(a.g, b.g) <= 1 && d(a.b, b.b) <= 1;
    }

    gfxtest::ScreenPlatform m_platform{64, 64, 2};
    CollectingQueue m_queue;
};

TEST_F(AnimatedViewHeadlessTest, HalfWayFadeOverAColouredScreen)
{
    fe::Manager::Init();
    // Red over blue, one second, stopped half-way.
    fe::Manager::FadeOut(Fixed(1), Fixed(1), Fixed(0), Fixed(0), false);
    for (int i = 0; i < 3; ++i) fe::Manager::Update(Fixed(0.25));
    ASSERT_EQ(fe::Manager::GetFade(), Fixed(0.5));
    fe::Manager::Render2D();
    ASSERT_EQ(m_queue.m_lQuads.size(), 1u);
    Draw({0, 0, 255, 255});
    for (int p : {0, 31, 63}) {
        const RGBA c = m_pGL->Pixel(p, 63 - p);
        EXPECT_TRUE(Near(c, {127, 0, 128, 255})) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
    // Fully faded in, nothing is drawn; fully out, the screen is red.
    fe::Manager::FadeIn(Fixed(0), true);
    fe::Manager::Update(Fixed(0.25));
    fe::Manager::Update(Fixed(0.25));
    EXPECT_TRUE(fe::Manager::IsFadedIn());
    fe::Manager::Render2D();
    EXPECT_TRUE(m_queue.m_lQuads.empty());
    fe::Manager::FadeOut(Fixed(0), Fixed(0), Fixed(1), Fixed(0), true);
    fe::Manager::Update(Fixed(0.25));
    fe::Manager::Update(Fixed(0.25));
    fe::Manager::Render2D();
    Draw({0, 0, 255, 255});
    EXPECT_EQ(m_pGL->Pixel(10, 50), (RGBA{0, 255, 0, 255}));
}

TEST_F(AnimatedViewHeadlessTest, ViewTurnsAndGrowsAboutItsPivot)
{
    gui::View root("root", nullptr);
    gui::View* v = new gui::View("spin", &root);
    root.AddSubview(v);
    v->SetSize(Fixed(20), Fixed(20));
    v->m_vPos = math::Vec3D(Fixed(22), Fixed(22), Fixed());
    v->m_vPivot = math::Vec2D(Fixed(10), Fixed(10));
    v->SetBGColor(gfx::Color4{Fixed(1), Fixed(1), Fixed(1), Fixed(1)});
    v->m_bCulling = false;

    gui::RotateAnim* turn = new gui::RotateAnim();
    turn->m_bFromCurrent = true;
    turn->m_fEnd = Fixed::FromRaw(102943);  // a quarter turn
    gui::ScaleAnim* grow = new gui::ScaleAnim();
    grow->m_bFromCurrent = true;
    grow->m_vEnd = math::Vec2D(Fixed(2), Fixed(2));
    v->AddAnimation(ZUL::sptr<gui::Animation>(turn));
    v->AddAnimation(ZUL::sptr<gui::Animation>(grow));

    // Unturned and unscaled first: the 20 x 20 square at 22..42.
    root.Update(Fixed(0.25));
    root.Render(true);
    Draw({0, 0, 0, 255});
    EXPECT_EQ(m_pGL->Pixel(23, 23), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(m_pGL->Pixel(20, 32), (RGBA{0, 0, 0, 255}));

    // Half-way: 45 degrees and 1.5 times, about the pivot at (32, 32): a
    // diamond reaching 21 pixels from the centre along the axes, with the
    // square's former corners empty.
    root.Update(Fixed(0.25));
    root.Update(Fixed(0.25));
    ASSERT_EQ(v->m_vScale.x, Fixed(1.5));
    root.Render(true);
    Draw({0, 0, 0, 255});
    const RGBA white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
    struct Probe {
        int x, y;
        RGBA want;
    } probes[] = {
        {32, 32, white}, {51, 32, white}, {13, 32, white}, {32, 13, white}, {32, 51, white},
        {18, 18, black}, {46, 46, black}, {46, 18, black}, {18, 46, black}, {55, 32, black},
    };
    for (const Probe& p : probes) EXPECT_EQ(m_pGL->Pixel(p.x, p.y), p.want) << p.x << "," << p.y;
}

}  // namespace
