// The flight state's rules without its screens: the flight model frame by
// frame, the launch, steering, ceiling, ground and landing, the rival chase
// and the summary's gems and distance bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "shell/AccelerometerManager.h"
#include "AppManager.h"
#include "FlightStateTitleFiles.h"
#include "FlightWorldTestSupport.h"
#include "flight/FG_Layer.h"
#include "flight/FlightState.h"
#include "flight/ZOQ_PFXManager.h"
#include "gui/GUI_Event.h"
#include "input/IO_Input.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace flighttest {
namespace {

using zoq::FlightState;
using zoq::ZOQ_Player;

double D(math::Fixed p_f)
{
    return p_f.Raw() / 65536.0;
}

class FlightStateTest : public FlightWorldTest {
protected:
    void SetUp() override
    {
        FlightWorldTest::SetUp();
        GameData* gd = m_pGD;
        gd->m_fGravity = Fx(200);
        gd->m_fUpDraft = Fx(50);
        gd->m_fPitchUpResistance = Fx(20);
        gd->m_fPitchDownBoost = Fx(30);
        gd->m_fTiltUpAngle = Fx(90);
        gd->m_fTiltDownAngle = Fx(90);
        gd->m_fTiltUpCap = Fx(45);
        gd->m_fTiltDownCap = Fx(60);
        gd->m_fMinSpeed = Fx(250);
        gd->m_fStallSpeed = Fx(150);
        gd->m_fMaxSpeed = Fx(800);
        gd->m_fMaxBoost = Fx(2);
        gd->m_fBoostRate = Fx(50);
        gd->m_fBoostReductionRate = Fx(10);
        gd->m_fLaunchFactor = Fx(1);
        gd->m_fLaunchReductionRate = Fx(50);
        gd->m_fEnergyReductionRate = Fx(10);
        gd->m_fAccelerometerDegreeMultiplier = Fx(1);
        gd->m_fStarToGem = Fx(100);
        gd->m_fMagicStarToGem = Fx(10);
        gd->m_fDGCatchupFactor = Fx(0.5);
        gd->m_fDGPlayerBoostFactor = Fx(2);
        gd->m_fDGStallBoostFactor = Fx(0.25);
        gd->m_fDGBoostFactor = Fx(3);
        gd->m_bFlightHowToPlayFirstTime = false;
        gd->m_bFlightFirstTimeStall = false;
        gd->m_iCurrentLeg = 2;
        for (int j = 0; j < GameData::JOURNEYS; ++j)
            for (int l = 0; l < GameData::LEG_STEPS; ++l) gd->m_iLegDistance[j][l] = 4;
        m_pState = new FlightState(nullptr, nullptr);
        m_pState->m_pPlayer = new ZOQ_Player();
        m_pState->m_pPlayer->Init(false);
        m_pState->m_pPlayer->SetAnim(ZOQ_Player::ANIM_FLY);
        m_pState->m_eStage = FS_FLIGHT;
        P()->m_vVelocity = math::Vec2D(Fx(300), Fx(0));
        P()->m_fSpeed = Fx(300);
        P()->m_fGravity = Fx(200);
        P()->m_fEnergy = P()->m_fMaxEnergy = Fx(100);
    }
    void TearDown() override
    {
        delete m_pState->m_pPlayer;
        delete m_pState->m_pRival;
        m_pState->m_pPlayer = m_pState->m_pRival = nullptr;
        delete m_pState->m_pThemeLayer;
        m_pState->m_pThemeLayer = nullptr;
        delete m_pState;
        io::Input::s_uiQuery = io::Input::s_uiQueryPressed = 0;
        delete io::AccelerometerManager::m_pInstance;
        io::AccelerometerManager::m_pInstance = nullptr;
        FlightWorldTest::TearDown();
    }
    ZOQ_Player* P() { return m_pState->m_pPlayer; }
    ZOQ_Player* MakeRival()
    {
        m_pState->m_pRival = new ZOQ_Player();
        m_pState->m_pRival->Init(true);
        m_pState->m_pRival->SetAnim(ZOQ_Player::ANIM_FLY_DG);
        return m_pState->m_pRival;
    }

    FlightState* m_pState = nullptr;
};

// One flight step after another, from level flight through a boost, a stall
// and its recovery. Each row sets up what it names, runs UpdatePlayer (0.1 s)
// and reads the player.
TEST_F(FlightStateTest, UpdatePlayerFrameByFrame)
{
    struct Row {
        const char* what;
        double speedIn, gravityIn;  // < 0: keep the previous frame's
        bool boost, stalledIn;
        double speed, boostFactor, gravity, lift;
        bool stalled;
    };
    // Tuning: gravity 200, up-draft 50 %, boost 50 %, max boost 2, stall
    // speed 150, minimum speed 250, boost decay 10 % of the speed.
    const Row rows[] = {
        {"level glide", 300, 200, false, false, 300, 1, 200, 100, false},
        {"boost: +dt x speed x 50 %, factor capped at 3", 300, 200, true, false, 315, 3, 200, 100, false},
        {"boost ends: the factor decays by dt x speed x 10 %", -1, -1, false, false, 315, 1, 200, 100, false},
        {"too slow: stall at 150, gravity grows 9 %", 100, 200, false, false, 150, 1, 218, 100, true},
        {"stalled boost: +dt x speed x max boost", -1, -1, true, true, 180, 3, 237.62, 0, true},
        {"stall gravity held at 4400", 150, 4300, false, true, 150, 1.5, 4400, 0, true},
        {"still stalled at 180: leaving needs more than 250", 180, 4400, false, true, 180, 1, 4400, 0, true},
        {"out of the stall: gravity shrinks from last frame's", 260, 4400, false, true, 260, 1, 4004, 0, false},
        {"lift from the previous frame's gravity", 300, 4004, false, false, 300, 1, 3643.64, 2002, false},
    };
    math::Vec2D unit(Fx(300), Fx(0));
    unit /= Fx(100);
    unit.Normalize();
    for (const Row& r : rows) {
        if (r.speedIn >= 0) P()->m_fSpeed = Fx(r.speedIn);
        if (r.gravityIn >= 0) P()->m_fGravity = Fx(r.gravityIn);
        P()->m_bStalled = r.stalledIn;
        P()->m_vVelocity = math::Vec2D(Fx(300), Fx(0));
        m_pState->m_bBoostPressed = r.boost;
        m_pState->UpdatePlayer(Fx(0.1));
        EXPECT_NEAR(D(P()->m_fSpeed), r.speed, 0.01) << r.what;
        EXPECT_NEAR(D(P()->m_fBoostFactor), r.boostFactor, 0.01) << r.what;
        EXPECT_NEAR(D(P()->m_fGravity), r.gravity, 0.05) << r.what;
        EXPECT_NEAR(D(P()->m_fLift), r.lift, 0.05) << r.what;
        EXPECT_EQ(P()->m_bStalled, r.stalled) << r.what;
        // Velocity: the direction (the engine's unit vector of (3, 0)) times
        // speed plus the boost above 1.0.
        EXPECT_NEAR(D(P()->m_vVelocity.x), D(unit.x) * (r.speed + r.boostFactor - 1), 0.05) << r.what;
    }
}

TEST_F(FlightStateTest, LeavingTheFlightInTheAirLetsTheInactivityTimerRunAgain)
{
    for (FlightStage eStage : {FS_LAUNCH, FS_FLIGHT, FS_LANDING, FS_SUMMARY}) {
        FlightState* pFlight = new FlightState(nullptr, nullptr);
        pFlight->m_eStage = eStage;
        Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(false);  // as at take-off
        delete pFlight;  // B, back or home: the state manager deletes the state
        EXPECT_TRUE(standin::InactivityEnabled()) << eStage;
    }
}

TEST_F(FlightStateTest, DiveGainsSpeedAndThePitchShowsNoFurtherThanTheCaps)
{
    // 30 degrees nose down: + dt x speed x (30 / 60) x 30 %.
    P()->m_vVelocity = math::Vec2D(Fx(std::cos(M_PI / 6) * 300), Fx(std::sin(M_PI / 6) * 300));
    m_pState->UpdatePlayer(Fx(0.1));
    EXPECT_NEAR(D(P()->m_fSpeed), 304.5, 0.1);
    EXPECT_NEAR(D(m_pState->m_fPitch), M_PI / 6, 0.01);
    // Beyond the dive cap (60) the shown pitch is held at it.
    math::Vec2D steep(Fx(std::cos(1.3)), Fx(std::sin(1.3)));
    EXPECT_TRUE(m_pState->RotatePlayer(Fx(0.1), &steep));
    EXPECT_NEAR(D(m_pState->m_fPitch), M_PI / 3, 0.001);
    // Beyond the climb cap (45) nose up.
    math::Vec2D up(Fx(std::cos(1.0)), Fx(-std::sin(1.0)));
    m_pState->m_bPitchUp = true;
    const math::Vec2D before = up;
    EXPECT_FALSE(m_pState->RotatePlayer(Fx(0.1), &up));
    EXPECT_NEAR(D(m_pState->m_fPitch), -M_PI / 4, 0.001);
    EXPECT_EQ(up.x, before.x);  // not turned further
}

TEST_F(FlightStateTest, LaunchStrengthRisesAndFallsOverTheBar)
{
    const struct {
        int frame;
        double strength;
    } cases[] = {{0, 0}, {50, 0.5}, {100, 1}, {150, 0.5}, {199, 0.01}, {200, 0}, {-5, 0}, {250, 0}};
    for (const auto& c : cases) EXPECT_NEAR(D(FlightState::LaunchStrength(c.frame)), c.strength, 0.0001) << c.frame;
}

TEST_F(FlightStateTest, LaunchVelocityIsHeldAtItsLimits)
{
    // Without a launch bar the strength is 1.0; limits apply after the factor.
    const struct {
        double factor, vx, vy;
    } cases[] = {{0, 2450, -1400}, {1, 2450, -1400}, {7, 2450, -1400}, {8, 2800, -1600}};
    for (const auto& c : cases) {
        m_pGD->m_fLaunchFactor = Fx(c.factor);
        m_pState->m_bLaunched = false;
        m_pState->EndLaunchBexil();
        EXPECT_NEAR(D(m_pState->m_vLaunchVelocity.x), c.vx, 0.01) << c.factor;
        EXPECT_NEAR(D(m_pState->m_vLaunchVelocity.y), c.vy, 0.01) << c.factor;
        EXPECT_EQ(P()->m_fSpeed, m_pState->m_vLaunchVelocity.x);
        EXPECT_EQ(P()->m_fLaunchSpeed, m_pState->m_vLaunchVelocity.x);
        EXPECT_EQ(P()->m_vVelocity.x, Fx(500));
        EXPECT_TRUE(m_pState->m_bLaunched);
    }
}

TEST_F(FlightStateTest, LaunchClimbTurnsOneStepAFrameAndNeverHangs)
{
    m_pState->m_bLaunching = true;
    P()->m_vHeading = math::Vec2D(Fx(1), Fx(0));
    math::Vec2D dir(Fx(0.7071), Fx(-0.7071));  // the launch points 45 degrees up
    // dt 0, or a climb rate of 0: the heading stays, the call returns.
    m_pState->RotatePlayer(Fx(0), &dir);
    EXPECT_EQ(P()->m_vHeading.y, Fx(0));
    m_pGD->m_fTiltUpAngle = Fx(0);
    m_pState->RotatePlayer(Fx(0.1), &dir);
    EXPECT_EQ(P()->m_vHeading.y, Fx(0));
    // 90 degrees a second for 0.1 s: one 9 degree step.
    m_pGD->m_fTiltUpAngle = Fx(90);
    m_pState->RotatePlayer(Fx(0.1), &dir);
    EXPECT_NEAR(D(FlightState::ToDegrees(FlightState::PitchOf(P()->m_vHeading))), -9, 0.2);
    EXPECT_EQ(dir.x, Fx(0.7071));  // dir itself is not turned
}

// The climb levels out with the transition animation once in each launch run:
// a later frame of the same run does not start it again, and the next launch
// of the visit (a second flight) plays it again.
TEST_F(FlightStateTest, EveryLaunchPlaysTheTransitionOnce)
{
    const char* const kTransition = P()->GetAnimName(ZOQ_Player::ANIM_LAUNCH_TRANSITION);
    const char* const kLoop = P()->GetAnimName(ZOQ_Player::ANIM_LAUNCH_LOOP);
    for (int launch = 1; launch <= 3; ++launch) {
        m_pState->m_eStage = FS_LAUNCH;
        m_pState->m_bLaunched = false;
        m_pState->UpdateLaunch(Fx(0.01));
        ASSERT_TRUE(m_pState->m_bLaunching);
        m_pState->m_eStage = FS_FLIGHT;
        P()->SetAnim(ZOQ_Player::ANIM_LAUNCH_LOOP);
        // 500 is at most 0.8 x 800 + 200: the transition starts.
        P()->m_fLaunchSpeed = P()->m_fSpeed = Fx(500);
        m_pState->ApplyAirForces(Fx(0.01));
        EXPECT_TRUE(m_pState->m_bLaunchTransition) << launch;
        EXPECT_STREQ(P()->m_pSprite->m_currAnim.GetName(), kTransition) << "launch " << launch;
        // The next frame of the same run leaves whatever plays by then.
        P()->SetAnim(ZOQ_Player::ANIM_LAUNCH_LOOP);
        m_pState->ApplyAirForces(Fx(0.01));
        EXPECT_STREQ(P()->m_pSprite->m_currAnim.GetName(), kLoop) << "launch " << launch;
    }
}

TEST_F(FlightStateTest, DpadBitsSteerByScreenMode)
{
    struct Case {
        int mode;
        uint32_t buttons;
        bool up, down;
    };
    const Case cases[] = {
        {1, io::Input::BUTTON_DOWN, true, false},   {1, io::Input::BUTTON_UP, false, true},
        {1, io::Input::BUTTON_LEFT, false, false},  {0, io::Input::BUTTON_LEFT, true, false},
        {0, io::Input::BUTTON_EXTRA1, true, false}, {2, io::Input::BUTTON_RIGHT, false, true},
        {2, io::Input::BUTTON_EXTRA2, false, true}, {0, io::Input::BUTTON_DOWN, false, false},
    };
    for (const Case& c : cases) {
        m_pGD->m_iScreenMode = c.mode;
        m_pState->m_bPitchUp = m_pState->m_bPitchDown = false;
        io::Input::s_uiQuery = c.buttons;
        m_pState->ProcessInput(Fx(0.1));
        EXPECT_EQ(m_pState->m_bPitchUp, c.up) << c.mode << " " << c.buttons;
        EXPECT_EQ(m_pState->m_bPitchDown, c.down) << c.mode << " " << c.buttons;
    }
    // The boosting tutorial and the accelerometer switch the d-pad off.
    m_pGD->m_iScreenMode = 1;
    io::Input::s_uiQuery = io::Input::BUTTON_DOWN;
    m_pState->m_bPitchUp = false;
    m_pState->m_bBoostTutorial = true;
    m_pState->ProcessInput(Fx(0.1));
    EXPECT_FALSE(m_pState->m_bPitchUp);
}

TEST_F(FlightStateTest, TiltDeadZoneOf9Point2DegreesAroundTheTarget)
{
    io::AccelerometerManager::m_pInstance = new io::AccelerometerManager();
    io::AccelerometerManager::m_pInstance->m_bAccelerometerOn = true;
    // Target 0 (no tilt); the pitch is that of the flight direction.
    const struct {
        double degrees;
        bool up, down;
    } cases[] = {{0, false, false}, {9, false, false}, {-9, false, false}, {12, true, false}, {-12, false, true}};
    for (const auto& c : cases) {
        const double a = c.degrees * M_PI / 180;
        math::Vec2D dir(Fx(std::cos(a)), Fx(std::sin(a)));
        // Flags set by the d-pad this frame are dropped inside the dead zone.
        m_pState->m_bPitchUp = m_pState->m_bPitchDown = true;
        m_pGD->m_fTiltUpAngle = m_pGD->m_fTiltDownAngle = Fx(0);  // read the flags before they act
        m_pState->RotatePlayer(Fx(0.1), &dir);
        // RotatePlayer clears a flag it acted on; with a 0 turn rate the
        // flags it set show as cleared, so look at what is left standing.
        EXPECT_FALSE(m_pState->m_bPitchUp && !c.up) << c.degrees;
        EXPECT_FALSE(m_pState->m_bPitchDown && !c.down) << c.degrees;
    }
    // A pitch of 12 degrees nose down turns the nose up by one step.
    math::Vec2D dir(Fx(std::cos(0.21)), Fx(std::sin(0.21)));
    m_pGD->m_fTiltUpAngle = Fx(90);
    m_pState->RotatePlayer(Fx(0.1), &dir);
    // The table arcsine is coarse near level flight: the nose came up by about 9.
    const double after = D(FlightState::ToDegrees(FlightState::PitchOf(dir)));
    EXPECT_LT(after, 12.03 - 6);
    EXPECT_GT(after, 12.03 - 12);
}

TEST_F(FlightStateTest, CeilingLineBadgeAndThinAirByScreenMode)
{
    struct Case {
        int mode;
        int units;  // altitude in 32 px (68 px on mode 2)
        bool line, badge, stall;
    };
    const Case cases[] = {
        {1, 49, false, false, false}, {1, 50, true, false, false},   {1, 90, true, true, false},
        {1, 100, true, true, true},   {2, 105, false, false, false}, {2, 106, true, false, false},
        {2, 192, true, true, false},  {2, 213, true, true, true},
    };
    for (const Case& c : cases) {
        m_pGD->m_iScreenMode = c.mode;
        m_pGD->m_BadgeData.ResetData();
        m_pState->m_bCeilingVOPlayed = false;
        P()->m_bStalled = false;
        P()->m_fSpeed = Fx(300);
        m_pState->m_fAltitude = Fx(c.units * (c.mode == 2 ? 68 : 32) + 1);
        m_pState->CeilingCheck();
        EXPECT_EQ(m_pState->m_bCeilingVOPlayed, c.line) << c.mode << " " << c.units;
        EXPECT_EQ(!m_pGD->m_BadgeData.IsBadgeLocked(static_cast<EBadgeID>(11)), c.badge) << c.mode << " " << c.units;
        EXPECT_EQ(P()->m_bStalled, c.stall) << c.mode << " " << c.units;
    }
}

TEST_F(FlightStateTest, TouchDownBelowTheGroundLineAndLandingUnder100)
{
    m_pState->m_pThemeLayer = new zoq::FG_Layer(false);
    const struct {
        int mode;
        double y;
        bool lands;
    } cases[] = {{1, -224, false}, {1, -224.01, true}, {0, -224.01, true}, {2, -494, false}, {2, -494.01, true}};
    for (const auto& c : cases) {
        m_pGD->m_iScreenMode = c.mode;
        m_pState->m_eStage = FS_FLIGHT;
        m_pState->m_pThemeLayer->m_vPos.y = Fx(c.y);
        m_pState->GroundCheck();
        EXPECT_EQ(m_pState->m_eStage == FS_LANDING, c.lands) << c.mode << " " << c.y;
    }
    // The art test flag keeps the bexil in the air.
    m_pGD->m_bArtTest = true;
    m_pState->m_eStage = FS_FLIGHT;
    m_pState->GroundCheck();
    EXPECT_EQ(m_pState->m_eStage, FS_FLIGHT);
    m_pGD->m_bArtTest = false;

    // The run-out: vx shrinks by vx x 0.99989 x dt; under 100 px/s the summary.
    m_pState->m_eStage = FS_LANDING;
    P()->m_vVelocity = math::Vec2D(Fx(120), Fx(30));
    m_pState->UpdateLanding(Fx(0.1));
    EXPECT_EQ(m_pState->m_eStage, FS_LANDING);
    EXPECT_NEAR(D(P()->m_vVelocity.x), 108.0, 0.01);
    EXPECT_EQ(P()->m_vVelocity.y, Fx(0));
    m_pState->UpdateLanding(Fx(0.1));
    EXPECT_EQ(m_pState->m_eStage, FS_SUMMARY);
    EXPECT_FALSE(m_pGD->m_BadgeData.IsBadgeLocked(static_cast<EBadgeID>(0)));
    // The tutorial flight lands without a summary and ends the tutorial.
    m_pGD->m_bFlightHowToPlayFirstTime = true;
    m_pState->m_eStage = FS_LANDING;
    P()->m_vVelocity = math::Vec2D(Fx(50), Fx(0));
    P()->m_iLegSectionsFlown = 3;
    m_pState->UpdateLanding(Fx(0.1));
    EXPECT_EQ(m_pState->m_eStage, FS_LAUNCH);
    EXPECT_FALSE(m_pGD->m_bFlightHowToPlayFirstTime);
    EXPECT_EQ(P()->m_iLegSectionsFlown, 0);
}

TEST_F(FlightStateTest, LandingSetsAnUncaughtPursuitBackToTwo)
{
    m_pState->m_pThemeLayer = new zoq::FG_Layer(false);
    m_pGD->m_iFGPhase = FG_PHASE_PURSUIT_DISTANCE_REACHED;
    m_pState->m_pThemeLayer->m_vPos.y = Fx(-300);
    m_pState->GroundCheck();
    EXPECT_EQ(m_pGD->m_iFGPhase, FG_PHASE_PURSUIT);
}

TEST_F(FlightStateTest, RivalStepPerPhaseAndMode)
{
    ZOQ_Player* R = MakeRival();
    struct Case {
        int phase, mode, stage;
        bool stalled, boost;
        double dx;  // rival x after one 0.1 s step from 400, player at 100 moving 300 px/s
    };
    const Case cases[] = {
        {FG_PHASE_ORCHARD, 1, FS_FLIGHT, false, false, 400 + 1.40625},
        {FG_PHASE_RIVAL_CAUGHT, 0, FS_FLIGHT, false, false, 400 + 0.9375},
        {FG_PHASE_ORCHARD, 2, FS_FLIGHT, false, false, 400 + 3 * 2.13333},
        {FG_PHASE_PURSUIT, 1, FS_FLIGHT, false, false, 400},
        {FG_PHASE_PURSUIT, 1, FS_LANDING, false, false, 400 + 0.1 * 250 * 3},
        {FG_PHASE_PURSUIT_DISTANCE_REACHED, 1, FS_FLIGHT, false, false, 400 - 0.1 * 0.5 * 300},
        {FG_PHASE_PURSUIT_DISTANCE_REACHED, 1, FS_FLIGHT, false, true, 400 - 0.1 * 2 * 0.5 * 300},
        {FG_PHASE_PURSUIT_DISTANCE_REACHED, 1, FS_FLIGHT, true, false, 400 + 0.1 * 0.25 * 300},
    };
    for (const Case& c : cases) {
        m_pGD->m_iFGPhase = c.phase;
        m_pGD->m_iScreenMode = c.mode;
        m_pState->m_eStage = static_cast<FlightStage>(c.stage);
        m_pState->m_bSightingPlayed = true;
        m_pState->m_bRivalPassed = false;
        P()->SetPos(math::Vec2D(Fx(100), Fx(0)));
        P()->m_vVelocity = math::Vec2D(Fx(300), Fx(0));
        P()->m_bStalled = c.stalled;
        m_pState->m_bBoostPressed = c.boost;
        R->SetPos(math::Vec2D(Fx(400), Fx(0)));
        P()->m_pCollision->m_bEnabled = false;  // no capture here
        m_pState->UpdateDoppleRororiz(Fx(0.1));
        EXPECT_NEAR(D(R->m_vPos.x), c.dx, 0.02) << c.phase << " " << c.mode << " " << c.stage;
    }
}

TEST_F(FlightStateTest, RivalAheadLimitByMode)
{
    ZOQ_Player* R = MakeRival();
    const struct {
        int mode;
        double limit;
    } cases[] = {{0, 320 + 156.25}, {1, 480 + 234.375}, {2, 1024 + 500}};
    for (const auto& c : cases) {
        m_pGD->m_iScreenMode = c.mode;
        m_pGD->m_iFGPhase = FG_PHASE_PURSUIT;
        m_pState->m_bSightingPlayed = true;
        P()->SetPos(math::Vec2D(Fx(100), Fx(0)));
        R->SetPos(math::Vec2D(Fx(5000), Fx(0)));
        m_pState->UpdateDoppleRororiz(Fx(0.1));
        EXPECT_NEAR(D(R->m_vPos.x), 100 + c.limit, 0.01) << c.mode;
    }
}

TEST_F(FlightStateTest, CaptureHappensOnceAndForcesTheDive)
{
    ZOQ_Player* R = MakeRival();
    m_pGD->m_iFGPhase = FG_PHASE_PURSUIT_DISTANCE_REACHED;
    m_pState->m_bSightingPlayed = true;
    m_pState->m_bRivalPresent = true;
    P()->SetPos(math::Vec2D(Fx(100), Fx(0)));
    R->SetPos(math::Vec2D(Fx(101), Fx(0)));
    P()->UpdateCollision2D();
    R->UpdateCollision2D();
    P()->m_pCollision->m_bEnabled = R->m_pCollision->m_bEnabled = true;
    m_pState->UpdateDoppleRororiz(Fx(0.1));
    EXPECT_EQ(m_pGD->m_iFGPhase, FG_PHASE_RIVAL_CAUGHT);
    EXPECT_TRUE(m_pState->m_bRivalCaught);
    EXPECT_TRUE(m_pState->m_bCaptureLock);
    EXPECT_FALSE(m_pState->m_bRivalPresent);
    EXPECT_FALSE(R->m_pCollision->m_bEnabled);
    EXPECT_EQ(DebugLines("DoppleRororiz Beatdown VO: MG_FLIGHT_CHAR_TRAVEL_END2_J1_1"), 1);
    // Touching again (the polygon re-enabled) does not say the line again.
    R->m_pCollision->m_bEnabled = true;
    m_pState->UpdateDoppleRororiz(Fx(0.1));
    EXPECT_EQ(DebugLines("DoppleRororiz Beatdown VO"), 1);
    // The lock forces the dive and reads nothing else.
    io::Input::s_uiQuery = io::Input::BUTTON_B;
    m_pState->ProcessInput(Fx(0.1));
    EXPECT_TRUE(m_pState->m_bPitchDown);
    EXPECT_FALSE(m_pState->m_bBackPressed);
}

TEST_F(FlightStateTest, SightingLinesByLegAndJourney)
{
    struct Case {
        int leg, journey;
        const char* last;  // the last line
        int count;
    };
    const Case cases[] = {
        {8, 1, "MG_FLIGHT_CHAR_J1_CAPTURE1_2", 2},  {8, 4, "MG_FLIGHT_CHAR_J4_CAPTURE1_3", 3},
        {8, 6, "MG_FLIGHT_CHAR_J6_CAPTURE1_3", 3},  {10, 6, "MG_FLIGHT_CHAR_J6_CAPTURE2_2", 2},
        {12, 6, "MG_FLIGHT_CHAR_J6_CAPTURE3_2", 2}, {10, 2, "MG_FLIGHT_CHAR_J2_CAPTURE2_3", 3},
        {12, 3, "MG_FLIGHT_CHAR_J3_CAPTURE2_2", 2},
    };
    for (const Case& c : cases) {
        standin::ClearCapturedDebugLines();
        m_pGD->m_iCurrentLeg = c.leg;
        m_pState->m_iJourney = c.journey;
        m_pState->m_bSightingPlayed = false;
        m_pState->PlayDoppleRororizSighting();
        EXPECT_EQ(DebugLines("DoppleRororiz VO: "), c.count) << c.leg << " " << c.journey;
        EXPECT_EQ(DebugLines(std::string("DoppleRororiz VO: ") + c.last), 1) << c.leg << " " << c.journey;
        EXPECT_TRUE(m_pState->m_bSightingPlayed);
    }
}

TEST_F(FlightStateTest, StarsTurnIntoGemsAndTheRestStays)
{
    struct Case {
        double starToGem, magicToGem;
        int stars, magic;
        int gems, starsLeft, magicLeft;
    };
    const Case cases[] = {
        {100, 10, 250, 25, 4, 50, 5},  // 2 + 2
        {100, 10, 99, 9, 0, 99, 9},
        // Ratios under 1.0 would divide by zero: they count as 1.
        {0.5, 0, 7, 3, 10, 0, 0},
        // A gem costs whole stars, the same number the summary's counter
        // counts per gem: 2 for a ratio of 2.5, so 11 stars make 5 gems and 1
        // stays.
        {2.5, 1, 11, 0, 5, 1, 0},
    };
    for (const Case& c : cases) {
        m_pGD->m_fStarToGem = Fx(c.starToGem);
        m_pGD->m_fMagicStarToGem = Fx(c.magicToGem);
        P()->m_iNormalStars = c.stars;
        P()->m_iMagicStars = c.magic;
        EXPECT_EQ(m_pState->CalculateCollectedGems(), c.gems) << c.stars;
        EXPECT_EQ(P()->m_iNormalStars, c.starsLeft) << c.stars;
        EXPECT_EQ(P()->m_iMagicStars, c.magicLeft) << c.stars;
        EXPECT_EQ(m_pState->m_iStarsToCount, c.stars - c.starsLeft) << c.stars;
    }
    EXPECT_FALSE(m_pGD->m_BadgeData.IsBadgeLocked(static_cast<EBadgeID>(2)));
}

TEST_F(FlightStateTest, GemTotalIsCappedAt9999)
{
    m_pGD->m_iGemCount = 9998;
    P()->m_iNormalStars = 500;
    P()->m_iMagicStars = 0;
    m_pState->InitSummary(Fx(0));
    EXPECT_EQ(m_pGD->m_iGemCount, 9999);
    EXPECT_EQ(m_pState->m_iGemsShown, 9998);
    EXPECT_TRUE(m_pState->IsStep(&FlightState::UpdateSummary));
}

TEST_F(FlightStateTest, DistanceBarShareOfTheLeg)
{
    PutSprite("vornak/flight_summery_screen/flight_summery_screen.vnkb", SummarySpriteFile());
    vornak::Sprite bar("vornak/flight_summery_screen/flight_summery_screen.vnkb", nullptr);
    bar.SetAnim("distance_bar_fill", false);
    m_pState->m_pDistanceBar = &bar;
    struct Case {
        int phase;
        bool rival, replay;
        int flown, leg;
        double target;  // of 50 frames
    };
    const Case cases[] = {
        {FG_PHASE_TRAVEL, false, false, 2, 4, 25}, {FG_PHASE_TRAVEL, false, false, 9, 4, 50},
        {FG_PHASE_PURSUIT, true, false, 4, 4, 45}, {FG_PHASE_PURSUIT, false, false, 4, 4, 50},
        {FG_PHASE_PURSUIT, true, false, 2, 4, 25}, {FG_PHASE_TRAVEL, false, true, 1, 4, 50},
        {FG_PHASE_TRAVEL, false, true, 0, 4, 50},   // a replay with nothing flown: full
        {FG_PHASE_TRAVEL, false, false, 2, 0, 25},  // no distance: journey 1 leg 2's
    };
    for (const Case& c : cases) {
        m_pGD->m_iFGPhase = c.phase;
        m_pGD->m_bFlightFromMap = c.replay;
        m_pGD->m_iLegDistance[0][1] = 4;
        m_pGD->m_iCurrentLeg = c.leg == 0 ? 5 : 2;
        m_pGD->m_iLegDistance[0][4] = c.leg;
        m_pState->m_bRivalPresent = c.rival;
        P()->m_iLegSectionsFlown = c.flown;
        m_pState->SetSummaryScreenCompletionBarAnimation();
        EXPECT_NEAR(D(m_pState->m_fBarTarget), c.target, 0.05) << c.phase << " " << c.flown << " " << c.replay;
    }
    m_pState->m_pDistanceBar = nullptr;
}

TEST_F(FlightStateTest, SkippingTheCountLeavesContinueFor200Ms)
{
    m_pState->m_eStage = FS_SUMMARY;
    P()->m_iNormalStars = 150;
    m_pState->InitSummary(Fx(0));
    EXPECT_FALSE(m_pState->m_bSummaryReady);
    io::Input::s_uiQueryPressed = io::Input::BUTTON_A;
    m_pState->ProcessSummaryTouch(Fx(0.1));
    EXPECT_TRUE(m_pState->m_bSummaryReady);
    EXPECT_TRUE(m_pState->m_bCountersStarted);
    EXPECT_EQ(m_pState->m_fSummaryInputDelay, Fx(0.2));
    // "switch_page" waits for the delay; the phase stays the summary.
    gui::Param param;
    param.m_eType = gui::Param::TYPE_TEXT;
    char page[] = "flight_game";
    param.m_sValue = page;
    m_pState->Call("switch_page", &param, 1);
    EXPECT_EQ(m_pState->m_eStage, FS_SUMMARY);
    m_pState->m_fSummaryInputDelay = Fx(0);
    m_pState->Call("switch_page", &param, 1);
    EXPECT_EQ(m_pState->m_eStage, FS_LAUNCH);
    EXPECT_TRUE(m_pState->m_bRelaunchDelay);
    EXPECT_FALSE(m_pState->m_bHUDButtonsOn);
}

TEST_F(FlightStateTest, LegOutsideTheDistanceTableReadsZero)
{
    const struct {
        int journey, leg, distance;
    } cases[] = {{1, 2, 4}, {0, 2, 0}, {7, 2, 0}, {1, 0, 0}, {1, 14, 0}, {6, 13, 4}};
    for (const auto& c : cases) {
        m_pGD->m_iThemeID = c.journey;
        m_pGD->m_iCurrentLeg = c.leg;
        EXPECT_EQ(m_pState->LegDistance(), c.distance) << c.journey << " " << c.leg;
    }
}

TEST_F(FlightStateTest, EffectsFollowTheCharactersAndAFlightWithoutRivalPlacesNoRivalTrail)
{
    PutText("Effects/PFX/trail.pfx", "<effect><properties><bool name=\"2D\" value=\"1\"/></properties></effect>");
    m_pState->m_pPFXManager = new zoq::ZOQ_PFXManager();
    m_pState->m_pTrailPFX = m_pState->m_pPFXManager->Add("Effects/PFX/trail.pfx", false);
    m_pState->m_pRivalTrailPFX = m_pState->m_pPFXManager->Add("Effects/PFX/trail.pfx", false);
    m_pState->UpdatePFX(Fx(0.1));
    EXPECT_TRUE(m_pState->m_pTrailPFX->m_bUseWorldMatrix);
    EXPECT_FALSE(m_pState->m_pRivalTrailPFX->m_bUseWorldMatrix);
    MakeRival();
    m_pState->UpdatePFX(Fx(0.1));
    EXPECT_TRUE(m_pState->m_pRivalTrailPFX->m_bUseWorldMatrix);
    m_pState->UnloadPFX();
    EXPECT_EQ(m_pState->m_pTrailPFX, nullptr);
    EXPECT_EQ(m_pState->m_pRivalTrailPFX, nullptr);
}

}  // namespace
}  // namespace flighttest

namespace flighttest {
namespace {

// The idle hint counts the time on the ground before a launch: 30 s of it
// speak the hint and start the count again; a launch held down stops it.
TEST_F(FlightStateTest, IdleTimeOnTheGroundBringsTheHintEvery30Seconds)
{
    m_pState->m_eStage = FS_LAUNCH;
    m_pState->SetStep(&FlightState::UpdateLaunch);
    for (int i = 0; i < 29; ++i) m_pState->UpdateMain(Fx(1));
    EXPECT_EQ(m_pState->m_fHintIdleTimer, Fx(29));
    m_pState->UpdateMain(Fx(1));
    EXPECT_EQ(m_pState->m_fHintIdleTimer, Fx(0));
    m_pState->m_bLaunchButton = true;
    m_pState->UpdateMain(Fx(5));
    EXPECT_EQ(m_pState->m_fHintIdleTimer, Fx(0));
    // In the air it does not count.
    m_pState->m_bLaunchButton = false;
    m_pState->m_eStage = FS_FLIGHT;
    m_pState->SetStep(&FlightState::UpdateFlight);
    m_pState->UpdateMain(Fx(0.1));
    EXPECT_EQ(m_pState->m_fHintIdleTimer, Fx(0));
}

}  // namespace
}  // namespace flighttest
