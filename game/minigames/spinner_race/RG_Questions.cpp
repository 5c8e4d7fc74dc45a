// Question generation of the spinner race: every question is made in code from
// the race's current sublevel.
#include <cstdlib>

#include "data/GameData.h"
#include "RacingState.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"

namespace zoq {

// The position in this list is the sublevel index that GenQuestionDataset switches on: "1.1" is 0,
// "3.1" is 6 and "3.5" is 10. Reordering it would part the names from their generators.
const char* const RacingState::m_lRGSublevels[SUBLEVELS + 1] = {"1.1", "1.2", "2.1", "2.2", "2.3", "2.4",
                                                                "3.1", "3.2", "3.3", "3.4", "3.5", nullptr};
const char* const RacingState::m_lRGColours[6] = {"Blue", "Purple", "Pink", "Orange", "Green", nullptr};

namespace {

// A random value in a to b.
int RandIn(int p_iLow, int p_iHigh)
{
    // Both ends are included: for 1 to 5 the remainder is 0 to 4, and 1 is added. The upper bound
    // must not lie below the lower one, as a gap of one would already divide by zero.
    return std::rand() % (p_iHigh - p_iLow + 1) + p_iLow;
}

void ResetHistory(int32_t* p_pUsed, int p_iSize, int32_t& p_rCount)
{
    for (int i = 0; i < p_iSize; ++i) p_pUsed[i] = -1;
    p_rCount = 0;
}

}  // namespace

// Turns a fraction into 16.16 fixed point, rounded to nearest, in 64 bits so that the scaled
// numerator cannot overflow. Equal fractions give equal results, which GenSubLevel_3_4 relies on:
// 1/3 gives (131072 + 3) / 6 = 21845 and 2/6 gives (262144 + 6) / 12 = 21845. A zero denominator
// gives 0.
int32_t RacingState::RatioRaw(int p_iNum, int p_iDen)
{
    if (p_iDen == 0) return 0;
    int64_t n = static_cast<int64_t>(p_iNum) * 65536;
    int64_t d = p_iDen;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const int64_t q = n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    return static_cast<int32_t>(q);
}

int RacingState::QuestionSublevel(int p_iIndex)
{
    if (p_iIndex >= 0 && p_iIndex < SUBLEVELS) return p_iIndex;
    const int kept = p_iIndex < 0 ? 0 : SUBLEVELS - 1;
    DebugPrintf("RacingState: sublevel %d has no questions, using %d\n", p_iIndex, kept);
    return kept;
}

void RacingState::ResetHighOddsVO()
{
    ResetHistory(m_aHighOddsVOUsed, 4, m_iHighOddsVOCount);
}
void RacingState::ResetLowOddsVO()
{
    ResetHistory(m_aLowOddsVOUsed, 4, m_iLowOddsVOCount);
}
void RacingState::ResetSubLevel11_14()
{
    ResetHistory(m_aSubLevel11_14Used, 4, m_iSubLevel11_14Count);
}
void RacingState::ResetSubLevel22_24()
{
    ResetHistory(m_aSubLevel22_24Used, 3, m_iSubLevel22_24Count);
}
void RacingState::ResetSubLevel32_35()
{
    ResetHistory(m_aSubLevel32_35Used, 3, m_iSubLevel32_35Count);
}

void RacingState::ResetWAColours()
{
    for (int i = 0; i < PALETTE; ++i) m_aWAColours[i] = -1;
    m_iNumWAColours = 0;
    for (Spinner* p : m_pSpinners)
        if (p != nullptr) p->ResetWAColours();
}

// Draws distinct wrong values and hands them to the wheels. m_iCA and m_iPaletteSize must be set
// before the call, since both decide what can be drawn: with a palette of 5 and asked value 3, the
// values 1, 2, 4 and 5 remain.
void RacingState::GenWAColours(int p_iCount)
{
    ResetWAColours();
    // Only values of 1..palette size other than the asked one can be drawn: a
    // bigger palette could never be filled.
    int available = m_iPaletteSize > 0 ? m_iPaletteSize : 0;
    if (m_iCA >= 1 && m_iCA <= available) --available;
    if (available > PALETTE) available = PALETTE;
    if (p_iCount > available || p_iCount < 0) {
        DebugPrintf("GenWAColours: %d wrong values asked, %d can be drawn\n", p_iCount, available);
        p_iCount = p_iCount < 0 ? 0 : available;
    }
    m_iNumWAColours = static_cast<uint8_t>(p_iCount);
    for (int i = 0; i < p_iCount; ++i) {
        int v;
        bool bTaken;
        // The asked value and those already taken are thrown back and drawn again. The loop ends
        // because the count was cut to the number of values available, so a free one remains at
        // each step.
        do {
            v = RandIn(1, m_iPaletteSize);
            bTaken = v == m_iCA;
            for (int j = 0; j < i && !bTaken; ++j) bTaken = m_aWAColours[j] == v;
        } while (bTaken);
        m_aWAColours[i] = v;
    }
    for (Spinner* p : m_pSpinners)
        if (p != nullptr) p->SetWAColours(p_iCount, m_aWAColours);
}

// Draws a value from p_iBase to p_iBase + p_iRange - 1 that has not come up in the current cycle.
// p_pUsed needs room for p_iCycle entries; after that many draws the history is wiped, so a value
// can repeat across two cycles. With cycle 3 and range 2 a third draw finds nothing new, uses up
// its tries and returns 0 or the last value tried, depending on p_bZeroOnExhaustion.
int RacingState::DrawWithoutRepeat(int32_t* p_pUsed, int32_t& p_rCount, int p_iCycle, int p_iTries, int p_iBase,
                                   int p_iRange, bool p_bZeroOnExhaustion)
{
    // A range of zero would divide by zero in the remainder below.
    if (p_iRange < 1) p_iRange = 1;
    int v = 0;
    int tries = 0;
    bool bFound = false;
    while (tries < p_iTries) {
        ++tries;
        v = p_iBase + std::rand() % p_iRange;
        bool bUsed = false;
        for (int i = 0; i < p_rCount && !bUsed; ++i) bUsed = p_pUsed[i] == v;
        if (!bUsed) {
            if (p_rCount >= 0 && p_rCount < p_iCycle) p_pUsed[p_rCount] = v;
            bFound = true;
            break;
        }
    }
    // A draw that took all its tries (a success on the last one included)
    // ends the cycle.
    const bool bExhausted = tries >= p_iTries;
    ++p_rCount;
    if (p_rCount >= p_iCycle || bExhausted) ResetHistory(p_pUsed, p_iCycle, p_rCount);
    if (!bFound && p_bZeroOnExhaustion) return 0;
    return v;
}

int RacingState::DrawSublevel11_14()
{
    return DrawWithoutRepeat(m_aSubLevel11_14Used, m_iSubLevel11_14Count, 2, 13, 0, 2, false);
}

int RacingState::DrawSublevel22_24()
{
    return DrawWithoutRepeat(m_aSubLevel22_24Used, m_iSubLevel22_24Count, 3, 15, 0, 3, false);
}

int RacingState::DrawSublevel32_35()
{
    return DrawWithoutRepeat(m_aSubLevel32_35Used, m_iSubLevel32_35Count, 3, 15, 0, 3, false);
}

void RacingState::GenQuestionDataset()
{
    GameData* gd = GameData::m_pInstance;
    // The flag lives in GameData and turns over with each question, so high and low odds
    // alternate: 25 follows a high question and 75 a low one. Without GameData the result is 25.
    bool bLastHigh = gd != nullptr ? gd->m_bLastSpinnerProbabilityWasHigh : true;
    m_iOdds = bLastHigh ? 25 : 75;
    if (gd != nullptr) gd->m_bLastSpinnerProbabilityWasHigh = !bLastHigh;
    m_iRaceQuestionSubLevel = m_iSublevel;
    // Level 3's wheels from sublevel 3.3 on draw from eight numbers, all others from five colours.
    if (m_iSublevel >= 0 && m_iSublevel < SUBLEVELS) m_iPaletteSize = m_iSublevel >= 8 ? 8 : 5;
    switch (m_iSublevel) {
        case 0:
            GenSubLevel_1_3(false);
            break;
        case 1:
            GenSubLevel_1_4(false);
            break;
        case 2:
            GenSubLevel_2_1();
            break;
        case 3:
            GenSubLevel_2_2();
            break;
        case 4:
            GenSubLevel_2_3();
            break;
        case 5:
            GenSubLevel_2_4();
            break;
        case 6:
            GenSubLevel_3_1();
            break;
        case 7:
            GenSubLevel_3_2();
            break;
        case 8:
            GenSubLevel_3_3();
            break;
        case 9:
            GenSubLevel_3_4();
            break;
        case 10:
            GenSubLevel_3_5();
            break;
        default:
            DebugPrintf("GenQuestionDataset: no questions for sublevel index %d\n", m_iSublevel);
            break;
    }
    SetQuestionString();
    m_iHintPresses = 1;
}

// Wheel A is the one m_iAnswerSpinner points at, B the other. The order is binding: the type
// first, because PaintSegment chooses between pictures and numbers by it, then the segment count,
// which clears the wheel, then the values. The wrong values must already have been handed out by
// BeginQuestion.
void RacingState::PaintWheels(Spinner::eSpinnerType p_eType, int p_iSegA, int p_iCountA, bool p_bRsA, int p_iSegB,
                              int p_iCountB, bool p_bRsB)
{
    HideNumbers();
    Spinner* a = m_pSpinners[m_iAnswerSpinner & 1];
    Spinner* b = m_pSpinners[(m_iAnswerSpinner & 1) ^ 1];
    for (Spinner* p : m_pSpinners)
        if (p != nullptr) p->m_eType = p_eType;
    if (a != nullptr) a->SetNumSegments(p_iSegA);
    if (b != nullptr) b->SetNumSegments(p_iSegB);
    if (a != nullptr) a->SetCAColour(m_iCA, p_iCountA, p_bRsA);
    if (b != nullptr) b->SetCAColour(m_iCA, p_iCountB, p_bRsB);
}

// Comes after the painting. p_bFlipOnLow is for generators that paint wheel A as the likelier one
// although low odds are asked: the answer then moves to wheel B. Flipped before the painting, the
// wheels would swap along with the answer.
void RacingState::AskOdds(bool p_bFlipOnLow)
{
    // Each odds has its own history of question lines.
    const bool bHigh = HighOdds();
    int32_t* pUsed = bHigh ? m_aHighOddsVOUsed : m_aLowOddsVOUsed;
    int32_t& rCount = bHigh ? m_iHighOddsVOCount : m_iLowOddsVOCount;
    PlayOddsVO(bHigh, DrawWithoutRepeat(pUsed, rCount, 3, 14, m_iOddsVOBase, m_iOddsVORange, true));
    if (!bHigh && p_bFlipOnLow) m_iAnswerSpinner ^= 1;
}

void RacingState::BeginQuestion(int p_iColours, int p_iOddsVORange, int p_iWrongColours)
{
    m_iAnswerSpinner = static_cast<uint8_t>(RandIn(0, 1));
    // The asked value has to be known before GenWAColours runs, which leaves it out of the wrong
    // ones.
    m_iCA = static_cast<uint8_t>(RandIn(1, p_iColours));
    m_iOddsVOBase = 0;
    m_iOddsVORange = p_iOddsVORange;
    GenWAColours(p_iWrongColours);
}

// Keeps the answer on wheel A for both odds by swapping the counts. With 6 segments and counts of
// 5 and 1, a high question gives wheel A 5 of 6 and a low one gives it 1 of 6, so AskOdds need not
// flip.
void RacingState::AskLikelierWheel(Spinner::eSpinnerType p_eType, int p_iSegments, int p_iLikely, int p_iUnlikely,
                                   bool p_bRandomStart)
{
    const bool bHigh = HighOdds();
    PaintWheels(p_eType, p_iSegments, bHigh ? p_iLikely : p_iUnlikely, p_bRandomStart, p_iSegments,
                bHigh ? p_iUnlikely : p_iLikely, p_bRandomStart);
    DebugPrintf(bHigh ? "High Odds\n" : "Low Odds\n");
    AskOdds(false);
}

void RacingState::GenSubLevel_1_3(bool p_bReview)
{
    BeginQuestion(5, p_bReview ? 3 : 2, 1);
    AskLikelierWheel(Spinner::eColourSpinner, 6, 5, 1, false);
}

void RacingState::GenSubLevel_1_4(bool p_bReview)
{
    BeginQuestion(5, p_bReview ? 3 : 2, 1);
    AskLikelierWheel(Spinner::eColourSpinner, 6, 5, 1, true);
}

// Reviews one of the two first generators; passing true widens their choice of question lines from
// two to three.
void RacingState::GenSubLevel_2_1()
{
    const int d = DrawSublevel11_14();
    m_iPaletteSize = 5;
    if (d == 0)
        GenSubLevel_1_3(true);
    else
        GenSubLevel_1_4(true);
}

void RacingState::GenSubLevel_2_2()
{
    BeginQuestion(5, 3, 1);
    // High odds compare 3/4 with 1/2, or 1/2 with 1/4. Both low variants compare 3/4 with 1/2 and
    // have the 1/2 wheel as the answer; they differ in which one is painted as wheel A, and so in
    // whether the answer is flipped.
    const int v = RandIn(0, 1);
    bool bFlip = false;
    if (HighOdds()) {
        if (v == 0)
            PaintWheels(Spinner::eColourSpinner, 4, 3, false, 2, 1, true);
        else
            PaintWheels(Spinner::eColourSpinner, 2, 1, true, 4, 1, false);
        DebugPrintf("High Odds\n");
    } else {
        if (v == 0) {
            // Wheel A is painted as the likelier one; the answer is the other.
            PaintWheels(Spinner::eColourSpinner, 4, 3, true, 2, 1, false);
            bFlip = true;
        } else {
            PaintWheels(Spinner::eColourSpinner, 2, 1, false, 4, 3, true);
        }
        DebugPrintf("Low Odds\n");
    }
    AskOdds(bFlip);
}

void RacingState::GenSubLevel_2_3()
{
    BeginQuestion(5, 3, 2);
    const int v = RandIn(0, 1);
    // Used by the second variant alone: high odds then set 3/4 against 1/4 or 2/4, low odds 1/4
    // against 2/4 or 3/4. Wheel A is the answer in each case, so nothing is flipped.
    const int w = v == 1 ? RandIn(0, 1) : 0;
    if (HighOdds()) {
        if (v == 0) {
            PaintWheels(Spinner::eColourSpinner, 4, 2, true, 4, 1, true);
            DebugPrintf("High Odds 1\n");
        } else {
            PaintWheels(Spinner::eColourSpinner, 4, 3, true, 4, 1 + w, false);
            DebugPrintf("High Odds 2, Version: %d\n", w);
        }
    } else {
        if (v == 0) {
            PaintWheels(Spinner::eColourSpinner, 4, 1, true, 4, 2, false);
            DebugPrintf("Low Odds 1\n");
        } else {
            PaintWheels(Spinner::eColourSpinner, 4, 1, false, 4, 2 + w, true);
            DebugPrintf("Low Odds 2, Version: %d\n", w);
        }
    }
    AskOdds(false);
}

void RacingState::GenSubLevel_2_4()
{
    BeginQuestion(5, 3, 3);
    const int v = RandIn(0, 2);
    const int w = v == 2 ? RandIn(0, 1) : 0;
    // Each row holds the asked segments, out of 4, of wheel A and wheel B. In the last row w
    // narrows the gap: high odds give 3 against 1 or 2, low odds 1 against 3 or 2. A zero means
    // the asked value is not on that wheel.
    static const int kHigh[3][2] = {{1, 0}, {2, 1}, {3, 1}};
    static const int kLow[3][2] = {{0, 1}, {1, 2}, {1, 3}};
    if (HighOdds()) {
        PaintWheels(Spinner::eColourSpinner, 4, kHigh[v][0], true, 4, kHigh[v][1] + (v == 2 ? w : 0), true);
        DebugPrintf("High Odds\n");
    } else {
        PaintWheels(Spinner::eColourSpinner, 4, kLow[v][0], true, 4, kLow[v][1] - (v == 2 ? w : 0), true);
        DebugPrintf("Low Odds\n");
    }
    AskOdds(false);
}

void RacingState::GenSubLevel_3_1()
{
    const int d = DrawSublevel22_24();
    m_iPaletteSize = 5;
    if (d == 0)
        GenSubLevel_2_2();
    else if (d == 1)
        GenSubLevel_2_3();
    else
        GenSubLevel_2_4();
}

void RacingState::GenSubLevel_3_2()
{
    BeginQuestion(5, 3, 1);
    // 3 comes up about twice as often as 2, and both exceed f, which is 0 or 1, so the wheels
    // cannot tie.
    const int m = std::rand() % 3 == 0 ? 2 : 3;
    const int f = RandIn(0, 1);
    AskLikelierWheel(Spinner::eNumberSpinner, 4, m, f, true);
}

void RacingState::GenSubLevel_3_3()
{
    BeginQuestion(8, 3, 5);
    static const int kSegments[3] = {6, 4, 3};
    static const int kMaxAsked[3] = {5, 3, 2};
    const int r = RandIn(0, 2);
    const int n = kSegments[r];
    // m leaves at least one segment for a wrong number, and f stays below m, so the wheels cannot
    // tie. With n = 4 and m = 2, f is 0 or 1.
    const int m = RandIn(1, kMaxAsked[r]);
    const int f = RandIn(0, m - 1);
    AskLikelierWheel(Spinner::eNumberSpinner, n, m, f, true);
}

void RacingState::GenSubLevel_3_4()
{
    static const int kWheelB[4] = {6, 4, 3, 2};
    const int M = kWheelB[RandIn(0, 3)];
    int N;
    int c;
    switch (RandIn(0, 3)) {
        case 1:
            N = 4;
            c = RandIn(1, 3);
            break;
        case 2:
            N = 3;
            c = RandIn(1, 2);
            break;
        case 3:
            N = 2;
            c = 1;
            break;
        default:
            N = 6;
            c = RandIn(1, 5);
            break;
    }
    BeginQuestion(8, 3, 5);
    DebugPrintf("CA Index: %d\n", m_iCA);
    // Wheel B must be strictly less likely than wheel A; no asked segment
    // always is.
    const int32_t aRatio = RatioRaw(c, N);
    int w;
    // With wheel A at 1/2 and M = 4, w = 2 gives the same ratio, 32768, and is refused, as is 3,
    // while 1 and 0 pass. Accepting 0 outright is what guarantees an end.
    do {
        w = RandIn(0, M - 1);
    } while (w != 0 && RatioRaw(w, M) >= aRatio);
    DebugPrintf("iNumWASegments: %d, iNumCAs: %d, iNumCAsAllowedInWASpinner: %d\n", M, c, w);
    PaintWheels(Spinner::eNumberSpinner, N, c, true, M, w, true);
    DebugPrintf(HighOdds() ? "High Odds\n" : "Low Odds\n");
    // Wheel A was painted as the likelier one whatever the odds, so a low question moves the
    // answer to B.
    AskOdds(true);
}

void RacingState::GenSubLevel_3_5()
{
    const int d = DrawSublevel32_35();
    // The palette is 8 for all three, so a question from GenSubLevel_3_2 asks for 1 to 5 here but
    // may show a wrong number up to 8.
    m_iPaletteSize = 8;
    if (d == 0)
        GenSubLevel_3_2();
    else if (d == 1)
        GenSubLevel_3_3();
    else
        GenSubLevel_3_4();
}

void RacingState::SetQuestionString()
{
    const char* szOdds = HighOdds() ? "High Odds," : "Low Odds,";
    // Index 6 is sublevel 3.1, which reviews the colour wheels, so numbers begin at index 7.
    if (m_iSublevel > 6) {
        str::print(m_sQuestionString, sizeof m_sQuestionString, "%s number = %d", szOdds, m_iCA);
    } else {
        const char* szColour = m_iCA >= 1 && m_iCA <= 5 ? m_lRGColours[m_iCA - 1] : "";
        str::print(m_sQuestionString, sizeof m_sQuestionString, "%s colour = %s", szOdds, szColour);
    }
}

}  // namespace zoq
