/*
 * Turns the data set's XML into two flat arrays that the caller owns, one of questions and one of
 * sublevels. The arrays are emptied first and then filled in file order, with the questions of one
 * sublevel lying side by side so that its record needs only a start and a count. Settings a
 * sublevel leaves out are taken from the one before it. Faulty entries are corrected or skipped
 * with a log line, so one bad entry does not stop the load.
 */
#include "BalanceDataSet.h"

#include <cstring>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

const char* const PF_DataSetManager::kFileName = "minigame_data/pre_flight_dataset.xml";

namespace {

// These match PF_Rules::kOptionSlots and PF_Rules::kAnswerSlots, the sizes of the arrays a
// question is later laid out in.
const int kMaxOptionSlots = 4;
const int kMaxAnswerSlots = 3;

// Copies at most size - 1 characters; longer texts are cut.
template <size_t N>
void CopyText(char (&p_dest)[N], const char* p_szSrc)
{
    // A null source gives an empty text. N comes from the destination array itself, so
    // sublevel_index, with its 5 bytes, keeps up to 4 characters.
    str::cpy(p_dest, N, p_szSrc ? p_szSrc : "");
}

// Brings a slot count into 1..p_iMax and logs the change: with a maximum of 4, 0 becomes 1 and 7
// becomes 4.
int ClampSlots(int p_iValue, int p_iMax, const char* p_szWhat, const char* p_szSublevel)
{
    if (p_iValue >= 1 && p_iValue <= p_iMax) return p_iValue;
    const int fixed = p_iValue < 1 ? 1 : p_iMax;
    DebugPrintf("Balance data set: sublevel '%s' has %s %d; using %d\n", p_szSublevel, p_szWhat, p_iValue, fixed);
    return fixed;
}

}  // namespace

// Both arrays must have their full size, kMaxQuestions and kMaxSublevels, as every entry is
// written. Either pointer may be null and is then passed over.
void PF_DataSetManager::Clear(PF_Question* p_pQuestions, PF_Sublevel* p_pSublevels)
{
    for (int i = 0; p_pQuestions && i < kMaxQuestions; ++i) {
        PF_Question& q = p_pQuestions[i];
        // Zeroing comes before the -1 values, which it would otherwise wipe out.
        std::memset(&q, 0, sizeof(q));
        q.max_answer_slots = -1;
        q.max_option_slots = -1;
    }
    for (int i = 0; p_pSublevels && i < kMaxSublevels; ++i) {
        PF_Sublevel& s = p_pSublevels[i];
        std::memset(&s, 0, sizeof(s));
        s.max_answer_slots = -1;
        s.max_option_slots = -1;
        s.first_question = -1;
        s.question_count = -1;
    }
}

void PF_DataSetManager::LoadPreFlightDataSet(PF_Question* p_pQuestions, PF_Sublevel* p_pSublevels)
{
    // Clearing comes first because LoadFromElement writes only the entries it fills; those behind
    // them keep the -1 counts that mark them as unused.
    Clear(p_pQuestions, p_pSublevels);
    xml::Document doc(kFileName, false);
    const xml::Element* root = doc.GetRoot();
    // The reader puts the file under an artificial top element; the file's
    // own top element is its first child.
    const xml::Element* top = root ? root->IterateChildren(nullptr) : nullptr;
    if (top == nullptr) {
        DebugPrintf("Balance data set: cannot read %s\n", kFileName);
        return;
    }
    LoadFromElement(top, p_pQuestions, p_pSublevels);
}

// Walks the sublevels once and fills both arrays as it goes. It returns 0 and stores nothing when
// a pointer is null or the first child is not a sublevel.
int PF_DataSetManager::LoadFromElement(const xml::Element* p_pTop, PF_Question* p_pQuestions, PF_Sublevel* p_pSublevels)
{
    if (p_pTop == nullptr || p_pQuestions == nullptr || p_pSublevels == nullptr) return 0;
    const xml::Element* first = p_pTop->IterateChildren(nullptr);
    if (first == nullptr || first->GetName() == nullptr || str::icmp(first->GetName(), "sublevel") != 0) return 0;

    // Counts questions over the whole file, not per sublevel, and is the next free place in
    // p_pQuestions.
    int question = 0;
    int sublevels = 0;
    bool fixed = false;
    // These live outside the loop so that they carry over. Starting at 0, they make a first
    // sublevel without slot counts fall back to 1 with a log line.
    int answerSlots = 0;
    int optionSlots = 0;
    const char* range = nullptr;
    for (const xml::Element* sub = first; sub; sub = p_pTop->IterateChildren(sub)) {
        if (sublevels >= kMaxSublevels) {
            DebugPrintf("Balance data set: more than %d sublevels; the rest are left out\n", kMaxSublevels);
            break;
        }
        const char* name = sub->GetAttribute("sublevel_index");
        if (name == nullptr) {
            DebugPrintf("Balance data set: sublevel %d has no sublevel_index\n", sublevels + 1);
            name = "";
        }
        // The sublevel's own settings replace those carried from the one before.
        if (const char* v = sub->GetAttribute("bool_first_slot_fixed")) fixed = str::toBool(v);
        if (const char* v = sub->GetAttribute("max_answer_slots")) answerSlots = str::toInt(v);
        if (const char* v = sub->GetAttribute("max_option_slots")) optionSlots = str::toInt(v);
        if (const char* v = sub->GetAttribute("range_of_options")) range = v;
        // The corrected value is stored back into the carried variable, so a later sublevel that
        // inherits it is not logged again.
        answerSlots = ClampSlots(answerSlots, kMaxAnswerSlots, "max_answer_slots", name);
        optionSlots = ClampSlots(optionSlots, kMaxOptionSlots, "max_option_slots", name);
        if (range == nullptr) {
            DebugPrintf("Balance data set: sublevel '%s' has no range_of_options\n", name);
            range = "";
        }

        // If the first sublevel stored 25 questions, the second starts at index 25. Skipped
        // questions take no index, so the run has no gaps.
        const int firstQuestion = question;
        int count = 0;
        for (const xml::Element* child = sub->IterateChildren(nullptr); child; child = sub->IterateChildren(child)) {
            if (child->GetName() == nullptr || str::icmp(child->GetName(), "question") != 0) continue;
            const char* target = child->GetAttribute("target_value");
            const char* a1 = child->GetAttribute("correct_answer_1");
            const char* a2 = child->GetAttribute("correct_answer_2");
            const char* a3 = child->GetAttribute("correct_answer_3");
            // All three answers must be present, even for a question that needs fewer; an unneeded
            // second or third answer is written as "-1", which PF_Rules::SetUpQuestion looks for.
            if (!target || !a1 || !a2 || !a3) {
                DebugPrintf("Balance data set: a question of sublevel '%s' lacks a value; skipped\n", name);
                continue;
            }
            if (question >= kMaxQuestions) {
                DebugPrintf("Balance data set: more than %d questions; the rest are left out\n", kMaxQuestions);
                // Leaves only the question loop. The sublevel is still recorded below with the
                // questions it got so far.
                break;
            }
            PF_Question& q = p_pQuestions[question];
            CopyText(q.sublevel_index, name);
            q.max_answer_slots = answerSlots;
            q.max_option_slots = optionSlots;
            CopyText(q.target_value, target);
            CopyText(q.correct_answer_1, a1);
            CopyText(q.correct_answer_2, a2);
            CopyText(q.correct_answer_3, a3);
            CopyText(q.range_of_options, range);
            ++question;
            ++count;
        }
        if (count == 0) DebugPrintf("Balance data set: sublevel '%s' has no questions\n", name);

        // A sublevel without questions is stored too, so that record numbers keep following the
        // file order. PF_Rules::UsableRecord passes over such records by their count.
        PF_Sublevel& s = p_pSublevels[sublevels++];
        CopyText(s.sublevel_index, name);
        s.bool_first_slot_fixed = fixed;
        s.max_answer_slots = answerSlots;
        s.max_option_slots = optionSlots;
        CopyText(s.range_of_options, range);
        s.first_question = firstQuestion;
        s.question_count = count;
    }
    return sublevels;
}

}  // namespace zoq
