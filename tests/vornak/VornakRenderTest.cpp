// Drawing, call-exact on a recording queue: culling against the 2D camera,
// node materials, scissor, filters, hidden nodes, partial draws, flushes
// after effects, and the depth sort of keyframed nodes.
#include <map>

#include "VornakTestSupport.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"

namespace vnktest {
namespace {

using math::Fixed;
using math::Vec2D;

// Records quads it knows by name, flushes of the 2D queues and 3D passes.
class EventQueue : public gfx::RenderQueue {
public:
    using gfx::RenderQueue::Add;
    void Add(gfx::Renderable* p_p) override
    {
        auto it = m_names.find(p_p);
        if (it != m_names.end()) m_events.push_back(it->second);
    }
    void RenderPrimitives(gfx::PrimitiveRenderType p_e) override { m_events.push_back("prims" + std::to_string(p_e)); }
    void Render3D(bool p_b) override { m_events.push_back(p_b ? "3d" : "3d-noclear"); }
    std::string Take()
    {
        std::string s;
        for (const std::string& e : m_events) s += (s.empty() ? "" : " ") + e;
        m_events.clear();
        return s;
    }
    std::map<gfx::Renderable*, std::string> m_names;
    std::vector<std::string> m_events;
};

class VornakRenderTest : public VornakTest {
protected:
    void SetUp() override
    {
        VornakTest::SetUp();
        const Bytes pfx = gfxtest::ReadFileBytes(std::string(VNK_SOURCE_DIR) + "/tests/pfx/data/sparkle.pfx");
        Put("fx/a.pfx", pfx);
        Put("fx/b.pfx", pfx);
        PutText("game.material",
                "<library><material name=\"glow\"><technique name=\"t\"><shaders vs=\"quad.fx:vs_main\"/>"
                "</technique></material></library>");
        gfx::RenderQueue::m_pActive = &m_queue;
    }
    void TearDown() override
    {
        gfx::RenderQueue::m_pActive = nullptr;
        VornakTest::TearDown();
    }
    // Frame nodes a, fx1, b (material 0), fx2, c (no material), effects running with particles.
    std::unique_ptr<Sprite> MakeFrame()
    {
        WFile f;
        f.materials = {"game.material:glow"};
        WAnim a = Anim("a", 1);
        WNode qa = Quad("a"), qb = Quad("b"), qc = Quad("c");
        qa.flags = qc.flags = 1 | 0xffc00000u;
        qb.flags = 1;
        a.frames[0].nodes = {qa, EffectNode("fx1", "fx/a.pfx"), qb, EffectNode("fx2", "fx/b.pfx"), qc};
        f.anims.push_back(a);
        PutSprite("r.vnkb", WritePacked(f));
        std::unique_ptr<Sprite> s(new Sprite("r.vnkb", nullptr));
        for (int i = 0; i < 3; ++i) m_queue.m_names[&s->m_pQuads[i]] = "q" + std::to_string(i);
        s->UpdateNodes();  // starts the effects
        s->Stop();
        for (int i = 0; i < 3; ++i) s->Update(Fixed::FromRaw(kTenth));
        return s;
    }
    EventQueue m_queue;
};

TEST_F(VornakRenderTest, PackedDrawOrderHiddenAndPartialDraws)
{
    auto s = MakeFrame();
    ASSERT_TRUE(s->m_ppEffects[0]->HasSomethingToRender());
    struct Case {
        const char* what;
        const char* hide;
        Sprite::RenderType type;
        const char* name;
        const char* events;
    } cases[] = {
        {"everything", nullptr, Sprite::RENDER_ALL, nullptr, "q0 prims5 3d q1 prims5 3d q2"},
        {"fx1 hidden", "fx1", Sprite::RENDER_ALL, nullptr, "q0 q1 prims5 3d q2"},
        {"a hidden", "a", Sprite::RENDER_ALL, nullptr, "prims5 3d q1 prims5 3d q2"},
        {"before b", nullptr, Sprite::RENDER_BEFORE_NODE, "b", "q0 prims5 3d"},
        {"after fx1", nullptr, Sprite::RENDER_AFTER_NODE, "fx1", "q1 prims5 3d q2"},
        {"before a name no node has", nullptr, Sprite::RENDER_BEFORE_NODE, "zz", "q0 prims5 3d q1 prims5 3d q2"},
        {"after a name no node has", nullptr, Sprite::RENDER_AFTER_NODE, "zz", ""},
        {"type without a name", nullptr, Sprite::RENDER_AFTER_NODE, nullptr, "q0 prims5 3d q1 prims5 3d q2"},
    };
    for (const Case& c : cases) {
        if (c.hide) s->HideNode(c.hide);
        m_queue.Take();
        s->Render(c.type, c.name, nullptr);
        EXPECT_EQ(m_queue.Take(), c.events) << c.what;
        if (c.hide) s->ShowNode(c.hide);
    }
    s->m_bFlushAroundEffects = 0;
    s->Render(Sprite::RENDER_ALL, nullptr, nullptr);
    EXPECT_EQ(m_queue.Take(), "q0 q1 q2");
    s->m_bVisible = 0;
    s->Render(Sprite::RENDER_ALL, nullptr, nullptr);
    EXPECT_EQ(m_queue.Take(), "");
}

TEST_F(VornakRenderTest, MaterialsScissorAndFilters)
{
    auto s = MakeFrame();
    s->m_bLinearFilter = 1;
    s->SetClip(true, 10, 20, 30, 40);
    s->Render(Sprite::RENDER_ALL, nullptr, nullptr);
    ZUL::sptr<gfx::MaterialInstance> own;
    ASSERT_TRUE(s->m_nodeMaterials.TryGetValue("b", own));
    EXPECT_EQ(s->m_pQuads[1].GetMaterial().get(), own.get());
    EXPECT_TRUE(s->m_pQuads[1].HasCustomMaterial());
    EXPECT_FALSE(s->m_pQuads[2].HasCustomMaterial());
    for (int i = 0; i < 3; ++i) {
        const gfx::Quad2D& q = s->m_pQuads[i];
        EXPECT_TRUE(q.m_bScissor) << i;
        EXPECT_EQ(q.m_aScissorRect[0], 10);
        EXPECT_EQ(q.m_aScissorRect[1], 20);
        EXPECT_EQ(q.m_aScissorRect[2], 30);
        EXPECT_EQ(q.m_aScissorRect[3], 40);
        EXPECT_EQ(s->m_pQuads[i].GetMaterial()->samplers[0].minFilter, 1) << i;
        EXPECT_EQ(s->m_pQuads[i].GetMaterial()->samplers[0].magFilter, 1) << i;
    }
    // A default material is recalculated for the scissor: the variant changes.
    gfx::Material* scissored = s->m_pQuads[0].GetDefaultMaterial();
    s->SetClip(false, 0, 0, 0, 0);
    s->Render(Sprite::RENDER_ALL, nullptr, nullptr);
    EXPECT_FALSE(s->m_pQuads[0].m_bScissor);
    EXPECT_NE(s->m_pQuads[0].GetDefaultMaterial(), scissored);

    // A replaced node draws the replacement with its own material, the sprite's scissor.
    gfx::Quad2D replacement(Fixed(4), Fixed(4));
    m_queue.m_names[&replacement] = "r";
    s->ReplaceNode("b", &replacement, Vec2D(), Fixed(), Vec2D());
    s->SetClip(true, 1, 2, 3, 4);
    s->m_bFlushAroundEffects = 0;
    m_queue.Take();
    s->Render(Sprite::RENDER_ALL, nullptr, nullptr);
    EXPECT_EQ(m_queue.Take(), "q0 r q2");
    EXPECT_FALSE(replacement.HasCustomMaterial());
    EXPECT_TRUE(replacement.m_bScissor);
}

// A node whose material index has no instance keeps its default material.
TEST_F(VornakRenderTest, MaterialIndexWithoutInstance)
{
    WFile f;
    f.anims.push_back(Anim("a", 1));  // flags 1: material index 0, but no material list
    PutSprite("m.vnkb", WritePacked(f));
    Sprite s("m.vnkb", nullptr);
    s.Render(Sprite::RENDER_ALL, nullptr, nullptr);
    EXPECT_FALSE(s.m_pQuads[0].HasCustomMaterial());
    EXPECT_NE(s.m_pQuads[0].GetMaterial().get(), nullptr);
}

TEST_F(VornakRenderTest, StrictCullingAgainstTheCamera)
{
    gfx::State* previous = gfx::State::m_pInstance;
    gfx::State::Create();
    gfx::Camera2D camera;
    camera.viewBox[0] = Fixed(0);
    camera.viewBox[1] = Fixed(0);
    camera.viewBox[2] = Fixed(100);
    camera.viewBox[3] = Fixed(100);
    gfx::State::m_pInstance->SetCamera2D(&camera);
    WFile f;
    f.anims.push_back(Anim("a", 1));
    f.anims[0].frames[0].nodes[0].resource = "art/other.png";  // 16 x 8
    PutSprite("c.vnkb", WritePacked(f));
    Sprite s("c.vnkb", nullptr);
    m_queue.m_names[&s.m_pQuads[0]] = "q";
    s.m_bCullToView = 1;
    struct Case {
        int x, y;
        bool drawn;
    } cases[] = {
        {-16, 50, false},                    // max x 0
        {-15, 50, true},                     // max x 1
        {100, 50, false},                    // min x 100
        {99, 50, true},   {50, 100, false},  // min y 100
        {50, -8, false},                     // max y 0
        {50, -7, true},
    };
    for (const Case& c : cases) {
        s.m_vPos = Vec2D(Fixed(c.x), Fixed(c.y));
        s.m_bNodesValid = 0;
        bool culled = false;
        s.Render(Sprite::RENDER_ALL, nullptr, &culled);
        EXPECT_EQ(m_queue.Take(), c.drawn ? "q" : "") << c.x << " " << c.y;
        EXPECT_EQ(culled, !c.drawn) << c.x << " " << c.y;
    }
    // A quad handed out by GetNodeQuad rebuilds the box before culling.
    s.m_vPos = Vec2D(Fixed(50), Fixed(50));
    s.m_bNodesValid = 0;
    gfx::Quad2D* q = s.GetNodeQuad("body");
    ASSERT_NE(q, nullptr);
    math::Matrix4 far;
    far.TranslationMatrix(Fixed(500), Fixed(500), Fixed());
    q->ForceWorldMatrix(far);
    bool culled = false;
    s.Render(Sprite::RENDER_ALL, nullptr, &culled);
    EXPECT_TRUE(culled);
    // Without a camera nothing is culled and the flag keeps the caller's value.
    gfx::State::m_pInstance->SetCamera2D(nullptr);
    culled = false;
    s.Render(Sprite::RENDER_ALL, nullptr, &culled);
    EXPECT_FALSE(culled);
    EXPECT_EQ(m_queue.Take(), "q");
    delete gfx::State::m_pInstance;
    gfx::State::m_pInstance = previous;
}

TEST_F(VornakRenderTest, KeyframedDepthSortAndEffectsFirst)
{
    WFile f;
    WNPAnim a;
    a.name = "a";
    auto node = [](const char* p_sz, int p_depth, uint32_t p_flags) {
        WNPNode n;
        n.name = p_sz;
        n.flags = p_flags;
        n.resource = p_flags & 2 ? "fx/a.pfx" : "";
        WKey k;
        k.components = 1;
        k.position[2] = Fx(p_depth);
        n.keys = {k};
        WAtlas at;
        at.image = "art/atlas.png";
        n.atlases = {at};
        return n;
    };
    a.nodes = {node("three", 3, 0x41), node("one", 1, 0x41), node("spark", 0, 0x42), node("two", 2, 0x41)};
    f.npAnims.push_back(a);
    PutSprite("d.vnkb", WriteKeyframed(f));
    Sprite s("d.vnkb", nullptr);
    for (int i = 0; i < 3; ++i) m_queue.m_names[&s.m_pQuads[i]] = "q" + std::to_string(i);
    s.UpdateNodes();
    s.Stop();
    for (int i = 0; i < 3; ++i) s.Update(Fixed::FromRaw(kTenth));
    s.Render(Sprite::RENDER_ALL, nullptr, nullptr);
    // The effect is drawn and flushed during the walk; the quads after the
    // sort, smallest depth first: one (q1), two (q2), three (q0).
    EXPECT_EQ(m_queue.Take(), "prims5 3d q1 q2 q0");
    // Hiding "one" keeps the numbering: two still draws quad 2.
    s.HideNode("one");
    s.Render(Sprite::RENDER_ALL, nullptr, nullptr);
    EXPECT_EQ(m_queue.Take(), "prims5 3d q2 q0");
    s.ShowNode("one");
    // Type 2 in this layout compares root names: only the roots after "one".
    s.Render(Sprite::RENDER_AFTER_NODE, "one", nullptr);
    EXPECT_EQ(m_queue.Take(), "prims5 3d q2");
    s.Render(Sprite::RENDER_BEFORE_NODE, "spark", nullptr);
    EXPECT_EQ(m_queue.Take(), "q1 q0");
    // The debug outline: the box's four edges in the sprite's line list (this
    // test has no line material, so the list itself is not queued).
    s.m_bDrawBox = 1;
    s.m_bFlushAroundEffects = 0;
    s.Render(Sprite::RENDER_ALL, nullptr, nullptr);
    EXPECT_EQ(m_queue.Take(), "q1 q2 q0");
    EXPECT_EQ(s.m_debugLines.m_lLines.GetCount(), 4u);
}

}  // namespace
}  // namespace vnktest
