// Data-set bytes are read into the game's arrays; then, for every sublevel
// name, a question is drawn and set up and its answer judged: every index
// stays inside the arrays and every draw ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzDataSet.h"
#include "minigames/balance_scale/BalanceRules.h"

namespace {

using zoq::PF_DataSetManager;
using zoq::PF_FractionAndIntMath;
using zoq::PF_Rules;

// Loads the input into two static arrays, then follows each sublevel name through the rules: name
// to data set, to record, to question, to set-up, to judged answer. A result outside its range
// aborts, which the fuzzer reports as a crash. The arrays outlive a run, so they are cleared
// before each load, and the input's size seeds rand so that the same bytes repeat the same draws.
PF_DataSetManager::PF_Question s_aQuestions[PF_DataSetManager::kMaxQuestions];
PF_DataSetManager::PF_Sublevel s_aSublevels[PF_DataSetManager::kMaxSublevels];

void CheckTerminated(const char* p_szText, size_t p_uSize)
{
    // memchr stops at the buffer's size, where strlen would run on past an unterminated text.
    if (std::memchr(p_szText, '\0', p_uSize) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzsupport::ReadyRulesHeap();
    if (p_uSize > 64 * 1024) return 0;
    PF_DataSetManager::Clear(s_aQuestions, s_aSublevels);
    int loaded = 0;
    fuzzsupport::LoadTopElement(p_pData, p_uSize, [&](const xml::Element* p_pTop) {
        loaded = PF_DataSetManager::LoadFromElement(p_pTop, s_aQuestions, s_aSublevels);
    });
    if (loaded < 0 || loaded > PF_DataSetManager::kMaxSublevels) std::abort();
    for (const PF_DataSetManager::PF_Sublevel& s : s_aSublevels) {
        CheckTerminated(s.sublevel_index, sizeof(s.sublevel_index));
        CheckTerminated(s.range_of_options, sizeof(s.range_of_options));
        if (s.question_count > 0 &&
            (s.first_question < 0 || s.first_question + s.question_count > PF_DataSetManager::kMaxQuestions))
            std::abort();
    }
    std::srand(static_cast<unsigned>(p_uSize));
    // Goes one past each end of the valid range; even those names must map to a valid data set
    // below.
    for (int n = -1; n <= PF_Rules::kSublevelCount; ++n) {
        const char* name = PF_Rules::SublevelName(n);
        const int set = PF_Rules::DataSetIndex(name);
        if (set < 0 || set >= PF_Rules::kSublevelCount) std::abort();
        const int record = PF_Rules::UsableRecord(s_aSublevels, PF_Rules::RecordIndex(PF_Rules::SublevelName(set)));
        if (record < -1 || record >= PF_DataSetManager::kMaxSublevels) std::abort();
        if (record < 0) continue;
        const PF_DataSetManager::PF_Sublevel& rec = s_aSublevels[record];
        // Draws from 0 to question_count + 1: with 5 questions, 5 and 6 lie past the last one. The
        // + 2 also keeps the divisor above zero for an empty record.
        const int draw = std::rand() % (rec.question_count + 2);
        const int q = PF_Rules::QuestionIndex(rec, draw);
        if (q < -1 || q >= PF_DataSetManager::kMaxQuestions) std::abort();
        if (q < 0) continue;
        PF_Rules::SetUp s;
        PF_Rules::SetUpQuestion(s_aQuestions[q], rec, s);
        if (s.optionSlots < 1 || s.optionSlots > 4 || s.answerSlots < 1 || s.answerSlots > 3) std::abort();
        // Judge whatever the set-up offered, in every filled-slot pattern.
        for (int mask = 0; mask < 8; ++mask) {
            const int filled[3] = {mask & 1, (mask >> 1) & 1, (mask >> 2) & 1};
            // -9 lies outside the accepted 0 to 2, so a verdict that was never written aborts too.
            int result[2] = {-9, -9};
            char answer[PF_FractionAndIntMath::kAnswerTextSize];
            PF_FractionAndIntMath::CheckAnswerValuesAndCompute(result, filled, s.target, s.options, answer);
            if (result[1] < 0 || result[1] > 2) std::abort();
            CheckTerminated(answer, sizeof(answer));
        }
        char value[16];
        // The text is not compared; the call is here to run the formatter on every option.
        for (const auto& v : s.options) PF_FractionAndIntMath::FormatValue(value, sizeof(value), v);
    }
    return 0;
}
