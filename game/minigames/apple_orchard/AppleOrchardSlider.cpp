// The apple-orchard part A: the five-position slider of probability words,
// its question, answers, hints and the first-time how-to-play.
#include <cstdlib>

#include "AppleOrchardState.h"
#include "data/GameData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "minigames/MinigameCommon.h"

namespace zoq {

// The slider slots' looks, emptiest apple first.
const char* const AppleOrchardState::kSlotNormal[AppleOrchardState::SLOTS] = {
    "normal_apple_empty", "normal_apple_quarter", "normal_apple_half", "normal_apple_threequarter",
    "normal_apple_full"};
// The three tables share one index, 0 to 4 from empty to full, so a position's normal, flashing
// and selected looks must stay in the same place in each.
const char* const AppleOrchardState::kSlotFlash[AppleOrchardState::SLOTS] = {
    "flash_apple_empty", "flash_apple_quarter", "flash_apple_half", "flash_apple_threequarter", "flash_apple_full"};
const char* const AppleOrchardState::kSlotSelect[AppleOrchardState::SLOTS] = {
    "select_apple_empty", "select_apple_quarter", "select_apple_half", "select_apple_threequarter",
    "select_apple_full"};

// Returns the shown positions to their normal look and enables the slider again. Hidden positions
// are left alone.
void AppleOrchardState::SetAllSliderSlotNormalAnim()
{
    for (int k = 0; k < SLOTS; ++k)
        if (m_lSlotShown[k]) PlayAnim(m_lSlots[k], kSlotNormal[k]);
    if (m_pSlider != nullptr) m_pSlider->Enable();
}

// Gives an empty string, not null, for an index out of range, a hidden position or a missing text
// box, so callers can use the result without a check.
const char* AppleOrchardState::ShownWord(int p_iSlot) const
{
    if (p_iSlot < 0 || p_iSlot >= SLOTS || !m_lSlotShown[p_iSlot] || m_lSlotTexts[p_iSlot] == nullptr) return "";
    const char* sz = m_lSlotTexts[p_iSlot]->GetText();
    return sz != nullptr ? sz : "";
}

// Does nothing for the positions for which ShownWord gives an empty string because they are out of
// range, hidden or without a text box. A null word clears the text.
void AppleOrchardState::ShowWord(int p_iSlot, const char* p_szWord)
{
    if (p_iSlot < 0 || p_iSlot >= SLOTS || !m_lSlotShown[p_iSlot] || m_lSlotTexts[p_iSlot] == nullptr) return;
    m_lSlotTexts[p_iSlot]->SetText(p_szWord != nullptr ? p_szWord : "");
}

// Takes a position counted from 1, unlike the array indexes: FlashSlot(5) flashes index 4. Values
// outside 1 to 5 do nothing, so a correct slot of -1, passed as -1 + 1 = 0, flashes nothing.
void AppleOrchardState::FlashSlot(int p_iPosition)
{
    if (p_iPosition >= 1 && p_iPosition <= SLOTS) PlayAnim(m_lSlots[p_iPosition - 1], kSlotFlash[p_iPosition - 1]);
}

// Speaks a position's word and shows it selected. Both a player's touch and the automatic walk in
// PlaySliderHint1 come through here; just the touch raises m_bCheckAfterWord, so the walk never
// leads to an answer check.
void AppleOrchardState::SliderSlotTouched(int p_iSlot)
{
    if (p_iSlot < 0 || p_iSlot >= SLOTS) return;
    SetAllSliderSlotNormalAnim();
    // The word is copied because trimming changes the text in place, and the text box should keep
    // what it holds.
    char szWord[64] = "";
    if (m_lSlotTexts[p_iSlot] != nullptr) str::cpy(szWord, sizeof szWord, m_lSlotTexts[p_iSlot]->GetText());
    str::trim(szWord);
    if (m_lSlotShown[p_iSlot]) {
        // The lookup counts positions from 1. A word without recorded lines gives null; the
        // position is then silent but still shown as selected.
        const AO_WordLines* pLines = AO_FindWordLines(p_iSlot + 1, szWord);
        if (pLines != nullptr) Voice(m_bSliderHintMode ? pLines->m_szHintLine : pLines->m_szWordLine);
        PlayAnim(m_lSlots[p_iSlot], kSlotSelect[p_iSlot]);
    }
    if (m_bCheckAfterWord) {
        // Lowered at once so that it serves a single touch. Left raised, the next walk over the
        // slider would be taken for an answer.
        m_bCheckAfterWord = false;
        SetStep(&AppleOrchardState::ClickOnSliderSlotWaitToCheckAnswer);
    }
}

// Lowers m_bRepeating before the reading step starts, which lets that step slide the slider in for
// a new question.
void AppleOrchardState::ReadQuestion(math::Fixed)
{
    m_bRepeating = false;
    SetStep(&AppleOrchardState::ReadSliderQuestion);
}

// Reads the question, brings the slider in if needed and then hands over to the walk that speaks
// the words.
void AppleOrchardState::ReadSliderQuestion(math::Fixed)
{
    switch (m_iStep) {
        case 0: {
            m_bInputAllowed = false;
            m_bRepeatAllowed = true;
            m_fStepTimer = 0;
            // In hint mode the question itself is not spoken; the walk that follows speaks the
            // hint lines instead of the plain words.
            if (!m_bSliderHintMode) {
                char szType[16];
                str::cpy(szType, sizeof szType, m_lAOQuestions[m_iQuestionIndex].m_sQuestionType);
                str::trim(szType);
                if (str::icmp(szType, "red") == 0) Voice("MG_ORCHARD_CHAR_STG1_Q1");
                if (str::icmp(szType, "green") == 0) Voice("MG_ORCHARD_CHAR_STG1_Q2");
            }
            ++m_iStep;
            break;
        }
        case 1:
            if (!StepWait(math::Fixed(1), true)) return;
            // A repeat finds the slider already in place, and m_bSliderIn also guards against
            // sliding it in twice.
            if (!m_bRepeating && !m_bSliderIn) {
                Slide(m_pSlider, true);
                m_bSliderIn = true;
            }
            m_fStepTimer = 0;
            ++m_iStep;
            break;
        case 2:
            if (!StepWait(math::Fixed(0.2f), true)) return;
            // Input opens before the walk begins, so a touch can interrupt it: the touch sets its
            // own step in place of the walk.
            m_bInputAllowed = m_bHintAllowed = true;
            m_iSliderWalkSlot = 0;
            SetStep(&AppleOrchardState::PlaySliderHint1);
            break;
        default:
            break;
    }
}

// Handles at most one position per run and keeps its place in m_iSliderWalkSlot, which must be 0
// when the walk starts. With positions 0, 2 and 4 shown, it speaks those three and passes over 1
// and 3 without a wait.
void AppleOrchardState::PlaySliderHint1(math::Fixed)
{
    if (m_iSliderWalkSlot >= SLOTS) {
        m_bHintAllowed = true;
        // Hint mode lasts for one walk; the next touch or repeat speaks the plain word lines
        // again.
        m_bSliderHintMode = false;
        m_iSliderWalkSlot = 0;
        m_StepFunctor.m_bEnabled = false;
        return;
    }
    const int k = m_iSliderWalkSlot;
    if (!m_lSlotShown[k]) {
        m_fStepTimer = 0;
        ++m_iSliderWalkSlot;
        return;
    }
    if (!StepWait(math::Fixed(1), false)) return;
    SetAllSliderSlotNormalAnim();
    SliderSlotTouched(k);
    // Has to follow SliderSlotTouched, which plays the selected look; in the other order the flash
    // would be replaced straight away.
    PlayAnim(m_lSlots[k], kSlotFlash[k]);
    ++m_iSliderWalkSlot;
}

void AppleOrchardState::ClickOnSliderSlotWaitToCheckAnswer(math::Fixed p_fDt)
{
    if (VoicePlaying()) return;
    // The step is switched off before the check because CheckAnswer normally chooses a new one.
    // Doing it afterwards would stop that new step.
    m_StepFunctor.m_bEnabled = false;
    CheckAnswer(p_fDt);
}

// Moves from the slider to the apple tree after a right answer: praise, the slider out, the shelf
// in, then the instruction.
void AppleOrchardState::Slider_CA_VO(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    // Stages after the first wait for the line spoken before them; the first must run at once to
    // close the input.
    if (m_iStep > 0 && VoicePlaying()) return;
    switch (m_iStep) {
        case 0:
            m_bInputAllowed = m_bRepeatAllowed = m_bHintAllowed = false;
            Sfx("h_ZELM_CorrectAnswerSfx_6");
            CharacterAnim("correct_01");
            // From here CheckAnswer judges the fraction boxes and RepeatQuestion returns to the
            // apples. m_iStage stays 0 until the gui reports that the shelf is in.
            m_iPart = 2;
            if (m_bSliderIn) {
                Slide(m_pSlider, false);
                m_bSliderIn = false;
            }
            break;
        case 1: {
            int iUsed = 0;
            int lList[3] = {};
            char szNum[16];
            if (gd != nullptr) gd->GrabRandomAudioHandle(szNum, "", BexilTheme(0), 3, iUsed, lList, false, false);
            str::print(m_szLine, sizeof m_szLine, "MG_ORCHARD_CHAR_STG1_CA_%d",
                       std::atoi(szNum) > 0 ? std::atoi(szNum) : 1);
            Voice(m_szLine);
            break;
        }
        case 2:
            CharacterAnim("talk_02");
            if (gd != nullptr) {
                gd->GrabRandomAudioHandle(m_szLine, "MG_ALL_CHAR_CA_", AssetTheme(), 5, m_iAudioUsed, m_lAudioList,
                                          true, false);
                if (str::cmp(m_szLine, "MG_ALL_CHAR_CA_LUMB1") == 0)
                    str::cpy(m_szLine, sizeof m_szLine, "MG_ALL_CHAR_CA_LUMB2");
                Voice(m_szLine);
            }
            break;
        case 3:
            Slide(m_pShelf, true);
            m_bInputAllowed = true;
            CharacterAnim("idle_02");
            HideShelfRings();
            if (gd != nullptr && gd->m_bAppleOrchardHowToPlayFirstTime) {
                SetStep(&AppleOrchardState::ReadTapHowToPlay);
                // Returning here skips the shared ++m_iStep at the end, which would make the newly
                // set step miss its first stage.
                return;
            }
            Voice("MG_ORCHARD_CHAR_H2P_STG2_B_01");
            break;
        case 4:
            m_bHintAllowed = m_bInputAllowed = m_bRepeatAllowed = true;
            m_StepFunctor.m_bEnabled = false;
            return;
        default:
            return;
    }
    (void)p_fDt;
    ++m_iStep;
}

// Help grows with the number of wrong answers: the first reads the question again, the second
// flashes three positions around the answer, and later ones flash the answer itself. When
// AO_SliderGivesUp says so, the slider leaves and the next question follows.
void AppleOrchardState::Slider_WA_VO(math::Fixed p_fDt)
{
    switch (m_iStep) {
        case 0:
            m_bInputAllowed = false;
            Sfx("h_ZELM_WrongAnswerSfx_6");
            CharacterAnim("incorrect_01");
            ++m_iSliderWrongCount;
            ++m_iStep;
            return;
        case 1:
            if (VoicePlaying()) return;
            SetAllSliderSlotNormalAnim();
            if (m_iSliderWrongCount == 1) {
                Voice("MG_ORCHARD_CHAR_WA_1");
            } else if (m_iSliderWrongCount == 2) {
                Voice("MG_ORCHARD_CHAR_WA_2");
                // The result is the first of three neighbouring positions counted from 1, hence
                // the p - 1 for the array. A result of 2 flashes positions 2, 3 and 4, which are
                // indexes 1, 2 and 3.
                const int iFirst = AO_FlashAroundFirst(m_iCorrectSlot);
                for (int p = iFirst; p < iFirst + 3; ++p)
                    if (m_lSlotShown[p - 1]) FlashSlot(p);
            } else {
                Voice(AO_SliderGivesUp(m_iSliderWrongCount) ? "MG_WORD_NA_THISISANSWER" : "MG_ORCHARD_CHAR_WA_3");
                // m_iCorrectSlot counts from 0 and FlashSlot from 1.
                FlashSlot(m_iCorrectSlot + 1);
            }
            ++m_iStep;
            return;
        case 2:
            if (VoicePlaying()) return;
            m_bInputAllowed = true;
            m_fStepTimer = 0;
            if (m_iSliderWrongCount == 1) {
                // Switched off before RepeatQuestion, which sets the reading step. The slider
                // stays where it is, since that call marks the reading as a repeat.
                m_StepFunctor.m_bEnabled = false;
                RepeatQuestion(p_fDt);
                return;
            }
            ++m_iStep;
            return;
        case 3:
            if (!StepWait(math::Fixed(2), true)) return;
            SetAllSliderSlotNormalAnim();
            // The question goes on: the slider stays in, and input remains open from the previous
            // stage so the player can try again.
            if (!AO_SliderGivesUp(m_iSliderWrongCount)) {
                m_StepFunctor.m_bEnabled = false;
                return;
            }
            // Input was opened two stages ago for another try; a question being given up must not
            // take one.
            m_bInputAllowed = false;
            if (m_bSliderIn) {
                Slide(m_pSlider, false);
                m_bSliderIn = false;
            }
            m_fStepTimer = 0;
            ++m_iStep;
            return;
        case 4:
            if (!StepWait(math::Fixed(1), true)) return;
            m_StepFunctor.m_bEnabled = false;
            // A question given up after wrong answers is no visit without a wrong answer.
            m_bNoWrongAnswers = false;
            NextQuestion();
            return;
        default:
            return;
    }
}

// Cycles through three hints: a walk with the hint lines, then the tutorial, then a plain reading
// of the question, after which the cycle starts over. UpdateQuestions sets the stage back to 1, so
// a new question begins with the first hint.
void AppleOrchardState::PlaySliderHint(math::Fixed p_fDt)
{
    switch (m_iSliderHintStage) {
        case 1:
            m_iSliderHintStage = 2;
            m_bSliderHintMode = true;
            m_iSliderWalkSlot = 0;
            m_bRepeating = true;
            SetStep(&AppleOrchardState::ReadSliderQuestion);
            break;
        case 2:
            m_iSliderHintStage = 3;
            m_bTutorialActive = true;
            DynamicTutorial(p_fDt);
            break;
        default:
            m_iSliderHintStage = 1;
            m_bSliderHintMode = false;
            m_bRepeating = true;
            SetStep(&AppleOrchardState::ReadSliderQuestion);
            break;
    }
}

// Prepares a practice scene from the first question of the data set. It is not counted as asked;
// UpdateQuestions picks the real question when the how-to-play ends.
void AppleOrchardState::SetupSceneForSliderHowToPlay(math::Fixed)
{
    m_iQuestionIndex = 0;
    m_iCurrSubLevelIndex = 0;
    const AO_DataSetManager::AO_Question& rQ = m_lAOQuestions[0];
    m_iGreenOnTree = rQ.m_iGreenApples;
    m_iRedOnTree = rQ.m_iRedApples;
    m_iApplesLeft = m_iGreenOnTree + m_iRedOnTree;
    // The tree is filled with green apples alone, whatever counts the question holds.
    SetUpTree(APPLES, 0);
    ClearSliderAndBoxes(rQ);
    if (m_pStylus != nullptr && m_pStylusStart != nullptr)
        m_pStylus->SetPos(math::Vec2D(m_pStylusStart->m_vPos.x, m_pStylusStart->m_vPos.y));
    Show(m_pStylus, true);
    SetStep(&AppleOrchardState::ReadSliderHowToPlay);
}

// Shows the slider and flashes its positions in time with the spoken explanation. The stages share
// the ++m_iStep at the end, so one that is still waiting must return before reaching it.
void AppleOrchardState::ReadSliderHowToPlay(math::Fixed p_fDt)
{
    switch (m_iStep) {
        case 0:
            if (VoicePlaying()) return;
            Voice("MG_ORCHARD_CHAR_H2P_STG1_01");
            break;
        case 1:
            if (VoicePlaying()) return;
            Voice("MG_ORCHARD_CHAR_H2P_STG1_02");
            // All five positions are shown for the explanation, without asking which of them the
            // question's data uses.
            for (int k = 0; k < SLOTS; ++k) {
                m_lSlotShown[k] = true;
                Show(m_lSlots[k], true);
                PlayAnim(m_lSlots[k], kSlotNormal[k]);
            }
            if (!m_bSliderIn) {
                Slide(m_pSlider, true);
                m_bSliderIn = true;
            }
            m_fStepTimer = 0;
            break;
        case 2:
            if (!StepWait(math::Fixed(1), false)) return;
            Voice("MG_ORCHARD_CHAR_H2P_STG1_03_A");
            m_fStepTimer = 0;
            break;
        case 3:
            if (!StepWait(math::Fixed(4), true)) return;
            // The fullest apple flashes first, then the empty one, then the three between them
            // together. The two ends are put back to normal before the next flash starts.
            FlashSlot(5);
            m_fStepTimer = 0;
            break;
        case 4:
            if (!StepWait(math::Fixed(1), true)) return;
            PlayAnim(m_lSlots[4], kSlotNormal[4]);
            FlashSlot(1);
            m_fStepTimer = 0;
            break;
        case 5:
            if (!StepWait(math::Fixed(1), true)) return;
            PlayAnim(m_lSlots[0], kSlotNormal[0]);
            FlashSlot(2);
            FlashSlot(3);
            FlashSlot(4);
            break;
        // These three stages speak nothing themselves; each waits until the voice is silent,
        // resets the timer and moves on.
        case 6:
        case 7:
        case 8:
            if (VoicePlaying()) return;
            m_fStepTimer = 0;
            break;
        case 9:
            if (!StepWait(math::Fixed(1), false)) return;
            // Lowering m_bSliderIn matters beyond this scene: ReadSliderQuestion slides the slider
            // in for the first real question only when the flag is false.
            if (m_bSliderIn) {
                Slide(m_pSlider, false);
                m_bSliderIn = false;
            }
            Show(m_pStylus, false);
            m_fStepTimer = 0;
            break;
        case 10:
            if (!StepWait(math::Fixed(1), true)) return;
            // The positions are reset and hidden once the slider has had time to leave;
            // SetUpSlider shows the ones the real question needs.
            for (int k = 0; k < SLOTS; ++k) {
                PlayAnim(m_lSlots[k], kSlotNormal[k]);
                Show(m_lSlots[k], false);
                m_lSlotShown[k] = false;
            }
            UpdateQuestions(p_fDt);
            // UpdateQuestions has set a new step, so the shared increment below must not run on
            // it.
            return;
        default:
            return;
    }
    ++m_iStep;
}

}  // namespace zoq
