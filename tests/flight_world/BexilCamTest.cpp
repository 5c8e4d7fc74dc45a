// The follow camera: offsets per screen mode, the midpoint of two
// characters, the dynamic lead with its boost fall-back and catch-up, the
// vertical follow and the ground clamp.
#include <gtest/gtest.h>

#include "FlightWorldTestSupport.h"
#include "flight/BexilCam.h"
#include "gfx/common/GFX_State.h"

namespace flighttest {
namespace {

using zoq::BexilCam;

// Each test sets the camera's fields directly, calls Update with a 0.1 s step and a ground height,
// then compares the resulting view centre or position. The player stands at (1000, -300), so
// expected centres are offsets from that point. NoGround keeps the clamp out of the tests that are
// not about it.
class BexilCamTest : public FlightWorldTest {
protected:
    void SetUp() override
    {
        FlightWorldTest::SetUp();
        MakePlayer();
        m_pCam.reset(new BexilCam());
        m_pPlayer->m_vPos = math::Vec2D(Fx(1000), Fx(-300));
    }
    void TearDown() override
    {
        // The camera goes before the base fixture is torn down, because deleting it also clears
        // the current camera held by gfx::State.
        m_pCam.reset();
        FlightWorldTest::TearDown();
    }
    math::Vec2D Centre() const { return m_pCam->m_pCamera2D->GetScreenCenter(); }
    // Far below everything: the ground clamp does nothing.
    static math::Fixed NoGround() { return Fx(30000); }

    std::unique_ptr<BexilCam> m_pCam;
};

TEST_F(BexilCamTest, OwnsTheCurrentCameraUntilDeleted)
{
    gfx::Camera2D* cam = m_pCam->m_pCamera2D;
    EXPECT_EQ(gfx::State::m_pInstance->GetCamera2D(), cam);
    EXPECT_EQ(cam->zoom, Fx(1));
    EXPECT_EQ(cam->pos.x, Fx(0));
    EXPECT_EQ(m_pCam->m_pTarget, nullptr);
    EXPECT_FALSE(m_pCam->m_bDynamic);
    // gfx::State must drop its pointer here or it would refer to a deleted camera. TearDown resets
    // m_pCam again, which does nothing on an empty pointer.
    m_pCam.reset();
    EXPECT_EQ(gfx::State::m_pInstance->GetCamera2D(), nullptr);
}

TEST_F(BexilCamTest, FixedOffsetIsScaledPerScreenMode)
{
    struct Case {
        int mode;
        int32_t rawX, rawY;  // 250 and 100 scaled, 16.16
    };
    // The multipliers are raw 16.16 factors: 20480 is 0.3125 and 30720 is 0.46875, so 250 becomes
    // 78.125 in mode 0 and 117.1875 in mode 1. Mode 2 leaves the offset unscaled. The comparison
    // is exact, so a differently rounded factor fails.
    const Case cases[] = {
        {0, 250 * 20480, 100 * 26214},
        {1, 250 * 30720, 100 * 29710},
        {2, 250 << 16, 100 << 16},
    };
    for (const Case& c : cases) {
        const math::Vec2D o = BexilCam::ScaleOffset(math::Vec2D(Fx(250), Fx(100)), c.mode);
        EXPECT_EQ(o.x, math::Fixed::FromRaw(c.rawX)) << c.mode;
        EXPECT_EQ(o.y, math::Fixed::FromRaw(c.rawY)) << c.mode;
    }
    // Mode 1 on the 480x272 screen of the fixture.
    m_pCam->m_pTarget = m_pPlayer;
    m_pCam->m_vOffset = math::Vec2D(Fx(250), Fx(100));
    // Without the dynamic mode the full offset applies at once: a single update lands exactly on
    // target plus scaled offset.
    m_pCam->Update(Fx(0.1), NoGround());
    const math::Vec2D o = BexilCam::ScaleOffset(m_pCam->m_vOffset, 1);
    EXPECT_EQ(Centre().x, Fx(1000) + o.x);
    EXPECT_EQ(Centre().y, Fx(-300) + o.y);
}

TEST_F(BexilCamTest, SecondTargetCentresBetweenTheTwo)
{
    zoq::ZOQ_Player other;
    other.m_vPos = math::Vec2D(Fx(600), Fx(0));
    m_pCam->m_pTarget = m_pPlayer;
    m_pCam->m_pSecondTarget = &other;
    m_pCam->Update(Fx(0.1), NoGround());
    // Only x is averaged, (1000 + 600) / 2 = 800. The height stays that of the first target, -300,
    // not the midpoint -150.
    EXPECT_EQ(Centre().x, Fx(800));
    EXPECT_EQ(Centre().y, Fx(-300));
}

TEST_F(BexilCamTest, WithoutTargetOnlyTheGroundClampActs)
{
    m_pCam->m_pCamera2D->pos = math::Vec2D(Fx(40), Fx(0));
    m_pCam->Update(Fx(0.1), NoGround());
    EXPECT_EQ(m_pCam->m_pCamera2D->pos.x, Fx(40));
    EXPECT_EQ(m_pCam->m_pCamera2D->pos.y, Fx(0));
    // Ground at 200: the view's bottom edge (0 + 272) lies below it.
    m_pCam->m_pCamera2D->Pan(math::Vec2D(Fx(40), Fx(0)), math::Vec2D(Fx(400), Fx(0)), Fx(2));
    m_pCam->Update(Fx(0.1), Fx(200));
    EXPECT_EQ(m_pCam->m_pCamera2D->pos.x, Fx(40));  // the pan is cancelled
    EXPECT_EQ(m_pCam->m_pCamera2D->pos.y, Fx(200 - 272));
    // The clamp moves the top to -72, and the view box has to follow: -72 + 272 = 200, exactly the
    // ground.
    EXPECT_EQ(m_pCam->m_pCamera2D->viewBox[3], Fx(200));
}

TEST_F(BexilCamTest, GroundClampWinsOverTheVerticalFollow)
{
    m_pCam->m_pTarget = m_pPlayer;
    m_pCam->m_bDynamic = true;
    m_pCam->m_vMaxOffset = math::Vec2D(Fx(0), Fx(500));
    m_pPlayer->m_fRotation = Fx(0.5);  // nose down: the view moves down
    m_pCam->m_pCamera2D->SetScreenCenter(math::Vec2D(Fx(1000), Fx(-300)));
    // At 120 px/s thirty updates would lower the centre by 360 to 60, still inside the 500 limit.
    // The bottom edge would then be at 60 + 136 = 196, below the ground at 0, so the clamp must be
    // what stops it.
    for (int i = 0; i < 30; ++i) m_pCam->Update(Fx(0.1), Fx(0));
    EXPECT_EQ(m_pCam->m_pCamera2D->pos.y + Fx(272), Fx(0));
}

TEST_F(BexilCamTest, DynamicLeadCreepsForwardThenSnaps)
{
    m_pCam->m_pTarget = m_pPlayer;
    m_pCam->m_bDynamic = true;
    m_pCam->m_vOffset = math::Vec2D(Fx(250), Fx(0));
    const math::Fixed lead = BexilCam::ScaleOffset(m_pCam->m_vOffset, 1).x;  // 117.1875
    // Start 10 px behind the lead: 60 px/s for 0.1 s is 6 px.
    m_pCam->m_pCamera2D->SetScreenCenter(math::Vec2D(Fx(1000) + lead - Fx(10), Fx(-300)));
    m_pCam->Update(Fx(0.1), NoGround());
    // The step is written as a fixed-point product because 0.1 is not exact in 16.16, so a literal
    // 6 would not match.
    EXPECT_EQ(Centre().x, Fx(1000) + lead - Fx(10) + Fx(60) * Fx(0.1));
    // About 4 px remain and a full step is 6, so the camera must stop on the lead rather than
    // overshoot by 2. The third update checks that it stays there.
    m_pCam->Update(Fx(0.1), NoGround());  // within 0.5 of the lead or past it: holds it
    EXPECT_EQ(Centre().x, Fx(1000) + lead);
    m_pCam->Update(Fx(0.1), NoGround());
    EXPECT_EQ(Centre().x, Fx(1000) + lead);
}

TEST_F(BexilCamTest, BoostFallsBackToTheLimit)
{
    struct Case {
        int journey;
        bool quorblin;
        double speed;  // px/s
        double extra;  // mode 1
        bool effect;
    };
    // The faster 160 px/s, the extra distance and the effect need both the bought level and
    // journey 5 or 6; either one alone gives the plain 80 px/s. The extra is scaled for the
    // screen: 75 x 0.46875 = 35.15625.
    const Case cases[] = {
        {1, false, 80, 0, false},       {5, false, 80, 0, false},
        {2, true, 80, 0, false},  // bought, but not Skarra's journey
        {5, true, 160, 35.15625, true}, {6, true, 160, 35.15625, true},
    };
    for (const Case& c : cases) {
        m_pGD->m_iThemeID = c.journey;
        m_pGD->m_BexilData.m_iSpecificLevel[BEXIL_SKARRA][1] = c.quorblin ? 1 : 0;
        // Camera and player are shared by all cases, so each one sets the fields it relies on
        // again, including the effect flag the previous case may have left on.
        m_pCam->m_pTarget = m_pPlayer;
        m_pCam->m_bDynamic = true;
        m_pCam->m_vOffset = math::Vec2D(Fx(250), Fx(0));
        m_pCam->m_vMinOffset = math::Vec2D(Fx(100), Fx(50));
        m_pPlayer->m_bBoosting = true;
        m_pPlayer->m_bBoostEffectOn = false;
        const math::Fixed lead = BexilCam::ScaleOffset(m_pCam->m_vOffset, 1).x;
        const math::Fixed start = Fx(1000) + lead;
        m_pCam->m_pCamera2D->SetScreenCenter(math::Vec2D(start, Fx(-300)));
        m_pCam->Update(Fx(0.1), NoGround());
        EXPECT_EQ(Centre().x, start - Fx(c.speed) * Fx(0.1)) << c.journey;
        // One step falls back only 8 or 16 px, short of the limit, and the effect must not start
        // before the limit is reached.
        EXPECT_FALSE(m_pPlayer->m_bBoostEffectOn) << c.journey;
        // Forty more steps could cover 320 or 640 px, well beyond the 100 or 135.15625 allowed, so
        // the centre has settled at the limit. The 100 from m_vMinOffset is used unscaled.
        for (int i = 0; i < 40; ++i) m_pCam->Update(Fx(0.1), NoGround());
        EXPECT_EQ(Centre().x, start - Fx(100) - Fx(c.extra)) << c.journey;
        EXPECT_EQ(m_pPlayer->m_bBoostEffectOn, c.effect) << c.journey;
    }
}

TEST_F(BexilCamTest, VerticalFollowByPitchWithinItsLimits)
{
    struct Case {
        double rotation;
        int dir;         // -1 up, 1 down: 120 px/s
        double settled;  // after many frames
    };
    // minOffset.y 40 above, maxOffset.y 30 below the target at -300.
    const Case cases[] = {
        {-0.3, -1, -340},
        {0.3, 1, -270},
        {0, 0, -300},
    };
    for (const Case& c : cases) {
        m_pCam->m_pTarget = m_pPlayer;
        m_pCam->m_bDynamic = true;
        m_pCam->m_vMinOffset = math::Vec2D(Fx(0), Fx(40));
        // The vertical limits are plain pixels even in mode 1: -300 - 40 = -340 and -300 + 30 =
        // -270. y grows downwards, so a negative rotation moves the view up.
        m_pCam->m_vMaxOffset = math::Vec2D(Fx(0), Fx(30));
        m_pPlayer->m_fRotation = Fx(c.rotation);
        m_pCam->m_pCamera2D->SetScreenCenter(math::Vec2D(Fx(1000), Fx(-300)));
        m_pCam->Update(Fx(0.1), NoGround());
        EXPECT_EQ(Centre().y, Fx(-300) + Fx(c.dir) * (Fx(120) * Fx(0.1))) << c.rotation;
        // Twenty steps of 12 px could cover 240, far more than either limit, so the final centre
        // shows the limit holding.
        for (int i = 0; i < 20; ++i) m_pCam->Update(Fx(0.1), NoGround());
        EXPECT_EQ(Centre().y, Fx(c.settled)) << c.rotation;
    }
}

}  // namespace
}  // namespace flighttest
