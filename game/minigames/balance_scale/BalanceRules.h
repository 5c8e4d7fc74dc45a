#ifndef GAME_MINIGAMES_BALANCE_SCALE_BALANCERULES_H
#define GAME_MINIGAMES_BALANCE_SCALE_BALANCERULES_H

#include "BalanceDataSet.h"
#include "FractionMath.h"

namespace zoq {

// The rules of the balance scale that need no screen: which questions a
// sublevel asks, how a question is set up, how many a visit asks and how the
// scale steps towards its goal.
class PF_Rules {
public:
    using Value = PF_FractionAndIntMath::MATH_MixedNumber;

    static constexpr int kSublevelCount = 12;
    static const char* const kSublevelNames[kSublevelCount];
    static constexpr int kOptionSlots = 4;
    static constexpr int kAnswerSlots = 3;
    static constexpr int kShadows = 5;
    static constexpr int kBalancedFrame = 49;
    static constexpr int kLastFrame = 99;
    // Draws of a distractor before a fitting value is looked for in order.
    static constexpr int kMaxDraws = 50;
    static constexpr int kMaxSlotDraws = 10;

    // The curriculum's sublevel name by number; "" outside the twelve.
    static const char* SublevelName(int p_iSublevel);
    // Whose questions a sublevel name asks (0 to 11); review names draw one
    // of the earlier sets of their stage with rand().
    static int DataSetIndex(const char* p_szName);
    // Which sublevel record of the file holds the questions of a name.
    static int RecordIndex(const char* p_szName);
    // Questions a visit asks on a journey leg.
    static int QuestionsPerVisit(int p_iLeg);

    // One tilt step of the scale frame towards the goal of p_iResult (0 level,
    // 1 target down, 2 answer down); p_bEnded when the goal is reached.
    static int StepScaleFrame(int p_iFrame, int p_iResult, bool& p_bEnded);

    // The record that answers for p_iRecord: itself when it holds questions,
    // otherwise the first that does (with a log line); -1 when none does.
    static int UsableRecord(const PF_DataSetManager::PF_Sublevel* p_pSublevels, int p_iRecord);
    // The question index of draw n (1-based) or of the sequential walk of a
    // record, kept inside the question array; -1 when the record has none.
    static int QuestionIndex(const PF_DataSetManager::PF_Sublevel& p_rRecord, int p_iDraw);

    // A question laid out on the scene.
    struct SetUp {
        Value target;
        Value options[kOptionSlots];
        bool optionUsed[kOptionSlots];
        int optionSlots;
        int answerSlots;
        bool firstSlotFixed;
        Value fixedAnswer;
        int numAnswersNeeded;
        int numForTutorial[3];
        // Both addends are whole numbers: the math-facts tutorial, which adds
        // whole numbers, shows the question's own sum.
        bool wholeNumberSum;
        bool shadow[kShadows];  // shadow n + 1
    };

    // Sets up a question with rand(); every draw is bounded.
    static void SetUpQuestion(const PF_DataSetManager::PF_Question& p_rQuestion,
                              const PF_DataSetManager::PF_Sublevel& p_rRecord, SetUp& p_rOut);
};

}  // namespace zoq

#endif
