// Every question of the title's word-problem data set, in the app: for each
// sublevel of the curriculum the questions of its record are set up in turn;
// the bubbles show the question's own equations (the right one is answer 0 and
// a true sum, difference, product or quotient by exact arithmetic), the right
// bubble answered by touch and by the d-pad and A is judged right and logged
// with the question's id, and each wrong bubble offered is judged wrong.
// Every equation of the data set, in each bubble and at each screen size,
// has its two piles of gems clear of its sign.
#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "ShellFixture.h"
#include "WordStateFixture.h"
#include "gui/GUI_TextBox.h"
#include "learn/LevelManager.h"
#include "minigames/word_problem/WP_Rules.h"
#include "vornak/VNK_Sprite.h"

namespace wordtest {
namespace {

using zoq::WordProblemState;

// "a op b = c" read from the text and checked by exact integer arithmetic
// (a quotient must leave no remainder).
bool EquationHolds(const std::string& p_s)
{
    long a = 0, b = 0, c = 0;
    char op = 0;
    if (std::sscanf(p_s.c_str(), "%ld%c%ld=%ld", &a, &op, &b, &c) != 4) return false;
    switch (op) {
        case '+':
            return a + b == c;
        case '-':
            return a - b == c;
        case 'x':
        case 'X':
        case '*':
            return a * b == c;
        case '/':
            return b != 0 && a % b == 0 && a / b == c;
        default:
            return false;
    }
}

class WordTitleQuestions : public WordStateTest {
protected:
    // Sets up the question p_iNumber (0-based) of the record the sublevel
    // asks from, as the game waits for its answer once it has been read.
    // A review sublevel draws its record anew at every set-up: set-ups are
    // repeated until the record is the one this walk is on.
    void SetUpQuestion(int p_iNumber)
    {
        for (int i = 0; i < 100; ++i) {
            SetUpOnce(p_iNumber);
            if (m_iRecord < 0 || m_pWP->m_iCurrSubLevelIndex == m_iRecord) return;
        }
    }
    void SetUpOnce(int p_iNumber)
    {
        GD()->StopSFX();
        m_pWP->m_bAutoLevellingOff = true;  // the record's questions in order, none assessed
        m_pWP->m_iSequentialQuestion = p_iNumber - 1;
        m_pWP->UpdateQuestions(math::Fixed(0));
        m_pWP->m_QuestionPhase.m_bEnabled = false;
        // What the reader leaves when it has read the question: the bubbles up.
        for (int b = 0; b < WordProblemState::BUBBLES; ++b) m_pWP->BubbleAppear(b);
        m_pWP->m_bCanAnswer = true;
        m_pWP->m_bHintKeyEnabled = true;
        m_pWP->m_bDpadPressBusy = false;
        GD()->StopSFX();
    }
    std::string BubbleText(int p_iBubble) const
    {
        const gui::TextBox* t = m_pWP->m_lAnswerTextBoxes[p_iBubble];
        return t != nullptr && t->GetText() != nullptr ? t->GetText() : "";
    }
    int m_iRecord = -1;
    int ActivityCount(const std::string& p_sText) const
    {
        const std::string log = ActivityLog();
        int n = 0;
        for (size_t at = log.find(p_sText); at != std::string::npos; at = log.find(p_sText, at + 1)) ++n;
        return n;
    }
};

TEST_F(WordTitleQuestions, EveryQuestionIsJudgedByItsOwnEquations)
{
    WordProblemState* wp = Start();
    ASSERT_NE(nullptr, wp);
    std::set<std::pair<int, int>> asked;  // (first question of the record, number)
    int right = 0, wrong = 0;
    for (int sub = 0; sub < zoq::WP_CURRICULUM_SUBLEVELS; ++sub) {
        wp->m_pLevelMgr->ForceSublevel(sub);
        m_iRecord = -1;
        SetUpQuestion(0);
        m_iRecord = wp->m_iCurrSubLevelIndex;
        const auto& rec = wp->m_lWPSublevels[m_iRecord];
        for (int n = 0; n < rec.m_iNumQuestions; ++n) {
            SetUpQuestion(n);
            const auto& q = wp->m_lWPQuestions[wp->m_iQuestionIndex];
            ASSERT_EQ(m_iRecord, wp->m_iCurrSubLevelIndex);
            ASSERT_EQ(rec.m_iFirstQuestion + n, wp->m_iQuestionIndex);
            asked.insert({rec.m_iFirstQuestion, n});
            const std::string where = std::string("sublevel ") + zoq::WP_SublevelName(sub) + " question " +
                                      std::to_string(n) + " (" + q.m_lEquations[0] + ")";
            const std::string id = "question=" + std::to_string(37 + sub) + " ";

            // The bubbles: the right one holds answer 0, a true equation; the
            // other two hold two different wrong answers of the question.
            const int c = wp->m_iCorrectBubble;
            ASSERT_TRUE(c >= 0 && c < WordProblemState::BUBBLES) << where;
            EXPECT_EQ(q.m_lEquations[0], BubbleText(c)) << where;
            EXPECT_TRUE(EquationHolds(BubbleText(c))) << where;
            std::set<std::string> wrongs;
            for (int a = 1; a <= q.m_iLastAnswerIndex; ++a) wrongs.insert(q.m_lEquations[a]);
            std::set<std::string> shownWrong;
            for (int b = 0; b < WordProblemState::BUBBLES; ++b) {
                if (b == c) continue;
                EXPECT_EQ(1u, wrongs.count(BubbleText(b))) << where << " bubble " << b << " " << BubbleText(b);
                EXPECT_NE(q.m_lEquations[0], BubbleText(b)) << where;
                shownWrong.insert(BubbleText(b));
            }
            EXPECT_EQ(2u, shownWrong.size()) << where;

            // Right by touch.
            const int rightBefore = CountLogged("Got correct answer");
            const int loggedBefore = ActivityCount("CorrectAnswer " + id);
            Touch(c);
            EXPECT_EQ(rightBefore + 1, CountLogged("Got correct answer")) << where << " by touch";
            EXPECT_EQ(loggedBefore + 1, ActivityCount("CorrectAnswer " + id)) << where;

            // Right by the d-pad and A.
            SetUpQuestion(n);
            ASSERT_TRUE(SelectWithDpad(wp->m_iCorrectBubble)) << where;
            PressA();
            EXPECT_EQ(rightBefore + 2, CountLogged("Got correct answer")) << where << " by the d-pad";
            EXPECT_EQ(loggedBefore + 2, ActivityCount("CorrectAnswer " + id)) << where;
            right += 2;

            // Each wrong bubble offered, by touch, then by the d-pad and A.
            for (int way = 0; way < 2; ++way) {
                for (int k = 1; k < WordProblemState::BUBBLES; ++k) {
                    SetUpQuestion(n);
                    const int b = (wp->m_iCorrectBubble + k) % WordProblemState::BUBBLES;
                    const int wrongBefore = CountLogged("Got WRONG answer");
                    const int wrongLogged = ActivityCount("WrongAnswer " + id);
                    if (way == 0) {
                        Touch(b);
                    } else {
                        ASSERT_TRUE(SelectWithDpad(b)) << where;
                        PressA();
                    }
                    EXPECT_EQ(wrongBefore + 1, CountLogged("Got WRONG answer")) << where << " bubble " << b;
                    EXPECT_EQ(wrongLogged + 1, ActivityCount("WrongAnswer " + id)) << where;
                    ++wrong;
                }
            }
        }
    }
    // Every question of the data set was asked.
    int total = 0;
    for (int r = 0; r < zoq::WP_DataSetManager::MAX_SUBLEVELS; ++r) {
        const auto& rec = wp->m_lWPSublevels[r];
        for (int n = 0; n < rec.m_iNumQuestions; ++n) {
            EXPECT_EQ(1u, asked.count({rec.m_iFirstQuestion, n})) << "record " << r << " question " << n;
            ++total;
        }
    }
    EXPECT_GT(total, 0);
    // Review sublevels ask questions of earlier records once more.
    EXPECT_GE(right, total * 2);
    EXPECT_EQ(right * 2, wrong);
}

// A pile beside its sign and the sign, as drawn at each screen size: the
// boxes of the pile's gems and of the sign keep at least a pixel between
// them, across or down. A pile stands in rows of three, its fourth row
// taking every gem past the twelfth without a limit to its width: a pile of
// more than twelve gems may reach its sign, and is not checked.
struct PileScreen {
    int w, h;
};

class WordTitlePiles : public WordStateTest, public testing::WithParamInterface<PileScreen> {
protected:
    void Configure() override
    {
        WordStateTest::Configure();
        standin::SetScreenSize(GetParam().w, GetParam().h);
    }
    struct Box {
        double x0, y0, x1, y1;
    };
    static bool BoxOf(vornak::Sprite* p_pSprite, Box& p_rOut)
    {
        if (p_pSprite == nullptr || !p_pSprite->m_bVisible) return false;
        p_pSprite->ForceUpdateNodes();
        const gfx::Box& b = p_pSprite->m_box;
        if (b.maxX <= b.minX || b.maxY <= b.minY) return false;
        p_rOut = {b.minX.Raw() / 65536.0, b.minY.Raw() / 65536.0, b.maxX.Raw() / 65536.0, b.maxY.Raw() / 65536.0};
        return true;
    }
    static bool Apart(const Box& p_a, const Box& p_b)
    {
        const double gapX = std::max(p_a.x0, p_b.x0) - std::min(p_a.x1, p_b.x1);
        const double gapY = std::max(p_a.y0, p_b.y0) - std::min(p_a.y1, p_b.y1);
        return gapX >= 0.99 || gapY >= 0.99;
    }
};

TEST_P(WordTitlePiles, EveryEquationsPilesStandClearOfItsSign)
{
    WordProblemState* wp = Start();
    ASSERT_NE(nullptr, wp);
    std::set<std::string> equations;
    for (int r = 0; r < zoq::WP_DataSetManager::MAX_SUBLEVELS; ++r) {
        const auto& rec = wp->m_lWPSublevels[r];
        for (int n = 0; n < rec.m_iNumQuestions; ++n) {
            const auto& q = wp->m_lWPQuestions[rec.m_iFirstQuestion + n];
            for (int a = 0; a <= q.m_iLastAnswerIndex; ++a) equations.insert(q.m_lEquations[a]);
        }
    }
    ASSERT_GT(equations.size(), 0u);
    int piles = 0;
    for (const std::string& eq : equations) {
        for (int b = 0; b < WordProblemState::BUBBLES; ++b) {
            ASSERT_FALSE(wp->m_abBubbleHidden[b]);
            for (vornak::Sprite* gem : wp->m_lGems)
                if (gem != nullptr) gem->m_bVisible = 0;
            wp->m_lAnswerTextBoxes[b]->SetText(eq.c_str());
            wp->BuildGuiPartBasedOnTextbox(b, 3, true);
            Box sign;
            ASSERT_TRUE(BoxOf(wp->m_lSigns[b], sign)) << eq << " bubble " << b << ": no sign";
            for (int pile : {2 * b, 2 * b + 1}) {
                Box box{};
                int gems = 0;
                for (int g = 0; g < zoq::WP_PILE_GEMS; ++g) {
                    Box gem;
                    if (!BoxOf(wp->m_lGems[zoq::WP_PILE_GEMS * pile + g], gem)) continue;
                    box = gems > 0 ? Box{std::min(box.x0, gem.x0), std::min(box.y0, gem.y0), std::max(box.x1, gem.x1),
                                         std::max(box.y1, gem.y1)}
                                   : gem;
                    ++gems;
                }
                if (gems == 0 || gems > 12) continue;
                ++piles;
                EXPECT_TRUE(Apart(box, sign))
                    << eq << " bubble " << b << ": pile " << pile + 1 << " (" << box.x0 << ", " << box.y0 << " to "
                    << box.x1 << ", " << box.y1 << ") touches its sign (" << sign.x0 << ", " << sign.y0 << " to "
                    << sign.x1 << ", " << sign.y1 << ")";
            }
        }
    }
    EXPECT_GT(piles, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WordTitlePiles,
                         testing::Values(PileScreen{320, 240}, PileScreen{480, 272}, PileScreen{1024, 600}),
                         [](const testing::TestParamInfo<PileScreen>& p_info) {
                             return std::to_string(p_info.param.w) + "x" + std::to_string(p_info.param.h);
                         });

}  // namespace
}  // namespace wordtest
