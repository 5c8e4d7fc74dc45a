// Light data of the three light kinds, its caching, the mended degenerate
// ranges and cones, and the octree's filing and light search.
#include <gtest/gtest.h>

#include "ActorTestSupport.h"
#include "scene/SCN_DebugLines.h"
#include "scene/SCN_DirectionalLight.h"
#include "scene/SCN_Light.h"
#include "scene/SCN_OctreeSceneManager.h"
#include "scene/SCN_PointLight.h"
#include "scene/SCN_SpotLight.h"

namespace actortest {
namespace {

using math::Fixed;
using scene::Actor;
using scene::OctreeSceneManager;
typedef OctreeSceneManager::OctreeNode Cell;

TEST(LightData, DirectionalPointAndSpotRecords)
{
    // Colour and intensity are premultiplied in the record: 0.5 * 2 gives 1 in the first slot,
    // while the untouched second channel gives 1 * 2 = 2.
    scene::DirectionalLight d(nullptr);
    d.m_aColor[0] = Fixed(0.5);
    d.m_fIntensity = Fixed(2);
    const Fixed* dd = d.GetLightData();
    EXPECT_EQ(Fixed(1), dd[0]);
    EXPECT_EQ(Fixed(2), dd[1]);
    EXPECT_EQ(Fixed(0), dd[4]);
    EXPECT_EQ(Fixed(1), dd[6]) << "the third column of an unturned light";
    d.m_bFixedDirection = 1;
    d.m_vFixedDirection = math::Vec3D(Fixed(1), Fixed(0), Fixed(0));
    // Writing the public fields directly leaves the cached block as it was, so code that does so
    // must call MarkChanged before the next GetLightData.
    EXPECT_EQ(Fixed(1), d.GetLightData()[6]) << "unchanged: the block is not rebuilt";
    d.MarkChanged();
    EXPECT_EQ(Fixed(1), d.GetLightData()[4]);
    EXPECT_EQ(Fixed(0), d.GetLightData()[6]);

    scene::PointLight p(nullptr, Fixed(2));
    p.SetPos(Fixed(3), Fixed(4), Fixed(5));
    p.m_fPositionParam = Fixed(7);
    const Fixed* pd = p.GetLightData();
    // Slot 3 holds the reciprocal of the squared range: 1 / (2 * 2) = 0.25. The position follows
    // in slots 4 to 6.
    EXPECT_EQ(Fixed(0.25), pd[3]);
    EXPECT_EQ(Fixed(3), pd[4]);
    EXPECT_EQ(Fixed(5), pd[6]);
    EXPECT_EQ(Fixed(7), pd[7]);
    EXPECT_EQ(Fixed(-2), p.GetBoundingBoxTransformed()->min.x - Fixed(3)) << "the box is the range around it";
    // Degenerate ranges never divide by zero or wrap.
    const struct {
        double range;
        // Bounds are raw 16.16 values. The square of 1/512 is below one raw unit, so it saturates
        // like a zero range. For 200, 65536 / 40000 is about 1.6 raw, so 1 or 2 passes. The square
        // of 1000 is beyond the 16.16 range, and its reciprocal is under one raw unit.
        int32_t minRaw, maxRaw;
    } ranges[] = {{0, 0x7fffffff, 0x7fffffff}, {1.0 / 512, 0x7fffffff, 0x7fffffff}, {200, 1, 2}, {1000, 0, 1}};
    for (const auto& r : ranges) {
        // Unlike a direct field write, SetRange needs no MarkChanged here: the next GetLightData
        // must already show the new range.
        p.SetRange(Fixed(r.range));
        const int32_t v = p.GetLightData()[3].Raw();
        EXPECT_GE(v, r.minRaw) << r.range;
        EXPECT_LE(v, r.maxRaw) << r.range;
    }

    scene::SpotLight s(nullptr, Fixed(1), Fixed(30), Fixed(60));
    const Fixed* sd = s.GetLightData();
    // The cone angles are full angles, so the cosines are taken of their halves: slot 7 is cos(60
    // / 2) = 0.866, and slot 11 is 1 / (cos 15 - cos 30) = 1 / 0.0999, about 10. With equal cones
    // that difference is zero.
    EXPECT_NEAR(0.866, sd[7].ToFloat(), 0.002);
    EXPECT_NEAR(10.0, sd[11].ToFloat(), 0.1);
    EXPECT_EQ(Fixed(1), sd[8]) << "the x axis of an unturned light";
    scene::SpotLight equal(nullptr, Fixed(1), Fixed(40), Fixed(40));
    EXPECT_EQ(0x7fffffff, equal.GetLightData()[11].Raw()) << "equal cones saturate";
    EXPECT_EQ(scene::Light::LIGHT_SPOT, s.GetLightType());
    EXPECT_EQ(scene::NODE_TYPE_LIGHT, s.GetType());
}

class OctreeTest : public ActorTest {
protected:
    void SetUp() override
    {
        ActorTest::SetUp();
        // Both files must exist before ActorAt runs, since CreateActor loads unit.actor, which
        // names this mesh.
        WriteFile("unit.daebin", meshtest::PackedFile(SquareModel(1, {{0, -1, "sq", true, 0, "red"}})));
        WriteText("unit.actor", "<actor mesh=\"unit.daebin\"/>");
        // Root from -64 to 64; cells of 16 at depth 3.
        m_pOctree.reset(new OctreeSceneManager(m_pScene.get(), math::Vec3D(Fixed(-64), Fixed(-64), Fixed(-64)),
                                               math::Vec3D(Fixed(64), Fixed(64), Fixed(64)), 3));
    }
    void TearDown() override
    {
        // The octree was built on the fixture's scene, so it is released before the base class
        // tears down.
        m_pOctree.reset();
        ActorTest::TearDown();
    }
    Actor* ActorAt(double p_x, double p_y)
    {
        Actor* a = m_pScene->CreateActor("unit.actor", "a", math::Vec3D(), math::Vec3D());
        a->SetPos(Fixed(p_x), Fixed(p_y), Fixed(1));
        return a;
    }
    scene::PointLight* LightAt(double p_x, double p_y, double p_range)
    {
        // Passing the scene to the constructor is enough for the octree to find the light at its
        // next UpdateScene.
        scene::PointLight* l = new scene::PointLight(m_pScene.get(), Fixed(p_range));
        l->SetPos(Fixed(p_x), Fixed(p_y), Fixed(1));
        return l;
    }
    std::unique_ptr<OctreeSceneManager> m_pOctree;
};

TEST_F(OctreeTest, ObjectsFileIntoTheSmallestCellAndFindLightsAboveAndBelow)
{
    Actor* a = ActorAt(40, 40);                      // box (40..41, 40..41, 1..1)
    scene::PointLight* wide = LightAt(0.5, 0.5, 8);  // straddles the centre: root
    // Its box, 40.25 to 40.75 in x and y, fits inside the 32 to 48 cell that also holds the actor.
    scene::PointLight* near = LightAt(40.5, 40.5, 0.25);
    m_pOctree->UpdateScene();
    Cell* root = m_pOctree->m_pRoot;
    EXPECT_EQ(root, wide->m_pOctreeNode);
    ASSERT_NE(nullptr, a->m_pOctreeNode);
    EXPECT_EQ(3, static_cast<Cell*>(a->m_pOctreeNode)->m_iDepth);
    EXPECT_EQ(a->m_pOctreeNode, near->m_pOctreeNode);
    EXPECT_EQ(1, a->m_iAttachedLightCount);
    EXPECT_EQ(near, a->m_pAttachedLight) << "the actor's own cell first";
    // Both lights are tested, the near one in the actor's cell and the wide one in the root, but
    // the wide one ends at 0.5 + 8 = 8.5, well short of 40.
    EXPECT_EQ(2, Cell::s_iNumCompare);
    EXPECT_EQ(1, Cell::s_iNumPass) << "the wide light does not reach the actor";

    // A box reaching the upper face of a cell stays above it.
    Actor* edge = ActorAt(15, 15);  // 15..16 meets the face at 16
    m_pOctree->UpdateScene();
    // The depth 2 cell spans 0 to 32, so the face at 16 lies inside it.
    EXPECT_EQ(2, static_cast<Cell*>(edge->m_pOctreeNode)->m_iDepth);

    // Moving the near light away refiles it and trims the empty cells.
    near->SetPos(Fixed(-40.5), Fixed(-40.5), Fixed(1));
    m_pScene->DestroyNode(a, false);
    m_pOctree->UpdateScene();
    EXPECT_NE(nullptr, near->m_pOctreeNode);
    int cells = 0;
    for (Cell* c : root->m_apChildren) cells += c != nullptr;
    // The two are the octant holding the edge actor, 0 to 64 on each axis, and the one the near
    // light moved into, negative in x and y.
    EXPECT_EQ(2, cells) << "the emptied branch is gone";
    // Dumps: one actor and one light give 24 lines in the given colour.
    scene::DebugLines lines;
    Cell* edgeCell = static_cast<Cell*>(edge->m_pOctreeNode);
    // Its box is 15 to 16 in x and y, so it meets the face at 16 just as the edge actor does and
    // shares its cell.
    scene::PointLight* beside = LightAt(15.5, 15.5, 0.5);
    m_pOctree->UpdateScene();
    ASSERT_EQ(edgeCell, beside->m_pOctreeNode);
    edgeCell->DumpObjectsBoundingBox(&lines, {255, 0, 0, 255});
    // Each box is drawn as its 12 edges, hence 2 * 12.
    EXPECT_EQ(24u, lines.BatchGetNumPrimitives());
}

TEST_F(OctreeTest, TwentyLightsAtMostOwnCellFirstAndNothingDangles)
{
    Actor* a = ActorAt(40, 40);
    std::vector<scene::PointLight*> lights;
    // These are created first and reach the actor too, making 25 candidates for 20 places. Getting
    // lights[5] as the first attached light shows that the search starts in the actor's own cell
    // instead of following creation order.
    for (int i = 0; i < 5; ++i) lights.push_back(LightAt(0.5, 0.5, 100));      // root
    for (int i = 0; i < 20; ++i) lights.push_back(LightAt(40.5, 40.5, 0.25));  // the actor's cell
    m_pOctree->UpdateScene();
    EXPECT_EQ(20, Cell::s_iNumPass);
    EXPECT_EQ(lights[5], a->m_pAttachedLight);
    // A deleted manager leaves no cell pointer; a destroyed actor leaves
    // its cell.
    m_pOctree.reset();
    EXPECT_EQ(nullptr, a->m_pOctreeNode);
    EXPECT_EQ(nullptr, lights[0]->m_pOctreeNode);
    m_pOctree.reset(new OctreeSceneManager(m_pScene.get(), math::Vec3D(Fixed(-64), Fixed(-64), Fixed(-64)),
                                           math::Vec3D(Fixed(64), Fixed(64), Fixed(64)), 3));
    // Positions are set again, to the values they already have, before the update that files the
    // nodes in the new tree.
    a->SetPos(Fixed(40), Fixed(40), Fixed(1));
    for (scene::PointLight* l : lights) l->SetPos(l->GetPos());
    m_pOctree->UpdateScene();
    Cell* cell = static_cast<Cell*>(a->m_pOctreeNode);
    ASSERT_NE(nullptr, cell);
    // The cell pointer is read before this call because the actor must not be touched afterwards;
    // the small lights still occupy the cell.
    m_pScene->DestroyNode(a, false);
    EXPECT_EQ(0u, cell->m_lActors.GetCount());
    // A further update must run without reaching the destroyed actor.
    m_pOctree->UpdateScene();
}

}  // namespace
}  // namespace actortest
