/*
 * Checks the word problem rules one function at a time, mostly by running tables of inputs and
 * expected results. The random rules are run over many fixed seeds, which tests both that each
 * draw stays in range and that the possible results do turn up. The layout tests compare exact
 * fixed-point offsets and then sweep the pile sizes for gems that share a place. The remaining
 * tests look up text line names and rewards by record, journey or step, including the null or
 * false result for keys that have no entry.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "data/GameData.h"
#include "minigames/word_problem/WP_Rules.h"
#include "support/QuietDebugLines.h"

using namespace zoq;

TEST(WordRules, SublevelNamesMapToRecords)
{
    // lo and hi are the first and last record a name may give. They differ for "2.1" (0 to 3),
    // "3.1" (4 to 5) and "3.4" (1 to 7), which draw at random. Unknown names give 0. "2.10" does
    // too, on every seed, so it is not taken for "2.1".
    struct Case {
        const char* name;
        int lo, hi;
    } cases[] = {
        {"1.1", 0, 0}, {"1.2", 1, 1}, {"1.3", 2, 2}, {"1.4", 3, 3}, {"2.1", 0, 3}, {"2.2", 4, 4}, {"2.3", 5, 5},
        {"3.1", 4, 5}, {"3.2", 6, 6}, {"3.3", 7, 7}, {"3.4", 1, 7}, {"", 0, 0},    {"4.1", 0, 0}, {"2.10", 0, 0},
    };
    // 10,000 seeds a sublevel: every draw within its records, every record of a review drawn.
    for (const Case& c : cases) {
        std::set<int> seen;
        for (unsigned seed = 0; seed < 10000; ++seed) {
            std::srand(seed);
            const int r = WP_SublevelDatasetIndex(c.name);
            ASSERT_GE(r, c.lo) << c.name;
            ASSERT_LE(r, c.hi) << c.name;
            seen.insert(r);
        }
        // The draws are already known to lie between lo and hi, so hi - lo + 1 different values
        // mean that none was missed: 7 for "3.4".
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << c.name;
    }
    EXPECT_EQ(WP_SublevelDatasetIndex(nullptr), 0);
}

TEST(WordRules, SublevelNamesStayWithinTheEleven)
{
    EXPECT_STREQ(WP_SublevelName(0), "1.1");
    // "1.1" to "1.4" take indexes 0 to 3, so the second group starts at 4.
    EXPECT_STREQ(WP_SublevelName(4), "2.1");
    EXPECT_STREQ(WP_SublevelName(10), "3.4");
    // Indexes outside 0 to 10 give the nearest end, and steps stop at the ends rather than
    // wrapping round.
    EXPECT_STREQ(WP_SublevelName(11), "3.4");
    EXPECT_STREQ(WP_SublevelName(-3), "1.1");
    EXPECT_EQ(WP_StepSublevel(10, 1), 10);
    EXPECT_EQ(WP_StepSublevel(0, -1), 0);
    EXPECT_EQ(WP_StepSublevel(4, 1), 5);
}

TEST(WordRules, EmptyRecordsFallBackToOneWithQuestions)
{
    WP_DataSetManager::WP_Sublevel s[WP_DataSetManager::MAX_SUBLEVELS];
    // A cleared record has a count of -1. With no usable record at all the answer is -1, so
    // callers must test for it before indexing.
    for (auto& x : s) WP_DataSetManager::ClearSublevel(x);
    EXPECT_EQ(WP_UsableRecord(s, 3), -1);
    s[5].m_iNumQuestions = 2;
    EXPECT_EQ(WP_UsableRecord(s, 3), 5);
    s[1].m_iNumQuestions = 1;
    // Records 1 and 5 now both have questions, and the lower one is taken.
    EXPECT_EQ(WP_UsableRecord(s, 3), 1);
    // A record that has questions is returned as it is, even though record 1 is usable and comes
    // first.
    EXPECT_EQ(WP_UsableRecord(s, 5), 5);
    s[4].m_iNumQuestions = 0;
    // Record 5 is nearer to 4, yet 1 is chosen: the fallback is the lowest usable record, not the
    // nearest. A count of 0 is as unusable as -1.
    EXPECT_EQ(WP_UsableRecord(s, 4), 1);
    // An index past the array falls back in the same way.
    EXPECT_EQ(WP_UsableRecord(s, 99), 1);
}

TEST(WordRules, EquationsReadByTheirFirstNineCharacters)
{
    // a and b are the expected operands. They count only where op is not WP_OP_NONE, so the zeros
    // in the other rows are fillers.
    struct Case {
        const char* text;
        int op, a, b;
        bool valid;
    } cases[] = {
        {"1+4=5", WP_OP_PLUS, 1, 4, true},
        {"  12-5=7  ", WP_OP_MINUS, 12, 5, true},
        {"3*4=12", WP_OP_TIMES, 3, 4, true},
        {"20/4=5", WP_OP_DIVIDE, 20, 4, true},
        {"2*3-1=5", WP_OP_MINUS, 0, 1, true},  // "-" is tested before "*": the text before it is "2*3"
        {"10+10=20", WP_OP_PLUS, 10, 10, true},
        {"100+100=200", WP_OP_PLUS, 100, 100, true},        // "100+100=2": the "=" is within nine
        {"1000+1000=2000", WP_OP_PLUS, 1000, 1000, false},  // "1000+1000": no "=" within nine
        {"7=7", WP_OP_NONE, 0, 0, false},
        {"1+2", WP_OP_PLUS, 1, 2, false},
        {"", WP_OP_NONE, 0, 0, false},
    };
    for (const Case& c : cases) {
        WP_Equation e = WP_ParseEquation(c.text);
        EXPECT_EQ(e.m_iOperator, c.op) << c.text;
        EXPECT_EQ(e.m_bValid, c.valid) << c.text;
        if (c.op != WP_OP_NONE) {
            // This row's a is a filler as well; the first operand is checked by itself after the
            // loop.
            if (std::strcmp(c.text, "2*3-1=5") != 0) {
                EXPECT_EQ(e.m_iFirst, c.a) << c.text;
            }
            // The operands are read even when the equation is not valid: "1+2" has no "=", but
            // still gives 1 and 2.
            EXPECT_EQ(e.m_iSecond, c.b) << c.text;
        }
    }
    EXPECT_EQ(WP_ParseEquation("2*3-1=5").m_iFirst, 2);  // atoi of "2*3"
    // Null is accepted and gives an equation that is not valid.
    EXPECT_FALSE(WP_ParseEquation(nullptr).m_bValid);
}

// Draws n times from 1 to n for n up to 5. The count and the values array carry the record of
// earlier draws from one call to the next, so a caller must keep both for as long as the round
// lasts.
TEST(WordRules, GrabRandomIndexNeverRepeatsWithinARound)
{
    for (int n = 1; n <= 5; ++n) {
        for (unsigned seed = 0; seed < 200; ++seed) {
            std::srand(seed);
            // Five places are enough for the largest n, and the same size is passed as the last
            // argument.
            int values[5] = {-1, -1, -1, -1, -1};
            int count = 0;
            std::set<int> round;
            for (int i = 0; i < n; ++i) {
                const int v = WP_GrabRandomIndex(n, count, values, 5);
                ASSERT_GE(v, 1);
                ASSERT_LE(v, n);
                // insert reports false for a value already in the set, so a repeat within the
                // round fails here.
                EXPECT_TRUE(round.insert(v).second) << "n=" << n << " seed=" << seed;
            }
            EXPECT_EQ(count, 0);  // the record empties once it holds n
        }
    }
    int count = 0;
    // Null is fine for the values in this call because their size is given as 0.
    EXPECT_EQ(WP_GrabRandomIndex(0, count, nullptr, 0), 1);  // nothing to draw from: no modulo by zero
}

// Draws two different wrong answers, numbered 1 to w, for each number of wrong answers from 2 to
// 20.
TEST(WordRules, WrongAnswersAreTwoDistinctOnes)
{
    const zoq_test::QuietDebugLines quiet;
    for (int w = 2; w <= 20; ++w) {
        std::set<int> firsts;
        for (unsigned seed = 0; seed < 10000; ++seed) {
            std::srand(seed);
            int a = 0, b = 0;
            WP_DrawWrongAnswers(w, a, b);
            ASSERT_NE(a, b) << "w=" << w << " seed=" << seed;
            ASSERT_GE(a, 1);
            ASSERT_LE(a, w);
            ASSERT_GE(b, 1);
            ASSERT_LE(b, w);
            if (w == 2) {
                // With only 1 and 2 to choose from, two different answers must add up to 3.
                ASSERT_EQ(a + b, 3);
            }
            firsts.insert(a);
        }
        // Every wrong answer must come first for some seed, so none is shut out of the first
        // place.
        EXPECT_EQ(static_cast<int>(firsts.size()), w) << "w=" << w;
    }
    // With two wrong answers the first is 1 + rand() % 2.
    std::srand(5);
    const int r = std::rand() % 2;
    std::srand(5);
    int a = 0, b = 0;
    WP_DrawWrongAnswers(2, a, b);
    EXPECT_EQ(a, 1 + r);
}

// In the results 0 stands for the right answer, while 7 and 9 are the two wrong ones, which keep
// their order around it.
TEST(WordRules, RightAnswerPlaces)
{
    struct Case {
        // Places run from 1 to 3 and the returned index from 0 to 2, so place 3 gives {7, 9, 0}
        // and index 2. Places 0 and 4 are out of range and are treated as place 1.
        int place;
        int answers[3];
        int right;
    } cases[] = {
        {1, {0, 7, 9}, 0}, {2, {7, 0, 9}, 1}, {3, {7, 9, 0}, 2}, {0, {0, 7, 9}, 0}, {4, {0, 7, 9}, 0},
    };
    for (const Case& c : cases) {
        int out[3];
        EXPECT_EQ(WP_PlaceAnswers(c.place, 7, 9, out), c.right) << c.place;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c.answers[i]) << c.place;
    }
}

// The place of the right answer comes from a bag of three kept for the visit:
// every three questions it stands once in each bubble.
TEST(WordRules, RightBubbleTakesEachPlaceOncePerThreeQuestions)
{
    const zoq_test::QuietDebugLines quiet;
    GameData* gd = new GameData();
    // Makes this object the shared instance while the test runs. The pointer is reset before the
    // delete, so that it does not point to a freed object.
    GameData::m_pInstance = gd;
    for (unsigned seed = 0; seed < 10000; ++seed) {
        std::srand(seed);
        // The bag and its used count live outside the cycle loop, because the draw relies on them
        // to remember which places were taken. The second cycle shows that the bag starts over
        // after three draws.
        int bag[3] = {0, 0, 0};
        int used = 0;
        for (int cycle = 0; cycle < 2; ++cycle) {
            std::set<int> places;
            for (int q = 0; q < 3; ++q) {
                char buf[256];
                gd->GrabRandomAudioHandle(buf, "", static_cast<BexilTheme>(0), 3, used, bag, false, false);
                int out[3];
                // The text written to buf is read as a number and used as the place.
                places.insert(WP_PlaceAnswers(std::atoi(buf), 1, 2, out));
            }
            // There are just three places, so three different ones in three questions means that
            // each was used once.
            ASSERT_EQ(places.size(), 3u) << "seed " << seed;
        }
    }
    GameData::m_pInstance = nullptr;
    delete gd;
}

// Checks the spacing values for two screens, then where single gems stand for rows of three and of
// seven.
TEST(WordRules, GemPlacesInAPile)
{
    const WP_PileSpacing s = WP_SpacingForScreen(1);
    EXPECT_EQ(s.m_fSpacing, math::Fixed(14.0625f));
    EXPECT_EQ(WP_SpacingForScreen(2).m_fSpacing, math::Fixed(30));
    EXPECT_EQ(WP_SpacingForScreen(2).m_fFourthOffset, math::Fixed(60));
    EXPECT_EQ(WP_SpacingForScreen(1).m_fRowOffset, math::Fixed(13.6f));
    // Short names for the table: S is one column, D the distance to the second and third rows, E
    // the height of the fourth.
    const math::Fixed S = s.m_fSpacing, D = s.m_fRowOffset, E = s.m_fFourthOffset, Z(0);
    // Rows fill from the middle outwards. With seven a row, gems 0 to 6 stand at 0, -S, S, -2S,
    // 2S, -3S and 3S, and gem 7 starts the second row. With three a row, gem 9 starts the fourth
    // row, which takes whatever is left and keeps widening: gem 19 is its eleventh, at -5S.
    struct Case {
        int gem, perRow;
        math::Fixed x, y;
    } cases[] = {
        {0, 3, Z, Z},      {1, 3, -S, Z},      {2, 3, S, Z},      {3, 3, Z, D},     {4, 3, S, D},  {5, 3, -S, D},
        {6, 3, Z, -D},     {7, 3, -S, -D},     {8, 3, S, -D},     {9, 3, Z, E},     {10, 3, S, E}, {11, 3, -S, E},
        {12, 3, S * 2, E}, {19, 3, -S * 5, E}, {3, 7, -S * 2, Z}, {6, 7, S * 3, Z}, {7, 7, Z, D},  {8, 7, S, D},
    };
    for (const Case& c : cases) {
        const math::Vec2D v = WP_GemOffset(c.gem, c.perRow, s);
        EXPECT_EQ(v.x, c.x) << c.gem << "/" << c.perRow;
        EXPECT_EQ(v.y, c.y) << c.gem << "/" << c.perRow;
    }
}

// A pile too large for four rows of three takes rows of four, filled left to
// right: rows at the middle, below, above, at the fourth row's height and one
// row below that; its column nearest the sign where a pile of three's is.
// Piles that four rows hold are laid out as before (a pile of 4 puts its
// fourth gem in the middle of the second row, a pile of 10 its tenth in the
// middle of the fourth).
TEST(WordRules, LargePilesTakeLongerRowsAwayFromTheirSign)
{
    const WP_PileSpacing s = WP_SpacingForScreen(1);
    const math::Fixed S = s.m_fSpacing, D = s.m_fRowOffset, E = s.m_fFourthOffset, Z(0);
    // count is the size of the pile and side tells where its sign stands. In a pile of 13 with the
    // sign on the right, the columns run from -2S to S: gem 0 stands at -2S, gem 3 at S, and gem 4
    // starts the next row. A sign on the left mirrors this to -S to 2S. In the last row, without a
    // sign, gem 6 is the third of the second row and stands at 0, as it would with the sign on the
    // right.
    struct Case {
        int gem, count, side;
        math::Fixed x, y;
    } cases[] = {
        {3, 4, WP_SIGN_RIGHT, Z, D},          {9, 10, WP_SIGN_LEFT, Z, E},
        {11, 12, WP_SIGN_RIGHT, -S, E},       {0, 13, WP_SIGN_RIGHT, -S * 2, Z},
        {3, 13, WP_SIGN_RIGHT, S, Z},         {4, 13, WP_SIGN_RIGHT, -S * 2, D},
        {8, 13, WP_SIGN_RIGHT, -S * 2, -D},   {12, 13, WP_SIGN_RIGHT, -S * 2, E},
        {0, 16, WP_SIGN_LEFT, -S, Z},         {3, 16, WP_SIGN_LEFT, S * 2, Z},
        {15, 16, WP_SIGN_LEFT, S * 2, E},     {16, 20, WP_SIGN_RIGHT, -S * 2, E + D},
        {19, 20, WP_SIGN_LEFT, S * 2, E + D}, {6, 14, WP_SIGN_NONE, Z, D},
    };
    for (const Case& c : cases) {
        const math::Vec2D v = WP_PileGemOffset(c.gem, c.count, 3, c.side, s);
        EXPECT_EQ(v.x, c.x) << c.gem << " of " << c.count << ", sign " << c.side;
        EXPECT_EQ(v.y, c.y) << c.gem << " of " << c.count << ", sign " << c.side;
    }
    // A bag (seven a row) holds twenty in its rows as before.
    for (int i = 0; i < WP_PILE_GEMS; ++i) {
        EXPECT_EQ(WP_PileGemOffset(i, WP_PILE_GEMS, 7, WP_SIGN_NONE, s).x, WP_GemOffset(i, 7, s).x) << i;
        EXPECT_EQ(WP_PileGemOffset(i, WP_PILE_GEMS, 7, WP_SIGN_NONE, s).y, WP_GemOffset(i, 7, s).y) << i;
    }
}

// Every equation's pile of 1 to 20 gems on every screen: no two gems share a
// place, none stands nearer its sign than a row of three reaches (one step
// from the middle), and it spans at most four columns and five rows.
TEST(WordRules, EquationPilesOfEveryCountStayOffTheirSign)
{
    for (int mode : {0, 1, 2}) {
        const WP_PileSpacing s = WP_SpacingForScreen(mode);
        for (int side : {WP_SIGN_LEFT, WP_SIGN_RIGHT}) {
            for (int count = 1; count <= WP_PILE_GEMS; ++count) {
                std::set<std::pair<int, int>> places;
                std::set<int> columns, rows;
                for (int i = 0; i < count; ++i) {
                    const math::Vec2D v = WP_PileGemOffset(i, count, 3, side, s);
                    // Raw() gives the fixed-point value as an integer, so that places can be
                    // ordered in a set and compared exactly.
                    EXPECT_TRUE(places.insert({v.x.Raw(), v.y.Raw()}).second) << mode << " " << count << " " << i;
                    // Multiplying by side turns the offset so that positive means toward the sign
                    // on either side. A gem may go one step that way, while the columns added for
                    // large piles lie on the far side.
                    EXPECT_LE((v.x * math::Fixed(side)).Raw(), s.m_fSpacing.Raw()) << mode << " " << count << " " << i;
                    columns.insert(v.x.Raw());
                    rows.insert(v.y.Raw());
                }
                EXPECT_LE(columns.size(), 4u) << mode << " " << count;
                EXPECT_LE(rows.size(), 5u) << mode << " " << count;
            }
        }
    }
}

// Every pile of 0 to 20 gems, 3 or 7 a row: no two gems share a place, and
// every gem stays within its rows.
TEST(WordRules, PilesOfEveryCountHaveDistinctPlaces)
{
    // Unlike the sweep above, this one tests WP_GemOffset, which is not told the size of the pile:
    // a gem's place depends on its number and the row length alone.
    for (int mode : {0, 1, 2}) {
        const WP_PileSpacing s = WP_SpacingForScreen(mode);
        for (int perRow : {3, 7}) {
            for (int count = 0; count <= WP_PILE_GEMS; ++count) {
                std::set<std::pair<int, int>> places;
                for (int i = 0; i < count; ++i) {
                    const math::Vec2D v = WP_GemOffset(i, perRow, s);
                    EXPECT_TRUE(places.insert({v.x.Raw(), v.y.Raw()}).second);
                    // Any gem must stand at one of four heights. That holds for gem 19 with three
                    // a row too, since the fourth row widens instead of starting a fifth.
                    EXPECT_TRUE(v.y == math::Fixed(0) || v.y == s.m_fRowOffset || v.y == -s.m_fRowOffset ||
                                v.y == s.m_fFourthOffset);
                }
            }
        }
    }
}

TEST(WordRules, QuantityWordsAreCaseSensitive)
{
    // shown is the number of gems and animate how many of them the word stands for: "3 quarters"
    // is 6 of 8, "half" 5 of 10, "25percent" 2 of 8. Record 6 holds the worded amounts and record
    // 7 the percentages.
    struct Case {
        int record;
        const char* word;
        const char* read;
        const char* wrong;
        const char* tut;
        int shown, animate;
    } cases[] = {
        {6, "half", "MG_WORD_DAT_QTY_HALF", "MG_WORD_WA1_RESPONSE_HALF", "MG_WORD_DYNTUT_3X2_STEP2_2", 10, 5},
        {6, "most", "MG_WORD_DAT_QTY_MOST", "MG_WORD_WA1_RESPONSE_MOST", "MG_WORD_DYNTUT_3X2_STEP2_1", 10, 8},
        {6, "a few", "MG_WORD_DAT_QTY_FEW", "MG_WORD_WA1_RESPONSE_FEW", "MG_WORD_DYNTUT_3X2_STEP2_3", 10, 3},
        {6, "1 quarter", "MG_WORD_DAT_QTY_QUARTER", "MG_WORD_WA1_RESPONSE_QUARTER", "MG_WORD_DYNTUT_3X2_STEP2_4", 8, 2},
        {6, "3 quarters", "MG_WORD_DAT_QTY_3QUARTERS", "MG_WORD_WA1_RESPONSE_THREEQUART", "MG_WORD_DYNTUT_3X2_STEP2_5",
         8, 6},
        {7, "00percent", "MG_WORD_DAT_QTY_00PERCENT", "MG_WORD_WA1_RESPONSE_0", "MG_WORD_DYNTUT_3X3_STEP2_1", 8, 0},
        {7, "25percent", "MG_WORD_DAT_QTY_25PERCENT", "MG_WORD_WA1_RESPONSE_25", "MG_WORD_DYNTUT_3X3_STEP2_2", 8, 2},
        {7, "50percent", "MG_WORD_DAT_QTY_50PERCENT", "MG_WORD_WA1_RESPONSE_50", "MG_WORD_DYNTUT_3X3_STEP2_3", 8, 4},
        {7, "75percent", "MG_WORD_DAT_QTY_75PERCENT", "MG_WORD_WA1_RESPONSE_75", "MG_WORD_DYNTUT_3X3_STEP2_4", 8, 6},
        {7, "100percent", "MG_WORD_DAT_QTY_100PERCENT", "MG_WORD_WA1_RESPONSE_100", "MG_WORD_DYNTUT_3X3_STEP2_5", 8, 8},
    };
    for (const Case& c : cases) {
        const WP_QtyWord* w = WP_FindQtyWord(c.record, c.word);
        // Stops the test on a missing word, since the lines below read through the pointer.
        ASSERT_NE(w, nullptr) << c.word;
        EXPECT_STREQ(w->m_szReadLine, c.read);
        EXPECT_STREQ(w->m_szWrongLine, c.wrong);
        EXPECT_STREQ(w->m_szTutorialLine, c.tut);
        EXPECT_EQ(w->m_iShown, c.shown);
        EXPECT_EQ(w->m_iAnimate, c.animate);
    }
    // A word is found only with its exact case and under its own record: "half" belongs to 6, so 7
    // and 5 give null, as does a null word.
    EXPECT_EQ(WP_FindQtyWord(6, "Half"), nullptr);
    EXPECT_EQ(WP_FindQtyWord(6, "Most"), nullptr);
    EXPECT_EQ(WP_FindQtyWord(7, "half"), nullptr);
    EXPECT_EQ(WP_FindQtyWord(5, "half"), nullptr);
    EXPECT_EQ(WP_FindQtyWord(6, nullptr), nullptr);
}

TEST(WordRules, ReadersAndTutorialsByRecord)
{
    // Both arrays are indexed by record, 0 to 5. Records 6 and 7 have no reader of this kind;
    // their amounts are looked up with WP_FindQtyWord.
    const char* openings[6] = {"MG_WORD_DAT_INTRO_HAD", "MG_WORD_DAT_INTRO_HAD",  "MG_WORD_DAT_INTRO_HAD",
                               "MG_WORD_DAT_INTRO_HAD", "MG_WORD_DAT_INTRO_HAVE", "MG_WORD_DAT_INTRO_HAVE"};
    const char* ops[6] = {"MG_WORD_DAT_PLUS",  "MG_WORD_DAT_MINUS",  "MG_WORD_DAT_PLUS",
                          "MG_WORD_DAT_MINUS", "MG_WORD_MULTIPLIED", "MG_WORD_DIVIDED"};
    for (int r = 0; r < 6; ++r) {
        const WP_ReaderLines* l = WP_ReaderForRecord(r);
        ASSERT_NE(l, nullptr);
        EXPECT_STREQ(l->m_szOpening, openings[r]);
        EXPECT_STREQ(l->m_szOperator, ops[r]);
        // Of these six readers, record 4 alone has this flag set.
        EXPECT_EQ(l->m_bAnswerDuringB, r == 4);
    }
    EXPECT_STREQ(WP_ReaderForRecord(4)->m_szAfterBIsOne, "MG_WORD_DAT_MUL_Q1_3");
    EXPECT_STREQ(WP_ReaderForRecord(5)->m_szAfterBIsOne, "MG_WORD_DAT_DIV_Q1_5");
    EXPECT_STREQ(WP_ReaderForRecord(0)->m_szAfterAIsOne, "MG_WORD_DAT_ADD_Q1_0");
    EXPECT_FLOAT_EQ(WP_ReaderForRecord(5)->m_fSignDelay, 0.3f);
    // Past record 5 the result is null, for the tutorials as well, so callers must check it before
    // use.
    EXPECT_EQ(WP_ReaderForRecord(6), nullptr);
    EXPECT_TRUE(WP_TutorialForRecord(3)->m_bQueued);
    EXPECT_FALSE(WP_TutorialForRecord(1)->m_bQueued);
    EXPECT_STREQ(WP_TutorialForRecord(1)->m_szLine, "MG_WORD_DYNTUT_SUBTRACTION");
    EXPECT_TRUE(WP_TutorialForRecord(5)->m_bQueued);
    EXPECT_EQ(WP_TutorialForRecord(6), nullptr);
}

TEST(WordRules, JourneyLines)
{
    // One buffer serves all the calls, so it is compared right after each call, and only where
    // that call was expected to return true.
    char b[64];
    // A null name means that the function is expected to return false. Journeys 0 and 7 have no
    // lines at all, while journey 2 at step 5 has both intro lines but no setup line.
    struct Case {
        int journey, step;
        const char* intro;
        const char* dopl;
        const char* setup;
    } cases[] = {
        {1, 5, "MG_WORD_CHAR_INTRO_J1_LUMB_1", "MG_WORD_CHAR_INTRO_J1_DOPL_1", "MG_WORD_CHAR_SETUP_J1_LUMB1"},
        {2, 9, "MG_WORD_CHAR_INTRO_J2_LUMB_1", "MG_WORD_CHAR_INTRO_J2_DOPL_1", "MG_WORD_CHAR_SETUP_J2_LUMB1"},
        {2, 13, "MG_WORD_CHAR_INTRO_J2_LUMB_2", "MG_WORD_CHAR_INTRO_J2_DOPL_2", "MG_WORD_CHAR_SETUP_J2_LUMB2"},
        {2, 5, "MG_WORD_CHAR_INTRO_J2_LUMB_1", "MG_WORD_CHAR_INTRO_J2_DOPL_1", nullptr},
        {3, 13, "MG_WORD_CHAR_INTRO_J3_NIBR_1", "MG_WORD_CHAR_INTRO_J3_DOPL_1", "MG_WORD_CHAR_SETUP_J3_NIBR1"},
        {4, 13, "MG_WORD_CHAR_INTRO_J4_CORV_2", "MG_WORD_CHAR_INTRO_J4_DOPL_2", "MG_WORD_CHAR_SETUP_J4_CORV2"},
        {5, 9, "MG_WORD_CHAR_INTRO_J5_SKAR_1", "MG_WORD_CHAR_INTRO_J5_DOPL_1", "MG_WORD_CHAR_SETUP_J5_SKAR1"},
        {6, 9, "MG_WORD_CHAR_INTRO_J6_SKAR_1", "MG_WORD_CHAR_INTRO_J6_DOPL_1", "MG_WORD_CHAR_SETUP_J6_SKAR1"},
        {6, 13, "MG_WORD_CHAR_INTRO_J6_SKAR_2", "MG_WORD_CHAR_INTRO_J6_DOPL_2", "MG_WORD_CHAR_SETUP_J6_SKAR2"},
        {7, 9, nullptr, nullptr, nullptr},
        {0, 9, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The number at the end depends on journey and step together: step 13 gives 2 in journeys
        // 2, 4 and 6, but 1 in journey 3.
        EXPECT_EQ(WP_IntroHostLine(b, sizeof b, c.journey, c.step), c.intro != nullptr);
        if (c.intro) {
            EXPECT_STREQ(b, c.intro);
        }
        EXPECT_EQ(WP_IntroDopplerLine(b, sizeof b, c.journey, c.step), c.dopl != nullptr);
        if (c.dopl) {
            EXPECT_STREQ(b, c.dopl);
        }
        EXPECT_EQ(WP_SetupLine(b, sizeof b, c.journey, c.step), c.setup != nullptr);
        if (c.setup) {
            EXPECT_STREQ(b, c.setup);
        }
    }
    ASSERT_TRUE(WP_ExchangeHostLine(b, sizeof b, 4));
    EXPECT_STREQ(b, "MG_WORD_CHAR_CA1_J4_CORV1");
    // The same variant 3 ends in 1 for journey 2 and in 3 for journey 3, so the variant number
    // does not simply go into the name.
    ASSERT_TRUE(WP_ExchangeDopplerVariant(b, sizeof b, 2, 3));
    EXPECT_STREQ(b, "MG_WORD_CHAR_CA1_J2_DOPL1_1");
    ASSERT_TRUE(WP_ExchangeDopplerVariant(b, sizeof b, 3, 3));
    EXPECT_STREQ(b, "MG_WORD_CHAR_CA1_J3_DOPL1_3");
    // Journey 2 uses a line named for J1 and journey 6 one named for J5, while journey 4 uses its
    // own. The variant is the last digit.
    ASSERT_TRUE(WP_ExchangeHostVariant(b, sizeof b, 2, 3));
    EXPECT_STREQ(b, "MG_WORD_CHAR_CA1_J1_LUMB3");
    ASSERT_TRUE(WP_ExchangeHostVariant(b, sizeof b, 6, 4));
    EXPECT_STREQ(b, "MG_WORD_CHAR_CA1_J5_SKAR4");
    ASSERT_TRUE(WP_ExchangeHostVariant(b, sizeof b, 4, 2));
    EXPECT_STREQ(b, "MG_WORD_CHAR_CA1_J4_CORV2");
    // The last argument selects the CA2 or CA3 part of the name; the ending stays 1 in these
    // cases.
    ASSERT_TRUE(WP_ClosingDopplerLine(b, sizeof b, 5, 2));
    EXPECT_STREQ(b, "MG_WORD_CHAR_CA2_J5_DOPL1");
    ASSERT_TRUE(WP_ClosingHostLine(b, sizeof b, 6, 3));
    EXPECT_STREQ(b, "MG_WORD_CHAR_CA3_J6_SKAR1");
    ASSERT_TRUE(WP_ClosingHostLine(b, sizeof b, 2, 2));
    EXPECT_STREQ(b, "MG_WORD_CHAR_CA2_J2_LUMB1");
}

// Both functions work from one counter passed in turn, the Doppler variant first and then the
// host's. The pairs 1 and 3, 3 and 2, 2 and 4 come round again after three exchanges.
TEST(WordRules, ExchangeVariantsPairInTurn)
{
    int v = 0;
    const int expect[6][2] = {{1, 3}, {3, 2}, {2, 4}, {1, 3}, {3, 2}, {2, 4}};
    for (const auto& e : expect) {
        const int d = WP_NextDopplerVariant(v);
        const int h = WP_NextHostVariant(v);
        EXPECT_EQ(d, e[0]);
        EXPECT_EQ(h, e[1]);
    }
    v = 7;  // a counter out of range starts again
    EXPECT_EQ(WP_NextDopplerVariant(v), 1);
}

TEST(WordRules, RewardGemsAndBadges)
{
    const int gems[6] = {1, 2, 4, 3, 5, 6};
    // The second number is 0 where a journey has one badge. Journey 2 gives {1, 0} and returns 1,
    // journey 1 gives {14, 6} and returns 2.
    const int badges[6][2] = {{14, 6}, {1, 0}, {16, 7}, {15, 0}, {13, 22}, {17, 4}};
    for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(WP_RewardGem(j), gems[j - 1]);
        int b[2];
        EXPECT_EQ(WP_JourneyBadges(j, b), badges[j - 1][1] ? 2 : 1);
        EXPECT_EQ(b[0], badges[j - 1][0]);
        // The second entry is written even when the count is 1, and then holds 0.
        EXPECT_EQ(b[1], badges[j - 1][1]);
    }
    int b[2];
    // Journey 0 has no badges. Only the count is checked, so nothing is promised here about what b
    // holds.
    EXPECT_EQ(WP_JourneyBadges(0, b), 0);
}
