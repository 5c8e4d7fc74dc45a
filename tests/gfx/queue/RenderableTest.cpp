// The renderable's defaults, its two-step Render, SetMaterial, and the
// GLES 1.1 draw call through the recording GL seam.
#include "GLRecorder.h"
#include "QueueTestSupport.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_VertexDefinition.h"

namespace queuetest {
namespace {

using gfx::Renderable;
namespace glrec = zoqtest::glrec;

// Follows a renderable from its default answers to the GL call it issues. Render either invokes
// the draw call at once or hands the object to the active queue, and the choice rests on the
// static RenderQueue::m_pActive and m_bIsRendering, so the tests that change them affect whatever
// runs next. The draw-call tests go through the GL recorder, which they reset before drawing so
// that setup calls stay out of the record.
class RenderableTest : public QueueTest {};

TEST_F(RenderableTest, AFreshRenderableAnswersTheDefaults)
{
    Renderable r;
    EXPECT_EQ(r.m_ePrimitiveType, gfx::PRIM_NONE);
    EXPECT_EQ(r.m_uiNumPrimitives, 0u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.GetWorldMatrix()[i], math::Matrix4::IDENTITY[i]);
    EXPECT_EQ(r.Get2DDepth(), -1);
    EXPECT_EQ(r.GetPrimitiveType(), gfx::PRT_ALL);
    EXPECT_FALSE(r.IsPrimitiveType());
    EXPECT_FALSE(r.IsBatchable());
    EXPECT_EQ(r.BatchGetNumVerts() + r.BatchGetNumPrimitives() + r.BatchGetVertexDataSize() + r.BatchGetVertexSize() +
                  r.BatchGetNumIndices(),
              0u);
    EXPECT_EQ(r.BatchGetVertexData(), nullptr);
    EXPECT_EQ(r.BatchGetIndexData(), nullptr);
    EXPECT_EQ(r.BatchGetPrimitiveType(), gfx::PRIM_NONE);
    EXPECT_FALSE(r.GetMaterial());
    EXPECT_EQ(r.GetDistanceToCamera(), math::Fixed());
    // The four seeds add up to -4, so the sum below shows that GetScissorRect leaves its outputs
    // as they were on a fresh renderable.
    short x = -1, y = -1, w = -1, h = -1;
    r.GetScissorRect(x, y, w, h);
    EXPECT_EQ(x + y + w + h, -4);
}

TEST_F(RenderableTest, SetMaterialSharesTheDefaultInstanceAndIgnoresItsOwnMember)
{
    ZUL::sptr<gfx::Material> m = LoadMaterial(PassMaterial("m", ""));
    ASSERT_TRUE(m);
    Renderable a, b;
    a.SetMaterial(m);
    b.SetMaterial(m);
    EXPECT_EQ(a.GetMaterial(), b.GetMaterial());
    EXPECT_EQ(a.GetMaterial().get(), m->GetDefaultInstance());
    const int iCount = a.m_spMatInstance->m_iRefCount;
    // The argument is a reference to the very member being assigned. The count must come out
    // unchanged: one too many would leak the instance, one too few would free it early.
    a.SetMaterial(a.m_spMatInstance);
    EXPECT_EQ(a.m_spMatInstance->m_iRefCount, iCount);
    {
        ZUL::sptr<gfx::MaterialInstance> held = a.GetMaterial();
        EXPECT_EQ(held->m_iRefCount, iCount + 1);
    }
}

TEST_F(RenderableTest, RenderDrawsAtOnceWithoutAQueueOrWhileOneDrawsAndQueuesOtherwise)
{
    struct Counting : Renderable {
        void InvokeDrawCall() override { ++iDraws; }
        int iDraws = 0;
    } r;
    ZUL::sptr<gfx::Material> m = LoadMaterial(PassMaterial("m", ""));
    r.SetMaterial(m);
    r.Render();
    EXPECT_EQ(r.iDraws, 1);
    gfx::RenderQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    r.Render();
    EXPECT_EQ(r.iDraws, 1);
    EXPECT_EQ(queue.m_uiDefaultCount, 1u);
    // With the flag up, Render bypasses the queue even though one is active: the draws go to 2 and
    // the queue still holds one entry. The flag is static, so it is lowered before anything else
    // runs.
    gfx::RenderQueue::m_bIsRendering = true;
    r.Render();
    gfx::RenderQueue::m_bIsRendering = false;
    EXPECT_EQ(r.iDraws, 2);
    EXPECT_EQ(queue.m_uiDefaultCount, 1u);
    queue.ClearCurrentPrimitives();
}

TEST_F(RenderableTest, TheDrawCallMapsTypesToModesAndCounts)
{
    struct Case {
        gfx::PrimitiveType type;
        unsigned count, start;
        bool indexed;
        const char* call;
    };
    // Counts follow the type: 2 triangles give 2 * 3 = 6 vertices, a strip of 4 lines needs 4 + 1
    // = 5. The indexed row starts at index 6, and 16-bit indices make that byte offset 6 * 2 =
    // 0xc. PRIM_NONE still issues a call, with a count of 0.
    const Case cases[] = {
        {gfx::PRIM_TRIANGLES, 2, 6, true, "glDrawElements(0x0004, 6, 0x1403, 0xc)"},
        {gfx::PRIM_TRIANGLES, 2, 6, false, "glDrawArrays(0x0004, 6, 6)"},
        {gfx::PRIM_LINE_STRIP, 4, 0, false, "glDrawArrays(0x0003, 0, 5)"},
        {gfx::PRIM_TYPE4, 4, 0, false, "glDrawArrays(0x0001, 0, 8)"},
        {gfx::PRIM_TYPE5, 4, 0, false, "glDrawArrays(0x0001, 0, 8)"},
        {gfx::PRIM_POINTS, 3, 1, false, "glDrawArrays(0x0000, 1, 3)"},
        {gfx::PRIM_LINES, 3, 0, false, "glDrawArrays(0x0001, 0, 6)"},
        {gfx::PRIM_NONE, 3, 0, false, "glDrawArrays(0x0500, 0, 0)"},
    };
    for (const Case& c : cases) {
        Renderable r;
        r.m_pVertexDefinition = new gfx::VertexDefinition();
        if (c.indexed)
            r.m_pVertexDefinition->SetIndexBuffer(gfx::BufferManager::m_pInstance->CreateIndexBuffer(
                gfx::IndexBuffer::INDEX_16, 16, gfx::Buffer::USAGE_STATIC));
        r.m_ePrimitiveType = c.type;
        r.m_uiNumPrimitives = c.count;
        r.m_uiFirstVertex = c.start;
        glrec::Reset();
        r.InvokeDrawCall();
        std::string sDraw;
        // Other GL calls around the draw are ignored; only the last one whose name starts with
        // glDraw is compared.
        for (const std::string& s : glrec::CallStrings())
            if (s.rfind("glDraw", 0) == 0) sDraw = s;
        EXPECT_EQ(sDraw, c.call);
    }
}

TEST_F(RenderableTest, AGLErrorAfterTheDrawIsPrintedToStandardOutput)
{
    Renderable r;
    r.m_pVertexDefinition = new gfx::VertexDefinition();
    glrec::Reset();
    glrec::SetError(GL_INVALID_ENUM);
    testing::internal::CaptureStdout();
    r.InvokeDrawCall();
    // 1280 is GL_INVALID_ENUM (0x0500) in decimal.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Problems rendering. glGetError returned 1280 \n");
}

}  // namespace
}  // namespace queuetest
