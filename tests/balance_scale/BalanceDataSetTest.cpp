/*
 * Checks how balance-scale data set texts become the fixed question and sublevel arrays. Each test
 * describes sublevels as BalanceSublevelText, has WriteBalanceDataSet turn them into XML, and lets
 * the BalanceArrays constructor parse and load that text, so the assertions read plain records.
 * The cases cover settings carried from one sublevel to the next, sublevels without questions, the
 * name needed on the first child, cut texts and files that exceed the limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "BalanceDataSetWriter.h"

using zoq::PF_DataSetManager;

namespace {

std::string TwoSublevels()
{
    // The first sublevel gives every setting, so the second can show which ones are carried when
    // left out.
    BalanceSublevelText a;
    a.attributes =
        R"(sublevel_index="1.1" bool_first_slot_fixed="TRUE" max_answer_slots="2" max_option_slots="4" range_of_options="1,2,3")";
    a.questions = {{"5", "2", "3"}, {"4", "4"}};
    BalanceSublevelText b;
    b.element = "level";  // a later child is a sublevel whatever its name
    // The attribute names differ in case from the first sublevel's and must still be matched. The
    // fixed-slot flag, option slots and range are left out on purpose.
    b.attributes = R"(SUBLEVEL_INDEX="1.2" Max_Answer_Slots="3")";
    b.questions = {{"9", "2", "3", "4"}};
    return WriteBalanceDataSet({a, b});
}

}  // namespace

TEST(BalanceDataSet, ReadsSublevelsAndCarriesSettings)
{
    BalanceArrays d(TwoSublevels());
    ASSERT_EQ(d.loaded, 2);
    const PF_DataSetManager::PF_Sublevel& s0 = d.sublevels[0];
    EXPECT_STREQ(s0.sublevel_index, "1.1");
    EXPECT_TRUE(s0.bool_first_slot_fixed);
    EXPECT_EQ(s0.max_answer_slots, 2);
    EXPECT_EQ(s0.max_option_slots, 4);
    EXPECT_EQ(s0.first_question, 0);
    EXPECT_EQ(s0.question_count, 2);
    const PF_DataSetManager::PF_Sublevel& s1 = d.sublevels[1];
    EXPECT_STREQ(s1.sublevel_index, "1.2");
    EXPECT_TRUE(s1.bool_first_slot_fixed);  // carried
    EXPECT_EQ(s1.max_answer_slots, 3);
    EXPECT_EQ(s1.max_option_slots, 4);  // carried
    EXPECT_STREQ(s1.range_of_options, "1,2,3");
    // Questions of all sublevels share one array: the first sublevel fills 0 and 1, so this one
    // starts at 2.
    EXPECT_EQ(s1.first_question, 2);
    EXPECT_EQ(s1.question_count, 1);
    EXPECT_STREQ(d.questions[1].target_value, "4");
    // The question was written with one answer, so this is the writer's "-1" for an unused answer,
    // not an empty text.
    EXPECT_STREQ(d.questions[1].correct_answer_2, "-1");
    EXPECT_STREQ(d.questions[2].correct_answer_3, "4");
    // Each question also holds its sublevel's index and settings, here the second sublevel's.
    EXPECT_STREQ(d.questions[2].sublevel_index, "1.2");
    EXPECT_EQ(d.questions[2].max_answer_slots, 3);
    // Records the file does not fill keep their empty values.
    EXPECT_EQ(d.sublevels[2].question_count, -1);
    EXPECT_EQ(d.questions[3].max_option_slots, -1);
    EXPECT_STREQ(d.questions[3].target_value, "");
}

TEST(BalanceDataSet, SublevelWithoutQuestionsCountsNone)
{
    BalanceSublevelText a;
    a.attributes = R"(sublevel_index="1.1" max_answer_slots="1" max_option_slots="2" range_of_options="1")";
    // A child that is not a question must not be counted as one. The count is then 0, which
    // differs from the -1 of a record never filled.
    a.extraChildren = "    <note text=\"x\"/>\n";
    BalanceSublevelText b;
    b.attributes = R"(sublevel_index="1.2")";
    b.questions = {{"2", "2"}};
    BalanceArrays d(WriteBalanceDataSet({a, b}));
    EXPECT_EQ(d.sublevels[0].question_count, 0);
    EXPECT_EQ(d.sublevels[0].first_question, 0);
    // The empty sublevel took no place in the question array, so the next one also starts at 0.
    EXPECT_EQ(d.sublevels[1].first_question, 0);
    EXPECT_EQ(d.sublevels[1].question_count, 1);
}

TEST(BalanceDataSet, FirstChildOfAnotherNameLoadsNothing)
{
    BalanceSublevelText a;
    a.element = "level";
    a.attributes = R"(sublevel_index="1.1" max_answer_slots="1" max_option_slots="2" range_of_options="1")";
    a.questions = {{"2", "2"}};
    BalanceArrays d(WriteBalanceDataSet({a}));
    // Only the first child's name decides: "level" is accepted in second place in TwoSublevels,
    // but here nothing is loaded and the cleared values stay.
    EXPECT_EQ(d.loaded, 0);
    EXPECT_EQ(d.sublevels[0].question_count, -1);
    EXPECT_STREQ(d.questions[0].target_value, "");
}

TEST(BalanceDataSet, LongTextsAreCut)
{
    BalanceSublevelText a;
    a.attributes = "sublevel_index=\"1.1.1x\" max_answer_slots=\"1\" max_option_slots=\"2\" range_of_options=\"" +
                   std::string(150, '1') + "\"";
    a.questions = {{"1234567890", "2", "-1", "-1"}};
    BalanceArrays d(WriteBalanceDataSet({a}));
    // The texts keep 4, 9 and 99 characters: "1.1.1x" becomes "1.1.", and ten digits lose their
    // last.
    EXPECT_STREQ(d.sublevels[0].sublevel_index, "1.1.");
    EXPECT_STREQ(d.questions[0].target_value, "123456789");
    EXPECT_EQ(std::string(d.questions[0].range_of_options), std::string(99, '1'));
}

// Bad files: missing values, slot counts outside the slots, too many records.
TEST(BalanceDataSet, BadFilesStayInsideTheArrays)
{
    BalanceSublevelText a;
    a.attributes = R"(sublevel_index="1.1" max_answer_slots="0" max_option_slots="9")";
    a.questions = {{"2", "2"}};
    a.extraChildren = "    <question target_value=\"3\" correct_answer_1=\"3\"/>\n";
    BalanceArrays bad(WriteBalanceDataSet({a}));
    // Slot counts are brought into range, 0 up to 1 and 9 down to 4. The missing range stays empty
    // because no earlier sublevel can hand one on.
    EXPECT_EQ(bad.sublevels[0].max_answer_slots, 1);
    EXPECT_EQ(bad.sublevels[0].max_option_slots, 4);
    EXPECT_STREQ(bad.sublevels[0].range_of_options, "");
    EXPECT_EQ(bad.sublevels[0].question_count, 1);  // the question without all values is skipped

    // 14 sublevels of 30 questions exceed both arrays. The first ten use up 300 questions, so
    // record 10 is still stored, but with no questions and a start just past the last one.
    std::vector<BalanceSublevelText> many(14);
    for (size_t i = 0; i < many.size(); ++i) {
        many[i].attributes = "sublevel_index=\"" + std::to_string(i) +
                             "\" max_answer_slots=\"1\" max_option_slots=\"2\" range_of_options=\"1\"";
        for (int q = 0; q < 30; ++q) many[i].questions.push_back({"1", "1"});
    }
    BalanceArrays full(WriteBalanceDataSet(many));
    EXPECT_EQ(full.loaded, PF_DataSetManager::kMaxSublevels);
    EXPECT_EQ(full.sublevels[9].question_count, 30);
    EXPECT_EQ(full.sublevels[10].first_question, 300);
    EXPECT_EQ(full.sublevels[10].question_count, 0);
    EXPECT_STREQ(full.questions[299].sublevel_index, "9");
}
