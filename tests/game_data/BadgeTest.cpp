// Badges, minigame counters and question pools.
#include <set>

#include "GameDataTestSupport.h"

namespace gamedatatest {
namespace {

using BadgeTest = GameDataTest;

// Reads the save's magic number, or gives 0 when the text does not open with that element. Tests
// take it before and after a call: an unchanged number stands for no further save.
int PermMagic(const std::string& p_sText)
{
    int v = 0;
    std::sscanf(p_sText.c_str(), "<savegame>\n\t\t<iMagicNumber value=\"%d\"", &v);
    return v;
}

// The third right answer in a row sets the solver flag, and a wrong one never clears it. Below
// three, a wrong answer sets the run back to zero, so CCWC ends at 1. Once the flag is set the run
// only pauses: CCCWWC counts 3, holds through both wrong answers and ends at 4.
TEST_F(BadgeTest, AnswersInARowMakeAProblemSolver)
{
    struct {
        const char* seq;  // C correct, W wrong, in minigame 2
        int inARow;
        bool solver;
    } cases[] = {
        {"CCC", 3, true}, {"CCWC", 1, false}, {"CCCW", 3, true}, {"CCCWWC", 4, true}, {"W", 0, false},
    };
    for (const auto& c : cases) {
        NewGameData();
        for (const char* p = c.seq; *p; ++p) {
            if (*p == 'C')
                m_pGD->GotCA(MG_WORD_PROBLEM);
            else
                m_pGD->GotWA(MG_WORD_PROBLEM);
        }
        EXPECT_EQ(c.inARow, m_pGD->m_iMGCAsInARow[MG_WORD_PROBLEM]) << c.seq;
        EXPECT_EQ(c.solver, m_pGD->m_bBexilProblemSolverTracker[MG_WORD_PROBLEM]) << c.seq;
        // One game's flag is not enough: badge 23 takes the flags of all four games.
        EXPECT_FALSE(m_pGD->HasProfileEarnedBadge(static_cast<EBadgeID>(23))) << c.seq;
    }
}

// Three flags are set by hand, so only the word problem's, index 2, is open. Its third right
// answer in a row sets that flag and earns badge 23.
TEST_F(BadgeTest, TheFourthSolverEarnsItsBadgeOnce)
{
    m_pGD->m_bBexilProblemSolverTracker[0] = true;
    m_pGD->m_bBexilProblemSolverTracker[1] = true;
    m_pGD->m_bBexilProblemSolverTracker[3] = true;
    m_pGD->GotCA(MG_WORD_PROBLEM);
    m_pGD->GotCA(MG_WORD_PROBLEM);
    EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeLocked(23));
    m_pGD->GotCA(MG_WORD_PROBLEM);
    EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeJustUnlocked(23));
    // Read after the badge has been saved, so the fourth right answer is compared with that save.
    int magic = PermMagic(ReadFile(PermSavePath()));
    m_pGD->GotCA(MG_WORD_PROBLEM);
    EXPECT_EQ(magic, PermMagic(ReadFile(PermSavePath())));  // nothing more saved
}

TEST_F(BadgeTest, TheTenthPlayEarnsTheBadgeOnce)
{
    struct {
        MapMinigames minigame;
        int badge;
    } cases[] = {{MG_BALANCE_SCALE, 18}, {MG_APPLE_ORCHARD, 19}, {MG_SPINNER_RACE, 20}, {MG_WORD_PROBLEM, 21}};
    for (const auto& c : cases) {
        // Fresh data for each case, or the badges earned by earlier cases would fail the check
        // that the others are still locked.
        NewGameData();
        for (int i = 1; i <= 9; ++i) m_pGD->PlayedMinigame(c.minigame);
        EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeLocked(c.badge));
        m_pGD->PlayedMinigame(c.minigame);
        EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeJustUnlocked(c.badge));
        int magic = PermMagic(ReadFile(PermSavePath()));
        for (int i = 0; i < 5; ++i) m_pGD->PlayedMinigame(c.minigame);
        // After 9 + 1 + 5 = 15 plays the counter still says 10, because it stops at the play that
        // earns the badge.
        EXPECT_EQ(10, m_pGD->m_iMGNumberOfTimesPlayedTracker[c.minigame]);
        EXPECT_EQ(magic, PermMagic(ReadFile(PermSavePath())));
        for (int b = 0; b < 25; ++b) {
            if (b != c.badge) {
                EXPECT_TRUE(m_pGD->m_BadgeData.IsBadgeLocked(b)) << b;
            }
        }
    }
    m_pGD->PlayedMinigame(MG_FLIGHT);  // the flight has no counter
}

// Ids 0 to 24 are valid; 25 and -1 change no state and write no file. A badge's letter goes from L
// (locked) to N (just unlocked) and then to U, and earning it again leaves the saved file as it
// was.
TEST_F(BadgeTest, EarningCountsOnceAndIgnoresOtherIds)
{
    m_pGD->EarnBadge(static_cast<EBadgeID>(25));
    m_pGD->EarnBadge(static_cast<EBadgeID>(-1));
    EXPECT_EQ(std::string(25, 'L'), m_pGD->m_BadgeData.m_sBadgeStates);
    EXPECT_FALSE(std::ifstream(PermSavePath()).good());
    m_pGD->EarnBadge(static_cast<EBadgeID>(7));
    std::string first = ReadFile(PermSavePath());
    // The eighth letter is N, since the string is indexed by badge id from 0.
    EXPECT_NE(std::string::npos, first.find("<BadgeData value=\"LLLLLLLNLLLLLLLLLLLLLLLLL\"/>"));
    m_pGD->EarnBadge(static_cast<EBadgeID>(7));
    EXPECT_EQ(first, ReadFile(PermSavePath()));
    // This step turns N into U; until then the badge counts as just unlocked.
    m_pGD->m_BadgeData.UpdateJustUnlockedBadges();
    EXPECT_EQ('U', m_pGD->m_BadgeData.m_sBadgeStates[7]);
    EXPECT_TRUE(m_pGD->HasProfileEarnedBadge(static_cast<EBadgeID>(7)));
}

// The number in the key is the id plus one, padded with a zero: id 8 gives 09 and id 9 gives 10.
TEST_F(BadgeTest, BadgeTextKeysHaveTwoDigits)
{
    char key[32];
    m_pGD->m_BadgeData.GetBadgeStringID(0, key, sizeof(key));
    EXPECT_STREQ("TXT_BADGE_NAME_01", key);
    m_pGD->m_BadgeData.GetBadgeStringID(8, key, sizeof(key));
    EXPECT_STREQ("TXT_BADGE_NAME_09", key);
    m_pGD->m_BadgeData.GetBadgeStringID(9, key, sizeof(key));
    EXPECT_STREQ("TXT_BADGE_NAME_10", key);
    m_pGD->m_BadgeData.GetBadgeStringID(24, key, sizeof(key));
    EXPECT_STREQ("TXT_BADGE_NAME_25", key);
}

// Three draws from a set of three give each question once. The third fills the pool, which
// restarts at once with that question as its only entry, so the fourth draw cannot repeat it.
TEST_F(BadgeTest, ARestartedPoolKeepsItsLastNumber)
{
    // Many seeds, because a pool that forgot its last question would still pass on some of them by
    // luck.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        NewGameData();
        std::srand(seed);
        std::set<int> firstRound;
        int third = 0;
        for (int i = 0; i < 3; ++i) firstRound.insert(third = m_pGD->GetWPRandomQuestionIndex(2, 3));
        EXPECT_EQ((std::set<int>{1, 2, 3}), firstRound) << seed;
        EXPECT_EQ(1, m_pGD->m_iWPUsedIndexCount[2]);
        EXPECT_EQ(third, m_pGD->m_iWPUsedQuestions[2][0]);
        int fourth = m_pGD->GetWPRandomQuestionIndex(2, 3);
        EXPECT_NE(third, fourth) << seed;
    }
}

TEST_F(BadgeTest, EachGameHasItsOwnPools)
{
    std::srand(3);
    int pf = m_pGD->GetPFRandomQuestionIndex(11, 5);
    int ao = m_pGD->GetAORandomQuestionIndex(7, 5);
    EXPECT_EQ(1, m_pGD->m_iPFUsedIndexCount[11]);
    EXPECT_EQ(pf, m_pGD->m_iPFUsedQuestions[11][0]);
    EXPECT_EQ(1, m_pGD->m_iAOUsedIndexCount[7]);
    EXPECT_EQ(ao, m_pGD->m_iAOUsedQuestions[7][0]);
    // Set 7 was drawn from in the orchard's pool only, so the word problem's count for the same
    // set stays 0.
    EXPECT_EQ(0, m_pGD->m_iWPUsedIndexCount[7]);
}

TEST_F(BadgeTest, PicksOutsideTheTablesStayInBounds)
{
    // Sets outside the tables and empty sets give 1 and touch nothing.
    EXPECT_EQ(1, m_pGD->GetPFRandomQuestionIndex(12, 5));
    EXPECT_EQ(1, m_pGD->GetAORandomQuestionIndex(-1, 5));
    EXPECT_EQ(1, m_pGD->GetWPRandomQuestionIndex(0, 0));
    // A set larger than the pool restarts after 100 questions.
    std::srand(9);
    std::set<int> asked;
    for (int i = 0; i < 100; ++i) {
        int n = m_pGD->GetPFRandomQuestionIndex(0, 150);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 150);
        asked.insert(n);
        EXPECT_LE(m_pGD->m_iPFUsedIndexCount[0], 100);
    }
    // All 100 draws differ, so the restart comes with the hundredth draw and not before it. That
    // last question is then the one entry left, hence a count of 1.
    EXPECT_EQ(100u, asked.size());
    EXPECT_EQ(1, m_pGD->m_iPFUsedIndexCount[0]);
}

// Both possible numbers are marked as used, so no draw can succeed and the search has to give up
// instead of looping forever. It answers 1, and the pool starts again with 1 as its only entry.
TEST_F(BadgeTest, AFullPoolThatRepeatsFallsBackToOne)
{
    // A pool whose count was saved as 2 of a 2-question set: every draw repeats.
    m_pGD->m_iAOUsedIndexCount[1] = 2;
    m_pGD->m_iAOUsedQuestions[1][0] = 1;
    m_pGD->m_iAOUsedQuestions[1][1] = 2;
    EXPECT_EQ(1, m_pGD->GetAORandomQuestionIndex(1, 2));
    EXPECT_TRUE(Logged("GetAORandomQuestionIndex - Stuck In Loop, aborting and defaulting to an Index of 1"));
    EXPECT_TRUE(Logged("Everything has been used, reseeting everything"));
    EXPECT_EQ(1, m_pGD->m_iAOUsedIndexCount[1]);
    EXPECT_EQ(1, m_pGD->m_iAOUsedQuestions[1][0]);
    // The restart also clears the old second entry, not just the count.
    EXPECT_EQ(0, m_pGD->m_iAOUsedQuestions[1][1]);
}

}  // namespace
}  // namespace gamedatatest
