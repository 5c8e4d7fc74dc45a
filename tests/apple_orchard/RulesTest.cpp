/*
 * Checks the orchard's rules as plain functions, with no app object or screen running. Most
 * records are built by hand in memory; the answer-slot test instead writes a question file and
 * loads it, so parsing is tested along with the lookup. The shelf tests call Reset with the green
 * count and then Take once per apple, because where a colour goes depends on that count. The
 * fraction tests draw from std::rand, so they seed it with fixed values and a failure can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "OrchardDataSetWriter.h"
#include "minigames/apple_orchard/AO_Rules.h"
#include "support/QuietDebugLines.h"

using namespace zoq;
using Q = AO_DataSetManager::AO_Question;
using S = AO_DataSetManager::AO_Sublevel;

TEST(OrchardRules, SublevelNamesMapToRecords)
{
    // "3.1" is missing from the table because it has no record of its own: it is the review, drawn
    // below. The names after it therefore map one lower than their place among the sublevels, so
    // "3.2" is sublevel 5 but record 4. Unknown, empty and null names all give record 0.
    struct Case {
        const char* name;
        int record;
    } cases[] = {{"1.1", 0}, {"1.2", 1}, {"2.1", 2}, {"2.2", 3}, {"3.2", 4}, {"3.3", 5}, {"4.0", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(AO_SublevelDatasetIndex(c.name, 5), c.record) << c.name;
    EXPECT_EQ(AO_SublevelDatasetIndex(nullptr, 5), 0);
    // The review draws 0..3, reseeded by the clock: the same clock gives the same record.
    std::set<int> seen;
    for (unsigned ms = 0; ms < 200; ++ms) {
        const int r = AO_SublevelDatasetIndex("3.1", ms);
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 3);
        EXPECT_EQ(r, AO_SublevelDatasetIndex("3.1", ms));
        seen.insert(r);
    }
    // All four records must turn up within the 200 clock values; a draw stuck on one record would
    // pass the range checks above but fail here.
    EXPECT_EQ(seen.size(), 4u);
}

TEST(OrchardRules, SublevelNamesStayWithinTheSeven)
{
    // An index outside 0..6 is held at the nearer end: 9 reads as the last name and -1 as the
    // first. Stepping is held the same way, so 6 + 1 stays 6 and 0 - 1 stays 0, while 3 + 1 moves
    // on to 4.
    EXPECT_STREQ(AO_SublevelName(0), "1.1");
    EXPECT_STREQ(AO_SublevelName(4), "3.1");
    EXPECT_STREQ(AO_SublevelName(6), "3.3");
    EXPECT_STREQ(AO_SublevelName(9), "3.3");
    EXPECT_STREQ(AO_SublevelName(-1), "1.1");
    EXPECT_EQ(AO_StepSublevel(6, 1), 6);
    EXPECT_EQ(AO_StepSublevel(0, -1), 0);
    EXPECT_EQ(AO_StepSublevel(3, 1), 4);
}

TEST(OrchardRules, EmptyRecordsFallBackToOneWithQuestions)
{
    S s[AO_DataSetManager::MAX_SUBLEVELS];
    for (S& r : s) AO_DataSetManager::ClearSublevel(r);
    // With no questions in any record there is nothing to fall back to, and -1 tells the caller
    // so. It must be checked before being used as an index.
    EXPECT_EQ(AO_UsableRecord(s, 2), -1);
    s[1].m_iNumQuestions = 3;
    s[4].m_iNumQuestions = 0;
    s[5].m_iNumQuestions = 2;
    // Only records 1 and 5 hold questions here. A record with questions is used as asked (1 and
    // 5); the other requests, empty or negative ones included, end at record 1, the first with
    // questions. Asking for 4 also gives 1, not the nearer 5, so the search starts from the front.
    struct Case {
        int asked, used;
    } cases[] = {{1, 1}, {2, 1}, {4, 1}, {5, 5}, {0, 1}, {-3, 1}, {9, 1}};
    for (const Case& c : cases) EXPECT_EQ(AO_UsableRecord(s, c.asked), c.used) << c.asked;
}

TEST(OrchardRules, WordLinesByPositionIgnoringCase)
{
    struct Case {
        // Counted from 1, unlike the 0-based slots of AO_AnswerSlot and AO_FlashAroundFirst; a
        // slot needs + 1 before it is looked up here.
        int position;
        const char* word;
        const char* line;  // null: no line
        const char* hint;
    } cases[] = {
        {1, "Impossible", "DAT_APPLE_Q1_IMPOSSIBLE", "MG_ORCHARD_CHAR_STG1_HINT1_02"},
        {1, "NO CHANCE", "DAT_APPLE_Q1_NOCHANCE", "MG_ORCHARD_CHAR_STG1_HINT1_04"},
        {3, "equally likely", "DAT_APPLE_Q1_EQUALLYLIKELY", "MG_ORCHARD_CHAR_STG1_HINT1_06"},
        {4, "likely", "DAT_APPLE_Q1_LIKELY", "MG_ORCHARD_CHAR_STG1_HINT1_12"},
        {5, "100percent", "DAT_APPLE_Q1_100PC", "MG_ORCHARD_CHAR_STG1_HINT1_09"},
        {2, "likely", nullptr, nullptr},  // a word of another position
        {3, "maybe", nullptr, nullptr},
        {0, "certain", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const AO_WordLines* p = AO_FindWordLines(c.position, c.word);
        // Cases without a line end here, since the checks below read through the pointer.
        if (c.line == nullptr) {
            EXPECT_EQ(p, nullptr) << c.word;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.word;
        EXPECT_STREQ(p->m_szWordLine, c.line);
        EXPECT_STREQ(p->m_szHintLine, c.hint);
    }
}

// The answer is the position whose list holds the answer word, wherever in
// the list the word stands (the set-up may show any of them).
TEST(OrchardRules, TheAnswerPositionHoldsTheWordAtAnyPlaceOfItsList)
{
    // The blank after the comma in slider_3 is deliberate: "equally likely" must still be found at
    // slot 2, so blanks around a listed word may not count. The answer " Definite " asks the same
    // of the other side of the comparison.
    const OrchardDataSetWriter::Attrs sliders = {{"slider_1", "impossible,no chance,0percent"},
                                                 {"slider_2", "unlikely,possible"},
                                                 {"slider_3", "50-50, equally likely,50percent"},
                                                 {"slider_4", "likely,probable"},
                                                 {"slider_5", "certain,sure,definite,100percent"}};
    struct Case {
        const char* answer;
        int slot;  // 0-based; -1: no position holds it
    } cases[] = {
        {"impossible", 0},     {"no chance", 0},      {"0percent", 0},  {"unlikely", 1},   {"possible", 1},
        {"50-50", 2},          {"equally likely", 2}, {"50percent", 2}, {"likely", 3},     {"probable", 3},
        {"certain", 4},        {"sure", 4},           {"definite", 4},  {"100percent", 4}, {" Definite ", 4},
        {"EQUALLY LIKELY", 2}, {"maybe", -1},         {"", -1},
    };
    for (const Case& c : cases) {
        // A new writer for each case keeps the file to a single question, so q[0] is the one under
        // test.
        OrchardDataSetWriter w;
        OrchardDataSetWriter::Attrs attrs = sliders;
        attrs.push_back({"ca_a", c.answer});
        w.Sublevel("1.1", 3).Question(3, 2, attrs);
        std::unique_ptr<Q[]> q(new Q[AO_DataSetManager::MAX_QUESTIONS]);
        S s[AO_DataSetManager::MAX_SUBLEVELS];
        w.Load(q.get(), s);
        // Stops the case if nothing was loaded, because the slot of q[0] would then say nothing
        // about the answer word.
        ASSERT_EQ(s[0].m_iNumQuestions, 1) << c.answer;
        EXPECT_EQ(AO_AnswerSlot(q[0]), c.slot) << "\"" << c.answer << "\"";
    }
}

TEST(OrchardRules, WrongSliderReactions)
{
    // The right slot held within 1..3, so that the result has a slot on both sides among 0..4:
    // slot 0 gives 1 and slot 4 gives 3, while 1, 2 and 3 stay as they are.
    const int first[] = {1, 1, 2, 3, 3};  // by 0-based right slot
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(AO_FlashAroundFirst(slot), first[slot]) << slot;
    EXPECT_FALSE(AO_SliderGivesUp(3));
    EXPECT_TRUE(AO_SliderGivesUp(4));
    EXPECT_TRUE(AO_SliderGivesUp(5));
}

TEST(OrchardRules, LessonsByRecord)
{
    // Shifted by one so that record -1 can sit at index 0; the loop reads lesson[r + 1]. Records 4
    // and 5 share lesson 4, and a record outside 0..5 has no lesson (-1).
    const int lesson[] = {-1, 0, 1, 2, 3, 4, 4, -1};  // records -1..6
    for (int r = -1; r <= 6; ++r) EXPECT_EQ(AO_LessonForRecord(r), lesson[r + 1]) << r;
}

TEST(OrchardRules, AssessText)
{
    // Both flags mean "was answered wrong": true for the slider prints WA there, false prints CA.
    // The newline is part of the text.
    char sz[64];
    AO_AssessText(sz, sizeof sz, true, false);
    EXPECT_STREQ(sz, "Assess: slider=WA fraction=CA\n");
    AO_AssessText(sz, sizeof sz, false, true);
    EXPECT_STREQ(sz, "Assess: slider=CA fraction=WA\n");
}

TEST(OrchardShelf, PlacesBySplit)
{
    // Greens fill 0..4 and then run over from 9 downwards: seven of them take 0 to 4, 9, 8. Reds
    // start at 5 and run over from 4 downwards: eight beside two greens take 5 to 9, 4, 3, 2. With
    // no greens at all, reds use the greens' order and start at 0. The two colours thus grow
    // towards each other and meet without sharing a place.
    struct Case {
        int green, red;
        std::vector<int> greens, reds;
    } cases[] = {
        {3, 0, {0, 1, 2}, {}},
        {0, 3, {}, {0, 1, 2}},
        {2, 3, {0, 1}, {5, 6, 7}},
        {7, 3, {0, 1, 2, 3, 4, 9, 8}, {5, 6, 7}},
        {2, 8, {0, 1}, {5, 6, 7, 8, 9, 4, 3, 2}},
        {0, 10, {}, {0, 1, 2, 3, 4, 9, 8, 7, 6, 5}},
    };
    for (const Case& c : cases) {
        AO_Shelf shelf;
        shelf.Reset(c.green);
        std::vector<int> g, r;
        for (int i = 0; i < c.green; ++i) g.push_back(shelf.Take(true));
        for (int i = 0; i < c.red; ++i) r.push_back(shelf.Take(false));
        EXPECT_EQ(g, c.greens) << c.green << "/" << c.red;
        EXPECT_EQ(r, c.reds) << c.green << "/" << c.red;
    }
    // Past ten picks of one colour there is no place.
    AO_Shelf shelf;
    shelf.Reset(10);
    for (int i = 0; i < 10; ++i) EXPECT_GE(shelf.Take(true), 0);
    EXPECT_EQ(shelf.Take(true), -1);
}

TEST(OrchardShelf, EverySplitInAnyPickOrderGivesDistinctPlaces)
{
    // A fixed seed, so that a failing pick order comes back on the next run.
    std::srand(7);
    for (int green = 0; green <= 10; ++green)
        for (int red = 0; green + red <= 10; ++red)
            for (int round = 0; round < 20; ++round) {
                AO_Shelf shelf;
                shelf.Reset(green);
                int g = green, r = red;
                std::set<int> places;
                while (g + r > 0) {
                    // Picks green when no red is left, red when no green is left, and tosses a
                    // coin while both remain, so the loop ends after exactly green + red picks.
                    const bool pickGreen = r == 0 || (g > 0 && std::rand() % 2 == 0);
                    (pickGreen ? g : r)--;
                    const int p = shelf.Take(pickGreen);
                    ASSERT_GE(p, 0);
                    ASSERT_LE(p, 9);
                    // insert reports false for a place already handed out. With each place within
                    // 0..9, a split of ten apples must therefore fill the whole shelf.
                    EXPECT_TRUE(places.insert(p).second) << green << "/" << red;
                }
            }
}

namespace {

// Builds a question with only the fields the fraction boxes need; the rest keep what ClearQuestion
// gives them. The wrong count follows the list's size, so {""} counts as one entry that is empty,
// not as no entries.
Q MakeQuestion(int green, int red, const char* type, const char* ca, const std::vector<std::string>& wrong, int boxes)
{
    Q q;
    AO_DataSetManager::ClearQuestion(q);
    q.m_iGreenApples = green;
    q.m_iRedApples = red;
    std::strcpy(q.m_sQuestionType, type);
    std::strcpy(q.m_sCA_B, ca);
    q.m_iNumWA_B = static_cast<int>(wrong.size());
    for (size_t i = 0; i < wrong.size(); ++i) std::strcpy(q.m_lWA_B[i], wrong[i].c_str());
    q.m_iNumberOfOptionsB = boxes;
    return q;
}

}  // namespace

TEST(OrchardFractions, RightBoxAndAskedColour)
{
    std::srand(11);
    // The right fraction also stands in the wrong list. It must be passed over, which leaves
    // numerators 1, 2, 4 and 0 for the three wrong boxes.
    Q q = MakeQuestion(3, 2, "green", "3/5", {"1/5", "2/5", "3/5", "4/5", "0/5"}, 4);
    AO_FractionBoxes b;
    AO_FillFractionBoxes(q, b);
    EXPECT_TRUE(b.m_bAskGreen);
    EXPECT_EQ(b.m_iBoxes, 4);
    ASSERT_GE(b.m_iCorrectBox, 0);
    ASSERT_LT(b.m_iCorrectBox, 4);
    EXPECT_STREQ(b.m_lNum[b.m_iCorrectBox], "3");
    EXPECT_STREQ(b.m_lDenom[b.m_iCorrectBox], "5");
    std::set<std::string> nums;
    for (int i = 0; i < 4; ++i) {
        if (i == b.m_iCorrectBox) continue;
        EXPECT_STRNE(b.m_lNum[i], "3");
        EXPECT_STREQ(b.m_lDenom[i], "5");
        nums.insert(b.m_lNum[i]);
    }
    EXPECT_EQ(nums.size(), 3u);
    EXPECT_STREQ(b.m_lNum[4], "");  // the fifth box takes no part

    struct Case {
        int green, red;
        const char* type;
        const char* ca;
        bool askGreen;
    } cases[] = {
        {3, 2, "red", "2/5", false},    {2, 2, "red", "2/4", false},  // a tie: the question's colour decides
        {2, 2, " Green ", "2/4", true}, {0, 4, "red", "4/4", false}, {4, 0, "green", "4/4", true},
    };
    // b is reused without clearing, so each fill has to overwrite the colour left by the one
    // before.
    for (const Case& c : cases) {
        AO_FillFractionBoxes(MakeQuestion(c.green, c.red, c.type, c.ca, {"1/9", "8/9"}, 2), b);
        EXPECT_EQ(b.m_bAskGreen, c.askGreen) << c.type << " " << c.ca;
    }
}

TEST(OrchardFractions, BadWrongListsStillFillEveryBox)
{
    // distinct says whether the wrong boxes must all differ. It is false only where the list
    // offers numerator 1 alone for two wrong boxes, so a repeat is accepted. In the other cases
    // missing numerators have to be made up: "3/5" and "3/7" offer none, yet four boxes need
    // three. A right answer of "3" without a slash still gets denominator 5, which equals the 3 +
    // 2 apples.
    struct Case {
        const char* name;
        const char* ca;
        std::vector<std::string> wrong;
        int boxes;
        bool distinct;
    } cases[] = {
        {"every wrong numerator is the right one", "3/5", {"3/5", "3/7"}, 4, true},
        {"no slash anywhere", "3/5", {"1", "2", "4"}, 3, true},
        {"too few distinct numerators", "3/5", {"1/5", "1/6", "1/7"}, 3, false},
        {"no wrong list", "3/5", {""}, 5, true},
        {"right fraction without slash", "3", {"1/5", "2/5", "4/5"}, 3, true},
        {"no boxes given", "3/5", {"1/5"}, 0, true},
        {"too many boxes", "3/5", {"1/5", "2/5", "4/5", "0/5", "5/5", "6/5"}, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::srand(3);
        AO_FractionBoxes b;
        AO_FillFractionBoxes(MakeQuestion(3, 2, "green", c.ca, c.wrong, c.boxes), b);
        // The box count is held to 1..5 whatever the question says; the cases ask for 0 and 9.
        ASSERT_GE(b.m_iBoxes, 1);
        ASSERT_LE(b.m_iBoxes, 5);
        EXPECT_STREQ(b.m_lNum[b.m_iCorrectBox], "3");
        EXPECT_STREQ(b.m_lDenom[b.m_iCorrectBox], "5");
        std::set<std::string> nums;
        for (int i = 0; i < b.m_iBoxes; ++i) {
            EXPECT_STRNE(b.m_lNum[i], "");
            if (i == b.m_iCorrectBox) continue;
            EXPECT_STRNE(b.m_lNum[i], "3");
            nums.insert(b.m_lNum[i]);
        }
        if (c.distinct) {
            EXPECT_EQ(static_cast<int>(nums.size()), b.m_iBoxes - 1);
        }
    }
}

TEST(OrchardFractions, TwentyWrongFractionsUseAFullDrawRecord)
{
    std::vector<std::string> wrong;
    // Numerators 4 to 23, all different and none equal to the right 3, so no draw has a reason to
    // be rejected.
    for (int i = 0; i < 20; ++i) wrong.push_back(std::to_string(i + 4) + "/30");
    Q q = MakeQuestion(3, 2, "green", "3/30", wrong, 5);
    for (int seed = 0; seed < 200; ++seed) {
        std::srand(seed);
        AO_FractionBoxes b;
        // Gives the whole draw record a known value, since the loop below reads each entry,
        // written by the fill or not.
        std::memset(&b, 0, sizeof b);
        AO_FillFractionBoxes(q, b);
        EXPECT_EQ(b.m_iAttempts, 5);  // distinct entries: one attempt per box
        for (int d : b.m_lDrawn) {
            EXPECT_GE(d, 0);
            EXPECT_LE(d, 20);
        }
    }
}

TEST(OrchardFractions, DrawRecordOffersEveryEntryEachRound)
{
    for (int count = 1; count <= 20; ++count) {
        std::srand(static_cast<unsigned>(count));
        // drawn and used belong together and carry over from round to round. Resetting them per
        // round would only test the first round five times.
        int drawn[AO_FractionBoxes::MAX_DRAWN] = {};
        int used = 0;
        for (int round = 0; round < 5; ++round) {
            std::set<int> got;
            // count draws giving count different values means no entry repeats within a round:
            // with count 3, draws 1 to 3 differ, and so do draws 4 to 6.
            for (int i = 0; i < count; ++i) got.insert(AO_DrawEntry(count, drawn, used));
            EXPECT_EQ(static_cast<int>(got.size()), count) << count;
        }
    }
}

TEST(OrchardFractions, RandomQuestionsOverManySeeds)
{
    const zoq_test::QuietDebugLines quiet;
    std::srand(12345);
    // A generator of its own for the question shapes, because std::srand(seed) in the loop
    // restarts std::rand each time. The shift leaves 16 bits, so the int is not negative and the
    // remainder lies in 0..n-1.
    struct Gen {
        unsigned s;
        int Next(int n) { return static_cast<int>((s = s * 1103515245u + 12345u) >> 16) % n; }
    } gen{99};
    for (unsigned seed = 0; seed < 10000; ++seed) {
        const int green = gen.Next(11);
        // Keeps the total at ten or less: with 7 greens, red is 0..3. No apples at all would give
        // denominator 0, so the total is then taken as 1.
        const int red = gen.Next(11 - green);
        const int total = green + red > 0 ? green + red : 1;
        const int n = gen.Next(2) ? green : red;
        const int boxes = 1 + gen.Next(5);
        const int wrongCount = 1 + gen.Next(20);
        std::vector<std::string> wrong;
        std::set<int> usable;
        for (int i = 0; i < wrongCount; ++i) {
            const int w = gen.Next(11);
            wrong.push_back(std::to_string(w) + "/" + std::to_string(total));
            // Collects the distinct wrong numerators the fill can really use; repeats and the
            // right one don't count.
            if (w != n) usable.insert(w);
        }
        const std::string ca = std::to_string(n) + "/" + std::to_string(total);
        Q q = MakeQuestion(green, red, n == green ? "green" : "red", ca.c_str(), wrong, boxes);
        std::srand(seed);
        AO_FractionBoxes b;
        AO_FillFractionBoxes(q, b);
        ASSERT_EQ(b.m_iBoxes, boxes);
        ASSERT_STREQ(b.m_lNum[b.m_iCorrectBox], std::to_string(n).c_str()) << seed;
        ASSERT_STREQ(b.m_lDenom[b.m_iCorrectBox], std::to_string(total).c_str()) << seed;
        std::set<int> nums;
        for (int i = 0; i < boxes; ++i) {
            if (i == b.m_iCorrectBox) continue;
            ASSERT_NE(std::atoi(b.m_lNum[i]), n) << seed;
            nums.insert(std::atoi(b.m_lNum[i]));
        }
        // Only with enough usable numerators must the wrong boxes all differ: 4 boxes and at least
        // 4 usable ones must show 3 different. Below that, repeats are allowed.
        if (static_cast<int>(usable.size()) >= boxes) {
            ASSERT_EQ(static_cast<int>(nums.size()), boxes - 1) << seed;
        }
    }
}
