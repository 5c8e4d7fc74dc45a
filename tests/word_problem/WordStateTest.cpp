// The word game in the app object: what the d-pad and A do once a wrong
// bubble has gone.
#include "WordStateFixture.h"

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

}  // namespace
}  // namespace wordtest
