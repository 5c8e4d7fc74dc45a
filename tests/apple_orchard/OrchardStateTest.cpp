// The orchard in the app object: the slider judged by position, the answer
// position set at every question, a given-up question and the badge of a
// visit without a wrong answer, and the id an answer is logged with.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "OrchardStateFixture.h"
#include "game_common/QuestionCounting.h"
#include "audio/old/AUD_Sound.h"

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

// Two questions each given up after four wrong slider answers: no Part B,
// but the visit had wrong answers and earns no badge 10.
TEST_F(OrchardStateTest, AVisitOfGivenUpQuestionsEarnsNoBadgeForNoWrongAnswer)
{
    zoq::AppleOrchardState* ao = Start();
    ASSERT_NE(nullptr, ao);
    for (int q = 1; q <= 2; ++q) {
        ASSERT_TRUE(GiveUpAtSlider()) << q;
        if (q == 1)
            for (int i = 0; i < 3000 && ao->m_iQuestionsAsked == q; ++i) Frame();
    }
    EXPECT_EQ(8, CountLogged("WRONG Part 1"));
    EXPECT_EQ(0, CountLogged("WRONG Part 2"));
    // The outro closes the visit and the journey goes on.
    for (int i = 0; i < 4000 && m_visit.IsCurrent(); ++i) Frame();
    ASSERT_FALSE(m_visit.IsCurrent());
    EXPECT_TRUE(GD()->m_BadgeData.IsBadgeLocked(static_cast<EBadgeID>(10)));
}

// A whole visit of two questions, Part A and Part B, as a child plays it: the
// badge for a visit without a wrong answer follows what happened.
class OrchardVisitTest : public OrchardStateTest {
protected:
    void StopVoice() { GD()->m_pSounds[GameData::CH_VOICE]->StopIfPlaying(); }
    bool RunUntil(const std::function<bool()>& p_done, int p_iMax = 4000)
    {
        for (int i = 0; i < p_iMax; ++i) {
            if (!m_visit.IsCurrent()) return false;
            if (p_done()) return true;
            StopVoice();
            Frame();
        }
        return false;
    }
    // The box whose fraction is the question's (exact fractions).
    int RightBox()
    {
        int num = 0, den = 1;
        std::sscanf(Question().m_sCA_B, "%d/%d", &num, &den);
        for (int b = 0; b < m_pAO->m_Boxes.m_iBoxes; ++b)
            if (std::atoi(m_pAO->m_Boxes.m_lNum[b]) * den == num * std::atoi(m_pAO->m_Boxes.m_lDenom[b])) return b;
        return -1;
    }
    // Answers the question in both parts; p_iWrongBoxes wrong boxes first.
    bool PlayQuestion(int p_iWrongBoxes)
    {
        if (!WaitForSlider()) return false;
        TouchSlot(RightSlot(Question()));
        if (!RunUntil([&] { return m_pAO->m_iPart == 2 && m_pAO->m_iStage == 1 && m_pAO->m_bInputAllowed; }))
            return false;
        for (int i = 0; i < zoq::AppleOrchardState::APPLES; ++i) Event("tree_apple_ontouch", i);
        auto boxesOpen = [&] { return m_pAO->m_iStage == 2 && m_pAO->m_bInputAllowed && !m_pAO->StepRunning(); };
        if (!RunUntil(boxesOpen)) return false;
        const int right = RightBox();
        if (right < 0) return false;
        for (int w = 0; w < p_iWrongBoxes; ++w) {
            Event("optionbox_touched", right == 0 ? 1 : 0);
            if (!RunUntil(boxesOpen)) return false;
        }
        const int asked = m_pAO->m_iQuestionsAsked;
        Event("optionbox_touched", right);
        return RunUntil([&] { return m_pAO->m_iQuestionsAsked > asked || m_pAO->InOutro(); });
    }
};

// Two visits in a row: the first with a wrong box keeps the badge locked, the
// second answered right throughout earns it.
TEST_F(OrchardVisitTest, TheBadgeForNoWrongAnswerFollowsTheVisit)
{
    struct Case {
        bool wrongBox[2];
        bool earned;
    };
    const Case cases[] = {
        {{false, true}, false},
        {{false, false}, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        zoq::AppleOrchardState* ao = nullptr;
        if (first) {
            ao = Start();
        } else {
            State()->ChangeState(zoq::StateHash(zoq::STATE_APPLE_ORCHARD), false);
            for (int i = 0; i < 600 && State() == nullptr; ++i) Frame();
            if (RunUntilMain(zoq::STATE_APPLE_ORCHARD, 600)) {
                MeetOrchard();
                ao = WaitForSlider() ? m_pAO : nullptr;
            }
        }
        first = false;
        ASSERT_NE(nullptr, ao);
        ASSERT_TRUE(GD()->m_BadgeData.IsBadgeLocked(static_cast<EBadgeID>(10)));
        for (int q = 0; q < 2; ++q) ASSERT_TRUE(PlayQuestion(c.wrongBox[q] ? 1 : 0)) << q;
        for (int i = 0; i < 4000 && m_visit.IsCurrent(); ++i) {
            StopVoice();
            Frame();
        }
        ASSERT_FALSE(m_visit.IsCurrent());
        EXPECT_EQ(c.earned, !GD()->m_BadgeData.IsBadgeLocked(static_cast<EBadgeID>(10))) << c.wrongBox[1];
        RunUntilMain(State()->m_eStateID, 1200);
    }
}

// Questions whose fraction is right at once, wrong then right, and wrong
// three times (Part B never gives up: then right), each kind after each, in
// one visit: the curriculum counts every question once, at its first fraction
// answer.
TEST_F(OrchardVisitTest, EveryQuestionCountsOnceWhateverCameBefore)
{
    m_uFrameUsec = 4 * shelltest::kFrameUsec;  // only the game's own waits pass between answers
    zoq::AppleOrchardState* ao = Start();
    ASSERT_NE(nullptr, ao);
    standin::SetDrawing(false);  // no picture is looked at
    gametest::PlayEveryPairOfKinds(*ao->m_pLevelMgr, gametest::ReferenceFor(*ao->m_pLevelMgr, 10, 8, 5, 5, 4),
                                   [&](int p_iWrong) {
                                       ao->m_iQuestionsAsked = 0;  // the visit goes on past its last question
                                       return PlayQuestion(p_iWrong);
                                   });
}

// Questions given up at the slider (four wrong positions, no fraction asked)
// among questions answered right and wrong then right, each kind after each:
// a given-up question counts once, as one that began wrong.
TEST_F(OrchardVisitTest, AQuestionGivenUpAtTheSliderCountsOnce)
{
    enum Kind { RIGHT, WRONG_RIGHT, GIVEN_UP };
    const Kind kinds[] = {GIVEN_UP, RIGHT, GIVEN_UP, GIVEN_UP, WRONG_RIGHT, GIVEN_UP, RIGHT, RIGHT, GIVEN_UP};
    m_uFrameUsec = 4 * shelltest::kFrameUsec;
    zoq::AppleOrchardState* ao = Start();
    ASSERT_NE(nullptr, ao);
    standin::SetDrawing(false);
    gametest::CurriculumReference reference = gametest::ReferenceFor(*ao->m_pLevelMgr, 10, 8, 5, 5, 4);
    int question = 0;
    for (Kind kind : kinds) {
        const std::string where = "question " + std::to_string(++question);
        ao->m_iQuestionsAsked = 0;  // the visit goes on past its last question
        if (kind == GIVEN_UP) {
            ASSERT_TRUE(GiveUpAtSlider()) << where;
            ASSERT_TRUE(RunUntil([&] { return ao->m_iQuestionsAsked > 0 || ao->InOutro(); })) << where;
        } else {
            ASSERT_TRUE(PlayQuestion(kind == WRONG_RIGHT ? 1 : 0)) << where;
        }
        reference.Question(kind == RIGHT);
        reference.Expect(*ao->m_pLevelMgr, where);
    }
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

// A second back while the game fades out for the map changes nothing: the
// map comes up on the same frame as after a single back (a second request
// would start the fade-out again from where it stood, and the map later).
TEST_F(OrchardStateTest, ASecondBackWhileLeavingDoesNotDelayTheMap)
{
    ASSERT_NE(nullptr, Start());
    auto framesToMap = [this](int p_iSecondBackAt) { return FramesToMapAfterBack(State(), "Back", p_iSecondBackAt); };
    const int once = framesToMap(-1);
    ASSERT_GT(once, 5);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_MAP, 600));
    State()->ChangeState(zoq::StateHash(zoq::STATE_APPLE_ORCHARD), false);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_APPLE_ORCHARD, 600));
    MeetOrchard();
    ASSERT_TRUE(WaitForSlider());
    EXPECT_EQ(once, framesToMap(5));
}

}  // namespace
}  // namespace orchardtest
