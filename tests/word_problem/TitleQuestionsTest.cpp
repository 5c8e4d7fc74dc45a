// Every question of the title's word-problem data set, in the app: for each
// sublevel of the curriculum the questions of its record are set up in turn;
// the bubbles show the question's own equations (the right one is answer 0 and
// a true sum, difference, product or quotient by exact arithmetic), the right
// bubble answered by touch and by the d-pad and A is judged right and logged
// with the question's id, and each wrong bubble offered is judged wrong.
// Every equation of the data set, in each bubble and at each screen size, is
// pictured whole on the screen, its piles clear of its sign and reading as
// piles, and reads as a group apart from its neighbours' pictures; so does
// every pile up to twenty. And every kind of question is drawn at each size
// and read back from its pixels: its signs read as themselves, its piles
// count their numbers.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ShellFixture.h"
#include "WordDrawnSigns.h"
#include "WordPictures.h"
#include "WordStateFixture.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_VornakSprite.h"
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

// The pictures of the title's equations as the game draws them at each screen
// size (WordPictures.h): every answer of every question in each bubble, its
// piles (or its bag, in the quantity questions) built as the readers build
// them. Every gem and sign lies whole on the screen, below the bubbles and
// above the characters (their frames' boxes do not meet), and each pile keeps
// at least a pixel from its sign, across or down. Two answers of one question
// can stand in neighbouring bubbles: every such pair reads as two groups.
// Then every pile the screen may show, 1 to 20 gems, an equation's and a
// bag's, in each bubble: it fits the same way.
struct PileScreen {
    int w, h;
};

class WordTitlePiles : public WordStateTest, public testing::WithParamInterface<PileScreen> {
protected:
    using Picture = zoq_test::SumPicture;
    using ViewRect = zoq_test::ViewRect;

    void Configure() override
    {
        WordStateTest::Configure();
        standin::SetScreenSize(GetParam().w, GetParam().h);
    }
    static bool Apart(const ViewRect& p_a, const ViewRect& p_b)
    {
        const double gapX = std::max(p_a.x, p_b.x) - std::min(p_a.x + p_a.w, p_b.x + p_b.w);
        const double gapY = std::max(p_a.y, p_b.y) - std::min(p_a.y + p_a.h, p_b.y + p_b.h);
        return gapX >= 0.99 || gapY >= 0.99;
    }
    static std::string Where(const ViewRect& p_r)
    {
        std::ostringstream s;
        s << "(" << p_r.x << ", " << p_r.y << " to " << p_r.x + p_r.w << ", " << p_r.y + p_r.h << ")";
        return s.str();
    }
    // Builds the picture of the text in bubble p_iBubble as the readers do
    // (a bag, then its grey gems, for the quantity records) and checks that
    // it fits; returns it.
    Picture Build(int p_iBubble, const std::string& p_sText, bool p_bBag)
    {
        WordProblemState* wp = m_pWP;
        for (vornak::Sprite* gem : wp->m_lGems)
            if (gem != nullptr) gem->m_bVisible = 0;
        for (vornak::Sprite* sign : wp->m_lSigns)
            if (sign != nullptr) sign->m_bVisible = 0;
        wp->m_lAnswerTextBoxes[p_iBubble]->SetText(p_sText.c_str());
        if (p_bBag) {
            wp->BuildGuiPartBasedOnTextbox(p_iBubble, 4, true);
            wp->BuildGuiPartBasedOnTextbox(p_iBubble, 5, true);
        } else {
            wp->BuildGuiPartBasedOnTextbox(p_iBubble, 3, true);
        }
        const std::string at = p_sText + " in bubble " + std::to_string(p_iBubble + 1) + ": ";
        const Picture picture = wordpictures::BubblePicture(*wp, p_iBubble);
        EXPECT_TRUE(picture.bFirst) << at << "no pile";
        EXPECT_EQ(!p_bBag, picture.bSign) << at << "a sign shown with a bag or none with an equation";
        // What the gems must keep clear of: the bubbles and the characters.
        std::vector<std::pair<std::string, ViewRect>> others;
        for (int b = 0; b < WordProblemState::BUBBLES; ++b)
            others.push_back({"bubble " + std::to_string(b + 1), zoq_test::ScreenRect(wp->m_lBubbles[b])});
        ViewRect r;
        if (zoq_test::SpriteRect(wp->m_pHostSprite, r)) others.push_back({"the host", r});
        if (zoq_test::SpriteRect(wp->m_pDoppleSprite, r)) others.push_back({"the doppelganger", r});
        EXPECT_EQ(others.size(), 5u) << at << "a character not drawn";
        auto fits = [&](const ViewRect& p_r, const std::string& p_sWhat) {
            EXPECT_TRUE(p_r.x >= 0 && p_r.y >= 0 && p_r.x + p_r.w <= GetParam().w && p_r.y + p_r.h <= GetParam().h)
                << at << p_sWhat << " " << Where(p_r) << " is not whole on the screen";
            for (const auto& other : others)
                EXPECT_TRUE(Apart(p_r, other.second))
                    << at << p_sWhat << " " << Where(p_r) << " runs into " << other.first << " " << Where(other.second);
        };
        for (int pile : {2 * p_iBubble, 2 * p_iBubble + 1})
            for (int g = 0; g < zoq::WP_PILE_GEMS; ++g)
                if (zoq_test::SpriteRect(wp->m_lGems[zoq::WP_PILE_GEMS * pile + g], r))
                    fits(r, "gem " + std::to_string(g + 1) + " of pile " + std::to_string(pile + 1));
        if (picture.bSign) {
            fits(picture.sign, "the sign");
            EXPECT_TRUE(Apart(picture.first, picture.sign))
                << at << "the first pile " << Where(picture.first) << " touches its sign " << Where(picture.sign);
            EXPECT_TRUE(picture.bSecond && Apart(picture.second, picture.sign))
                << at << "the second pile " << Where(picture.second) << " touches its sign " << Where(picture.sign);
        }
        const std::string piles = zoq_test::PilesReadAsPiles(picture, GetParam().w);
        EXPECT_TRUE(piles.empty()) << at << piles;
        return picture;
    }
};

TEST_P(WordTitlePiles, EveryEquationsPicturesFitAndReadAsGroups)
{
    WordProblemState* wp = Start();
    ASSERT_NE(nullptr, wp);
    for (int b = 0; b < WordProblemState::BUBBLES; ++b) ASSERT_FALSE(wp->m_abBubbleHidden[b]);
    int questions = 0, pairs = 0;
    for (int r = 0; r < zoq::WP_DataSetManager::MAX_SUBLEVELS; ++r) {
        const auto& rec = wp->m_lWPSublevels[r];
        const bool bag = r == zoq::WP_RECORD_QTY || r == zoq::WP_RECORD_PERCENT;
        for (int n = 0; n < rec.m_iNumQuestions; ++n) {
            const auto& q = wp->m_lWPQuestions[rec.m_iFirstQuestion + n];
            ++questions;
            std::vector<std::vector<Picture>> pictures(WordProblemState::BUBBLES);
            for (int b = 0; b < WordProblemState::BUBBLES; ++b)
                for (int a = 0; a <= q.m_iLastAnswerIndex; ++a) pictures[b].push_back(Build(b, q.m_lEquations[a], bag));
            for (int b = 0; b + 1 < WordProblemState::BUBBLES; ++b)
                for (int a = 0; a <= q.m_iLastAnswerIndex; ++a)
                    for (int c = 0; c <= q.m_iLastAnswerIndex; ++c) {
                        if (a == c) continue;
                        ++pairs;
                        const std::string why = zoq_test::GroupsApart(pictures[b][a], pictures[b + 1][c]);
                        EXPECT_TRUE(why.empty()) << q.m_lEquations[a] << " beside " << q.m_lEquations[c] << ": " << why;
                    }
        }
    }
    EXPECT_GT(questions, 0);
    EXPECT_GT(pairs, 0);
    // Every pile the screen may hold, in every bubble.
    for (int count = 1; count <= zoq::WP_PILE_GEMS; ++count)
        for (int b = 0; b < WordProblemState::BUBBLES; ++b) {
            const std::string equation = std::to_string(count) + "+" + std::to_string(count) + "=";
            Build(b, equation, false);
            Build(b, std::to_string(count) + "-" + std::to_string(count) + "=0", true);
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WordTitlePiles,
                         testing::Values(PileScreen{320, 240}, PileScreen{480, 272}, PileScreen{1024, 600}),
                         [](const testing::TestParamInfo<PileScreen>& p_info) {
                             return std::to_string(p_info.param.w) + "x" + std::to_string(p_info.param.h);
                         });

// Every kind of question the title asks, drawn at each screen size as a
// child sees it once the reader has built its pictures: each curriculum
// sublevel (the reviews with the record they draw) and every question of
// its record, read from the pixels against the same frame drawn without the
// pictures and the bubbles' texts (WordDrawnSigns.h). Each bubble's sign
// reads as the sign of its equation, its parts apart as the title drew
// them; each pile shows as many gems as its number (a bag its red and grey
// ones), each gem apart from the next; a pile's gems stand closer to each
// other than the pile stands to its sign; the signs of the bubbles' texts
// read as themselves; and no two signs are drawn alike at a size.
class WordTitleDrawn : public WordTitleQuestions, public testing::WithParamInterface<PileScreen> {
protected:
    using DrawnFrame = wordpictures::DrawnFrame;
    using InkMask = wordpictures::InkMask;
    using SignShape = wordpictures::SignShape;

    void Configure() override
    {
        WordTitleQuestions::Configure();
        standin::SetScreenSize(GetParam().w, GetParam().h);
    }
    DrawnFrame Draw()
    {
        standin::SetDrawing(true);
        Frame();
        DrawnFrame f;
        standin::ReadFramePixels(f.lRGBA, f.iWidth, f.iHeight);
        standin::SetDrawing(false);
        return f;
    }
    // The question set up, drawn without its pictures and texts, then with
    // them built as the reader builds them.
    void DrawQuestion(bool p_bBag, DrawnFrame& p_rWithout, DrawnFrame& p_rWith)
    {
        WordProblemState* wp = m_pWP;
        std::string texts[WordProblemState::BUBBLES];
        for (int b = 0; b < WordProblemState::BUBBLES; ++b) {
            texts[b] = BubbleText(b);
            wp->m_lAnswerTextBoxes[b]->SetText("");
        }
        for (vornak::Sprite* gem : wp->m_lGems)
            if (gem != nullptr) gem->m_bVisible = 0;
        for (vornak::Sprite* sign : wp->m_lSigns)
            if (sign != nullptr) sign->m_bVisible = 0;
        Frames(40);  // the bubbles have appeared
        p_rWithout = Draw();
        for (int b = 0; b < WordProblemState::BUBBLES; ++b) {
            wp->m_lAnswerTextBoxes[b]->SetText(texts[b].c_str());
            if (p_bBag) {
                wp->BuildGuiPartBasedOnTextbox(b, 4, true);
                wp->BuildGuiPartBasedOnTextbox(b, 5, true);
            } else {
                wp->BuildGuiPartBasedOnTextbox(b, 3, true);
            }
        }
        p_rWith = Draw();
    }
    static std::string Shown(const InkMask& p_m)
    {
        return " at " + std::to_string(p_m.x0) + "," + std::to_string(p_m.y0) + ":" + p_m.Text();
    }
    // A pile as drawn: each gem as wide as the screen's least
    // (LeastGemWidth), and each closer to its nearest neighbour than the pile
    // stands to its sign's ink (support/SumPictures.h).
    void CheckPileSpacing(const std::string& p_sAt, const DrawnFrame& p_without, const DrawnFrame& p_with,
                          const zoq_test::ViewRect& p_pile, const InkMask& p_sign)
    {
        const std::vector<zoq_test::ViewRect> gems = wordpictures::GemBoxes(p_without, p_with, p_pile);
        const InkMask ink = wordpictures::Trimmed(p_sign);
        const zoq_test::ViewRect sign = {double(ink.x0), double(ink.y0), double(ink.w), double(ink.h)};
        double toSign = 1e9;
        for (const zoq_test::ViewRect& gem : gems) {
            toSign = std::min(toSign, zoq_test::BoxGap(gem, sign));
            EXPECT_GE(gem.w, zoq_test::LeastGemWidth(GetParam().w)) << p_sAt << "a gem " << gem.w << " px wide";
        }
        const double inside = zoq_test::WidestNearestGap(gems);
        EXPECT_LT(inside, toSign) << p_sAt << "its gems stand up to " << inside << " px from each other, " << toSign
                                  << " px from their sign";
    }
};

TEST_P(WordTitleDrawn, EveryKindOfQuestionIsDrawnWithItsOwnSignsAndGems)
{
    WordProblemState* wp = Start();
    ASSERT_NE(nullptr, wp);
    const std::map<char, SignShape> signOf = {
        {'+', SignShape::Plus}, {'-', SignShape::Minus}, {'*', SignShape::Times}, {'/', SignShape::Divide}};
    std::map<char, InkMask> drawnSigns, drawnTextSigns;  // the first of each, to tell them apart
    std::set<int> records;
    for (int sub = 0; sub < zoq::WP_CURRICULUM_SUBLEVELS; ++sub) {
        wp->m_pLevelMgr->ForceSublevel(sub);
        m_iRecord = -1;
        SetUpQuestion(0);
        m_iRecord = wp->m_iCurrSubLevelIndex;
        records.insert(m_iRecord);
        const bool bag = m_iRecord == zoq::WP_RECORD_QTY || m_iRecord == zoq::WP_RECORD_PERCENT;
        for (int n = 0; n < wp->m_lWPSublevels[m_iRecord].m_iNumQuestions; ++n) {
            SetUpQuestion(n);
            ASSERT_EQ(m_iRecord, wp->m_iCurrSubLevelIndex);
            DrawnFrame without, with;
            DrawQuestion(bag, without, with);
            for (int b = 0; b < WordProblemState::BUBBLES; ++b) {
                const std::string text = BubbleText(b);
                const std::string at = std::string("sublevel ") + zoq::WP_SublevelName(sub) + " question " +
                                       std::to_string(n) + ", " + text + " in bubble " + std::to_string(b + 1) + ": ";
                int x = 0, y = 0, z = 0;
                char op = 0;
                ASSERT_EQ(4, std::sscanf(text.c_str(), "%d%c%d=%d", &x, &op, &y, &z)) << at;
                ASSERT_EQ(1u, signOf.count(op)) << at;
                zoq_test::ViewRect first{}, second{}, signBox{};
                const bool bFirst = wordpictures::PileRect(*wp, 2 * b, first);
                const bool bSecond = wordpictures::PileRect(*wp, 2 * b + 1, second);
                if (bag) {
                    // The bag: its gems, the last y of them grey.
                    ASSERT_TRUE(bFirst && bSecond) << at;
                    const wordpictures::GemCount gems =
                        wordpictures::CountGems(without, with, zoq_test::Union(first, second));
                    EXPECT_EQ(x - y, gems.iRed) << at << "red gems in the bag";
                    EXPECT_EQ(y, gems.iGrey) << at << "grey gems in the bag";
                    EXPECT_FALSE(zoq_test::SpriteRect(wp->m_lSigns[b], signBox)) << at << "a sign beside a bag";
                } else {
                    // The sign between the piles, read from its ink.
                    ASSERT_TRUE(zoq_test::SpriteRect(wp->m_lSigns[b], signBox)) << at << "no sign";
                    const InkMask sign = wordpictures::InkIn(without, with, signBox);
                    const SignShape read = wordpictures::ReadSign(sign);
                    EXPECT_EQ(signOf.at(op), read)
                        << at << "the sign reads as " << wordpictures::ShapeName(read) << Shown(sign);
                    drawnSigns.emplace(op, sign);
                    // Each pile's gems, one for each of its number.
                    EXPECT_EQ(x, bFirst ? wordpictures::CountGems(without, with, first).iRed : 0) << at << "first pile";
                    EXPECT_EQ(y, bSecond ? wordpictures::CountGems(without, with, second).iRed : 0)
                        << at << "second pile";
                    if (bFirst) CheckPileSpacing(at + "the first pile: ", without, with, first, sign);
                    if (bSecond) CheckPileSpacing(at + "the second pile: ", without, with, second, sign);
                }
                // The signs of the bubble's text, each glyph's ink read in its quad.
                gfx::TextBox* box = wp->m_lAnswerTextBoxes[b]->GetTextBox();
                ASSERT_TRUE(box != nullptr && box->GetQuadCount() == text.size()) << at << "a glyph for each character";
                std::vector<InkMask> glyphs;
                int lineTop = 1 << 20, lineBottom = -1;
                for (unsigned q = 0; q < box->GetQuadCount(); ++q) {
                    glyphs.push_back(wordpictures::InkIn(without, with, wordpictures::QuadRect(*box->GetQuad(q))));
                    if (text[q] < '0' || text[q] > '9') continue;
                    const InkMask digit = wordpictures::Trimmed(glyphs.back());
                    lineTop = std::min(lineTop, digit.y0), lineBottom = std::max(lineBottom, digit.y0 + digit.h);
                }
                for (unsigned q = 0; q < box->GetQuadCount(); ++q) {
                    if (text[q] >= '0' && text[q] <= '9') continue;
                    const InkMask& g = glyphs[q];
                    const SignShape read = wordpictures::ReadSign(g, lineTop - g.y0, lineBottom - g.y0);
                    EXPECT_EQ(wordpictures::ShapeOfCharacter(text[q]), read)
                        << at << "'" << text[q] << "' reads as " << wordpictures::ShapeName(read) << Shown(g);
                    drawnTextSigns.emplace(text[q], g);
                }
            }
        }
    }
    // Every record was drawn, and each sign of the title's equations.
    EXPECT_EQ(size_t(zoq::WP_DataSetManager::MAX_SUBLEVELS), records.size());
    EXPECT_EQ(4u, drawnSigns.size());
    EXPECT_EQ(5u, drawnTextSigns.size());
    for (const auto* drawn : {&drawnSigns, &drawnTextSigns})
        for (auto a = drawn->begin(); a != drawn->end(); ++a)
            for (auto b = std::next(a); b != drawn->end(); ++b)
                EXPECT_FALSE(wordpictures::DrawnAlike(a->second, b->second))
                    << "'" << a->first << "' and '" << b->first << "' are drawn alike:" << a->second.Text()
                    << b->second.Text();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WordTitleDrawn,
                         testing::Values(PileScreen{320, 240}, PileScreen{480, 272}, PileScreen{1024, 600}),
                         [](const testing::TestParamInfo<PileScreen>& p_info) {
                             return std::to_string(p_info.param.w) + "x" + std::to_string(p_info.param.h);
                         });

}  // namespace
}  // namespace wordtest
