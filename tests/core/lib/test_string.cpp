/*
 * Pins down the string helpers: comparison, bounded copying, searching, case change, replacement,
 * trimming, tokenizing and number parsing. Most tests feed literals or small tables to a helper
 * and compare the result exactly, including null, empty, truncated and overflowing input. Filler
 * bytes around some destinations show how far a writer went. Two decimal parsers are covered
 * separately because they give different raw values for the same text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "math/MATH_Fixed.h"
#include "ZUL_String.h"

namespace {

TEST(StringCompare, FoldsAndSigns)
{
    // Holding the function in the row lets one loop run four comparers with the same signature.
    // Results are exactly -1, 0 or 1, so the loop tests equality and not just the sign.
    struct Case {
        int (*fn)(const char*, const char*);
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {str::icmp, "ABC", "abd", -1},
        {str::icmp, "abc", "ABC", 0},
        {str::cmp, "abc", "ABC", 1},
        {str::cmp, "ab", "abc", -1},
        {str::cmp, "abc", "ab", 1},
        {str::cmp, "\xE9", "a", 1},       // bytes compare unsigned
        {str::icmp, "\xC9", "\xE9", -1},  // only ASCII folds
        {str::pcmp, "DATA\\Menu\\A.GUI", "data/menu/a.gui", 0},
        {str::fcmp, "menu.gui", "MENU.xml", 0},
        {str::pcmp, "menu.gui", "MENU.xml", -1},
        {str::fcmp, "menu.gui", "menus.gui", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.a, c.b), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(str::ncmp("abcd", "abce", 3), 0);
    EXPECT_EQ(str::ncmp("abcd", "abce", 4), -1);
    // A count of 0 gives -1 here, unlike the standard strncmp, which reports equality.
    EXPECT_EQ(str::ncmp("abcd", "abce", 0), -1);
    EXPECT_TRUE(str::equals("Abc", "aBC", false));
    EXPECT_FALSE(str::equals("Abc", "aBC", true));
}

TEST(StringCopy, BoundedWriters)
{
    char buf[16];
    std::memset(buf, 'Z', sizeof(buf));
    // The size counts the terminator: 4 leaves room for three characters, and buf[4] keeps its
    // filler.
    EXPECT_STREQ(str::cpy(buf, 4, "hello"), "hel");
    EXPECT_EQ(buf[4], 'Z');
    EXPECT_STREQ(str::cpy(buf, 1, "hello"), "");
    EXPECT_STREQ(str::cpy(buf, sizeof(buf), nullptr), "");
    EXPECT_STREQ(str::cpy(buf, sizeof(buf), "hello"), "hello");
    // Source and destination may overlap, the source ahead.
    EXPECT_STREQ(str::cpy(buf, sizeof(buf), buf + 1), "ello");

    char n[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // The count is a field width: "ab" is padded with zeros to 4 bytes and the last two stay. With
    // "abcd" and 2 below, no terminator is written, and a negative count writes nothing.
    str::ncpy(n, "ab", 4);
    EXPECT_EQ(0, std::memcmp(n, "ab\0\0xx", 6));
    char m[4] = {'x', 'x', 'x', 'x'};
    str::ncpy(m, "abcd", 2);
    EXPECT_EQ(0, std::memcmp(m, "abxx", 4));
    str::ncpy(m, "q", -1);
    EXPECT_EQ(m[0], 'a');

    char c[6] = "abc";
    // The size is that of the whole destination: "abc" plus "de" plus the terminator fill 6 bytes.
    EXPECT_STREQ(str::cat(c, 6, "defg"), "abcde");
    char full[8] = "abcdefg";
    // Text already longer than the limit is itself cut, here to three characters and a terminator.
    EXPECT_STREQ(str::cat(full, 4, "xy"), "abc");
    char one[4] = "ab";
    EXPECT_STREQ(str::cat(one, 1, "xy"), "");

    EXPECT_STREQ(str::mid(buf, "abcdef", 2, 3), "cde");
    EXPECT_STREQ(str::mid(buf, "abcdef", 4, 10), "ef");
    EXPECT_STREQ(str::mid(buf, "abcdef", 1, 0), "");

    // The copy is allocated with new[] and belongs to the caller. A null source still yields an
    // empty string that has to be freed.
    char* d = str::dup("word");
    EXPECT_STREQ(d, "word");
    delete[] d;
    d = str::dup(nullptr);
    EXPECT_STREQ(d, "");
    delete[] d;
    EXPECT_EQ(str::len(nullptr), 0u);
    EXPECT_EQ(str::len("abc"), 3u);
}

TEST(StringSearch, FirstAndLastOccurrences)
{
    const char* t = "abcabc";
    EXPECT_EQ(str::sub(t, "bc"), t + 1);
    EXPECT_EQ(str::sub_reverse(t, "bc"), t + 4);
    EXPECT_EQ(str::isub(t, "BC"), t + 1);
    EXPECT_EQ(str::isub_reverse(t, "BC"), t + 4);
    EXPECT_EQ(str::sub_reverse(t, "abc"), t + 3);
    // An empty pattern is never found, whereas the standard strstr would return the start of the
    // text.
    EXPECT_EQ(str::sub(t, ""), nullptr);
    EXPECT_EQ(str::sub_reverse(t, ""), nullptr);
    EXPECT_EQ(str::sub("", "a"), nullptr);
    EXPECT_EQ(str::sub(t, "cab"), t + 2);
    EXPECT_EQ(str::sub(t, "cabd"), nullptr);
    EXPECT_EQ(str::sub_reverse("ab", "abc"), nullptr);
    char w[] = "xyz";
    EXPECT_EQ(str::sub(w, "z"), w + 2);
}

TEST(StringCase, ChangesAsciiOnly)
{
    char buf[8];
    EXPECT_EQ(str::toupper("ab\xE9z", buf, sizeof(buf)), 4u);
    EXPECT_STREQ(buf, "AB\xE9Z");
    // The result is the full source length, 11, even though only three characters fit; a value not
    // below the buffer size therefore reveals truncation.
    EXPECT_EQ(str::toLower("HELLO WORLD", buf, 4), 11u);
    EXPECT_STREQ(buf, "hel");
    EXPECT_EQ(str::toupper('q'), 'Q');
    EXPECT_EQ(str::toupper('1'), '1');
}

TEST(StringReplace, BytesAndSubstrings)
{
    char t[] = "a/b/c";
    str::replace(t, '/', '\\');
    EXPECT_STREQ(t, "a\\b\\c");
    char buf[32];
    EXPECT_STREQ(str::replace(buf, 32, "one two one", "one", "1"), "1 two 1");
    // Matching goes left to right without overlap: the first two letters become "b" and the
    // remaining "a" is copied.
    EXPECT_STREQ(str::replace(buf, 32, "aaa", "aa", "b"), "ba");
    EXPECT_STREQ(str::replace(buf, 32, "abc", "", "x"), "abc");
    // An occurrence that would pass the limit is copied as plain bytes.
    EXPECT_STREQ(str::replace(buf, 6, "ab%n", "%n", "12345"), "ab%n");
    EXPECT_STREQ(str::replace(buf, 4, "abcdef", "x", "y"), "abc");
}

TEST(StringTrim, RemovesBlanksAndControls)
{
    char a[] = "\t  word \r\n";
    EXPECT_STREQ(str::trim(a), "word");
    char b[] = "   ";
    EXPECT_STREQ(str::trim(b), "");
    char c[] = "a b";
    EXPECT_STREQ(str::trim(c), "a b");
    EXPECT_EQ(str::trim(nullptr), nullptr);
}

TEST(StringTokenize, PeekingAndDestructive)
{
    const unsigned char text[] = "  ab cd";
    const unsigned char* token = nullptr;
    int length = -1;
    // The peeking form leaves the text unchanged, returns the token length and also stores it in
    // length. Leading delimiters are skipped, so the token starts at offset 2.
    EXPECT_EQ(str::tokenize(text, " ", token, length), 2);
    EXPECT_EQ(token, text + 2);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(str::tokenize(text, "", token, length), 7);
    EXPECT_EQ(token, text);
    // A writable text gives a writable token.
    unsigned char writable[] = ",,x,y";
    unsigned char* wtoken = nullptr;
    EXPECT_EQ(str::tokenize(writable, ",", wtoken, length), 1);
    EXPECT_EQ(wtoken, writable + 2);
    // When every byte is a delimiter, the length is 0 and the token points at the terminator.
    EXPECT_EQ(str::tokenize(writable, ",,x,y", wtoken, length), 0);
    EXPECT_EQ(wtoken, writable + 5);

    // Unused token slots are null, which marks the end of the expected list. Runs of delimiters
    // before a token are skipped, but "4/" still yields a final empty token, as does an empty
    // text.
    struct Case {
        const char* text;
        const char* delimiters;
        const char* tokens[4];
    } cases[] = {
        {"12/34", "/", {"12", "34"}},        {"/5", "/", {"5"}},     {"3//4", "/", {"3", "4"}},
        {"1+2=3", "+-*/=", {"1", "2", "3"}}, {"4/", "/", {"4", ""}}, {"", "/", {""}},
    };
    for (const auto& c : cases) {
        char buf[32];
        str::cpy(buf, sizeof(buf), c.text);
        char* cursor = buf;
        int i = 0;
        // The tokenizer sets the cursor to null after the last token. For "4/" the first call
        // leaves it on the empty rest, and the second returns "" and clears it.
        while (cursor) {
            char* tok = nullptr;
            int n = str::tokenize(c.delimiters, cursor, tok);
            ASSERT_LT(i, 4);
            ASSERT_NE(c.tokens[i], nullptr) << c.text;
            EXPECT_STREQ(tok, c.tokens[i]) << c.text;
            EXPECT_EQ(n, static_cast<int>(std::strlen(c.tokens[i])));
            ++i;
        }
        EXPECT_TRUE(i == 4 || c.tokens[i] == nullptr) << c.text;
    }
    char buf[] = "12/34";
    char* cursor = buf;
    char* tok = nullptr;
    str::tokenize("/", cursor, tok);
    EXPECT_EQ(cursor, buf + 3);
}

TEST(StringNumbers, IntegersAndBooleans)
{
    // Neither leading blanks nor a plus sign are accepted. Conversion stops at the first
    // non-digit, and values keep their low 32 bits: 4294967295 reads as -1 when signed, and
    // 4294967296 as 0.
    struct Case {
        const char* text;
        int i;
        unsigned u;
    } cases[] = {
        {"-42x", -42, 0},     {" 42", 0, 0}, {"+5", 0, 0},      {"-1", -1, 0}, {"4294967295", -1, 4294967295u},
        {"4294967296", 0, 0}, {"", 0, 0},    {"17abc", 17, 17},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str::toInt(c.text), c.i) << c.text;
        EXPECT_EQ(str::toUInt(c.text), c.u) << c.text;
    }
    EXPECT_TRUE(str::toBool("TRUE"));
    EXPECT_FALSE(str::toBool("yes"));
    EXPECT_FALSE(str::toBool(nullptr));
    bool b = true;
    str::toBool("FaLsE", b);
    EXPECT_FALSE(b);
    // Text that is neither true nor false leaves the variable alone, so each check sees the value
    // set by the last recognised word.
    str::toBool("maybe", b);
    EXPECT_FALSE(b);
    str::toBool("true", b);
    EXPECT_TRUE(b);
    str::toBool(nullptr, b);
    EXPECT_TRUE(b);
}

TEST(StringNumbers, FixedParserUsesItsOwnFractionWeights)
{
    // The tenths digit weighs 6554 and the hundredths digit 655. So 0.25 gives 2 * 6554 + 5 * 655
    // = 16383, one below the exact 16384, and 1.5 gives 65536 + 5 * 6554 = 98306. An exponent is
    // not read: "7e3" is 7.
    struct Case {
        const char* text;
        int32_t raw;
    } cases[] = {
        {"1.5", 98306},      {"-2.75", -180225},   {"0.1", 6554},      {"3.14159", 205877}, {"abc", 0},
        {"0.5", 32770},      {"0.25", 16383},      {".5", 32770},      {"-.5", -32770},     {"2.", 131072},
        {"1.99999", 131056}, {"32768", INT32_MIN}, {"7e3", 7 * 65536},
    };
    for (const auto& c : cases) EXPECT_EQ(str::toFlt(c.text).Raw(), c.raw) << c.text;
}

TEST(StringNumbers, FixedFromRuntimeScan)
{
    // The odd starting value shows that unreadable or null text leaves the variable untouched.
    math::Fixed v = math::Fixed::FromRaw(123);
    str::toFlt("x", v);
    EXPECT_EQ(v.Raw(), 123);
    str::toFlt(nullptr, v);
    EXPECT_EQ(v.Raw(), 123);
    str::toFlt("0.1", v);
    EXPECT_EQ(v.Raw(), 6554);
    // This form converts exactly: -1.5 is -98304, where the digit-weight parser would be off by 2.
    str::toFlt("-1.5", v);
    EXPECT_EQ(v.Raw(), -98304);
    str::toFlt("1e20", v);  // out of range saturates instead of trapping
    EXPECT_EQ(v.Raw(), INT32_MAX);
    str::toFlt("nan", v);
    EXPECT_EQ(v.Raw(), 0);
}

}  // namespace
