// Question generation of the race, on a race state made in a booted app with
// two wheels that keep their painted values: odds alternation, the sublevel
// table, the generators' wheels, the draws without repeat and a randomized
// check of every generator.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "StandIn.h"
#include "minigames/spinner_race/RacingState.h"

using zoq::RacingState;
using zoq::Spinner;

namespace {

class QuestionTest : public shelltest::AppFixture {
protected:
    void SetUp() override
    {
        shelltest::AppFixture::SetUp();
        Enter();
        m_pRace = new RacingState(nullptr, nullptr);
        for (Spinner*& p : m_pRace->m_pSpinners) p = new Spinner(nullptr, Spinner::eColourSpinner);
        // No voice lines: the question lines are skipped while a tutorial runs.
        m_pRace->m_bTutorialRunning = true;
    }
    void TearDown() override
    {
        delete m_pRace;
        shelltest::AppFixture::TearDown();
    }
    Spinner& A() { return *m_pRace->m_pSpinners[m_pRace->m_iAnswerSpinner]; }
    Spinner& B() { return *m_pRace->m_pSpinners[m_pRace->m_iAnswerSpinner ^ 1]; }
    static int Count(const Spinner& p_rS, int p_iValue)
    {
        int n = 0;
        for (int s = 0; s < p_rS.m_iNumSegments; ++s) n += p_rS.m_aSegmentValues[s] == p_iValue;
        return n;
    }
    // Generates one question at the sublevel with the given odds.
    void Gen(int p_iSublevel, bool p_bHigh)
    {
        GD()->m_bLastSpinnerProbabilityWasHigh = !p_bHigh;
        m_pRace->m_iSublevel = p_iSublevel;
        m_pRace->GenQuestionDataset();
    }
    RacingState* m_pRace = nullptr;
};

TEST_F(QuestionTest, OddsAlternateFromLowAfterAReset)
{
    GD()->m_bLastSpinnerProbabilityWasHigh = true;
    const int want[5] = {25, 75, 25, 75, 25};
    for (int i = 0; i < 5; ++i) {
        m_pRace->m_iSublevel = i;
        m_pRace->GenQuestionDataset();
        EXPECT_EQ(want[i], m_pRace->m_iOdds) << i;
        EXPECT_EQ(want[i] > 50, GD()->m_bLastSpinnerProbabilityWasHigh) << i;
    }
}

TEST_F(QuestionTest, SublevelTableSetsPaletteTypeAndVariants)
{
    struct Case {
        int sublevel, palette;
        Spinner::eSpinnerType type;
    } cases[] = {
        {0, 5, Spinner::eColourSpinner}, {1, 5, Spinner::eColourSpinner},  {2, 5, Spinner::eColourSpinner},
        {3, 5, Spinner::eColourSpinner}, {4, 5, Spinner::eColourSpinner},  {5, 5, Spinner::eColourSpinner},
        {6, 5, Spinner::eColourSpinner}, {7, 5, Spinner::eNumberSpinner},  {8, 8, Spinner::eNumberSpinner},
        {9, 8, Spinner::eNumberSpinner}, {10, 8, Spinner::eNumberSpinner},
    };
    for (const Case& c : cases) {
        Gen(c.sublevel, true);
        EXPECT_EQ(c.palette, m_pRace->m_iPaletteSize) << c.sublevel;
        EXPECT_EQ(c.type, A().m_eType) << c.sublevel;
        EXPECT_EQ(c.type, B().m_eType) << c.sublevel;
        EXPECT_EQ(c.sublevel, m_pRace->m_iRaceQuestionSubLevel);
        EXPECT_EQ(1, m_pRace->m_iHintPresses);
        // Two spoken variants only for 1.1 and 1.2 asked directly.
        EXPECT_EQ(c.sublevel <= 1 ? 2 : 3, m_pRace->m_iOddsVORange) << c.sublevel;
        EXPECT_EQ(0, m_pRace->m_iOddsVOBase);
    }
}

TEST_F(QuestionTest, FirstSublevelHighOddsWheels)
{
    Gen(0, true);
    const int ca = m_pRace->m_iCA;
    ASSERT_EQ(1, m_pRace->m_iNumWAColours);
    const int wa = m_pRace->m_aWAColours[0];
    EXPECT_EQ((std::vector<int>{wa, ca, ca, ca, ca, ca}),
              std::vector<int>(A().m_aSegmentValues, A().m_aSegmentValues + 6));
    EXPECT_EQ((std::vector<int>{ca, wa, wa, wa, wa, wa}),
              std::vector<int>(B().m_aSegmentValues, B().m_aSegmentValues + 6));
    EXPECT_EQ("High Odds, colour = " + std::string(RacingState::m_lRGColours[ca - 1]), m_pRace->m_sQuestionString);
}

TEST_F(QuestionTest, GeneratorCasesOfTheTable)
{
    // 2.4 low with v = 0 leaves wheel A without the asked value; 2.2 low with
    // v = 0 makes the two-segment wheel the answer (1 of 2 against 3 of 4).
    bool seen24 = false, seen22 = false;
    for (int i = 0; i < 400 && !(seen24 && seen22); ++i) {
        Gen(5, false);
        const Spinner& a = A();
        if (Count(a, m_pRace->m_iCA) == 0) {
            seen24 = true;
            EXPECT_EQ(1, Count(B(), m_pRace->m_iCA));
            for (int s = 0; s < 4; ++s) EXPECT_NE(0, a.m_aSegmentValues[s]);
        }
        Gen(3, false);
        if (A().m_iNumSegments == 2 && B().m_iNumSegments == 4 && Count(B(), m_pRace->m_iCA) == 3) {
            seen22 = true;
            EXPECT_EQ(1, Count(A(), m_pRace->m_iCA));
        }
    }
    EXPECT_TRUE(seen24);
    EXPECT_TRUE(seen22);
}

TEST_F(QuestionTest, RatioTestInSixteenSixteen)
{
    EXPECT_EQ(32768, RacingState::RatioRaw(1, 2));
    EXPECT_EQ(21845, RacingState::RatioRaw(1, 3));
    EXPECT_EQ(43691, RacingState::RatioRaw(2, 3));  // 43690.67 rounds up
    EXPECT_EQ(RacingState::RatioRaw(2, 6), RacingState::RatioRaw(1, 3));
    EXPECT_EQ(0, RacingState::RatioRaw(0, 6));
    EXPECT_EQ(0, RacingState::RatioRaw(3, 0));
    // Against 1 of 2, a six-segment wheel B may carry 0, 1 or 2 but never 3.
    std::set<int> allowed;
    for (int w = 0; w < 6; ++w)
        if (w == 0 || RacingState::RatioRaw(w, 6) < RacingState::RatioRaw(1, 2)) allowed.insert(w);
    EXPECT_EQ((std::set<int>{0, 1, 2}), allowed);
}

TEST_F(QuestionTest, DrawsWithoutRepeatWithinACycle)
{
    // Range 2 over a cycle of 3: the third draw finds nothing new, is
    // exhausted and gives variant 0; the next cycle starts afresh.
    int32_t used[4];
    int32_t count = 0;
    for (auto& u : used) u = -1;
    for (int cycle = 0; cycle < 50; ++cycle) {
        const int a = m_pRace->DrawWithoutRepeat(used, count, 3, 14, 0, 2, true);
        const int b = m_pRace->DrawWithoutRepeat(used, count, 3, 14, 0, 2, true);
        EXPECT_NE(a, b);
        EXPECT_EQ(0, m_pRace->DrawWithoutRepeat(used, count, 3, 14, 0, 2, true));
        EXPECT_EQ(0, count);
    }
    // Review of 2.1: each cycle of two holds both generators.
    for (int i = 0; i < 100; ++i) {
        const int a = m_pRace->DrawSublevel11_14();
        const int b = m_pRace->DrawSublevel11_14();
        EXPECT_NE(a, b) << i;
    }
    // 3.1 and 3.5 keep their own histories: draws of one never block the other.
    for (int i = 0; i < 100; ++i) {
        std::set<int> seen31, seen35;
        for (int k = 0; k < 3; ++k) {
            seen31.insert(m_pRace->DrawSublevel22_24());
            seen35.insert(m_pRace->DrawSublevel32_35());
        }
        EXPECT_EQ(3u, seen31.size());
        EXPECT_EQ(3u, seen35.size());
    }
}

TEST_F(QuestionTest, NumberSublevelThreeTwoDrawsWrongNumbersFromItsPalette)
{
    std::set<int> direct, review, asked;
    for (int i = 0; i < 3000; ++i) {
        Gen(7, i % 2 == 0);
        direct.insert(m_pRace->m_aWAColours[0]);
        Gen(10, i % 2 == 0);
        if (A().m_eType == Spinner::eNumberSpinner && A().m_iNumSegments == 4 && m_pRace->m_iNumWAColours == 1) {
            review.insert(m_pRace->m_aWAColours[0]);
            asked.insert(m_pRace->m_iCA);
        }
    }
    EXPECT_EQ(5, *direct.rbegin());
    EXPECT_EQ(1, *direct.begin());
    EXPECT_EQ(8, *review.rbegin());
    EXPECT_LE(*asked.rbegin(), 5);
}

TEST_F(QuestionTest, UnknownSublevelKeepsTheWheelsAndResetsTheHintCounter)
{
    Gen(0, true);
    const std::vector<int> before(A().m_aSegmentValues, A().m_aSegmentValues + 6);
    const int answer = m_pRace->m_iAnswerSpinner;
    m_pRace->m_iHintPresses = 3;
    Gen(11, true);
    EXPECT_EQ(answer, m_pRace->m_iAnswerSpinner);
    EXPECT_EQ(before, std::vector<int>(m_pRace->m_pSpinners[answer]->m_aSegmentValues,
                                       m_pRace->m_pSpinners[answer]->m_aSegmentValues + 6));
    EXPECT_EQ(1, m_pRace->m_iHintPresses);
    Gen(-1, true);
    EXPECT_EQ(1, m_pRace->m_iHintPresses);
}

TEST_F(QuestionTest, SublevelsPastTheElevenAreKeptInRange)
{
    const int cases[][2] = {{0, 0}, {5, 5}, {10, 10}, {11, 10}, {40, 10}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(c[1], RacingState::QuestionSublevel(c[0])) << c[0];
}

TEST_F(QuestionTest, WrongPaletteLargerThanTheValuesEnds)
{
    // Asking for more wrong values than exist would never end: the palette
    // holds what can be drawn.
    m_pRace->m_iPaletteSize = 5;
    m_pRace->m_iCA = 2;
    m_pRace->GenWAColours(5);
    EXPECT_EQ(4, m_pRace->m_iNumWAColours);
    std::set<int> values(m_pRace->m_aWAColours, m_pRace->m_aWAColours + 4);
    EXPECT_EQ((std::set<int>{1, 3, 4, 5}), values);
    EXPECT_EQ(-1, m_pRace->m_aWAColours[4]);
    EXPECT_EQ(4, m_pRace->m_pSpinners[0]->m_iNumWAColours);
    m_pRace->m_iPaletteSize = 0;
    m_pRace->GenWAColours(2);
    EXPECT_EQ(0, m_pRace->m_iNumWAColours);
}

// Every generator, many times, with its invariants: each question ends, every
// segment is painted, the asked segments form one run, the palette is distinct
// and never holds the asked value, and the answer wheel's share of the asked
// value is strictly higher for high odds and lower for low odds.
// A suite of its own: it runs for tens of seconds under the sanitizers.
class QuestionRandomTest : public QuestionTest {};

TEST_F(QuestionRandomTest, RandomizedGenerationsKeepTheirPromises)
{
    standin::SetDebugCapture(false);
    const int kRuns = 100000;
    for (int sub = 0; sub < RacingState::SUBLEVELS; ++sub) {
        int failures = 0;
        for (int i = 0; i < kRuns && failures < 5; ++i) {
            m_pRace->m_iSublevel = sub;
            m_pRace->GenQuestionDataset();
            const bool high = m_pRace->m_iOdds > 50;
            const int ca = m_pRace->m_iCA;
            bool ok = true;
            const int k = m_pRace->m_iNumWAColours;
            std::set<int> palette(m_pRace->m_aWAColours, m_pRace->m_aWAColours + k);
            ok &= static_cast<int>(palette.size()) == k && palette.count(ca) == 0 && k >= 1;
            for (int v : palette) ok &= v >= 1 && v <= m_pRace->m_iPaletteSize;
            int64_t share[2];
            for (int w = 0; w < 2; ++w) {
                const Spinner& s = *m_pRace->m_pSpinners[w];
                const int n = s.m_iNumSegments;
                int asked = 0, runs = 0;
                for (int j = 0; j < n; ++j) {
                    const int v = s.m_aSegmentValues[j];
                    ok &= v != 0 && (v == ca || palette.count(v) == 1);
                    asked += v == ca;
                    // A run starts where an asked segment follows a wrong one (wrapping).
                    if (v == ca && s.m_aSegmentValues[(j + n - 1) % n] != ca) ++runs;
                }
                ok &= asked == n || runs == (asked > 0 ? 1 : 0);
                share[w] = static_cast<int64_t>(asked) * 720 / n;
            }
            const int a = m_pRace->m_iAnswerSpinner;
            ok &= high ? share[a] > share[a ^ 1] : share[a] < share[a ^ 1];
            if (!ok) {
                ++failures;
                ADD_FAILURE() << "sublevel " << sub << " run " << i << " high " << high << " ca " << ca;
            }
        }
    }
}

}  // namespace
