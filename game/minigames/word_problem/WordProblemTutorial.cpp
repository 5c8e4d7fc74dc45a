// The how-to-play demonstration and the picture tutorials of the first hint.
#include "data/GameData.h"
#include "WordProblemState.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "vornak/VNK_Sprite.h"
#include "minigames/MinigameCommon.h"

namespace zoq {

namespace {

const char* const kWordTutorialGuiFile = "gui/mini_game_tutorial.gui";

}  // namespace

// Loads the picture tree once. A failed load leaves m_pTutorialView null, so a later call tries
// again. Views are found by names numbered from 1: index 0 takes cupcake_plate_node_1 and
// image_cupcake_1.
void WordProblemState::LoadDynamicTutorialScreen()
{
    if (m_pTutorialView != nullptr) return;
    m_pTutorialView = LoadGuiTree(kWordTutorialGuiFile, "WordProblemState");
    if (m_pTutorialView == nullptr) return;
    m_pTutorialView->m_bVisible = false;
    for (int i = 0; i < CUPCAKES; ++i) {
        char sz[40];
        str::print(sz, sizeof sz, "cupcake_plate_node_%d", i + 1);
        m_lCupcakePlates[i] = m_pTutorialView->GetSubview(sz);
        if (m_lCupcakePlates[i] != nullptr) m_lCupcakePlates[i]->m_bVisible = false;
        str::print(sz, sizeof sz, "image_cupcake_%d", i + 1);
        m_lCupcakes[i] = m_pTutorialView->GetSubview(sz);
        if (m_lCupcakes[i] != nullptr && m_lCupcakePlates[i] != nullptr)
            m_lCupcakes[i]->SetPos(math::Vec2D(m_lCupcakePlates[i]->m_vPos.x, m_lCupcakePlates[i]->m_vPos.y));
    }
}

// Moves a view from one point to another, with m_fStylusTime as the fraction of the way covered,
// so a whole path takes 1 on the timer. The time must be 0 when a move starts, which step 10 of
// ReadHowToPlay sees to, and it runs on even without a view.
void WordProblemState::InterpolateItem(math::Fixed p_fDt, math::Vec2D p_vFrom, math::Vec2D p_vTo, gui::View* p_pView)
{
    m_fStylusTime += p_fDt;
    const math::Fixed t = m_fStylusTime;
    if (p_pView == nullptr) return;
    if (p_vTo.x < p_vFrom.x) {
        const math::Fixed x = p_vFrom.x - (p_vFrom.x - p_vTo.x) * t;
        // Only points strictly between the ends are used, so the view halts just short of the
        // target. From x 100 to 60, a time of 0.25 gives 100 - 40 x 0.25 = 90 and moves it, while
        // a time of 1 gives 60 and does nothing.
        if (p_vTo.x < x && x < p_vFrom.x) {
            const math::Fixed y = p_vFrom.y + (p_vTo.y - p_vFrom.y) * t;
            p_pView->m_vPos.x = x;
            p_pView->m_vPos.y = y;
            p_pView->m_vPos.z = 0;
            p_pView->PositionChanged(false);
        }
    } else {
        math::Vec2D p;
        p.Interpolate(p_vFrom, p_vTo, t);
        if (p.x < p_vTo.x) p_pView->SetPos(p);
    }
}

// A step machine that is called repeatedly: a call that is still waiting returns early and leaves
// m_iHowToPlayStep alone. The same steps serve as the third hint, and then PlayHint has set
// m_iHowToPlayReplayQuestion to 0 or more.
void WordProblemState::ReadHowToPlay(math::Fixed p_fDt)
{
    static const char* const kDemo[BUBBLES] = {"1+1=2", "3+4=7", "6+3=9"};
    // Steps 1 to 4 bring the bubbles in one after another as the timer runs.
    static const float kAppear[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    static const int kAppearBubble[4] = {3, 0, 1, 2};
    const int s = m_iHowToPlayStep;
    if (s >= 1 && s <= 4) {
        // The timer is not cleared between these steps, so the limits count from step 0: the
        // bubbles come about 0.2 apart, in the order 3, 0, 1, 2.
        m_fPhaseTimer += p_fDt;
        if (m_fPhaseTimer > math::Fixed(kAppear[s - 1])) {
            BubbleAppear(kAppearBubble[s - 1]);
            ++m_iHowToPlayStep;
        }
        return;
    }
    switch (s) {
        case 0:
            if (VoicePlaying()) return;
            if (m_iHowToPlayReplayQuestion >= 0) {
                ClearVisuals(-1);
                DebugPrintf("\n IN ReadHowToPlay - Going to clear visuals and play HTP for hint 3\n");
            }
            // This overwrites the answers of the current question. On a replay PlayHint has saved
            // them, and step 16 puts them back.
            for (int b = 0; b < BUBBLES; ++b)
                if (m_lAnswerTextBoxes[b] != nullptr) m_lAnswerTextBoxes[b]->SetText(kDemo[b]);
            m_fPhaseTimer = 0;
            Voice("MG_WORD_CHAR_H2P_01");
            m_iHowToPlayStep = 1;
            break;
        case 5:
            if (!TimerPassed(p_fDt, 0.9f, false)) return;
            m_fPhaseTimer = 0;
            if (m_pStylusView != nullptr) {
                m_pStylusView->SetPos(m_vStylusStart);
                m_pStylusView->m_bVisible = true;
            }
            m_iHowToPlayStep = 6;
            break;
        case 6:
            if (VoicePlaying()) return;
            if (!TimerPassed(p_fDt, 1.0f, false)) return;
            m_fPhaseTimer = 0;
            Voice("MG_WORD_CHAR_H2P_02");
            m_iHowToPlayStep = 7;
            break;
        case 7:
        case 8:
        case 9: {
            if (!TimerPassed(p_fDt, s == 7 ? 0.6f : 0.9f, false)) return;
            m_fPhaseTimer = 0;
            // Parts 0, 1 and 2 are what the equation reader builds for the first number, the sign
            // and the second number. Step 8, for instance, waits 0.9, builds part 1 in the bubbles
            // and moves on to step 9.
            const int iPart = s == 7 ? 0 : s == 8 ? 1 : 2;
            for (int b = 0; b < BUBBLES; ++b) BuildGuiPartBasedOnTextbox(b, iPart, true);
            m_iHowToPlayStep = s + 1;
            break;
        }
        case 10:
            if (VoicePlaying()) return;
            if (!TimerPassed(p_fDt, 1.0f, true)) return;
            m_bStylusMoving = true;
            m_fStylusTime = 0;
            Voice("MG_WORD_CHAR_H2P_03");
            m_iHowToPlayStep = 11;
            break;
        case 11:
            if (VoicePlaying()) return;
            ShowViewLook(m_pStylusView, "press_stylus");
            m_fPhaseTimer = 0;
            m_iHowToPlayStep = 12;
            break;
        case 12:
            if (!TimerPassed(p_fDt, 0.1f, false)) return;
            BubbleAnim(0, "select_bubble");
            m_fPhaseTimer = 0;
            m_iHowToPlayStep = 13;
            break;
        case 13:
            if (VoicePlaying()) return;
            if (!TimerPassed(p_fDt, 1.0f, true)) return;
            m_fPhaseTimer = 0;
            Voice("MG_WORD_CHAR_H2P_04");
            m_iHowToPlayStep = 14;
            break;
        case 14:
            if (VoicePlaying()) return;
            if (!TimerPassed(p_fDt, 0.8f, true)) return;
            Voice("MG_WORD_CHAR_H2P_05");
            m_iHowToPlayStep = 15;
            break;
        case 15:
            if (VoicePlaying()) return;
            if (m_pStylusView != nullptr) m_pStylusView->m_bVisible = false;
            for (vornak::Sprite* pGem : m_lGems)
                if (pGem != nullptr) pGem->m_bVisible = 0;
            for (vornak::Sprite* pSign : m_lSigns)
                if (pSign != nullptr) pSign->m_bVisible = 0;
            // The loop includes BUBBLES itself because bubble 3, brought in first at step 1, has
            // to leave with the answer bubbles.
            for (int b = 0; b <= BUBBLES; ++b) BubbleDisappear(b);
            m_bStylusMoving = false;
            m_bCanAnswer = false;
            m_iHowToPlayStep = 16;
            break;
        case 16:
            if (VoicePlaying()) return;
            // Below 0 the demonstration ran on its own, and UpdateQuestions takes over. Otherwise
            // it was a hint, so the mark goes back to -1 and the question is read again from the
            // start.
            if (m_iHowToPlayReplayQuestion < 0) {
                m_iHowToPlayStep = 17;
                UpdateQuestions(p_fDt);
            } else {
                m_iHowToPlayReplayQuestion = -1;
                // The texts must be back before ReadQuestion, which takes its operands from the
                // correct bubble's text; otherwise it would read out the demonstration's numbers.
                SetSceneBackToOriginalSateBeforeHint3();
                ReadQuestion(p_fDt);
            }
            break;
        default:
            break;
    }
}

// Works as a phase for one call: it clears the step and puts the sublevel's tutorial in its own
// place. Index 6, for example, gives DynamicTutorial_3_2, and an index outside 0 to 7 falls back
// to the first entry.
void WordProblemState::DynamicTutorial(math::Fixed)
{
    m_iDynTutStep = 0;
    static const QuestionPhase kTutorials[8] = {
        &WordProblemState::DynamicTutorial_1_1, &WordProblemState::DynamicTutorial_1_2,
        &WordProblemState::DynamicTutorial_1_3, &WordProblemState::DynamicTutorial_1_4,
        &WordProblemState::DynamicTutorial_2_2, &WordProblemState::DynamicTutorial_2_3,
        &WordProblemState::DynamicTutorial_3_2, &WordProblemState::DynamicTutorial_3_3};
    const int r = (m_iCurrSubLevelIndex >= 0 && m_iCurrSubLevelIndex < 8) ? m_iCurrSubLevelIndex : 0;
    SetQuestionPhase(kTutorials[r]);
}

// A phase method takes just the frame time and can't be given a record number, so each of these
// small methods supplies the fixed argument for one entry of kTutorials.
void WordProblemState::DynamicTutorial_1_1(math::Fixed)
{
    RunOneLineTutorial(0);
}
void WordProblemState::DynamicTutorial_1_2(math::Fixed)
{
    RunOneLineTutorial(1);
}
void WordProblemState::DynamicTutorial_1_3(math::Fixed)
{
    RunOneLineTutorial(2);
}
void WordProblemState::DynamicTutorial_1_4(math::Fixed)
{
    RunOneLineTutorial(3);
}
void WordProblemState::DynamicTutorial_2_2(math::Fixed)
{
    RunOneLineTutorial(4);
}
void WordProblemState::DynamicTutorial_2_3(math::Fixed)
{
    RunOneLineTutorial(5);
}
void WordProblemState::DynamicTutorial_3_2(math::Fixed)
{
    RunCupcakeTutorial(false);
}
void WordProblemState::DynamicTutorial_3_3(math::Fixed)
{
    RunCupcakeTutorial(true);
}

// Speaks one line and clears m_bTutorialActive once the voice is quiet. When the record has no
// line the steps still run, so the tutorial ends all the same.
void WordProblemState::RunOneLineTutorial(int p_iRecord)
{
    const WP_TutorialLine* pLine = WP_TutorialForRecord(p_iRecord);
    switch (m_iDynTutStep) {
        case 0:
            m_iDynTutStep = 1;
            if (pLine != nullptr) Voice(pLine->m_szLine, pLine->m_bQueued);
            break;
        case 1:
            if (VoicePlaying()) return;
            m_bTutorialActive = false;
            m_iDynTutStep = 2;
            break;
        default:
            break;
    }
}

// The phase methods do not pass on their time argument, so the waits here use m_fDtForPhase. The
// word is looked up again on each call from the current question, so m_iQuestionIndex must stay
// valid until the tutorial ends.
void WordProblemState::RunCupcakeTutorial(bool p_bPercent)
{
    const WP_QtyWord* pWord = WP_FindQtyWord(p_bPercent ? WP_RECORD_PERCENT : WP_RECORD_QTY,
                                             m_lWPQuestions[m_iQuestionIndex].m_lDescriptions[0]);
    switch (m_iDynTutStep) {
        case 0:
            m_iDynTutStep = 1;
            m_fPhaseTimer = 0;
            if (m_pTutorialView != nullptr) m_pTutorialView->m_bVisible = true;
            Voice(p_bPercent ? "MG_WORD_DYNTUT_3X3_STEP1_1" : "MG_WORD_DYNTUT_3X2_STEP1_1");
            for (int i = 0; i < CUPCAKES; ++i) {
                gui::View* pCupcake = m_lCupcakes[i];
                if (pCupcake == nullptr) continue;
                // An earlier run may have left a cupcake with its animated look, so each one is
                // put back on its plate, made normal and hidden before the word's number of them
                // is shown.
                if (m_lCupcakePlates[i] != nullptr)
                    pCupcake->SetPos(math::Vec2D(m_lCupcakePlates[i]->m_vPos.x, m_lCupcakePlates[i]->m_vPos.y));
                ShowViewLook(pCupcake, "normal_cupcake");
                pCupcake->m_bVisible = false;
            }
            if (pWord != nullptr) {
                for (int i = 0; i < pWord->m_iShown && i < CUPCAKES; ++i)
                    if (m_lCupcakes[i] != nullptr) m_lCupcakes[i]->m_bVisible = true;
                m_iCupcakesToAnimate = pWord->m_iAnimate;
            }
            break;
        case 1:
            if (VoicePlaying()) return;
            if (!TimerPassed(m_fDtForPhase, 1.0f, true)) return;
            m_iDynTutStep = 2;
            m_fPhaseTimer = 0;
            if (pWord != nullptr) Voice(pWord->m_szTutorialLine);
            break;
        case 2:
            // The animation goes by a timer that was cleared when the word's line was requested;
            // waiting for that line to end is left to step 3.
            if (!TimerPassed(m_fDtForPhase, 6.5f, false)) return;
            m_bCupcakesDrawn = true;
            m_iDynTutStep = 3;
            m_fPhaseTimer = 0;
            for (int i = 0; i < m_iCupcakesToAnimate && i < CUPCAKES; ++i) ShowViewLook(m_lCupcakes[i], "anim_cupcake");
            break;
        case 3:
            if (VoicePlaying()) return;
            m_iDynTutStep = 4;
            m_fPhaseTimer = 0;
            break;
        case 4:
            if (!TimerPassed(m_fDtForPhase, 2.0f, false)) return;
            m_iDynTutStep = 5;
            if (m_pTutorialView != nullptr) m_pTutorialView->m_bVisible = false;
            break;
        case 5:
            m_bTutorialActive = false;
            m_iDynTutStep = 6;
            m_bCupcakesDrawn = false;
            break;
        default:
            break;
    }
}

}  // namespace zoq
