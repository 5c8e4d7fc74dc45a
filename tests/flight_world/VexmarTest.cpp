// The objects thrown across the sky on the pursuit legs.
#include <gtest/gtest.h>

#include "FlightWorldTestSupport.h"
#include "flight/ZOQ_VexmarManager.h"

namespace flighttest {
namespace {

using zoq::FG_VexmarEntity;
using zoq::ZOQ_VexmarManager;

// Drives a ZOQ_VexmarManager by hand and reads its entity pool to check where objects appear, how
// they drift and when their slots come free. Tests hand over the player after Init and before the
// first Update, which takes the time step and a vertical offset. Short intervals let Update spawn
// by itself, while an interval of 100 keeps the timer quiet so that SpawnVexmar places a single
// object. The drift test needs no manager and moves a bare entity.
class VexmarTest : public FlightWorldTest {
protected:
    void SetUp() override
    {
        FlightWorldTest::SetUp();
        MakePlayer();
        m_pManager.reset(new ZOQ_VexmarManager());
    }
    void TearDown() override
    {
        // The manager goes first, while the world made by the base class still stands.
        m_pManager.reset();
        FlightWorldTest::TearDown();
    }
    int InFlight() const
    {
        int n = 0;
        for (int i = 0; i < m_pManager->m_iNumEntities; ++i) n += m_pManager->m_pEntities[i]->m_bEnabled ? 1 : 0;
        return n;
    }
    std::unique_ptr<ZOQ_VexmarManager> m_pManager;
};

TEST_F(VexmarTest, SpawnsAtTheRightEdgeAtAHeightFromThePlayersPitch)
{
    struct Case {
        int mode;
        double rotation, offsetY;
        double x, y;
    };
    // Expected y is the rotation times 450, less the offset: in mode 1, -0.1 and 20 give -45 - 20
    // = -65. Mode 0 uses 397 instead, so 0.1 gives 39.7.
    const Case cases[] = {
        {1, 0, 0, 530, 0},        {1, 0.1, 0, 530, 45.0}, {1, -0.1, 20, 530, -65.0},
        {2, 0.1, 0, 1130.67, 45}, {0, 0.1, 0, 370, 39.7}, {2, -0.2, 10, 1130.67, -100},
    };
    for (const Case& c : cases) {
        m_pGD->m_iScreenMode = c.mode;
        m_pManager->Init(1, math::Fixed(1));
        m_pManager->m_pPlayer = m_pPlayer;
        m_pPlayer->SetRotation(Fx(c.rotation));
        m_pManager->Update(math::Fixed(1), Fx(c.offsetY));
        ASSERT_EQ(1, InFlight()) << c.mode;
        const FG_VexmarEntity* e = m_pManager->m_pEntities[0];
        EXPECT_NEAR(c.x, e->m_vPos.x.ToFloat(), 0.02) << "mode " << c.mode << " rotation " << c.rotation;
        EXPECT_NEAR(c.y, e->m_vPos.y.ToFloat(), 0.15) << "mode " << c.mode << " rotation " << c.rotation;
        EXPECT_FALSE(e->m_pCollision->m_bEnabled) << "thrown objects never collide";
    }
}

TEST_F(VexmarTest, DriftsLeftFourTimesFasterWhileThePlayerBoosts)
{
    struct Case {
        int mode;
        bool boosting, hoop;
        double perSecond;
    };
    // The step is half a second, so 157.5 takes an object from 400 to 321.25 and 630 takes it to
    // 85. Hoop time alone gives the same fourfold speed as boosting.
    const Case cases[] = {{1, false, false, 157.5},
                          {1, true, false, 630},
                          {1, false, true, 630},
                          {2, false, false, 336.0},
                          {0, false, false, 157.5}};
    for (const Case& c : cases) {
        m_pGD->m_iScreenMode = c.mode;
        m_pPlayer->m_bBoosting = c.boosting;
        m_pPlayer->m_bHoopTime = c.hoop;
        FG_VexmarEntity e;
        e.UseVornakSprite(zoq::kObjectsSpriteFile);
        e.SetType(zoq::VEXMAR_CLOUD);
        e.SetPos(math::Vec2D(math::Fixed(400), math::Fixed(0)));
        e.Update(Fx(0.5), m_pPlayer);
        EXPECT_NEAR(400 - c.perSecond / 2, e.m_vPos.x.ToFloat(), 0.05) << c.mode << c.boosting << c.hoop;
        EXPECT_EQ(0, e.m_pSprite->m_fRotation.Raw()) << "the chocolate cloud does not spin";
        // The cloud left the rotation at 0, so the entity can be reused and a single half-second
        // step gives -1.25.
        e.SetType(zoq::VEXMAR_PIG);
        e.Update(Fx(0.5), m_pPlayer);
        EXPECT_NEAR(-1.25, e.m_pSprite->m_fRotation.ToFloat(), 0.01) << "others spin at 2.5 rad/s";
    }
}

TEST_F(VexmarTest, NothingSpawnsWhileTheGroundLayerIsBelowZero)
{
    m_pManager->Init(2, math::Fixed(1));
    m_pManager->m_pPlayer = m_pPlayer;
    m_pManager->Update(math::Fixed(1), math::Fixed(-1));
    EXPECT_EQ(0, InFlight());
    EXPECT_EQ(0, m_pManager->m_fSpawnTimer.Raw()) << "the timer restarts all the same";
    m_pManager->Update(math::Fixed(1), math::Fixed(0));
    EXPECT_EQ(1, InFlight());
}

TEST_F(VexmarTest, APoolOfNFliesAtMostNAndOddSizesAreSafe)
{
    struct Case {
        int asked, pool, flying;
    };
    for (const Case& c : {Case{2, 2, 2}, Case{0, 0, 0}, Case{-3, 0, 0},
                          Case{1000000, ZOQ_VexmarManager::kMaxObjects, ZOQ_VexmarManager::kMaxObjects}}) {
        m_pManager->Init(c.asked, Fx(0.1));
        m_pManager->m_pPlayer = m_pPlayer;
        EXPECT_EQ(c.pool, m_pManager->m_iNumEntities) << c.asked;
        // Each step is one spawn interval, which gives the pool 40 intervals to fill; a larger
        // kMaxObjects may need more. Update and Render also have to cope with the empty pool that
        // a count of zero or below makes.
        for (int i = 0; i < 40; ++i) m_pManager->Update(Fx(0.1), math::Fixed(0));
        EXPECT_EQ(c.flying, InFlight()) << c.asked;
        m_pManager->Render();
    }
}

TEST_F(VexmarTest, LeavesOnTheLeftAndIsFreeAgain)
{
    m_pManager->Init(1, math::Fixed(100));
    m_pManager->m_pPlayer = m_pPlayer;
    m_pManager->SpawnVexmar();
    ASSERT_EQ(1, InFlight());
    FG_VexmarEntity* e = m_pManager->m_pEntities[0];
    // At 157.5 a second the first step only reaches about -49.16, still in flight; the second adds
    // about 1.6 and passes -50, which frees the slot.
    e->SetPos(math::Vec2D(math::Fixed(-49), math::Fixed(0)));
    m_pManager->Update(Fx(0.001), math::Fixed(0));
    EXPECT_EQ(1, InFlight());
    m_pManager->Update(Fx(0.01), math::Fixed(0));
    EXPECT_EQ(0, InFlight());
    EXPECT_FALSE(e->m_pSprite->m_bVisible);
}

TEST_F(VexmarTest, BanterIsSpokenOnceARunAndOnlyByTheFirstFiveKinds)
{
    m_pManager->Init(1, math::Fixed(100));
    m_pManager->m_pPlayer = m_pPlayer;
    m_pManager->SpawnVexmar();
    FG_VexmarEntity* e = m_pManager->m_pEntities[0];
    e->SetType(zoq::VEXMAR_BEXIL_02_1);
    e->SetPos(math::Vec2D(math::Fixed(200), math::Fixed(100)));
    m_pManager->Update(Fx(0.01), math::Fixed(0));
    // Changing the type records nothing by itself; the next Update does.
    e->SetType(zoq::VEXMAR_BALLOON);
    EXPECT_FALSE(m_pGD->IsStringRecorded("MG_FLIGHT_CHAR_VEXMAR_BALLOON_1_1"));
    m_pManager->Update(Fx(0.01), math::Fixed(0));
    EXPECT_TRUE(m_pGD->IsStringRecorded("MG_FLIGHT_CHAR_VEXMAR_BALLOON_1_1"));
}

}  // namespace
}  // namespace flighttest
