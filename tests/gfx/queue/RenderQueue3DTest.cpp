// The render queue's 3D queues: filing by technique, keys and sorting, the
// multipass order, and the particle batch flushed between entries.
#include "GLRecorder.h"
#include "ParticleTestSupport.h"
#include "gfx/common/GFX_MaterialTechnique.h"

namespace queuetest {
namespace {

using gfx::RenderQueue;
namespace glrec = zoqtest::glrec;

// The two passes have the same settings, so only their number sets this material apart from a
// plain one and sends its objects to the multipass queue.
const char kTwoPasses[] =
    "<material name=\"twice\"><technique name=\"shading\">"
    "<pass index=\"0\"><shaders vs=\"pos_tex_color_pfx.fx:vs_main\"/><depth test=\"off\"/></pass>"
    "<pass index=\"1\"><shaders vs=\"pos_tex_color_pfx.fx:vs_main\"/><depth test=\"off\"/></pass>"
    "</technique></material>";

class RenderQueue3DTest : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        // The batch and the emitters write to the same log, so the log shows where each flush
        // falls between the particle writes.
        pfx::EmitterBatch::m_pInstance = new LoggingBatch(&m_log);
        m_pQueue.reset(new RenderQueue());
        RenderQueue::m_pActive = m_pQueue.get();
        glrec::Reset();
    }
    void TearDown() override
    {
        // The queue goes first, while the particle batch and render state still exist. The base
        // tear-down deletes both.
        m_pQueue.reset();
        QueueTest::TearDown();
    }
    // These materials use the particle shader, as the emitters draw through the particle batch
    // rather than with vertices of their own.
    static ZUL::sptr<gfx::Material> Pfx(const char* p_szName, const std::string& p_sPass)
    {
        return LoadMaterial(PassMaterial(p_szName, p_sPass, "pos_tex_color_pfx.fx:vs_main"));
    }

    std::vector<std::string> m_log;
    std::unique_ptr<RenderQueue> m_pQueue;
};

TEST_F(RenderQueue3DTest, ObjectsAreFiledByTheirMaterialsTechnique)
{
    // One material is made for each case: a plain one, one with blending, one with two passes, and
    // one whose only technique is not the shading one.
    ZUL::sptr<gfx::Material> plain = Pfx("plain", ""), blended = Pfx("blend", "<alpha blend=\"on\"/>"),
                             twice = LoadMaterial(kTwoPasses),
                             baking = LoadMaterial(
                                 "<material name=\"b\"><technique name=\"baking\">"
                                 "<shaders vs=\"quad.fx:vs_main\"/></technique></material>");
    ASSERT_TRUE(plain && blended && twice && baking);
    TestEmitter a(plain->GetDefaultInstance(), nullptr, "a"), b(blended->GetDefaultInstance(), nullptr, "b"),
        c(twice->GetDefaultInstance(), nullptr, "c"), d(baking->GetDefaultInstance(), nullptr, "d");
    for (TestEmitter* e : {&a, &b, &c, &d}) e->Render();
    // Four objects were submitted but the three counts add up to three. The object with only a
    // baking technique is in none of these lists.
    EXPECT_EQ(m_pQueue->m_uiDefaultCount, 1u);
    EXPECT_EQ(m_pQueue->m_uiAlphaCount, 1u);
    EXPECT_EQ(m_pQueue->m_uiMultipassCount, 1u);
    EXPECT_EQ(m_pQueue->m_pDefaultEntries[0].m_pRenderable, &a);
    EXPECT_EQ(m_pQueue->m_pAlphaEntries[0].m_pRenderable, &b);
    EXPECT_EQ(m_pQueue->m_pMultipassEntries[0].m_pRenderable, &c);
    // The entries point at the emitters on this test's stack, so they are dropped before those go
    // out of scope.
    m_pQueue->ClearCurrentPrimitives();
}

TEST_F(RenderQueue3DTest, KeysCarryTheDepthStateAndSortObjectsWithoutDepthTestFirst)
{
    ZUL::sptr<gfx::Material> off = Pfx("off", ""), on = Pfx("on", "<depth test=\"on\" func=\"less_equal\"/>");
    ASSERT_TRUE(off && on);
    TestEmitter a(on->GetDefaultInstance(), &m_log, "on"), b(off->GetDefaultInstance(), &m_log, "off");
    // The upper half of the key is 0 when the depth test is off and 0xB000 for this material with
    // it on, so an ascending sort puts the untested object first.
    EXPECT_EQ(m_pQueue->GetDefaultKey(&b) >> 32, 0u);
    on->SetCurrentTechnique(gfx::CT_SHADING);
    EXPECT_EQ(m_pQueue->GetDefaultKey(&a) >> 32, 0xB000u);
    // The depth-tested object is submitted first, so the log below can only come out right if the
    // entries are sorted.
    a.Render();
    b.Render();
    m_pQueue->Render3D(true);
    // One square is two triangles, which gives "flush 2". The second flush uses the next vertex
    // buffer.
    EXPECT_EQ(m_log, (std::vector<std::string>{"write off", "flush 2 buffer 0", "write on", "flush 2 buffer 1"}));
}

TEST_F(RenderQueue3DTest, EntriesSharingStatesGoOutInOneFlushAndAnotherInstanceFlushesFirst)
{
    ZUL::sptr<gfx::Material> m = Pfx("m", "");
    ASSERT_TRUE(m);
    // The second instance comes from the same material, so the instance is the only thing that can
    // split the batch.
    ZUL::sptr<gfx::MaterialInstance> other(m->CreateInstance());
    TestEmitter a(m->GetDefaultInstance(), &m_log, "a"), b(m->GetDefaultInstance(), &m_log, "b"), c(other, &m_log, "c");
    // Sorting groups by instance address; c sorts before or after the pair.
    a.Render();
    b.Render();
    c.Render();
    m_pQueue->Render3D(true);
    // The heap decides which address is lower, so both orders are legal. In either one the pair
    // shares a flush of four triangles, and the change of instance causes a flush before the next
    // write.
    const bool bOtherFirst = other.get() < m->GetDefaultInstance();
    const std::vector<std::string> pairFirst = {"write a", "write b", "flush 4 buffer 0", "write c",
                                                "flush 2 buffer 1"};
    const std::vector<std::string> otherFirst = {"write c", "flush 2 buffer 0", "write a", "write b",
                                                 "flush 4 buffer 1"};
    EXPECT_EQ(m_log, bOtherFirst ? otherFirst : pairFirst);
    EXPECT_EQ(m_pQueue->m_uiDefaultCount, 0u);
}

TEST_F(RenderQueue3DTest, AlphaObjectsComeAfterEveryDefaultObject)
{
    ZUL::sptr<gfx::Material> blended = Pfx("blend", "<alpha blend=\"on\"/>"),
                             deep = Pfx("deep", "<depth test=\"on\" func=\"always\"/>");
    TestEmitter a(blended->GetDefaultInstance(), &m_log, "alpha"), d(deep->GetDefaultInstance(), &m_log, "default");
    // The blended object is submitted first and must still be written last, because the alpha
    // queue is drawn after the default one.
    a.Render();
    d.Render();
    m_pQueue->Render3D(true);
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"write default", "flush 2 buffer 0", "write alpha", "flush 2 buffer 1"}));
}

TEST_F(RenderQueue3DTest, MultipassObjectsDrawOncePerPassWithAFlushBeforeEachPass)
{
    ZUL::sptr<gfx::Material> twice = LoadMaterial(kTwoPasses), plain = Pfx("plain", "");
    ASSERT_TRUE(twice && plain);
    TestEmitter multi(twice->GetDefaultInstance(), &m_log, "multi"), single(plain->GetDefaultInstance(), &m_log, "one");
    // The single-pass object is submitted first, yet the multipass one is drawn before it.
    single.Render();
    multi.Render();
    m_pQueue->Render3D(false);
    // The batch has two vertex buffers that it uses in turn, so the third flush is back at buffer
    // 0.
    EXPECT_EQ(m_log, (std::vector<std::string>{"write multi", "flush 2 buffer 0", "write multi", "flush 2 buffer 1",
                                               "write one", "flush 2 buffer 0"}));
    // The current pass is set only while the passes are being drawn, and nothing may be left
    // pointing at the last one.
    EXPECT_EQ(twice->GetCurrentTechnique()->currentPass, nullptr);
    // Render3D(false) keeps the entries for another draw.
    m_log.clear();
    m_pQueue->Render3D(true);
    // The kept entries give the same three writes and three flushes again. Passing true then
    // empties both queues.
    EXPECT_EQ(m_log.size(), 6u);
    EXPECT_EQ(m_pQueue->m_uiMultipassCount + m_pQueue->m_uiDefaultCount, 0u);
}

TEST_F(RenderQueue3DTest, Render3DLeavesThe2DQueuesAndCreatesAMissingParticleBatch)
{
    // The fixture's batch is removed so that Render3D finds none and has to create one. The base
    // tear-down deletes the new one.
    delete pfx::EmitterBatch::m_pInstance;
    pfx::EmitterBatch::m_pInstance = nullptr;
    const uint8_t white[4] = {255, 255, 255, 255};
    ZUL::sptr<gfx::Material> m = Pfx("m", "");
    TestQuad q(0, 0, 1, 1, white, m->GetDefaultInstance());
    q.Render();
    m_pQueue->Render3D(true);
    EXPECT_NE(pfx::EmitterBatch::m_pInstance, nullptr);
    // The quad is still waiting in its 2D queue, so it is cleared below before it goes out of
    // scope.
    EXPECT_EQ(m_pQueue->GetPrimCount(0), 1u);
    EXPECT_FALSE(RenderQueue::m_bIsRendering);
    m_pQueue->ClearCurrentPrimitives();
}

TEST_F(RenderQueue3DTest, IdentityMatricesGiveIdentityObjectMatrices)
{
    gfx::State* s = gfx::State::m_pInstance;
    s->SetViewMatrix(math::Matrix4::IDENTITY);
    s->SetProjectionMatrix(math::Matrix4::IDENTITY);
    ZUL::sptr<gfx::Material> m = Pfx("m", "");
    TestEmitter a(m->GetDefaultInstance(), nullptr, "a");
    // One object is drawn so that the object matrices are worked out during Render3D. They can
    // then be read from the state.
    a.Render();
    m_pQueue->Render3D(true);
    for (int i = 0; i < 16; ++i) {
        // Elements 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so only those are one.
        const math::Fixed one = (i % 5 == 0) ? math::Fixed(1) : math::Fixed();
        EXPECT_EQ(s->m_mWorldViewProjection[i], one) << i;
        EXPECT_EQ(s->m_PerObjectParams.g_mWorldView[i], one) << i;
    }
    for (int i = 0; i < 9; ++i) {
        // The normal matrix is 3 by 3, so its diagonal is at 0, 4 and 8.
        const math::Fixed one = (i % 4 == 0) ? math::Fixed(1) : math::Fixed();
        EXPECT_EQ(s->m_mNormal[i], one) << i;
        EXPECT_EQ(s->m_PerObjectParams.g_mWorldIT[i], one) << i;
    }
    // The flag must be off after the draw, which shows that the matrices were brought up to date.
    EXPECT_FALSE(s->m_bObjectMatricesDirty);
}

}  // namespace
}  // namespace queuetest
