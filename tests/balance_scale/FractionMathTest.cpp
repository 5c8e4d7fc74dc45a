/*
 * Tests the number handling of the balance scale: reading a value or a comma list from text,
 * weighing placed values against a target, and writing values back as text. Most tests are tables
 * whose rows pass through Parse and then into the function under test. The exhaustive test instead
 * generates its values together with their exact integer fractions, works out each verdict itself
 * and compares it with CompareSum. Throughout, a verdict of 0 means balanced, 1 too light and 2
 * too heavy.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "minigames/balance_scale/FractionMath.h"

using zoq::PF_FractionAndIntMath;
using Value = PF_FractionAndIntMath::MATH_MixedNumber;

namespace {

// Hands the pointer on as it is, so the null case below reaches the parser itself.
Value Parse(const char* p_szText)
{
    return PF_FractionAndIntMath::StrToFractionMathFormat(p_szText);
}

// Compares the four fields one by one without stopping, so a bad parse shows all its wrong fields.
// The text goes into the message because the reported line is the same for every case.
void ExpectValue(const Value& p_v, int p_w, int p_n, int p_d, int p_f, const char* p_szText)
{
    EXPECT_EQ(p_v.whole, p_w) << p_szText;
    EXPECT_EQ(p_v.numerator, p_n) << p_szText;
    EXPECT_EQ(p_v.denominator, p_d) << p_szText;
    EXPECT_EQ(p_v.fraction, p_f) << p_szText;
}

}  // namespace

TEST(BalanceFractionMath, NotationIsDecidedByLength)
{
    // One or two characters are a whole number, three a fraction and five a mixed number; the
    // other lengths here give zero, so 1/10 with its four characters is no fraction. The separator
    // is not looked at, which is why 1x2 reads as 1/2. A full fraction is not carried over: 9 9/9
    // stays as it is. The last field is 1 when there is a fraction part.
    struct Case {
        const char* text;
        int w, n, d, f;
    } cases[] = {
        {"7", 7, 0, 0, 0},      {"10", 10, 0, 0, 0},   {"-1", -1, 0, 0, 0},  {" 5", 5, 0, 0, 0},
        {"3/4", 0, 3, 4, 1},    {"1 1/2", 1, 1, 2, 1}, {"1/10", 0, 0, 0, 0}, {"", 0, 0, 0, 0},
        {"123456", 0, 0, 0, 0}, {"9 9/9", 9, 9, 9, 1}, {"1x2", 0, 1, 2, 1},
    };
    for (const Case& c : cases) ExpectValue(Parse(c.text), c.w, c.n, c.d, c.f, c.text);
    ExpectValue(Parse(nullptr), 0, 0, 0, 0, "null");
}

TEST(BalanceFractionMath, ListsSplitAtCommas)
{
    // An empty piece before a comma counts as a value of zero, while a comma at the end adds
    // nothing and an empty list has no values. Only whole parts are listed, so 3/4 appears as 0.
    struct Case {
        const char* list;
        std::vector<int> wholes;
    } cases[] = {
        {"1,,2", {1, 0, 2}},
        {"1,2,", {1, 2}},
        {",4", {0, 4}},
        {"", {}},
        {"3/4,1 1/2,12", {0, 1, 12}},
        // A piece longer than nine characters is cut to nine (the length of no value).
        {"12345678901234,5", {0, 5}},
    };
    for (const Case& c : cases) {
        Value out[PF_FractionAndIntMath::kMaxListValues];
        const int n = PF_FractionAndIntMath::OptionsListToMathArray(out, c.list);
        // Stops on a wrong count, because the loop below would otherwise index past the expected
        // values.
        ASSERT_EQ(n, static_cast<int>(c.wholes.size())) << c.list;
        for (int i = 0; i < n; ++i) EXPECT_EQ(out[i].whole, c.wholes[i]) << c.list << " value " << i;
    }
}

TEST(BalanceFractionMath, ListNeverWritesPastTheArray)
{
    std::string list;
    for (int i = 0; i < 30; ++i) list += std::to_string(i) + ",";
    // One element more than the function may fill. The 77s in it act as a guard: a write past the
    // limit would change them.
    Value out[PF_FractionAndIntMath::kMaxListValues + 1];
    out[PF_FractionAndIntMath::kMaxListValues] = {77, 77, 77, 77};
    EXPECT_EQ(PF_FractionAndIntMath::OptionsListToMathArray(out, list.c_str()), PF_FractionAndIntMath::kMaxListValues);
    EXPECT_EQ(out[PF_FractionAndIntMath::kMaxListValues].whole, 77);
    // A smaller limit can be passed as the third argument; the rest of the list is then left out
    // of the count.
    EXPECT_EQ(PF_FractionAndIntMath::OptionsListToMathArray(out, "1,2,3", 2), 2);
}

// The verdicts of the filled slots; the sum is exact, also for a fraction
// beside a whole number and for three values.
TEST(BalanceFractionMath, AnswerVerdicts)
{
    // Slots marked 1 or 2 take part, while 0 and -1 are passed over whatever value they hold. The
    // text joins the whole parts alone, so 1/2 and 1/2 read 0+0 even though their exact sum
    // balances 1. With no slot filled the count is 0, the verdict is 1 and the text is empty.
    struct Case {
        const char* target;
        const char* slots[3];
        int filled[3];
        int count, verdict;
        const char* text;
    } cases[] = {
        {"1", {"1/2", "1/2", "0"}, {1, 1, 0}, 2, 0, "0+0"},
        {"1", {"3/4", "1/2", "0"}, {1, 1, 0}, 2, 2, "0+0"},
        {"1", {"1 1/2", "0", "0"}, {1, 0, 0}, 1, 2, "1"},
        {"2", {"1", "0", "0"}, {1, 0, 0}, 1, 1, "1"},
        {"3", {"3", "0", "0"}, {1, 0, 0}, 1, 0, "3"},
        {"5", {"7", "0", "0"}, {1, 0, 0}, 1, 2, "7"},
        {"9", {"4", "5", "0"}, {1, 1, 0}, 2, 0, "4+5"},
        {"9", {"4", "4", "0"}, {1, 1, 0}, 2, 1, "4+4"},
        // Whole parts alone would balance 3 and 1/2 against 3.
        {"3", {"1/2", "3", "0"}, {1, 1, 0}, 2, 2, "0+3"},
        {"4", {"1/2", "3", "0"}, {1, 1, 0}, 2, 1, "0+3"},
        // Whole parts alone would call 1/2 + 1/2 + 1 lighter than 2.
        {"2", {"1/2", "1/2", "1"}, {1, 1, 1}, 3, 0, "0+0+1"},
        {"2", {"1/2", "1/4", "1"}, {1, 1, 1}, 3, 1, "0+0+1"},
        {"12", {"2", "3", "7"}, {1, 1, 2}, 3, 0, "2+3+7"},
        // Only the second slot filled is one value.
        {"6", {"9", "6", "9"}, {0, 1, -1}, 1, 0, "6"},
        {"6", {"1", "1", "1"}, {0, 0, 0}, 0, 1, ""},
        // A zero denominator counts as no fraction part.
        {"1", {"1 1/0", "0", "0"}, {1, 0, 0}, 1, 0, "1"},
    };
    for (const Case& c : cases) {
        const Value slots[3] = {Parse(c.slots[0]), Parse(c.slots[1]), Parse(c.slots[2])};
        // No count or verdict can be -5, so a result the function leaves unwritten shows up as a
        // mismatch.
        int result[2] = {-5, -5};
        char text[PF_FractionAndIntMath::kAnswerTextSize];
        PF_FractionAndIntMath::CheckAnswerValuesAndCompute(result, c.filled, Parse(c.target), slots, text);
        EXPECT_EQ(result[0], c.count) << c.target << " " << c.slots[0] << " " << c.slots[1] << " " << c.slots[2];
        EXPECT_EQ(result[1], c.verdict) << c.target << " " << c.slots[0] << " " << c.slots[1] << " " << c.slots[2];
        EXPECT_STREQ(text, c.text);
    }
}

namespace {

// Every value of the notation with its text and exact value (num / den).
struct Written {
    std::string text;
    // Not reduced: 2 2/4 is held as 10 over 4.
    int64_t num, den;
};

// Both ends are included. Wholes have to stay at 99 or below, since three characters would be read
// as a fraction.
void AddWholes(std::vector<Written>& p_out, int p_from, int p_to)
{
    for (int w = p_from; w <= p_to; ++w) p_out.push_back({std::to_string(w), w, 1});
}

// Also makes fractions of one and more, such as 9/2, and zero ones such as 0/3. Both limits must
// be at most 9, because a second digit would change the length by which the notation is
// recognised. With whole 2, numerator 3 and denominator 4 the text is 2 3/4 and the value 2 * 4 +
// 3 = 11 over 4.
void AddFractions(std::vector<Written>& p_out, int p_maxWhole, int p_maxDen)
{
    for (int w = 0; w <= p_maxWhole; ++w)
        for (int d = 1; d <= p_maxDen; ++d)
            for (int n = 0; n <= 9; ++n) {
                char text[32];
                if (w == 0)
                    std::snprintf(text, sizeof(text), "%d/%d", n, d);
                else
                    std::snprintf(text, sizeof(text), "%d %d/%d", w, n, d);
                p_out.push_back({text, static_cast<int64_t>(w) * d + n, d});
            }
}

// The expected verdict for each target 0-99 of an exact sum, reduced.
void ExpectVerdicts(const std::vector<const Written*>& p_terms, const Value* p_values)
{
    int64_t num = 0, den = 1;
    for (const Written* t : p_terms) {
        // The numerator needs the old denominator, so it is updated first. For 1/2 and 1/4 the sum
        // goes from 0/1 to 1/2, then to (1 * 4 + 1 * 2) / 8 = 6/8, reduced to 3/4.
        num = num * t->den + t->num * den;
        den *= t->den;
        // The denominator is at least 1, so the divisor is never zero; a zero sum reduces to 0/1.
        const int64_t g = std::gcd(num, den);
        num /= g;
        den /= g;
    }
    for (int target = 0; target <= 99; ++target) {
        // Multiplying the target by the denominator avoids any division. As the denominator is
        // positive the order is kept: 7/2 against 3 compares 7 with 6 and is too heavy.
        const int64_t lhs = num, rhs = static_cast<int64_t>(target) * den;
        const int expected = lhs == rhs ? 0 : (lhs < rhs ? 1 : 2);
        const Value t = {target, 0, 0, 0};
        // p_values must hold the parsed terms in the same order and number as p_terms.
        const int got = PF_FractionAndIntMath::CompareSum(t, p_values, static_cast<int>(p_terms.size()));
        if (got != expected) {
            std::string all;
            for (const Written* w : p_terms) all += "[" + w->text + "]";
            // Leaves this function at the first wrong target, so a bad sum is reported once and
            // the caller goes on with the next sum.
            FAIL() << all << " against " << target << ": " << got << " expected " << expected;
        }
    }
}

}  // namespace

// The ranges shrink as the number of values grows, to keep the work bounded: 1000 single values,
// 291 * 291 = 84681 pairs and 93 * 93 * 93 = 804357 triples, each against 100 targets.
TEST(BalanceFractionMath, ExhaustiveExactSums)
{
    // One value: every whole of one or two digits, every fraction and mixed number.
    std::vector<Written> all;
    AddWholes(all, 0, 99);
    AddFractions(all, 9, 9);
    for (const Written& a : all) {
        const Value v = Parse(a.text.c_str());
        ExpectVerdicts({&a}, &v);
    }
    // Two values: the wholes up to 20, the fractions and mixed numbers up to 2.
    std::vector<Written> two;
    AddWholes(two, 0, 20);
    AddFractions(two, 2, 9);
    std::vector<Value> parsedTwo;
    // Parsed once ahead of the loops and kept in step with the texts, so index i means the same
    // value in both lists.
    for (const Written& w : two) parsedTwo.push_back(Parse(w.text.c_str()));
    // Both orders of a pair are tried, so a result that depended on which slot holds the fraction
    // would be noticed.
    for (size_t i = 0; i < two.size(); ++i)
        for (size_t j = 0; j < two.size(); ++j) {
            const Value v[2] = {parsedTwo[i], parsedTwo[j]};
            ExpectVerdicts({&two[i], &two[j]}, v);
        }
    // Three values: wholes up to 12 and the fractions of denominators 1 to 4.
    std::vector<Written> three;
    AddWholes(three, 0, 12);
    AddFractions(three, 1, 4);
    std::vector<Value> parsedThree;
    for (const Written& w : three) parsedThree.push_back(Parse(w.text.c_str()));
    for (size_t i = 0; i < three.size(); ++i)
        for (size_t j = 0; j < three.size(); ++j)
            for (size_t k = 0; k < three.size(); ++k) {
                const Value v[3] = {parsedThree[i], parsedThree[j], parsedThree[k]};
                ExpectVerdicts({&three[i], &three[j], &three[k]}, v);
            }
}

// Reads a text and writes it back, expecting the same characters; zero has to come out as 0 and
// not as an empty text.
TEST(BalanceFractionMath, FormatMatchesTheNotation)
{
    const char* texts[] = {"0", "7", "42", "3/4", "1 1/2", "9 8/9"};
    for (const char* t : texts) {
        char out[16];
        PF_FractionAndIntMath::FormatValue(out, sizeof(out), Parse(t));
        EXPECT_STREQ(out, t);
    }
}

// What the child placed, as the pan shows it: fractions and mixed numbers
// stay as they are written, never their whole parts alone.
TEST(BalanceFractionMath, PlacedAnswerTextKeepsTheValuesAsWritten)
{
    // The fractions are not reduced or added up: 2/4 and 2/4 stay 2/4+2/4, where the text made
    // along with the verdict would read 0+0. Slots marked 0 or -1 leave neither a value nor a plus
    // sign.
    struct Case {
        const char* slots[3];
        int filled[3];
        const char* text;
    } cases[] = {
        {{"2/4", "2/4", "0"}, {1, 1, 0}, "2/4+2/4"}, {{"2 1/2", "1/2", "0"}, {1, 1, 0}, "2 1/2+1/2"},
        {{"3", "4", "0"}, {1, 1, 0}, "3+4"},         {{"1/2", "1/4", "1"}, {1, 1, 2}, "1/2+1/4+1"},
        {{"9", "6", "9"}, {0, 1, -1}, "6"},          {{"1", "1", "1"}, {0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        const Value slots[3] = {Parse(c.slots[0]), Parse(c.slots[1]), Parse(c.slots[2])};
        char text[PF_FractionAndIntMath::kAnswerTextSize];
        PF_FractionAndIntMath::PlacedAnswerText(text, sizeof(text), c.filled, slots);
        EXPECT_STREQ(text, c.text);
    }
    // A short buffer is cut, never overrun.
    const Value slots[3] = {Parse("2 1/2"), Parse("1/2"), Parse("3")};
    const int filled[3] = {1, 1, 1};
    // The full text 2 1/2+1/2+3 has 11 characters, so it cannot fit. A length below 6 also shows
    // that the cut text still ends with its terminator.
    char small[6];
    PF_FractionAndIntMath::PlacedAnswerText(small, sizeof(small), filled, slots);
    EXPECT_LT(std::strlen(small), sizeof(small));
}
