// Scene text nodes and the bounding-box dump on a 480x272 headless screen:
// the rectangles of screen- and world-placed text, their outline boxes, the
// placements that draw nothing, the twelve coloured edges per node, and read
// back pixels: dumped edges land where the camera projects the box corners,
// and screen- and world-placed text lands inside its projected rectangle.
#include <algorithm>
#include <string>
#include <vector>

#include "FontFileWriter.h"
#include "Gfx2DTestSupport.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_TextBox.h"
#include "scene/SCN_Camera3D.h"
#include "scene/SCN_DebugLines.h"
#include "scene/SCN_Node.h"
#include "scene/SCN_Scene3D.h"
#include "scene/SCN_TextNode.h"

namespace {

using gfx2dtest::Fx;
using math::Fixed;
using zoqtest::RGBA;

const RGBA kBlack = {0, 0, 0, 255};

// A node of a chosen type whose local box is a cube about its origin.
class BoxNode : public scene::Node {
public:
    BoxNode(scene::Scene3D* p_pScene, int p_iHalf, scene::NodeType p_eType = scene::NODE_TYPE_NODE)
        : scene::Node(p_pScene, false), m_eType(p_eType)
    {
        m_boundingBox.min = math::Vec3D(Fx(-p_iHalf), Fx(-p_iHalf), Fx(-p_iHalf));
        m_boundingBox.max = math::Vec3D(Fx(p_iHalf), Fx(p_iHalf), Fx(p_iHalf));
        SetDirtyTransform();
    }
    scene::NodeType GetType() const override { return m_eType; }

private:
    scene::NodeType m_eType;
};

// A node that counts its updates.
class CountingNode : public scene::Node {
public:
    CountingNode() : scene::Node(nullptr, true) {}
    void Update(math::Fixed p_fDt) override
    {
        ++m_iUpdates;
        scene::Node::Update(p_fDt);
    }
    int m_iUpdates = 0;
};

class TextNodeTest : public gfx2dtest::Gfx2DTest {
protected:
    TextNodeTest()
    {
        m_iWidth = 480;
        m_iHeight = 272;
    }
    void SetUp() override
    {
        gfx2dtest::Gfx2DTest::SetUp();
        m_pDraw.reset(new gfx2dtest::QueueDraw(480, 272));
        gfx::State::m_pInstance->SetViewport(Fixed(), Fixed(), Fx(480), Fx(272));
        // Glyphs of 8 x 10 pixels from a white page.
        gfx2dtest::FntFields f;
        f.sizes = {10};
        std::vector<gfx2dtest::GlyphRec> recs;
        for (uint16_t c = 32; c < 127; ++c)
            recs.push_back(gfx2dtest::GlyphRec{c, 0, (c % 16) * 8, (c / 16) * 10, 8, 10, 0, 8, 10});
        Put("fonts/t_ENGLISH.fnt", gfx2dtest::MakeFnt(f, recs));
        Put("fonts/t_ENGLISH.png", gfxtest::MakeRgbaPng(128, 128, gfxtest::Bytes(128 * 128 * 4, 255)));
        m_scene.reset(new scene::Scene3D());
        m_pCamera = new scene::Camera3D(m_scene.get());
        m_pCamera->SetPos(Fixed(), Fixed(), Fx(300));
        m_pCamera->Apply();
    }
    void TearDown() override
    {
        m_scene.reset();
        delete m_pCamera;
        m_pDraw.reset();
        gfx2dtest::Gfx2DTest::TearDown();
    }
    // A frame seen through the camera: what p_submit queues is drawn with
    // the camera's view and projection, then the 2D pass runs p_submit2D.
    void Frame(const std::function<void()>& p_submit, const std::function<void()>& p_submit2D = nullptr)
    {
        gfx::State* state = gfx::State::m_pInstance;
        state->BeginFrame();
        state->SetClearColor(Fixed(), Fixed(), Fixed(), Fx(1));
        state->ClearFramebuffer(false, false);
        m_pCamera->Apply();
        if (p_submit) p_submit();
        m_pDraw->m_pQueue->RenderPrimitives(gfx::PRT_ALL);
        state->Begin2D();
        if (p_submit2D) p_submit2D();
        m_pDraw->m_pQueue->RenderPrimitives(gfx::PRT_ALL);
        state->End2D();
        state->EndFrame();
        m_pDraw->m_pQueue->ResetBatcherBufferIndexes();
        glFinish();
    }
    // Counts white pixels and those of them outside the rectangle (grown by
    // p_iSlack pixels).
    void CountWhite(int p_l, int p_t, int p_r, int p_b, int p_iSlack, int& p_iLit, int& p_iOutside)
    {
        p_iLit = p_iOutside = 0;
        for (int y = 0; y < 272; ++y)
            for (int x = 0; x < 480; ++x) {
                const RGBA p = m_pGL->Pixel(x, y);
                if (p.r < 200 || p.g < 200 || p.b < 200) continue;
                ++p_iLit;
                if (x < p_l - p_iSlack || x >= p_r + p_iSlack || y < p_t - p_iSlack || y >= p_b + p_iSlack)
                    ++p_iOutside;
            }
    }
    scene::TextNode* AddText(const char* p_szText, int p_w, int p_h, int p_iAnchor, int p_iWorld)
    {
        scene::TextNode* n =
            new scene::TextNode(m_scene.get(), "fonts/t", 10, p_szText, Fx(p_w), Fx(p_h), p_iAnchor, p_iWorld);
        m_scene->AddTextNode(n, nullptr);
        return n;
    }

    std::unique_ptr<gfx2dtest::QueueDraw> m_pDraw;
    // Made once the engine heap exists: its lists take their nodes from it.
    std::unique_ptr<scene::Scene3D> m_scene;
    scene::Camera3D* m_pCamera = nullptr;
};

TEST_F(TextNodeTest, ScreenRectanglesAroundTheProjectedPoint)
{
    const struct {
        int w, h, anchor;
        double x, y, z;
    } cases[] = {{100, 20, 0, 0, 0, 0}, {100, 20, 1, 0, 0, 0}, {60, 30, 0, 40, -25, 10}, {60, 30, 1, -70, 30, -50}};
    for (const auto& c : cases) {
        scene::TextNode* n = AddText("Hi", c.w, c.h, c.anchor, 0);
        n->SetPos(Fixed(c.x), Fixed(c.y), Fixed(c.z));
        math::Vec3D p;
        m_pCamera->Project(&p, math::Vec3D(Fixed(c.x), Fixed(c.y), Fixed(c.z)));
        n->Render(m_pCamera);
        EXPECT_EQ(n->m_vProjected.x, p.x);
        EXPECT_EQ(n->m_vProjected.y, p.y);
        const Fixed* r = n->GetTextBox()->m_rect;
        const Fixed w = Fx(c.w), h = Fx(c.h);
        if (c.anchor == 1) {
            EXPECT_EQ(r[0], p.x);
            EXPECT_EQ(r[1], p.y);
            EXPECT_EQ(r[2], p.x + w);
            EXPECT_EQ(r[3], p.y + h);
        } else {
            EXPECT_EQ(r[0], p.x - w / Fx(2));
            EXPECT_EQ(r[1], p.y - h / Fx(2));
            EXPECT_EQ(r[2], p.x + w / Fx(2));
            EXPECT_EQ(r[3], p.y + h / Fx(2));
        }
        m_scene->DestroyNode(n, false);
    }
    // The origin sits in the middle of the screen: (240, 136) gives (190, 126, 290, 146).
    scene::TextNode* n = AddText("Hi", 100, 20, 0, 0);
    n->Render(m_pCamera);
    EXPECT_NEAR(n->m_vProjected.x.ToFloat(), 240.0, 0.01);
    EXPECT_NEAR(n->m_vProjected.y.ToFloat(), 136.0, 0.01);
    EXPECT_NEAR(n->GetTextBox()->m_rect[0].ToFloat(), 190.0, 0.01);
    EXPECT_NEAR(n->GetTextBox()->m_rect[3].ToFloat(), 146.0, 0.01);
}

TEST_F(TextNodeTest, WorldRectanglesHalvesTowardZeroAndOutlineBoxes)
{
    // No text, so that the layout does not widen the box to fit a word.
    scene::TextNode* corner = AddText("", 2, 1, 1, 1);
    corner->Render();
    const Fixed* r = corner->GetTextBox()->m_rect;
    EXPECT_EQ(r[0], Fixed());
    EXPECT_EQ(r[1], Fixed());
    EXPECT_EQ(r[2], Fx(2));
    EXPECT_EQ(r[3], Fx(-1));

    scene::TextNode* odd = AddText("", 0, 0, 0, 1);
    odd->m_fWidth = Fixed::FromRaw(3);
    odd->m_fHeight = Fixed::FromRaw(-3);
    odd->Render();
    const Fixed* o = odd->GetTextBox()->m_rect;
    EXPECT_EQ(o[0].Raw(), -1);
    EXPECT_EQ(o[2].Raw(), 1);
    EXPECT_EQ(o[1].Raw(), 1);
    EXPECT_EQ(o[3].Raw(), -1);

    // A font with an outline companion: the companion gets the same rectangle.
    gfx2dtest::FntFields f;
    f.sizes = {10};
    f.outline = 1;
    std::vector<gfx2dtest::GlyphRec> recs = {gfx2dtest::GlyphRec{'H', 0, 0, 0, 8, 10, 0, 8, 10}};
    Put("fonts/o_ENGLISH.fnt", gfx2dtest::MakeFnt(f, recs));
    Put("fonts/o_outline_ENGLISH.fnt", gfx2dtest::MakeFnt(gfx2dtest::FntFields{{}, {10}}, recs));
    Put("fonts/o_ENGLISH.png", gfxtest::MakeRgbaPng(16, 16, gfxtest::Bytes(16 * 16 * 4, 255)));
    Put("fonts/o_outline_ENGLISH.png", gfxtest::MakeRgbaPng(16, 16, gfxtest::Bytes(16 * 16 * 4, 255)));
    for (int world : {0, 1}) {
        scene::TextNode* n = new scene::TextNode(m_scene.get(), "fonts/o", 10, "H", Fx(50), Fx(20), 0, world);
        m_scene->AddTextNode(n, "outlined");
        ASSERT_NE(n->GetTextBox()->GetOutlineBox(), nullptr);
        if (world)
            n->Render();
        else
            n->Render(m_pCamera);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(n->GetTextBox()->GetOutlineBox()->m_rect[k], n->GetTextBox()->m_rect[k]) << world << " " << k;
        m_scene->DestroyNode(n, false);
    }
}

TEST_F(TextNodeTest, EachPlacementDrawsOnlyInItsOwnPassAndNeedsItsCamera)
{
    gfx2dtest::RecordingQueue queue;
    gfx::RenderQueue* active = gfx::RenderQueue::m_pActive;
    gfx::RenderQueue::m_pActive = &queue;
    scene::TextNode* screen = AddText("ab", 100, 20, 0, 0);
    scene::TextNode* world = AddText("cde", 100, 20, 0, 1);
    m_scene->Render();
    EXPECT_EQ(queue.m_lAdded.size(), 3u);  // the world text only
    queue.m_lAdded.clear();
    m_scene->RenderText(m_pCamera);
    EXPECT_EQ(queue.m_lAdded.size(), 2u);  // the screen text only
    queue.m_lAdded.clear();
    m_scene->RenderText(nullptr);
    screen->Render(nullptr);
    world->Render(m_pCamera);
    screen->Render();
    EXPECT_TRUE(queue.m_lAdded.empty());
    // A node without a text box draws and updates nothing.
    gfx::TextBox* box = world->m_pTextBox;
    world->m_pTextBox = nullptr;
    world->Render();
    world->Update(Fx(1));
    world->m_pTextBox = box;
    EXPECT_TRUE(queue.m_lAdded.empty());
    // Update reaches the text box only, not nodes hung below the text node.
    CountingNode* below = new CountingNode();
    world->AddChild(below);
    world->Update(Fx(1));
    EXPECT_EQ(below->m_iUpdates, 0);
    gfx::RenderQueue::m_pActive = active;
    // Text nodes leave the scene with their names.
    EXPECT_EQ(m_scene->m_lTextNodes.GetCount(), 2u);
    m_scene->DestroyNode(screen, false);
    EXPECT_EQ(m_scene->m_lTextNodes.GetCount(), 1u);
    EXPECT_EQ(m_scene->m_registry.Find(world->GetName()), world);
}

TEST_F(TextNodeTest, DumpedBoxEdgesLandWhereTheCameraProjectsTheCorners)
{
    BoxNode* plain = new BoxNode(m_scene.get(), 20);
    plain->SetPos(Fx(-60), Fx(0), Fx(0));
    m_scene->m_registry.Add(plain, "crate");
    BoxNode* light = new BoxNode(m_scene.get(), 15, scene::NODE_TYPE_LIGHT);
    light->SetPos(Fx(60), Fx(10), Fx(-20));
    m_scene->m_registry.Add(light, "lamp");
    // A registered node with no box adds nothing.
    m_scene->m_registry.Add(new scene::Node(m_scene.get(), false), nullptr);

    scene::DebugLines lines;
    ASSERT_NE(lines.GetMaterial(), nullptr);
    m_scene->DumpNodesBoundingBox(&lines);
    ASSERT_EQ(lines.m_lLines.GetCount(), 24u);
    int red = 0, green = 0;
    for (uint32_t i = 0; i < lines.m_lLines.GetCount(); ++i) {
        const gfx::Color4b c = lines.m_lLines[i].m_cColor;
        red += c.r == 255 && c.g == 0 && c.b == 0 && c.a == 255;
        green += c.r == 0 && c.g == 255 && c.b == 0 && c.a == 255;
        const math::Vec3D d = lines.m_lLines[i].m_vEnd - lines.m_lLines[i].m_vStart;
        // Every edge runs along one axis.
        EXPECT_EQ((d.x != Fixed()) + (d.y != Fixed()) + (d.z != Fixed()), 1) << i;
    }
    EXPECT_EQ(red, 12);
    EXPECT_EQ(green, 12);

    Frame([&] { lines.Render(); });
    struct Expect {
        BoxNode* node;
        RGBA colour;
    } expects[] = {{plain, {255, 0, 0, 255}}, {light, {0, 255, 0, 255}}};
    for (const Expect& e : expects) {
        const math::AxisAlignedBox box = *e.node->GetBoundingBoxTransformed();
        for (int i = 0; i < 8; ++i) {
            const math::Vec3D corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                     (i & 4) ? box.max.z : box.min.z);
            math::Vec3D p;
            m_pCamera->Project(&p, corner);
            const int px = p.x.ToInt(), py = p.y.ToInt();
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) found = m_pGL->Pixel(px + dx, py + dy) == e.colour;
            EXPECT_TRUE(found) << "corner " << i << " at " << px << "," << py;
        }
        // Only edges: the middle of the box stays empty.
        math::Vec3D centre;
        m_pCamera->Project(&centre, e.node->GetDerivedPos());
        EXPECT_EQ(m_pGL->Pixel(centre.x.ToInt(), centre.y.ToInt()), kBlack);
    }
    EXPECT_EQ(m_pGL->Pixel(240, 5), kBlack);
}

TEST_F(TextNodeTest, ScreenAndWorldTextLandInsideTheirProjectedRectangles)
{
    // Screen text hung from the projection of (50, 40, 0).
    scene::TextNode* screen = AddText("Screen", 100, 20, 1, 0);
    screen->SetPos(Fx(50), Fx(40), Fixed());
    Frame(nullptr, [&] { m_scene->RenderText(m_pCamera); });
    const Fixed* r = screen->GetTextBox()->m_rect;
    int lit = 0, outside = 0;
    CountWhite(r[0].ToInt(), r[1].ToInt(), r[2].ToInt(), r[3].ToInt(), 1, lit, outside);
    EXPECT_EQ(lit, 6 * 8 * 10);
    EXPECT_EQ(outside, 0);
    m_scene->DestroyNode(screen, false);

    // World text centred on (-40, -30, 50), 120 x 40 world units, turned a
    // little about y: its pixels stay inside the projection of its corners.
    scene::TextNode* world = AddText("World", 120, 40, 0, 1);
    world->SetPos(Fx(-40), Fx(-30), Fx(50));
    world->RotateY(Fixed(0.3));
    Frame([&] { m_scene->Render(); });
    int l = 480, t = 272, rr = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const math::Vec3D local((i & 1) ? Fx(60) : Fx(-60), (i & 2) ? Fx(20) : Fx(-20), Fixed());
        math::Vec3D p;
        m_pCamera->Project(&p, world->GetTransform() * local);
        l = std::min(l, p.x.ToInt());
        t = std::min(t, p.y.ToInt());
        rr = std::max(rr, p.x.ToInt() + 1);
        b = std::max(b, p.y.ToInt() + 1);
    }
    CountWhite(l, t, rr, b, 1, lit, outside);
    EXPECT_GT(lit, 5 * 20);
    EXPECT_EQ(outside, 0);
}

}  // namespace
