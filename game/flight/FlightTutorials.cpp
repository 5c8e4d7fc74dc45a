// The intro of every flight, the four tutorials of the first flight and the
// hint button of the flight state.
#include "shell/AccelerometerManager.h"
#include "learn/CLogger.h"
#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "flight/FlightHints.h"
#include "flight/FlightState.h"
#include "flight/FlightStateSupport.h"
#include "flight/ZOQ_Player.h"
#include "shell/StateHelpers.h"
#include "gui/GUI_View.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

// A spoken tutorial step: once the voice has ended and then the timer has run out, says p_szVO (and
// queues p_szQueued), sets the timer for the next step and moves on to it. False while it waits.
bool SayNext(math::Fixed& r_fTimer, int& r_iStep, math::Fixed p_fDt, const char* p_szVO, math::Fixed p_fNextTimer,
             const char* p_szQueued = nullptr)
{
    // The timer stands still while a voice plays, so it measures the silence after the line. A
    // timer of 0.5 means half a second between the end of one line and the start of the next.
    if (VoicePlaying()) return false;
    r_fTimer -= p_fDt;
    if (r_fTimer > math::Fixed()) return false;
    PlayVoice(p_szVO);
    if (p_szQueued) PlayVoice(p_szQueued, true);
    r_fTimer = p_fNextTimer;
    ++r_iStep;
    // True only on the update in which the line starts, so a caller can tie a picture or another
    // one-time change to it.
    return true;
}

// Shows the tutorial picture p_szAnim.
void ShowPicture(gui::View* p_pImage, const char* p_szAnim)
{
    PlayViewAnim(p_pImage, p_szAnim);
    // The image may be missing from the layout. It stays visible until a later step hides it.
    if (p_pImage) p_pImage->m_bVisible = true;
}

// Ends the running tutorial: p_iNext is the one the hint button shows next, and the flight goes on at
// p_eStage through p_pStep with the input back on.
void EndTutorial(FlightState& r_Flight, int p_iNext, FlightStage p_eStage, FlightState::Step p_pStep)
{
    // UpdateHowToPlay sets the tutorial flag and switches the input off on every update. The step
    // must therefore be replaced here as well, or the next update would undo both.
    r_Flight.m_bInTutorial = false;
    r_Flight.m_iTutorial = p_iNext;
    r_Flight.m_iTutorialStep = 0;
    r_Flight.m_eStage = p_eStage;
    if (GD()) GD()->m_bInputEnabled = true;
    r_Flight.SetStep(p_pStep);
}

}  // namespace

void FlightState::UpdateIntro(math::Fixed)
{
    // Runs three steps, each waiting for the voice of the one before: the narrator, the bexil's
    // own line, and then the HUD with the launch bar. The input is switched off again on every
    // update until the launch or a tutorial takes over.
    GameData* gd = GD();
    if (gd) gd->m_bInputEnabled = false;
    if (m_iIntroStep == 0) {
        PlayVoice("MG_FLIGHT_CHAR_INTRO_NARR");
        m_iIntroStep = 1;
    } else if (m_iIntroStep == 1) {
        if (VoicePlaying()) return;
        char id[48];
        const int variation = gd ? gd->m_iFlightIntroVariationVO : 0;
        // A stored variation above 1 is played as 0, while the stored value itself goes to
        // NextIntroVariation to find the one for the next flight.
        FlightIntroLine(id, sizeof id, m_iJourney, m_iBexilTheme, variation > 1 ? 0 : variation);
        PlayVoice(id);
        if (gd) gd->m_iFlightIntroVariationVO = NextIntroVariation(variation);
        m_iIntroStep = 2;
    } else if (m_iIntroStep == 2) {
        if (VoicePlaying()) return;
        m_iIntroStep = 3;
        if (m_pHUDView) m_pHUDView->TriggerEvent("startup", true, 1, -1);
        PlayViewAnim(m_pLaunchBarView, "slide_on");
        if (gd && gd->m_bFlightHowToPlayFirstTime) {
            // The first step of the take-off tutorial waits for this timer. The input stays off on
            // this path, and EndTutorial switches it back on.
            m_fTutorialTimer = math::Fixed(1);
            SetStep(&FlightState::UpdateHowToPlay);
        } else {
            m_eStage = FS_LAUNCH;
            if (gd) gd->m_bInputEnabled = true;
            SetStep(&FlightState::UpdateLaunch);
            // Comes after the new intro variation has been set, so the next flight can go on from
            // it.
            if (gd) gd->Save();
        }
    }
}

void FlightState::StartTutorial(int p_iTutorial)
{
    // Begins the tutorial at its first step. m_fTutorialTimer is left alone, so a step that waits
    // without setting it first uses up what remains of it.
    m_iTutorial = p_iTutorial;
    m_iTutorialStep = 0;
    m_bInTutorial = true;
    SetStep(&FlightState::UpdateHowToPlay);
}

void FlightState::UpdateHowToPlay(math::Fixed p_fDt)
{
    m_bInTutorial = true;
    // Held at zero for the whole tutorial, so the time spent listening doesn't count as idle time
    // for a hint.
    m_fHintIdleTimer = math::Fixed();
    if (GD()) GD()->m_bInputEnabled = false;
    switch (m_iTutorial) {
        case FT_TAKE_OFF:
            UpdateTutIntroAndTakeOff(p_fDt);
            break;
        case FT_BOOSTING:
            UpdateTutBoosting(p_fDt);
            break;
        case FT_TILT:
            UpdateTutTiltControl(p_fDt);
            break;
        // Takes the stall tutorial and any value without a case of its own.
        default:
            UpdateTutStall(p_fDt);
            break;
    }
}

// The waits of a tutorial step: the voice, then the timer (counted down first).
#define WAIT_VOICE() \
    if (VoicePlaying()) return
// Both macros return from the method that uses them, not just from the switch, and this one needs
// p_fDt in scope. Their order matters: with the voice first, the timer starts after the line has
// ended; with the timer first, it runs during the line.
#define WAIT_TIMER()           \
    m_fTutorialTimer -= p_fDt; \
    if (m_fTutorialTimer > math::Fixed()) return

void FlightState::UpdateTutIntroAndTakeOff(math::Fixed p_fDt)
{
    // Shows a launch without the player's input: the A button is pressed, the bar fills by itself,
    // and the flight then moves on to the real launch.
    vornak::Sprite* bar = SpriteOf(m_pLaunchBarIdle);
    switch (m_iTutorialStep) {
        case 0:
            WAIT_TIMER();
            PlayVoice("MG_FLIGHT_TUT_01");
            PlayViewAnim(m_pAButton, "select_a_btn");
            m_iTutorialStep = 1;
            m_fTutorialTimer = math::Fixed(1);
            break;
        case 1:
            WAIT_VOICE();
            WAIT_TIMER();
            PlayViewAnim(m_pAButton, "press_a_btn");
            // View and sprite have their own visible flags, and both are needed for the bar to
            // show. It fills at three times its normal speed.
            if (bar) {
                m_pLaunchBarIdle->m_bVisible = true;
                bar->m_bVisible = true;
                bar->SetAnim("launch_bar_fill", false);
                bar->Start();
                bar->m_fSpeed = math::Fixed(3);
            }
            PlayVoice("MG_FLIGHT_TUT_02");
            m_iTutorialStep = 2;
            break;
        case 2:
            WAIT_VOICE();
            // Waits for the voice and for the bar to be full, whichever takes longer. Without a
            // bar the voice alone decides, so the tutorial can't get stuck here.
            if (bar && bar->m_iFrame < 99 && !bar->m_bFinished) return;
            PlayViewAnim(m_pAButton, "normal_a_btn");
            PlayViewAnim(m_pLaunchBarBorder, "launch_bar_flash");
            m_fTutorialTimer = math::Fixed(1);
            // Keeps the full bar in view during the explanation; the last step empties it.
            if (bar) bar->Stop();
            m_iTutorialStep = 3;
            break;
        case 3:
            WAIT_TIMER();
            PlayVoice("MG_FLIGHT_TUT_03");
            m_iTutorialStep = 4;
            m_fTutorialTimer = math::Fixed(1);
            break;
        case 4:
            // The timer comes first, so its second runs while the line is spoken. The step ends
            // when both are over, not one second after the voice.
            WAIT_TIMER();
            WAIT_VOICE();
            PlayVoice("MG_FLIGHT_TUT_07");
            m_fTutorialTimer = math::Fixed();
            m_iTutorialStep = 5;
            break;
        default:
            WAIT_VOICE();
            // The real launch has to begin with an empty bar, not with the one filled for show.
            if (bar) bar->SetFrame(0, false);
            EndTutorial(*this, FT_BOOSTING, FS_LAUNCH, &FlightState::UpdateLaunch);
            break;
    }
}

void FlightState::UpdateTutBoosting(math::Fixed p_fDt)
{
    // Ties SayNext to this tutorial's timer and step, so a case gives just its line and the pause
    // after it. When it returns true, m_iTutorialStep has already moved on.
    const auto Say = [&](const char* p_szVO, math::Fixed p_fNextTimer, const char* p_szQueued = nullptr) {
        return SayNext(m_fTutorialTimer, m_iTutorialStep, p_fDt, p_szVO, p_fNextTimer, p_szQueued);
    };
    switch (m_iTutorialStep) {
        case 0:
            // Vertical scrolling is off for the boosting lesson; the tilt tutorial, which comes
            // next, switches it on again.
            if (m_pPlayer) m_pPlayer->m_bVerticalScroll = false;
            m_bBoostTutorial = true;
            m_fTutorialTimer = math::Fixed(1);
            // A direction held when the tutorial starts would otherwise stay set while the input
            // is off.
            m_bPitchUp = m_bPitchDown = false;
            PlayVoice("MG_FLIGHT_TUT_BOOST_01");
            m_iTutorialStep = 1;
            break;
        case 1:
            if (Say("MG_FLIGHT_TUT_BOOST_02", math::Fixed(0.5))) PlayViewAnim(m_pAButton, "select_a_btn");
            break;
        case 2:
            Say("MG_FLIGHT_TUT_BOOST_03", math::Fixed(1.5));
            break;
        case 3: {
            // Once the 1.5 from the step before has run out, the timer stays at or below zero. The
            // wait then lets each update pass, and the energy drains a little at a time until it
            // is gone.
            WAIT_TIMER();
            PlayViewAnim(m_pAButton, "press_a_btn");
            if (!m_pPlayer) return;
            m_pPlayer->ReduceEnergy(p_fDt);
            if (vornak::Sprite* fill = SpriteOf(m_pEnergyBarFill)) {
                // The bar's frame is the energy in percent less one: full gives 99 and half gives
                // 49. Empty would give -1 and is raised to 0. A maximum of zero also gives 0 and
                // avoids the division.
                int frame =
                    m_pPlayer->m_fMaxEnergy > math::Fixed()
                        ? (m_pPlayer->m_fEnergy / m_pPlayer->m_fMaxEnergy * math::Fixed(100) - math::Fixed(1)).ToInt()
                        : 0;
                if (frame < 0) frame = 0;
                fill->SetFrame(frame, false);
                fill->Stop();
            }
            // Only an empty bar ends this step, so its length depends on how fast ReduceEnergy
            // drains it.
            if (m_pPlayer->m_fEnergy <= math::Fixed()) {
                PlayViewAnim(m_pAButton, "normal_a_btn");
                PlayViewAnim(m_pEnergyBorder, "energy_bar_negative_hit");
                m_fTutorialTimer = math::Fixed(0.2);
                m_iTutorialStep = 4;
            }
            break;
        }
        case 4:
            Say("MG_FLIGHT_TUT_BOOST_04", math::Fixed(1));
            break;
        case 5:
            Say("MG_FLIGHT_TUT_07", math::Fixed(0.5));
            break;
        case 6:
            // The demonstration has used up the player's energy. It is filled again as this line
            // starts, before the flight goes on.
            if (Say("MG_FLIGHT_TUT_BOOST_05", math::Fixed(0.5)) && m_pPlayer && GD())
                m_pPlayer->m_fEnergy = GD()->GetMaxEnergyAmount();
            break;
        default:
            WAIT_VOICE();
            EndTutorial(*this, FT_TILT, FS_FLIGHT, &FlightState::UpdateFlight);
            break;
    }
}

void FlightState::UpdateTutTiltControl(math::Fixed p_fDt)
{
    const bool accel = FlightAccelerometerOn();
    // Without game data the picture for screen mode 1 is chosen.
    const int mode = GD() ? GD()->m_iScreenMode : 1;
    const auto Say = [&](const char* p_szVO, math::Fixed p_fNextTimer, const char* p_szQueued = nullptr) {
        return SayNext(m_fTutorialTimer, m_iTutorialStep, p_fDt, p_szVO, p_fNextTimer, p_szQueued);
    };
    switch (m_iTutorialStep) {
        case 0:
            // Takes back what the boosting tutorial switched off.
            if (m_pPlayer) m_pPlayer->m_bVerticalScroll = true;
            m_iTutorialStep = 1;
            m_bPitchUp = m_bPitchDown = false;
            m_bBoostTutorial = false;
            // This opening belongs to the first flight. When the tutorial comes from the hint
            // button on a later one, the next update goes straight to the tilt lines.
            if (GD() && GD()->m_bFlightHowToPlayFirstTime) {
                m_fTutorialTimer = math::Fixed(1);
                PlayVoice("MG_ORCHARD_CHAR_STG1_CA_2");
                StopBoosting();
            }
            break;
        case 1:
            Say("MG_FLIGHT_TUT_TILT_01", math::Fixed(1));
            break;
        case 2:
            Say("MG_FLIGHT_TUT_TILT_02", math::Fixed(0.5));
            break;
        case 3:
            Say("MG_FLIGHT_TUT_TILT_03", math::Fixed(1));
            break;
        case 4:
        case 5: {
            // Steps 4 and 5 show the two directions with the same code. The flag has to be read
            // before Say, which raises the step: step 4 with the accelerometer speaks ..._ACCEL_01
            // and step 5 with the pad ..._DPAD_02, each with its own picture.
            const bool right = m_iTutorialStep == 4;
            const char* vo = accel ? (right ? "MG_FLIGHT_TUT_TILT_04_ACCEL_01" : "MG_FLIGHT_TUT_TILT_04_ACCEL_02")
                                   : (right ? "MG_FLIGHT_TUT_TILT_04_DPAD_01" : "MG_FLIGHT_TUT_TILT_04_DPAD_02");
            if (Say(vo, math::Fixed(2))) ShowPicture(m_pTutorialImage, TutorialPicture(right, accel, mode));
            break;
        }
        case 6:
            // The picture of the last direction goes away as the closing lines begin, so it isn't
            // shown beside words that no longer belong to it.
            if (Say("MG_FLIGHT_TUT_TILT_05", math::Fixed(1),
                    accel ? "MG_FLIGHT_TUT_TILT_06_ACCEL" : "MG_FLIGHT_TUT_TILT_06_DPAD") &&
                m_pTutorialImage)
                m_pTutorialImage->m_bVisible = false;
            break;
        case 7:
            Say("MG_FLIGHT_TUT_07", math::Fixed(1), "MG_FLIGHT_TUT_TILT_END");
            break;
        default:
            WAIT_VOICE();
            WAIT_TIMER();
            EndTutorial(*this, FT_STALL, FS_FLIGHT, &FlightState::UpdateFlight);
            break;
    }
}

void FlightState::UpdateTutStall(math::Fixed p_fDt)
{
    GameData* gd = GD();
    const auto Say = [&](const char* p_szVO, math::Fixed p_fNextTimer, const char* p_szQueued = nullptr) {
        return SayNext(m_fTutorialTimer, m_iTutorialStep, p_fDt, p_szVO, p_fNextTimer, p_szQueued);
    };
    // In the first steps the bexil keeps stuttering.
    if (m_iTutorialStep <= 2 && m_pPlayer && m_pPlayer->m_pSprite) m_pPlayer->m_pSprite->Update(p_fDt);
    switch (m_iTutorialStep) {
        case 0:
            m_iTutorialStep = 1;
            m_fTutorialTimer = math::Fixed(1);
            PlayVoice("MG_FLIGHT_TUT_STALL_01");
            break;
        case 1:
            WAIT_VOICE();
            WAIT_TIMER();
            if (gd && m_pPlayer) {
                // The number of stall lines to choose from: three on journey 3, four on journey 4,
                // two on the others.
                const int count = m_iJourney == 3 ? 3 : m_iJourney == 4 ? 4 : 2;
                gd->GrabRandomAudioHandle(m_pPlayer->m_sStallVO, "MG_FLIGHT_CHAR_STALL_",
                                          static_cast<BexilTheme>(m_iBexilTheme), count, m_pPlayer->m_iStallVOCount,
                                          m_pPlayer->m_aStallVOUsed, false, true);
                gd->PlayVOByID(m_pPlayer->m_sStallVO, false, false);
            }
            // Not used by step 2, which waits for the voice alone. Say in step 3 counts it down,
            // which leaves half a second before the first instruction.
            m_fTutorialTimer = math::Fixed(0.5);
            m_iTutorialStep = 2;
            break;
        case 2:
            // A step of its own, because the sprite is updated up to step 2. The bexil thus
            // stutters until its own line has ended and holds still during the instructions.
            WAIT_VOICE();
            m_iTutorialStep = 3;
            break;
        case 3: {
            const bool accel = FlightAccelerometerOn();
            if (Say(accel ? "MG_FLIGHT_TUT_STALL_02_ACCEL" : "MG_FLIGHT_TUT_STALL_02_DPAD", math::Fixed(2)))
                ShowPicture(m_pTutorialImage, TutorialPicture(true, accel, gd ? gd->m_iScreenMode : 1));
            break;
        }
        case 4:
            if (Say("MG_FLIGHT_TUT_STALL_03", math::Fixed(0.3)) && m_pTutorialImage)
                m_pTutorialImage->m_bVisible = false;
            break;
        default:
            WAIT_VOICE();
            WAIT_TIMER();
            // The last of the four tutorials names itself as the next one, so the sequence ends
            // here.
            EndTutorial(*this, FT_STALL, FS_FLIGHT, &FlightState::UpdateFlight);
            if (gd) {
                // Cleared before Save, so the game is stored with the first stall already
                // explained.
                gd->m_bFlightFirstTimeStall = false;
                gd->Save();
                gd->m_bZeroNextFlightStep = true;
            }
            break;
    }
}

#undef WAIT_VOICE
#undef WAIT_TIMER

void FlightState::PlayHintHTP()
{
    // ChooseFlightHint makes the decision from the stage, the launch, the stall and whether this
    // is the first flight; this method only carries it out. An action without a case below does
    // nothing.
    const FlightHintAction action =
        ChooseFlightHint(static_cast<FlightStage>(m_eStage), m_bLaunching, m_pPlayer && m_pPlayer->m_bStalled,
                         GD() && GD()->m_bFlightHowToPlayFirstTime);
    switch (action) {
        case HINT_TAKE_OFF_TUTORIAL:
            StartTutorial(FT_TAKE_OFF);
            break;
        case HINT_STALL_TUTORIAL:
            StartTutorial(FT_STALL);
            break;
        case HINT_TILT_TUTORIAL:
            StartTutorial(FT_TILT);
            break;
        case HINT_VOICE:
            PlayHintVO();
            break;
        default:
            break;
    }
    // Logging depends on the action chosen, not on whether a voice was really heard.
    if (HintLogsRecord(action) && CLogger::m_pInstance) {
        char empty[1] = {'\0'};
        CLogger::m_pInstance->LogHint(empty, kFlightHintRecord);
    }
}

void FlightState::PlayHintVO()
{
    // Launch and the boosting tutorial repeat the take-off lines. This test comes first, so the
    // boosting tutorial gets them even if the stage is already the flight.
    if (m_eStage == FS_LAUNCH || (m_bInTutorial && m_iTutorial == FT_BOOSTING)) {
        PlayVoice("MG_FLIGHT_TUT_01");
        PlayVoice("MG_FLIGHT_TUT_02", true);
        PlayViewAnim(m_pAButton, "select_a_btn");
    } else if (m_eStage == FS_FLIGHT || (m_bInTutorial && m_iTutorial == FT_TILT)) {
        PlayVoice("MG_FLIGHT_TUT_BOOST_02");
        PlayVoice("MG_FLIGHT_TUT_BOOST_05", true);
        // The tilt tutorial can also get here in another stage; it then gets just the two lines
        // above.
        if (m_eStage == FS_FLIGHT) {
            // A stalled player is told how to recover. Otherwise the hints follow in a queue:
            // boost, then apples, then hoops.
            if (m_pPlayer && m_pPlayer->m_bStalled) {
                PlayVoice("MG_FLIGHT_CHAR_HINT_TILT1");
            } else {
                PlayVoice("MG_FLIGHT_CHAR_HINT_BOOST");
                PlayVoice("MG_FLIGHT_CHAR_HINT_APPLES", true);
                PlayVoice("MG_FLIGHT_CHAR_HINT_HOOPS", true);
            }
        }
    }
}

}  // namespace zoq
