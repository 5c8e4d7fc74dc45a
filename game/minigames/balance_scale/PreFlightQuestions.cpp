// The question cycle of the balance scale: setting up a question, checking
// the answer, moving on to the next, and the scale's tilt.
#include "PreFlightState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppManager.h"
#include "learn/CLogger.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "SystemData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "fe/FE_Manager.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "PreFlightShared.h"
#include "shell/StateHelpers.h"

namespace zoq {

using namespace preflight;

namespace {

const math::Fixed kScaleStepRaw = math::Fixed::FromRaw(654);
// UpdateMain has the question read out again once m_fInactivityTimer reaches this;
// ZeroOutInactivityTimers is called on touches and keys to hold it off.
const math::Fixed kInactivitySeconds(30);
const math::Fixed kAmbientSeconds(22);

}  // namespace

// ---- Questions ----------------------------------------------------------------

void PreFlightState::SetupQuestionSceneOnly()
{
    // Fills the scene for the next question but neither counts it nor starts its reading;
    // SetupQuestion does that afterwards. During a visit it runs behind a full fade-out, so the
    // changing views are not seen.
    ClearHighlightStateForAllViews();
    ResetTargetOptionsAnswers();
    m_iAbsoluteSubLevel = m_pLevelMgr->GetSublevelNum();
    const char* name = PF_Rules::SublevelName(m_iAbsoluteSubLevel);
    str::print(m_szDebugText, sizeof(m_szDebugText), "Sublevel: %s", name);
    // Two lookups in a row: the level's name gives the index used for the random draw, and the
    // name at that index gives the record that holds the questions.
    m_iCurrSubLevelIndex = GetSubLevelDatasetIndex(name);
    m_iSubLevelRecordIndex = GetSubLevelDatasetIndex_Core(PF_Rules::SublevelName(m_iCurrSubLevelIndex));

    // A record without questions (a short or broken data set) asks another's.
    const int record = PF_Rules::UsableRecord(m_aSublevels, m_iSubLevelRecordIndex);
    const PF_DataSetManager::PF_Sublevel* rec = record >= 0 ? &m_aSublevels[record] : nullptr;
    static const PF_DataSetManager::PF_Sublevel kEmptyRecord = {"", false, 1, 1, "", -1, 0};
    if (rec == nullptr) rec = &kEmptyRecord;

    // With auto-levelling off the questions come in order and wrap round. With 5 questions and a
    // counter of 4 the next is (4 + 1) % 5 = 0, passed on as 1 because QuestionIndex counts from
    // 1. The test for a positive count also prevents a modulo by zero.
    if (m_bAutoLevellingOff && rec->question_count > 0) {
        m_iSequentialQuestion = (m_iSequentialQuestion + 1) % rec->question_count;
        m_iCurrQuestionIndex = PF_Rules::QuestionIndex(*rec, m_iSequentialQuestion + 1);
    } else {
        const int n = GD() != nullptr && rec->question_count > 0
                          ? GD()->GetPFRandomQuestionIndex(m_iCurrSubLevelIndex, rec->question_count)
                          : 1;
        m_iCurrQuestionIndex = PF_Rules::QuestionIndex(*rec, n);
    }
    static const PF_DataSetManager::PF_Question kEmptyQuestion = {"", 1, 1, "0", "0", "-1", "-1", ""};
    // A negative index means no question was found; the empty one then keeps the lookup inside the
    // array.
    const PF_DataSetManager::PF_Question& q =
        m_iCurrQuestionIndex >= 0 ? m_aQuestions[m_iCurrQuestionIndex] : kEmptyQuestion;

    m_iWrongAnswerCount = 0;
    m_iNumAnswersNeeded = 0;
    m_iNumAnswersPlaced = 0;
    m_bConfirmFlashing = false;
    m_bConfirmEnabled = false;
    m_QMCanTouchScreen = true;
    // Kept with the question, because RecordAnswer reports the level it was asked at, and the
    // manager's level may have moved by then.
    m_iQuestionSubLevel = m_pLevelMgr->GetSublevelNum();
    // Holds until the first verdict: both answer methods clear it, so later tries at the same
    // question are not assessed.
    m_bAssessAnswer = true;
    // No capacity is passed, so up to kMaxListValues (20) entries may be written and
    // m_aOptionValues must have room for them.
    PF_FractionAndIntMath::OptionsListToMathArray(m_aOptionValues, q.range_of_options);

    PF_Rules::SetUp s;
    PF_Rules::SetUpQuestion(q, *rec, s);
    m_iMaxOptionSlots = s.optionSlots;
    m_iMaxAnswerSlots = s.answerSlots;
    m_bFirstSlotFixed = s.firstSlotFixed;
    for (int i = 0; i < kOptionSlots; ++i) m_aOptionSlotState[i] = -1;
    // 0 is an empty slot in play and -1 a slot this question does not use. With two answer slots
    // the states become 0, 0, -1.
    for (int i = 0; i < kAnswerSlots; ++i) m_aAnswerSlotState[i] = i < m_iMaxAnswerSlots ? 0 : -1;
    m_iNumAnswersNeeded = s.numAnswersNeeded;
    for (int i = 0; i < 3; ++i) m_iNumForZQBaseTut[i] = s.numForTutorial[i];
    m_bTutorialSumWhole = s.wholeNumberSum;

    if (m_bFirstSlotFixed) {
        char text[16];
        PF_FractionAndIntMath::FormatValue(text, sizeof(text), s.fixedAnswer);
        SetupFixedAnswer(text);
    }
    SetTextboxValue(LookTextBox("target", 1), s.target);
    ShowGuiBasedOnSubLevel("target", 1, true, true, false, false, false);
    for (int i = 0; i < kOptionSlots; ++i) {
        // Unused options keep the state -1 set above. Text boxes count from 1 while PutOptionBack
        // takes the index from 0.
        if (i >= m_iMaxOptionSlots || !s.optionUsed[i]) continue;
        SetTextboxValue(LookTextBox("option", i + 1), s.options[i]);
        PutOptionBack(i);
    }
    for (int i = 0; i < 5; ++i) ShowView(m_aShadows[i], s.shadow[i]);
}

void PreFlightState::SetupQuestion()
{
    m_iHintLevel = 1;
    m_iButtonSelectionIndex = 0;
    // Tested before counting: with a limit of 5, a count of 4 passes and becomes 5, and the next
    // call returns here with only the hint level and cursor reset.
    if (m_iQuestionsAsked >= PF_Rules::QuestionsPerVisit(GD() ? GD()->m_iCurrentLeg : 1)) return;
    // The flag stops a second call for the same question from counting it twice; the transition
    // clears it before each new one.
    if (!m_bQuestionCounted) {
        ++m_iQuestionsAsked;
        m_bQuestionCounted = true;
    }
    m_bDPadMode = false;
    m_QMCanTouchScreen = true;
    if (m_bReadQuestionAloud) {
        // Input is off when the reading is about to start; without a reading it is switched on at
        // once.
        if (GD() != nullptr) GD()->m_bInputEnabled = false;
        m_bReadQuestionAloud = false;
        SetGamePhase(&PreFlightState::ReadOutQuestion);
    } else if (GD() != nullptr) {
        GD()->m_bInputEnabled = true;
    }
}

// Gives the number of values in p_aResult[0] and the verdict in p_aResult[1]. CheckAnswer uses the
// first to catch an empty scale, and CheckAnswerWaitForVOToFinish calls again for the second.
void PreFlightState::ComputeAnswer(int (&p_aResult)[2])
{
    PF_FractionAndIntMath::CheckAnswerTextboxValuesAndCompute(p_aResult, m_aAnswerSlotState, LookTextBox("target", 1),
                                                              LookTextBox("answer", 1), LookTextBox("answer", 2),
                                                              LookTextBox("answer", 3), m_szQuestionAnswer);
    // The answer is logged as the child placed it: the judge's text holds only
    // whole parts ("0+0" for 2/4 + 2/4).
    PF_FractionAndIntMath::MATH_MixedNumber placed[3];
    for (int i = 0; i < 3; ++i) placed[i] = PF_FractionAndIntMath::GetTextBoxMathValue(LookTextBox("answer", i + 1));
    // Has to follow the judging call, which writes to the same buffer; in the other order the log
    // would get the judge's text.
    PF_FractionAndIntMath::PlacedAnswerText(m_szQuestionAnswer, sizeof(m_szQuestionAnswer), m_aAnswerSlotState, placed);
}

// First half of judging. An empty scale goes through phases 0, 1, 2, 5 and leaves the question
// open; otherwise 0, 3, 4 leads on to CheckAnswerWaitForVOToFinish.
void PreFlightState::CheckAnswer(math::Fixed)
{
    switch (m_iCheckPhase) {
        case 0: {
            int result[2];
            ComputeAnswer(result);
            // Every slot with a state above 0 counts as a value, so a slot in the fixed state 2 is
            // enough to get past the empty-scale reply.
            m_iCheckPhase = result[0] == 0 ? 1 : 3;
            break;
        }
        case 1:
            HostAnim("talk_02");
            SayVariant("MG_WEIGHT_CHAR_CONFIRM_EMPTY", VF_CONFIRM_EMPTY, 2, false, 0, false);
            if (!m_bDPadMode) PlayViewAnim("image_btn_confirm", "normal_confirm");
            // Both locks go while the line is still playing, so the child can place a value at
            // once. If that replaces this handler before phase 2, UpdateMain still returns the
            // host to idle.
            m_bTouchBusy = false;
            m_QMCanTouchScreen = true;
            m_iCheckPhase = 2;
            break;
        case 2:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                m_iCheckPhase = 5;
            }
            break;
        case 3:
            // AnimateScale uses this up when the tilt ends, so each confirmed answer gets one
            // result sound and later scale movements stay silent.
            m_bPlayScaleResultSound = true;
            if (m_bSayConfirmYes) {
                m_bSayConfirmYes = false;
                HostAnim("talk_02");
                SayVariant("MG_WEIGHT_CHAR_CONFIRM_YES", VF_CONFIRM_YES, 2, false, 0, false);
            }
            m_iCheckPhase = 4;
            break;
        case 4:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                SetGamePhase(&PreFlightState::CheckAnswerWaitForVOToFinish);
            }
            break;
        default:
            break;
    }
}

// Second half of judging: phase 0 starts the tilt, then a right answer goes through 1 and 2 to the
// transition, and a wrong one through 3 and 4 back to the same question.
void PreFlightState::CheckAnswerWaitForVOToFinish(math::Fixed)
{
    switch (m_iCheckPhase) {
        case 0: {
            if (VoicePlaying()) break;
            if (!m_bDPadMode) PlayViewAnim("image_btn_confirm", "normal_confirm");
            int result[2];
            ComputeAnswer(result);
            // The exact sum always gives one of the three verdicts.
            m_iScaleResult = result[1];
            // Verdict 0 is balance and leads to phase 1; 1 (target heavier) and 2 (answer heavier)
            // both lead to phase 3.
            m_iCheckPhase = result[1] == 0 ? 1 : 3;
            for (int i = 0; i < kAnswerSlots; ++i)
                for (int k = 0; k < 2; ++k) {
                    gui::View* v = m_aAnswerViews[i][k];
                    if (v == nullptr) continue;
                    v->m_cColor = gfx::Color4{math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
                    v->ColorChanged();
                }
            m_fScaleStepTimer = 0;
            m_iAnswerVOPhase = 11;
            // Phases 1 and 3 wait for AnimateScale to clear this, so the verdict is not acted on
            // before the scale has settled.
            m_bAnimateScale = true;
            if (GD() != nullptr) GD()->PlaySFXByID("MG_WEIGHT_SFX_SCALE1", true, false, -1, true);
            m_bTouchBusy = false;
            break;
        }
        case 1:
            if (!VoicePlaying() && !m_bAnimateScale) {
                GotCorrectAnswerAdmin();
                m_iCheckPhase = 2;
            }
            break;
        case 2:
            // The answer was recorded in phase 1, but the next question has to wait until the
            // spoken reaction is over.
            if (!VoicePlaying() && !m_bAnswerVOPending) {
                // Makes the target side the heavier one for the scene to come: the transition
                // resets the tilt to frame 0 and switches the animation on again with this result.
                m_iScaleResult = 1;
                m_bAnimateScale = true;
                m_iCheckPhase = 5;
                if (m_bConfirmEnabled) {
                    PlayViewAnim("image_btn_confirm", "normal_confirm");
                    if (View("view_btn_confirm")) View("view_btn_confirm")->TriggerEvent("disable", false, 1, -1);
                }
                SetGamePhase(&PreFlightState::DoneButtonClicked_TransitionNext);
            }
            break;
        case 3:
            // Also waits for the spoken reaction, so the hint does not talk over it.
            if (!VoicePlaying() && !m_bAnimateScale && !m_bAnswerVOPending) {
                GotWrongAnswerAdmin();
                m_iCheckPhase = 4;
            }
            break;
        case 4:
            if (!VoicePlaying()) {
                m_iCheckPhase = 5;
                // Reset before the direct call to WA_Hint_DeFlash, which normally gets a frame
                // time and is given 0 here. Only then may the child touch the screen for another
                // try.
                m_iHintPhase = 0;
                WA_Hint_DeFlash(math::Fixed(0));
                m_QMCanTouchScreen = true;
            }
            break;
        default:
            break;
    }
}

// The level manager hears of the answer; a move up to a tracked sublevel is logged and shown.
void PreFlightState::RecordAnswer(bool p_bCorrect)
{
    GameData* gd = GD();
    // With auto-levelling off no answer is assessed, not even the first one.
    if (m_bAutoLevellingOff) m_bAssessAnswer = false;
    m_iAbsoluteSubLevel = m_pLevelMgr->GetSublevelNum();
    // Sublevels count from 0 here and are passed counting from 1, so a question asked at sublevel
    // 0 is reported as 1.
    const eSublevelChange r =
        m_pLevelMgr->QuestionAnswered(p_bCorrect, "", m_szQuestionAnswer, m_iQuestionSubLevel + 1, m_bAssessAnswer);
    if (r != SUBLEVEL_UNCHANGED) {
        // Read again because the call above may have moved the level, and the name tested below
        // must be the new one.
        m_iAbsoluteSubLevel = m_pLevelMgr->GetSublevelNum();
        if (r == SUBLEVEL_UP) {
            const char* name = PF_Rules::SublevelName(m_iAbsoluteSubLevel);
            if (std::strcmp(name, "1.4") == 0) LogTracker(42);
            if (std::strcmp(name, "2.3") == 0) LogTracker(43);
            if (gd != nullptr) gd->ShowLevelUp();
        }
    }
}

void PreFlightState::GotCorrectAnswerAdmin()
{
    GameData* gd = GD();
    if (gd != nullptr) gd->GotCA(MG_BALANCE_SCALE);
    RecordAnswer(true);
    // Cleared only after RecordAnswer has passed it to the level manager.
    m_bAssessAnswer = false;
}

void PreFlightState::GotWrongAnswerAdmin()
{
    // One wrong answer rules out the badge given at the end of the visit.
    m_bNoWrongAnswerThisVisit = false;
    GameData* gd = GD();
    if (gd != nullptr) gd->GotWA(MG_BALANCE_SCALE);
    RecordAnswer(false);
    WrongAnswerAutoHint_New();
    m_bAssessAnswer = false;
}

// Leads from a right answer to what follows. With questions left the phases are 0, 1, 2, 3, 4; at
// the end of the visit they are 0, 5, 6. Both finish at 10, which matches no case.
void PreFlightState::DoneButtonClicked_TransitionNext(math::Fixed)
{
    GameData* gd = GD();
    switch (m_iTransitionPhase) {
        case 0:
            m_bAnimateScale = false;
            if (m_pScalesView != nullptr && m_pScalesView->m_pSprite != nullptr) m_pScalesView->m_pSprite->Stop();
            HostAnim("talk_02");
            // A question answered right has been asked, also when a hint, a
            // repeat or an early confirm cut the intro short before it could
            // start the question (and count it).
            if (!m_bQuestionCounted) {
                ++m_iQuestionsAsked;
                m_bQuestionCounted = true;
            }
            // With auto-levelling off the visit never ends by count, and questions go on in
            // sequence.
            if (m_iQuestionsAsked >= PF_Rules::QuestionsPerVisit(gd ? gd->m_iCurrentLeg : 1) && !m_bAutoLevellingOff) {
                if (m_bNoWrongAnswerThisVisit && gd != nullptr) gd->EarnBadge(static_cast<EBadgeID>(10));
                m_bVisitFinished = true;
                SayVariant("MG_WEIGHT_CHAR_OUTRO", VF_OUTRO, 3, false, 0, false);
                m_iTransitionPhase = 5;
            } else {
                SayVariant("MG_WEIGHT_CHAR_MORE_APPLE", VF_MORE, 3, false, 0, false);
                m_iTransitionPhase = 1;
            }
            break;
        case 1:
            if (!VoicePlaying()) {
                SayVariant("MG_WEIGHT_CHAR_Q_NEXT_", VF_NEXT, 3, false, 0, false);
                m_iTransitionPhase = 2;
            }
            break;
        case 2:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                fe::Manager::FadeOut(kHalfSecond, math::Fixed(0), math::Fixed(0), math::Fixed(0), false);
                m_iTransitionPhase = 3;
            }
            break;
        case 3:
            // The scale and the question change only when the screen is fully faded out, so the
            // child never sees a half-built scene.
            if (fe::Manager::IsFadedOut()) {
                if (m_pScalesView != nullptr && m_pScalesView->m_pSprite != nullptr) {
                    m_pScalesView->m_pSprite->SetAnim("scale_tilt", false);
                    m_pScalesView->m_pSprite->SetFrame(0, false);
                    m_pScalesView->m_pSprite->Stop();
                }
                // The counter is reset along with the sprite's frame; otherwise AnimateScale would
                // jump back to the old tilt.
                m_iScaleTiltFrame = 0;
                m_bAnimateScale = true;
                SetupQuestionSceneOnly();
                fe::Manager::FadeIn(kHalfSecond, false);
                m_iTransitionPhase = 4;
            }
            break;
        case 4:
            if (fe::Manager::IsFadedIn()) {
                m_iTransitionPhase = 10;
                // Must be cleared before SetupQuestion, which would otherwise take the new
                // question as already counted.
                m_bQuestionCounted = false;
                SetupQuestion();
            }
            break;
        case 5:
            if (!VoicePlaying()) {
                HostAnim("idle_02");
                PlayerAnim("talk_02");
                SayVariant("MG_WEIGHT_CHAR_CA_", VF_CA_PLAYER, 2, true, gd ? gd->GetThemeIDForAssets() : 1, false);
                m_iTransitionPhase = 6;
            }
            break;
        case 6:
            if (!VoicePlaying()) {
                m_iTransitionPhase = 10;
                m_QMCanTouchScreen = true;
                FinishVisit();
            }
            break;
        default:
            break;
    }
}

void PreFlightState::FinishVisit()
{
    // May be reached from a touch release and from the end of the transition; the flag lets the
    // minigame be counted and left only once.
    if (m_bActivityEnded) return;
    PlayerAnim("idle_02");
    m_bActivityEnded = true;
    // Stops UpdateMain from running the phase handler any further.
    m_bGamePhaseEnabled = false;
    if (CLogger::m_pInstance != nullptr) {
        CLogger::m_pInstance->m_iActivityExitReason = 1;
        CLogger::m_pInstance->LogGadgetStop();
    }
    if (GD() != nullptr) {
        GD()->PlayedMinigame(MG_BALANCE_SCALE);
        GD()->NextLevel(this);
    }
}

// The frame's work in order: phase handler, sprites, scale, spoken reaction, attached objects. As
// the handler runs first, a tilt it starts already moves in the same frame.
void PreFlightState::UpdateMain(math::Fixed p_fDt)
{
    GameData* gd = GD();
    if (m_bGamePhaseEnabled && m_pGamePhase != nullptr) (this->*m_pGamePhase)(p_fDt);
    if (!VoicePlaying()) {
        // Catches every talk animation left running after its voice line, also when the phase that
        // should have ended it was replaced.
        if (m_pHostSprite != nullptr && std::strcmp(m_pHostSprite->m_currAnim.GetName(), "talk_02") == 0)
            m_pHostSprite->SetAnim("idle_02", false);
        if (m_pPlayerSprite != nullptr && std::strcmp(m_pPlayerSprite->m_currAnim.GetName(), "talk_02") == 0)
            m_pPlayerSprite->SetAnim("idle_02", false);
    }
    m_fAmbientTimer += p_fDt;
    if (m_fAmbientTimer >= kAmbientSeconds) {
        if (gd != nullptr) gd->PlaySFXByID("MG_WEIGHT_SFX", true, false, -1, true);
        m_fAmbientTimer = 0;
    }
    // Confirm flash while exactly the needed values lie on the pan.
    if (!m_bConfirmFlashing && m_iNumAnswersPlaced == m_iNumAnswersNeeded && m_iNumAnswersNeeded > 0) {
        PlayViewAnim("image_btn_confirm", "flash_confirm");
        m_bConfirmFlashing = true;
    } else if (m_bConfirmFlashing && m_iNumAnswersPlaced < m_iNumAnswersNeeded) {
        PlayViewAnim("image_btn_confirm", "normal_confirm");
        m_bConfirmFlashing = false;
    }
    // Comes after the phase handler, so a drag ended there is not moved again. The offsets place
    // the view relative to the pointer and depend on screen mode and on whether its name contains
    // "pile".
    if (m_pSelectedObjView != nullptr) {
        const bool pile = std::strstr(m_pSelectedObjView->GetName(), "pile") != nullptr;
        const math::Fixed px(io::Input::s_iPointerX), py(io::Input::s_iPointerY);
        math::Vec2D p;
        if (gd != nullptr && gd->m_iScreenMode == 2)
            p = math::Vec2D(px - math::Fixed(pile ? 15 : 50), py - math::Fixed(50));
        else
            p = math::Vec2D(px - (pile ? math::Fixed::FromRaw(460800) : math::Fixed::FromRaw(1536000)),
                            py - math::Fixed::FromRaw(1485483));
        m_pSelectedObjView->SetPos(p);
    }
    if (m_pPlayerSprite != nullptr && gd != nullptr && gd->m_iScreenMode != 0) m_pPlayerSprite->Update(p_fDt);
    if (m_fInactivityTimer >= kInactivitySeconds) {
        PlayViewAnim("image_btn_confirm", "flash_confirm");
        // Reset at once, or the question would be started again on every frame.
        m_fInactivityTimer = 0;
        SetGamePhase(&PreFlightState::ReadOutQuestion);
    }
    if (m_pHostSprite != nullptr) m_pHostSprite->Update(p_fDt);
    if (m_bAnimateScale) AnimateScale(p_fDt);
    if (m_bAnswerVOPending) AnimateScaleEndPlayAnswerVO(p_fDt);
    AttachAllMovingObjects();
}

// Steps the tilt by hand towards the side given by m_iScaleResult; when StepScaleFrame reports the
// end, it starts a wobble and, for a confirmed answer, the reaction.
void PreFlightState::AnimateScale(math::Fixed p_fDt)
{
    vornak::Sprite* scale = m_pScalesView ? m_pScalesView->m_pSprite : nullptr;
    bool ended = false;
    // A call either steps the frame or adds time, so the tilt moves one frame at a time even after
    // a long frame.
    if (m_fScaleStepTimer > kScaleStepRaw) {
        m_fScaleStepTimer = 0;
        m_iScaleTiltFrame = PF_Rules::StepScaleFrame(m_iScaleTiltFrame, m_iScaleResult, ended);
    } else {
        m_fScaleStepTimer += p_fDt;
    }
    if (scale != nullptr) {
        if (std::strcmp(scale->m_currAnim.GetName(), "scale_tilt") != 0) scale->SetAnim("scale_tilt", false);
        // Only the copy given to the sprite is limited to 0 to 99; the counter itself is left as
        // StepScaleFrame returned it.
        int frame = m_iScaleTiltFrame;
        if (frame < 0) frame = 0;
        if (frame > 99) frame = 99;
        scale->SetFrame(frame, false);
        // Keeps the sprite from playing on by itself, since its frame is set here. The wobble at
        // the end needs Start again for the same reason.
        scale->Stop();
    }
    if (ended) {
        m_bAnimateScale = false;
        if (scale != nullptr) {
            // The resting frame picks the wobble: 0 is down on the left, the target's side, 99 is
            // down on the right, and a balanced scale rests in between.
            if (m_iScaleTiltFrame <= 0)
                scale->SetAnim("scale_wobble_left", false);
            else if (m_iScaleTiltFrame >= 99)
                scale->SetAnim("scale_wobble_right", false);
            else
                scale->SetAnim("scale_wobble_centre", false);
            scale->Start();
        }
        if (m_bPlayScaleResultSound) {
            m_bPlayScaleResultSound = false;
            // Makes UpdateMain run AnimateScaleEndPlayAnswerVO in this same frame, and holds back
            // the judging phases that wait for the reaction.
            m_bAnswerVOPending = true;
            if (m_iScaleResult == 0) {
                PlaySFX("h_ZELM_CorrectAnswerSfx_6");
                HostAnim("correct_01");
                m_iAnswerVOPhase = 0;
                DebugPrintf("\nUpdateMain: Correct answer detected\n");
            } else {
                PlaySFX("h_ZELM_WrongAnswerSfx_6");
                HostAnim("incorrect_01");
                // The starting phase of the reaction depends on the verdict: balanced starts at 0,
                // target heavier at 2 and answer heavier at 4.
                m_iAnswerVOPhase = m_iScaleResult == 1 ? 2 : 4;
            }
        }
    }
    if (scale != nullptr) scale->Update(p_fDt);
}

}  // namespace zoq
