// The balance scale in the app object on the sample title: a visit answered
// by moving values onto the pan and confirming, the questions a leg asks, the
// first answer assessed, the badge of a visit without a wrong answer, the
// hand-over to the journey, the back button and the math-facts tutorial app.
#include <cstring>
#include <string>
#include <vector>

#include "game_common/BalancePhase.h"
#include "game_common/HeldState.h"
#include "game_common/QuestionCounting.h"
#include "learn/LevelManager.h"
#include "BalanceFixture.h"
#include "ShellFixture.h"
#include "shell/ShellServices.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "minigames/balance_scale/PreFlightState.h"

namespace {

using zoq::PreFlightState;

class PreFlightTest : public balancetest::BalanceFixture {
protected:
    // Boots, sets the leg and skips the first-time tutorials, enters the game
    // and runs until the first question takes answers.
    PreFlightState* Start(int p_iLeg, int p_iSublevel = -1)
    {
        PreFlightState* pf = OpenBalanceScale(p_iLeg);
        if (pf == nullptr) return nullptr;
        if (p_iSublevel >= 0) {
            pf->m_pLevelMgr->ForceSublevel(p_iSublevel);
            pf->SetupQuestionSceneOnly();
        }
        return WaitForInput(pf) ? pf : nullptr;
    }
    // Moves the option holding the text onto the pan as a drop would.
    bool Place(PreFlightState* p_pState, const std::string& p_sText)
    {
        if (!gametest::DropBalanceOption(*p_pState, p_sText)) return false;
        Frames(5);
        return true;
    }
    void Confirm(PreFlightState* p_pState)
    {
        p_pState->Call("confirm_btn_ondown", nullptr, 0);
        Frames(2);
    }
    bool AnswerRight(PreFlightState* p_pState)
    {
        for (const std::string& t : gametest::BalanceAnswersToPlace(*p_pState))
            if (!Place(p_pState, t)) return false;
        Confirm(p_pState);
        return true;
    }
    // One value that is neither the target nor the first needed one, alone on the pan.
    bool AnswerWrong(PreFlightState* p_pState)
    {
        const std::string wrong = gametest::BalanceWrongOption(*p_pState);
        if (wrong.empty() || !Place(p_pState, wrong)) return false;
        Confirm(p_pState);
        return true;
    }
};

TEST_F(PreFlightTest, AVisitOfThreeQuestionsEndsInTheJourney)
{
    PreFlightState* pf = Start(1);
    ASSERT_NE(nullptr, pf);
    const gametest::HeldState visit(pf);
    EXPECT_EQ(1, pf->m_iQuestionsAsked);
    const int plays = GD()->m_iMGNumberOfTimesPlayedTracker[MG_BALANCE_SCALE];

    // A wrong answer first: the pan empties, the scale tips back, not assessed again.
    ASSERT_TRUE(AnswerWrong(pf));
    ASSERT_TRUE(WaitForInput(pf));
    EXPECT_FALSE(pf->m_bNoWrongAnswerThisVisit);
    EXPECT_EQ(1, pf->m_iWrongAnswerCount);
    EXPECT_EQ(0, pf->m_iNumAnswersPlaced);
    EXPECT_FALSE(pf->m_bAssessAnswer);
    EXPECT_EQ(0, pf->m_iScaleTiltFrame);
    for (int i = 0; i < pf->m_iMaxOptionSlots; ++i) EXPECT_NE(0, pf->m_aOptionSlotState[i]) << i;

    // Then right; two more questions; the outro hands over to the journey.
    for (int q = 1; q <= 3; ++q) {
        ASSERT_TRUE(AnswerRight(pf)) << q;
        if (q < 3) {
            ASSERT_TRUE(WaitForInput(pf)) << q;
            EXPECT_EQ(q + 1, pf->m_iQuestionsAsked);
            EXPECT_TRUE(pf->m_bAssessAnswer);
        }
    }
    for (int i = 0; i < 3000 && !pf->m_bVisitFinished; ++i) Frame();
    ASSERT_TRUE(pf->m_bVisitFinished);
    // A wrong answer in the visit: no badge 10 (the journey may award others).
    EXPECT_TRUE(GD()->m_BadgeData.IsBadgeLocked(static_cast<EBadgeID>(10)));
    for (int i = 0; i < 3000 && visit.IsCurrent(); ++i) Frame();
    ASSERT_FALSE(visit.IsCurrent());
    EXPECT_EQ(plays + 1, GD()->m_iMGNumberOfTimesPlayedTracker[MG_BALANCE_SCALE]);
}

// Questions begun right, wrong then right and wrong three times (the scale
// never gives up: then right), each kind after each, in one visit: the
// curriculum counts every question once, at its first answer.
TEST_F(PreFlightTest, EveryQuestionCountsOnceWhateverCameBefore)
{
    m_uFrameUsec = 4 * shelltest::kFrameUsec;  // only the game's own waits pass between answers
    PreFlightState* pf = Start(1);
    ASSERT_NE(nullptr, pf);
    standin::SetDrawing(false);  // no picture is looked at
    gametest::PlayEveryPairOfKinds(*pf->m_pLevelMgr, gametest::ReferenceFor(*pf->m_pLevelMgr, 10, 8, 5, 5, 4),
                                   [&](int p_iWrong) {
                                       for (int w = 0; w < p_iWrong; ++w)
                                           if (!AnswerWrong(pf) || !WaitForInput(pf)) return false;
                                       pf->m_iQuestionsAsked = 1;  // the visit goes on past its three questions
                                       return AnswerRight(pf) && WaitForInput(pf);
                                   });
}

TEST_F(PreFlightTest, QuestionsPerLegAndTheOnlyQuestionOfLegSevenIsReadOut)
{
    PreFlightState* pf = Start(7);
    ASSERT_NE(nullptr, pf);
    EXPECT_EQ(1, pf->m_iQuestionsAsked);
    EXPECT_FALSE(pf->m_bReadQuestionAloud);  // the first question was read out
    EXPECT_EQ(3, pf->m_iReadOutPhase);
    ASSERT_TRUE(AnswerRight(pf));
    for (int i = 0; i < 600 && !pf->m_bVisitFinished; ++i) Frame();
    EXPECT_TRUE(pf->m_bVisitFinished);
    // No wrong answer in the visit: badge 10.
    EXPECT_FALSE(GD()->m_BadgeData.IsBadgeLocked(static_cast<EBadgeID>(10)));
}

TEST_F(PreFlightTest, BackLeavesForTheMapWithoutCountingThePlay)
{
    PreFlightState* pf = Start(1);
    ASSERT_NE(nullptr, pf);
    const int plays = GD()->m_iMGNumberOfTimesPlayedTracker[MG_BALANCE_SCALE];
    pf->Call("back_btn_ondown", nullptr, 0);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_MAP, 600));
    EXPECT_EQ(plays, GD()->m_iMGNumberOfTimesPlayedTracker[MG_BALANCE_SCALE]);
}

// A second back while the game fades out for the map changes nothing: the
// map comes up on the same frame as after a single back (a second request
// would start the fade-out again from where it stood, and the map later).
TEST_F(PreFlightTest, ASecondBackWhileLeavingDoesNotDelayTheMap)
{
    PreFlightState* pf = Start(1);
    ASSERT_NE(nullptr, pf);
    auto framesToMap = [this](PreFlightState* p_pState, int p_iSecondBackAt) {
        return FramesToMapAfterBack(p_pState, "back_btn_ondown", p_iSecondBackAt);
    };
    const int once = framesToMap(pf, -1);
    ASSERT_GT(once, 5);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_MAP, 600));
    State()->ChangeState(zoq::StateHash(zoq::STATE_PREFLIGHT), false);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_PREFLIGHT, 600));
    pf = static_cast<PreFlightState*>(State());
    ASSERT_TRUE(WaitForInput(pf));
    EXPECT_EQ(once, framesToMap(pf, 5));
}

TEST_F(PreFlightTest, SecondHintInTheBasketLookStartsTheTutorialApp)
{
    PreFlightState* pf = Start(1, 2);  // "1.3"
    ASSERT_NE(nullptr, pf);
    ASSERT_EQ(2, pf->m_iCurrSubLevelIndex);
    pf->m_iNumForZQBaseTut[0] = 4;
    pf->m_iNumForZQBaseTut[1] = 5;
    pf->m_iNumForZQBaseTut[2] = 9;
    const size_t before = standin::PushedApps().size();
    pf->Call("hint_btn_ondown", nullptr, 0);
    ASSERT_TRUE(WaitForInput(pf));
    EXPECT_EQ(before, standin::PushedApps().size());
    pf->Call("hint_btn_ondown", nullptr, 0);
    ASSERT_EQ(before + 1, standin::PushedApps().size());
    EXPECT_EQ("tutorialId=QS.1.1&operand1=4&operand2=5&result=9", standin::PushedApps().back().sParams);
    EXPECT_NE(std::string::npos, standin::PushedApps().back().sPath.find("EnglishQuillsumTutorial.so"));
    EXPECT_TRUE(GD()->m_bTutorialInputH4X);
    EXPECT_TRUE(pf->m_QMCanTouchScreen);
}

// The math-facts tutorial adds whole numbers. The fraction sets "2.1" and
// "2.2" reach it at their second hint: no question there has a whole-number
// sum, so no tutorial starts (the whole parts alone, 0 + 0 = 0 for 2/4 + 2/4,
// are not the question's sum), and touching is allowed again.
TEST_F(PreFlightTest, NoTutorialShowsTheWholePartsOfAFractionSum)
{
    PreFlightState* pf = Start(1);
    ASSERT_NE(nullptr, pf);
    for (int sublevel : {5, 6}) {  // "2.1", "2.2"
        pf->m_pLevelMgr->ForceSublevel(sublevel);
        pf->m_bAutoLevellingOff = true;  // the record's questions in order
        for (int n = 0; n < 4; ++n) {
            pf->SetupQuestionSceneOnly();
            const auto& q = pf->m_aQuestions[pf->m_iCurrQuestionIndex];
            ASSERT_NE(nullptr, std::strchr(q.correct_answer_1, '/')) << q.correct_answer_1;
            ASSERT_TRUE(WaitForInput(pf));
            pf->m_iHintLevel = 2;  // the first hint has been given
            const size_t before = standin::PushedApps().size();
            pf->Call("hint_btn_ondown", nullptr, 0);
            ASSERT_TRUE(WaitForInput(pf));
            EXPECT_EQ(before, standin::PushedApps().size())
                << q.correct_answer_1 << " + " << q.correct_answer_2 << " = " << q.target_value << ": "
                << standin::PushedApps().back().sParams;
            EXPECT_TRUE(pf->m_QMCanTouchScreen);
        }
    }
}

// A right answer to a question with fractions is logged with the values the
// child placed, never with their whole parts alone.
TEST_F(PreFlightTest, AFractionAnswerIsLoggedAsPlaced)
{
    standin::WriteProfile(1, 1);
    standin::SetCurrentPlayer(1);
    PreFlightState* pf = Start(1, 5);  // "2.1"
    ASSERT_NE(nullptr, pf);
    const auto& q = pf->m_aQuestions[pf->m_iCurrQuestionIndex];
    const std::string placed = std::string(q.correct_answer_1) + "+" + q.correct_answer_2;
    ASSERT_TRUE(AnswerRight(pf));
    for (int i = 0; i < 3000 && pf->m_bAssessAnswer; ++i) Frame();
    const std::string log = gametest::ReadFile(m_sPlayerRoot + "/1/activity.log");
    EXPECT_NE(std::string::npos, log.find("CorrectAnswer question=6 text=\"\" answer=\"" + placed + "\"")) << log;
    EXPECT_EQ(std::string::npos, log.find("answer=\"0+0\"")) << log;
}

}  // namespace
