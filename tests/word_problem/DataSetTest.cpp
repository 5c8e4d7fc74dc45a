/*
 * Builds small question documents with WordDataSetWriter, loads them into a question array and a
 * sublevel array, and checks which records come out. A sublevel refers to its questions by a first
 * index and a count into one shared array, so several tests look at where a later sublevel starts
 * once earlier questions were kept, skipped or cut. LoadWith is the usual path: it fills both
 * arrays with junk, lets the writer load its document and hands the arrays back. The last test
 * goes around it to see what a null or broken document leaves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "WordDataSetWriter.h"

using zoq::WP_DataSetManager;
using Q = WP_DataSetManager::WP_Question;
using S = WP_DataSetManager::WP_Sublevel;

namespace {

// Owns both arrays at the full size of the loader's limits, on the heap, and passes them on by
// move when LoadWith returns.
struct Loaded {
    std::unique_ptr<Q[]> q{new Q[WP_DataSetManager::MAX_QUESTIONS]};
    std::unique_ptr<S[]> s{new S[WP_DataSetManager::MAX_SUBLEVELS]};
};

Loaded LoadWith(WordDataSetWriter& w)
{
    Loaded l;
    // Dirty the arrays first: loading must start from cleared records.
    std::memset(l.q.get(), 'x', sizeof(Q) * WP_DataSetManager::MAX_QUESTIONS);
    std::memset(l.s.get(), 'x', sizeof(S) * WP_DataSetManager::MAX_SUBLEVELS);
    // Neither array's length is passed here, so both must have room for MAX_QUESTIONS and
    // MAX_SUBLEVELS records.
    w.Load(l.q.get(), l.s.get());
    return l;
}

// Three good answers are the fewest that keep a question, and they give a last answer index of 2.
const std::vector<std::string> kThree = {"3+4=7", "3+5=8", "2+4=6"};

}  // namespace

TEST(WordDataSet, QuestionsAreNumberedAcrossSublevels)
{
    WordDataSetWriter w;
    w.Sublevel("1.1").Question(kThree).Question(kThree);
    // The fifth question overall, q[4], has five answers, so its last answer index is 4.
    w.Sublevel("1.2").Question(kThree).Question(kThree).Question({"9-4=5", "9-3=6", "8-4=4", "9-5=4", "2-1=1"});
    Loaded l = LoadWith(w);
    EXPECT_STREQ(l.s[0].m_sSublevelIndex, "1.1");
    EXPECT_EQ(l.s[0].m_iFirstQuestion, 0);
    EXPECT_EQ(l.s[0].m_iNumQuestions, 2);
    EXPECT_STREQ(l.s[1].m_sSublevelIndex, "1.2");
    EXPECT_EQ(l.s[1].m_iFirstQuestion, 2);
    EXPECT_EQ(l.s[1].m_iNumQuestions, 3);
    // A sublevel record that nothing was loaded into reads -1 in both fields, unlike a sublevel
    // without questions, whose count is 0.
    EXPECT_EQ(l.s[2].m_iFirstQuestion, -1);
    EXPECT_EQ(l.s[2].m_iNumQuestions, -1);
    EXPECT_STREQ(l.q[0].m_sSublevelIndex, "1.1");
    EXPECT_EQ(l.q[0].m_iLastAnswerIndex, 2);
    EXPECT_STREQ(l.q[0].m_lEquations[0], "3+4=7");
    EXPECT_STREQ(l.q[0].m_lEquations[2], "2+4=6");
    EXPECT_STREQ(l.q[0].m_lEquations[3], "");
    EXPECT_STREQ(l.q[4].m_sSublevelIndex, "1.2");
    EXPECT_EQ(l.q[4].m_iLastAnswerIndex, 4);
    // The test gives no description or colour, so "x" and "red" are the writer's own defaults.
    EXPECT_STREQ(l.q[4].m_lDescriptions[0], "x");
    EXPECT_STREQ(l.q[4].m_lFirstPileColors[4], "red");
    // Two questions and then three fill q[0] to q[4]; q[5] is the first one left cleared.
    EXPECT_STREQ(l.q[5].m_sSublevelIndex, "");
}

TEST(WordDataSet, FirstChildNotASublevelLoadsNothing)
{
    // A wrong name on the first element stops the whole load, so the well-named "1.2" behind it is
    // not stored either.
    for (const char* name : {"level", "question"}) {
        WordDataSetWriter w;
        w.Sublevel("1.1", name).Question(kThree);
        w.Sublevel("1.2").Question(kThree);
        Loaded l = LoadWith(w);
        EXPECT_EQ(l.s[0].m_iNumQuestions, -1) << name;
        EXPECT_EQ(l.s[1].m_iNumQuestions, -1) << name;
        EXPECT_STREQ(l.q[0].m_lEquations[0], "") << name;
    }
    // Names are compared without regard to case, and later siblings count whatever their name.
    WordDataSetWriter w;
    w.Sublevel("1.1", "SubLevel").Question(kThree);
    w.Sublevel("1.2", "other").Question(kThree, "x", "ANSWER");
    Loaded l = LoadWith(w);
    EXPECT_EQ(l.s[0].m_iNumQuestions, 1);
    EXPECT_EQ(l.s[1].m_iNumQuestions, 1);
    EXPECT_EQ(l.s[1].m_iFirstQuestion, 1);
}

TEST(WordDataSet, TextsAreCutToTheirFields)
{
    WordDataSetWriter w;
    // The index keeps 4 characters, the equation and the description 14. "a description " is
    // exactly 14 with its trailing space.
    w.Sublevel("12345678").Question({"10+10=20            ", "3+5=8", "2+4=6"}, "a description too long");
    Loaded l = LoadWith(w);
    EXPECT_STREQ(l.s[0].m_sSublevelIndex, "1234");
    EXPECT_STREQ(l.q[0].m_sSublevelIndex, "1234");
    EXPECT_EQ(std::strlen(l.q[0].m_lEquations[0]), 14u);
    EXPECT_STREQ(l.q[0].m_lDescriptions[0], "a description ");
}

TEST(WordDataSet, SublevelWithoutQuestionsCountsZero)
{
    WordDataSetWriter w;
    w.Sublevel("1.1").Question(kThree);
    w.Sublevel("1.2").Raw("  <note/>\n  <other/>\n");
    w.Sublevel("1.3").Question(kThree);
    Loaded l = LoadWith(w);
    // An empty sublevel still records where its questions would start. It takes no slot, so "1.3"
    // starts at 1 as well.
    EXPECT_EQ(l.s[1].m_iFirstQuestion, 1);
    EXPECT_EQ(l.s[1].m_iNumQuestions, 0);
    EXPECT_EQ(l.s[2].m_iFirstQuestion, 1);
}

// Questions the game cannot ask are left out rather than stored.
TEST(WordDataSet, UnaskableQuestionsAreSkipped)
{
    struct Case {
        const char* what;
        std::vector<std::string> equations;
        int last;  // -1: skipped
        // The equation expected at index 1 of a kept question. By default it is "1+3=4", which
        // moves up from index 2 when the bad "1+2" is dropped.
        const char* second = "1+3=4";
    } cases[] = {
        {"two answers", {"1+1=2", "1+2=3"}, -1},
        {"one answer", {"1+1=2"}, -1},
        {"no operator in the right answer", {"11=2", "1+2=3", "1+3=4", "2+2=4"}, -1},
        {"no = in the right answer", {"1+12", "1+2=3", "1+3=4"}, -1},
        {"a bad wrong answer is left out", {"1+1=2", "1+2", "1+3=4", "2+2=4"}, 2},
        {"a bad wrong answer leaves two", {"1+1=2", "12=3", "1+3=4"}, -1},
        {"three good answers", {"1+1=2", "1+2=3", "1+3=4"}, 2, "1+2=3"},
    };
    for (const Case& c : cases) {
        WordDataSetWriter w;
        // kThree follows as a marker: if the question under test is skipped, the count is 1 and
        // "3+4=7" stands in q[0].
        w.Sublevel("1.1").Question(c.equations).Question(kThree);
        Loaded l = LoadWith(w);
        if (c.last < 0) {
            EXPECT_EQ(l.s[0].m_iNumQuestions, 1) << c.what;
            EXPECT_STREQ(l.q[0].m_lEquations[0], "3+4=7") << c.what;
        } else {
            EXPECT_EQ(l.s[0].m_iNumQuestions, 2) << c.what;
            EXPECT_EQ(l.q[0].m_iLastAnswerIndex, c.last) << c.what;
            EXPECT_STREQ(l.q[0].m_lEquations[1], c.second) << c.what;
        }
    }
}

TEST(WordDataSet, MissingAttributesLoadEmpty)
{
    WordDataSetWriter w;
    // Raw markup leaves out the index, description and colour attributes. The three equations
    // alone are enough to keep the question.
    w.Raw(
        "<sublevel>\n  <question>\n    <answer equation=\"1+1=2\"/>\n"
        "    <answer equation=\"1+2=3\"/>\n    <answer equation=\"1+3=4\"/>\n  </question>\n</sublevel>\n");
    Loaded l = LoadWith(w);
    EXPECT_STREQ(l.s[0].m_sSublevelIndex, "");
    EXPECT_EQ(l.s[0].m_iNumQuestions, 1);
    EXPECT_STREQ(l.q[0].m_lDescriptions[0], "");
    EXPECT_STREQ(l.q[0].m_lFirstPileColors[1], "");
}

TEST(WordDataSet, LimitsCutWhatGoesPast)
{
    // 22 answers: the first 21 are kept.
    std::vector<std::string> many;
    // Gives "0+1=1" up to "21+1=22". The last one kept is the 21st, "20+1=21", at index 20.
    for (int i = 0; i < 22; ++i) many.push_back(std::to_string(i) + "+1=" + std::to_string(i + 1));
    {
        WordDataSetWriter w;
        w.Sublevel("1.1").Question(many);
        Loaded l = LoadWith(w);
        EXPECT_EQ(l.q[0].m_iLastAnswerIndex, 20);
        EXPECT_STREQ(l.q[0].m_lEquations[20], "20+1=21");
    }
    // Nine sublevels: the ninth is left out.
    {
        WordDataSetWriter w;
        for (int s = 0; s < 9; ++s) w.Sublevel(std::to_string(s)).Question(kThree);
        Loaded l = LoadWith(w);
        EXPECT_EQ(l.s[7].m_iNumQuestions, 1);
        EXPECT_STREQ(l.s[7].m_sSublevelIndex, "7");
        // Eight sublevels with one question each fill q[0] to q[7], so a question stored from the
        // ninth would show up in q[8].
        EXPECT_STREQ(l.q[8].m_lEquations[0], "");
    }
    // 101 questions in a sublevel: 100 kept, the next sublevel follows on.
    {
        WordDataSetWriter w;
        w.Sublevel("1.1");
        for (int i = 0; i < 101; ++i) w.Question(kThree);
        w.Sublevel("1.2").Question({"5-1=4", "5-2=3", "5-3=2"});
        Loaded l = LoadWith(w);
        EXPECT_EQ(l.s[0].m_iNumQuestions, 100);
        EXPECT_EQ(l.s[1].m_iFirstQuestion, 100);
        EXPECT_EQ(l.s[1].m_iNumQuestions, 1);
        // The dropped 101st question takes no slot, so the next sublevel's question lands directly
        // at index 100.
        EXPECT_STREQ(l.q[100].m_lEquations[0], "5-1=4");
    }
    // More than 300 questions in all: the arrays are filled and nothing more.
    {
        WordDataSetWriter w;
        for (int s = 0; s < 4; ++s) {
            w.Sublevel(std::to_string(s));
            for (int i = 0; i < 90; ++i) w.Question(kThree);
        }
        Loaded l = LoadWith(w);
        // The writer holds 4 * 90 = 360 questions. Three sublevels use 270, which leaves the
        // fourth 300 - 270 = 30 of its 90.
        EXPECT_EQ(l.s[3].m_iFirstQuestion, 270);
        EXPECT_EQ(l.s[3].m_iNumQuestions, 30);
        EXPECT_EQ(l.q[299].m_iLastAnswerIndex, 2);
    }
}

TEST(WordDataSet, NoDocumentLoadsNothing)
{
    Loaded l;
    // With no element to read, the records still come out in their cleared state: -1 for a
    // sublevel's count, 0 for a question's last answer index.
    WP_DataSetManager::LoadFromElement(nullptr, l.q.get(), l.s.get());
    EXPECT_EQ(l.s[0].m_iNumQuestions, -1);
    EXPECT_EQ(l.q[0].m_iLastAnswerIndex, 0);
    // Text that does not parse ends the same way as a null element.
    WordDataSetWriter::LoadText("<not closed", l.q.get(), l.s.get());
    EXPECT_EQ(l.s[0].m_iNumQuestions, -1);
}
