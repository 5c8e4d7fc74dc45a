/*
 * Decides what the balance scale asks and how its pieces are laid out, without touching the
 * screen. A sublevel name leads to a record number, the record to a question index, and the
 * question to a SetUp holding the target, the option slots and the shadows. No state is kept
 * between calls apart from that of rand(), so the same question can be laid out differently each
 * time. Bad indices and counts are replaced by usable ones or answered with -1.
 */
#include "BalanceRules.h"

#include <cstdlib>
#include <cstring>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"

namespace zoq {

// The position in this list is the sublevel's number. DataSetIndex relies on the same order, with
// its gaps at 4, 8 and 11 for "1.5", "3.1" and "3.4".
const char* const PF_Rules::kSublevelNames[kSublevelCount] = {"1.1", "1.2", "1.3", "1.4", "1.5", "2.1",
                                                              "2.2", "2.3", "3.1", "3.2", "3.3", "3.4"};

namespace {

using Value = PF_Rules::Value;
const Value kRulesZero = {0, 0, 0, 0};

bool NameIs(const char* p_szName, const char* p_szWanted)
{
    return str::icmp(p_szName, p_szWanted) == 0;
}

// Tested on the text because the parser would turn "-1" into an ordinary whole number.
bool IsNone(const char* p_szText)
{
    return std::strcmp(p_szText, "-1") == 0;
}

// The option values a question draws its distractors from.
struct Pool {
    Value values[PF_FractionAndIntMath::kMaxListValues];
    int count;

    // An empty pool gives zero, which also avoids a division by zero in the remainder.
    Value Draw() const { return count > 0 ? values[std::rand() % count] : kRulesZero; }

    // Draws until p_fits; after kMaxDraws the first fitting value in order,
    // or, when none fits, the last value drawn.
    template <typename Fits>
    Value DrawFitting(Fits p_fits, const char* p_szWhat) const
    {
        Value v = kRulesZero;
        for (int i = 0; i < PF_Rules::kMaxDraws; ++i) {
            v = Draw();
            if (p_fits(v)) return v;
        }
        // Random draws can miss a value that is rare in the list, so the list is searched in order
        // before giving up.
        for (int i = 0; i < count; ++i)
            if (p_fits(values[i])) return values[i];
        DebugPrintf("Balance scale: no option value fits the %s; one that repeats is used\n", p_szWhat);
        return v;
    }
};

}  // namespace

const char* PF_Rules::SublevelName(int p_iSublevel)
{
    if (p_iSublevel < 0 || p_iSublevel >= kSublevelCount) return "";
    return kSublevelNames[p_iSublevel];
}

// Most names map to their own number. The others draw: "1.5" gives 0 to 3, "3.1" gives 5 to 7 and
// "3.4" gives 9 or 10. Two calls with such a name can differ, so a caller that needs one set must
// keep the result. Null, empty and unknown names give 0.
int PF_Rules::DataSetIndex(const char* p_szName)
{
    if (p_szName == nullptr || p_szName[0] == '\0') return 0;
    static const char* const kDirect[] = {"1.1", "1.2", "1.3",   "1.4", nullptr, "2.1",
                                          "2.2", "2.3", nullptr, "3.2", "3.3",   nullptr};
    for (int i = 0; i < kSublevelCount; ++i)
        if (kDirect[i] != nullptr && NameIs(p_szName, kDirect[i])) return i;
    if (NameIs(p_szName, "1.5")) return std::rand() % 4;
    if (NameIs(p_szName, "3.1")) return std::rand() % 3 + 5;
    if (NameIs(p_szName, "3.4")) return std::rand() % 2 + 9;
    return 0;
}

// Records count only the nine names listed here, so the result is not interchangeable with
// DataSetIndex: "2.1" is record 4 but sublevel 5. Names that are not listed, "1.5" among them,
// give 0. The list has to follow the order of the sublevels in the data file.
int PF_Rules::RecordIndex(const char* p_szName)
{
    if (p_szName == nullptr) return 0;
    static const char* const kRecords[] = {"1.1", "1.2", "1.3", "1.4", "2.1", "2.2", "2.3", "3.2", "3.3"};
    for (int i = 0; i < static_cast<int>(sizeof(kRecords) / sizeof(kRecords[0])); ++i)
        if (NameIs(p_szName, kRecords[i])) return i;
    return 0;
}

// Leg 4 asks 2 questions, leg 7 asks 1 and every other leg 3.
int PF_Rules::QuestionsPerVisit(int p_iLeg)
{
    static const int kNumOfQuestions[] = {3, 2, 1};
    int index = 0;
    if (p_iLeg == 4) index = 1;
    if (p_iLeg == 7) index = 2;
    return kNumOfQuestions[index];
}

// Moves by two frames per call and stops exactly on the goal. From 49 towards 99 the scale passes
// 51, 53 and so on, and ends when 97 becomes 99; towards 0 the step from 1 to -1 is cut to 0.
int PF_Rules::StepScaleFrame(int p_iFrame, int p_iResult, bool& p_bEnded)
{
    p_bEnded = false;
    int frame = p_iFrame;
    if (p_iResult == 1) {
        frame -= 2;
        if (frame <= 0) {
            frame = 0;
            p_bEnded = true;
        }
    } else if (p_iResult == 2) {
        if (frame <= 98) frame += 2;
        if (frame > 98) {
            frame = kLastFrame;
            p_bEnded = true;
        }
    } else {
        // Close to level the frame jumps straight to 49: 54 becomes 52 and then 49. Stepping by
        // two from an even frame would otherwise swing between 48 and 50 and never end.
        if (frame > kBalancedFrame)
            frame = frame <= 53 ? kBalancedFrame : frame - 2;
        else if (frame < kBalancedFrame)
            frame = frame >= 46 ? kBalancedFrame : frame + 2;
        p_bEnded = frame == kBalancedFrame;
    }
    return frame;
}

int PF_Rules::UsableRecord(const PF_DataSetManager::PF_Sublevel* p_pSublevels, int p_iRecord)
{
    if (p_iRecord < 0 || p_iRecord >= PF_DataSetManager::kMaxSublevels) p_iRecord = 0;
    // Entries the loader left unfilled have a count of -1, so this test refuses them as well as
    // the empty ones.
    if (p_pSublevels[p_iRecord].question_count > 0) return p_iRecord;
    for (int i = 0; i < PF_DataSetManager::kMaxSublevels; ++i) {
        if (p_pSublevels[i].question_count > 0) {
            DebugPrintf("Balance scale: sublevel record %d holds no questions; record %d is asked instead\n", p_iRecord,
                        i);
            return i;
        }
    }
    DebugPrintf("Balance scale: the data set holds no questions\n");
    return -1;
}

int PF_Rules::QuestionIndex(const PF_DataSetManager::PF_Sublevel& p_rRecord, int p_iDraw)
{
    if (p_rRecord.question_count <= 0 || p_rRecord.first_question < 0) return -1;
    int n = p_iDraw;
    // A draw outside the record falls back to its first question. With first_question 25 and 10
    // questions, draw 3 gives index 27, while draws 0 and 11 both give 25.
    if (n < 1 || n > p_rRecord.question_count) n = 1;
    const int index = p_rRecord.first_question + n - 1;
    if (index >= PF_DataSetManager::kMaxQuestions) return -1;
    return index;
}

// Works out the right answers first, then fills up with distractors and last scatters everything
// over the option slots. The order matters, since each distractor is tested against the values
// already chosen.
void PF_Rules::SetUpQuestion(const PF_DataSetManager::PF_Question& p_rQuestion,
                             const PF_DataSetManager::PF_Sublevel& p_rRecord, SetUp& p_rOut)
{
    SetUp& o = p_rOut;
    std::memset(&o, 0, sizeof(o));
    // Limited again here because the counts serve as array bounds and as the divisor of a random
    // draw, and a cleared record holds -1.
    o.optionSlots = p_rRecord.max_option_slots;
    if (o.optionSlots < 1) o.optionSlots = 1;
    if (o.optionSlots > kOptionSlots) o.optionSlots = kOptionSlots;
    o.answerSlots = p_rRecord.max_answer_slots;
    if (o.answerSlots < 1) o.answerSlots = 1;
    if (o.answerSlots > kAnswerSlots) o.answerSlots = kAnswerSlots;
    o.firstSlotFixed = p_rRecord.bool_first_slot_fixed;

    Pool pool;
    pool.count = PF_FractionAndIntMath::OptionsListToMathArray(pool.values, p_rQuestion.range_of_options,
                                                               PF_FractionAndIntMath::kMaxListValues);
    if (pool.count == 0) DebugPrintf("Balance scale: a question has no option values; 0 is offered\n");

    const Value t = PF_FractionAndIntMath::StrToFractionMathFormat(p_rQuestion.target_value);
    Value v1 = PF_FractionAndIntMath::StrToFractionMathFormat(p_rQuestion.correct_answer_1);
    o.target = t;
    o.numAnswersNeeded = 1;

    Value v2;
    const bool hasSecond = !IsNone(p_rQuestion.correct_answer_2);
    if (hasSecond) {
        v2 = PF_FractionAndIntMath::StrToFractionMathFormat(p_rQuestion.correct_answer_2);
        ++o.numAnswersNeeded;
    } else {
        v2 =
            pool.DrawFitting([&](const Value& v) { return v.whole != v1.whole && v.whole != t.whole; }, "second value");
    }
    // Read from the text again, as v2 may be a distractor by now. This also has to happen before
    // v1 is replaced further down, so that answers 5 and 3 give the tutorial 5, 3 and 8.
    const Value addend2 = PF_FractionAndIntMath::StrToFractionMathFormat(p_rQuestion.correct_answer_2);
    o.numForTutorial[0] = v1.whole;
    o.numForTutorial[1] = addend2.whole;
    o.numForTutorial[2] = o.numForTutorial[0] + o.numForTutorial[1];
    o.wholeNumberSum = v1.fraction == 0 && addend2.fraction == 0;

    Value v3 = kRulesZero;
    const bool hasThird = !IsNone(p_rQuestion.correct_answer_3);
    if (hasThird) {
        v3 = PF_FractionAndIntMath::StrToFractionMathFormat(p_rQuestion.correct_answer_3);
        ++o.numAnswersNeeded;
    } else {
        bool found = false;
        for (int i = 0; i < kMaxDraws && !found; ++i) {
            v3 = pool.Draw();
            // The last test keeps out a value that would reach the target together with v2: with
            // target 8 and v2 at 3, a 5 is refused.
            found =
                v3.whole != v1.whole && v3.whole != v2.whole && v3.whole != t.whole && v3.whole != t.whole - v2.whole;
        }
        // After the draws the value at position 2 stands without a test (the
        // last value when the list is shorter).
        if (!found) v3 = pool.count > 2 ? pool.values[2] : (pool.count > 0 ? pool.values[pool.count - 1] : kRulesZero);
    }

    // The first answer already lies on the scale, so it is kept apart and a distractor takes its
    // place among the options. For target 8 with answers 5 and 3, fixedAnswer is 5 and one answer
    // is still needed.
    if (o.firstSlotFixed) {
        o.fixedAnswer = v1;
        const int fixedWhole = std::atoi(p_rQuestion.correct_answer_1);
        v1 = pool.DrawFitting(
            [&](const Value& v) {
                return v.whole != fixedWhole && v.whole != v2.whole && v.whole != v3.whole && v.whole != t.whole;
            },
            "replacement of the fixed answer");
        --o.numAnswersNeeded;
    }
    // Drawn without a test, so it may repeat any of the other values.
    const Value v4 = pool.Draw();

    // The values the child needs go first, so a row with fewer slots than
    // values drops distractors, never a needed answer.
    Value order[4];
    if (o.firstSlotFixed) {
        order[0] = v2;
        order[1] = v3;
        order[2] = v1;
    } else {
        order[0] = v1;
        order[1] = v2;
        order[2] = v3;
    }
    order[3] = v4;
    // The limit of draws is shared by all four values, not given to each. Once it is used up, the
    // remaining values take the first free slots in order, so the loop always ends.
    int draws = 0;
    for (int i = 0; i < 4; ++i) {
        int slot = -1;
        while (draws < kMaxSlotDraws && slot < 0) {
            ++draws;
            const int s = std::rand() % o.optionSlots;
            if (!o.optionUsed[s]) slot = s;
        }
        for (int s = 0; slot < 0 && s < o.optionSlots; ++s)
            if (!o.optionUsed[s]) slot = s;
        if (slot < 0) break;  // every slot taken: the rest are dropped
        o.optionUsed[slot] = true;
        o.options[slot] = order[i];
    }

    // The fixed answer needs a shadow too, so it is added back. One answer uses the middle shadow,
    // two use entries 0 and 2, and three use 0, 2 and 4.
    const int shown = o.numAnswersNeeded + (o.firstSlotFixed ? 1 : 0);
    o.shadow[2] = true;
    if (shown >= 2) o.shadow[0] = true;
    if (shown >= 3) o.shadow[4] = true;
}

}  // namespace zoq
