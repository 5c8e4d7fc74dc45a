/*
 * Fills the caller's question and sublevel arrays from the apple orchard data file. The questions
 * of all sublevels lie in one flat array, and each sublevel holds the index of its first question
 * and their count. LoadDataSet opens the file and LoadFromElement does the work: it empties both
 * arrays, then copies texts and numbers into fixed fields, so nothing points into the document
 * once it is gone. Counts outside the limits are brought within them, and the question is kept.
 */
#include "AO_DataSetManager.h"

#include "ZUL_DebugPrintf.h"
#include "minigames/DataSetFile.h"
#include "ZUL_String.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

const char* const AO_DataSetManager::DATASET_FILE = "minigame_data/apple_orchard_dataset.xml";

namespace {

// Copies an attribute's text into a field, cut to the field; absent gives "".
void CopyAttr(const xml::Element* p_pEl, const char* p_szName, char* p_pDest, unsigned p_uSize)
{
    const char* sz = p_pEl->GetAttribute(p_szName);
    str::cpy(p_pDest, p_uSize, sz ? sz : "");
}

int IntAttr(const xml::Element* p_pEl, const char* p_szName)
{
    const char* sz = p_pEl->GetAttribute(p_szName);
    return sz ? str::toInt(sz) : 0;
}

}  // namespace

// A cleared question has an empty m_sNumWords, while a loaded one holds at least "0" there.
void AO_DataSetManager::ClearQuestion(AO_Question& p_rQuestion)
{
    p_rQuestion.m_sSublevelIndex[0] = '\0';
    p_rQuestion.m_iNumberOfOptionsB = 0;
    p_rQuestion.m_iGreenApples = 0;
    p_rQuestion.m_iRedApples = 0;
    p_rQuestion.m_sQuestionType[0] = '\0';
    for (AO_SliderOption& option : p_rQuestion.m_lSliderOptions) {
        for (char* word : option.m_lWords) word[0] = '\0';
        option.m_sNumWords[0] = '\0';
    }
    p_rQuestion.m_sCA_A[0] = '\0';
    p_rQuestion.m_sCA_B[0] = '\0';
    for (char* entry : p_rQuestion.m_lWA_B) entry[0] = '\0';
    p_rQuestion.m_iNumWA_B = 0;
}

void AO_DataSetManager::ClearSublevel(AO_Sublevel& p_rSublevel)
{
    p_rSublevel.m_sSublevelIndex[0] = '\0';
    // -1 marks a slot that was not loaded; a loaded sublevel without questions has a count of 0.
    p_rSublevel.m_iFirstQuestion = -1;
    p_rSublevel.m_iNumQuestions = -1;
}

// Writes the comma-separated entries into rows of p_uEntrySize bytes and returns how many rows are
// filled. "a,,b" gives three entries with an empty one in the middle, and "a," gives two, the
// second empty.
int AO_DataSetManager::SplitList(const char* p_szValue, char* p_pEntries, unsigned p_uEntrySize, int p_iMax)
{
    if (p_szValue == nullptr) return 0;
    // Trim the whole value: leading control characters and blanks, trailing
    // characters below '!'. Blanks inside the list are kept.
    const char* pBegin = p_szValue;
    while (*pBegin >= 1 && *pBegin <= 32) ++pBegin;
    // The cast in the loop below keeps bytes above 127, which a signed char would make negative
    // and so trim.
    const char* pEnd = pBegin + str::len(pBegin);
    while (pEnd > pBegin && static_cast<unsigned char>(pEnd[-1]) < '!') --pEnd;
    if (pEnd == pBegin) return 0;

    int iItems = 0;
    const char* pItem = pBegin;
    for (;;) {
        const char* pComma = pItem;
        while (pComma < pEnd && *pComma != ',') ++pComma;
        if (iItems < p_iMax) {
            char* pDest = p_pEntries + static_cast<unsigned>(iItems) * p_uEntrySize;
            unsigned uLen = static_cast<unsigned>(pComma - pItem);
            // One byte is kept for the terminator: ten characters in rows of 8 keep 7.
            if (uLen >= p_uEntrySize) uLen = p_uEntrySize - 1;
            for (unsigned i = 0; i < uLen; ++i) pDest[i] = pItem[i];
            pDest[uLen] = '\0';
        }
        // Counting goes on past p_iMax, without writing, so that the log can give the full number.
        ++iItems;
        if (pComma >= pEnd) break;
        pItem = pComma + 1;
    }
    if (iItems > p_iMax) {
        DebugPrintf("AO_DataSetManager: list \"%s\" has %d entries; the first %d are kept\n", p_szValue, iItems,
                    p_iMax);
        iItems = p_iMax;
    }
    return iItems;
}

void AO_DataSetManager::LoadDataSet(AO_Question* p_pQuestions, AO_Sublevel* p_pSublevels)
{
    LoadDataSetFile(DATASET_FILE, "AO_DataSetManager",
                    [&](const xml::Element* p_pTop) { LoadFromElement(p_pTop, p_pQuestions, p_pSublevels); });
}

void AO_DataSetManager::LoadFromElement(const xml::Element* p_pTop, AO_Question* p_pQuestions,
                                        AO_Sublevel* p_pSublevels)
{
    if (p_pQuestions == nullptr || p_pSublevels == nullptr) return;
    // Cleared before the early returns below, so that a file without usable content leaves an
    // empty data set and no old questions. The arrays must have room for MAX_QUESTIONS and
    // MAX_SUBLEVELS.
    for (int i = 0; i < MAX_QUESTIONS; ++i) ClearQuestion(p_pQuestions[i]);
    for (int i = 0; i < MAX_SUBLEVELS; ++i) ClearSublevel(p_pSublevels[i]);
    if (p_pTop == nullptr) return;

    const xml::Element* pFirst = p_pTop->IterateChildren(nullptr);
    // Only the first element's name is checked; its siblings are read as sublevels whatever they
    // are called.
    if (pFirst == nullptr || str::icmp(pFirst->GetName(), "sublevel") != 0) {
        DebugPrintf("AO_DataSetManager: the first element is not a sublevel; nothing loaded\n");
        return;
    }

    int q = 0;
    int s = 0;
    for (const xml::Element* pSub = pFirst; pSub != nullptr; pSub = p_pTop->IterateChildren(pSub)) {
        if (s >= MAX_SUBLEVELS) {
            DebugPrintf("AO_DataSetManager: more than %d sublevels; the rest are left out\n", MAX_SUBLEVELS);
            break;
        }
        AO_Sublevel& rSub = p_pSublevels[s];
        CopyAttr(pSub, "sublevel_index", rSub.m_sSublevelIndex, sizeof rSub.m_sSublevelIndex);
        int iBoxes = IntAttr(pSub, "number_of_options_B");
        // An absent attribute reads as 0 and so takes DEFAULT_BOXES.
        if (iBoxes < 1 || iBoxes > MAX_BOXES) {
            const int iUsed = iBoxes < 1 ? DEFAULT_BOXES : MAX_BOXES;
            DebugPrintf("AO_DataSetManager: sublevel %s offers %d fraction boxes; %d are used\n", rSub.m_sSublevelIndex,
                        iBoxes, iUsed);
            iBoxes = iUsed;
        }
        // q runs on across sublevels: two with 3 and 4 questions start at 0 and 3. Once the
        // question array is full, later sublevels start at MAX_QUESTIONS with a count of 0, so
        // check the count before using the index.
        rSub.m_iFirstQuestion = q;
        int c = 0;
        for (const xml::Element* pQ = pSub->IterateChildren(nullptr, "question"); pQ != nullptr;
             pQ = pSub->IterateChildren(pQ, "question")) {
            if (q >= MAX_QUESTIONS) {
                DebugPrintf("AO_DataSetManager: more than %d questions; the rest are left out\n", MAX_QUESTIONS);
                break;
            }
            AO_Question& r = p_pQuestions[q];
            ClearQuestion(r);
            r.m_iGreenApples = IntAttr(pQ, "green");
            r.m_iRedApples = IntAttr(pQ, "red");
            // The tree has ten places: counts are kept within them.
            if (r.m_iGreenApples < 0) r.m_iGreenApples = 0;
            if (r.m_iRedApples < 0) r.m_iRedApples = 0;
            if (r.m_iGreenApples > MAX_APPLES) r.m_iGreenApples = MAX_APPLES;
            // Green is settled first and red gets what is left: with ten places, green 7 and red 5
            // become 7 and 3. Negative counts had to go before this, as green -2 would leave room
            // for 12 red.
            if (r.m_iRedApples > MAX_APPLES - r.m_iGreenApples) {
                DebugPrintf("AO_DataSetManager: question %d has more than %d apples; red cut to %d\n", q, MAX_APPLES,
                            MAX_APPLES - r.m_iGreenApples);
                r.m_iRedApples = MAX_APPLES - r.m_iGreenApples;
            }
            if (pQ->GetAttribute("question_type") == nullptr)
                DebugPrintf("AO_DataSetManager: question %d has no question_type\n", q);
            CopyAttr(pQ, "question_type", r.m_sQuestionType, sizeof r.m_sQuestionType);
            CopyAttr(pQ, "ca_a", r.m_sCA_A, sizeof r.m_sCA_A);
            for (int k = 0; k < SLIDER_POSITIONS; ++k) {
                char szName[16];
                str::print(szName, sizeof szName, "slider_%d", k + 1);
                const char* szValue = pQ->GetAttribute(szName);
                if (szValue == nullptr) DebugPrintf("AO_DataSetManager: question %d has no %s; hidden\n", q, szName);
                AO_SliderOption& rOpt = r.m_lSliderOptions[k];
                // The rows of m_lWords lie back to back, so SplitList can fill them as one block.
                // A null value gives 0 entries.
                const int n = SplitList(szValue, &rOpt.m_lWords[0][0], sizeof rOpt.m_lWords[0], MAX_SLIDER_WORDS);
                str::print(rOpt.m_sNumWords, sizeof rOpt.m_sNumWords, "%d", n);
            }
            CopyAttr(pQ, "ca_b", r.m_sCA_B, sizeof r.m_sCA_B);
            const char* szWrong = pQ->GetAttribute("wa_b");
            int n = SplitList(szWrong, &r.m_lWA_B[0][0], sizeof r.m_lWA_B[0], MAX_WRONG_FRACTIONS);
            // Entry 0 is still the empty text that ClearQuestion left, so a count of 1 is valid.
            if (n == 0) n = 1;  // absent or empty: one empty entry
            r.m_iNumWA_B = n;
            str::cpy(r.m_sSublevelIndex, sizeof r.m_sSublevelIndex, rSub.m_sSublevelIndex);
            r.m_iNumberOfOptionsB = iBoxes;
            ++q;
            ++c;
        }
        rSub.m_iNumQuestions = c;
        ++s;
    }
}

}  // namespace zoq
