// Reading a question aloud while its pictures build, the help after a wrong
// answer, the hints and the idle prompt.
#include "data/GameData.h"
#include "WordProblemState.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_VornakSprite.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

// Steps of a reading past its end: the follow-ups, and the stop after a hint.
const int kReadFirstFollowUp = 20;
const int kReadSecondFollowUp = 30;
// A reading at this step stays idle, because the readers pass only steps from 20 to 98 on to
// ReaderEnd.
const int kReadStopped = 99;

}  // namespace

// The number becomes part of the line's name, so 7 is spoken as MG_DAT_NUM_7. The prefix takes 11
// of the 19 usable characters, which leaves room for 8 digits.
void WordProblemState::ReadNumber(int p_iNumber)
{
    char sz[20];
    str::print(sz, sizeof sz, "MG_DAT_NUM_%d", p_iNumber);
    Voice(sz, true);
}

// Keeps both numbers of a bubble's equation in m_iOperand1 and m_iOperand2, where the readers pick
// them up, and returns the second. For 3+4=7 they are 3 and 4.
int WordProblemState::ExtractValuesFromTextboxToBeRead(int p_iBubble)
{
    const WP_Equation eq = WP_ParseEquation(AnswerText(p_iBubble));
    m_iOperand1 = eq.m_iFirst;
    m_iOperand2 = eq.m_iSecond;
    return m_iOperand2;
}

// Undoes what hint level 3 in PlayHint changed for the demonstration. The texts and hidden flags
// must have been saved there first, since they are copied back without a check.
void WordProblemState::SetSceneBackToOriginalSateBeforeHint3()
{
    for (int b = 0; b < BUBBLES; ++b) {
        if (m_lAnswerTextBoxes[b] != nullptr) m_lAnswerTextBoxes[b]->SetText(m_lSavedAnswerTexts[b]);
        m_abBubbleHidden[b] = m_abSavedBubbleHidden[b];
    }
}

// Plays the lines that lead up to a reading, in steps 0, 1 and 6, then calls ReadQuestion. The
// timer is not cleared between steps 0 and 1: it is already above 0.8, so step 1 waits less than
// 0.2 more after the voice ends, not a full 1.
void WordProblemState::ReadBanter(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    switch (m_iBanterStep) {
        case 0:
            if (VoicePlaying()) return;
            if (m_fPhaseTimer <= math::Fixed(0.8f)) {
                m_fPhaseTimer += p_fDt;
                return;
            }
            HostAnim("talk_02");
            // Without GameData or a setup line the step still moves on, so the talk continues
            // after a silent gap.
            if (gd != nullptr && WP_SetupLine(m_szLine, sizeof m_szLine, gd->m_iThemeID, gd->m_iCurrentLeg))
                Voice(m_szLine);
            m_iBanterStep = 1;
            break;
        case 1:
            if (VoicePlaying()) return;
            if (m_fPhaseTimer < math::Fixed(1)) {
                m_fPhaseTimer += p_fDt;
                return;
            }
            HostAnim("idle_02");
            m_fPhaseTimer = 0;
            Voice("MG_WORD_CHAR_INTRO2_NARR1");
            m_iBanterStep = 6;
            break;
        case 6:
            if (VoicePlaying()) {
                m_fPhaseTimer += p_fDt;
                return;
            }
            m_iBanterStep = 7;
            ReadQuestion(p_fDt);
            break;
        default:
            break;
    }
}

// Prepares a reading and installs the sublevel's reader as the next phase. The operands come from
// the correct bubble, so its text must be in place before the call. Answers stay blocked until
// ReaderEnd allows them.
void WordProblemState::ReadQuestion(math::Fixed)
{
    ClearVisuals(-1);
    ExtractValuesFromTextboxToBeRead(m_iCorrectBubble);
    m_bCanAnswer = false;
    m_iReadStep = 0;
    DebugPrintf("\n IN ReadQuestion - CanTouchScreen FALSE \n");
    // The reader of each sublevel's questions; another index reads as an addition.
    static const QuestionPhase kReaders[] = {
        &WordProblemState::ReadAddQuestion,      &WordProblemState::ReadSubtractQuestion,
        &WordProblemState::ReadAddQuestion,      &WordProblemState::ReadSubtractQuestion,
        &WordProblemState::ReadMultiplyQuestion, &WordProblemState::ReadDivideQuestion,
        &WordProblemState::ReadQtyQuestion,      &WordProblemState::ReadQtyPercentageQuestion,
    };
    const int i = m_iCurrSubLevelIndex;
    const bool bKnown = i >= 0 && i < static_cast<int>(sizeof kReaders / sizeof kReaders[0]);
    SetQuestionPhase(bKnown ? kReaders[i] : &WordProblemState::ReadAddQuestion);
}

// Sublevel 2 comes here as well, and sublevel 3 goes to the subtraction reader, so they speak the
// lines of records 0 and 1.
void WordProblemState::ReadAddQuestion(math::Fixed)
{
    RunEquationReader(0);
}

void WordProblemState::ReadSubtractQuestion(math::Fixed)
{
    RunEquationReader(1);
}

void WordProblemState::ReadMultiplyQuestion(math::Fixed)
{
    RunEquationReader(4);
}

void WordProblemState::ReadDivideQuestion(math::Fixed)
{
    RunEquationReader(5);
}

void WordProblemState::ReadQtyQuestion(math::Fixed)
{
    RunQtyReader(false);
}

void WordProblemState::ReadQtyPercentageQuestion(math::Fixed)
{
    RunQtyReader(true);
}

// Each call does at most one step: a break moves on to the next step, while a return keeps the
// current one. The numbers are spoken twice, first in steps 0 to 4 and again in steps 6 to 10,
// where the pictures are built alongside them.
void WordProblemState::RunEquationReader(int p_iRecord)
{
    const WP_ReaderLines* pLines = WP_ReaderForRecord(p_iRecord);
    if (pLines == nullptr) return;
    const int A = m_iOperand1;
    const int B = m_iOperand2;
    // Every bubble but the one taken away.
    auto forBubbles = [this](int p_iPart) {
        for (int b = 0; b < BUBBLES; ++b)
            if (b != m_iRemovedBubble) BuildGuiPartBasedOnTextbox(b, p_iPart, true);
    };
    if (m_iReadStep >= kReadFirstFollowUp) {
        if (m_iReadStep < kReadStopped) ReaderEnd(false, false);
        return;
    }
    // Steps 8 and 10 act without waiting for the voice.
    if (m_iReadStep != 8 && m_iReadStep != 10 && VoicePlaying()) return;
    switch (m_iReadStep) {
        case 0:
            Voice(pLines->m_szOpening);
            break;
        case 1:
            ReadNumber(A);
            break;
        case 2:
            Voice(A == 1 ? pLines->m_szAfterAIsOne : pLines->m_szAfterA);
            m_fReadTimer = 0;
            break;
        case 3:
            ReadNumber(B);
            break;
        case 4:
            Voice(B == 1 ? pLines->m_szAfterBIsOne : pLines->m_szAfterB);
            break;
        case 5:
            Voice("MG_WORD_DAT_WHICH_EQATION_ALL");
            for (int b = 0; b < BUBBLES; ++b)
                if (b != m_iRemovedBubble) BubbleAppear(b);
            BubbleAppear(3);
            break;
        case 6:
            ReadNumber(A);
            forBubbles(0);
            break;
        case 7:
            Voice(pLines->m_szOperator);
            m_fReadTimer = 0;
            break;
        case 8:
            // The delay counts from the operator's line, requested in step 7. With a delay of 0.5
            // and frames of 0.2, the timer reads 0, 0.2 and 0.4 on three waiting calls, and the
            // sign is built on the fourth, at 0.6.
            if (m_fReadTimer <= math::Fixed(pLines->m_fSignDelay)) {
                m_fReadTimer += m_fDtForPhase;
                return;
            }
            forBubbles(1);
            break;
        case 9:
            ReadNumber(B);
            break;
        case 10:
            // With no voice check on this step, the pictures for B come on the call after its
            // number was requested, not after it has been spoken.
            forBubbles(2);
            if (pLines->m_bAnswerDuringB) {
                // Multiplication takes answers while B is still being spoken.
                ReaderEnd(false, false);
                return;
            }
            break;
        case 11:
            ReaderEnd(false, false);
            // ReaderEnd has set the step itself, so the increment below must be skipped. It would
            // turn 20 into 21, and the first follow-up would lose its spoken line.
            return;
        default:
            return;
    }
    ++m_iReadStep;
}

// Works like RunEquationReader, but waits for the voice at each reading step, so step 3 only
// passes one call. Its pictures are parts 4 and 5 of a bubble. In these sublevels a wrong bubble
// is marked in m_abBubbleHidden, not in m_iRemovedBubble.
void WordProblemState::RunQtyReader(bool p_bPercent)
{
    if (m_iReadStep >= kReadFirstFollowUp) {
        if (m_iReadStep < kReadStopped) ReaderEnd(true, p_bPercent);
        return;
    }
    if (VoicePlaying()) return;
    switch (m_iReadStep) {
        case 0:
            Voice("MG_WORD_DAT_INTRO_HADBAGWITH");
            for (int b = 0; b <= 3; ++b) BubbleAppear(b);
            break;
        case 1:
            ReadNumber(m_iOperand1);
            for (int b = 0; b < BUBBLES; ++b) BuildGuiPartBasedOnTextbox(b, 4, true);
            break;
        case 2:
            Voice("MG_WORD_DAT_QTY_Q1_1");
            break;
        case 3:
            break;
        case 4: {
            const WP_QtyWord* pWord =
                WP_FindQtyWord(m_iCurrSubLevelIndex, m_lWPQuestions[m_iQuestionIndex].m_lDescriptions[0]);
            if (pWord != nullptr) Voice(pWord->m_szReadLine);
            break;
        }
        case 5:
            for (int b = 0; b < BUBBLES; ++b) BuildGuiPartBasedOnTextbox(b, 5, true);
            Voice("MG_WORD_DAT_QTY_Q1_2", !p_bPercent);
            break;
        case 6:
            ReaderEnd(true, p_bPercent);
            return;
        default:
            return;
    }
    ++m_iReadStep;
}

// The end of a reading and the follow-ups after a first or second wrong
// answer; the reader calls it at its last step and for every follow-up step.
void WordProblemState::ReaderEnd(bool p_bQty, bool p_bPercent)
{
    const bool bQtyWords = p_bQty && !p_bPercent;
    // The follow-up steps 20 to 22 and 30 return from inside the switch. A reading that has just
    // ended is at a step below 20, so it takes the default and reaches the code below, which picks
    // what follows.
    switch (m_iReadStep) {
        case kReadFirstFollowUp:
            if (VoicePlaying()) return;
            Voice("MG_WORD_CHAR_WA3_NARR");
            m_fPhaseTimer = 0;
            m_iReadStep = kReadFirstFollowUp + 1;
            return;
        case kReadFirstFollowUp + 1:
            if (m_fPhaseTimer < math::Fixed(1)) {
                m_fPhaseTimer += m_fDtForPhase;
                return;
            }
            // The range check guards the array, since m_iSelectedBubble can be -1. Only a first
            // wrong answer hides its bubble here.
            if (m_iSelectedBubble >= 0 && m_iSelectedBubble < BUBBLES && m_iWA_Count == 1)
                m_abBubbleHidden[m_iSelectedBubble] = true;
            MoveDpadOffGoneBubble();
            m_iReadStep = kReadFirstFollowUp + 2;
            return;
        case kReadFirstFollowUp + 2:
            if (VoicePlaying()) return;
            m_QuestionPhase.m_bEnabled = false;
            m_iSelectedBubble = -1;
            m_iReadStep = kReadStopped;
            return;
        case kReadSecondFollowUp:
            if (VoicePlaying()) return;
            Voice("MG_WORD_CHAR_WA_TRYTHIS");
            m_QuestionPhase.m_bEnabled = false;
            m_iReadStep = 0;
            // The bubbles go back to normal before the correct one starts to flash; in the other
            // order the loop would replace the flashing look.
            for (int b = 0; b < BUBBLES; ++b)
                if (b != m_iRemovedBubble) BubbleAnim(b, "normal_bubble");
            if (m_iCorrectBubble != m_iRemovedBubble) BubbleAnim(m_iCorrectBubble, "flash_bubble");
            return;
        default:
            break;
    }
    m_bCanAnswer = true;
    if (!p_bQty) {
        const WP_ReaderLines* pLines = WP_ReaderForRecord(m_iCurrSubLevelIndex);
        if (pLines != nullptr && pLines->m_szEndLine != nullptr) DebugPrintf("%s", pLines->m_szEndLine);
    } else if (!m_bTutorialHintMark) {
        Voice("MG_WORD_CHAR_INTRO2_NARR2", p_bPercent);
    }
    // PlayHint sets this mark at level 1. A marked reading stops at step 99 and gets no follow-up,
    // whatever the count of wrong answers.
    if (m_bTutorialHintMark) {
        m_bTutorialHintMark = false;
        m_iReadStep = kReadStopped;
        return;
    }
    if (!bQtyWords) m_bHintKeyEnabled = true;
    // One wrong answer leads to step 20 and two lead to step 30. With another count, or when a
    // repeat was requested, the phase is switched off and the step returns to 0.
    if (m_iWA_Count == 1 && !m_bRepeatRequested) {
        m_iReadStep = kReadFirstFollowUp;
    } else if (m_iWA_Count == 2 && !m_bRepeatRequested) {
        m_iReadStep = kReadSecondFollowUp;
    } else {
        m_QuestionPhase.m_bEnabled = false;
        m_iReadStep = 0;
        if (!bQtyWords) m_bRepeatRequested = false;
    }
}

// Step 0 counts the wrong answer and picks the route: the first goes to step 1, the second to step
// 7 and later ones to step 8. The first two routes end in ReadQuestion, whose reader uses
// m_iWA_Count to choose its follow-up. The last one gives the answer and moves on to
// ClearThoughtClouds.
void WordProblemState::PlayWA_VO(math::Fixed p_fDt)
{
    const WP_QtyWord* pWord = WP_FindQtyWord(m_iCurrSubLevelIndex, m_lWPQuestions[m_iQuestionIndex].m_lDescriptions[0]);
    switch (m_iWAStep) {
        case 0:
            if (m_iWAVariation == 0) {
                m_iWAVariation = 1;
                Voice("MG_WORD_CHAR_WA2_NARR", true);
            } else {
                m_iWAVariation = 0;
                Voice("MG_ORCHARD_CHAR_STG2_WA_A1", true);
            }
            m_fPhaseTimer = 0;
            ++m_iWA_Count;
            DebugPrintf("\nm_iWA_Count = %d\n", m_iWA_Count);
            m_iWAStep = m_iWA_Count == 1 ? 1 : m_iWA_Count == 2 ? 7 : 8;
            break;
        case 1:
            if (VoicePlaying()) return;
            // In equation sublevels the wrong bubble is left out of the next reading, which step 6
            // starts. The other sublevels go through steps 4 and 5, where the bubble is hidden.
            if (m_iCurrSubLevelIndex < WP_RECORD_QTY) {
                m_iRemovedBubble = m_iSelectedBubble;
                m_iWAStep = 6;
            } else {
                if (pWord != nullptr) Voice(pWord->m_szWrongLine);
                m_iWAStep = 4;
            }
            break;
        case 4:
            if (VoicePlaying()) return;
            m_iWAStep = 5;
            m_fPhaseTimer = 0;
            if (m_bRepeatRequested)
                m_bRepeatRequested = false;
            else
                Voice("MG_WORD_CHAR_WA3_NARR");
            break;
        case 5:
            if (m_fPhaseTimer < math::Fixed(1)) {
                m_fPhaseTimer += p_fDt;
                return;
            }
            m_iWAStep = 6;
            m_fPhaseTimer = 0;
            if (m_iSelectedBubble >= 0 && m_iSelectedBubble < BUBBLES && m_iWA_Count == 1)
                m_abBubbleHidden[m_iSelectedBubble] = true;
            MoveDpadOffGoneBubble();
            ReadQuestion(p_fDt);
            break;
        case 6:
            if (VoicePlaying()) return;
            HostAnim("idle_02");
            // The phase is switched off before ReadQuestion installs the reader; done afterwards,
            // this would switch off the new reader.
            m_QuestionPhase.m_bEnabled = false;
            ReadQuestion(p_fDt);
            break;
        case 7:
            if (VoicePlaying()) return;
            m_QuestionPhase.m_bEnabled = false;
            ReadQuestion(p_fDt);
            break;
        case 8:
            if (VoicePlaying()) return;
            Voice("MG_WORD_NA_THISISANSWER");
            m_iWAStep = 9;
            m_fPhaseTimer = 0;
            for (int b = 0; b < BUBBLES; ++b)
                if (b != m_iRemovedBubble) BubbleAnim(b, "normal_bubble");
            if (m_iSelectedBubble != m_iRemovedBubble) BubbleAnim(m_iCorrectBubble, "select_bubble");
            break;
        case 9:
            if (VoicePlaying()) return;
            // The timer starts at 0, so at least one more call passes after the voice has ended.
            if (m_fPhaseTimer < math::Fixed(0.01f)) {
                m_fPhaseTimer += p_fDt;
                return;
            }
            m_bShowAnswerAfterWrong = true;
            m_iOutroStep = 0;
            m_fPhaseTimer = 0;
            SetQuestionPhase(&WordProblemState::ClearThoughtClouds);
            break;
        default:
            break;
    }
}

// The hints take turns: level 1 plays the picture tutorial, level 2 leads to a new reading, and
// level 3 replays the demonstration and goes back to 1. ReadHint3 relies on the cleared
// m_iReadStep, which it uses as its own counter.
void WordProblemState::PlayHint(math::Fixed)
{
    m_iReadStep = 0;
    switch (m_iHintLevel) {
        case 1:
            m_iHintLevel = 2;
            m_bTutorialHintMark = true;
            m_bTutorialActive = true;
            SetQuestionPhase(&WordProblemState::DynamicTutorial);
            break;
        case 2:
            m_iHintLevel = 3;
            SetQuestionPhase(&WordProblemState::ReadHint3);
            break;
        case 3:
            m_iHintLevel = 1;
            for (int b = 0; b < BUBBLES; ++b) {
                // Text and hidden flag are saved before they change, because the demonstration
                // writes its own sums into the boxes and needs the bubbles unhidden.
                str::cpy(m_lSavedAnswerTexts[b], sizeof m_lSavedAnswerTexts[b], AnswerText(b));
                m_abSavedBubbleHidden[b] = m_abBubbleHidden[b];
                m_abBubbleHidden[b] = false;
            }
            // An index of 0 or more tells ReadHowToPlay to return to the question at its end.
            m_iHowToPlayReplayQuestion = m_iQuestionIndex;
            m_iRemovedBubble = -1;
            m_bCanAnswer = false;
            m_iHowToPlayStep = 0;
            SetQuestionPhase(&WordProblemState::ReadHowToPlay);
            break;
        default:
            break;
    }
}

// Needs two calls with the voice quiet, the first of which only sets the step. The tutorial mark
// must be off before the reading, or ReaderEnd would stop it without its follow-ups.
void WordProblemState::ReadHint3(math::Fixed)
{
    if (VoicePlaying()) return;
    if (m_iReadStep == 0) {
        m_iReadStep = 1;
        return;
    }
    m_bTutorialHintMark = false;
    m_iReadStep = 0;
    SetQuestionPhase(&WordProblemState::ReadQuestion);
}

// Speaks two lines while the bubbles flash, then restores their looks and switches the phase off.
// The step stays at 2, so it must be set to 0 before the prompt can play again.
void WordProblemState::PlayHintVO(math::Fixed)
{
    if (VoicePlaying()) return;
    switch (m_iIdlePromptStep) {
        case 0:
            m_iIdlePromptStep = 1;
            Voice("MG_WORD_CHAR_IDLE_NARR1");
            for (int b = 0; b < BUBBLES; ++b)
                if (b != m_iRemovedBubble) BubbleAnim(b, "flash_bubble");
            break;
        case 1:
            m_iIdlePromptStep = 2;
            Voice("MG_WORD_CHAR_IDLE_NARR2");
            break;
        default:
            for (int b = 0; b < BUBBLES; ++b)
                if (b != m_iRemovedBubble) BubbleAnim(b, "normal_bubble");
            // The loop has also reset the chosen bubble, so its selected look is put back last.
            if (m_iSelectedBubble >= 0 && m_iSelectedBubble < BUBBLES && m_iSelectedBubble != m_iRemovedBubble)
                BubbleAnim(m_iSelectedBubble, "select_bubble");
            m_QuestionPhase.m_bEnabled = false;
            break;
    }
}

}  // namespace zoq
