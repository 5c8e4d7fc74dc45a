// Emitters as renderables on the recording GL: an effect's Render submits
// its visible emitters with live particles to the active queue; the queue's
// 3D pass has each write its particles into the particle batch, with the
// render state's view, and flushes once per material instance.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "GLRecorder.h"
#include "PfxRenderSupport.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_VertexDefinition.h"

namespace pfxtest {
namespace {

namespace glrec = zoqtest::glrec;

// Compares each component exactly, with no tolerance, so it suits only positions that both sides
// reach by the same fixed-point arithmetic. The check of the quarter turn's edge compares raw
// values within a margin instead.
bool Same(const math::Vec3D& p_a, const math::Vec3D& p_b)
{
    return p_a.x == p_b.x && p_a.y == p_b.y && p_a.z == p_b.z;
}

// A burst of p_iCount particles spread over 80 x 40 around the effect.
std::string BurstEmitter(const char* p_szName, int p_iCount, const std::string& p_sExtra = "")
{
    // The count stands at both ends of the range, so a 3 gives "0, 3, 3" and the burst's size is
    // not left to chance.
    const std::string n = std::to_string(p_iCount);
    // The text ends after the properties and leaves the emitter element open. The caller must add
    // the closing tag, and may put a material instance element before it; p_sExtra lands inside
    // the properties.
    return std::string("<emitter><properties><string name=\"Name\" value=\"") + p_szName +
           "\"/><enum name=\"Emitter Type\" value=\"Burst\" literals=\"Continuous,Burst\"/>"
           "<int_range name=\"Num Burst Particles\" value=\"0, " +
           n + ", " + n +
           "\"/><vec3d_range name=\"position\" value=\"1, 0, (-40, -20, 0) (40, 20, 0)\"/>"
           "<vec3d_range name=\"size\" value=\"0, 0, (4, 4, 1) (4, 4, 1)\"/>"
           "<int name=\"Num Particles\" value=\"8\"/>" +
           p_sExtra + "</properties>";
}

// Names the default material that PfxRenderTest::SetUp writes to the title folder. Two emitters
// that carry this same text end up in one flush.
const char kSharedInstance[] =
    "<materialInstance parent=\"dravik/materials/dravik.material:defaultPosTexColorPfx\" usedefault=\"true\"/>";

std::string Effect2D(const std::string& p_sEmitters)
{
    // The position matters to the culling test: (100, 50) with a spread of 40 by 20 to each side
    // puts the particles within 60..140 and 30..70.
    return "<effect><properties><vec3d name=\"Pos\" value=\"100, 50, 0\"/><bool name=\"2D\" value=\"1\"/>"
           "</properties>" +
           p_sEmitters + "</effect>";
}

class EmitterRenderTest : public PfxRenderTest {
protected:
    void SetUp() override
    {
        // The base comes first, since it makes the state, the managers and the active queue. The
        // batch must then be in place before a test calls Make, because an emitter made without
        // one has no vertex definition.
        PfxRenderTest::SetUp();
        // Both pointers refer to one object. The base's TearDown deletes it through
        // EmitterBatch::m_pInstance, so this fixture never deletes m_pBatch there.
        m_pBatch = new RecordingBatch();
        pfx::EmitterBatch::m_pInstance = m_pBatch;
        glrec::Reset();
    }
    void TearDown() override
    {
        // The effect goes before the base tears down the batch, the queue and the managers its
        // emitters work with. For a test that has deleted it and set the pointer to null, this
        // does nothing.
        delete m_pEffect;
        m_pEffect = nullptr;
        PfxRenderTest::TearDown();
    }
    // Hands back an effect that has been started and updated once, by which time its bursts are
    // live. The fixture owns it through m_pEffect; a further call overwrites that pointer, so a
    // test that makes several deletes each one first.
    pfx::Effect* Make(const std::string& p_sText)
    {
        m_pEffect = EffectFromText("fx/render.pfx", p_sText);
        m_pEffect->Start();
        m_pEffect->Update(math::Fixed::FromRaw(1092));
        return m_pEffect;
    }
    // Numbers the default entries first and the alpha entries after them: with no default entry,
    // index 0 is the first alpha one. The index must be below the two counts together. Multipass
    // entries can't be reached here, though Queued3D counts them.
    const gfx::Renderable* Entry(uint32_t p_uIndex) const
    {
        return p_uIndex < m_pQueue->m_uiDefaultCount
                   ? m_pQueue->m_pDefaultEntries[p_uIndex].m_pRenderable
                   : m_pQueue->m_pAlphaEntries[p_uIndex - m_pQueue->m_uiDefaultCount].m_pRenderable;
    }

    RecordingBatch* m_pBatch = nullptr;
    pfx::Effect* m_pEffect = nullptr;
};

TEST_F(EmitterRenderTest, AnEmitterDrawsTrianglesFromTheBatchWithItsOwnInstance)
{
    pfx::Effect* e = Make(Effect2D(BurstEmitter("a", 2) + "</emitter>"));
    pfx::Emitter* a = e->GetEmitter(0);
    ASSERT_TRUE(a->m_spMaterialInstance);
    EXPECT_EQ(a->GetMaterial(), a->m_spMaterialInstance);
    EXPECT_EQ(a->GetVertexDefinition(), m_pBatch->GetVertexDefinition());
    EXPECT_EQ(a->m_ePrimitiveType, gfx::PRIM_TRIANGLES);
    EXPECT_EQ(a->m_uiNumPrimitives, 0u);
    // Emitters sort by their index in the effect, the first one farthest.
    pfx::Emitter* b = e->AddEmitter();
    // The distance is the number of emitters less the index: with b added, a at index 0 gets 2 - 0
    // = 2 and b at index 1 gets 2 - 1 = 1.
    EXPECT_EQ(static_cast<gfx::Renderable*>(a)->GetDistanceToCamera(), math::Fixed(2));
    EXPECT_EQ(static_cast<gfx::Renderable*>(b)->GetDistanceToCamera(), math::Fixed(1));
    // Deleting the effect leaves the batch's vertex definition to the batch.
    delete m_pEffect;
    // Without this, TearDown would delete the effect a second time.
    m_pEffect = nullptr;
    ASSERT_NE(m_pBatch->GetVertexDefinition(), nullptr);
    EXPECT_TRUE(m_pBatch->GetVertexDefinition()->GetDeclaration());
}

TEST_F(EmitterRenderTest, RenderSubmitsOnlyVisibleEmittersWithLiveParticles)
{
    // One emitter to be drawn and three to be left out: one switched invisible while its particles
    // live, one whose burst is of zero, and one that has nothing but a name.
    const std::string text = Effect2D(
        BurstEmitter("shown", 3) + "</emitter>" + BurstEmitter("hidden", 3, "<bool name=\"Visible\" value=\"0\"/>") +
        "</emitter>" + BurstEmitter("none", 0) + "</emitter>" +
        "<emitter><properties><string name=\"Name\" value=\"no pool\"/></properties></emitter>");
    pfx::Effect* e = Make(text);
    ASSERT_EQ(e->GetNumEmitters(), 4);
    EXPECT_EQ(e->GetEmitter(0)->m_iNumLive, 3);
    // Being hidden does not stop the simulation: the particles live on, and only Render passes the
    // emitter over.
    EXPECT_EQ(e->GetEmitter(1)->m_iNumLive, 3);
    EXPECT_EQ(e->GetEmitter(2)->m_iNumLive, 0);

    e->Render();
    ASSERT_EQ(Queued3D(), 1u);
    EXPECT_EQ(Entry(0), static_cast<gfx::Renderable*>(e->GetEmitter(0)));
    // Submitting draws nothing yet; an invisible effect submits nothing.
    EXPECT_TRUE(m_pBatch->m_flushes.empty());
    EXPECT_EQ(m_pBatch->m_uiNumVerts, 0u);
    // No 3D pass has run to empty the queue, so the entry is dropped by hand; otherwise it would
    // still be counted after the second Render.
    m_pQueue->m_uiAlphaCount = m_pQueue->m_uiDefaultCount = 0;
    e->SetVisible(false);
    e->Render();
    EXPECT_EQ(Queued3D(), 0u);
}

TEST_F(EmitterRenderTest, TheThreeDPassWritesEachParticleAsAQuadAroundIt)
{
    pfx::Effect* e = Make(Effect2D(BurstEmitter("a", 3) + "</emitter>"));
    pfx::Emitter* a = e->GetEmitter(0);
    e->Render();
    m_pQueue->Render3D(true);
    // The pass also empties the queue, so nothing is drawn again by the next one.
    EXPECT_EQ(Queued3D(), 0u);
    ASSERT_EQ(m_pBatch->m_flushes.size(), 1u);
    const RecordingBatch::Flush& f = m_pBatch->m_flushes[0];
    // Each particle is a quad of two triangles with three vertices each: 3 particles give 6
    // triangles and 18 vertices.
    EXPECT_EQ(f.triangles, 6u);
    EXPECT_EQ(a->m_iNumTriangles, 6);
    ASSERT_EQ(f.verts.size(), 18u);
    // Newest particle first; each quad is centred on origin + position, in
    // the plane z = 0, 4 x 4, in the particle's colour.
    int k = 0;
    // Walks the live list in the order the mesh was written, so particle k owns the vertices 6k to
    // 6k + 5.
    for (const pfx::Particle* p = a->m_pLiveHead; p; p = p->m_pNext, ++k) {
        const pfx::ParticleVertex* v = &f.verts[6 * k];
        math::Vec3D P = p->m_vOrigin;
        P += p->m_vPos;
        // Vertices 0 and 2 are opposite corners, half the size away from the centre: a particle at
        // (110, 45) has them at (108, 43) and (112, 47).
        EXPECT_TRUE(Same(v[0].m_vPos, math::Vec3D(P.x - F(2), P.y - F(2), F(0)))) << k;
        EXPECT_TRUE(Same(v[2].m_vPos, math::Vec3D(P.x + F(2), P.y + F(2), F(0)))) << k;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i].m_aColor[3], 255) << k;
    }
    // Guards the loop itself, which would pass without a single check if the live list were empty.
    EXPECT_EQ(k, 3);
}

TEST_F(EmitterRenderTest, EmittersOfOneInstanceGoOutInOneDraw)
{
    struct Case {
        const char* szMaterial;
        size_t uFlushes;
    };
    // With the same instance text in both emitters their particles share one flush; without it
    // each emitter has its own instance and so its own flush.
    const Case cases[] = {{kSharedInstance, 1}, {"", 2}};
    for (const Case& c : cases) {
        m_pBatch->m_flushes.clear();
        pfx::Effect* e = Make(Effect2D(BurstEmitter("a", 2) + c.szMaterial + "</emitter>" + BurstEmitter("b", 3) +
                                       c.szMaterial + "</emitter>"));
        e->Render();
        m_pQueue->Render3D(true);
        size_t uVerts = 0;
        for (const RecordingBatch::Flush& f : m_pBatch->m_flushes) uVerts += f.verts.size();
        EXPECT_EQ(m_pBatch->m_flushes.size(), c.uFlushes) << c.szMaterial;
        // 2 + 3 particles at 6 vertices each make 30, however many flushes they are split into.
        EXPECT_EQ(uVerts, 30u) << c.szMaterial;
        // Both cases load different text under the path fx/render.pfx, so the effect is deleted
        // and the loaded one dropped before the next Make.
        delete m_pEffect;
        m_pEffect = nullptr;
        pfx::Effect::UnloadAll();
    }
}

TEST_F(EmitterRenderTest, AMaterialOfTwoPassesWritesAndDrawsTheParticlesTwice)
{
    // The file has to exist before Make, since the emitter's material instance names it as its
    // parent.
    WriteFile("fx/twice.material",
              "<library><material name=\"twice\"><technique name=\"shading\">"
              "<pass index=\"0\"><shaders vs=\"pos_tex_color_pfx.fx:vs_main\"/><depth test=\"off\"/></pass>"
              "<pass index=\"1\"><shaders vs=\"pos_tex_color_pfx.fx:vs_main\"/><depth test=\"off\"/></pass>"
              "</technique></material></library>");
    pfx::Effect* e = Make(Effect2D(BurstEmitter("a", 3) +
                                   "<materialInstance parent=\"fx/twice.material:twice\" usedefault=\"true\"/>"
                                   "</emitter>"));
    e->Render();
    // A material of two passes puts the emitter in the multipass list, not among the default or
    // alpha entries.
    EXPECT_EQ(m_pQueue->m_uiMultipassCount, 1u);
    m_pQueue->Render3D(true);
    ASSERT_EQ(m_pBatch->m_flushes.size(), 2u);
    EXPECT_EQ(m_pBatch->m_flushes[0].triangles, 6u);
    ASSERT_EQ(m_pBatch->m_flushes[1].verts.size(), m_pBatch->m_flushes[0].verts.size());
    for (size_t i = 0; i < m_pBatch->m_flushes[0].verts.size(); ++i)
        EXPECT_TRUE(Same(m_pBatch->m_flushes[0].verts[i].m_vPos, m_pBatch->m_flushes[1].verts[i].m_vPos)) << i;
    // Equal positions in different buffers: the second pass writes the particles again and does
    // not draw the first pass's buffer once more.
    EXPECT_NE(m_pBatch->m_flushes[0].buffer, m_pBatch->m_flushes[1].buffer);
}

TEST_F(EmitterRenderTest, EmittersFollowTheBatchTheyDrawThrough)
{
    // No batch when the effect is made: the 3D pass makes one, and the
    // emitter draws through it; a batch made again later is picked up at
    // the next submission.
    pfx::EmitterBatch::m_pInstance = nullptr;
    delete m_pBatch;
    m_pBatch = nullptr;
    pfx::Effect* e = Make(Effect2D(BurstEmitter("a", 3) + "</emitter>"));
    pfx::Emitter* a = e->GetEmitter(0);
    EXPECT_EQ(a->GetVertexDefinition(), nullptr);
    e->Render();
    m_pQueue->Render3D(true);
    ASSERT_NE(pfx::EmitterBatch::m_pInstance, nullptr);
    EXPECT_EQ(a->GetVertexDefinition(), pfx::EmitterBatch::m_pInstance->GetVertexDefinition());
    // The batch the pass made is no RecordingBatch and keeps no flushes, so the draw is looked up
    // among the GL calls: mode 0x0004 is GL_TRIANGLES, and 3 particles give 18 vertices.
    const std::vector<std::string> calls = glrec::CallStrings();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "glDrawArrays(0x0004, 0, 18)"), calls.end());

    delete pfx::EmitterBatch::m_pInstance;
    m_pBatch = new RecordingBatch();
    pfx::EmitterBatch::m_pInstance = m_pBatch;
    e->Render();
    // Checked before the 3D pass, which shows that submitting alone is enough to pick up the new
    // batch.
    EXPECT_EQ(a->GetVertexDefinition(), m_pBatch->GetVertexDefinition());
    m_pQueue->Render3D(true);
    ASSERT_EQ(m_pBatch->m_flushes.size(), 1u);
    EXPECT_EQ(m_pBatch->m_flushes[0].triangles, 6u);
}

TEST_F(EmitterRenderTest, ThePassTurnsBillboardsByTheRenderStatesView)
{
    pfx::Effect* e = Make(Effect2D(BurstEmitter("a", 2) + "</emitter>"));
    pfx::Emitter* a = e->GetEmitter(0);
    math::Matrix4 view;
    // The angle is in radians with 16 fraction bits: pi / 2 times 65536 is 102943 when cut to a
    // whole number.
    view.RotateZMatrix(math::Fixed::FromRaw(102943));  // a quarter turn
    m_pState->SetViewMatrix(view);
    e->Render();
    m_pQueue->Render3D(true);
    ASSERT_EQ(m_pBatch->m_flushes.size(), 1u);
    // A copy, because the recorded flushes are cleared before the comparison.
    const std::vector<pfx::ParticleVertex> turned = m_pBatch->m_flushes[0].verts;
    // The same mesh as written with that view, and not the unturned one.
    m_pBatch->m_flushes.clear();
    // Flushing after each mesh keeps the two apart: flush 0 holds the turned one, flush 1 the
    // unturned one.
    a->GenerateMesh(view);
    m_pBatch->FlushBatches();
    a->GenerateMesh(math::Matrix4::IDENTITY);
    m_pBatch->FlushBatches();
    ASSERT_EQ(m_pBatch->m_flushes.size(), 2u);
    ASSERT_EQ(turned.size(), 12u);
    for (size_t i = 0; i < turned.size(); ++i)
        EXPECT_TRUE(Same(turned[i].m_vPos, m_pBatch->m_flushes[0].verts[i].m_vPos)) << i;
    EXPECT_FALSE(Same(turned[1].m_vPos, m_pBatch->m_flushes[1].verts[1].m_vPos));
    // The quarter turn puts the quad's u edge (vertex 0 to 1) along y.
    const math::Vec3D edge = turned[1].m_vPos - turned[0].m_vPos;
    // Sine and cosine are rounded in fixed point, hence the margin of 4 raw units. The absolute
    // value leaves open which way the quad turns.
    EXPECT_NEAR(edge.x.Raw(), 0, 4);
    EXPECT_NEAR(std::abs(edge.y.Raw()), F(4).Raw(), 4);
}

TEST_F(EmitterRenderTest, GenerateMeshesCullsAgainstTheRenderStatesCamera)
{
    // The effect's particles lie within (60..140, 30..70) around (100, 50).
    struct Case {
        // Least x, least y, greatest x, greatest y. In the fourth case only x from 60 to 80
        // overlaps the effect, and still all 18 vertices are expected: culling does not pick out
        // single particles.
        int aBox[4];
        bool bDrawn;
    };
    const Case cases[] = {
        {{0, 0, 480, 272}, true},     // on screen
        {{300, 0, 780, 272}, false},  // the camera looks to the right of it
        {{0, 200, 480, 472}, false},  // below it
        {{-400, 0, 80, 272}, true},   // its left part is seen
        {{-800, -600, -200, -300}, false},
    };
    pfx::Effect* e = Make(Effect2D(BurstEmitter("a", 3) + "</emitter>"));
    gfx::Camera2D camera{};
    // The state keeps this pointer, so changing viewBox in the loop is enough to move the camera.
    m_pState->SetCamera2D(&camera);
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) camera.viewBox[i] = math::Fixed(c.aBox[i]);
        e->GenerateMeshes();
        EXPECT_EQ(m_pBatch->m_uiNumVerts, c.bDrawn ? 18u : 0u) << c.aBox[0] << ", " << c.aBox[1];
        // Empties the batch, so that a culled case after a drawn one counts 0 and not the 18
        // vertices left from before.
        m_pBatch->FlushBatches();
    }
    // Without a camera nothing is culled. It also takes the pointer to the local camera out of the
    // state before the camera goes.
    m_pState->SetCamera2D(nullptr);
    e->GenerateMeshes();
    EXPECT_EQ(m_pBatch->m_uiNumVerts, 18u);
    m_pBatch->FlushBatches();
}

}  // namespace
}  // namespace pfxtest
