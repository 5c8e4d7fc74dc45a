/*
 * Checks how AO_DataSetManager turns question XML into fixed-size question and sublevel records.
 * The tests describe a file through OrchardDataSetWriter, and LoadWith loads it into arrays filled
 * with junk beforehand, so a field the loader forgets to set shows up. The cases cover splitting
 * of lists, numbering across sublevels, the limits of the arrays, repair of bad numbers and
 * cutting of long texts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "OrchardDataSetWriter.h"

using zoq::AO_DataSetManager;
using Q = AO_DataSetManager::AO_Question;
using S = AO_DataSetManager::AO_Sublevel;

namespace {

// Owns full-size arrays, since the loader is given no lengths. Being movable, it can be returned
// by value from the helpers.
struct Loaded {
    std::unique_ptr<Q[]> q{new Q[AO_DataSetManager::MAX_QUESTIONS]};
    std::unique_ptr<S[]> s{new S[AO_DataSetManager::MAX_SUBLEVELS]};
};

Loaded LoadWith(OrchardDataSetWriter& w)
{
    Loaded l;
    // Dirty the arrays first: loading must start from cleared records.
    std::memset(l.q.get(), 'x', sizeof(Q) * AO_DataSetManager::MAX_QUESTIONS);
    // A byte fill like this is allowed only while the records stay plain data. An integer left
    // untouched reads 0x78787878, which no test expects.
    std::memset(l.s.get(), 'x', sizeof(S) * AO_DataSetManager::MAX_SUBLEVELS);
    w.Load(l.q.get(), l.s.get());
    return l;
}

// With drop set, the value is ignored and the attribute is left out altogether, which is a
// different input from an empty string.
Loaded OneSlider(const std::string& value, bool drop = false)
{
    OrchardDataSetWriter w;
    w.Sublevel("1.1", 3).Question(3, 2, {{"slider_2", drop ? kDrop : value}});
    return LoadWith(w);
}

}  // namespace

// Blanks are trimmed at the ends of the whole list, not around each comma, so "  likely, probable
// " gives "likely" and " probable". A word is cut to 19 characters, and the count is stored as
// text.
TEST(OrchardDataSet, SliderListsKeepInnerBlanksAndCountWords)
{
    struct Case {
        const char* value;
        bool drop;
        const char* count;
        const char* words[4];
    } cases[] = {
        {"unlikely", false, "1", {"unlikely", "", "", ""}},
        {"", false, "0", {"", "", "", ""}},
        {"   ", false, "0", {"", "", "", ""}},
        {"", true, "0", {"", "", "", ""}},  // missing attribute: hidden position
        {"  likely, probable  ", false, "2", {"likely", " probable", "", ""}},
        {"a,b,c,d", false, "4", {"a", "b", "c", "d"}},
        {"a,b,c,d,e,f", false, "4", {"a", "b", "c", "d"}},  // cut to four words
        {"abcdefghijklmnopqrstuvwxyz", false, "1", {"abcdefghijklmnopqrs", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Loaded l = OneSlider(c.value, c.drop);
        // The attributes count from 1 and the array from 0, so slider_2 is found at index 1.
        const auto& opt = l.q[0].m_lSliderOptions[1];
        EXPECT_STREQ(opt.m_sNumWords, c.count);
        for (int i = 0; i < 4; ++i) EXPECT_STREQ(opt.m_lWords[i], c.words[i]);
    }
}

// Unlike the slider words, a missing or empty list still counts as one entry, an empty one. Inner
// blanks stay here too, and at most 20 entries are kept.
TEST(OrchardDataSet, WrongFractionsCountsAndLimit)
{
    std::string twentyFive;
    for (int i = 0; i < 25; ++i) twentyFive += (i ? "," : "") + std::to_string(i % 9) + "/10";
    struct Case {
        std::string value;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {kDrop, 1, "", ""},
        {"", 1, "", ""},
        {"2/5", 1, "2/5", "2/5"},
        {" 1/5, 4/5 ", 2, "1/5", " 4/5"},
        {twentyFive, 20, "0/10", "1/10"},  // entry 20 is "19 % 9 = 1"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        OrchardDataSetWriter w;
        w.Sublevel("1.1", 3).Question(3, 2, {{"wa_b", c.value}});
        Loaded l = LoadWith(w);
        EXPECT_EQ(l.q[0].m_iNumWA_B, c.count);
        EXPECT_STREQ(l.q[0].m_lWA_B[0], c.first);
        EXPECT_STREQ(l.q[0].m_lWA_B[c.count - 1], c.last);
    }
}

// Question indices run on across sublevels: the first takes 0 and 1, the second 2 to 4, so the
// third starts at 5. Children not named "question" are skipped, which makes index 3 the question
// with 4 green and 1 red. A sublevel without questions has count 0, while an unused record holds
// -1 in both fields.
TEST(OrchardDataSet, QuestionsNumberedAcrossSublevels)
{
    OrchardDataSetWriter w;
    w.Sublevel("1.1", 3).Question(1, 1).Question(2, 2);
    w.Sublevel("1.2", 4, "other").Question(3, 3).Question(4, 4, {}, "note").Question(4, 1).Question(5, 5);
    w.Sublevel("2.1", 2).Question(0, 0, {}, "comment");
    Loaded l = LoadWith(w);
    EXPECT_STREQ(l.s[0].m_sSublevelIndex, "1.1");
    EXPECT_EQ(l.s[0].m_iFirstQuestion, 0);
    EXPECT_EQ(l.s[0].m_iNumQuestions, 2);
    EXPECT_STREQ(l.s[1].m_sSublevelIndex, "1.2");  // any name after the first
    EXPECT_EQ(l.s[1].m_iFirstQuestion, 2);
    EXPECT_EQ(l.s[1].m_iNumQuestions, 3);
    EXPECT_EQ(l.s[2].m_iFirstQuestion, 5);
    EXPECT_EQ(l.s[2].m_iNumQuestions, 0);
    EXPECT_EQ(l.s[3].m_iFirstQuestion, -1);
    EXPECT_EQ(l.s[3].m_iNumQuestions, -1);
    EXPECT_EQ(l.q[3].m_iGreenApples, 4);
    EXPECT_EQ(l.q[3].m_iRedApples, 1);
    EXPECT_STREQ(l.q[3].m_sSublevelIndex, "1.2");
    EXPECT_EQ(l.q[3].m_iNumberOfOptionsB, 4);
    EXPECT_EQ(l.q[5].m_iGreenApples, 0);  // past the last question: cleared
    EXPECT_STREQ(l.q[5].m_sCA_B, "");
}

// Only the first child's name decides whether anything loads; the test above shows a later
// sublevel with another name being accepted.
TEST(OrchardDataSet, FirstChildNotASublevelLoadsNothing)
{
    OrchardDataSetWriter w;
    w.Sublevel("1.1", 3, "level").Question(1, 1);
    Loaded l = LoadWith(w);
    for (int i = 0; i < AO_DataSetManager::MAX_SUBLEVELS; ++i) {
        EXPECT_EQ(l.s[i].m_iFirstQuestion, -1);
        EXPECT_EQ(l.s[i].m_iNumQuestions, -1);
    }
    EXPECT_EQ(l.q[0].m_iGreenApples, 0);
    // No document at all: the same.
    Loaded none;
    AO_DataSetManager::LoadFromElement(nullptr, none.q.get(), none.s.get());
    EXPECT_EQ(none.s[0].m_iNumQuestions, -1);
}

TEST(OrchardDataSet, LimitsAreKeptWithinTheRecords)
{
    // Seven sublevels of 60 questions: six sublevels and 300 questions load.
    OrchardDataSetWriter w;
    // The first five sublevels use up all 300 questions. The sixth still gets a record, starting
    // at 300 with none of its own, and the last question kept is number 59 of the fifth.
    for (int s = 0; s < 7; ++s) {
        w.Sublevel(std::to_string(s), 3);
        for (int i = 0; i < 60; ++i) w.Question(i % 6, 2);
    }
    Loaded l = LoadWith(w);
    EXPECT_EQ(l.s[4].m_iFirstQuestion, 240);
    EXPECT_EQ(l.s[4].m_iNumQuestions, 60);
    EXPECT_EQ(l.s[5].m_iFirstQuestion, 300);
    EXPECT_EQ(l.s[5].m_iNumQuestions, 0);
    EXPECT_EQ(l.q[299].m_iGreenApples, 59 % 6);
}

// Absent or zero boxes give the default, and 9 is lowered to 5. Green is held within 0 to 10 and
// red gets at most the places left: 8 and 6 become 8 and 2, and 12 and 3 become 10 and 0.
TEST(OrchardDataSet, BadNumbersAndMissingTextAreMended)
{
    struct Case {
        int boxesAttr;  // -1: absent
        int green, red;
        int boxes, wantGreen, wantRed;
    } cases[] = {
        {-1, 3, 2, AO_DataSetManager::DEFAULT_BOXES, 3, 2},
        {0, 3, 2, AO_DataSetManager::DEFAULT_BOXES, 3, 2},
        {9, 3, 2, 5, 3, 2},
        {1, 8, 6, 1, 8, 2},
        {5, 12, 3, 5, 10, 0},
        {4, -2, 4, 4, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.green * 100 + c.red);
        OrchardDataSetWriter w;
        w.Sublevel("1.1", c.boxesAttr).Question(c.green, c.red, {{"question_type", kDrop}, {"ca_a", kDrop}});
        Loaded l = LoadWith(w);
        EXPECT_EQ(l.q[0].m_iNumberOfOptionsB, c.boxes);
        EXPECT_EQ(l.q[0].m_iGreenApples, c.wantGreen);
        EXPECT_EQ(l.q[0].m_iRedApples, c.wantRed);
        EXPECT_STREQ(l.q[0].m_sQuestionType, "");
        EXPECT_STREQ(l.q[0].m_sCA_A, "");
    }
}

// The sublevel index keeps 4 characters, the question type 9 and the fraction 7. The string
// comparisons also need each cut text to be terminated.
TEST(OrchardDataSet, LongTextsAreCutToTheirFields)
{
    OrchardDataSetWriter w;
    w.Sublevel("1.1.1.1", 3).Question(1, 1, {{"question_type", "greenish-red"}, {"ca_b", "123456789/10"}});
    Loaded l = LoadWith(w);
    EXPECT_STREQ(l.s[0].m_sSublevelIndex, "1.1.");
    EXPECT_STREQ(l.q[0].m_sQuestionType, "greenish-");
    EXPECT_STREQ(l.q[0].m_sCA_B, "1234567");
}
