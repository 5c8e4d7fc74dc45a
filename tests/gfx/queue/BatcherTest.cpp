// The batcher through the recording GL seam: vertex copy, ranges split by
// material instance and scissor, the index-pair rule, buffer growth, and
// batches too large for 16-bit indices.
#include <algorithm>

#include "GLRecorder.h"
#include "QueueTestSupport.h"
#include "gfx/common/GFX_BatchIndices.h"
#include "gfx/common/GFX_Batcher.h"
#include "gfx/common/GFX_VertexDefinition.h"

namespace queuetest {
namespace {

using gfx::Batcher;
using gfx::RenderQueue;
namespace glrec = zoqtest::glrec;

// A batchable renderable of any number of vertices and optional indices.
class TestMesh : public gfx::Renderable {
public:
    // The storage is p_uVerts times p_uVertexSize bytes, so the vertex size must match the one
    // given to the Batcher under test: 24 by default, 20 in the point test.
    TestMesh(uint32_t p_uVerts, std::vector<uint16_t> p_indices, uint32_t p_uPrims,
             const ZUL::sptr<gfx::MaterialInstance>& p_inst, uint32_t p_uVertexSize = 24)
        : m_data(p_uVerts * p_uVertexSize),
          m_indices(std::move(p_indices)),
          m_uVerts(p_uVerts),
          m_uPrims(p_uPrims),
          m_uVertexSize(p_uVertexSize)
    {
        // The bytes run 3, 10, 17 and so on, modulo 256. As 7 is odd, the sequence repeats only
        // after 256 bytes.
        for (size_t i = 0; i < m_data.size(); ++i) m_data[i] = static_cast<uint8_t>(i * 7 + 3);
        SetMaterial(p_inst);
    }
    gfx::PrimitiveRenderType GetPrimitiveType() const override { return m_eQueue; }
    bool IsPrimitiveType() const override { return true; }
    bool IsBatchable() const override { return true; }
    uint32_t BatchGetNumVerts() const override { return m_uVerts; }
    uint32_t BatchGetNumPrimitives() const override { return m_uPrims; }
    void* BatchGetVertexData() override { return m_data.data(); }
    uint32_t BatchGetVertexDataSize() const override { return static_cast<uint32_t>(m_data.size()); }
    uint32_t BatchGetVertexSize() const override { return m_uVertexSize; }
    uint32_t BatchGetNumIndices() const override { return static_cast<uint32_t>(m_indices.size()); }
    // data() of an empty vector need not be null, so the null that stands for "no indices" is
    // returned explicitly.
    const uint16_t* BatchGetIndexData() const override { return m_indices.empty() ? nullptr : m_indices.data(); }

    std::vector<uint8_t> m_data;
    std::vector<uint16_t> m_indices;
    uint32_t m_uVerts, m_uPrims, m_uVertexSize;
    // The point test leaves this at triangles too; the primitive type given to the Batcher decides
    // the GL mode there.
    gfx::PrimitiveRenderType m_eQueue = gfx::PRT_TRIANGLES;
};

// Drives Batcher::Render directly with hand-made entries and checks the ranges, the buffers and
// the recorded GL calls. Three materials let a test choose whether neighbours may share a range.
class BatcherTest : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        m_material = LoadMaterial(PassMaterial("plain", ""));
        m_other = LoadMaterial(PassMaterial("other", ""));
        m_scissored = LoadMaterial(PassMaterial("clip", "<scissor test=\"on\"/>"));
        ASSERT_TRUE(m_material && m_other && m_scissored);
        m_decl = RenderQueue::GetPosUVColorVertexDecl();
        // No queue is running around these tests, so the flag is set by hand. It is static, and
        // TearDown clears it so that it does not carry over into the next test.
        RenderQueue::m_bIsRendering = true;
        // Comes last, so GL calls made while loading the materials do not count in a test.
        glrec::Reset();
    }
    void TearDown() override
    {
        RenderQueue::m_bIsRendering = false;
        m_decl.Release();
        // The static reference would otherwise keep the declaration beyond this test, so it goes
        // along with the fixture's own before the base class tears down.
        RenderQueue::s_vertexDeclPosUVColor.Release();
        QueueTest::TearDown();
    }

    ZUL::sptr<gfx::MaterialInstance> Default(const ZUL::sptr<gfx::Material>& m) { return m->GetDefaultInstance(); }

    // Entries keep the order of the list and hold plain pointers, so the renderables must outlive
    // the returned vector.
    static std::vector<RenderQueue::Entry> Entries(const std::vector<gfx::Renderable*>& p_list)
    {
        std::vector<RenderQueue::Entry> e;
        for (gfx::Renderable* r : p_list) e.push_back(RenderQueue::Entry{r, 0});
        return e;
    }
    // Copies the indices out, because the locked pointer is good only until Unlock. The caller
    // must not ask for more than the buffer holds.
    static std::vector<uint16_t> Indices(Batcher& b, int p_iSlot, unsigned p_uCount)
    {
        const uint16_t* p = static_cast<const uint16_t*>(b.GetIndexBuffer(p_iSlot)->Lock(0, 0, gfx::Buffer::LOCK_READ));
        std::vector<uint16_t> out(p, p + p_uCount);
        b.GetIndexBuffer(p_iSlot)->Unlock();
        return out;
    }
    static std::vector<std::string> Draws()
    {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start, so this is a prefix test that accepts
        // both glDrawElements and glDrawArrays.
        for (const std::string& s : glrec::CallStrings())
            if (s.rfind("glDraw", 0) == 0) out.push_back(s);
        return out;
    }

    ZUL::sptr<gfx::Material> m_material, m_other, m_scissored;
    ZUL::sptr<gfx::VertexDeclaration> m_decl;
};

TEST_F(BatcherTest, CompatibleQuadsShareOneRangeAndAnIncompatibleOneStartsTheNext)
{
    // Room for 1024 vertices of 24 bytes and 6144 indices, with one buffer of each kind in the
    // ring.
    Batcher b(1024, 6144, 24, m_decl, gfx::PRIM_TRIANGLES, 1);
    TestQuad q0(0, 0, 4, 4, kWhite, Default(m_material)), q1(4, 0, 4, 4, kWhite, Default(m_material)),
        q2(8, 0, 4, 4, kWhite, Default(m_material)), q3(12, 0, 4, 4, kWhite, Default(m_other));
    std::vector<RenderQueue::Entry> e = Entries({&q0, &q1, &q2, &q3});
    b.Render(e.data(), 4);
    ASSERT_EQ(b.GetNumRanges(), 2);
    EXPECT_EQ(b.GetRange(0).m_uiStart, 0u);
    EXPECT_EQ(b.GetRange(0).m_uiNumPrimitives, 6u);
    // A range keeps the last renderable merged into it, here the third quad and not the first.
    EXPECT_EQ(b.GetRange(0).m_pRenderable, &q2);
    // The start counts indices: three quads of 6 come before it. The primitive count is in
    // triangles, so one quad gives 2.
    EXPECT_EQ(b.GetRange(1).m_uiStart, 18u);
    EXPECT_EQ(b.GetRange(1).m_uiNumPrimitives, 2u);
    // The last argument is a byte offset: 18 indices of 2 bytes are 36, or 0x24. The offset 0 of
    // the first range is recorded as null.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"glDrawElements(0x0004, 18, 0x1403, null)",
                                                 "glDrawElements(0x0004, 6, 0x1403, 0x24)"}));
    // The vertices are copied unchanged, one quad after the other.
    const uint8_t* pV = static_cast<const uint8_t*>(b.GetVertexBuffer(0)->Lock(0, 0, gfx::Buffer::LOCK_READ));
    // One quad is 4 vertices of 24 bytes, 96 in all, so the fourth quad begins at byte 288.
    EXPECT_EQ(std::memcmp(pV, q0.m_aVerts, 96), 0);
    EXPECT_EQ(std::memcmp(pV + 3 * 96, q3.m_aVerts, 96), 0);
    b.GetVertexBuffer(0)->Unlock();
}

TEST_F(BatcherTest, QuadIndicesTradePlacesInPairsAndKeepEveryTriangle)
{
    Batcher b(1024, 6144, 24, m_decl, gfx::PRIM_TRIANGLES, 1);
    TestQuad q0(0, 0, 4, 4, kWhite, Default(m_material)), q1(4, 0, 4, 4, kWhite, Default(m_material));
    std::vector<RenderQueue::Entry> e = Entries({&q0, &q1});
    b.Render(e.data(), 2);
    // Each quad is the pattern 2, 1, 0, 0, 3, 2 with the two indices of every pair exchanged:
    // (2,1) becomes (1,2), (0,0) stays and (3,2) becomes (2,3). The second quad adds its base
    // vertex 4.
    EXPECT_EQ(Indices(b, 0, 12), (std::vector<uint16_t>{1, 2, 0, 0, 2, 3, 5, 6, 4, 4, 6, 7}));
}

TEST_F(BatcherTest, ATriangleListThatIsNotTheQuadPatternKeepsItsCorners)
{
    Batcher b(1024, 4096, 24, m_decl, gfx::PRIM_TRIANGLES, 1);
    // One triangle (3 indices, so the next renderable starts off a 4-byte
    // boundary), two separate triangles, and three vertices without indices.
    TestMesh one(3, {0, 1, 2}, 1, Default(m_material));
    TestMesh two(6, {0, 1, 2, 3, 4, 5}, 2, Default(m_material));
    TestMesh plain(3, {}, 1, Default(m_material));
    std::vector<RenderQueue::Entry> e = Entries({&one, &two, &plain});
    b.Render(e.data(), 3);
    const std::vector<uint16_t> got = Indices(b, 0, 12);
    // The meshes have 3, 6 and 3 vertices, so their bases are 0, 3 and 9, and together they cover
    // 0 to 11 with three indices to a triangle.
    const std::vector<uint16_t> want = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (size_t t = 0; t < 12; t += 3) {
        std::vector<uint16_t> a(got.begin() + t, got.begin() + t + 3), w(want.begin() + t, want.begin() + t + 3);
        // Pairs may trade inside a triangle, so only the set of corners is compared. The second
        // mesh, starting at index 3, may come out as 3, 5, 4, 7, 6, 8 and still hold the same two
        // triangles.
        std::sort(a.begin(), a.end());
        EXPECT_EQ(a, w) << "triangle " << t / 3;
    }
}

TEST_F(BatcherTest, WriteBatchIndicesFollowsThePairRuleWhereItKeepsThePrimitives)
{
    // The position is where the indices land in the index buffer: even is on a 4-byte boundary,
    // odd is off it. The base is added to every index.
    struct Case {
        const char* what;
        std::vector<uint16_t> src;
        uint32_t position, base;
        bool pairs;
        gfx::PrimitiveType type;
        std::vector<uint16_t> want;
    };
    // Off a boundary the first index stands alone and the pairs begin behind it. The quad with
    // base 4 is 6, 5, 4, 4, 7, 6; exchanging (5,4) and (4,7) gives 6, 4, 5, 7, 4, 6, with both
    // triangles intact. Lines from 8 to 11 would become 8, 10, 9, 11 that way, joining the wrong
    // ends, so they stay in order. The points case also comes out in order, although its pairs
    // flag is set.
    const Case cases[] = {
        {"quad on a boundary", {2, 1, 0, 0, 3, 2}, 0, 4, true, gfx::PRIM_TRIANGLES, {5, 6, 4, 4, 6, 7}},
        {"quad off a boundary", {2, 1, 0, 0, 3, 2}, 3, 4, true, gfx::PRIM_TRIANGLES, {6, 4, 5, 7, 4, 6}},
        {"lines in order on a boundary", {}, 0, 8, true, gfx::PRIM_LINES, {9, 8, 11, 10}},
        {"lines off a boundary stay in order", {}, 1, 8, true, gfx::PRIM_LINES, {8, 9, 10, 11}},
        {"the fifth queue keeps its order", {2, 1, 0, 0, 3, 2}, 0, 0, false, gfx::PRIM_TYPE4, {2, 1, 0, 0, 3, 2}},
        {"an odd count leaves the last in place", {}, 0, 0, true, gfx::PRIM_POINTS, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        // An empty source is passed as null and makes the function number the vertices itself, so
        // the count has to come from the expected result.
        const uint32_t n = c.src.empty() ? static_cast<uint32_t>(c.want.size()) : static_cast<uint32_t>(c.src.size());
        std::vector<uint16_t> out(n);
        gfx::WriteBatchIndices(out.data(), c.position, c.src.empty() ? nullptr : c.src.data(), n, c.base, c.pairs,
                               c.type);
        EXPECT_EQ(out, c.want) << c.what;
    }
}

TEST_F(BatcherTest, TheTradeMemoAnswersAsAFreshCheckForEveryPattern)
{
    // One memo across a batch of patterns that share a count, an alignment or
    // even their storage, each written as the check without a memo writes it.
    std::vector<uint16_t> shared = {2, 1, 0, 0, 3, 2};
    // quad and shared start with equal content in different storage. Of the two triangle patterns,
    // quad can trade on a boundary, while list cannot: it would become 1, 0, 3, 2, 5, 4 and mix
    // the corners of its triangles.
    const std::vector<uint16_t> quad = {2, 1, 0, 0, 3, 2}, list = {0, 1, 2, 3, 4, 5}, lines = {1, 0, 3, 2};
    struct Step {
        const std::vector<uint16_t>* src;
        uint32_t count, position;
        gfx::PrimitiveType type;
        bool pairs;
    };
    // Positions 25 and 47 are odd, so those steps repeat a source and count with the other
    // alignment. The last two steps reuse quad with the pairs flag off and then with another
    // primitive type.
    const Step steps[] = {
        {&quad, 6, 0, gfx::PRIM_TRIANGLES, true},    {&quad, 6, 6, gfx::PRIM_TRIANGLES, true},
        {&list, 6, 12, gfx::PRIM_TRIANGLES, true},   {&quad, 6, 18, gfx::PRIM_TRIANGLES, true},
        {&quad, 6, 25, gfx::PRIM_TRIANGLES, true},   {&shared, 6, 30, gfx::PRIM_TRIANGLES, true},
        {&shared, 6, 36, gfx::PRIM_TRIANGLES, true}, {nullptr, 4, 42, gfx::PRIM_LINES, true},
        {nullptr, 4, 47, gfx::PRIM_LINES, true},     {&lines, 4, 52, gfx::PRIM_LINES, true},
        {&quad, 6, 56, gfx::PRIM_TRIANGLES, false},  {&quad, 6, 62, gfx::PRIM_LINES, true},
    };
    gfx::BatchIndexMemo memo;
    int i = 0;
    for (const Step& st : steps) {
        // The sixth step's storage changes content before the seventh.
        if (i == 6) shared = {0, 1, 2, 3, 4, 5};
        const uint16_t* src = st.src ? st.src->data() : nullptr;
        std::vector<uint16_t> got(st.count), want(st.count);
        gfx::WriteBatchIndices(got.data(), st.position, src, st.count, 100, st.pairs, st.type, memo);
        // The overload without a memo is the reference; everything else passed is the same.
        gfx::WriteBatchIndices(want.data(), st.position, src, st.count, 100, st.pairs, st.type);
        EXPECT_EQ(got, want) << "step " << i;
        ++i;
    }
}

TEST_F(BatcherTest, ScissorChangesSplitRangesAndThePreviousRectangleIsRestored)
{
    gfx::State* pState = gfx::State::m_pInstance;
    // This is the rectangle in force before the batch, which Render has to put back.
    pState->SetScissorRect(1, 2, 3, 4);
    Batcher b(1024, 6144, 24, m_decl, gfx::PRIM_TRIANGLES, 1);
    // Both quads share one material instance, so only their rectangles can split the range.
    TestQuad q0(0, 0, 4, 4, kWhite, Default(m_scissored)), q1(4, 0, 4, 4, kWhite, Default(m_scissored));
    q0.SetScissor(0, 0, 10, 10);
    q1.SetScissor(0, 0, 20, 20);
    std::vector<RenderQueue::Entry> e = Entries({&q0, &q1});
    // Drops the glScissor call that SetScissorRect may have caused above, which would upset the
    // count of three.
    glrec::Reset();
    b.Render(e.data(), 2);
    ASSERT_EQ(b.GetNumRanges(), 2);
    EXPECT_EQ(b.GetRange(0).m_aScissor[2], 10);
    EXPECT_EQ(b.GetRange(1).m_aScissor[2], 20);
    std::vector<std::string> scissors;
    for (const std::string& s : glrec::CallStrings())
        if (s.rfind("glScissor", 0) == 0) scissors.push_back(s);
    // One call for each of the two ranges and one to restore the earlier rectangle.
    EXPECT_EQ(scissors.size(), 3u);
    short x, y, w, h;
    pState->GetScissorRect(x, y, w, h);
    EXPECT_EQ((std::vector<short>{x, y, w, h}), (std::vector<short>{1, 2, 3, 4}));
    // The same rectangle twice stays one range.
    q1.SetScissor(0, 0, 10, 10);
    b.Render(e.data(), 2);
    EXPECT_EQ(b.GetNumRanges(), 1);
}

TEST_F(BatcherTest, BuffersGrowWithAReserveOfATenthAndOnlyWhenTooSmall)
{
    Batcher b(1024, 6144, 24, m_decl, gfx::PRIM_TRIANGLES, 1);
    std::vector<std::unique_ptr<TestQuad>> quads;
    std::vector<RenderQueue::Entry> e;
    for (int i = 0; i < 250; ++i) {
        // Each quad is allocated on its own, so the pointers in the entries stay valid while the
        // vector grows.
        quads.emplace_back(new TestQuad(i, 0, 1, 1, kWhite, Default(m_material)));
        e.push_back(RenderQueue::Entry{quads.back().get(), 0});
    }
    gfx::IndexBuffer* pIndices = b.GetIndexBuffer(0).get();
    b.Render(e.data(), 250);
    // 250 quads have 1000 vertices. A tenth more is 1100, which is over the 1024 available, so the
    // buffer is replaced even though 1000 alone would fit.
    EXPECT_EQ(b.GetVertexBuffer(0)->GetSize(), 1100u * 24u);
    // 1500 indices, or 1650 with the reserve, stay below 6144, so the index buffer remains the
    // same object.
    EXPECT_EQ(b.GetIndexBuffer(0).get(), pIndices);
    gfx::VertexBuffer* pGrown = b.GetVertexBuffer(0).get();
    // 800 vertices, or 880 with the reserve, fit in the 1100 now allocated, so nothing is
    // replaced.
    b.Render(e.data(), 200);
    EXPECT_EQ(b.GetVertexBuffer(0).get(), pGrown);
    // The vertex definition must follow the replacement, or draws would read from the old buffer.
    EXPECT_EQ(b.GetVertexDefinition()->GetDataSource(0).get(), pGrown);
}

TEST_F(BatcherTest, ABatchBeyondSixteenBitIndicesIsDrawnInChunksWithCorrectIndices)
{
    Batcher b(1024, 6144, 24, m_decl, gfx::PRIM_TRIANGLES, 1);
    const int kQuads = 20000;  // 80,000 vertices, 120,000 indices
    std::vector<std::unique_ptr<TestQuad>> quads;
    std::vector<RenderQueue::Entry> e;
    for (int i = 0; i < kQuads; ++i) {
        quads.emplace_back(new TestQuad(i, 0, 1, 1, kWhite, Default(m_material)));
        e.push_back(RenderQueue::Entry{quads.back().get(), 0});
    }
    b.Render(e.data(), kQuads);
    // 16,384 quads use vertices 0 to 65,535; the rest go in a second draw
    // whose indices start again from 0.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"glDrawElements(0x0004, 98304, 0x1403, null)",
                                                 "glDrawElements(0x0004, 21696, 0x1403, null)"}));
    EXPECT_FALSE(b.m_b32BitIndices);
    EXPECT_EQ(b.GetIndexBuffer(0)->GetIndexType(), gfx::IndexBuffer::INDEX_16);
    // With a single buffer in the ring, the second chunk is written from the start over the first,
    // so only its indices can be read back here.
    const std::vector<uint16_t> last = Indices(b, 0, 21696);
    EXPECT_EQ(std::vector<uint16_t>(last.begin(), last.begin() + 6), (std::vector<uint16_t>{1, 2, 0, 0, 2, 3}));
    // The second chunk has 3,616 quads, or 14,464 vertices, so its highest index is 14,463.
    EXPECT_EQ(*std::max_element(last.begin(), last.end()), (kQuads - 16384) * 4 - 1);
}

TEST_F(BatcherTest, ACountOfZeroDoesNothingAndTheRingAdvancesPerCall)
{
    Batcher b(1024, 6144, 24, m_decl, gfx::PRIM_TRIANGLES, 2);
    TestQuad q(0, 0, 4, 4, kWhite, Default(m_material));
    std::vector<RenderQueue::Entry> e = Entries({&q});
    b.Render(e.data(), 0);
    // A call with no entries must leave the ring where it is, or an empty frame would use up a
    // buffer.
    EXPECT_EQ(b.m_iBufferIndex, 0);
    EXPECT_TRUE(Draws().empty());
    b.Render(e.data(), 1);
    // The index names the slot the next call fills, while the vertex definition still refers to
    // the slot just drawn: index 1 goes with buffer 0, and after wrapping index 0 goes with buffer
    // 1.
    EXPECT_EQ(b.m_iBufferIndex, 1);
    EXPECT_EQ(b.GetVertexDefinition()->GetDataSource(0).get(), b.GetVertexBuffer(0).get());
    b.Render(e.data(), 1);
    EXPECT_EQ(b.m_iBufferIndex, 0);
    EXPECT_EQ(b.GetVertexDefinition()->GetDataSource(0).get(), b.GetVertexBuffer(1).get());
}

TEST_F(BatcherTest, EachBufferIsSentOnceWholePerBatchWithoutAnEmptyStoreFirst)
{
    // The upload at the end of the fill gives GL a new store in any case; an
    // empty one made before it would only be cleared and thrown away.
    Batcher b(1024, 6144, 24, m_decl, gfx::PRIM_TRIANGLES, 1);
    TestQuad q0(0, 0, 4, 4, kWhite, Default(m_material)), q1(4, 0, 4, 4, kWhite, Default(m_other));
    std::vector<RenderQueue::Entry> e = Entries({&q0, &q1});
    for (int frame = 0; frame < 2; ++frame) {
        // Reset for each frame, so the count of two uploads holds per batch. The second frame
        // shows that reused buffers behave like new ones.
        glrec::Reset();
        b.Render(e.data(), 2);
        std::vector<std::string> uploads;
        for (const glrec::Call& c : glrec::Calls())
            if (c.sName == "glBufferData") uploads.push_back(c.lArgs[0] + " " + c.lArgs[1] + " " + c.lArgs[2]);
        ASSERT_EQ(uploads.size(), 2u) << frame;
        // The whole capacity is sent, however little is filled: 1024 vertices of 24 bytes are
        // 24,576, and 6144 indices of 2 bytes are 12,288. The space after the number keeps a
        // longer one from matching.
        EXPECT_EQ(uploads[0].rfind("0x8892 24576 ", 0), 0u) << uploads[0];
        EXPECT_EQ(uploads[1].rfind("0x8893 12288 ", 0), 0u) << uploads[1];
        // A null data argument would be the allocation of an empty store.
        for (const std::string& u : uploads) EXPECT_EQ(u.find("null"), std::string::npos) << u;
        EXPECT_EQ(Draws().size(), 2u);
    }
}

TEST_F(BatcherTest, PointRangesStartAtTheirFirstVertex)
{
    Batcher b(1024, 2048, 20, m_decl, gfx::PRIM_POINTS, 1);
    // Points are drawn straight from the vertex array, so the batcher makes no index buffer for
    // them.
    EXPECT_FALSE(b.GetIndexBuffer(0));
    TestMesh p0(3, {}, 3, Default(m_material), 20), p1(2, {}, 2, Default(m_other), 20);
    std::vector<RenderQueue::Entry> e = Entries({&p0, &p1});
    b.Render(e.data(), 2);
    ASSERT_EQ(b.GetNumRanges(), 2);
    // Without indices the start counts vertices: the first mesh has 3, so the second range begins
    // at vertex 3.
    EXPECT_EQ(b.GetRange(1).m_uiStart, 3u);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"glDrawArrays(0x0000, 0, 3)", "glDrawArrays(0x0000, 3, 2)"}));
}

TEST_F(BatcherTest, ManyRangesDoubleTheRangeArrayAndKeepThemAll)
{
    Batcher b(1024, 6144, 24, m_decl, gfx::PRIM_TRIANGLES, 1);
    std::vector<ZUL::sptr<gfx::MaterialInstance>> instances;
    std::vector<std::unique_ptr<TestQuad>> quads;
    std::vector<RenderQueue::Entry> e;
    for (int i = 0; i < 100; ++i) {
        // Alternating materials make every quad a range of its own.
        quads.emplace_back(new TestQuad(i, 0, 1, 1, kWhite, Default(i % 2 ? m_other : m_material)));
        e.push_back(RenderQueue::Entry{quads.back().get(), 0});
    }
    b.Render(e.data(), 100);
    EXPECT_EQ(b.GetNumRanges(), 100);
    // 128 is the first power of two that holds 100 ranges; 64 would be too few.
    EXPECT_EQ(b.GetRangeCapacity(), 128);
    // Each earlier quad takes 6 indices, so the last range starts at 594. A range lost while the
    // array grew would show here or in the draw count.
    EXPECT_EQ(b.GetRange(99).m_uiStart, 99u * 6u);
    EXPECT_EQ(Draws().size(), 100u);
}

}  // namespace
}  // namespace queuetest
