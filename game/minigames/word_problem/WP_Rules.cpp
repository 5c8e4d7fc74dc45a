/*
 * Answers the word game's rule questions from constant tables and small functions. A sublevel name
 * maps to a data-set record, WP_UsableRecord moves off empty ones, and the draw of wrong answers
 * and WP_PlaceAnswers settle what the three bubbles hold; gem offsets, reader lines and character
 * line names are looked up separately. Nothing is remembered here: used indexes and rotation
 * counters belong to the caller and are changed through references. The draws use the C library's
 * rand(), so they depend on its seed and on other calls to it.
 */
#include "WP_Rules.h"

#include <cstdlib>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"

namespace zoq {

// The position is the curriculum sublevel number, and kFixed in WP_SublevelDatasetIndex runs
// parallel to it: change the order or length of one and the other must follow.
const char* const kWPSublevelsList[WP_CURRICULUM_SUBLEVELS] = {"1.1", "1.2", "1.3", "1.4", "2.1", "2.2",
                                                               "2.3", "3.1", "3.2", "3.3", "3.4"};

namespace {

const int kMaxRejections = 40;

// The words must match a description as loaded, which is cut to 14 characters. The two numbers are
// m_iShown and m_iAnimate, the second being the word's share of the first: 5 of 10 for half, 6 of
// 8 for 3 quarters. WP_FindQtyWord loops over five entries, so the length is fixed there too.
const WP_QtyWord kQtyWords[] = {
    {"half", "MG_WORD_DAT_QTY_HALF", "MG_WORD_WA1_RESPONSE_HALF", "MG_WORD_DYNTUT_3X2_STEP2_2", 10, 5},
    {"most", "MG_WORD_DAT_QTY_MOST", "MG_WORD_WA1_RESPONSE_MOST", "MG_WORD_DYNTUT_3X2_STEP2_1", 10, 8},
    {"a few", "MG_WORD_DAT_QTY_FEW", "MG_WORD_WA1_RESPONSE_FEW", "MG_WORD_DYNTUT_3X2_STEP2_3", 10, 3},
    {"1 quarter", "MG_WORD_DAT_QTY_QUARTER", "MG_WORD_WA1_RESPONSE_QUARTER", "MG_WORD_DYNTUT_3X2_STEP2_4", 8, 2},
    {"3 quarters", "MG_WORD_DAT_QTY_3QUARTERS", "MG_WORD_WA1_RESPONSE_THREEQUART", "MG_WORD_DYNTUT_3X2_STEP2_5", 8, 6},
};
const WP_QtyWord kPercentWords[] = {
    {"00percent", "MG_WORD_DAT_QTY_00PERCENT", "MG_WORD_WA1_RESPONSE_0", "MG_WORD_DYNTUT_3X3_STEP2_1", 8, 0},
    {"25percent", "MG_WORD_DAT_QTY_25PERCENT", "MG_WORD_WA1_RESPONSE_25", "MG_WORD_DYNTUT_3X3_STEP2_2", 8, 2},
    {"50percent", "MG_WORD_DAT_QTY_50PERCENT", "MG_WORD_WA1_RESPONSE_50", "MG_WORD_DYNTUT_3X3_STEP2_3", 8, 4},
    {"75percent", "MG_WORD_DAT_QTY_75PERCENT", "MG_WORD_WA1_RESPONSE_75", "MG_WORD_DYNTUT_3X3_STEP2_4", 8, 6},
    {"100percent", "MG_WORD_DAT_QTY_100PERCENT", "MG_WORD_WA1_RESPONSE_100", "MG_WORD_DYNTUT_3X3_STEP2_5", 8, 8},
};

const WP_ReaderLines kAdd = {"MG_WORD_DAT_INTRO_HAD",
                             "MG_WORD_DAT_ADD_Q1_0",
                             "MG_WORD_DAT_ADD_Q1_1",
                             "MG_WORD_DAT_ADD_Q1_2",
                             "MG_WORD_DAT_ADD_Q1_2",
                             "MG_WORD_DAT_PLUS",
                             0.05f,
                             "\n ADD QUESTION - CanTouchScreen TRUE \n",
                             false};
const WP_ReaderLines kSub = {"MG_WORD_DAT_INTRO_HAD",
                             "MG_WORD_DAT_SUB_Q1_0",
                             "MG_WORD_DAT_SUB_Q1_1",
                             "MG_WORD_DAT_SUB_Q1_2",
                             "MG_WORD_DAT_SUB_Q1_2",
                             "MG_WORD_DAT_MINUS",
                             0.05f,
                             "\n SUBTRACT QUESTION - CanTouchScreen TRUE \n",
                             false};
const WP_ReaderLines kMul = {"MG_WORD_DAT_INTRO_HAVE",
                             "MG_WORD_DAT_MUL_Q1_0",
                             "MG_WORD_DAT_MUL_Q1_1",
                             "MG_WORD_DAT_MUL_Q1_3",
                             "MG_WORD_DAT_MUL_Q1_2",
                             "MG_WORD_MULTIPLIED",
                             0.05f,
                             nullptr,
                             true};
const WP_ReaderLines kDiv = {"MG_WORD_DAT_INTRO_HAVE",
                             "MG_WORD_DAT_DIV_Q1_0",
                             "MG_WORD_DAT_DIV_Q1_1",
                             "MG_WORD_DAT_DIV_Q1_5",
                             "MG_WORD_DAT_DIV_Q1_2",
                             "MG_WORD_DIVIDED",
                             0.3f,
                             nullptr,
                             false};

const WP_TutorialLine kTutorials[6] = {
    {"MG_WORD_DYNTUT_ADDITION", false},   {"MG_WORD_DYNTUT_SUBTRACTION", false}, {"MG_WORD_DYNTUT_ADDITION", false},
    {"MG_WORD_DYNTUT_SUBTRACTION", true}, {"MG_WORD_DYNTUT_2X2_STEP1_1", false}, {"MG_WORD_DYNTUT_2X3_STEP1_1", true},
};

bool ValidJourney(int p_iJourney)
{
    return p_iJourney >= 1 && p_iJourney <= 6;
}

// Journeys 2, 4 and 6 have a second line for their visit at step 13.
int StepVariant(int p_iJourney, int p_iStep)
{
    return (p_iJourney % 2 == 0 && p_iStep == 13) ? 2 : 1;
}

// Places within a row: the middle, then one side and the other, further out.
math::Fixed RowPlace(int p_iIndex, bool p_bLeftFirst, math::Fixed p_fSpacing)
{
    // With left first, indexes 0 to 4 give 0, -1, 1, -2 and 2 spacings; with right first the signs
    // are reversed.
    if (p_iIndex <= 0) return math::Fixed(0);
    const int iStep = (p_iIndex + 1) / 2;
    const bool bLeft = (p_iIndex % 2 == 1) == p_bLeftFirst;
    const math::Fixed f = p_fSpacing * math::Fixed(iStep);
    return bLeft ? -f : f;
}

}  // namespace

const char* WP_SublevelName(int p_iSublevel)
{
    if (p_iSublevel < 0 || p_iSublevel >= WP_CURRICULUM_SUBLEVELS) {
        const int iKept = p_iSublevel < 0 ? 0 : WP_CURRICULUM_SUBLEVELS - 1;
        DebugPrintf("WordProblem: sublevel %d has no name; %s is used\n", p_iSublevel, kWPSublevelsList[iKept]);
        return kWPSublevelsList[iKept];
    }
    return kWPSublevelsList[p_iSublevel];
}

int WP_SublevelDatasetIndex(const char* p_szName)
{
    // -1 marks the names that draw a record: "2.1" takes 0 to 3 (those of 1.1 to 1.4), "3.1" takes
    // 4 or 5 (2.2 and 2.3), and "3.4" takes 1 to 7, so never record 0. The tests on i below are
    // positions in this table. A null or unknown name gives 0.
    static const int kFixed[WP_CURRICULUM_SUBLEVELS] = {0, 1, 2, 3, -1, 4, 5, -1, 6, 7, -1};
    if (p_szName == nullptr) return 0;
    for (int i = 0; i < WP_CURRICULUM_SUBLEVELS; ++i) {
        if (str::cmp(p_szName, kWPSublevelsList[i]) != 0) continue;
        if (kFixed[i] >= 0) return kFixed[i];
        if (i == 4) return std::rand() % 4;
        if (i == 7) return std::rand() % 2 + 4;
        return std::rand() % 7 + 1;
    }
    return 0;
}

int WP_UsableRecord(const WP_DataSetManager::WP_Sublevel* p_pSublevels, int p_iRecord)
{
    if (p_pSublevels == nullptr) return -1;
    if (p_iRecord < 0 || p_iRecord >= WP_DataSetManager::MAX_SUBLEVELS) p_iRecord = 0;
    // From record 5 the search goes 5, 4, 3, 2, 1, 0, then 6 and 7.
    for (int r = p_iRecord; r >= 0; --r)
        if (p_pSublevels[r].m_iNumQuestions > 0) return r;
    for (int r = p_iRecord + 1; r < WP_DataSetManager::MAX_SUBLEVELS; ++r)
        if (p_pSublevels[r].m_iNumQuestions > 0) return r;
    return -1;
}

WP_Equation WP_ParseEquation(const char* p_szText)
{
    WP_Equation eq = {WP_OP_NONE, 0, 0, false};
    if (p_szText == nullptr) return eq;
    char sz[10];
    str::cpy(sz, sizeof sz, p_szText);
    const char* szTrim = str::trim(sz);
    static const char kOps[4] = {'+', '-', '*', '/'};
    const char* pOp = nullptr;
    // The operator kind is the outer loop, so "5-3+2=" is read as a plus with operands 5 and 2.
    // The order of kOps must follow WP_Operator, because k + 1 becomes the operator.
    for (int k = 0; k < 4 && pOp == nullptr; ++k) {
        for (const char* p = szTrim; *p != '\0'; ++p)
            if (*p == kOps[k]) {
                pOp = p;
                eq.m_iOperator = k + 1;
                break;
            }
    }
    if (pOp == nullptr) return eq;
    const char* pEq = pOp + 1;
    while (*pEq != '\0' && *pEq != '=') ++pEq;
    char szFirst[10];
    // The size given to str::cpy includes the terminator: for "12+3=15" the operator is at 2, so
    // size 3 copies "12", and with "=" at 4 the second copy has size 2 and takes "3".
    str::cpy(szFirst, static_cast<unsigned>(pOp - szTrim) + 1, szTrim);
    eq.m_iFirst = std::atoi(szFirst);
    char szSecond[10];
    str::cpy(szSecond, static_cast<unsigned>(pEq - pOp), pOp + 1);
    eq.m_iSecond = std::atoi(szSecond);
    // The "=" must lie within the nine characters kept: "100 + 200 = 300" loses it and is invalid,
    // though its operands are filled in.
    eq.m_bValid = *pEq == '=';
    return eq;
}

int WP_GrabRandomIndex(int p_iN, int& p_iCount, int* p_pValues, int p_iCapacity)
{
    if (p_iN < 1 || p_pValues == nullptr || p_iCapacity < 1) {
        DebugPrintf("GrabRandomIndex: nothing to draw from (%d); index 1\n", p_iN);
        return 1;
    }
    if (p_iCount < 0 || p_iCount > p_iCapacity) p_iCount = 0;
    int iIndex = 1;
    bool bAccepted = false;
    // Makes up to 41 draws, since iDraw runs from 0 to 40. The bound keeps the loop from running
    // forever when every index 1..p_iN is already recorded.
    for (int iDraw = 0; iDraw <= kMaxRejections; ++iDraw) {
        iIndex = std::rand() % p_iN + 1;
        bool bUsed = false;
        for (int i = 0; i < p_iCount && !bUsed; ++i) bUsed = p_pValues[i] == iIndex;
        if (!bUsed) {
            bAccepted = true;
            break;
        }
    }
    if (!bAccepted) {
        DebugPrintf("\n STUCK IN LOOP: iCount=%d,  iMaxIterations=%d\n", p_iCount, kMaxRejections);
        DebugPrintf("%s - Stuck In Loop, aborting and defaulting to an Index of 1\n", "GrabRandomIndex");
        iIndex = 1;
    }
    if (p_iCount < p_iCapacity) p_pValues[p_iCount] = iIndex;
    ++p_iCount;
    // The call that completes a round empties the record: with p_iN 3, the third draw gives the
    // last unused index and clears, so the fourth may repeat it at once.
    if (p_iCount >= p_iN || p_iCount >= p_iCapacity) {
        for (int i = 0; i < p_iCount && i < p_iCapacity; ++i) p_pValues[i] = 0;
        p_iCount = 0;
    }
    return iIndex;
}

void WP_DrawWrongAnswers(int p_iWrong, int& p_iFirst, int& p_iSecond)
{
    if (p_iWrong == 2) {
        const int r = std::rand() % 2;
        p_iFirst = 1 + r;
        p_iSecond = 2 - r;
    } else {
        // A fresh record for these two draws alone makes the second avoid the first; five places
        // are enough, as at most two are used. There must be at least two wrong answers for them
        // to differ: with one, both draws give 1.
        int lValues[5] = {-1, -1, -1, -1, -1};
        int iCount = 0;
        p_iFirst = WP_GrabRandomIndex(p_iWrong, iCount, lValues, 5);
        p_iSecond = WP_GrabRandomIndex(p_iWrong, iCount, lValues, 5);
    }
    DebugPrintf("\n iWA_1=%d\n", p_iFirst);
    DebugPrintf("\n iWA_2=%d\n", p_iSecond);
    if (p_iFirst == p_iSecond) DebugPrintf("\n DIE!!!! WA1 and WA2 SAME!!! \n");
}

int WP_PlaceAnswers(int p_iPlace, int p_iWrong1, int p_iWrong2, int* p_pAnswers)
{
    if (p_iPlace < 1 || p_iPlace > 3) p_iPlace = 1;
    const int iRight = p_iPlace - 1;
    int k = 0;
    const int lWrong[2] = {p_iWrong1, p_iWrong2};
    // Index 0 is the right answer, and the wrong ones fill the other bubbles in order: place 2
    // with wrong answers 4 and 1 gives {4, 0, 1} and returns 1.
    for (int b = 0; b < 3; ++b) p_pAnswers[b] = b == iRight ? 0 : lWrong[k++];
    return iRight;
}

WP_PileSpacing WP_SpacingForScreen(int p_iScreenMode)
{
    // A sign's parts stand one pixel apart in its picture (the divide sign's
    // dots over and under its bar): drawn at a scale that is not a whole
    // number, a row of the picture is lost or doubled and the gap with it, and
    // the divide sign reads as a plus. Signs are drawn at whole scales only.
    //
    // The 1024x600 screen draws the gems and signs twice as large (20 px
    // gems, 30 px apart): each takes the share of the screen's width it
    // takes on the handheld's.
    if (p_iScreenMode == 2) return {math::Fixed(30), math::Fixed(30), math::Fixed(60), math::Fixed(2), math::Fixed(2)};
    // The 320x240 screen has a third less width for the same six piles and
    // three signs, and too little for three pictures of full-sized gems to
    // stand as three groups: the gems are drawn at three quarters (9 px gems
    // 9 px apart, rows 10.5 px apart), so that the gap between two bubbles'
    // pictures is about twice the gap between one picture's piles; the signs
    // keep their size.
    if (p_iScreenMode == 0)
        return {math::Fixed(9), math::Fixed(10.5f), math::Fixed(21), math::Fixed(0.75f), math::Fixed(1)};
    // Every other screen mode uses this layout. In all three the fourth-row offset is twice the
    // row offset, so the rows stand at even steps.
    return {math::Fixed(14.0625f), math::Fixed(13.6f), math::Fixed(27.2f), math::Fixed(1), math::Fixed(1)};
}

math::Vec2D WP_GemOffset(int p_iGem, int p_iPerRow, const WP_PileSpacing& p_rSpacing)
{
    if (p_iPerRow < 1) p_iPerRow = 1;
    // Rows fill in the order middle, below, above, then second below, and the side that fills
    // first alternates by row. With five a row in the 14.0625 layout, gem 7 is third in the second
    // row and lands at (-14.0625, 13.6).
    if (p_iGem < p_iPerRow) return math::Vec2D(RowPlace(p_iGem, true, p_rSpacing.m_fSpacing), math::Fixed(0));
    if (p_iGem < 2 * p_iPerRow)
        return math::Vec2D(RowPlace(p_iGem - p_iPerRow, false, p_rSpacing.m_fSpacing), p_rSpacing.m_fRowOffset);
    if (p_iGem < 3 * p_iPerRow)
        return math::Vec2D(RowPlace(p_iGem - 2 * p_iPerRow, true, p_rSpacing.m_fSpacing), -p_rSpacing.m_fRowOffset);
    return math::Vec2D(RowPlace(p_iGem - 3 * p_iPerRow, false, p_rSpacing.m_fSpacing), p_rSpacing.m_fFourthOffset);
}

math::Vec2D WP_PileGemOffset(int p_iGem, int p_iCount, int p_iPerRow, int p_iSignSide, const WP_PileSpacing& p_rSpacing)
{
    if (p_iPerRow < 1) p_iPerRow = 1;
    if (p_iCount <= WP_PILE_ROWS * p_iPerRow) return WP_GemOffset(p_iGem, p_iPerRow, p_rSpacing);
    // Example with three a row, 14 gems and the sign on the right: rows of four, iReach 1, iLeft
    // -2, so columns run from -2 to 1. Gem 13 is in row 3, column 1, which puts it one spacing
    // left of the middle at the fourth-row offset.
    const int iLength = p_iPerRow + 1;
    const int iRow = p_iGem / iLength;
    const int iColumn = p_iGem % iLength;
    // The narrower pile's outer columns stand p_iPerRow / 2 steps from its
    // middle; without a sign the longer rows are centred as well as they can be.
    const int iReach = p_iPerRow / 2;
    int iLeft = -(iLength / 2);
    if (p_iSignSide == WP_SIGN_RIGHT) iLeft = iReach - (iLength - 1);
    if (p_iSignSide == WP_SIGN_LEFT) iLeft = -iReach;
    math::Fixed fY;
    if (iRow == 1) fY = p_rSpacing.m_fRowOffset;
    if (iRow == 2) fY = -p_rSpacing.m_fRowOffset;
    if (iRow >= 3) fY = p_rSpacing.m_fFourthOffset + p_rSpacing.m_fRowOffset * math::Fixed(iRow - 3);
    return math::Vec2D(p_rSpacing.m_fSpacing * math::Fixed(iLeft + iColumn), fY);
}

const WP_QtyWord* WP_FindQtyWord(int p_iRecord, const char* p_szDescription)
{
    if (p_szDescription == nullptr) return nullptr;
    const WP_QtyWord* pList = p_iRecord == WP_RECORD_QTY       ? kQtyWords
                              : p_iRecord == WP_RECORD_PERCENT ? kPercentWords
                                                               : nullptr;
    if (pList == nullptr) return nullptr;
    for (int i = 0; i < 5; ++i)
        if (str::cmp(pList[i].m_szWord, p_szDescription) == 0) return &pList[i];
    return nullptr;
}

const WP_ReaderLines* WP_ReaderForRecord(int p_iRecord)
{
    switch (p_iRecord) {
        case 0:
        case 2:
            return &kAdd;
        case 1:
        case 3:
            return &kSub;
        case 4:
            return &kMul;
        case 5:
            return &kDiv;
        default:
            return nullptr;
    }
}

const WP_TutorialLine* WP_TutorialForRecord(int p_iRecord)
{
    if (p_iRecord < 0 || p_iRecord > 5) return nullptr;
    return &kTutorials[p_iRecord];
}

// Journeys 1 and 2 share a code, as do 5 and 6. The line functions below check the journey first,
// which keeps the null returned here from reaching a %s.
const char* WP_CharCode(int p_iJourney)
{
    static const char* const kCodes[6] = {"LUMB", "LUMB", "NIBR", "CORV", "SKAR", "SKAR"};
    return ValidJourney(p_iJourney) ? kCodes[p_iJourney - 1] : nullptr;
}

// Journey 2 at step 13 gives "MG_WORD_CHAR_INTRO_J2_LUMB_2", at other steps the name ending in 1.
// When false is returned, p_pOut is left as it was, here and in the line functions below.
bool WP_IntroHostLine(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iStep)
{
    if (!ValidJourney(p_iJourney)) return false;
    str::print(p_pOut, p_uSize, "MG_WORD_CHAR_INTRO_J%d_%s_%d", p_iJourney, WP_CharCode(p_iJourney),
               StepVariant(p_iJourney, p_iStep));
    return true;
}

bool WP_IntroDopplerLine(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iStep)
{
    if (!ValidJourney(p_iJourney)) return false;
    str::print(p_pOut, p_uSize, "MG_WORD_CHAR_INTRO_J%d_DOPL_%d", p_iJourney, StepVariant(p_iJourney, p_iStep));
    return true;
}

bool WP_SetupLine(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iStep)
{
    if (!ValidJourney(p_iJourney)) return false;
    int iVariant = 1;
    // Odd journeys have one line for whatever step; even ones have lines only at steps 9 and 13.
    // Journey 4 at step 13 gives "MG_WORD_CHAR_SETUP_J4_CORV2".
    if (p_iJourney % 2 == 0) {
        if (p_iStep == 9)
            iVariant = 1;
        else if (p_iStep == 13)
            iVariant = 2;
        else
            return false;
    }
    str::print(p_pOut, p_uSize, "MG_WORD_CHAR_SETUP_J%d_%s%d", p_iJourney, WP_CharCode(p_iJourney), iVariant);
    return true;
}

bool WP_ExchangeHostLine(char* p_pOut, unsigned p_uSize, int p_iJourney)
{
    if (!ValidJourney(p_iJourney)) return false;
    str::print(p_pOut, p_uSize, "MG_WORD_CHAR_CA1_J%d_%s1", p_iJourney, WP_CharCode(p_iJourney));
    return true;
}

bool WP_ExchangeDopplerVariant(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iVariant)
{
    if (!ValidJourney(p_iJourney) || p_iVariant < 1 || p_iVariant > 3) return false;
    // Journey 2 has two lines: its third variant repeats the first.
    if (p_iJourney == 2 && p_iVariant == 3) p_iVariant = 1;
    str::print(p_pOut, p_uSize, "MG_WORD_CHAR_CA1_J%d_DOPL1_%d", p_iJourney, p_iVariant);
    return true;
}

// Variants begin at 2 because the name ending in 1 is the one WP_ExchangeHostLine builds. Journey
// 6, variant 3 gives "MG_WORD_CHAR_CA1_J5_SKAR3": the journey number is replaced, while the
// character code fits both.
bool WP_ExchangeHostVariant(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iVariant)
{
    if (!ValidJourney(p_iJourney) || p_iVariant < 2 || p_iVariant > 4) return false;
    // The host's variants exist once per character: journeys 2 and 6 use those of 1 and 5.
    static const int kLineJourney[6] = {1, 1, 3, 4, 5, 5};
    str::print(p_pOut, p_uSize, "MG_WORD_CHAR_CA1_J%d_%s%d", kLineJourney[p_iJourney - 1], WP_CharCode(p_iJourney),
               p_iVariant);
    return true;
}

bool WP_ClosingDopplerLine(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iScene)
{
    if (!ValidJourney(p_iJourney)) return false;
    str::print(p_pOut, p_uSize, "MG_WORD_CHAR_CA%d_J%d_DOPL1", p_iScene, p_iJourney);
    return true;
}

bool WP_ClosingHostLine(char* p_pOut, unsigned p_uSize, int p_iJourney, int p_iScene)
{
    if (!ValidJourney(p_iJourney)) return false;
    str::print(p_pOut, p_uSize, "MG_WORD_CHAR_CA%d_J%d_%s1", p_iScene, p_iJourney, WP_CharCode(p_iJourney));
    return true;
}

// From 0 the counter goes 1, 2, 0 and the results are 1, 2, 3; a value other than 1 or 2 counts as
// 0. If this and WP_NextHostVariant take turns on one counter, the pairs run 1 and 3, 3 and 2, 2
// and 4, then repeat.
int WP_NextDopplerVariant(int& p_iCounter)
{
    if (p_iCounter == 1) {
        p_iCounter = 2;
        return 2;
    }
    if (p_iCounter == 2) {
        p_iCounter = 0;
        return 3;
    }
    p_iCounter = 1;
    return 1;
}

int WP_NextHostVariant(int& p_iCounter)
{
    if (p_iCounter == 1) {
        p_iCounter = 2;
        return 3;
    }
    if (p_iCounter == 2) {
        p_iCounter = 0;
        return 4;
    }
    p_iCounter = 1;
    return 2;
}

int WP_RewardGem(int p_iJourney)
{
    if (p_iJourney == 3) return 4;
    if (p_iJourney == 4) return 3;
    return p_iJourney;
}

int WP_JourneyBadges(int p_iJourney, int* p_pBadges)
{
    static const int kBadges[6][2] = {{14, 6}, {1, 0}, {16, 7}, {15, 0}, {13, 22}, {17, 4}};
    // Both entries are cleared before the check, so p_pBadges needs room for two and holds zeros
    // when the journey is out of range. A 0 as second badge in the table means one badge: journeys
    // 2 and 4 return 1.
    p_pBadges[0] = p_pBadges[1] = 0;
    if (!ValidJourney(p_iJourney)) return 0;
    p_pBadges[0] = kBadges[p_iJourney - 1][0];
    p_pBadges[1] = kBadges[p_iJourney - 1][1];
    return p_pBadges[1] != 0 ? 2 : 1;
}

int WP_StepSublevel(int p_iSublevel, int p_iStep)
{
    // Stops at the ends without wrapping: 9 with a step of 5 gives 10, and 2 with a step of -5
    // gives 0.
    int i = p_iSublevel + p_iStep;
    if (i < 0) i = 0;
    if (i > WP_CURRICULUM_SUBLEVELS - 1) i = WP_CURRICULUM_SUBLEVELS - 1;
    return i;
}

}  // namespace zoq
