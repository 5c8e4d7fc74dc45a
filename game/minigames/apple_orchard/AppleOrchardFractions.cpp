// The apple-orchard part B: picking the apples off the tree onto the shelf,
// then the fraction question on a row of boxes, its answers and hints.
#include "AppleOrchardState.h"
#include "data/GameData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "minigames/MinigameCommon.h"

namespace zoq {

void AppleOrchardState::GetFractionValues()
{
    // Fills m_Boxes, which the question, answer and hint steps below read, so this has to run
    // before any of them. Boxes beyond m_iBoxes come back with empty text, and setting all of them
    // removes what an earlier question left.
    AO_FillFractionBoxes(m_lAOQuestions[m_iQuestionIndex], m_Boxes);
    for (int i = 0; i < BOXES; ++i) {
        if (m_lBoxNum[i] != nullptr) m_lBoxNum[i]->SetText(m_Boxes.m_lNum[i]);
        if (m_lBoxWhole[i] != nullptr) m_lBoxWhole[i]->SetText(m_Boxes.m_lNum[i]);
        if (m_lBoxDenom[i] != nullptr) m_lBoxDenom[i]->SetText(m_Boxes.m_lDenom[i]);
    }
}

void AppleOrchardState::TreeAppleTouched(int p_iApple)
{
    // An apple already falling is ignored, so a second tap cannot take another shelf place or
    // lower m_iApplesLeft twice.
    if (p_iApple < 0 || p_iApple >= APPLES || m_lAppleColour[p_iApple] == APPLE_NONE || m_lAppleFalling[p_iApple])
        return;
    Sfx("MG_ORCHARD_SFX_PICK");
    const bool bGreen = ColourOfApple(p_iApple);
    m_lAppleFalling[p_iApple] = true;
    m_lAppleSelected[p_iApple] = false;
    PlayAnim(m_lTreeApples[p_iApple], bGreen ? "apple_green_fall" : "apple_red_fall");
    Show(m_lTreeRings[p_iApple], false);
    if (m_lTreeTouch[p_iApple] != nullptr) m_lTreeTouch[p_iApple]->Disable();
    const int iPlace = m_Shelf.Take(bGreen);
    // Without a free place the apple is not shown on the shelf, but it still counts as picked
    // below, so the part can finish. The stored colour is what ShowShelfRings goes by later.
    if (iPlace >= 0) {
        m_lShelfColour[iPlace] = bGreen ? APPLE_GREEN : APPLE_RED;
        PlayAnim(m_lShelfApples[iPlace], bGreen ? "apple_green" : "apple_red");
        Show(m_lShelfApples[iPlace], true);
    }
    Sfx("MG_ORCHARD_SFX_DROP");
    if (--m_iApplesLeft <= 0) {
        m_iApplesLeft = 0;
        m_iStage = 2;
        // Repeat and hint stay off between the last apple and the fraction question;
        // AskFractionQuestionVO turns them on again.
        m_bRepeatAllowed = m_bHintAllowed = false;
        SetStep(&AppleOrchardState::CollectedAllApplesPlayVO);
    }
}

// Nothing is selected and the slider shows the question's choices.
void AppleOrchardState::ClearSliderAndBoxes(const AO_DataSetManager::AO_Question& p_rQ)
{
    SetAllSliderSlotNormalAnim();
    SetAllFracBoxNormalAnim();
    m_iSelectedSlot = m_iSelectedBox = -1;
    SetUpSlider(p_rQ);
}

void AppleOrchardState::SetAllFracBoxNormalAnim()
{
    for (gui::View* pBox : m_lBoxImages)
        if (pBox != nullptr && pBox->m_bVisible) PlayAnim(pBox, "normal_fraction_box");
}

void AppleOrchardState::FracBoxTouched(int p_iBox)
{
    // Resetting the visible boxes first leaves at most one with the selected look. An index out of
    // range therefore just clears that look. m_iSelectedBox is not changed here.
    SetAllFracBoxNormalAnim();
    if (p_iBox >= 0 && p_iBox < BOXES && m_lBoxImages[p_iBox] != nullptr && m_lBoxImages[p_iBox]->m_bVisible)
        PlayAnim(m_lBoxImages[p_iBox], "select_fraction_box");
}

void AppleOrchardState::CollectedAllApplesPlayVO(math::Fixed)
{
    if (VoicePlaying()) return;
    if (m_iStep == 0) {
        Voice("MG_ORCHARD_CHAR_STG1_CA_2");
        ++m_iStep;
        return;
    }
    // Marks a first reading, which the last step of AskFractionQuestionVO tests.
    m_bRepeating = false;
    SetStep(&AppleOrchardState::AskFractionQuestionVO);
}

// Runs as a chain of steps over many calls: a return before the end keeps the same step for the
// next call, a break moves on to the next. It hides the fractions, slides the boxes in with the
// question, opens input after a wait, and allows a repeat only once the voice has ended. The other
// voice steps in these files of the orchard work in the same way.
void AppleOrchardState::AskFractionQuestionVO(math::Fixed)
{
    switch (m_iStep) {
        case 0:
            for (int i = 0; i < m_Boxes.m_iBoxes; ++i)
                if (m_lBoxViews[i] != nullptr) m_lBoxViews[i]->TriggerEvent("fractionDisappear", true, 1, -1);
            m_fStepTimer = 0;
            break;
        case 1:
            if (!StepWait(math::Fixed(0.5f), true)) return;
            m_bInputAllowed = false;
            SlideInBoxes();
            Voice(m_Boxes.m_bAskGreen ? "MG_ORCHARD_CHAR_STG2_Q1" : "MG_ORCHARD_CHAR_STG2_Q2");
            m_fStepTimer = 0;
            break;
        case 2:
            if (!StepWait(math::Fixed(2), true)) return;
            DebugPrintf(
                "\n >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> DONE reading question : Count the number of red/green "
                "apples you picked >>>>>>>>>>>>>>>>>>>>>>\n");
            m_bHintAllowed = m_bInputAllowed = true;
            break;
        case 3:
            if (VoicePlaying()) return;
            // Harmless when the boxes came in at step 1, since SlideInBoxes skips those already
            // marked as in.
            if (!m_bRepeating) SlideInBoxes();
            m_bHintAllowed = m_bRepeatAllowed = true;
            m_StepFunctor.m_bEnabled = false;
            return;
        default:
            return;
    }
    ++m_iStep;
}

// The fraction boxes not yet in slide in.
void AppleOrchardState::SlideInBoxes()
{
    for (int i = 0; i < m_Boxes.m_iBoxes; ++i) {
        // The flag makes repeated calls safe to mix in, and tells Fraction_CA_VO which boxes it
        // has to slide out again.
        if (m_bOptionBoxIn[i]) continue;
        Slide(m_lBoxViews[i], true);
        m_bOptionBoxIn[i] = true;
    }
}

// Plays the right-answer sequence and then moves to the next question. The wrong boxes leave at
// once while the right one stays until its fraction has been read out. Input is off from the first
// step to the last, so no tap can interfere. The spoken fraction is put together from separate
// lines, with a wait on the step timer between them, which is why m_fStepTimer is zeroed before
// each wait.
void AppleOrchardState::Fraction_CA_VO(math::Fixed)
{
    const int c = m_Boxes.m_iCorrectBox;
    switch (m_iStep) {
        case 0:
            m_bInputAllowed = m_bRepeatAllowed = m_bHintAllowed = false;
            Sfx("h_ZELM_CorrectAnswerSfx_6");
            CharacterAnim("correct_01");
            m_iPart = 1;
            if (m_lBoxViews[c] != nullptr) m_lBoxViews[c]->TriggerEvent("fractionAppear", true, 1, -1);
            for (int i = 0; i < m_Boxes.m_iBoxes; ++i) {
                if (i == c || !m_bOptionBoxIn[i]) continue;
                if (m_lBoxViews[i] != nullptr) m_lBoxViews[i]->TriggerEvent("fractionDisappear", true, 1, -1);
                Slide(m_lBoxViews[i], false);
                m_bOptionBoxIn[i] = false;
            }
            break;
        case 1:
            if (VoicePlaying()) return;
            Voice("MG_ORCHARD_CHAR_STG2_CA_1");
            m_fStepTimer = 0;
            break;
        case 2:
            if (!StepWait(math::Fixed(1), true)) return;
            // For 3/10 this asks for "MG_DAT_NUM_3", and the denominator step below for
            // "MG_DAT_NUM_10".
            str::print(m_szLine, sizeof m_szLine, "MG_DAT_NUM_%s", m_Boxes.m_lNum[c]);
            Voice(m_szLine);
            CharacterAnim("idle_02");
            m_fStepTimer = 0;
            break;
        case 3:
            if (!StepWait(math::Fixed(0.5f), true)) return;
            Voice("MG_ORCHARD_CHAR_STG2_CA_2");
            m_fStepTimer = 0;
            break;
        case 4:
            if (!StepWait(math::Fixed(0.7f), true)) return;
            str::print(m_szLine, sizeof m_szLine, "MG_DAT_NUM_%s", m_Boxes.m_lDenom[c]);
            Voice(m_szLine);
            m_fStepTimer = 0;
            break;
        case 5:
            if (!StepWait(math::Fixed(0.5f), true)) return;
            Voice(m_Boxes.m_bAskGreen ? "MG_ORCHARD_CHAR_STG2_CA_3_GREEN" : "MG_ORCHARD_CHAR_STG2_CA_3_RED");
            break;
        case 6:
            if (VoicePlaying()) return;
            if (m_bOptionBoxIn[c]) {
                Slide(m_lBoxViews[c], false);
                if (m_lBoxViews[c] != nullptr) m_lBoxViews[c]->TriggerEvent("fractionDisappear", true, 1, -1);
                m_bOptionBoxIn[c] = false;
            }
            Slide(m_pShelf, false);
            break;
        case 7:
            if (VoicePlaying()) return;
            m_bInputAllowed = true;
            // Switched off before NextQuestion, not after, so that a step started by NextQuestion
            // is not disabled. The return also keeps m_iStep from being raised afterwards.
            m_StepFunctor.m_bEnabled = false;
            NextQuestion();
            return;
        default:
            return;
    }
    ++m_iStep;
}

// Rings the picked apples by stored shelf colour. The arguments (true, false) ring the greens,
// (false, false) the reds, and (false, true) both colours. Rings are only switched on here, so
// HideShelfRings has to run before a different choice is shown.
void AppleOrchardState::ShowShelfRings(bool p_bGreen, bool p_bRedAlso)
{
    for (int i = 0; i < APPLES; ++i) {
        if (m_lShelfApples[i] == nullptr || !m_lShelfApples[i]->m_bVisible) continue;
        const bool bShow = (p_bGreen && m_lShelfColour[i] == APPLE_GREEN) ||
                           (!p_bGreen && m_lShelfColour[i] == APPLE_RED) ||
                           (p_bRedAlso && m_lShelfColour[i] == APPLE_GREEN);
        if (bShow) Show(m_lShelfRings[i], true);
    }
}

void AppleOrchardState::HideShelfRings()
{
    for (gui::View* pRing : m_lShelfRings) Show(pRing, false);
}

// Reacts by the number of wrong answers, which must be counted before this step starts. The first
// gets spoken lines only, the second rings apples on the shelf, and from the third on the right
// box flashes. The question is never given up here: each path ends by allowing input again.
void AppleOrchardState::Fraction_WA_VO(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (m_iStep == 0) {
        m_bInputAllowed = false;
        Sfx("h_ZELM_WrongAnswerSfx_6");
        CharacterAnim("incorrect_01");
        ++m_iStep;
        return;
    }
    if (VoicePlaying()) return;
    const int n = m_iFractionWrongCount;
    if (n <= 1) {
        switch (m_iStep) {
            case 1:
                Voice("MG_ORCHARD_CHAR_STG2_WA_A1");
                break;
            case 2:
                CharacterAnim("talk_02");
                // Without game data the random line is left out and the sequence goes on.
                if (gd != nullptr) {
                    gd->GrabRandomAudioHandle(m_szLine, "MG_ALL_CHAR_WA_", AssetTheme(), 5, m_iAudioUsed, m_lAudioList,
                                              true, false);
                    Voice(m_szLine);
                }
                break;
            case 3:
                CharacterAnim("idle_02");
                // Chooses the line by whether the tree had both colours. These are the question's
                // counts; picking lowers m_iApplesLeft instead, so they still hold after the tree
                // is empty.
                Voice(m_iGreenOnTree > 0 && m_iRedOnTree > 0 ? "MG_ORCHARD_CHAR_STG2_WA_B1"
                                                             : "MG_ORCHARD_CHAR_STG2_WA_B2");
                // Input opens as soon as this line starts. The later wrong answers wait for the
                // voice to end, because their rings or flashing box must be cleared first.
                m_bInputAllowed = true;
                m_StepFunctor.m_bEnabled = false;
                return;
        }
        ++m_iStep;
        return;
    }
    const int c = m_Boxes.m_iCorrectBox;
    if (m_iStep == 1) {
        CharacterAnim("idle_02");
        if (n == 2) {
            Voice("MG_ORCHARD_CHAR_STG2_WA_B3");
            ShowShelfRings(m_Boxes.m_bAskGreen, !m_Boxes.m_bAskGreen);
        } else {
            Voice("MG_ORCHARD_CHAR_STG2_WA_B4");
            PlayAnim(m_lBoxImages[c], "flash_fraction_box");
        }
        ++m_iStep;
        return;
    }
    // Reached only when the voice has ended, so the rings or the flashing last as long as the
    // spoken line.
    if (n == 2)
        HideShelfRings();
    else
        PlayAnim(m_lBoxImages[c], "normal_fraction_box");
    m_bInputAllowed = true;
    m_StepFunctor.m_bEnabled = false;
}

// Alternates between two hints. Stage 1 plays a spoken hint and moves to stage 2 only after the
// voice has ended; any other stage goes back to 1 and hands over to PlayFractionHint2, which adds
// rings on the shelf.
void AppleOrchardState::PlayFractionHint(math::Fixed p_fDt)
{
    if (m_iFractionHintStage == 1) {
        if (m_iStep == 0) {
            if (VoicePlaying()) return;
            Voice("MG_ORCHARD_CHAR_STG2_HINT1_01");
            ++m_iStep;
            return;
        }
        if (VoicePlaying()) return;
        m_iFractionHintStage = 2;
        m_bHintAllowed = true;
        m_StepFunctor.m_bEnabled = false;
        return;
    }
    if (VoicePlaying()) return;
    m_iFractionHintStage = 1;
    SetStep(&AppleOrchardState::PlayFractionHint2);
    // Called directly as well, so the second hint starts in this call and not at the next one.
    PlayFractionHint2(p_fDt);
}

void AppleOrchardState::PlayFractionHint2(math::Fixed)
{
    if (m_iStep == 0) {
        if (VoicePlaying()) return;
        Voice("MG_ORCHARD_CHAR_STG2_HINT2_01");
        m_fStepTimer = 0;
        bool bGreen = m_Boxes.m_bAskGreen;
        // When the tree had no apple of the asked colour there is nothing to ring, so the other
        // colour is used. With 0 greens, 10 reds and "0/10", the question asks for green and the
        // reds are ringed.
        if ((bGreen && m_iGreenOnTree == 0) || (!bGreen && m_iRedOnTree == 0)) bGreen = !bGreen;
        ShowShelfRings(bGreen, false);
        ++m_iStep;
        return;
    }
    m_fStepTimer += m_fDt;
    // Both conditions must hold, so the rings stay for a minimum time even when the voice ends
    // early or does not play.
    if (VoicePlaying() || m_fStepTimer < math::Fixed(1)) return;
    HideShelfRings();
    m_StepFunctor.m_bEnabled = false;
    m_bHintAllowed = true;
}

void AppleOrchardState::ReadTapApples(math::Fixed)
{
    if (VoicePlaying()) return;
    if (m_iStep == 0) {
        Voice("MG_ORCHARD_CHAR_H2P_STG2_B_01");
        ++m_iStep;
        return;
    }
    // Hint and repeat open only when the line has ended, so neither can talk over it.
    m_bHintAllowed = m_bRepeatAllowed = true;
    m_StepFunctor.m_bEnabled = false;
}

void AppleOrchardState::ReadTapHowToPlay(math::Fixed)
{
    if (VoicePlaying()) return;
    GameData* gd = GameData::m_pInstance;
    switch (m_iStep) {
        case 0:
            m_bInputAllowed = false;
            Voice("MG_ORCHARD_CHAR_H2P_STG2_A_01");
            break;
        case 1:
            Voice("MG_ORCHARD_CHAR_H2P_STG2_A_02");
            break;
        default:
            m_bRepeatAllowed = m_bHintAllowed = true;
            if (gd != nullptr) {
                // Cleared and saved only after both lines have ended, so a how-to-play that is cut
                // short leaves the first-time flag as it was.
                gd->m_bAppleOrchardHowToPlayFirstTime = false;
                gd->Save();
            }
            m_bInputAllowed = true;
            m_StepFunctor.m_bEnabled = false;
            return;
    }
    ++m_iStep;
}

}  // namespace zoq
