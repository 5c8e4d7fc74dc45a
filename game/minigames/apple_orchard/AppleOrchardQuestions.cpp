// The apple-orchard question cycle: the intro, setting up a question's tree
// and slider, checking an answer and reporting it, the next question and the
// outro.
#include <cstdlib>

#include "AppleOrchardState.h"
#include "learn/CLogger.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "minigames/MinigameCommon.h"

namespace zoq {

// Carries a visit from the spoken intro through its questions to the outro. UpdateQuestions resets
// the per-question flags, picks a question, fills the tree and slider and starts the reading;
// CheckAnswer then judges the slider part and later the fraction part, and picks the step that
// speaks the result. Results reach the level manager through ReportToCurriculum, where m_bAssessed
// separates a question's first report from later ones. NextQuestion either returns to
// UpdateQuestions or starts PlayOutro. The step functions run repeatedly and return early to wait,
// so a stage that is done must advance m_iStep itself.
void AppleOrchardState::ReadIntro(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    const int iJourney = gd->m_iThemeID;
    switch (m_iStep) {
        case 0: {
            if (VoicePlaying()) return;
            CharacterAnim("talk_02");
            const char* szCode = nullptr;
            if (iJourney == 1 || iJourney == 2) szCode = "LUMB";
            if (iJourney == 3) szCode = "NIBR";
            if (iJourney == 4) szCode = "CORV";
            if (iJourney == 5 || iJourney == 6) szCode = "SKAR";
            int iVariation = 1;
            // The stored flag alternates the two recordings between visits. With journey 3 and the
            // flag at 0 the line is MG_ORCHARD_CHAR_INTRO_NIBR1 and the flag becomes 1; the next
            // intro then takes NIBR2 and sets it back to 0.
            if (gd->m_iAOIntroVOVariation) {
                gd->m_iAOIntroVOVariation = 0;
                iVariation = 2;
            } else {
                gd->m_iAOIntroVOVariation = 1;
            }
            // A journey outside 1 to 6 has no code, so no line is spoken, but the step still
            // advances and the intro cannot hang.
            if (szCode != nullptr) {
                str::print(m_szLine, sizeof m_szLine, "MG_ORCHARD_CHAR_INTRO_%s%d", szCode, iVariation);
                Voice(m_szLine);
            }
            ++m_iStep;
            break;
        }
        case 1:
            if (VoicePlaying()) return;
            CharacterAnim("idle_02");
            // The next stage measures its wait with this timer, so it has to start from zero here.
            m_fStepTimer = 0;
            ++m_iStep;
            break;
        case 2: {
            if (!StepWait(math::Fixed(0.8f), false)) return;
            const char* szNarr = nullptr;
            if (iJourney == 1 || iJourney == 2) szNarr = "MG_ORCHARD_CHAR_INTRO_NARR1";
            if (iJourney == 3) szNarr = "MG_ORCHARD_CHAR_INTRO_NARR2";
            if (iJourney == 4) szNarr = "MG_ORCHARD_CHAR_INTRO_NARR3";
            if (iJourney == 5 || iJourney == 6) szNarr = "MG_ORCHARD_CHAR_INTRO_NARR4";
            Voice(szNarr);
            m_fStepTimer = 0;
            ++m_iStep;
            break;
        }
        case 3:
            if (!StepWait(math::Fixed(1), false)) return;
            // The how-to-play ends by calling UpdateQuestions itself, so both branches lead to the
            // first real question.
            if (gd->m_bAppleOrchardHowToPlayFirstTime && m_iStage == 0)
                SetStep(&AppleOrchardState::SetupSceneForSliderHowToPlay);
            else
                UpdateQuestions(m_fDt);
            break;
        default:
            break;
    }
}

// Works in two passes: all places are emptied first, then filled from index 0 with the green
// apples followed by the red. With 3 green and 2 red, places 0 to 2 are green, 3 and 4 are red and
// the rest stay empty. Without the first pass, apples of the previous question would remain.
void AppleOrchardState::SetUpTree(int p_iGreen, int p_iRed)
{
    for (int i = 0; i < APPLES; ++i) {
        m_lAppleColour[i] = APPLE_NONE;
        m_lAppleFalling[i] = m_lAppleSelected[i] = false;
        Show(m_lTreeApples[i], false);
        // An empty place must not react to touch; the second pass enables touch again just where
        // an apple is placed.
        if (m_lTreeTouch[i] != nullptr) m_lTreeTouch[i]->Disable();
        Show(m_lShelfApples[i], false);
        m_lShelfColour[i] = APPLE_NONE;
    }
    m_Shelf.Reset(p_iGreen);
    // The second bound keeps a question with more apples than the tree has places inside the
    // arrays; the surplus is not shown.
    for (int i = 0; i < p_iGreen + p_iRed && i < APPLES; ++i) {
        const bool bGreen = i < p_iGreen;
        m_lAppleColour[i] = bGreen ? APPLE_GREEN : APPLE_RED;
        PlayAnim(m_lTreeApples[i], bGreen ? "apple_green" : "apple_red");
        Show(m_lTreeApples[i], true);
        if (m_lTreeTouch[i] != nullptr) m_lTreeTouch[i]->Enable();
    }
}

// Draws one word at random for each position the question uses and hides the positions without
// words.
void AppleOrchardState::SetUpSlider(const AO_DataSetManager::AO_Question& p_rQ)
{
    for (int k = 0; k < SLOTS; ++k) {
        const AO_DataSetManager::AO_SliderOption& rOpt = p_rQ.m_lSliderOptions[k];
        int n = str::toInt(rOpt.m_sNumWords);
        // Clamping to the size of the word list keeps the random index in range: with n = 3 the
        // draw gives 0, 1 or 2. It also comes before the remainder below, which needs n above
        // zero.
        if (n > AO_DataSetManager::MAX_SLIDER_WORDS) n = AO_DataSetManager::MAX_SLIDER_WORDS;
        if (n <= 0) {
            m_lSlotShown[k] = false;
            Show(m_lSlots[k], false);
            if (m_lSlotTexts[k] != nullptr) m_lSlotTexts[k]->SetText("");
            continue;
        }
        const char* szWord = rOpt.m_lWords[std::rand() % n];
        if (m_lSlotTexts[k] != nullptr) m_lSlotTexts[k]->SetText(szWord);
        m_lSlotShown[k] = true;
        Show(m_lSlots[k], true);
    }
    // The text boxes are hidden but keep their text, since SliderSlotTouched and CheckAnswer read
    // the drawn word back from them.
    for (gui::TextBox* pText : m_lSlotTexts) Show(pText, false);
    // The answer is a position: it is right whichever of its words was drawn.
    m_iCorrectSlot = AO_AnswerSlot(p_rQ);
    // A negative slot can equal no selection, because CheckAnswer turns away selections below zero
    // before it compares.
    if (m_iCorrectSlot < 0) DebugPrintf("AppleOrchardState: no slider position holds \"%s\"\n", p_rQ.m_sCA_A);
}

// Starts a new question. Everything remembered about the previous one is reset before the record
// is chosen, and the reading step is started last, once the tree and slider are filled.
void AppleOrchardState::UpdateQuestions(math::Fixed p_fDt)
{
    ++m_iQuestionsAsked;
    // These stay true until the first answer to each part, so that just the first answers go into
    // the recorded text.
    m_bFirstA = m_bFirstB = true;
    m_bAssessed = true;
    m_iStage = 0;
    m_iPart = 1;
    m_iSliderWrongCount = m_iFractionWrongCount = 0;
    m_bSliderWrong = m_bFractionWrong = m_bAnyWrong = false;
    m_szPartA[0] = m_szPartB[0] = m_szFirstAnswers[0] = '\0';
    m_iSliderHintStage = 1;
    m_iFractionHintStage = 1;

    // Read afresh because the report on the previous answer may have moved the level.
    m_iRealSubLevel = m_pLevelMgr->GetSublevelNum();
    const char* szName = AO_SublevelName(m_iRealSubLevel);
    DebugPrintf("\n IN UpdateQuestions - m_iRealSubLevel=%d, m_lAOSublevelsList[m_iRealSubLevel]=%s\n", m_iRealSubLevel,
                szName);
    m_iCurrSubLevelIndex = GetSubLevelDatasetIndex(szName);
    // The record for the current sublevel may hold no question, in which case another record's
    // index can come back. A negative result means that no record can be used.
    const int iRecord = AO_UsableRecord(m_lAOSublevels, m_iCurrSubLevelIndex);
    if (iRecord < 0) {
        // Nothing to ask: the visit ends as if it were over.
        DebugPrintf("AppleOrchardState: the data set has no question; the visit ends\n");
        SetStep(&AppleOrchardState::PlayOutro);
        return;
    }
    if (iRecord != m_iCurrSubLevelIndex) {
        DebugPrintf("AppleOrchardState: record %d has no question; record %d is used\n", m_iCurrSubLevelIndex, iRecord);
        m_iCurrSubLevelIndex = iRecord;
    }
    const AO_DataSetManager::AO_Sublevel& rSub = m_lAOSublevels[m_iCurrSubLevelIndex];
    GameData* gd = GameData::m_pInstance;
    // The returned question number counts from 1, hence the subtraction; without game data, 1 - 1
    // gives the first question. For a record starting at question 20, a returned 3 gives r = 2 and
    // question 22.
    int r = (gd != nullptr ? gd->GetAORandomQuestionIndex(m_iCurrSubLevelIndex, rSub.m_iNumQuestions) : 1) - 1;
    // An offset outside the record falls back to its first question, so the index below cannot run
    // into a neighbouring record.
    if (r < 0 || r >= rSub.m_iNumQuestions) r = 0;
    // Kept apart from m_iRealSubLevel, which changes when an answer moves the level, so later
    // reports still carry the sublevel this question was asked on.
    m_iQuestionSubLevel = m_iRealSubLevel;
    m_iQuestionIndex = rSub.m_iFirstQuestion + r;
    if (m_bAutoLevellingOff) {
        // With automatic levelling off, the questions come in order instead of at random. A record
        // of 4 questions gives offsets 0, 1, 2, 3 and then 0 again. The test also catches a
        // counter left over from a longer record.
        if (m_iOrderedCounter >= rSub.m_iNumQuestions) m_iOrderedCounter = 0;
        m_iQuestionIndex = rSub.m_iFirstQuestion + m_iOrderedCounter++;
        DebugPrintf("\n>>>>>>>>>>>>>>>>>>>>>>> DEBUG INCREMENTAL QUESTION, m_iQuestionIndex = %d\n", m_iQuestionIndex);
    }
    const AO_DataSetManager::AO_Question& rQ = m_lAOQuestions[m_iQuestionIndex];

    m_iGreenOnTree = rQ.m_iGreenApples;
    m_iRedOnTree = rQ.m_iRedApples;
    m_iApplesLeft = m_iGreenOnTree + m_iRedOnTree;
    SetUpTree(m_iGreenOnTree, m_iRedOnTree);

    ClearSliderAndBoxes(rQ);
    GetFractionValues();

    str::print(m_sQuestionString, sizeof m_sQuestionString, "Apples: Green=%d, Red=%d, Slider: CA=%s, Fraction: CA=%s",
               rQ.m_iGreenApples, rQ.m_iRedApples, rQ.m_sCA_A, rQ.m_sCA_B);
    str::print(m_sQuestionParamForDebug, sizeof m_sQuestionParamForDebug,
               "RealSublevel=%d, QnSublevel=%d, QnRange=%d to %d, RndBase=%d, Qn_Id=%d, Qn_String=%s", m_iRealSubLevel,
               m_iCurrSubLevelIndex, rSub.m_iFirstQuestion, rSub.m_iFirstQuestion + rSub.m_iNumQuestions - 1, r,
               m_iRealSubLevel + AO_QUESTION_ID_BASE, m_sQuestionString);
    ReadQuestion(p_fDt);
}

// Judges the pending selection of the current part and picks the step that speaks the result. A
// slider answer returns early, and its report is a log entry unless the question is being given
// up. A fraction answer, right or wrong, is always reported to the curriculum.
void AppleOrchardState::CheckAnswer(math::Fixed)
{
    char szEmpty[1] = {'\0'};
    char szSlider[] = "slider";
    // The question's own id: the sublevel it was asked on, even after an answer moved the level.
    const int iID = m_iQuestionSubLevel + AO_QUESTION_ID_BASE;
    CLogger* pLog = CLogger::m_pInstance;
    if (m_iPart == 1) {
        // A check without a selection is noted as the first answer to part A but is not counted as
        // wrong, and no new step starts.
        if (m_iSelectedSlot < 0 || m_iSelectedSlot >= SLOTS) {
            if (m_bFirstA) str::cpy(m_szPartA, sizeof m_szPartA, "Part A: no selection");
            m_bFirstA = false;
            return;
        }
        char szWord[64] = "";
        if (m_lSlotTexts[m_iSelectedSlot] != nullptr)
            str::cpy(szWord, sizeof szWord, m_lSlotTexts[m_iSelectedSlot]->GetText());
        const bool bRight = m_iSelectedSlot == m_iCorrectSlot;
        if (m_bFirstA) str::print(m_szPartA, sizeof m_szPartA, "Part A: %s", szWord);
        m_bFirstA = false;
        if (!bRight) {
            DebugPrintf("\n WRONG Part 1\n");
            // m_iSliderWrongCount does not include this answer yet, because Slider_WA_VO raises it
            // in its first stage; the give-up test below therefore adds 1.
            m_bSliderWrong = m_bAnyWrong = true;
            // The answer that gives the question up ends it before any
            // fraction is asked: the curriculum hears it here, or the
            // question would never count.
            if (AO_SliderGivesUp(m_iSliderWrongCount + 1))
                ReportToCurriculum(false, szSlider, szSlider);
            else if (pLog != nullptr)
                pLog->LogUserAnswer(false, szSlider, szEmpty, iID);
            SetStep(&AppleOrchardState::Slider_WA_VO);
        } else {
            DebugPrintf("\n Correct Part 1\n");
            if (pLog != nullptr) pLog->LogUserAnswer(true, szSlider, szEmpty, iID);
            SetStep(&AppleOrchardState::Slider_CA_VO);
        }
        return;
    }
    // The test for zero or more keeps a missing selection from matching a correct box that is
    // itself negative.
    const bool bRight = m_iSelectedBox >= 0 && m_iSelectedBox == m_Boxes.m_iCorrectBox;
    if (bRight) {
        DebugPrintf("\n Correct Part 2\n");
        SetStep(&AppleOrchardState::Fraction_CA_VO);
    } else {
        m_bFractionWrong = m_bAnyWrong = true;
        DebugPrintf("\n WRONG Part 2\n");
        // Unlike the slider's count, this one is raised here and not in the step that follows.
        ++m_iFractionWrongCount;
        SetStep(&AppleOrchardState::Fraction_WA_VO);
    }
    // The recorded text is completed once, at the first fraction answer. A selected box holding 3
    // and 5 adds "Part B:  3/5" after the text kept from part A.
    if (m_bFirstB) {
        if (m_iSelectedBox >= 0 && m_iSelectedBox < BOXES)
            str::print(m_szPartB, sizeof m_szPartB, "Part B:  %s/%s", m_Boxes.m_lNum[m_iSelectedBox],
                       m_Boxes.m_lDenom[m_iSelectedBox]);
        else
            str::cpy(m_szPartB, sizeof m_szPartB, "Part B: no selection");
        str::print(m_szFirstAnswers, sizeof m_szFirstAnswers, "%s, %s", m_szPartA, m_szPartB);
        m_bFirstB = false;
    }
    // m_bAnyWrong covers both parts, so a right fraction after a wrong slider answer is still
    // reported as wrong.
    ReportFractionAnswer(!m_bAnyWrong);
    DebugPrintf("\nGOING TO NEXT LEVEL\n");
}

void AppleOrchardState::ReportFractionAnswer(bool p_bCorrect)
{
    GameData* gd = GameData::m_pInstance;
    char szFraction[] = "fraction";
    if (!p_bCorrect) {
        // PlayOutro gives the badge only while this is still true; one wrong report in the visit
        // is enough to lose it.
        m_bNoWrongAnswers = false;
        if (gd != nullptr) gd->GotWA(MapMinigames(3));
        DebugPrintf("\n WRONG! Debug RandExhaustive: m_sQuestionParamForDebug: %s\n", m_sQuestionParamForDebug);
    } else {
        if (gd != nullptr) gd->GotCA(MapMinigames(3));
        DebugPrintf("\n CORRECT! Debug RandExhaustive: m_sQuestionParamForDebug = %s\n", m_sQuestionParamForDebug);
    }
    char szAssess[64];
    AO_AssessText(szAssess, sizeof szAssess, m_bSliderWrong, m_bFractionWrong);
    // Cleared after a wrong report so that a later right answer can be reported as correct. For
    // example, a wrong box reports false and resets the flag; the right box then reports true,
    // though no longer as the assessed answer. The separate slider and fraction flags stay set for
    // the assessment text.
    if (!p_bCorrect) m_bAnyWrong = false;
    ReportToCurriculum(p_bCorrect, szAssess, szFraction);
}

// The question's first report is its assessed answer (with p_szAssessed);
// a later one is only logged (with p_szLater), but the curriculum hears it:
// it ends the question whose first answer was wrong, which may end the period.
void AppleOrchardState::ReportToCurriculum(bool p_bCorrect, char* p_szAssessed, char* p_szLater)
{
    GameData* gd = GameData::m_pInstance;
    char szEmpty[1] = {'\0'};
    const int iID = m_iQuestionSubLevel + AO_QUESTION_ID_BASE;
    // With automatic levelling off, no answer is assessed; even the first report goes out with the
    // later text.
    if (m_bAutoLevellingOff) m_bAssessed = false;
    const eSublevelChange change =
        m_pLevelMgr->QuestionAnswered(p_bCorrect, m_bAssessed ? p_szAssessed : p_szLater, szEmpty, iID, m_bAssessed);
    // Cleared before the early return below, so that a second report is not assessed even when the
    // first left the level unchanged.
    m_bAssessed = false;
    if (change == SUBLEVEL_UNCHANGED) return;
    m_iRealSubLevel = m_pLevelMgr->GetSublevelNum();
    if (p_bCorrect) {
        DebugPrintf("\n NEW LEVEL = %d \n", m_iRealSubLevel);
        DebugPrintf("\nDEBUG - GotCorrectAnswerAdmin: m_pLevelMgr->GetSublevelNum() = %d\n", m_iRealSubLevel);
    } else {
        DebugPrintf("\nDEBUG - GotWrongAnswerAdmin: m_pLevelMgr->GetSublevelNum() = %d\n", m_iRealSubLevel);
    }
    if (change == SUBLEVEL_UP) {
        DebugPrintf("Level UP!\n");
        if (str::cmp(AO_SublevelName(m_iRealSubLevel), "3.2") == 0) LogTracker(AO_LEVEL_UP_TRACKER);
        if (gd != nullptr) gd->ShowLevelUp();
    }
}

// Decides between another question and the outro.
void AppleOrchardState::NextQuestion()
{
    GameData* gd = GameData::m_pInstance;
    // Undoes the switch-off made when the confirm button was pressed.
    if (gd != nullptr) gd->m_bInputEnabled = true;
    DebugPrintf("NEW QUESTION, total questions = %d\n", m_iQuestionsAsked);
    // UpdateQuestions counts a question when it is set up, so the total already includes the one
    // just finished. With automatic levelling off the limit is ignored and questions keep coming.
    if (m_iQuestionsAsked >= AO_QUESTIONS_PER_VISIT && !m_bAutoLevellingOff)
        SetStep(&AppleOrchardState::PlayOutro);
    else
        UpdateQuestions(m_fDt);
}

void AppleOrchardState::PlayOutro(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    switch (m_iStep) {
        case 0:
            if (VoicePlaying()) return;
            // All input is closed before the closing lines, so that no touch can start a question
            // step in place of the outro.
            m_bInputAllowed = m_bHintAllowed = m_bRepeatAllowed = false;
            if (m_bNoWrongAnswers) gd->EarnBadge(EBadgeID(AO_NO_WRONG_BADGE));
            Voice("MG_ORCHARD_STG2_FINAL_CA");
            m_fStepTimer = 0;
            ++m_iStep;
            break;
        case 1:
            if (!StepWait(math::Fixed(2), false)) return;
            CharacterAnim("talk_02");
            gd->GrabRandomAudioHandle(m_szLine, "MG_ORCHARD_CHAR_OUTRO_", AssetTheme(), 1, m_iAudioUsed, m_lAudioList,
                                      true, false);
            Voice(m_szLine);
            ++m_iStep;
            break;
        case 2:
            if (VoicePlaying()) return;
            CharacterAnim("idle_02");
            LogActivityExit();
            gd->PlayedMinigame(MapMinigames(3));
            ++m_iStep;
            // The step is switched off before the change of level, so the outro is not run again
            // while the game moves on.
            m_StepFunctor.m_bEnabled = false;
            gd->NextLevel(this);
            break;
        default:
            break;
    }
}

// Leaves for the map. The button's press animation is played for the key, while the gui's own
// "Back" call passes false.
void AppleOrchardState::PressBackButton(bool p_bPlayAnim)
{
    // A screen that has chosen where it goes takes no second back: another
    // request would restart the fade-out and stop the activity again.
    if (IsLeaving()) return;
    if (p_bPlayAnim) PlayAnim(m_pBack, "press_back_btn");
    if (m_pRoot != nullptr) m_pRoot->TriggerEvent("finish", true, 1, -1);
    LogActivityExit();
    // Stops the running step, so that it cannot go on speaking or start a new question during the
    // fade-out.
    m_StepFunctor.m_bEnabled = false;
    ChangeState(StateHash(STATE_MAP), false);
}

}  // namespace zoq
