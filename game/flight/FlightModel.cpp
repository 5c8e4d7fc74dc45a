// The flight model of the player (turning, air forces, stall, boost, the
// ceiling and the ground) and the landing of the flight state.
#include <cstring>

#include "shell/AccelerometerManager.h"
#include "AppManager.h"
#include "learn/CLogger.h"
#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "flight/FG_Layer.h"
#include "flight/FlightState.h"
#include "flight/FlightStateSupport.h"
#include "flight/ZOQ_Player.h"
#include "gui/GUI_View.h"
#include "math/MATH_Trig.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

// Raw values are 16.16 fixed point: 58982 / 65536 is just under 0.9, and 52429 / 65536 below is
// just over 0.8.
const math::Fixed kPointNine = math::Fixed::FromRaw(58982);
const math::Fixed kPointEight = math::Fixed::FromRaw(52429);
// Upper limit of the gravity that builds up during a stall. The growth is proportional to gravity
// itself, so without a limit a long stall would make it run away.
const math::Fixed kStallGravityCap(4400);

}  // namespace

// ---- the flight model --------------------------------------------------------------------

void FlightState::UpdateFlight(math::Fixed p_fDt)
{
    UpdatePlayer(p_fDt);
}

// One frame of flight. The speed lives in m_fSpeed and the direction in the velocity: the
// direction is taken out first, turned, and the velocity is rebuilt from both at the end. The
// order matters: drag comes before the stall check, so a speed lost this frame can stall the
// player at once, and the cap comes after the dive and boost gains, so neither can carry m_fSpeed
// past it.
void FlightState::UpdatePlayer(math::Fixed p_fDt)
{
    if (!m_pPlayer) return;
    GameData* gd = GD();
    math::Vec2D dir = m_pPlayer->m_vVelocity;
    // Dividing does not change the direction; it makes the components smaller before the
    // normalising.
    dir /= math::Fixed(100);
    dir.Normalize();
    RotatePlayer(p_fDt, &dir);
    ApplyAirForces(p_fDt);
    CheckForStall(false);
    ApplyDownBoost(p_fDt);
    DealWithBoost(p_fDt);
    CapSpeed(p_fDt);
    math::Fixed& g = m_pPlayer->m_fGravity;
    const math::Fixed tuning = gd ? gd->m_fGravity : math::Fixed();
    if (m_pPlayer->m_bStalled) {
        // Gravity grows by about 90 percent of itself a second: 1000 with a step of 0.1 becomes
        // 1090. After the stall it shrinks at the same rate until it is no longer above the tuned
        // value, and the last branch then sets it exactly.
        g += p_fDt * kPointNine * g;
        if (g > kStallGravityCap) g = kStallGravityCap;
    } else if (g > tuning) {
        g -= p_fDt * kPointNine * g;
    } else {
        // Outside the flight stage, as during the launch, the player has no gravity.
        g = m_eStage == FS_FLIGHT ? tuning : math::Fixed();
    }
    m_pPlayer->m_vVelocity = dir;
    // The boost factor rests at 1, so the subtraction leaves the plain speed when there is no
    // boost: speed 400 with factor 1 gives 400, with factor 3 gives 402.
    m_pPlayer->m_vVelocity *= m_pPlayer->m_fSpeed + m_pPlayer->m_fBoostFactor - math::Fixed(1);
    m_pPlayer->SetRotation(m_fPitch);
    // Must follow the rotation and velocity above: on touching the ground, Land() levels the pitch
    // and the sprite, and an earlier call would have that overwritten.
    GroundCheck();
    CeilingCheck();
}

// Turns p_pDir in place and sets m_fPitch, where a positive angle is nose down and a negative one
// nose up. During the launch the nose follows m_vHeading instead of the controls. The result is
// true when the dive has passed its cap, otherwise false.
bool FlightState::RotatePlayer(math::Fixed p_fDt, math::Vec2D* p_pDir)
{
    GameData* gd = GD();
    if (!m_pPlayer || !p_pDir || !gd) return false;
    math::Vec2D& dir = *p_pDir;
    if (m_bLaunching) {
        m_fPitch = PitchOf(m_pPlayer->m_vHeading);
        if (m_bLaunchTransition) {
            // The transition turns the nose down until it is no longer above level, then snaps it
            // to exactly horizontal. From -3 degrees with a turn of 6 a frame it reaches +3, and
            // the next frame sets 0. m_bLaunchLevelled then lets ApplyAirForces know that the
            // transition must not start again.
            if (ToDegrees(m_fPitch) < math::Fixed()) {
                dir.Rotate(ToRadians(gd->m_fTiltDownAngle * p_fDt));
                m_fPitch = PitchOf(dir);
                m_pPlayer->m_vHeading = dir;
            } else {
                dir = math::Vec2D(math::Fixed(1), math::Fixed());
                m_bLaunchTransition = false;
                m_fPitch = math::Fixed();
                m_bLaunchLevelled = true;
                if (!gd->m_bFlightHowToPlayFirstTime && m_bFlyingVOPending) {
                    // Number of recorded takes to choose from: one for journeys up to 2, two for
                    // journey 4, three for the others. The pending flag keeps the line to one per
                    // request.
                    const int count = m_iJourney <= 2 ? 1 : m_iJourney == 4 ? 2 : 3;
                    gd->GrabRandomAudioHandle(m_pPlayer->m_sTakeoffVO, "MG_FLIGHT_CHAR_FLYING_",
                                              static_cast<BexilTheme>(m_iBexilTheme), count,
                                              m_pPlayer->m_iTakeoffVOCount, m_pPlayer->m_aTakeoffVOUsed, false, true);
                    gd->PlayVOByID(m_pPlayer->m_sTakeoffVO, true, false);
                    m_bFlyingVOPending = false;
                }
            }
        } else if (PitchOf(dir) < PitchOf(m_pPlayer->m_vHeading)) {
            // The nose climbs towards the launch direction, one step a frame.
            math::Vec2D heading = m_pPlayer->m_vHeading;
            // Only the heading turns here, not the flight direction. m_fPitch was read before this
            // step, so the picture shows it one frame later.
            heading.Rotate(-ToRadians(gd->m_fTiltUpAngle * p_fDt));
            m_pPlayer->m_vHeading = heading;
        }
        return false;
    }

    m_fPitch = PitchOf(dir);
    if (FlightAccelerometerOn() && !m_bCaptureLock && !m_bBoostTutorial) {
        // The device's tilt gives a wanted angle and the nose is steered towards it, replacing the
        // pitch flags set before. With a target of 10 degrees and the constructor's dead zone of
        // 9.2, nothing happens between 0.8 and 19.2; above that the nose goes up, below it goes
        // down.
        const math::Fixed target =
            gd->m_fAccelerometerDegreeMultiplier * io::AccelerometerManager::m_pInstance->GetRawData().x;
        const math::Fixed p = ToDegrees(m_fPitch);
        m_bPitchUp = m_bPitchDown = false;
        if (p > target + m_fTiltDeadZone)
            m_bPitchUp = true;
        else if (p < target - m_fTiltDeadZone)
            m_bPitchDown = true;
    }
    // Measured before this frame's turn, so both caps judge the angle the frame began with. Past a
    // cap the shown pitch is held at the limit and further turning in that direction is ignored,
    // while the opposite control still works from the climb cap.
    const math::Fixed p = ToDegrees(m_fPitch);
    if (p < -gd->m_fTiltUpCap) {
        m_fPitch = -ToRadians(gd->m_fTiltUpCap);
    } else if (m_bPitchUp) {
        dir.Rotate(-ToRadians(gd->m_fTiltUpAngle * p_fDt));
        m_bPitchUp = false;
    }
    if (p > gd->m_fTiltDownCap) {
        m_fPitch = ToRadians(gd->m_fTiltDownCap);
        return true;
    }
    if (m_bPitchDown) {
        dir.Rotate(ToRadians(gd->m_fTiltDownAngle * p_fDt));
        m_bPitchDown = false;
    }
    return false;
}

// Speed loss and lift for the frame. While launching it slows the player and decides when the
// launch ends; afterwards it applies the climb's drag and works out m_fLift from pitch, updraft
// and gravity.
void FlightState::ApplyAirForces(math::Fixed p_fDt)
{
    GameData* gd = GD();
    if (!m_pPlayer || !gd) return;
    ZOQ_Player* pl = m_pPlayer;
    const math::Fixed maxSpeed = gd->GetMaxSpeedWithUpgrade();
    if (m_bLaunching) {
        // The levelling begins 200 above the speed at which the launch can end. With a maximum of
        // 1000 it starts at a launch speed of 1000, and the launch ends below 800.
        if (!m_bLaunchLevelled && pl->m_fLaunchSpeed <= kPointEight * maxSpeed + math::Fixed(200)) {
            if (!m_bLaunchTransitionAnimPlayed) {
                pl->SetAnim(ZOQ_Player::ANIM_LAUNCH_TRANSITION);
                m_bLaunchTransitionAnimPlayed = true;
            }
            m_bLaunchTransition = true;
        }
        if (pl->m_fSpeed < kPointEight * maxSpeed) {
            // The speed is held while the nose is still coming down, so control passes to the
            // player with a level bexil.
            if (m_bLaunchTransition) return;
            pl->m_bLaunching = false;
            m_bLaunching = false;
            pl->SetAnim(ZOQ_Player::ANIM_FLY);
            PlayViewAnim(m_pEnergyBar, "slide_on");
            if (gd->m_bFlightHowToPlayFirstTime) {
                m_bInTutorial = true;
                SetStep(&FlightState::UpdateHowToPlay);
            }
            return;
        }
        // A percentage of the current speed per second: speed 900, rate 20 and a step of 0.1 lose
        // 18. Both speeds lose the same amount, which keeps the distance between them.
        const math::Fixed loss = p_fDt * pl->m_fSpeed * gd->m_fLaunchReductionRate / math::Fixed(100);
        pl->m_fSpeed -= loss;
        pl->m_fLaunchSpeed -= loss;
        return;
    }
    if (pl->m_bStalled) pl->m_fLift = math::Fixed();
    math::Fixed deg = ToDegrees(m_fPitch);
    if (deg < math::Fixed()) deg = -deg;
    // Steepness as a share of the climb cap, used for dives too: 30 degrees with a cap of 60 gives
    // 0.5.
    const math::Fixed f = deg / gd->m_fTiltUpCap;
    // Climbing costs speed unless a boost is still in effect, that is while the factor is above 1.
    // In level flight the share is 0 and nothing is lost.
    if (m_fPitch <= math::Fixed() && pl->m_fBoostFactor <= math::Fixed(1))
        pl->m_fSpeed -= p_fDt * pl->m_fSpeed * f * gd->m_fPitchUpResistance / math::Fixed(100);
    // A stalled player keeps the zero lift set above, except in a windmill gust, which can lift
    // him out.
    if (pl->m_bStalled && !pl->m_bWindmillGust) return;
    math::Fixed u = gd->GetUpDraftWithUpgrade() / math::Fixed(100) * pl->m_fGravity;
    if (pl->m_bWindmillGust) u *= math::Fixed(5);
    // Climbing adds to the updraft and diving takes from it. With gravity 1000 and an updraft of
    // 50 percent, u is 500: at half the climb cap the lift is 1000, at the same angle downwards 0.
    pl->m_fLift = m_fPitch >= math::Fixed() ? u - f * pl->m_fGravity : u + f * pl->m_fGravity;
}

// Updates the stall and returns whether the player is stalled. Entering tests m_fStallSpeed and
// leaving tests m_fMinSpeed, so being held at the stall speed does not by itself end the stall.
// p_bForce stalls at whatever speed, which CeilingCheck uses; during the launch nothing changes,
// forced or not.
bool FlightState::CheckForStall(bool p_bForce)
{
    GameData* gd = GD();
    if (!m_pPlayer || !gd || m_bLaunching) return m_pPlayer && m_pPlayer->m_bStalled;
    ZOQ_Player* pl = m_pPlayer;
    if (pl->m_fSpeed < gd->m_fStallSpeed || p_bForce) {
        pl->m_fSpeed = gd->m_fStallSpeed;
        // The animation, tutorial or voice belongs to the moment the stall begins; the code is
        // entered again on later slow frames.
        if (!pl->m_bStalled) {
            pl->SetAnim(ZOQ_Player::ANIM_STUTTER);
            if (gd->m_bFlightFirstTimeStall) {
                m_iTutorial = FT_STALL;
                m_bInTutorial = true;
                SetStep(&FlightState::UpdateHowToPlay);
            } else if (!gd->IsVoicePlaying()) {
                const int count = m_iJourney == 3 ? 3 : m_iJourney == 4 ? 4 : 2;
                gd->GrabRandomAudioHandle(pl->m_sStallVO, "MG_FLIGHT_CHAR_STALL_",
                                          static_cast<BexilTheme>(m_iBexilTheme), count, pl->m_iStallVOCount,
                                          pl->m_aStallVOUsed, false, true);
                gd->PlayVOByID(pl->m_sStallVO, false, false);
            }
        }
        pl->m_bStalled = true;
    }
    if (pl->m_fSpeed > gd->m_fMinSpeed && pl->m_bStalled) {
        pl->m_bStalled = false;
        pl->SetAnim(ZOQ_Player::ANIM_FLY);
    }
    return pl->m_bStalled;
}

void FlightState::ApplyDownBoost(math::Fixed p_fDt)
{
    GameData* gd = GD();
    if (!m_pPlayer || !gd || m_bLaunching || m_fPitch <= math::Fixed()) return;
    // The gain grows with speed and steepness: speed 500 at half the dive cap, a boost of 40
    // percent and a step of 0.1 add 10.
    m_pPlayer->m_fSpeed += p_fDt * m_pPlayer->m_fSpeed * (ToDegrees(m_fPitch) / gd->m_fTiltDownCap) *
                           gd->m_fPitchDownBoost / math::Fixed(100);
}

void FlightState::CapSpeed(math::Fixed)
{
    GameData* gd = GD();
    if (!m_pPlayer || !gd || m_bLaunching) return;
    const math::Fixed cap = gd->GetMaxSpeedWithUpgrade();
    // Limits m_fSpeed alone. The boost factor has its own limit in DealWithBoost and is added to
    // the velocity on top of this one.
    if (m_pPlayer->m_fSpeed >= cap) m_pPlayer->m_fSpeed = cap;
}

// Runs the boost from the button flag or from hoop time, then lets the factor decay, ends a
// released boost and shows the energy on the bar. Hoop time needs neither the button nor energy
// and uses none up.
void FlightState::DealWithBoost(math::Fixed p_fDt)
{
    GameData* gd = GD();
    if (!m_pPlayer || !gd || m_bLaunching) return;
    ZOQ_Player* pl = m_pPlayer;
    const int bexil = m_iBexilTheme - 1;
    // The second upgrade of the current bexil is worth one whole unit, both in the factor's cap
    // and in the rate used to escape a stall.
    const math::Fixed b = gd->GetBexilSpecificUpgrade(static_cast<PlayerBexil>(bexil), 1) > math::Fixed()
                              ? math::Fixed(1)
                              : math::Fixed();
    const bool wanted = m_bBoostPressed || pl->m_bHoopTime;
    bool boosted = false;
    if (wanted && ((pl->m_fEnergy > math::Fixed() && !pl->m_bRecharging) || pl->m_bHoopTime)) {
        const bool endless = gd->m_bCheatsEnabled && (gd->m_iCheatFlags & 0x8);
        if (!endless) {
            if (!pl->m_bHoopTime) pl->ReduceEnergy(p_fDt);
            // In the first flight, with the tilt tutorial next, falling to half the energy opens
            // that tutorial.
            if (gd->m_bFlightHowToPlayFirstTime && m_iTutorial == FT_TILT &&
                pl->m_fEnergy <= gd->GetMaxEnergyAmount() / math::Fixed(2)) {
                m_bInTutorial = true;
                SetStep(&FlightState::UpdateHowToPlay);
            }
        }
        const char* anim = pl->m_pSprite ? pl->m_pSprite->m_currAnim.GetName() : nullptr;
        // The animation's name tells whether the boost is just beginning, so the sound and
        // particle effects start once and not on each boosted frame.
        if (!anim || std::strcmp(anim, pl->GetAnimName(ZOQ_Player::ANIM_BOOST)) != 0) {
            DebugPrintf("Boost Anim Called\n");
            pl->m_bBoosting = true;
            pl->SetAnim(ZOQ_Player::ANIM_BOOST);
            if (m_pTrailPFX) {
                m_pTrailPFX->Reset();
                m_pTrailPFX->Start();
            }
            FlightSfx(b > math::Fixed() ? "MG_FLIGHT_SFX_BOOST" : "MG_FLIGHT_SFX_CTRL_FLAP");
            if (m_pBookPFX) {
                m_pBookPFX->Reset();
                m_pBookPFX->Start();
            }
        }
        pl->m_bBoosting = true;
        const math::Fixed r = pl->m_bStalled ? gd->m_fMaxBoost + b : gd->m_fBoostRate / math::Fixed(100);
        const math::Fixed gain = p_fDt * pl->m_fSpeed * r;
        // The gain goes into both the speed and the factor, so before the caps the velocity rises
        // by twice as much.
        pl->m_fSpeed += gain;
        pl->m_fBoostFactor += gain;
        m_bBoostFinished = false;
        m_bBoostLogged = false;
        boosted = true;
    } else if (wanted && !pl->m_bHoopTime) {
        // StopBoosting below sets m_bBoostFinished, so holding the button with an empty bar plays
        // the warning once, until a boost has worked again.
        if (!m_bBoostFinished) PlayViewAnim(m_pEnergyBorder, "energy_bar_negative_hit");
        // On journeys 1 and 2 the first Lumbi upgrade refills an empty bar once; m_bCheerSquadUsed
        // then blocks a second refill.
        if ((m_iJourney == 1 || m_iJourney == 2) && gd->GetBexilSpecificUpgrade(BEXIL_LUMBI, 0) > math::Fixed() &&
            !pl->m_bCheerSquadUsed) {
            PlayerRecharge(true);
            if (m_pHUDView) m_pHUDView->TriggerEvent("cheersquad_on", true, 1, -1);
            pl->SetAnim(ZOQ_Player::ANIM_FLY);
            pl->m_bCheerSquadUsed = true;
            gd->PlayDialogue("MG_FLIGHT_SFX_UPGRADE_LUMB1_B", false);
        }
        StopBoosting();
    }
    // The factor rests at 1, hence the extra unit: a maximum of 3 with the upgrade gives a cap of
    // 5. Without a boost it sinks back to 1 and no further.
    const math::Fixed cap = gd->m_fMaxBoost + math::Fixed(1) + b;
    if (pl->m_fBoostFactor > cap) pl->m_fBoostFactor = cap;
    if (!boosted) {
        pl->m_fBoostFactor -= p_fDt * pl->m_fSpeed * gd->m_fBoostReductionRate / math::Fixed(100);
        if (pl->m_fBoostFactor < math::Fixed(1)) pl->m_fBoostFactor = math::Fixed(1);
    }
    if (!m_bBoostPressed && !pl->m_bHoopTime && !m_bBoostFinished) {
        pl->SetAnim(ZOQ_Player::ANIM_FLY);
        StopBoosting();
    }
    vornak::Sprite* fill = SpriteOf(m_pEnergyBarFill);
    if (fill && !pl->m_bRecharging && pl->m_fMaxEnergy > math::Fixed()) {
        // Energy share to bar frame: full gives 99, half gives 49, and empty gives -1, which is
        // raised to 0. During a recharge the bar plays its own animation and is left alone.
        int frame = (pl->m_fEnergy / pl->m_fMaxEnergy * math::Fixed(100) - math::Fixed(1)).ToInt();
        if (frame < 0) frame = 0;
        fill->SetFrame(frame, false);
        fill->Stop();
    }
}

void FlightState::StartBoosting()
{
    if (m_bLaunching || m_bInTutorial) return;
    // Update clears this flag at the start of the frame, so a held button has to call this again
    // in each frame.
    m_bBoostPressed = true;
    PlayViewAnim(m_pAButton, "press_a_btn");
}

// Ends the boost's effects and sound, and copes with a missing player or GameData. It may run
// again when no boost is active: m_bBoostLogged limits the log line, and the next boosted frame
// clears both flags.
void FlightState::StopBoosting()
{
    if (!m_bBoostLogged) {
        DebugPrintf("Boost Finished - m_fBoostTimer: %f\n", 0.0);
        m_bBoostLogged = true;
    }
    m_bBoostFinished = true;
    if (m_pPlayer) m_pPlayer->m_bBoosting = false;
    if (GD()) GD()->StopLoopingSFX();
    if (m_pTrailPFX) m_pTrailPFX->Stop();
    if (m_pQuorblinPFX && m_pPlayer && m_pPlayer->m_bBoostEffectOn) {
        m_pQuorblinPFX->Stop();
        m_pPlayer->m_bBoostEffectOn = false;
    }
    if (m_pBookPFX) m_pBookPFX->Stop();
    PlayViewAnim(m_pAButton, "normal_a_btn");
}

// The energy is full as soon as a recharge starts, but m_bRecharging blocks boosting with the
// button until the bar has visibly filled; UpdateMain then calls this with false. A second start
// during a recharge does nothing.
void FlightState::PlayerRecharge(bool p_bStart)
{
    vornak::Sprite* fill = SpriteOf(m_pEnergyBarFill);
    if (!m_pPlayer) return;
    if (p_bStart) {
        if (m_pPlayer->m_bRecharging) return;
        m_pPlayer->m_bRecharging = true;
        if (GD()) m_pPlayer->m_fEnergy = GD()->GetMaxEnergyAmount();
        if (fill) {
            if (fill->m_bPaused || fill->m_bFinished) DebugPrintf("RECHARGE Borked\n");
            fill->Start();
        }
        PlayViewAnim(m_pEnergyBorder, "energy_bar_recharge");
    } else {
        if (fill) fill->Stop();
        m_pPlayer->m_bRecharging = false;
        PlayViewAnim(m_pEnergyBorder, "pink_boarder");
    }
}

void FlightState::CeilingCheck()
{
    GameData* gd = GD();
    if (!gd) return;
    const bool big = gd->m_iScreenMode == 2;
    // Whole units of altitude, truncated toward zero.
    const int a = (m_fAltitude / math::Fixed(big ? 68 : 32)).Raw() / 65536;
    // Altitude in units of 32 pixels, or 68 in screen mode 2. On the smaller screens 1600 pixels
    // make 50 and bring the warning, 2880 make 90 and earn the badge, and 3200 make 100 and force
    // a stall.
    if (a >= (big ? 106 : 50) && !m_bCeilingVOPlayed) {
        char id[48];
        str::print(id, sizeof id, "MG_FLIGHT_CHAR_HIGHER_%d_1", m_iBexilTheme);
        gd->PlayVOByID(id, true, false);
        m_bCeilingVOPlayed = true;
    }
    if (a >= (big ? 213 : 100)) CheckForStall(true);
    if (a >= (big ? 192 : 90)) gd->EarnBadge(static_cast<EBadgeID>(11));
}

void FlightState::GroundCheck()
{
    GameData* gd = GD();
    if (!gd || !m_pThemeLayer || gd->m_bArtTest) return;
    // Init places the theme layer at this same line, so falling back below it means the player has
    // come down to the ground.
    if (m_pThemeLayer->m_vPos.y < GroundLine(gd->m_iScreenMode)) Land();
}

// Ends the flight in the air: stops its effects, clears what counts for one flight, picks a
// closing line and hands over to UpdateLanding. It needs a player, which UpdatePlayer has checked
// before GroundCheck gets here. m_iLegSectionsFlown is kept, since the leg goes on over several
// flights.
void FlightState::Land()
{
    GameData* gd = GD();
    m_eStage = FS_LANDING;
    FlightEnableInactivity(true);
    SetStep(&FlightState::UpdateLanding);
    FlightSfx("MG_FLIGHT_SFX_CTRL_GALLOP");
    FlightSfx("MG_FLIGHT_SFX_CTRL_GALLOP");
    ZOQ_Player* pl = m_pPlayer;
    pl->m_vHeading = math::Vec2D(math::Fixed(1), math::Fixed());
    pl->SetAnim(ZOQ_Player::ANIM_LAND);
    if (pl->m_pSprite) pl->m_pSprite->m_fRotation = math::Fixed();
    pl->ResetVexmarCloud();
    pl->ResetHoopTime();
    if (m_pRivalTrailPFX) m_pRivalTrailPFX->Stop();
    m_bRivalVOPlayed = false;
    m_bSightingPlayed = false;
    m_fPitch = math::Fixed();
    pl->m_bStalled = false;
    pl->m_fGravity = math::Fixed();
    pl->m_fLift = math::Fixed();
    pl->m_iHoopsThisFlight = 0;
    pl->m_iCelestialStars = 0;
    pl->m_iSectionsSinceLanding = 0;
    if (m_pCloudLayer) m_pCloudLayer->ResetLayerInY();
    if (m_pBackgroundLayer) m_pBackgroundLayer->ResetLayerInY();
    if (m_pThemeLayer) m_pThemeLayer->ResetLayerInY();
    DebugPrintf("Landed!\n");
    DebugPrintf("Flight: %d sections of the leg flown, phase %d\n", pl->m_iLegSectionsFlown, gd ? gd->m_iFGPhase : -1);
    StopBoosting();
    if (!gd) return;
    static const char* const kOrch[4] = {"FE_SUMMARY_CHAR_LUMB_ORCH1", "FE_SUMMARY_CHAR_NIBR_ORCH1",
                                         "FE_SUMMARY_CHAR_CORV_ORCH1", "FE_SUMMARY_CHAR_SKAR_ORCH1"};
    static const char* const kDopl[4] = {"FE_SUMMARY_CHAR_LUMB_DOPL1", "FE_SUMMARY_CHAR_NIBR_DOPL1",
                                         "FE_SUMMARY_CHAR_CORV_DOPL1", "FE_SUMMARY_CHAR_SKAR_DOPL1"};
    // A theme outside 1 to 4 uses the first entry instead of reading past the tables.
    const int t = (m_iBexilTheme >= 1 && m_iBexilTheme <= 4 ? m_iBexilTheme : 1) - 1;
    char id[64];
    str::print(id, sizeof id, "MG_FLIGHT_CHAR_TRAVEL_END1_%d_1", m_iBexilTheme);
    if (gd->m_iFGPhase == FG_PHASE_TRAVEL) {
        if (m_bLegDistanceReached)
            gd->PlayVOByID(id, false, false);
        else if (math::Fixed(pl->m_iLegSectionsFlown) >= math::Fixed::FromRaw(45875) * math::Fixed(LegDistance()))
            gd->PlayVOByID(kOrch[t], false, false);
    } else if (!gd->IsVoicePlaying()) {
        // The caught rival comes first, then a rival still in play, then the reached distance; a
        // voice already speaking suppresses them.
        if (m_bRivalCaught) {
            char last[64];
            str::print(last, sizeof last, "MG_FLIGHT_CHAR_LASTCHASE_%d_%d", m_iBexilTheme,
                       gd->m_iDoppleRororizBeatdownVariationVO + 1);
            gd->m_iDoppleRororizBeatdownVariationVO = gd->m_iDoppleRororizBeatdownVariationVO == 0 ? 1 : 0;
            gd->PlayVOByID(last, true, false);
        } else if (m_bRivalPresent) {
            gd->PlayVOByID(kDopl[t], false, false);
        } else if (m_bLegDistanceReached) {
            gd->PlayVOByID(id, false, false);
        }
    }
    // Taken back for the next flight; UpdateMain raises it again if the leg's sections are still
    // complete.
    if (gd->m_iFGPhase == FG_PHASE_PURSUIT_DISTANCE_REACHED) gd->m_iFGPhase = FG_PHASE_PURSUIT;
}

void FlightState::UpdateLanding(math::Fixed p_fDt)
{
    GameData* gd = GD();
    if (!m_pPlayer) return;
    ZOQ_Player* pl = m_pPlayer;
    pl->m_vVelocity.y = math::Fixed();
    // The slide loses nearly its whole speed per second in proportion: 500 with a step of 0.1
    // becomes about 450. It would only creep towards zero, so below 100 it counts as stopped. Both
    // ways on from there set another step, so the code after the test runs once per landing.
    pl->m_vVelocity.x -= pl->m_vVelocity.x * math::Fixed(0.99989) * p_fDt;
    m_bCaptureLock = false;
    if (pl->m_vVelocity.x >= math::Fixed(100)) return;
    pl->SetAnim(ZOQ_Player::ANIM_IDLE);
    pl->m_vVelocity = math::Vec2D();
    PlayViewAnim(m_pEnergyBar, "slide_off");
    // The first practice flight returns to the launch without a summary. Its sections are dropped
    // so that they do not count towards the leg, and the flag is saved at once so that the lesson
    // is not repeated.
    if (gd && gd->m_bFlightHowToPlayFirstTime) {
        m_eStage = FS_LAUNCH;
        PlayViewAnim(m_pLaunchBarView, "slide_on");
        SetStep(&FlightState::UpdateLaunch);
        pl->m_iLegSectionsFlown = 0;
        gd->m_bFlightHowToPlayFirstTime = false;
        gd->Save();
        return;
    }
    m_eStage = FS_SUMMARY;
    if (m_pSummaryView) {
        m_pSummaryView->m_bVisible = true;
        if (m_pStarView) m_pStarView->m_bVisible = true;
        if (m_pMagicStarView) m_pMagicStarView->m_bVisible = true;
        m_pSummaryView->TriggerEvent("startup", true, 1, -1);
    }
    DebugPrintf("\nDEBUG -- AFTER MAGIC STARS GD.m_iGemCount = %d\n", gd ? gd->m_iGemCount : 0);
    SetStep(&FlightState::InitSummary);
    if (gd) gd->EarnBadge(static_cast<EBadgeID>(0));
}

}  // namespace zoq
