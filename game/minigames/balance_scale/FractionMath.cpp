/*
 * Reads short texts as mixed numbers, adds them up, compares the sum with a target and writes
 * values back as text. Both answer checks end in CompareSum, which works in whole numbers over a
 * common denominator, so thirds and the like are compared without rounding. The text box version
 * only parses its boxes and passes the values on. The length of a text alone decides how it is
 * read, so the data has to keep to the few accepted forms.
 */
#include "FractionMath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZUL_DebugPrintf.h"
#include "gui/GUI_TextBox.h"

namespace zoq {

namespace {

using Value = PF_FractionAndIntMath::MATH_MixedNumber;

const Value kFractionZero = {0, 0, 0, 0};

// A fraction part only counts with a positive denominator: "1/0" would divide
// by zero, so its fraction part is taken as nothing.
bool HasFraction(const Value& p_v)
{
    return p_v.denominator > 0;
}

}  // namespace

// One or two characters are a whole number, three are "n/d" and five are "w n/d"; "2 3/4" gives
// whole 2, numerator 3, denominator 4. The separators are not looked at, and each part of a
// fraction is a single digit. Null and every other length give zero.
PF_FractionAndIntMath::MATH_MixedNumber PF_FractionAndIntMath::StrToFractionMathFormat(const char* p_szText)
{
    Value v = kFractionZero;
    if (p_szText == nullptr) return v;
    const size_t length = std::strlen(p_szText);
    if (length == 1 || length == 2) {
        v.whole = std::atoi(p_szText);
    } else if (length == 3) {
        v.numerator = p_szText[0] - '0';
        v.denominator = p_szText[2] - '0';
        v.fraction = 1;
    } else if (length == 5) {
        v.whole = p_szText[0] - '0';
        v.numerator = p_szText[2] - '0';
        v.denominator = p_szText[4] - '0';
        v.fraction = 1;
    }
    return v;
}

PF_FractionAndIntMath::MATH_MixedNumber PF_FractionAndIntMath::GetTextBoxMathValue(const gui::TextBox* p_pBox)
{
    if (p_pBox == nullptr) return kFractionZero;
    return StrToFractionMathFormat(p_pBox->GetText());
}

// Splits the list at its commas: "1,2,1/2" gives three values. An empty piece between two commas
// counts as a zero, while a comma at the very end adds nothing. Blanks are not removed and count
// towards the length, so " 1/2" has four characters and is read as zero.
int PF_FractionAndIntMath::OptionsListToMathArray(MATH_MixedNumber* p_pOut, const char* p_szList, int p_iCapacity)
{
    int count = 0;
    if (p_pOut == nullptr || p_szList == nullptr || p_iCapacity <= 0) return 0;
    const char* p = p_szList;
    while (*p != '\0') {
        const char* end = std::strchr(p, ',');
        if (end == nullptr) end = p + std::strlen(p);
        // Tested before the write, so the array is never filled past p_iCapacity.
        if (count >= p_iCapacity) {
            DebugPrintf("Option list holds more than %d values; the rest are left out\n", p_iCapacity);
            break;
        }
        char piece[kMaxPieceLength + 1];
        size_t n = static_cast<size_t>(end - p);
        // An overlong piece is cut to fit the local buffer; only the piece is shortened, and the
        // walk still goes on from the comma.
        if (n > static_cast<size_t>(kMaxPieceLength)) n = kMaxPieceLength;
        std::memcpy(piece, p, n);
        piece[n] = '\0';
        p_pOut[count++] = StrToFractionMathFormat(piece);
        // At the last piece p stops on the terminator, which ends the loop.
        p = *end == ',' ? end + 1 : end;
    }
    DebugPrintf("\nQMDEBUG: We have %d option values.\n", count - 1);
    return count;
}

// Compares the sum of the values with the target. For 1/2 + 1/4 against 3/4 the denominator is 2 *
// 4 * 4 = 32, the sum 16 + 8 = 24 and the target 3 * 8 = 24, so the scale balances. The product
// need not be the smallest common denominator, as both sides are scaled alike.
int PF_FractionAndIntMath::CompareSum(const MATH_MixedNumber& p_target, const MATH_MixedNumber* p_pValues, int p_iCount)
{
    // Every value and the target over the product of their denominators: at
    // most four single-character denominators, so 64 bits hold it exactly.
    int64_t denominator = 1;
    for (int i = 0; i < p_iCount; ++i)
        if (HasFraction(p_pValues[i])) denominator *= p_pValues[i].denominator;
    if (HasFraction(p_target)) denominator *= p_target.denominator;
    int64_t sum = 0;
    for (int i = 0; i < p_iCount; ++i) {
        const Value& v = p_pValues[i];
        sum += static_cast<int64_t>(v.whole) * denominator;
        // The division leaves no remainder, because v.denominator is one of the factors of the
        // product.
        if (HasFraction(v)) sum += static_cast<int64_t>(v.numerator) * (denominator / v.denominator);
    }
    int64_t target = static_cast<int64_t>(p_target.whole) * denominator;
    if (HasFraction(p_target))
        target += static_cast<int64_t>(p_target.numerator) * (denominator / p_target.denominator);
    if (sum == target) return kBalanced;
    return sum < target ? kTargetHeavier : kAnswerHeavier;
}

// Takes three addends in every case; one that is not used can be passed as zero, which adds
// nothing. Fraction parts count here as well, since CompareSum does the work.
int PF_FractionAndIntMath::CheckIntAddition(MATH_MixedNumber p_target, MATH_MixedNumber p_a, MATH_MixedNumber p_b,
                                            MATH_MixedNumber p_c)
{
    const Value values[3] = {p_a, p_b, p_c};
    const int result = CompareSum(p_target, values, 3);
    if (result == kBalanced)
        DebugPrintf("\nGot correct INT addition answer\n");
    else if (result == kTargetHeavier)
        DebugPrintf("\nWRONG. Int addition. Target (left) heavier\n");
    else
        DebugPrintf("\nWRONG. Int addition. Answer (right) heavier\n");
    return result;
}

// Puts the number of filled slots into p_aResult[0] and the verdict into p_aResult[1]. A null
// p_pSlotFilled counts as no slot filled.
void PF_FractionAndIntMath::CheckAnswerValuesAndCompute(int (&p_aResult)[2], const int* p_pSlotFilled,
                                                        const MATH_MixedNumber& p_target,
                                                        const MATH_MixedNumber* p_pSlots, char* p_szAnswerText)
{
    Value values[3] = {kFractionZero, kFractionZero, kFractionZero};
    int count = 0;
    // Filled slots are packed to the front: with slots 0 and 2 filled, their values become
    // values[0] and values[1], so the code below needs only the count.
    for (int i = 0; i < 3; ++i)
        if (p_pSlotFilled != nullptr && p_pSlotFilled[i] > 0) values[count++] = p_pSlots[i];
    p_aResult[0] = count;
    char text[kAnswerTextSize] = "";
    if (count == 0) {
        // An empty scale is judged without a comparison, so the target side goes down whatever its
        // value.
        p_aResult[1] = kTargetHeavier;
        DebugPrintf("\nWRONG! No answer selected\n");
    } else {
        // This text carries whole parts only; PlacedAnswerText is the one that writes fractions
        // out.
        if (count == 1)
            std::snprintf(text, sizeof(text), "%d", values[0].whole);
        else if (count == 2)
            std::snprintf(text, sizeof(text), "%d+%d", values[0].whole, values[1].whole);
        else
            std::snprintf(text, sizeof(text), "%d+%d+%d", values[0].whole, values[1].whole, values[2].whole);
        p_aResult[1] = CompareSum(p_target, values, count);
        if (p_aResult[1] == kBalanced)
            DebugPrintf("\nCorrect answer!\n");
        else if (p_aResult[1] == kTargetHeavier)
            DebugPrintf("\nTarget is greater than the answer, so left side is heavier\n");
        else
            DebugPrintf("\nTarget is less than the answer, so right side is heavier\n");
    }
    // Copies the full kAnswerTextSize bytes however short the text is, so the caller's buffer must
    // be at least that large.
    if (p_szAnswerText != nullptr) std::memcpy(p_szAnswerText, text, sizeof(text));
}

void PF_FractionAndIntMath::CheckAnswerTextboxValuesAndCompute(int (&p_aResult)[2], const int* p_pSlotFilled,
                                                               const gui::TextBox* p_pTarget,
                                                               const gui::TextBox* p_pAnswer1,
                                                               const gui::TextBox* p_pAnswer2,
                                                               const gui::TextBox* p_pAnswer3, char* p_szAnswerText)
{
    const Value target = GetTextBoxMathValue(p_pTarget);
    const Value slots[3] = {GetTextBoxMathValue(p_pAnswer1), GetTextBoxMathValue(p_pAnswer2),
                            GetTextBoxMathValue(p_pAnswer3)};
    CheckAnswerValuesAndCompute(p_aResult, p_pSlotFilled, target, slots, p_szAnswerText);
}

// Gives "5", "1/2" or "2 3/4", the same forms StrToFractionMathFormat reads. The fraction flag
// decides, not the denominator.
void PF_FractionAndIntMath::FormatValue(char* p_szOut, int p_iSize, const MATH_MixedNumber& p_value)
{
    if (p_szOut == nullptr || p_iSize <= 0) return;
    if (p_value.fraction == 0)
        std::snprintf(p_szOut, static_cast<size_t>(p_iSize), "%d", p_value.whole);
    else if (p_value.whole == 0)
        std::snprintf(p_szOut, static_cast<size_t>(p_iSize), "%d/%d", p_value.numerator, p_value.denominator);
    else
        std::snprintf(p_szOut, static_cast<size_t>(p_iSize), "%d %d/%d", p_value.whole, p_value.numerator,
                      p_value.denominator);
}

// Joins the filled slots with plus signs, so 5 and 1/2 become "5+1/2". With nothing filled, or a
// null array, the text is empty.
void PF_FractionAndIntMath::PlacedAnswerText(char* p_szOut, int p_iSize, const int* p_pSlotFilled,
                                             const MATH_MixedNumber* p_pSlots)
{
    if (p_szOut == nullptr || p_iSize <= 0) return;
    p_szOut[0] = '\0';
    int used = 0;
    for (int i = 0; i < 3 && p_pSlotFilled != nullptr && p_pSlots != nullptr; ++i) {
        if (p_pSlotFilled[i] <= 0) continue;
        char value[32];
        FormatValue(value, sizeof(value), p_pSlots[i]);
        const int n =
            std::snprintf(p_szOut + used, static_cast<size_t>(p_iSize - used), "%s%s", used > 0 ? "+" : "", value);
        // snprintf returns the length it wanted to write. Stopping here keeps used below p_iSize;
        // otherwise the remaining size would turn negative and, as a size_t, become huge.
        if (n < 0 || n >= p_iSize - used) break;  // cut at the end of the buffer
        used += n;
    }
}

}  // namespace zoq
