/*
 * Fills two caller-owned arrays from the word-problem XML: questions packed one after another, and
 * one record per sublevel that marks its run of questions by first index and count. LoadDataSet
 * hands the parsed top element to LoadFromElement, which clears both arrays and then walks
 * sublevels, questions and answers in file order. Each equation goes through WP_ParseEquation; an
 * invalid one costs the answer, or the whole question when it comes first. No state is kept here,
 * and the arrays must hold MAX_QUESTIONS and MAX_SUBLEVELS entries.
 */
#include "WP_DataSetManager.h"

#include "WP_Rules.h"
#include "ZUL_DebugPrintf.h"
#include "minigames/DataSetFile.h"
#include "ZUL_String.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

const char* const WP_DataSetManager::DATASET_FILE = "minigame_data/word_problem_dataset.xml";

namespace {

// Copies an attribute's text into a field, cut to the field; absent gives ""
// and a log line.
void CopyAttr(const xml::Element* p_pEl, const char* p_szName, char* p_pDest, unsigned p_uSize, int p_iQuestion)
{
    const char* sz = p_pEl->GetAttribute(p_szName);
    if (sz == nullptr) DebugPrintf("WP_DataSetManager: an answer of question %d has no %s\n", p_iQuestion, p_szName);
    str::cpy(p_pDest, p_uSize, sz ? sz : "");
}

}  // namespace

void WP_DataSetManager::ClearQuestion(WP_Question& p_rQuestion)
{
    p_rQuestion.m_sSublevelIndex[0] = '\0';
    for (int i = 0; i < MAX_ANSWERS; ++i) {
        p_rQuestion.m_lEquations[i][0] = '\0';
        p_rQuestion.m_lDescriptions[i][0] = '\0';
        p_rQuestion.m_lFirstPileColors[i][0] = '\0';
        p_rQuestion.m_lSecondPileColors[i][0] = '\0';
    }
    p_rQuestion.m_iLastAnswerIndex = 0;
}

// -1 marks a record that no sublevel has filled, while a loaded sublevel without questions has a
// count of 0. WP_UsableRecord treats both as empty.
void WP_DataSetManager::ClearSublevel(WP_Sublevel& p_rSublevel)
{
    p_rSublevel.m_sSublevelIndex[0] = '\0';
    p_rSublevel.m_iFirstQuestion = -1;
    p_rSublevel.m_iNumQuestions = -1;
}

void WP_DataSetManager::LoadDataSet(WP_Question* p_pQuestions, WP_Sublevel* p_pSublevels)
{
    LoadDataSetFile(DATASET_FILE, "WP_DataSetManager",
                    [&](const xml::Element* p_pTop) { LoadFromElement(p_pTop, p_pQuestions, p_pSublevels); });
}

void WP_DataSetManager::LoadFromElement(const xml::Element* p_pTop, WP_Question* p_pQuestions,
                                        WP_Sublevel* p_pSublevels)
{
    if (p_pQuestions == nullptr || p_pSublevels == nullptr) return;
    // Clearing comes before the null check on the element, so a null element leaves empty records
    // rather than those of an earlier load.
    for (int i = 0; i < MAX_QUESTIONS; ++i) ClearQuestion(p_pQuestions[i]);
    for (int i = 0; i < MAX_SUBLEVELS; ++i) ClearSublevel(p_pSublevels[i]);
    if (p_pTop == nullptr) return;

    const xml::Element* pFirst = p_pTop->IterateChildren(nullptr);
    // Only the first child's name is checked; the children after it are read as sublevels whatever
    // they are called.
    if (pFirst == nullptr || str::icmp(pFirst->GetName(), "sublevel") != 0) {
        DebugPrintf("WP_DataSetManager: the first element is not a sublevel; nothing loaded\n");
        return;
    }

    int q = 0;
    int s = 0;
    // Set once the question array is full. Later sublevels still get their record, with first
    // question 300 and a count of 0, and the log line is written once.
    bool bFull = false;
    for (const xml::Element* pSub = pFirst; pSub != nullptr; pSub = p_pTop->IterateChildren(pSub)) {
        if (s >= MAX_SUBLEVELS) {
            DebugPrintf("WP_DataSetManager: more than %d sublevels; the rest are left out\n", MAX_SUBLEVELS);
            break;
        }
        WP_Sublevel& rSub = p_pSublevels[s];
        if (pSub->GetAttribute("sublevel_index") == nullptr)
            DebugPrintf("WP_DataSetManager: sublevel %d has no sublevel_index\n", s);
        const char* szName = pSub->GetAttribute("sublevel_index");
        str::cpy(rSub.m_sSublevelIndex, sizeof rSub.m_sSublevelIndex, szName ? szName : "");
        rSub.m_iFirstQuestion = q;
        int c = 0;
        for (const xml::Element* pQ = pSub->IterateChildren(nullptr, "question"); pQ != nullptr && !bFull;
             pQ = pSub->IterateChildren(pQ, "question")) {
            if (q >= MAX_QUESTIONS) {
                DebugPrintf("WP_DataSetManager: more than %d questions; the rest are left out\n", MAX_QUESTIONS);
                bFull = true;
                break;
            }
            if (c >= MAX_SUBLEVEL_QUESTIONS) {
                DebugPrintf("WP_DataSetManager: sublevel %s has more than %d questions; the rest are left out\n",
                            rSub.m_sSublevelIndex, MAX_SUBLEVEL_QUESTIONS);
                break;
            }
            // Slot q is claimed only by the ++q at the end, so a skipped question leaves it to the
            // next one and the array has no gaps.
            WP_Question& r = p_pQuestions[q];
            ClearQuestion(r);
            int n = 0;
            bool bSkip = false;
            for (const xml::Element* pA = pQ->IterateChildren(nullptr, "answer"); pA != nullptr;
                 pA = pQ->IterateChildren(pA, "answer")) {
                if (n >= MAX_ANSWERS) {
                    DebugPrintf("WP_DataSetManager: question %d has more than %d answers; the rest are left out\n", q,
                                MAX_ANSWERS);
                    break;
                }
                CopyAttr(pA, "equation", r.m_lEquations[n], TEXT_SIZE, q);
                WP_Equation eq = WP_ParseEquation(r.m_lEquations[n]);
                if (!eq.m_bValid) {
                    DebugPrintf("WP_DataSetManager: question %d answer \"%s\" has no operator or \"=\"; %s\n", q,
                                r.m_lEquations[n], n == 0 ? "question skipped" : "answer left out");
                    r.m_lEquations[n][0] = '\0';
                    // Answer 0 is the right one, as WP_PlaceAnswers assumes. If it fails, the
                    // question must go, since the next answer would otherwise move into slot 0 and
                    // count as right.
                    if (n == 0) {
                        bSkip = true;
                        break;
                    }
                    // n stays as it is, so the next answer overwrites this slot and the usable
                    // ones stay contiguous.
                    continue;
                }
                CopyAttr(pA, "description", r.m_lDescriptions[n], TEXT_SIZE, q);
                CopyAttr(pA, "first_pile_colors", r.m_lFirstPileColors[n], TEXT_SIZE, q);
                CopyAttr(pA, "second_pile_colors", r.m_lSecondPileColors[n], TEXT_SIZE, q);
                ++n;
            }
            if (!bSkip && n < MIN_ANSWERS) {
                DebugPrintf("WP_DataSetManager: question %d has %d usable answers (3 needed); skipped\n", q, n);
                bSkip = true;
            }
            if (bSkip) {
                ClearQuestion(r);
                continue;
            }
            str::cpy(r.m_sSublevelIndex, sizeof r.m_sSublevelIndex, rSub.m_sSublevelIndex);
            // This is also the number of wrong answers: five usable answers give 4, and the wrong
            // ones are 1 to 4.
            r.m_iLastAnswerIndex = n - 1;
            ++q;
            ++c;
        }
        // Skipped questions are not counted. With 40 and 35 questions kept, the second record
        // starts at 40 and the third at 75.
        rSub.m_iNumQuestions = c;
        ++s;
    }
}

}  // namespace zoq
