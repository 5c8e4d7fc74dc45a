// The render queue's 2D primitive queues: keys, submission order, capacity
// doubling, the first entry deciding batching, the queue order of
// RenderPrimitives, and the shared vertex layouts.
#include "GLRecorder.h"
#include "QueueTestSupport.h"
#include "gfx/common/GFX_Batcher.h"
#include "gfx/common/GFX_State.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"

namespace queuetest {
namespace {

using gfx::RenderQueue;
namespace glrec = zoqtest::glrec;

class RenderQueue2DTest : public QueueTest {
protected:
    void SetUp() override
    {
        // The base set-up clears the active queue, so it has to run before this fixture installs
        // its own.
        QueueTest::SetUp();
        m_material = LoadMaterial(PassMaterial("plain", ""));
        ASSERT_TRUE(m_material);
        m_pQueue.reset(new RenderQueue(0, 0));
        RenderQueue::m_pActive = m_pQueue.get();
        // The recorder is reset last, so that GL calls made during set-up are not counted in a
        // test.
        glrec::Reset();
    }
    void TearDown() override
    {
        // The queue is destroyed while the render state still exists, since the base tear-down
        // deletes that state.
        m_pQueue.reset();
        QueueTest::TearDown();
    }
    ZUL::sptr<gfx::MaterialInstance> Inst() { return m_material->GetDefaultInstance(); }
    // The upper half of a key holds the depth and the lower half the texture id.
    static uint32_t High(const RenderQueue::Entry& e) { return static_cast<uint32_t>(e.m_ullKey >> 32); }
    static int DrawCount()
    {
        int n = 0;
        // Searching backwards from position 0 can only match at the start, so this counts every
        // recorded call whose name begins with glDraw.
        for (const std::string& s : glrec::CallNames()) n += s.rfind("glDraw", 0) == 0;
        return n;
    }

    ZUL::sptr<gfx::Material> m_material;
    std::unique_ptr<RenderQueue> m_pQueue;
};

TEST_F(RenderQueue2DTest, AutomaticDepthsCountDownAndExplicitDepthsSetTheTopBit)
{
    TestQuad a(0, 0, 1, 1, kWhite, Inst()), b(0, 0, 1, 1, kWhite, Inst()), c(0, 0, 1, 1, kWhite, Inst()),
        d(0, 0, 1, 1, kWhite, Inst());
    d.m_iDepth = 5;
    // The explicit quad is submitted second, to show that it does not use up an automatic depth.
    a.Render();
    d.Render();
    b.Render();
    c.Render();
    const RenderQueue::Entry* e = m_pQueue->GetPrimEntries(0);
    ASSERT_EQ(m_pQueue->GetPrimCount(0), 4u);
    EXPECT_EQ(High(e[0]), 0x7FFFFFFFu);
    // Depth 5 becomes 0x80000000 + 5. The next automatic quad still gets 0x7FFFFFFE, one below the
    // first.
    EXPECT_EQ(High(e[1]), 0x80000005u);
    EXPECT_EQ(High(e[2]), 0x7FFFFFFEu);
    EXPECT_EQ(High(e[3]), 0x7FFFFFFDu);
    EXPECT_EQ(a.m_iOwnDraws + d.m_iOwnDraws, 0);
    // Clearing keeps the counter; drawing resets it.
    m_pQueue->ClearCurrentPrimitives();
    EXPECT_EQ(m_pQueue->GetPrimCount(0), 0u);
    a.Render();
    // Three automatic depths were used before the clear, down to 0x7FFFFFFD, so the fourth is
    // 0x7FFFFFFC.
    EXPECT_EQ(High(m_pQueue->GetPrimEntries(0)[0]), 0x7FFFFFFCu);
    m_pQueue->RenderPrimitives(gfx::PRT_ALL);
    a.Render();
    EXPECT_EQ(High(m_pQueue->GetPrimEntries(0)[0]), 0x7FFFFFFFu);
}

TEST_F(RenderQueue2DTest, TheLowKeyWordIsTheIdOfTheTextureInUnitZero)
{
    ZUL::sptr<gfx::MaterialInstance> textured(m_material->CreateInstance());
    ZUL::sptr<gfx::Texture> texture(new gfx::TextureGLES11());
    // The id is set by hand because only the key is examined. The entries are cleared at the end
    // without being drawn.
    texture->SetId(77);
    textured->SetTextureParam("g_texture0", texture);
    TestQuad a(0, 0, 1, 1, kWhite, textured), b(0, 0, 1, 1, kWhite, Inst());
    a.Render();
    b.Render();
    EXPECT_EQ(static_cast<uint32_t>(m_pQueue->GetPrimEntries(0)[0].m_ullKey), 77u);
    EXPECT_EQ(static_cast<uint32_t>(m_pQueue->GetPrimEntries(0)[1].m_ullKey), 0u);
    m_pQueue->ClearCurrentPrimitives();
}

TEST_F(RenderQueue2DTest, AFullQueueDoublesAndKeepsSubmissionOrder)
{
    std::vector<std::unique_ptr<TestQuad>> quads;
    // With 129 quads there is one more than 128, which forces the growth to 256.
    for (int i = 0; i < 129; ++i) {
        quads.emplace_back(new TestQuad(i, 0, 1, 1, kWhite, Inst()));
        // Quads that cannot be batched draw themselves, so the queue's work can be checked quad by
        // quad through their counters.
        quads.back()->m_bBatchable = false;
        quads.back()->Render();
    }
    EXPECT_EQ(m_pQueue->GetPrimCapacity(0), 256u);
    for (int i = 0; i < 129; ++i) EXPECT_EQ(m_pQueue->GetPrimEntries(0)[i].m_pRenderable, quads[i].get());
    m_pQueue->RenderPrimitives(gfx::PRT_QUADS);
    for (int i = 0; i < 129; ++i) EXPECT_EQ(quads[i]->m_iOwnDraws, 1);
    EXPECT_EQ(m_pQueue->GetPrimCount(0), 0u);
}

TEST_F(RenderQueue2DTest, TheFirstEntryDecidesBetweenTheBatcherAndOneByOne)
{
    TestQuad batchable(0, 0, 1, 1, kWhite, Inst()), plain(0, 0, 1, 1, kWhite, Inst());
    plain.m_bBatchable = false;
    // Batchable first: the whole queue goes to the batcher, one draw.
    batchable.Render();
    plain.Render();
    m_pQueue->RenderPrimitives(gfx::PRT_ALL);
    EXPECT_EQ(DrawCount(), 1);
    // The second quad says it is not batchable, yet it is batched because only the first entry is
    // asked.
    EXPECT_EQ(plain.m_iOwnDraws, 0);
    // Two quads of two triangles each end up in a single range of four.
    EXPECT_EQ(m_pQueue->GetBatcher(0, 0)->GetRange(0).m_uiNumPrimitives, 4u);
    // Not batchable first: every entry draws itself.
    glrec::Reset();
    plain.Render();
    batchable.Render();
    m_pQueue->RenderPrimitives(gfx::PRT_ALL);
    EXPECT_EQ(DrawCount(), 0);
    EXPECT_EQ(plain.m_iOwnDraws, 1);
    EXPECT_EQ(batchable.m_iOwnDraws, 1);
    EXPECT_FALSE(RenderQueue::m_bIsRendering);
}

TEST_F(RenderQueue2DTest, QueuesDrawInOrderAndOnlyTheOneAskedFor)
{
    std::vector<std::string> order;
    // Each probe logs its queue number and whether the rendering flag was on while it drew, so a
    // line queue entry drawn properly gives "2r".
    struct Probe : TestQuad {
        Probe(gfx::PrimitiveRenderType t, std::vector<std::string>& o, const ZUL::sptr<gfx::MaterialInstance>& i)
            : TestQuad(0, 0, 1, 1, kWhite, i), log(o)
        {
            m_eQueue = t;
            m_bBatchable = false;
        }
        void InvokeDrawCall() override
        {
            log.push_back(std::to_string(int(m_eQueue)) + (RenderQueue::m_bIsRendering ? "r" : "-"));
        }
        std::vector<std::string>& log;
    };
    Probe p4(gfx::PRT_QUEUE4, order, Inst()), p2(gfx::PRT_LINES, order, Inst()), p0(gfx::PRT_QUADS, order, Inst()),
        p1(gfx::PRT_POINT_SPRITES, order, Inst()), p3(gfx::PRT_TRIANGLES, order, Inst());
    // The submission order 4, 2, 0, 1, 3 differs from the drawing order, so a queue that merely
    // kept submission order would fail.
    for (Probe* p : {&p4, &p2, &p0, &p1, &p3}) p->Render();
    m_pQueue->RenderPrimitives(gfx::PRT_LINES);
    EXPECT_EQ(order, (std::vector<std::string>{"2r"}));
    // Drawing only the lines must leave the quad queue's entry waiting.
    EXPECT_EQ(m_pQueue->GetPrimCount(0), 1u);
    m_pQueue->RenderPrimitives(gfx::PRT_ALL);
    // The line entry does not appear again, because its queue was emptied when it was drawn.
    EXPECT_EQ(order, (std::vector<std::string>{"2r", "0r", "1r", "3r", "4r"}));
}

TEST_F(RenderQueue2DTest, PointSpritesAreBatchedWithThePointSpriteStateOnAround)
{
    TestQuad point(0, 0, 1, 1, kWhite, Inst());
    point.m_eQueue = gfx::PRT_POINT_SPRITES;
    point.Render();
    m_pQueue->RenderPrimitives(gfx::PRT_ALL);
    std::vector<std::string> seen;
    // 0x8861 is the point sprite capability in GL ES. The quad reports two primitives, so two
    // points are drawn, between the enable and the disable.
    for (const std::string& s : glrec::CallStrings())
        if (s == "glEnable(0x8861)" || s == "glDisable(0x8861)" || s.rfind("glDraw", 0) == 0) seen.push_back(s);
    EXPECT_EQ(seen, (std::vector<std::string>{"glEnable(0x8861)", "glDrawArrays(0x0000, 0, 2)", "glDisable(0x8861)"}));
}

TEST_F(RenderQueue2DTest, LayoutsAreSharedBetweenQueuesAndClearedByADestructor)
{
    // This reference keeps the layout alive for the comparison after the shared pointers have been
    // cleared.
    ZUL::sptr<gfx::VertexDeclaration> first = RenderQueue::s_vertexDeclPosColor;
    ASSERT_TRUE(first);
    ASSERT_EQ(first->GetCount(), 2);
    // The position takes three 4-byte values, so the colour starts at 12. Two texture coordinates
    // in between move it to 20.
    EXPECT_EQ(first->GetElement(1).offset, 12);
    EXPECT_EQ(RenderQueue::s_vertexDeclPosColorPoint->GetElement(2).attribute, gfx::ATTR_POINT_SIZE);
    EXPECT_EQ(RenderQueue::s_vertexDeclPosUVColor->GetElement(2).offset, 20);
    {
        // The second queue reuses the same layout object. Its destructor at the end of this block
        // clears the shared pointers, although m_pQueue still exists.
        RenderQueue second;
        EXPECT_EQ(RenderQueue::s_vertexDeclPosColor, first);
    }
    EXPECT_FALSE(RenderQueue::s_vertexDeclPosColor);
    EXPECT_FALSE(RenderQueue::s_vertexDeclPosUVColor);
}

TEST_F(RenderQueue2DTest, BatcherSetsAlternateAndTheTransformGoesToTheCurrentSet)
{
    // The first argument picks the set and the second the queue. This batcher is in set 1, the one
    // the first reset switches to, and the second reset goes back to set 0.
    gfx::Batcher* b = m_pQueue->GetBatcher(1, 2);
    b->m_iBufferIndex = 7;
    m_pQueue->ResetBatcherBufferIndexes();
    EXPECT_EQ(m_pQueue->m_uiBatcherSet, 1u);
    EXPECT_EQ(b->m_iBufferIndex, 0);
    m_pQueue->ResetBatcherBufferIndexes();
    EXPECT_EQ(m_pQueue->m_uiBatcherSet, 0u);
    math::Matrix4 m;
    m.TranslationMatrix(math::Fixed(3), math::Fixed(4), math::Fixed(0));
    m_pQueue->SetBatchersTransform(m);
    // Element 12 is the x translation. Only the current set, which is 0 again, has received the
    // transform.
    EXPECT_EQ(m_pQueue->GetBatcher(0, 0)->m_mTransform[12], math::Fixed(3));
    EXPECT_EQ(m_pQueue->GetBatcher(1, 0)->m_mTransform[12], math::Fixed());
    // The batcher draws under its transform and gives the world matrix back.
    TestQuad q(0, 0, 1, 1, kWhite, Inst());
    q.Render();
    m_pQueue->RenderPrimitives(gfx::PRT_ALL);
    // The recorded values are 16.16 fixed point, so 1 is 65536, 3 is 196608 and 4 is 262144. The
    // search text stops after the y translation and is matched only at the start of a call.
    bool bLoaded = false;
    for (const std::string& s : glrec::CallStrings())
        bLoaded |= s.find("glLoadMatrixx([65536,0,0,0,0,65536,0,0,0,0,65536,0,196608,262144") == 0;
    EXPECT_TRUE(bLoaded);
    EXPECT_EQ(gfx::State::m_pInstance->GetWorldMatrix()[12], math::Fixed());
}

}  // namespace
}  // namespace queuetest
