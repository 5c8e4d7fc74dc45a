#ifndef GAME_MINIGAMES_BALANCE_SCALE_FRACTIONMATH_H
#define GAME_MINIGAMES_BALANCE_SCALE_FRACTIONMATH_H

#include <cstdint>

namespace gui {
class TextBox;
}

namespace zoq {

// Values of the balance scale as the texts show them: whole numbers of one or
// two digits ("10"), fractions of single digits ("3/4") and mixed numbers
// ("1 1/2"). Answers are judged by the exact sum of the values on the pan.
class PF_FractionAndIntMath {
public:
    struct MATH_MixedNumber {
        int32_t whole;
        int32_t numerator;
        int32_t denominator;
        int32_t fraction;  // 1 for a fraction or mixed number
    };

    // Most values a list converts; a longer list is cut with a log line.
    static constexpr int kMaxListValues = 20;
    // Longest piece of a list; a longer piece is cut.
    static constexpr int kMaxPieceLength = 9;
    static constexpr int kAnswerTextSize = 100;

    // Comparison results: balanced, target (left) heavier, answer (right) heavier.
    enum { kBalanced = 0, kTargetHeavier = 1, kAnswerHeavier = 2 };

    static MATH_MixedNumber StrToFractionMathFormat(const char* p_szText);
    static MATH_MixedNumber MATH_MixedNumberClone(MATH_MixedNumber p_value) { return p_value; }
    static MATH_MixedNumber GetTextBoxMathValue(const gui::TextBox* p_pBox);

    // Converts the comma-separated list into at most p_iCapacity values;
    // returns the number written.
    static int OptionsListToMathArray(MATH_MixedNumber* p_pOut, const char* p_szList, int p_iCapacity = kMaxListValues);

    // Compares the exact sum of up to three values with the target.
    static int CheckIntAddition(MATH_MixedNumber p_target, MATH_MixedNumber p_a, MATH_MixedNumber p_b,
                                MATH_MixedNumber p_c);

    // Judges the filled answer slots (state above 0) in slot order: result[0]
    // the number of values, result[1] the comparison (no value: target
    // heavier); p_szAnswerText gets the whole parts joined by '+'.
    static void CheckAnswerValuesAndCompute(int (&p_aResult)[2], const int* p_pSlotFilled,
                                            const MATH_MixedNumber& p_target, const MATH_MixedNumber* p_pSlots,
                                            char* p_szAnswerText);
    static void CheckAnswerTextboxValuesAndCompute(int (&p_aResult)[2], const int* p_pSlotFilled,
                                                   const gui::TextBox* p_pTarget, const gui::TextBox* p_pAnswer1,
                                                   const gui::TextBox* p_pAnswer2, const gui::TextBox* p_pAnswer3,
                                                   char* p_szAnswerText);

    // Compares the exact sum of p_iCount values with the target's exact value.
    static int CompareSum(const MATH_MixedNumber& p_target, const MATH_MixedNumber* p_pValues, int p_iCount);

    // Writes the value as the texts show it ("%d", "%d/%d", "%d %d/%d").
    static void FormatValue(char* p_szOut, int p_iSize, const MATH_MixedNumber& p_value);

    // The values of the filled answer slots (state above 0) as the child placed
    // them, in slot order, joined by '+' ("2/4+2/4", "3+4"); "" when none.
    static void PlacedAnswerText(char* p_szOut, int p_iSize, const int* p_pSlotFilled,
                                 const MATH_MixedNumber* p_pSlots);
};

}  // namespace zoq

#endif
