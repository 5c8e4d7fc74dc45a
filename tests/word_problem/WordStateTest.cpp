// The word game in the app object: what the d-pad and A do once a wrong
// bubble has gone.
#include "WordStateFixture.h"
#include "game_common/QuestionCounting.h"

namespace wordtest {
namespace {

// After a wrong answer chosen with the d-pad its bubble goes: the selection
// leaves it for a bubble still there, and A on a gone bubble only clicks, as a
// touch on it does; no second wrong answer is counted.
TEST_F(WordStateTest, AOnAGoneBubbleAnswersNothing)
{
    zoq::WordProblemState* wp = Start();
    ASSERT_NE(nullptr, wp);
    const int wrong = (wp->m_iCorrectBubble + 1) % zoq::WordProblemState::BUBBLES;
    ASSERT_TRUE(SelectWithDpad(wrong));
    PressA();
    ASSERT_TRUE(WaitForAnswer());
    ASSERT_EQ(1, wp->m_iWA_Count);
    ASSERT_TRUE(wp->BubbleGone(wrong) || wp->m_abBubbleHidden[wrong]);

    // The selection stands on something still there.
    const int at = wp->m_iDpadSelectIndex;
    EXPECT_NE(wrong, at);
    EXPECT_FALSE(at >= 0 && at < zoq::WordProblemState::BUBBLES && wp->m_abBubbleHidden[at]) << at;

    // A on the gone bubble (the selection put back on it): nothing is answered.
    wp->m_iDpadSelectIndex = wrong;
    PressA();
    Frames(30);
    EXPECT_EQ(1, wp->m_iWA_Count);
    EXPECT_TRUE(wp->m_bCanAnswer);
    EXPECT_EQ(1, CountLogged("Got WRONG answer"));
    EXPECT_NE(wrong, wp->m_iDpadSelectIndex);

    // A touch on it is the same.
    Touch(wrong);
    Frames(30);
    EXPECT_EQ(1, wp->m_iWA_Count);
    EXPECT_TRUE(wp->m_bCanAnswer);
}

// A second back while the game fades out for the map changes nothing: the
// map comes up on the same frame as after a single back (a second request
// would start the fade-out again from where it stood, and the map later).
TEST_F(WordStateTest, ASecondBackWhileLeavingDoesNotDelayTheMap)
{
    ASSERT_NE(nullptr, Start());
    auto framesToMap = [this](int p_iSecondBackAt) { return FramesToMapAfterBack(State(), "Back", p_iSecondBackAt); };
    const int once = framesToMap(-1);
    ASSERT_GT(once, 5);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_MAP, 600));
    State()->ChangeState(zoq::StateHash(zoq::STATE_WORD_PROBLEM), false);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_WORD_PROBLEM, 600));
    m_pWP = static_cast<zoq::WordProblemState*>(State());
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(once, framesToMap(5));
}

// Questions begun right, wrong then right and wrong until the game shows the
// answer (the third wrong one), each kind after each, in one visit: the
// curriculum counts every question once, at its first answer.
TEST_F(WordStateTest, EveryQuestionCountsOnceWhateverCameBefore)
{
    m_uFrameUsec = 4 * shelltest::kFrameUsec;  // only the game's own waits pass between answers
    zoq::WordProblemState* wp = Start();
    ASSERT_NE(nullptr, wp);
    standin::SetDrawing(false);  // no picture is looked at
    gametest::PlayEveryPairOfKinds(*wp->m_pLevelMgr, gametest::ReferenceFor(*wp->m_pLevelMgr, 10, 8, 5, 5, 4),
                                   [&](int p_iWrong) {
                                       wp->m_iQuestionsAsked = 0;  // the visit goes on past its last question
                                       const int right = wp->m_iCorrectBubble;
                                       const int firstWrong = (right + 1) % zoq::WordProblemState::BUBBLES;
                                       const int otherWrong = (right + 2) % zoq::WordProblemState::BUBBLES;
                                       for (int w = 0; w < p_iWrong; ++w) {
                                           // The first wrong bubble goes away; the other stays to be chosen
                                           // again. The third wrong answer shows the answer.
                                           Touch(w == 0 ? firstWrong : otherWrong);
                                           if (w < 2 && !WaitForAnswer()) return false;
                                       }
                                       if (p_iWrong < 3) Touch(right);
                                       for (int i = 0; i < 6000 && wp->m_iQuestionsAsked == 0; ++i) Frame();
                                       return wp->m_iQuestionsAsked == 1 && WaitForAnswer();
                                   });
}

}  // namespace
}  // namespace wordtest
