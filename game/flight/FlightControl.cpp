// The launch, the input (touch, buttons and gui events) and the helpers of the
// flight state; the flight model and the landing are in FlightModel.cpp.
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
#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"
#include "math/MATH_Trig.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

// Fixed-point literals with 16 fraction bits start below: 205887 / 65536 is 3.14159, and half pi
// is that raw value halved and rounded down to 102943.
const char* const kFlightSelect = "L_ZELM_MenuSelectSfx_6";
const char* const kFlightClick = "h_ZELM_DefaultClickSfx_6";
const math::Fixed kFlightPi = math::Fixed::FromRaw(205887);
const math::Fixed kHalfPi = math::Fixed::FromRaw(102943);

}  // namespace

void FlightSfx(const char* p_szID)
{
    if (GD()) GD()->PlaySFXByID(p_szID, false, false, -1, false);
}

bool FlightAccelerometerOn()
{
    return io::AccelerometerManager::m_pInstance && io::AccelerometerManager::m_pInstance->m_bAccelerometerOn;
}

void FlightEnableInactivity(bool p_bOn)
{
    DebugPrintf("Flight: inactivity timer %s\n", p_bOn ? "on" : "off");
    if (Quendrix::Tavu::CAppManager* app = Quendrix::Tavu::CAppManager::Instance()) app->EnableInactivity(p_bOn);
}

// ---- helpers ----------------------------------------------------------------------

math::Fixed FlightState::PitchOf(const math::Vec2D& p_vDir)
{
    // With ATan2 taking sine then cosine, as the standard one does, a level heading (1, 0) gives
    // pi/2 - pi/2 = 0. Up is negative y here, so (0, -1) gives -pi/2 and a dive (0, 1) gives
    // +pi/2: a negative pitch is a climb.
    return math::ATan2(p_vDir.x, -p_vDir.y) - kHalfPi;
}

math::Fixed FlightState::ToDegrees(math::Fixed p_fRadians)
{
    // Dividing before multiplying keeps the intermediate value small, at the price of a little
    // rounding in the quotient.
    return p_fRadians / kFlightPi * math::Fixed(180);
}

math::Fixed FlightState::ToRadians(math::Fixed p_fDegrees)
{
    return p_fDegrees / math::Fixed(180) * kFlightPi;
}

// Turns the frame of the launch bar into a strength that rises and falls again: frame 0 gives 0,
// 50 gives 0.5, 100 gives the full 1, 150 gives 0.5 and 200 gives 0. Frames outside 0..200 are
// clamped and so count as strength 0.
math::Fixed FlightState::LaunchStrength(int p_iFrame)
{
    if (p_iFrame < 0) p_iFrame = 0;
    if (p_iFrame > 200) p_iFrame = 200;
    const int f = p_iFrame <= 100 ? p_iFrame : 200 - p_iFrame;
    return math::Fixed(f) / math::Fixed(100);
}

int FlightState::WholeRatio(math::Fixed p_fRatio)
{
    // A ratio under 1.0 would divide by zero: it counts as 1.
    const int whole = p_fRatio.ToInt();
    return whole < 1 ? 1 : whole;
}

int FlightState::LegDistance() const
{
    const GameData* gd = GD();
    if (!gd) return 0;
    // Theme and leg are numbered from 1 and the table from 0. An id of 0 becomes -1 and is refused
    // like one past the end, and the caller gets distance 0.
    const int j = gd->m_iThemeID - 1, l = gd->m_iCurrentLeg - 1;
    if (j < 0 || j >= GameData::JOURNEYS || l < 0 || l >= GameData::LEG_STEPS) {
        DebugPrintf("Flight leg outside the distance table: journey %d, leg %d\n", gd->m_iThemeID, gd->m_iCurrentLeg);
        return 0;
    }
    return gd->m_iLegDistance[j][l];
}

// ---- the launch ------------------------------------------------------------------------

void FlightState::StartLaunchBexil()
{
    if (m_pPlayer) m_pPlayer->SetAnim(ZOQ_Player::ANIM_READY);
    // Without a bar sprite only the player's pose changes; EndLaunchBexil copes with that by
    // assuming full strength.
    if (vornak::Sprite* bar = SpriteOf(m_pLaunchBarIdle)) {
        m_pLaunchBarIdle->m_bVisible = true;
        bar->m_bVisible = true;
        bar->SetAnim("launch_bar_fill", false);
        // EndLaunchBexil reads the strength from the bar's frame, so the bar has to start from the
        // beginning for this launch and not from where the last one stopped.
        bar->SetFrame(0, false);
        bar->Start();
        bar->m_fSpeed = math::Fixed(3);
        DebugPrintf("Launch Start\n");
        PlayViewAnim(m_pAButton, "press_a_btn");
    }
}

// Turns the release into a launch velocity but only stores it. UpdateLaunch hands it to the player
// once the launch animation has got far enough.
void FlightState::EndLaunchBexil()
{
    if (!m_pPlayer) return;
    vornak::Sprite* bar = SpriteOf(m_pLaunchBarIdle);
    // The frame is read here, before the bar is stopped further down. A missing bar counts as full
    // strength and missing game data as factor 1.
    const math::Fixed strength = bar ? LaunchStrength(bar->m_iFrame) : math::Fixed(1);
    const math::Fixed factor = GD() ? GD()->GetLaunchFactorWithUpgrade() : math::Fixed(1);
    math::Vec2D v(math::Fixed(350), math::Fixed(-200));
    v *= factor;
    v *= strength;
    // Both minimums are seven times the base vector (350 * 7 = 2450, -200 * 7 = -1400), so factor
    // times strength must exceed 7 to matter. Factor 10 at strength 0.5 gives 1750 and is raised
    // to 2450; at strength 1 it gives (3500, -2000) and stays. Up is negative, hence the reversed
    // comparison for y.
    if (v.x < math::Fixed(2450)) v.x = math::Fixed(2450);
    if (v.y > math::Fixed(-1400)) v.y = math::Fixed(-1400);
    m_vLaunchVelocity = v;
    m_pPlayer->m_fSpeed = v.x;
    m_pPlayer->m_fLaunchSpeed = v.x;
    DebugPrintf("After StartVel: %f, %f - Factor: %f, Percent: %f\n", static_cast<double>(v.x.ToFloat()),
                static_cast<double>(v.y.ToFloat()), static_cast<double>(factor.ToFloat()),
                static_cast<double>(strength.ToFloat()));
    // A run-up speed for the time of the launch animation; UpdateLaunch replaces it with
    // m_vLaunchVelocity.
    m_pPlayer->m_vVelocity = math::Vec2D(math::Fixed(500), math::Fixed());
    m_pPlayer->SetAnim(ZOQ_Player::ANIM_LAUNCH);
    if (bar) bar->Stop();
    FlightSfx("MG_FLIGHT_SFX_CTRL_GALLOP");
    // From here the launch input is ignored and UpdateLaunch stops waiting for a release.
    m_bLaunched = true;
    PlayViewAnim(m_pAButton, "normal_a_btn");
    PlayViewAnim(m_pLaunchBarBorder, "launch_bar_flash");
}

// The step function of the launch stage. Until EndLaunchBexil has set m_bLaunched it only renews
// the starting flags; after that it waits for the animation, then gives the player the stored
// velocity and makes UpdateFlight the next step.
void FlightState::UpdateLaunch(math::Fixed)
{
    GameData* gd = GD();
    if (!m_pPlayer) return;
    m_pPlayer->m_bLaunching = true;
    m_bLaunching = true;
    m_bLaunchTransition = false;
    m_bLaunchLevelled = false;
    m_bLaunchTransitionAnimPlayed = false;  // each launch levels out with its own transition
    // A launch during the pursuit starts it over: both section counts go back to 0 and a distance
    // already reached is dropped.
    if (gd && (gd->m_iFGPhase == FG_PHASE_PURSUIT || gd->m_iFGPhase == FG_PHASE_PURSUIT_DISTANCE_REACHED)) {
        m_pPlayer->m_iSectionsFlown = 0;
        m_pPlayer->m_iLegSectionsFlown = 0;
        gd->m_iFGPhase = FG_PHASE_PURSUIT;
        m_bHUDButtonsOn = true;
        m_bRivalPresent = true;
    }
    if (!m_bLaunched) return;
    m_bHUDButtonsOn = true;
    vornak::Sprite* ps = m_pPlayer->m_pSprite;
    const char* anim = ps ? ps->m_currAnim.GetName() : nullptr;
    const bool launchAnim = anim && std::strcmp(anim, m_pPlayer->GetAnimName(ZOQ_Player::ANIM_LAUNCH)) == 0;
    // Without the launch animation there is nothing to wait for.
    if (ps && launchAnim && ps->m_iFrame <= 16 && !ps->m_bFinished) return;
    m_pPlayer->m_vVelocity = m_vLaunchVelocity;
    m_pPlayer->m_vHeading = math::Vec2D(math::Fixed(1), math::Fixed());
    PlayViewAnim(m_pLaunchBarView, "slide_off");
    // The stage decides which input code runs and the step which update runs, so they change
    // together; otherwise a touch would still be handled as a launch while the flight model is
    // running.
    m_eStage = FS_FLIGHT;
    // Cleared so that the next launch waits for its own release.
    m_bLaunched = false;
    FlightEnableInactivity(false);
    SetStep(&FlightState::UpdateFlight);
    DebugPrintf("Switched to UpdateFlight\n");
    m_vLaunchVelocity = math::Vec2D();
    if (gd) {
        const int count = m_iJourney <= 4 ? 4 : 3;
        gd->GrabRandomAudioHandle(m_pPlayer->m_sTakeoffVO, "MG_FLIGHT_CHAR_TAKEOFF_",
                                  static_cast<BexilTheme>(m_iBexilTheme), count, m_pPlayer->m_iTakeoffVOCount,
                                  m_pPlayer->m_aTakeoffVOUsed, false, true);
        gd->PlayVOByID(m_pPlayer->m_sTakeoffVO, false, false);
        if (gd->m_bFlightHowToPlayFirstTime) gd->PlayVOByID("MG_ORCHARD_CHAR_STG1_CA_2", true, false);
    }
}

// Touching below the line starts the bar and letting go launches. The finger's state is recorded
// before the early returns, so a finger held down through the tutorial is not taken for a new
// touch afterwards.
void FlightState::ProcessLaunchTouch(math::Fixed p_fDt)
{
    io::TouchManager* touch = io::TouchManager::m_pInstance;
    const bool down = touch && touch->IsStillTouching(0);
    const bool cameDown = down && !m_bTouchWasDown;
    m_bTouchWasDown = down;
    if (m_bLaunched || m_bInTutorial) return;
    if (m_bLaunchTouch) {
        if (down) {
            m_vTouchPos = touch->GetTouchPosition(0);
            m_fTouchTime += p_fDt;
        } else {
            m_bLaunchTouch = false;
            EndLaunchBexil();
        }
        return;
    }
    // Only a new touch starts the bar: a finger that lands above the line and slides below it does
    // nothing until it is lifted and put down again. A launch being held with button A keeps
    // touches out.
    if (cameDown && !m_bLaunchButton) {
        const math::Vec2D at = touch->GetTouchPosition(0);
        if (at.y < TouchLineY(ScreenMode())) return;
        m_vTouchStart = at;
        m_vTouchPos = at;
        m_fTouchTime = math::Fixed();
        m_bLaunchTouch = true;
        StartLaunchBexil();
    }
}

void FlightState::ProcessFlightTouch(math::Fixed)
{
    io::TouchManager* touch = io::TouchManager::m_pInstance;
    const bool down = touch && touch->IsStillTouching(0);
    // Kept current although the flight doesn't use it, so that ProcessLaunchTouch can tell a held
    // finger from a new one.
    m_bTouchWasDown = down;
    if (!down || m_bInTutorial) return;
    // Not limited to new touches: StartBoosting is called again on every pass while the finger
    // stays below the line.
    if (touch->GetTouchPosition(0).y >= TouchLineY(ScreenMode())) StartBoosting();
}

void FlightState::ProcessTouch(math::Fixed p_fDt)
{
    ZOQBaseState::ProcessTouch(p_fDt);
    if (m_bCaptureLock) return;
    if (m_eStage == FS_FLIGHT)
        ProcessFlightTouch(p_fDt);
    else if (m_eStage == FS_SUMMARY)
        ProcessSummaryTouch(p_fDt);
    else if (m_eStage == FS_LAUNCH)
        ProcessLaunchTouch(p_fDt);
    else
        m_bTouchWasDown = io::TouchManager::m_pInstance && io::TouchManager::m_pInstance->IsStillTouching(0);
}

// ---- buttons ------------------------------------------------------------------------

void FlightState::ProcessInput(math::Fixed p_fDt)
{
    // While the lock is on, the player is made to pitch down and the buttons are not read at all,
    // not even by the base class.
    if (m_bCaptureLock) {
        m_bPitchDown = true;
        return;
    }
    if (m_eStage == FS_SUMMARY) {
        ProcessSummaryInput(p_fDt);
        return;
    }
    if (m_bInTutorial) return;
    const bool hidden = io::Input::s_bHideInput;
    // Hidden input reads as no button held. During a launch that is the same as letting go of A,
    // so the bar ends and the player launches.
    const uint32_t held = hidden ? 0u : io::Input::s_uiQuery;
    const uint32_t pressed = hidden ? 0u : io::Input::s_uiQueryPressed;
    if (m_eStage == FS_LAUNCH) {
        if (m_bLaunched) return;
        if (held & io::Input::BUTTON_A) {
            // The latch is set when button A led here from the summary. Without it that same press
            // would start the bar at once; it clears below when A is seen released.
            if (!m_bALatch && !m_bLaunchButton) {
                m_bLaunchButton = true;
                StartLaunchBexil();
            }
        } else if (m_bLaunchButton) {
            m_bLaunchButton = false;
            EndLaunchBexil();
        } else {
            m_bALatch = false;
        }
        if (pressed & io::Input::BUTTON_HINT) {
            FlightSfx(kFlightSelect);
            PlayHintHTP();
        }
    } else if (m_eStage == FS_FLIGHT) {
        // The accelerometer takes the place of the pitch buttons only; boosting with A works
        // either way.
        if (!m_bBoostTutorial && !FlightAccelerometerOn()) {
            if (ScreenMode() == 1) {
                if (held & io::Input::BUTTON_DOWN) m_bPitchUp = true;
                if (held & io::Input::BUTTON_UP) m_bPitchDown = true;
            } else {
                if (held & (io::Input::BUTTON_LEFT | io::Input::BUTTON_EXTRA1)) m_bPitchUp = true;
                if (held & (io::Input::BUTTON_RIGHT | io::Input::BUTTON_EXTRA2)) m_bPitchDown = true;
            }
        }
        if (held & io::Input::BUTTON_A) StartBoosting();
        if ((pressed & io::Input::BUTTON_HINT) && !m_bLaunching) {
            FlightSfx(kFlightSelect);
            PlayHintHTP();
        }
    }
    // Relies on the order of the stage values: FS_LANDING and those before it accept the back
    // button. The sound is left out while m_bBackPressed is set, since held stays true for as long
    // as the button is down.
    if (m_eStage <= FS_LANDING && (held & io::Input::BUTTON_B)) {
        if (!m_bBackPressed) FlightSfx(kFlightSelect);
        PressBackButton(true);
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

// ---- gui events ----------------------------------------------------------------------------

bool FlightState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (!p_szFunction) return false;
    const bool summary = m_eStage == FS_SUMMARY;
    if (std::strcmp(p_szFunction, "pause_button_touched") == 0 && m_bHUDButtonsOn && !m_bLeaving && !summary) {
        if (GD()) GD()->m_bPauseRequested = true;
        return true;
    }
    if (std::strcmp(p_szFunction, "Back") == 0 && m_bHUDButtonsOn && !summary) {
        FlightSfx(kFlightSelect);
        PressBackButton(false);
        return true;
    }
    if (std::strcmp(p_szFunction, "hint_button_touched") == 0 && m_bHUDButtonsOn && !m_bLeaving && !summary) {
        if (!m_bInTutorial) {
            FlightSfx(kFlightSelect);
            PlayHintHTP();
        } else {
            FlightSfx(kFlightClick);
        }
    }
    if (std::strcmp(p_szFunction, "energy_bar_off") == 0) {
        if (m_pPlayer && GD()) m_pPlayer->m_fEnergy = GD()->GetMaxEnergyAmount();
        return true;
    }
    if (std::strcmp(p_szFunction, "launch_bar_off") == 0) {
        if (vornak::Sprite* bar = SpriteOf(m_pLaunchBarIdle)) bar->SetFrame(0, false);
        return true;
    }
    if (std::strcmp(p_szFunction, "switch_page") == 0) {
        const char* page = ParamText(p_pParams, p_iCount, 0);
        // Page changes count only once the summary is ready and its input delay has run out;
        // before that they go to the base class like unknown events.
        if (page && m_bSummaryReady && m_fSummaryInputDelay <= math::Fixed()) {
            GameData* gd = GD();
            if (std::strcmp(page, "flight_game") == 0 && !m_bLeaving && !(gd && gd->m_bShopFromFlight)) {
                ContinueFromSummary(false);
                return true;
            }
            if (std::strcmp(page, "shop_screen") == 0 && !m_bLeaving && gd && m_pPlayer) {
                // Stored before the state changes, because the count belongs to this state's
                // player.
                gd->m_iShopSectionsFlown = m_pPlayer->m_iLegSectionsFlown;
                gd->m_bShopFromFlight = true;
                if (gd->m_iFGPhase == FG_PHASE_ORCHARD) gd->m_bShopThenNextLevel = true;
                ChangeState(StateHash(STATE_SHOP), true);
                // Makes further page, pause and hint events fail their checks while the change of
                // state is under way.
                m_bLeaving = true;
                if (CLogger::m_pInstance) CLogger::m_pInstance->LogGadgetStop();
                return true;
            }
        }
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

// Leaves the summary in one of two ways. After the orchard phase the journey moves on to the next
// level and this state is left; in other phases the same state goes back to its launch stage.
void FlightState::ContinueFromSummary(bool p_bByButton)
{
    GameData* gd = GD();
    if (gd && gd->m_iFGPhase == FG_PHASE_ORCHARD) {
        gd->m_iFGPhase = FG_PHASE_TRAVEL;
        gd->NextLevel(this);
        if (CLogger::m_pInstance) {
            CLogger::m_pInstance->m_iActivityExitReason = 1;
            CLogger::m_pInstance->LogGadgetStop();
        }
        gd->FadeOutBGM(math::Fixed(2));
        m_bLeaving = true;
        return;
    }
    m_eStage = FS_LAUNCH;
    if (m_pSummaryView) m_pSummaryView->TriggerEvent("finish", true, 1, -1);
    PlayViewAnim(m_pLaunchBarView, "slide_on");
    SetStep(&FlightState::UpdateLaunch);
    // Keeps the input that closed the summary from acting on the launch: a button press is latched
    // until A is released, any other way starts the relaunch delay from 0 with the HUD buttons
    // off.
    if (p_bByButton) {
        m_bALatch = true;
    } else {
        m_bRelaunchDelay = true;
        m_fRelaunchTimer = math::Fixed();
        m_bHUDButtonsOn = false;
    }
}

}  // namespace zoq
