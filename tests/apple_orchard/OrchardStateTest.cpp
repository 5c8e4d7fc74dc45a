// The orchard in the app object: the slider judged by position, the answer
// position set at every question, a given-up question and the badge of a
// visit without a wrong answer, and the id an answer is logged with.
#include "OrchardStateFixture.h"

namespace orchardtest {
namespace {

// The answer shares its position with other words ("certain,sure"): whichever
// of them the set-up shows, the position is right, and the answer position is
// set anew at every question, whatever the last question left in it.
TEST_F(OrchardStateTest, TheAnswerPositionIsRightWhicheverOfItsWordsShows)
{
    zoq::AppleOrchardState* ao = Start();
    ASSERT_NE(nullptr, ao);
    ao->m_pLevelMgr->ForceSublevel(1);  // "1.2": "impossible,no chance" ... "certain,sure"
    // Set-ups until one shows another word than the answer word on the answer's position.
    int right = -1;
    for (int i = 0; i < 200; ++i) {
        ao->m_iCorrectSlot = 2;  // what an earlier question may have left
        ao->UpdateQuestions(math::Fixed(0));
        right = RightSlot(Question());
        ASSERT_GE(right, 0) << Question().m_sCA_A;
        EXPECT_EQ(right, ao->m_iCorrectSlot) << Question().m_sCA_A << " shown " << SlotWord(right);
        if (strcasecmp(SlotWord(right).c_str(), Question().m_sCA_A) != 0) break;
    }
    ASSERT_NE(0, strcasecmp(SlotWord(right).c_str(), Question().m_sCA_A));
    ASSERT_TRUE(WaitForSlider());
    const std::string shown = SlotWord(right);
    TouchSlot(right);
    Frames(2);
    EXPECT_EQ(1, CountLogged("Correct Part 1")) << shown << " for " << Question().m_sCA_A;
    EXPECT_EQ(0, CountLogged("WRONG Part 1"));
    EXPECT_EQ(2, ao->m_iPart);
}

// Two questions each given up after four wrong slider answers: no Part B, so
// nothing is reported, but the visit had wrong answers and earns no badge 10.
TEST_F(OrchardStateTest, AVisitOfGivenUpQuestionsEarnsNoBadgeForNoWrongAnswer)
{
    zoq::AppleOrchardState* ao = Start();
    ASSERT_NE(nullptr, ao);
    for (int q = 1; q <= 2; ++q) {
        for (int w = 1; w <= 4; ++w) {
            ASSERT_TRUE(WaitForSlider()) << q << " " << w;
            const int right = RightSlot(Question());
            int wrong = -1;
            for (int k = 0; k < zoq::AppleOrchardState::SLOTS && wrong < 0; ++k)
                if (k != right && !SlotWord(k).empty()) wrong = k;
            ASSERT_GE(wrong, 0);
            TouchSlot(wrong);
        }
        if (q == 1)
            for (int i = 0; i < 3000 && ao->m_iQuestionsAsked == q; ++i) Frame();
    }
    EXPECT_EQ(8, CountLogged("WRONG Part 1"));
    EXPECT_EQ(0, CountLogged("WRONG Part 2"));
    // The outro closes the visit and the journey goes on.
    for (int i = 0; i < 4000 && State() == ao; ++i) Frame();
    ASSERT_NE(State(), ao);
    EXPECT_TRUE(GD()->m_BadgeData.IsBadgeLocked(static_cast<EBadgeID>(10)));
}

// An answer is logged with its question's id (the sublevel the question was
// asked on, plus 13), also after the sublevel has moved during the question.
TEST_F(OrchardStateTest, AnswersAreLoggedWithTheQuestionsOwnId)
{
    zoq::AppleOrchardState* ao = Start();
    ASSERT_NE(nullptr, ao);
    const int id = ao->m_iQuestionSubLevel + 13;
    // The level moved on in the middle of the question (as an assessed Part B
    // answer may move it); the slider answers that follow keep the id.
    ao->m_iRealSubLevel = ao->m_iQuestionSubLevel + 2;
    const int right = RightSlot(Question());
    const int wrong = right == 0 ? 4 : 0;
    ASSERT_FALSE(SlotWord(wrong).empty());
    TouchSlot(wrong);
    ASSERT_TRUE(WaitForSlider());
    TouchSlot(right);
    const std::string log = ActivityLog();
    const std::string ownId = "question=" + std::to_string(id) + " text=\"slider\"";
    size_t n = 0;
    for (size_t at = log.find(ownId); at != std::string::npos; at = log.find(ownId, at + 1)) ++n;
    EXPECT_EQ(2u, n) << log;
}

}  // namespace
}  // namespace orchardtest
