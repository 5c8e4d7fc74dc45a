// Answers, hints, tutorials and voice lines of the spinner race.
#include <cstdlib>

#include "learn/CLogger.h"
#include "learn/CurricularLevel.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "RaceShared.h"
#include "RacingState.h"
#include "shell/ShellServices.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"
#include "pfx/PFX_Effect.h"

namespace zoq {

using namespace race;

namespace {

// Turns what the player does in the race into scored answers, spoken hints and scripted tutorials.
// Gui events enter through Call and buttons through ProcessInput; both can reach HintPressed,
// while wheel picks and the confirm button end in GotCorrectAnswer or GotWrongAnswer. Those report
// to the level manager, queue voice lines and then raise m_bRaceFinished or m_bNextQuestion rather
// than changing the question themselves. The two tutorials are stage machines that run as race
// phases, and they share m_fStageTimer and m_bTutorialRunning, which holds back other input until
// they finish.
const char* const kRaceClick = "h_ZELM_DefaultClickSfx_6";
const char* const kRaceSelect = "L_ZELM_MenuSelectSfx_6";

// Reads the first event parameter as a whole number, whether it arrives as a number or as text. A
// missing list, an empty list or another type gives -1, which the wheel handler rejects because it
// accepts only 0 and 1.
int ParamInt(gui::Param* p_pParams, int p_iCount)
{
    if (p_pParams == nullptr || p_iCount < 1) return -1;
    if (p_pParams[0].m_eType == gui::Param::TYPE_NUMBER) return p_pParams[0].m_fValue.ToInt();
    if (p_pParams[0].m_eType == gui::Param::TYPE_TEXT && p_pParams[0].m_sValue != nullptr)
        return str::toInt(p_pParams[0].m_sValue);
    return -1;
}

bool EventIs(const char* p_szName, const char* p_szEvent)
{
    return str::equals(p_szName, p_szEvent, true);
}

// Indexed by odds (0 high, 1 low), then by kind (0 colour, 1 number), then by the question's voice
// type 0 to 2. PlayOddsVO checks the type before it indexes.
const char* const kQuestionLines[2][2][3] = {
    // high odds: colour, number
    {{"MG_RACE_CHAR_Q_COLOUR_1", "MG_RACE_CHAR_Q_COLOUR_3", "MG_RACE_CHAR_Q_COLOUR_7"},
     {"MG_RACE_CHAR_Q_NUMBER_1", "MG_RACE_CHAR_Q_NUMBER_3", "MG_RACE_CHAR_Q_NUMBER_7"}},
    // low odds
    {{"MG_RACE_CHAR_Q_COLOUR_2", "MG_RACE_CHAR_Q_COLOUR_4", "MG_RACE_CHAR_Q_COLOUR_8"},
     {"MG_RACE_CHAR_Q_NUMBER_2", "MG_RACE_CHAR_Q_NUMBER_4", "MG_RACE_CHAR_Q_NUMBER_8"}},
};

// Same index order as kQuestionLines. PlayHighHintVO reads the first half and PlayLowHintVO the
// second, so both tables must keep the same layout.
const char* const kHintLines[2][2][3] = {
    {{"MG_RACE_HINT_COL_A_1", "MG_RACE_HINT_COL_A_4", "MG_RACE_HINT_COL_A_3"},
     {"MG_RACE_HINT_NUM_A_1", "MG_RACE_HINT_NUM_A_4", "MG_RACE_HINT_NUM_A_3"}},
    {{"MG_RACE_HINT_COL_B_3", "MG_RACE_HINT_COL_B_1", "MG_RACE_HINT_COL_B_4"},
     {"MG_RACE_HINT_NUM_B_1", "MG_RACE_HINT_NUM_B_3", "MG_RACE_HINT_NUM_B_4"}},
};

// Entry order follows the answer value, which counts from 1: m_iCA 3 reads entry 2, the pink line.
const char* const kColourLines[5] = {"MG_RACE_DAT_BLUE", "MG_RACE_DAT_PURPLE", "MG_RACE_DAT_PINK", "MG_RACE_DAT_ORANGE",
                                     "DAT_GREEN"};

}  // namespace

// ---- gui events ------------------------------------------------------------

bool RacingState::Call(const char* p_szName, gui::Param* p_pParams, int p_iCount)
{
    if (p_szName == nullptr) return ZOQBaseState::Call(p_szName, p_pParams, p_iCount);
    if (DropWhileLeaving(p_szName, {"update_dataset", "play_startup_sfx", "play_finish_sfx", "spin_complete"}))
        return true;
    GameData* gd = GD();
    // This event and those down to "Back" are handled before the touch check, so they still work
    // while input is disabled.
    if (EventIs(p_szName, "update_dataset")) {
        Fire(m_pQuestionBox, "normal");
        Highlights("normal");
        // Forgets the wheel picked for the previous question, so a confirm press cannot answer the
        // new one with an old choice.
        m_iChosenSpinner = -1;
        GenQuestionDataset();
        return true;
    }
    if (EventIs(p_szName, "play_startup_sfx")) {
        Sfx("MG_RACE_SFX_UI_ON");
        return true;
    }
    if (EventIs(p_szName, "play_finish_sfx")) {
        Sfx("MG_RACE_SFX_UI_OFF");
        return true;
    }
    if (EventIs(p_szName, "spin_complete")) {
        // While a tutorial runs, the end of a spin must not enable input or change the phase,
        // because the tutorial's own update method does both when it ends.
        if (!m_bTutorialRunning) {
            if (gd != nullptr) gd->m_bInputEnabled = true;
            SetRacePhase(&RacingState::UpdateGameplay);
        }
        return true;
    }
    if (EventIs(p_szName, "pause_button_touched")) {
        if (gd != nullptr) gd->m_bPauseRequested = true;
        return true;
    }
    if (EventIs(p_szName, "Back")) {
        PressBackButton(false);
        return true;
    }

    // With no game data this is false, so the handlers further down that read gd are not reached
    // without it.
    const bool c = gd != nullptr && gd->CanTouchScreen();
    // After a wrong answer m_bRetryOpen lets events past this check even when touch is off, so the
    // player can pick again.
    if (!c && !m_bRetryOpen) {
        Sfx(kRaceClick);
        return ZOQBaseState::Call(p_szName, p_pParams, p_iCount);
    }
    if (m_bTutorialRunning) {
        if (!c) Sfx(kRaceClick);
        return ZOQBaseState::Call(p_szName, p_pParams, p_iCount);
    }
    if (EventIs(p_szName, "spin_clicked")) {
        const int index = ParamInt(p_pParams, p_iCount);
        // The index is used below on the two-entry m_pHighlights array, so other values, including
        // the -1 from ParamInt, must stop here.
        if (index != 0 && index != 1) {
            // Only the two wheels can be picked.
            DebugPrintf("RacingState: spin_clicked with wheel %d ignored\n", index);
            return true;
        }
        m_iChosenSpinner = index;
        const bool bRight = index == m_iAnswerSpinner;
        // During the lockout a further wrong pick is swallowed without being counted, while the
        // right wheel still gets through.
        if (!bRight && m_bWrongLockout) return true;
        Fire(m_pQuestionBox, "normal");
        Fire(m_pHighlights[index], "select");
        // XOR with 1 gives the other wheel: 0 becomes 1 and 1 becomes 0.
        Fire(m_pHighlights[index ^ 1], "normal");
        FlashWheels(false);
        // Must be cleared before the answer is handled, since GotWrongAnswer sets it again to
        // allow another try.
        m_bRetryOpen = false;
        if (bRight) {
            GotCorrectAnswer();
        } else {
            GotWrongAnswer();
            m_bWrongLockout = true;
            m_fWrongLockoutTimer = math::Fixed(5);
        }
        SetRacePhase(&RacingState::UpdateGameplay);
        return true;
    }
    // Reached without touch permission only when a retry is open, and a retry covers wheel picks
    // alone.
    if (!c) {
        Sfx(kRaceClick);
        return ZOQBaseState::Call(p_szName, p_pParams, p_iCount);
    }
    const bool bFirstTime = gd != nullptr && gd->m_bSpinnerHowToPlayFirstTime;
    if (EventIs(p_szName, "hint_button_touched")) {
        // Unlike the repeat button, a hint press does not return here and is also passed on to the
        // base class at the end.
        if (!bFirstTime && !m_bTutorialRunning) HintPressed();
    } else if (EventIs(p_szName, "repeat_button_touched")) {
        if (!bFirstTime && !m_bTutorialRunning) {
            Sfx(kRaceSelect);
            RepeatQuestion();
        }
        return true;
    }
    if (EventIs(p_szName, "question_view_clicked")) {
        // Touching the question drops the current pick, so confirm has nothing to act on until a
        // wheel is chosen again.
        m_iChosenSpinner = -1;
        Highlights("normal");
        Fire(m_pQuestionBox, "select");
        PlayHintVO();
    }
    if (EventIs(p_szName, "confirm_btn_ontouch")) {
        // A choice of -1 means no wheel is picked; the event then goes to the base class and no
        // answer is counted.
        if (m_iChosenSpinner < 0 || m_iChosenSpinner > 1) return ZOQBaseState::Call(p_szName, p_pParams, p_iCount);
        if (m_pConfirmButton != nullptr) m_pConfirmButton->SetAnim("press_confirm");
        m_bConfirmPressed = true;
        m_fConfirmTimer = math::Fixed();
        if (m_iChosenSpinner == m_iAnswerSpinner)
            GotCorrectAnswer();
        else
            GotWrongAnswer();
        return true;
    }
    return ZOQBaseState::Call(p_szName, p_pParams, p_iCount);
}

// ---- answers ---------------------------------------------------------------

void RacingState::ApplySublevelChange(int p_iResult)
{
    // Result 1 leaves the sublevel as it is. Any other result reads it again from the level
    // manager, and 2 also announces a level up.
    if (p_iResult == 1 || m_pLevelManager == nullptr) return;
    char szName[16];
    // The name has to be looked up before m_iSublevel is overwritten, because the tracker check
    // below asks which sublevel the player has just left.
    const char* szOld = m_pLevelManager->m_tSet.m_tLevel.GetSublevelName(m_iSublevel);
    str::cpy(szName, sizeof szName, szOld != nullptr ? szOld : "");
    const int sub = QuestionSublevel(m_pLevelManager->GetSublevelNum());
    m_iSublevel = sub;
    if (p_iResult == 2) {
        DebugPrintf("Level UP!");
        if (GD() != nullptr) GD()->ShowLevelUp();
        if (str::equals(szName, "2.2", true)) LogTracker(45);
    }
}

void RacingState::GotCorrectAnswer()
{
    // Only a first try counts for levelling. m_iWrongAttempts still holds this question's misses
    // here and is cleared further down.
    const bool bAssessed = !m_bAutoLevellingOff && m_iWrongAttempts == 0;
    DebugPrintf("CA - Logging: %s\n", "PIE");
    if (m_pLevelManager != nullptr) {
        const int r =
            m_pLevelManager->QuestionAnswered(true, "", "", m_iRaceQuestionSubLevel + QUESTION_ID_BASE, bAssessed);
        ApplySublevelChange(r);
    }
    GameData* gd = GD();
    if (gd != nullptr) gd->GotCA(MapMinigames(kMinigame));
    Sfx("h_ZELM_CorrectAnswerSfx_6");
    m_bWrongFlash = false;

    if (m_pSparkles != nullptr) {
        // Screen mode picks the sparkle position, and the chosen wheel picks the left or right x.
        // Missing game data is treated as mode 1.
        const int mode = gd != nullptr ? gd->m_iScreenMode : 1;
        math::Fixed x;
        math::Fixed y;
        const bool bRight = m_iChosenSpinner == 1;
        if (mode == 0) {
            x = bRight ? math::Fixed::FromRaw(13841613) : math::Fixed::FromRaw(7270400);
            y = math::Fixed::FromRaw(5872026);
        } else if (mode == 2) {
            x = bRight ? math::Fixed(676) : math::Fixed(355);
            y = math::Fixed(224);
        } else {
            x = bRight ? math::Fixed::FromRaw(20762214) : math::Fixed::FromRaw(10905600);
            y = math::Fixed::FromRaw(6654963);
        }
        math::Vec2D cam;
        gfx::Camera2D* pCam = gfx::State::m_pInstance != nullptr ? gfx::State::m_pInstance->GetCamera2D() : nullptr;
        if (pCam != nullptr) cam = pCam->pos;
        // The offsets above are relative to the camera, so its position is added to place the
        // effect in the world. Without a camera the offset is used alone.
        m_pSparkles->m_vPos = math::Vec3D(cam.x + x, cam.y + y, math::Fixed());
        m_pSparkles->Reset();
        m_pSparkles->Start();
    }
    PlayCAVO();
    if (m_iWrongAttempts == 0) {
        // Points come only from first tries, and only while the question number is within the
        // race's quota. With a quota of 4, a fifth question can still be answered right but leaves
        // the score as it is.
        if (m_iQuestionsAsked <= m_iQuestionsPerRace) ++m_iPlayerPoints;
        if (!m_bAutoLevellingOff) StartBoost(false);
    }
    m_iWrongAttempts = 0;
    // The attempt count is already back at zero here, so the next question starts fresh whichever
    // flag is raised.
    if (CheckEndGame())
        m_bRaceFinished = true;
    else
        m_bNextQuestion = true;
}

void RacingState::GotWrongAnswer()
{
    // Counted first, so the first miss is seen as 1 below. Miss 1 is assessed and gives the rival
    // a point and a boost, miss 2 only brings the voice lines and another try, and miss 3 ends the
    // question.
    ++m_iWrongAttempts;
    const bool bAssessed = !m_bAutoLevellingOff && m_iWrongAttempts == 1;
    Sfx("h_ZELM_WrongAnswerSfx_6");
    if (GD() != nullptr) GD()->GotWA(MapMinigames(kMinigame));
    if (m_pLevelManager != nullptr) {
        const int r =
            m_pLevelManager->QuestionAnswered(false, "", "", m_iRaceQuestionSubLevel + QUESTION_ID_BASE, bAssessed);
        ApplySublevelChange(r);
    }
    // Lets Call accept another wheel pick even if touch is otherwise off.
    m_bRetryOpen = true;
    m_bWrongFlash = true;
    m_fWrongFlashTimer = math::FIXED_ONE;
    PlayWAVO();
    // The hint lines are queued, so they follow the wrong-answer line instead of cutting it off.
    if (HighOdds())
        PlayHighHintVO(m_iQuestionVOType);
    else
        PlayLowHintVO(m_iQuestionVOType);
    if (m_iWrongAttempts == 1) {
        if (m_iQuestionsAsked <= m_iQuestionsPerRace) ++m_iRivalPoints;
        // Leaving early skips only the boost here, since the three-miss check below cannot be true
        // on the first miss.
        if (m_bAutoLevellingOff) return;
        StartBoost(true);
    }
    if (m_iWrongAttempts > 2) {
        // Reset before moving on, otherwise the next question would begin with misses and its
        // first answer would not be assessed.
        m_iWrongAttempts = 0;
        if (CheckEndGame())
            m_bRaceFinished = true;
        else
            m_bNextQuestion = true;
    }
}

// ---- hints and repeats -----------------------------------------------------

void RacingState::RepeatQuestion()
{
    // Marks the speech as a replay, which is what allows Interupt to cut it short. The inactivity
    // timer restarts as well.
    m_bReplaying = true;
    m_fInactivityTimer = math::Fixed();
    m_fReplayTimer = math::Fixed(5);
    PlayHintVO();
}

void RacingState::PlayHintVO()
{
    PlayOddsVO(HighOdds(), m_iQuestionVOType);
}

// Stops a replayed question as soon as the player acts. Other speech is left alone, because
// without m_bReplaying this does nothing.
void RacingState::Interupt()
{
    if (!m_bReplaying) return;
    m_fReplayTimer = math::Fixed(-1);
    if (GD() != nullptr) GD()->StopDialogue();
}

// Steps through three kinds of help on successive presses: first the dynamic tutorial, then the
// question again, then the how-to-play. A fourth press sets the count back to 1 and plays the
// dynamic tutorial, so the cycle is 1, 2, 3, 1, 2, 3. A press after the race is over is ignored
// and not logged.
void RacingState::HintPressed()
{
    if (m_bRaceOver) return;
    Sfx(kRaceSelect);
    ++m_iHintPresses;
    bool bDynTut = false;
    if (m_iHintPresses == 2) {
        RepeatQuestion();
    } else if (m_iHintPresses == 3) {
        PlayHTP();
    } else if (m_iHintPresses > 3) {
        m_iHintPresses = 1;
        bDynTut = true;
    } else if (m_iHintPresses == 1) {
        bDynTut = true;
    }
    if (bDynTut) {
        SetRacePhase(&RacingState::UpdateDynTut);
        m_bTutorialRunning = true;
    }
    // The id is built from the level manager's current sublevel, with m_iSublevel as the fallback
    // when there is no manager.
    const int sub = m_pLevelManager != nullptr ? m_pLevelManager->GetSublevelNum() : m_iSublevel;
    const int id = sub + QUESTION_ID_BASE;
    char szEmpty[1] = {'\0'};
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogHint(szEmpty, id);
    DebugPrintf("Logged HintRequest = %s, %d\n", m_sQuestionString, id);
}

// Starts the how-to-play as a replay, which keeps the current question on the wheels and always
// demonstrates on the first wheel.
void RacingState::PlayHTP()
{
    SetRacePhase(&RacingState::UpdateHowToPlayVar1);
    m_bHowToPlayReplay = true;
    m_bTutorialRunning = true;
}

// ---- how-to-play and dynamic tutorial ---------------------------------------

void RacingState::UpdateHowToPlayVar1(math::Fixed p_fDt)
{
    GameData* gd = GD();
    m_bTutorialRunning = true;
    m_fInactivityTimer = math::Fixed();
    if (gd != nullptr) gd->m_bInputEnabled = false;
    const bool bWaiting = m_iHowToPlayStage >= 2 && m_iHowToPlayStage != 5 && m_iHowToPlayStage != 7;
    bool bAct = true;
    if (bWaiting || m_iHowToPlayStage == 1) {
        if (m_iHowToPlayStage != 1 && VoicePlaying()) {
            bAct = false;
        } else {
            m_fStageTimer -= p_fDt;
            // Stage 1 needs the timer strictly below zero, so a replay that arrives with it at
            // zero still passes on the first call with a positive time step.
            bAct = m_iHowToPlayStage == 1 ? m_fStageTimer < math::Fixed() : m_fStageTimer <= math::Fixed();
        }
    }
    if (bAct) {
        switch (m_iHowToPlayStage) {
            case 0:
                m_iChosenSpinner = -1;
                Highlights("normal");
                DebugPrintf("In 0: %d\n", m_iHowToPlayStage);
                // The first run needs a question to demonstrate on, whereas a replay keeps the one
                // already being played.
                if (!m_bHowToPlayReplay) {
                    NextQuestion();
                    m_fStageTimer = math::FIXED_ONE;
                }
                m_iHowToPlayStage = 1;
                break;
            case 1:
                // The full demonstration is for the first time or a replay. Otherwise one intro
                // line is spoken and the stages jump to 7.
                if ((gd != nullptr && gd->m_bSpinnerHowToPlayFirstTime) || m_bHowToPlayReplay) {
                    m_iHowToPlayStage = 2;
                } else {
                    Voice("MG_RACE_CHAR_H2P_INTRO", false);
                    m_iHowToPlayStage = 7;
                }
                if (!m_bHowToPlayReplay) {
                    m_fStageTimer = math::Fixed::FromRaw(0x18000);
                    Fire(m_pView, "startup", true);
                }
                DebugPrintf("In 1: %d\n", m_iHowToPlayStage);
                break;
            case 2: {
                const bool bNumbers = m_pSpinners[0] != nullptr && m_pSpinners[0]->m_eType == Spinner::eNumberSpinner;
                Voice(bNumbers ? "MG_RACE_CHAR_H2P_01_01ALT" : "MG_RACE_CHAR_H2P_01_01", false);
                Highlights("flash");
                m_fStageTimer = math::FIXED_ONE;
                DebugPrintf("In 2: %d\n", m_iHowToPlayStage);
                m_iHowToPlayStage = 3;
                break;
            }
            case 3:
                Voice("MG_RACE_CHAR_H2P_01_01B", false);
                m_fStageTimer = kHalf;
                DebugPrintf("In 3: %d\n", m_iHowToPlayStage);
                m_iHowToPlayStage = 4;
                break;
            case 4: {
                DebugPrintf("In 4\n");
                Voice("MG_RACE_CHAR_H2P_01_02", false);
                if (m_pStylus != nullptr) m_pStylus->m_bVisible = true;
                m_fStageTimer = kHalf;
                // A replay points at the first wheel whatever the answer is. Only the opening
                // demonstration shows the right one.
                const bool bOne = !m_bHowToPlayReplay && m_iAnswerSpinner == 1;
                gui::View* target = m_pView != nullptr ? m_pView->GetSubview(bOne ? "ca_1" : "ca_0") : nullptr;
                if (target != nullptr) m_vStylusTo = math::Vec2D(target->m_vPos.x, target->m_vPos.y);
                // The glide starts from wherever the stylus stands now, and m_fStylusT then runs
                // from 0 to 1 in stage 5.
                if (m_pStylus != nullptr) m_vStylusFrom = math::Vec2D(m_pStylus->m_vPos.x, m_pStylus->m_vPos.y);
                m_fStylusT = math::Fixed();
                m_iHowToPlayStage = 5;
                break;
            }
            case 5: {
                m_fStylusT += p_fDt;
                math::Vec2D p;
                p.Interpolate(m_vStylusFrom, m_vStylusTo, m_fStylusT);
                if (m_pStylus != nullptr) {
                    m_pStylus->m_vPos = math::Vec3D(p.x, p.y, math::Fixed());
                    m_pStylus->PositionChanged(false);
                }
                // Past the end of the glide the stylus presses and the wheel lights up. Only the
                // highlights change; m_iChosenSpinner is not set, so the demonstration is not
                // scored as an answer.
                if (m_fStylusT > math::FIXED_ONE) {
                    if (m_pStylus != nullptr) m_pStylus->SetAnim("press_stylus");
                    const int pick = m_bHowToPlayReplay ? 0 : (m_iAnswerSpinner & 1);
                    Fire(m_pHighlights[pick], "select");
                    Fire(m_pHighlights[pick ^ 1], "normal");
                    m_fStylusT = math::Fixed();
                    m_fStageTimer = kHalf;
                    m_iHowToPlayStage = 6;
                }
                break;
            }
            case 6:
                if (m_pStylus != nullptr) {
                    // Returns the hidden stylus to its waypoint so that the next replay starts its
                    // glide from the same place.
                    gui::View* wp = m_pView != nullptr ? m_pView->GetSubview("wp_1") : nullptr;
                    if (wp != nullptr) m_pStylus->SetPos(math::Vec2D(wp->m_vPos.x, wp->m_vPos.y));
                    m_pStylus->m_bVisible = false;
                }
                m_iHowToPlayStage = 7;
                break;
            case 7:
                // Waits for the last line to finish before input comes back.
                if (VoicePlaying()) break;
                m_bTutorialRunning = false;
                if (gd != nullptr) gd->m_bInputEnabled = true;
                // Tests the replay flag before it is cleared on the next line. The opening run
                // moves on to a new question, while a replay returns to the current one.
                if (!m_bHowToPlayReplay) NextQuestion();
                m_bHowToPlayReplay = false;
                Highlights("normal");
                // Back to stage 0, because PlayHTP does not reset the stage itself.
                m_iHowToPlayStage = 0;
                m_fStageTimer = math::Fixed();
                if (gd != nullptr) {
                    // Saved at once, so the full demonstration does not run as a first-time one
                    // again.
                    gd->m_bSpinnerHowToPlayFirstTime = false;
                    gd->Save();
                }
                SetRacePhase(&RacingState::UpdateQuestions);
                break;
            default:
                m_iHowToPlayStage = 0;
                break;
        }
    }
    UpdateChase(p_fDt);
}

// Three stages: an opening line, a line for high or low odds with the wheels flashing, then the
// return to play. Each wait lets the voice finish first and only then counts m_fStageTimer down,
// so the pause comes after the speech and not during it.
void RacingState::UpdateDynTut(math::Fixed p_fDt)
{
    GameData* gd = GD();
    m_bTutorialRunning = true;
    if (gd != nullptr) gd->m_bInputEnabled = false;
    const bool bNumbers = m_pSpinners[0] != nullptr && m_pSpinners[0]->m_eType == Spinner::eNumberSpinner;
    switch (m_iDynTutStage) {
        case 0:
            Voice(bNumbers ? "MG_RACE_CHAR_DYNTUT_B_1" : "MG_RACE_CHAR_DYNTUT_A_1", false);
            m_fStageTimer = kHalf;
            m_iDynTutStage = 1;
            break;
        case 1:
            if (VoicePlaying()) break;
            m_fStageTimer -= p_fDt;
            if (m_fStageTimer > math::Fixed()) break;
            if (bNumbers)
                Voice(HighOdds() ? "MG_RACE_CHAR_DYNTUT_B_2" : "MG_RACE_CHAR_DYNTUT_B_3", false);
            else
                Voice(HighOdds() ? "MG_RACE_CHAR_DYNTUT_A_2" : "MG_RACE_CHAR_DYNTUT_A_3", false);
            FlashWheels(true);
            m_fStageTimer = math::FIXED_ONE;
            m_iDynTutStage = 2;
            break;
        case 2:
            if (VoicePlaying()) break;
            m_fStageTimer -= p_fDt;
            if (m_fStageTimer > math::Fixed()) break;
            Highlights("normal");
            // The stage is reset so the next hint starts from the opening line, and the tutorial
            // flag is cleared to let Call handle wheel picks again.
            m_iDynTutStage = 0;
            m_bTutorialRunning = false;
            if (gd != nullptr) gd->m_bInputEnabled = true;
            SetRacePhase(&RacingState::UpdateGameplay);
            break;
        default:
            m_iDynTutStage = 0;
            break;
    }
    UpdateChase(p_fDt);
}

// ---- input -----------------------------------------------------------------

void RacingState::ProcessTouch(math::Fixed p_fDt)
{
    io::TouchManager* pTouch = io::TouchManager::m_pInstance;
    // Any touch that is still held cuts off a replayed question before the base class handles the
    // touch.
    if (pTouch != nullptr && pTouch->IsStillTouching(0)) Interupt();
    ZOQBaseState::ProcessTouch(p_fDt);
}

void RacingState::ProcessInput(math::Fixed p_fDt)
{
    GameData* gd = GD();
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if (!io::Input::s_bHideInput) {
        if (uPressed != 0) Interupt();
        if (uPressed & io::Input::BUTTON_B) {
            Sfx("L_ZELM_BackSfx_6");
            PressBackButton(true);
        }
    }
    // Applies the same limits as the hint event in Call: touch allowed, not the first how-to-play,
    // and no tutorial running.
    if ((uPressed & io::Input::BUTTON_HINT) && gd != nullptr && gd->CanTouchScreen() && !io::Input::s_bHideInput &&
        !gd->m_bSpinnerHowToPlayFirstTime && !m_bTutorialRunning) {
        HintPressed();
        return;
    }
    if (gd != nullptr && gd->m_bCheatsEnabled && m_bShowDebug) {
        const bool bWide = gd->m_iScreenMode == 1;
        // In screen mode 1 the sublevel is stepped with down and up, in other modes with right and
        // left. If both are pressed the step down wins, as it is tested last.
        const uint32_t uUp = bWide ? io::Input::BUTTON_DOWN : io::Input::BUTTON_RIGHT;
        const uint32_t uDown = bWide ? io::Input::BUTTON_UP : io::Input::BUTTON_LEFT;
        int step = 0;
        if (uPressed & uUp) step = 1;
        if (uPressed & uDown) step = -1;
        if (step != 0) {
            m_iSublevel += step;
            // The clamp keeps m_iSublevel usable as an index into m_lRGSublevels in the text
            // below.
            if (m_iSublevel < 0) m_iSublevel = 0;
            if (m_iSublevel > SUBLEVELS - 1) m_iSublevel = SUBLEVELS - 1;
            DebugPrintf(step > 0 ? "Level Up via cheat to %d\n" : "Level Down via cheat to %d\n", m_iSublevel);
            if (m_pLevelManager != nullptr) m_pLevelManager->ForceSublevel(m_iSublevel);
        }
        str::print(m_szDebugText, sizeof m_szDebugText, "Sub-Level: %s\nAuto-Levelling: %s",
                   m_lRGSublevels[m_iSublevel], m_bAutoLevellingOff ? "Off" : "On");
        if (m_pDebugTextBox != nullptr) m_pDebugTextBox->SetText(m_szDebugText);
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

// ---- voice -----------------------------------------------------------------

void RacingState::PlayOddsVO(bool p_bHigh, int p_iType)
{
    // Stays silent during a tutorial so the question does not talk over it.
    if (m_bTutorialRunning) return;
    // Remembered so that repeats and hints use the same wording as the question just asked.
    m_iQuestionVOType = static_cast<uint8_t>(p_iType);
    // Question sublevels 0 to 6 ask about colours and those above 6 about numbers.
    const bool bNumbers = m_iRaceQuestionSubLevel > 6;
    if (p_iType >= 0 && p_iType <= 2) Voice(kQuestionLines[p_bHigh ? 0 : 1][bNumbers ? 1 : 0][p_iType], false);
    if (bNumbers)
        PlayCANumber(true);
    else
        PlayCAColour(true);
    FlashWheels(true);
}

void RacingState::PlayCAColour(bool p_bQueue)
{
    // An answer outside 1 to 5 has no colour line and plays nothing, which also keeps the table
    // index in range.
    if (m_iCA >= 1 && m_iCA <= 5) Voice(kColourLines[m_iCA - 1], p_bQueue);
}

void RacingState::PlayCANumber(bool p_bQueue)
{
    // Number answers run from 1 to 8, so 7 asks for MG_DAT_NUM_7. Other values play nothing.
    if (m_iCA < 1 || m_iCA > 8) return;
    char szID[24];
    str::print(szID, sizeof szID, "MG_DAT_NUM_%d", m_iCA);
    Voice(szID, p_bQueue);
}

void RacingState::PlayCAVO()
{
    char szID[48];
    str::print(szID, sizeof szID, "MG_RACE_CHAR_BOOST_%s", CharacterCode(Journey()));
    // Not queued, so the praise starts straight away; the confirmation and the answer's name are
    // queued behind it.
    Voice(szID, false);
    const bool bNumbers = m_pSpinners[0] != nullptr && m_pSpinners[0]->m_eType == Spinner::eNumberSpinner;
    static const char* const kConfirm[4] = {"MG_RACE_CHAR_CA_NA_CONFIRM_1", "MG_RACE_CHAR_CA_NA_CONFIRM_2",
                                            "MG_RACE_CHAR_CA_NA_CONFIRM_3", "MG_RACE_CHAR_CA_NA_CONFIRM_4"};
    // Colour uses entries 0 and 1 and number uses 2 and 3, with high odds first in each pair. A
    // number question with low odds gives 2 + 1 = 3, the fourth line.
    Voice(kConfirm[(bNumbers ? 2 : 0) + (HighOdds() ? 0 : 1)], true);
    if (bNumbers)
        PlayCANumber(true);
    else
        PlayCAColour(true);
}

void RacingState::PlayWAVO()
{
    char szID[48];
    str::print(szID, sizeof szID, "MG_RACE_CHAR_WA_%s", CharacterCode(Journey()));
    Voice(szID, true);
}

void RacingState::PlayHighHintVO(int p_iType)
{
    const bool bNumbers = m_iRaceQuestionSubLevel > 6;
    if (p_iType >= 0 && p_iType <= 2) Voice(kHintLines[0][bNumbers ? 1 : 0][p_iType], true);
    if (bNumbers)
        PlayCANumber(true);
    else
        PlayCAColour(true);
    // The hint ends by flashing the right wheel. The mask keeps the index at 0 or 1 for the
    // two-entry array.
    Fire(m_pHighlights[m_iAnswerSpinner & 1], "flash");
}

void RacingState::PlayLowHintVO(int p_iType)
{
    const bool bNumbers = m_iRaceQuestionSubLevel > 6;
    if (p_iType >= 0 && p_iType <= 2) Voice(kHintLines[1][bNumbers ? 1 : 0][p_iType], true);
    if (bNumbers)
        PlayCANumber(true);
    else
        PlayCAColour(true);
    Fire(m_pHighlights[m_iAnswerSpinner & 1], "flash");
}

void RacingState::PlayVictory()
{
    // Does nothing while speech is playing, so repeated calls do not restart the lines.
    if (VoicePlaying()) return;
    const int r = std::rand() % 2;
    // A journey outside 1 to 6 falls back to 1, so the ids built below stay within that range.
    const int j = Journey() >= 1 && Journey() <= 6 ? Journey() : 1;
    char szBexil[48];
    char szRival[48];
    str::print(szBexil, sizeof szBexil, "MG_RACE_CHAR_J%d_WIN%d_%s", j, r == 1 ? 1 : 2, CharacterCode(j));
    // Uses the same variant number as the first line, so the two speakers' lines stay paired; the
    // rival's is queued second.
    str::print(szRival, sizeof szRival, "MG_RACE_CHAR_J%d_WIN%d_DOPL", j, r == 1 ? 1 : 2);
    Voice(szBexil, false);
    Voice(szRival, true);
}

void RacingState::PlayTie()
{
    if (VoicePlaying()) return;
    const int j = Journey();
    // Journey 1 has a two-line exchange with fixed ids, while the others build a single id from
    // the character code.
    if (j == 1) {
        Voice("MG_RACE_CHAR_TIED_LUMB1", false);
        Voice("MG_RACE_CHAR_WA_DOPL2", true);
        return;
    }
    char szID[48];
    str::print(szID, sizeof szID, "MG_RACE_CHAR_TIED_%s1", CharacterCode(j));
    Voice(szID, false);
}

void RacingState::PlayLoss()
{
    if (VoicePlaying()) return;
    const int r = std::rand() % 2;
    const int j = Journey();
    if (j == 1) {
        Voice("MG_RACE_CHAR_BOOST_DOPL2", false);
        Voice(r == 1 ? "MG_RACE_CHAR_LOSE_LUMB1" : "MG_RACE_CHAR_LOSE_LUMB2", true);
        return;
    }
    if (j == 2) {
        // The random pick also decides who speaks first: on 1 the rival opens, otherwise the
        // rival's line is queued last.
        if (r == 1) {
            Voice("MG_RACE_CHAR_BOOST_DOPL1", false);
            Voice("MG_RACE_CHAR_LOSE_LUMB1", true);
        } else {
            Voice("MG_RACE_CHAR_LOSE_LUMB2", false);
            Voice("MG_RACE_CHAR_BOOST_DOPL1", true);
        }
        return;
    }
    char szID[48];
    str::print(szID, sizeof szID, "MG_RACE_CHAR_LOSE_%s%d", CharacterCode(j), r == 1 ? 1 : 2);
    Voice(szID, false);
}

}  // namespace zoq
