// Pick-up entities and their pools: spawning, the polygon, collisions and
// their effects, culling and the draw radius.
#include <gtest/gtest.h>

#include "FlightWorldTestSupport.h"
#include "flight/FG_Entity.h"
#include "gfx/common/GFX_RenderQueue.h"

namespace flighttest {
namespace {

using zoq::FG_Entity;
using zoq::ZOQ_EntityManager;

// Checks how a pool turns section records into entities and how those entities then behave. Spawn
// builds the bytes of a one-section file, sizes the pool and fills it from the records, while
// PlayerAt puts the player where an object is to be touched. The tests then drive Update or Render
// and read the entities, the sprites or the player's counters. Screen mode and content flags are
// set before Spawn, because placing and enabling already depend on them there. The pool reaches
// the player only through its m_pPlayer, which the collision tests set before the first Update.
class EntityTest : public FlightWorldTest {
protected:
    // A pool of n spawned from the records of one section.
    void Spawn(ZOQ_EntityManager& p_pool, const std::vector<WObject>& p_objects, int p_iPool = -1)
    {
        // The bytes are kept in a member so that the record pointer handed over below outlives
        // this call.
        m_file = WriteSectionFile({{480, p_objects}});
        // The default of -1 gives each record a slot; a smaller number makes the pool too short on
        // purpose.
        p_pool.CreateEntList(p_iPool < 0 ? static_cast<int>(p_objects.size()) : p_iPool);
        // The records start after the 9-byte header and the single 16-byte section entry, at byte
        // 25.
        p_pool.SpawnEntities(m_file.data() + 9 + 16, static_cast<int>(p_objects.size()));
    }
    // Places the player so that its 32x32 box covers world point (x, y).
    void PlayerAt(int p_x, int p_y)
    {
        // The player is made once per test; a later call only moves it.
        if (!m_pPlayer) MakePlayer();
        m_pPlayer->SetPos(math::Vec2D(math::Fixed(p_x - 8), math::Fixed(p_y - 8)));
        // The polygon has to be rebuilt after the move, or the pool would test against the old
        // position.
        m_pPlayer->UpdateCollision2D();
        m_pPlayer->m_pCollision->m_bEnabled = true;
    }
    Bytes m_file;
};

TEST_F(EntityTest, RecordsAreScaledOnlyOnTheWideScreen)
{
    struct Case {
        int mode;
        double x, y;
    };
    // Mode 2 stretches each axis on its own: the corner 480, 272 becomes 1024, 600. Modes 0 and 1
    // keep the record's numbers.
    for (const Case& c : {Case{0, 480, 272}, Case{1, 480, 272}, Case{2, 1024, 600}}) {
        m_pGD->m_iScreenMode = c.mode;
        ZOQ_EntityManager pool;
        Spawn(pool, {{480, 272, zoq::FG_NORMAL_STAR}});
        EXPECT_NEAR(c.x, pool.m_pEntities[0]->m_vPos.x.ToFloat(), 0.01) << c.mode;
        EXPECT_NEAR(c.y, pool.m_pEntities[0]->m_vPos.y.ToFloat(), 0.01) << c.mode;
    }
}

TEST_F(EntityTest, ShieldsAndWindmillsNeedTheirContentAndBadKindsAreLeftOut)
{
    const std::vector<WObject> objs = {
        {0, 0, zoq::FG_SHIELD_ICON}, {10, 0, zoq::FG_WINDMILL}, {20, 0, 12}, {30, 0, -1}, {40, 0, zoq::FG_HOOP}};
    struct Case {
        bool mdl7, mdl1;
        bool shown[5];
    };
    const Case cases[] = {{false, false, {false, false, false, false, true}},
                          {true, false, {true, false, false, false, true}},
                          {false, true, {false, true, false, false, true}}};
    for (const Case& c : cases) {
        // Both contents count as downloaded in every case, so only the enable switch differs
        // between them.
        m_pGD->m_MicromodData.m_bDownloaded[7] = m_pGD->m_MicromodData.m_bDownloaded[1] = true;
        m_pGD->m_MicromodData.EnableMdl(7, c.mdl7, true);
        m_pGD->m_MicromodData.EnableMdl(1, c.mdl1, true);
        ZOQ_EntityManager pool;
        Spawn(pool, objs);
        // A record that is left out still takes its slot, so the count stays 5 and the hoop of
        // record 4 is found at index 4.
        EXPECT_EQ(5, pool.m_iNumActive);
        for (int i = 0; i < 5; ++i) {
            FG_Entity* e = pool.m_pEntities[i];
            EXPECT_EQ(c.shown[i], e->m_bEnabled) << "mdl7 " << c.mdl7 << " mdl1 " << c.mdl1 << " record " << i;
            EXPECT_EQ(c.shown[i], e->m_pSprite->m_bVisible != 0) << i;
        }
        EXPECT_EQ(40, pool.m_pEntities[4]->m_vPos.x.ToInt()) << "later records keep their own index";
    }
}

TEST_F(EntityTest, MoreRecordsThanThePoolAreCutToThePool)
{
    ZOQ_EntityManager pool;
    // Three records for two slots: the third must be dropped, not written past the end.
    Spawn(pool, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 2);
    EXPECT_EQ(2, pool.m_iNumActive);
}

TEST_F(EntityTest, PolygonComesFromBbThenBVThenTheBox)
{
    FG_Entity e;
    e.UseVornakSprite(zoq::kObjectsSpriteFile);
    e.SetPos(math::Vec2D(math::Fixed(100), math::Fixed(50)));
    struct Case {
        const char* anim;
        float w, h;  // of the polygon's first edge and last-to-first edge
    };
    // "bb" 16x16 quad; "BV" 20x10 volume; a volume of another name and a
    // bare quad of 12 both give the sprite's box.
    for (const Case& c : {Case{"star_normal_idle", 16, 16}, Case{"shape_bv", 20, 10},
                          Case{"shape_other_volume", 12, 12}, Case{"shape_box", 12, 12}}) {
        e.m_pSprite->SetAnim(c.anim, false);
        // The polygon follows the current animation, so it is rebuilt after each SetAnim.
        e.UpdateCollision2D();
        ASSERT_EQ(4, e.m_pCollision->m_iNumVerts);
        const math::Vec2D* v = e.m_pCollision->m_pVerts;
        EXPECT_NEAR(c.w, (v[1].x - v[0].x).ToFloat(), 0.01) << c.anim;
        // The height is taken from the second edge, v[1] to v[2], which runs vertically in these
        // boxes.
        EXPECT_NEAR(c.h, (v[2].y - v[1].y).ToFloat(), 0.01) << c.anim;
    }
}

TEST_F(EntityTest, AnObjectTouchedTwiceActsOnce)
{
    m_pGD->m_iNormalSparkValue = 10;
    ZOQ_EntityManager pool;
    Spawn(pool, {{100, 100, zoq::FG_NORMAL_SPARK}});
    PlayerAt(108, 108);
    pool.m_pPlayer = m_pPlayer;
    m_pPlayer->m_fEnergy = math::Fixed(50);
    pool.Update(math::Fixed(0.016));
    // The player has not moved and still covers the spark. Energy goes from 50 to 60 on the first
    // update; a second effect would make it 70.
    pool.Update(math::Fixed(0.016));
    EXPECT_EQ(60, m_pPlayer->m_fEnergy.ToInt());
    EXPECT_FALSE(pool.m_pEntities[0]->m_bEnabled);
    EXPECT_STREQ("spark_normal_hit", pool.m_pEntities[0]->m_pSprite->m_currAnim.GetName());
    EXPECT_TRUE(pool.m_pEntities[0]->m_pSprite->m_bVisible) << "a collected object stays drawn";
}

TEST_F(EntityTest, OffScreenObjectsAreNeitherUpdatedNorTested)
{
    ZOQ_EntityManager pool;
    Spawn(pool, {{1000, 100, zoq::FG_NORMAL_STAR}});
    // The player covers the star from the start, so the zero below comes from the camera and not
    // from a missed collision.
    PlayerAt(1008, 108);
    pool.m_pPlayer = m_pPlayer;
    pool.Update(math::Fixed(0.016));
    EXPECT_EQ(0, m_pPlayer->m_iNormalStars);
    MoveCamera(700, 0);
    pool.Update(math::Fixed(0.016));
    EXPECT_EQ(1, m_pPlayer->m_iNormalStars);
}

TEST_F(EntityTest, TheRenderOffsetMovesObjectsForOneUpdate)
{
    ZOQ_EntityManager pool;
    Spawn(pool, {{10, 10, zoq::FG_NORMAL_STAR}});
    pool.m_vOffset = math::Vec2D(math::Fixed(200), math::Fixed(5));
    // With no time passing, the shift from 10 to 210 can only come from the offset, which Update
    // then clears.
    pool.Update(math::Fixed());
    EXPECT_EQ(210, pool.m_pEntities[0]->m_pSprite->m_vPos.x.ToInt());
    EXPECT_EQ(0, pool.m_vOffset.x.ToInt());
}

TEST_F(EntityTest, DrawRadiusIsInclusive)
{
    struct Case {
        int mode;
        double distance;
        bool drawn;
    };
    const Case cases[] = {{2, 600, true},     {2, 600.01, false}, {1, 281.25, true},
                          {1, 281.27, false}, {0, 187.5, true},   {0, 187.52, false}};
    gfxtest::Bytes none;
    for (const Case& c : cases) {
        m_pGD->m_iScreenMode = c.mode;
        ZOQ_EntityManager pool;
        Spawn(pool, {{0, 0, zoq::FG_NORMAL_STAR}});
        FG_Entity* e = pool.m_pEntities[0];
        e->m_pSprite->m_bCullToView = 0;  // the radius alone decides here
        const math::Vec2D centre = m_camera.GetScreenCenter();
        // Moved along x only, so the distance from the screen's centre is exactly the case's
        // number.
        e->SetPos(math::Vec2D(centre.x + math::Fixed(c.distance), centre.y));
        gfx2dtest::RecordingQueue queue;
        gfx::RenderQueue* previous = gfx::RenderQueue::m_pActive;
        gfx::RenderQueue::m_pActive = &queue;
        pool.Render();
        // The active queue is a global pointer; it is put back before the local queue goes out of
        // scope.
        gfx::RenderQueue::m_pActive = previous;
        EXPECT_EQ(c.drawn, !queue.m_lAdded.empty()) << "mode " << c.mode << " at " << c.distance;
    }
}

}  // namespace
}  // namespace flighttest
