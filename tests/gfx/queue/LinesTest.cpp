// Line lists: ondrel::Lines (2D) and scene::DebugLines (3D), their colours,
// vertex arrays and what they hand the lines queue.
#include "QueueTestSupport.h"
#include "ondrel/OND_Lines.h"
#include "scene/SCN_DebugLines.h"

namespace queuetest {
namespace {

using math::Fixed;

// Makes a queue of its own the active one, so that a test can count what Render hands over.
class LinesTest : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        m_material = LoadMaterial(PassMaterial("lines", "", "pos_color.fx:vs_main"));
        ASSERT_TRUE(m_material);
        m_pQueue.reset(new gfx::RenderQueue());
        gfx::RenderQueue::m_pActive = m_pQueue.get();
    }
    void TearDown() override
    {
        m_pQueue.reset();
        QueueTest::TearDown();
    }
    ZUL::sptr<gfx::Material> m_material;
    std::unique_ptr<gfx::RenderQueue> m_pQueue;
};

TEST_F(LinesTest, AnEmptyListOrOneWithoutAMaterialQueuesNothing)
{
    ondrel::Lines lines;
    EXPECT_FALSE(lines.GetMaterial());  // no material manager, so no material
    lines.AddLine(Fixed(0), Fixed(0), Fixed(1), Fixed(1));
    lines.Render();
    // This list has a line but no material, and the one below has a material but no lines; either
    // lack alone keeps it out of the queue.
    EXPECT_EQ(m_pQueue->GetPrimCount(gfx::PRT_LINES), 0u);
    lines.SetMaterial(m_material);
    lines.Clear();
    lines.Render();
    EXPECT_EQ(m_pQueue->GetPrimCount(gfx::PRT_LINES), 0u);
}

TEST_F(LinesTest, SetColorRecoloursOnlyLinesWithoutTheirOwnColour)
{
    ondrel::Lines lines;
    lines.SetMaterial(m_material);
    lines.AddLine(Fixed(0), Fixed(0), Fixed(10), Fixed(0));
    lines.AddLine(Fixed(0), Fixed(5), Fixed(10), Fixed(5), {1, 2, 3, 4});
    // Set after both lines were added, yet it still reaches the first, which was given no colour.
    lines.SetColor(0, 255, 0);
    lines.Render();
    ASSERT_EQ(m_pQueue->GetPrimCount(gfx::PRT_LINES), 1u);
    const ondrel::Lines::Vertex* v = lines.m_pVerts;
    // SetColor was given no alpha, and the result is opaque.
    EXPECT_EQ((std::vector<int>{v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a}),
              (std::vector<int>{0, 255, 0, 255}));
    // Each line takes two vertices, so v[3] is the far end of the second line.
    EXPECT_EQ((std::vector<int>{v[3].color.r, v[3].color.g, v[3].color.b, v[3].color.a}),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(v[1].x, Fixed(10));
    EXPECT_EQ(v[1].z, Fixed());
    // The queue refers to the local list, which is destroyed before the fixture's queue, so its
    // entry is dropped first.
    m_pQueue->ClearCurrentPrimitives();
}

TEST_F(LinesTest, TheArrayGrowsWhenNeededAndNeverShrinks)
{
    ondrel::Lines lines;
    lines.SetMaterial(m_material);
    for (int i = 0; i < 3; ++i) lines.AddLine(Fixed(i), Fixed(0), Fixed(i), Fixed(1));
    lines.Render();
    EXPECT_EQ(lines.BatchGetNumVerts(), 6u);
    EXPECT_EQ(lines.BatchGetNumPrimitives(), 3u);
    // 6 vertices of 16 bytes each.
    EXPECT_EQ(lines.BatchGetVertexDataSize(), 96u);
    for (int i = 0; i < 2; ++i) lines.AddLine(Fixed(i), Fixed(0), Fixed(i), Fixed(1));
    lines.Render();
    // Five lines need 10 vertices, and the array grows to exactly that, with no reserve.
    EXPECT_EQ(lines.m_iNumVertsAllocated, 10);
    const void* pArray = lines.m_pVerts;
    lines.Clear();
    for (int i = 0; i < 2; ++i) lines.AddLine(Fixed(i), Fixed(0), Fixed(i), Fixed(1));
    lines.Render();
    EXPECT_EQ(lines.m_iNumVertsAllocated, 10);
    EXPECT_EQ(lines.m_pVerts, pArray);
    // Only 4 of the 10 allocated vertices are in use; the batch size follows the lines, not the
    // allocation.
    EXPECT_EQ(lines.BatchGetNumVerts(), 4u);
    m_pQueue->ClearCurrentPrimitives();
}

TEST_F(LinesTest, DebugLinesChainPointsAndKeepOwnColoursThroughSetColor)
{
    scene::DebugLines lines;
    lines.SetMaterial(m_material);
    lines.AddLine(Fixed(0), Fixed(0), Fixed(0), Fixed(1), Fixed(2), Fixed(3));
    lines.Render();
    EXPECT_EQ(lines.BatchGetVertexDataSize(), 32u);
    EXPECT_EQ(lines.m_pVerts[1].z, Fixed(3));
    EXPECT_EQ(lines.m_pVerts[1].color.a, 255);
    m_pQueue->ClearCurrentPrimitives();

    const gfx::Color4b blue = {0, 0, 255, 255};
    // Starting a chain also drops the line added above, as the count of two primitives below
    // shows.
    lines.StartPoints(blue);
    math::Vec3D p1(Fixed(0), Fixed(0), Fixed(0)), p2(Fixed(1), Fixed(0), Fixed(0)), p3(Fixed(1), Fixed(1), Fixed(0));
    lines.AddPoint(p1);
    lines.AddPoint(p2);
    lines.AddPoint(p3);
    lines.EndPoints();
    lines.SetColor(255, 0, 0);
    lines.Render();
    ASSERT_EQ(lines.BatchGetNumPrimitives(), 2u);
    // Three points make two lines, stored as p1, p2, p2, p3. The shared point appears twice, so
    // vertex 2 is p2 and vertex 3 is p3.
    EXPECT_EQ(lines.m_pVerts[2].x, Fixed(1));
    EXPECT_EQ(lines.m_pVerts[3].y, Fixed(1));
    // The chain was started with its own colour, so the red from SetColor must not reach any of
    // its four vertices.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines.m_pVerts[i].color.b, 255) << i;
    EXPECT_EQ(lines.m_uiPointCount, 3u);
    m_pQueue->ClearCurrentPrimitives();
    // A new chain without points empties the list, so nothing is queued although the material is
    // still set.
    lines.StartPoints(blue);
    lines.Render();
    EXPECT_EQ(m_pQueue->GetPrimCount(gfx::PRT_LINES), 0u);
}

}  // namespace
}  // namespace queuetest
