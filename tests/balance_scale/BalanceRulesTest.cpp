/*
 * Checks the balance scale's rules without running the game state: sublevel lookups, questions per
 * visit, the scale's frame steps, question set-up and the tutorial parameters. Question and Record
 * build the two inputs of SetUpQuestion by hand, and OfferedWholes gathers what it offers. Set-up
 * draws from rand, so most of its tests run over many seeds and assert what must hold for every
 * draw, not one exact result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "BalanceDataSetWriter.h"
#include "minigames/balance_scale/BalanceRules.h"

using zoq::PF_DataSetManager;
using zoq::PF_Rules;

TEST(BalanceRules, DataSetAndRecordIndexTables)
{
    // lo and hi bound the data set index a name may give, and record is its record index. Most
    // names give one fixed index, while "1.5", "3.1" and "3.4" draw from a range: "3.4" gives 9 or
    // 10. Unknown and empty names give 0 for both.
    struct Case {
        const char* name;
        int lo, hi, record;
    } cases[] = {
        {"1.1", 0, 0, 0},   {"1.2", 1, 1, 1},  {"1.3", 2, 2, 2}, {"1.4", 3, 3, 3}, {"1.5", 0, 3, 0},
        {"2.1", 5, 5, 4},   {"2.2", 6, 6, 5},  {"2.3", 7, 7, 6}, {"3.1", 5, 7, 0}, {"3.2", 9, 9, 7},
        {"3.3", 10, 10, 8}, {"3.4", 9, 10, 0}, {"", 0, 0, 0},    {"4.1", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        // The index may be random, so 400 draws are collected. The smallest, the largest and the
        // number of different values together prove the range has no gaps.
        for (int i = 0; i < 400; ++i) seen.insert(PF_Rules::DataSetIndex(c.name));
        EXPECT_EQ(*seen.begin(), c.lo) << c.name;
        EXPECT_EQ(*seen.rbegin(), c.hi) << c.name;
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << c.name;  // every index of the range drawn
        EXPECT_EQ(PF_Rules::RecordIndex(c.name), c.record) << c.name;
    }
    EXPECT_EQ(PF_Rules::DataSetIndex(nullptr), 0);
    EXPECT_STREQ(PF_Rules::SublevelName(11), "3.4");
    // Names exist for 0 to 11; an index on either side gives an empty text, not null.
    EXPECT_STREQ(PF_Rules::SublevelName(12), "");
    EXPECT_STREQ(PF_Rules::SublevelName(-1), "");
}

TEST(BalanceRules, QuestionsPerLeg)
{
    // Pairs of leg and question count. Leg 4 has two and leg 7 one; the others listed, with 0 and
    // 9 among them, have three.
    const int expected[][2] = {{1, 3}, {2, 3}, {4, 2}, {7, 1}, {0, 3}, {9, 3}};
    for (const auto& e : expected) EXPECT_EQ(PF_Rules::QuestionsPerVisit(e[0]), e[1]) << e[0];
}

TEST(BalanceRules, ScaleStepsTowardsItsGoal)
{
    // Result 0 heads for frame 49, 1 for frame 0 and 2 for frame 99, two frames a step. Near the
    // goal the step lands on it and ends: 53 goes straight to 49, while 54 only reaches 52. From
    // below, 46 ends at 49 but 45 stops at 47 and goes on.
    struct Case {
        int from, result, to;
        bool ended;
    } cases[] = {
        {50, 0, 49, true}, {51, 0, 49, true},  {52, 0, 49, true}, {53, 0, 49, true},  {54, 0, 52, false},
        {46, 0, 49, true}, {47, 0, 49, true},  {48, 0, 49, true}, {45, 0, 47, false}, {0, 0, 2, false},
        {49, 0, 49, true}, {99, 0, 97, false}, {10, 1, 8, false}, {2, 1, 0, true},    {1, 1, 0, true},
        {0, 1, 0, true},   {50, 2, 52, false}, {97, 2, 99, true}, {98, 2, 99, true},  {99, 2, 99, true},
    };
    for (const Case& c : cases) {
        bool ended = false;
        EXPECT_EQ(PF_Rules::StepScaleFrame(c.from, c.result, ended), c.to) << c.from << " " << c.result;
        EXPECT_EQ(ended, c.ended) << c.from << " " << c.result;
    }
    // Every start frame reaches its goal.
    for (int result = 0; result <= 2; ++result)
        for (int from = 0; from <= 99; ++from) {
            int frame = from;
            bool ended = false;
            // The longest way, 0 to 99, needs about 50 steps, so 100 is ample and still ends the
            // loop if a step never reports its end.
            for (int i = 0; i < 100 && !ended; ++i) frame = PF_Rules::StepScaleFrame(frame, result, ended);
            EXPECT_TRUE(ended);
            EXPECT_EQ(frame, result == 0 ? 49 : (result == 1 ? 0 : 99));
        }
}

namespace {

PF_DataSetManager::PF_Question Question(const char* p_t, const char* p_a1, const char* p_a2, const char* p_a3,
                                        const char* p_range)
{
    PF_DataSetManager::PF_Question q;
    // Zeroing first gives the range its closing zero, since strncpy adds none to a text that fills
    // its limit. The other texts are copied without a limit and must fit their fields.
    std::memset(&q, 0, sizeof(q));
    std::strcpy(q.target_value, p_t);
    std::strcpy(q.correct_answer_1, p_a1);
    std::strcpy(q.correct_answer_2, p_a2);
    std::strcpy(q.correct_answer_3, p_a3);
    std::strncpy(q.range_of_options, p_range, sizeof(q.range_of_options) - 1);
    return q;
}

PF_DataSetManager::PF_Sublevel Record(bool p_bFixed, int p_iAnswers, int p_iOptions)
{
    // The record's own range stays empty: set-up takes the options from the question's range.
    PF_DataSetManager::PF_Sublevel s;
    std::memset(&s, 0, sizeof(s));
    s.bool_first_slot_fixed = p_bFixed;
    s.max_answer_slots = p_iAnswers;
    s.max_option_slots = p_iOptions;
    s.first_question = 0;
    s.question_count = 1;
    return s;
}

// A multiset keeps repeated values, which the tests count. Only used slots are read, and only the
// whole part of each option.
std::multiset<int> OfferedWholes(const PF_Rules::SetUp& p_s)
{
    std::multiset<int> out;
    for (int i = 0; i < PF_Rules::kOptionSlots; ++i)
        if (p_s.optionUsed[i]) out.insert(p_s.options[i].whole);
    return out;
}

}  // namespace

TEST(BalanceRules, SetUpShadowsAndNeededAnswers)
{
    // The first answer's shadow is the middle one, index 2; a second answer adds index 0 and a
    // third index 4. needed is the number of answers, less one when the first is already placed:
    // three answers with a fixed slot leave 2.
    struct Case {
        const char *a2, *a3;
        bool fixed;
        int needed;
        bool shadows[5];
    } cases[] = {
        {"-1", "-1", false, 1, {false, false, true, false, false}},
        {"3", "-1", false, 2, {true, false, true, false, false}},
        {"3", "1", false, 3, {true, false, true, false, true}},
        {"3", "-1", true, 1, {true, false, true, false, false}},
        {"3", "1", true, 2, {true, false, true, false, true}},
    };
    for (const Case& c : cases) {
        for (int seed = 0; seed < 200; ++seed) {
            // A fixed seed makes each draw repeatable, so a failing seed fails again.
            std::srand(static_cast<unsigned>(seed));
            const auto q = Question("9", "5", c.a2, c.a3, "1,2,3,4,5,6,7,8,9,10,11");
            PF_Rules::SetUp s;
            PF_Rules::SetUpQuestion(q, Record(c.fixed, 3, 4), s);
            ASSERT_EQ(s.numAnswersNeeded, c.needed);
            for (int i = 0; i < 5; ++i) EXPECT_EQ(s.shadow[i], c.shadows[i]) << "shadow " << i + 1;
            const std::multiset<int> offered = OfferedWholes(s);
            EXPECT_EQ(offered.size(), 4u);
            if (c.fixed) {
                EXPECT_EQ(s.fixedAnswer.whole, 5);
                EXPECT_LE(offered.count(5), 1u) << "only the free fourth value may repeat the fixed answer";
            } else {
                EXPECT_GE(offered.count(5), 1u);
            }
            if (std::strcmp(c.a2, "-1") != 0) {
                EXPECT_GE(offered.count(3), 1u);
            }
            if (std::strcmp(c.a3, "-1") != 0) {
                EXPECT_GE(offered.count(1), 1u);
            }
            // The tutorial's first operand is the first answer, whether or not that answer is
            // fixed on the scale.
            EXPECT_EQ(s.numForTutorial[0], 5);
        }
    }
}

TEST(BalanceRules, SetUpOneAnswerDrawsDistinctDistractors)
{
    for (int seed = 0; seed < 500; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        PF_Rules::SetUp s;
        PF_Rules::SetUpQuestion(Question("7", "7", "-1", "-1", "1,2,3,4,5,6,7,8"), Record(false, 1, 4), s);
        // Of the four offered, the answer, two distractors that differ from
        // the answer and the target, and a fourth that may repeat.
        std::multiset<int> offered = OfferedWholes(s);
        ASSERT_GE(offered.count(7), 1u);
        // Erasing by iterator removes one 7 only; erasing by value would remove every copy. From
        // 7, 3, 5, 7 this leaves 3, 5, 7, of which two differ from the answer.
        offered.erase(offered.find(7));
        int differing = 0;
        for (int w : offered) differing += w != 7;
        EXPECT_GE(differing, 2);
    }
}

// Ranges that leave no fitting distractor, or none at all, still end.
TEST(BalanceRules, SetUpEndsOnRangesWithoutDistractors)
{
    // With target 9 and answer 5, these ranges hold nothing, only the answer, the answer and the
    // target, or only -1. A set-up that kept drawing until it found a distractor would never
    // return.
    const char* ranges[] = {"", "5", "5,5", "5,9", "-1,-1,-1"};
    for (const char* range : ranges) {
        for (int fixed = 0; fixed <= 1; ++fixed) {
            // The same number serves as answer and option count, running past both limits, so the
            // set-up must bring it into 1 to 3 and 1 to 4.
            for (int answers = -1; answers <= 4; ++answers) {
                std::srand(3);
                PF_Rules::SetUp s;
                PF_Rules::SetUpQuestion(Question("9", "5", "-1", "-1", range), Record(fixed != 0, answers, answers), s);
                EXPECT_GE(s.optionSlots, 1);
                EXPECT_LE(s.optionSlots, 4);
                EXPECT_GE(s.answerSlots, 1);
                EXPECT_LE(s.answerSlots, 3);
            }
        }
    }
}

TEST(BalanceRules, RecordsWithoutQuestionsFallBack)
{
    PF_DataSetManager::PF_Question questions[PF_DataSetManager::kMaxQuestions];
    PF_DataSetManager::PF_Sublevel sublevels[PF_DataSetManager::kMaxSublevels];
    PF_DataSetManager::Clear(questions, sublevels);
    // After clearing no record has questions, so there is nothing to fall back on and the result
    // is -1.
    EXPECT_EQ(PF_Rules::UsableRecord(sublevels, 3), -1);
    sublevels[2].first_question = 298;
    sublevels[2].question_count = 2;
    // Record 3 is empty, so the only filled one, 2, is used; an index outside the array, 40, falls
    // back the same way.
    EXPECT_EQ(PF_Rules::UsableRecord(sublevels, 3), 2);
    EXPECT_EQ(PF_Rules::UsableRecord(sublevels, 2), 2);
    EXPECT_EQ(PF_Rules::UsableRecord(sublevels, 40), 2);
    // The record holds questions 298 and 299. Number 2 gives the second, and 7, larger than the
    // count, gives the first.
    EXPECT_EQ(PF_Rules::QuestionIndex(sublevels[2], 2), 299);
    EXPECT_EQ(PF_Rules::QuestionIndex(sublevels[2], 7), 298);
    // A record without questions gives -1, so callers must test the index before using it.
    EXPECT_EQ(PF_Rules::QuestionIndex(sublevels[3], 1), -1);
    sublevels[4].first_question = 299;
    sublevels[4].question_count = 5;  // runs past the array
    EXPECT_EQ(PF_Rules::QuestionIndex(sublevels[4], 3), -1);
}

#include "minigames/balance_scale/PreFlightState.h"

// The math-facts tutorial app: which tutorial fits two addends, and its
// parameter text.
TEST(BalanceRules, TutorialAppParameters)
{
    // Addends from 0 to 10 get the first tutorial. 10 and 11 or 49 and 40 get the second, but 11
    // and 0, 12 and 45, 50 and 1 and a negative addend get none.
    struct Case {
        int a, b;
        const char* params;  // null: no tutorial fits
    } cases[] = {
        {4, 5, "tutorialId=QS.1.1&operand1=4&operand2=5&result=9"},
        {0, 10, "tutorialId=QS.1.1&operand1=0&operand2=10&result=10"},
        {10, 10, "tutorialId=QS.1.1&operand1=10&operand2=10&result=20"},
        {10, 11, "tutorialId=QS.2.1&operand1=10&operand2=11&result=21"},
        {49, 40, "tutorialId=QS.2.1&operand1=49&operand2=40&result=89"},
        {12, 45, nullptr},
        {50, 1, nullptr},
        {11, 0, nullptr},
        {-1, 3, nullptr},
    };
    for (const Case& c : cases) {
        // The preset text shows that the buffer is left untouched when no tutorial fits.
        char params[256] = "unchanged";
        const bool started = zoq::PreFlightState::QuillsumTutorialParams(c.a, c.b, params, sizeof(params));
        EXPECT_EQ(started, c.params != nullptr) << c.a << " " << c.b;
        EXPECT_STREQ(params, c.params ? c.params : "unchanged");
    }
}

// The math-facts tutorial adds whole numbers: it fits a question whose two
// addends are whole numbers, and then shows that question's own sum.
TEST(BalanceRules, TheTutorialSumIsTheQuestionsOwn)
{
    // Both addends must be whole, not just their sum: 2/4 and 2/4 make 1 but do not count. sum
    // lists the two answers, then the target.
    struct Case {
        const char *target, *a1, *a2;
        bool whole;
        int sum[3];  // operands and result when whole
    } cases[] = {
        {"9", "4", "5", true, {4, 5, 9}}, {"12", "5", "7", true, {5, 7, 12}}, {"1", "2/4", "2/4", false, {}},
        {"3", "2 1/2", "1/2", false, {}}, {"2", "1 1/3", "2/3", false, {}},   {"3", "3/4", "2 1/4", false, {}},
    };
    for (const Case& c : cases) {
        PF_Rules::SetUp s;
        PF_Rules::SetUpQuestion(Question(c.target, c.a1, c.a2, "-1", "1/4,2/4,3/4,1,2,3,4,5,6,7"), Record(false, 2, 4),
                                s);
        EXPECT_EQ(s.wholeNumberSum, c.whole) << c.a1 << " + " << c.a2;
        // The operands are compared only for whole sums; the empty lists of the fraction cases are
        // never read.
        if (c.whole) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(s.numForTutorial[i], c.sum[i]) << c.a1 << " + " << c.a2;
        }
    }
}
