/*
 * Works out the orchard's choices from the question records alone, without touching screen
 * objects. A curriculum number becomes a name, the name becomes a data-set record, and
 * AO_UsableRecord moves that record to one that has questions. For a question, AO_AnswerSlot finds
 * the right slider position and AO_FillFractionBoxes builds the boxes, drawing wrong fractions
 * through AO_DrawEntry. The random choices share the C library's generator, which is seeded here
 * only for sublevel "3.1". AO_Shelf keeps its own counts and needs a Reset before the apples of a
 * new question are taken.
 */
#include "AO_Rules.h"

#include <cstdlib>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"

namespace zoq {

// The index is the curriculum number, not the data-set record: entry 4, "3.1", has no record of
// its own, so entry 5, "3.2", uses record 4.
const char* const kAOSublevelsList[AO_CURRICULUM_SUBLEVELS] = {"1.1", "1.2", "2.1", "2.2", "3.1", "3.2", "3.3"};

namespace {

const int kMaxDrawRetries = 40;
// Attempts after which a wrong numerator may repeat one already placed.
const int kDistinctAttempts = 99;
// Attempts after which the remaining wrong boxes are made up.
const int kMaxFillAttempts = 400;

struct WordEntry {
    int m_iPosition;
    const char* m_szWord;
    AO_WordLines m_lines;
};

// Looked up by position and word together. The hint numbers do not follow the positions ("certain"
// on position 5 has hint 01), so they cannot be computed and each word needs its row.
const WordEntry kWords[] = {
    {1, "impossible", {"DAT_APPLE_Q1_IMPOSSIBLE", "MG_ORCHARD_CHAR_STG1_HINT1_02"}},
    {1, "no chance", {"DAT_APPLE_Q1_NOCHANCE", "MG_ORCHARD_CHAR_STG1_HINT1_04"}},
    {1, "0percent", {"DAT_APPLE_Q1_0PC", "MG_ORCHARD_CHAR_STG1_HINT1_07"}},
    {2, "unlikely", {"DAT_APPLE_Q1_UNLIKELY", "MG_ORCHARD_CHAR_STG1_HINT1_10"}},
    {2, "possible", {"DAT_APPLE_Q1_POSSIBLE", "MG_ORCHARD_CHAR_STG1_HINT1_11"}},
    {3, "50-50", {"DAT_APPLE_Q1_5050", "MG_ORCHARD_CHAR_STG1_HINT1_05"}},
    {3, "equally likely", {"DAT_APPLE_Q1_EQUALLYLIKELY", "MG_ORCHARD_CHAR_STG1_HINT1_06"}},
    {3, "50percent", {"DAT_APPLE_Q1_50PC", "MG_ORCHARD_CHAR_STG1_HINT1_08"}},
    {4, "likely", {"DAT_APPLE_Q1_LIKELY", "MG_ORCHARD_CHAR_STG1_HINT1_12"}},
    {4, "probable", {"DAT_APPLE_Q1_PROBABLE", "MG_ORCHARD_CHAR_STG1_HINT1_13"}},
    {5, "certain", {"DAT_APPLE_Q1_CERTAIN", "MG_ORCHARD_CHAR_STG1_HINT1_01"}},
    {5, "sure", {"DAT_APPLE_Q1_SURE", "MG_ORCHARD_CHAR_STG1_HINT1_03"}},
    {5, "definite", {"DAT_APPLE_Q1_DEFINITE", "MG_ORCHARD_CHAR_STG1_HINT1_14"}},
    {5, "100percent", {"DAT_APPLE_Q1_100PC", "MG_ORCHARD_CHAR_STG1_HINT1_09"}},
};

// Splits "a/b" into its two texts; false when the text has no '/'.
bool SplitFraction(const char* p_szText, char* p_pNum, char* p_pDenom, unsigned p_uSize)
{
    p_pNum[0] = '\0';
    p_pDenom[0] = '\0';
    const char* pSlash = p_szText;
    while (*pSlash != '\0' && *pSlash != '/') ++pSlash;
    // Both outputs are already empty here, so a caller that gets false never reads old text.
    if (*pSlash != '/') return false;
    unsigned uLen = static_cast<unsigned>(pSlash - p_szText);
    // An overlong numerator is cut to leave room for the terminator. The split is at the first
    // slash, so "1/2/3" gives "1" and "2/3".
    if (uLen >= p_uSize) uLen = p_uSize - 1;
    for (unsigned i = 0; i < uLen; ++i) p_pNum[i] = p_szText[i];
    p_pNum[uLen] = '\0';
    str::cpy(p_pDenom, p_uSize, pSlash + 1);
    return true;
}

bool IsRedType(const char* p_szType)
{
    char sz[16];
    str::cpy(sz, sizeof sz, p_szType);
    return str::icmp(str::trim(sz), "red") == 0;
}

}  // namespace

const char* AO_SublevelName(int p_iSublevel)
{
    if (p_iSublevel < 0) p_iSublevel = 0;
    if (p_iSublevel >= AO_CURRICULUM_SUBLEVELS) p_iSublevel = AO_CURRICULUM_SUBLEVELS - 1;
    return kAOSublevelsList[p_iSublevel];
}

int AO_SublevelDatasetIndex(const char* p_szName, unsigned p_uSeedMs)
{
    if (p_szName == nullptr) return 0;
    if (str::cmp(p_szName, "1.1") == 0) return 0;
    if (str::cmp(p_szName, "1.2") == 0) return 1;
    if (str::cmp(p_szName, "2.1") == 0) return 2;
    if (str::cmp(p_szName, "2.2") == 0) return 3;
    if (str::cmp(p_szName, "3.2") == 0) return 4;
    if (str::cmp(p_szName, "3.3") == 0) return 5;
    if (str::cmp(p_szName, "3.1") == 0) {
        // This reseeds the generator for the whole program, so the later draws of wrong fractions
        // and of the right box follow from this seed too.
        std::srand(p_uSeedMs);
        DebugPrintf("MY SEED = %d\n", static_cast<int>(p_uSeedMs));
        return std::rand() % 4;
    }
    return 0;
}

int AO_UsableRecord(const AO_DataSetManager::AO_Sublevel* p_pSublevels, int p_iRecord)
{
    const int n = AO_DataSetManager::MAX_SUBLEVELS;
    if (p_pSublevels == nullptr) return -1;
    if (p_iRecord < 0 || p_iRecord >= n) p_iRecord = 0;
    // The wanted record is tested first, then the earlier ones. With record 3 empty and record 2
    // filled the result is 2; later records are tried only when 0 to 3 are all empty.
    for (int r = p_iRecord; r >= 0; --r)
        if (p_pSublevels[r].m_iNumQuestions > 0) return r;
    for (int r = p_iRecord + 1; r < n; ++r)
        if (p_pSublevels[r].m_iNumQuestions > 0) return r;
    return -1;
}

const AO_WordLines* AO_FindWordLines(int p_iPosition, const char* p_szWord)
{
    if (p_szWord == nullptr) return nullptr;
    // The result points into the static table, so it stays valid and must not be freed.
    for (const WordEntry& e : kWords)
        if (e.m_iPosition == p_iPosition && str::icmp(e.m_szWord, p_szWord) == 0) return &e.m_lines;
    return nullptr;
}

int AO_AnswerSlot(const AO_DataSetManager::AO_Question& p_rQuestion)
{
    char szAnswer[sizeof p_rQuestion.m_sCA_A];
    // Trimming is done on local copies, because the question is const and its stored text must
    // stay as loaded.
    str::cpy(szAnswer, sizeof szAnswer, p_rQuestion.m_sCA_A);
    const char* szTrimmed = str::trim(szAnswer);
    for (int k = 0; k < AO_DataSetManager::SLIDER_POSITIONS; ++k) {
        const AO_DataSetManager::AO_SliderOption& rOpt = p_rQuestion.m_lSliderOptions[k];
        int n = str::toInt(rOpt.m_sNumWords);
        // The count comes from file text, so it is capped to the words the array holds. A count of
        // "0" skips the position, even if words are stored there.
        if (n > AO_DataSetManager::MAX_SLIDER_WORDS) n = AO_DataSetManager::MAX_SLIDER_WORDS;
        for (int w = 0; w < n; ++w) {
            char szWord[sizeof rOpt.m_lWords[w]];
            str::cpy(szWord, sizeof szWord, rOpt.m_lWords[w]);
            if (str::icmp(str::trim(szWord), szTrimmed) == 0) return k;
        }
    }
    return -1;
}

int AO_FlashAroundFirst(int p_iCorrectSlot)
{
    // Keeps the three flashing positions inside 1..5. Slots 0 and 1 flash 1 to 3, slot 2 flashes 2
    // to 4, slots 3 and 4 flash 3 to 5. A slot of -1 also gives 1.
    if (p_iCorrectSlot <= 1) return 1;
    if (p_iCorrectSlot == 2) return 2;
    return 3;
}

void AO_Shelf::Reset(int p_iGreenOnTree)
{
    m_iGreenTaken = 0;
    m_iRedTaken = 0;
    m_bRedsInGreenOrder = p_iGreenOnTree == 0;
}

int AO_Shelf::Take(bool p_bGreen)
{
    const bool bGreenOrder = p_bGreen || m_bRedsInGreenOrder;
    int& rTaken = p_bGreen ? m_iGreenTaken : m_iRedTaken;
    if (rTaken >= AO_DataSetManager::MAX_APPLES) {
        DebugPrintf("AO_Shelf: no place left for another %s apple\n", p_bGreen ? "green" : "red");
        return -1;
    }
    const int i = rTaken++;
    // The two colours fill from opposite ends, so they never share a place while at most ten
    // apples are taken in all. With 6 greens and 4 reds, the greens get 0 to 4 and 9, the reds 5
    // to 8.
    if (bGreenOrder) return i < 5 ? i : 14 - i;
    return i < 5 ? 5 + i : 9 - i;
}

int AO_DrawEntry(int p_iCount, int* p_pDrawn, int& p_iDrawnCount)
{
    if (p_iCount < 1) return 1;
    if (p_iCount > AO_FractionBoxes::MAX_DRAWN) p_iCount = AO_FractionBoxes::MAX_DRAWN;
    // Keeps the count below p_iCount, so at least one number is always undrawn and the search
    // below cannot end with 0.
    if (p_iDrawnCount < 0 || p_iDrawnCount >= p_iCount) p_iDrawnCount = 0;
    int n = 0;
    for (int draw = 0; draw < kMaxDrawRetries && n == 0; ++draw) {
        const int c = std::rand() % p_iCount + 1;
        bool bSeen = false;
        for (int i = 0; i < p_iDrawnCount && !bSeen; ++i) bSeen = p_pDrawn[i] == c;
        if (!bSeen) n = c;
    }
    // Out of retries: the first number not drawn yet, so every round of the
    // record still offers every entry.
    for (int c = 1; n == 0 && c <= p_iCount; ++c) {
        bool bSeen = false;
        for (int i = 0; i < p_iDrawnCount && !bSeen; ++i) bSeen = p_pDrawn[i] == c;
        if (!bSeen) n = c;
    }
    p_pDrawn[p_iDrawnCount++] = n;
    // The record empties as soon as it is full, so the next draw may repeat even the number just
    // returned. With a count of 3, draws one to three differ and the fourth is free.
    if (p_iDrawnCount >= p_iCount) p_iDrawnCount = 0;
    return n;
}

void AO_FillFractionBoxes(const AO_DataSetManager::AO_Question& p_rQ, AO_FractionBoxes& p_rBoxes)
{
    const unsigned uField = sizeof p_rBoxes.m_lNum[0];
    for (int i = 0; i < AO_DataSetManager::MAX_BOXES; ++i) {
        p_rBoxes.m_lNum[i][0] = '\0';
        p_rBoxes.m_lDenom[i][0] = '\0';
    }
    p_rBoxes.m_iDrawnCount = 0;
    p_rBoxes.m_iAttempts = 0;
    for (int& d : p_rBoxes.m_lDrawn) d = 0;

    char szNum[8];
    char szDenom[8];
    const int iTotal = p_rQ.m_iGreenApples + p_rQ.m_iRedApples;
    int iDenom = 0;
    if (SplitFraction(p_rQ.m_sCA_B, szNum, szDenom, sizeof szNum)) {
        iDenom = std::atoi(szDenom);
    } else {
        // No slash: the numerator alone, over every apple of the tree.
        DebugPrintf("AO_FillFractionBoxes: right fraction \"%s\" has no '/'; over %d\n", p_rQ.m_sCA_B, iTotal);
        str::cpy(szNum, sizeof szNum, p_rQ.m_sCA_B);
        iDenom = iTotal;
    }
    const int n = std::atoi(szNum);
    // A numerator that matches neither colour count asks for red. For 3 greens and 7 reds, "3/10"
    // asks for green and "7/10" for red.
    p_rBoxes.m_bAskGreen = n == p_rQ.m_iGreenApples;
    // As many greens as reds: the question's own colour decides.
    if (p_rBoxes.m_bAskGreen && n == p_rQ.m_iRedApples && IsRedType(p_rQ.m_sQuestionType)) p_rBoxes.m_bAskGreen = false;

    int iBoxes = p_rQ.m_iNumberOfOptionsB;
    if (iBoxes < 1) iBoxes = 1;
    if (iBoxes > AO_DataSetManager::MAX_BOXES) iBoxes = AO_DataSetManager::MAX_BOXES;
    p_rBoxes.m_iBoxes = iBoxes;
    int iWrong = p_rQ.m_iNumWA_B;
    if (iWrong > AO_DataSetManager::MAX_WRONG_FRACTIONS) iWrong = AO_DataSetManager::MAX_WRONG_FRACTIONS;

    int lPlaced[AO_DataSetManager::MAX_BOXES];
    int iFilled = 0;
    // With an empty list this loop is skipped and all boxes are made up. Every draw counts as an
    // attempt, including rejected ones, which is what ends the loop when the list holds nothing
    // usable.
    while (iFilled < iBoxes && iWrong > 0 && p_rBoxes.m_iAttempts < kMaxFillAttempts) {
        ++p_rBoxes.m_iAttempts;
        const int e = AO_DrawEntry(iWrong, p_rBoxes.m_lDrawn, p_rBoxes.m_iDrawnCount);
        DebugPrintf("\niWA_B_RndNum = %d\n", e - 1);
        char szWNum[8];
        char szWDenom[8];
        if (!SplitFraction(p_rQ.m_lWA_B[e - 1], szWNum, szWDenom, sizeof szWNum)) continue;
        const int w = std::atoi(szWNum);
        // Only numerators are compared: with "3/10" as the right fraction, a listed "3/5" is
        // rejected too.
        if (w == n) continue;
        bool bRepeat = false;
        // With two distinct wrong numerators for three boxes, the third stays open until attempt
        // 100, when a repeat is accepted.
        if (p_rBoxes.m_iAttempts <= kDistinctAttempts)
            for (int j = 0; j < iFilled && !bRepeat; ++j) bRepeat = lPlaced[j] == w;
        if (bRepeat) continue;
        lPlaced[iFilled] = w;
        str::cpy(p_rBoxes.m_lNum[iFilled], uField, szWNum);
        str::cpy(p_rBoxes.m_lDenom[iFilled], uField, szWDenom);
        ++iFilled;
    }
    if (iFilled < iBoxes)
        DebugPrintf("AO_FillFractionBoxes: \"%s\" gives too few wrong fractions; %d made up\n", p_rQ.m_sCA_B,
                    iBoxes - iFilled);
    // Made-up wrong fractions: the smallest numerators not used yet, over the
    // right denominator.
    for (int w = 0; iFilled < iBoxes; ++w) {
        bool bUsed = w == n;
        for (int j = 0; j < iFilled && !bUsed; ++j) bUsed = lPlaced[j] == w;
        if (bUsed) continue;
        lPlaced[iFilled] = w;
        str::print(p_rBoxes.m_lNum[iFilled], uField, "%d", w);
        str::print(p_rBoxes.m_lDenom[iFilled], uField, "%d", iDenom);
        ++iFilled;
    }

    // All boxes hold a wrong fraction by now, so the right one overwrites one of them. It is
    // printed from the parsed numbers, which gives plain digits; Fraction_CA_VO builds voice line
    // names from this text.
    p_rBoxes.m_iCorrectBox = std::rand() % iBoxes;
    str::print(p_rBoxes.m_lNum[p_rBoxes.m_iCorrectBox], uField, "%d", n);
    str::print(p_rBoxes.m_lDenom[p_rBoxes.m_iCorrectBox], uField, "%d", iDenom);
}

int AO_LessonForRecord(int p_iRecord)
{
    if (p_iRecord < 0 || p_iRecord > 5) return -1;
    return p_iRecord >= 4 ? 4 : p_iRecord;
}

void AO_AssessText(char* p_pOut, unsigned p_uSize, bool p_bSliderWrong, bool p_bFractionWrong)
{
    str::print(p_pOut, p_uSize, "Assess: slider=%s fraction=%s\n", p_bSliderWrong ? "WA" : "CA",
               p_bFractionWrong ? "WA" : "CA");
}

int AO_StepSublevel(int p_iSublevel, int p_iStep)
{
    // The sum is clamped and does not wrap: a step of 1 from 6 stays at 6.
    int i = p_iSublevel + p_iStep;
    if (i < 0) i = 0;
    if (i > AO_CURRICULUM_SUBLEVELS - 1) i = AO_CURRICULUM_SUBLEVELS - 1;
    return i;
}

}  // namespace zoq
