/*
 * Pins the exact output of the printf-style formatter in str, whose rules differ from the C
 * library's in places. Nearly every case goes through one variadic helper, which formats into a
 * pre-filled buffer, checks the returned length and the size limit, and hands back the text to
 * compare.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZUL_String.h"

namespace {

// Needs a size from 1 to 256: at 0 the length check cannot hold, and buf has 256 bytes. The Z fill
// exposes a write to the byte just past size.
std::string Print(unsigned size, const char* format, ...)
{
    char buf[256];
    std::memset(buf, 'Z', sizeof(buf));
    va_list args;
    va_start(args, format);
    int n = str::vprint(buf, size, format, args);
    va_end(args);
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(buf));
    EXPECT_LT(static_cast<unsigned>(n), size);
    if (size < sizeof(buf)) {
        EXPECT_EQ(buf[size], 'Z') << "wrote past the size";
    }
    return buf;
}

TEST(Print, IntegerConversions)
{
    EXPECT_EQ(Print(64, "%d", -2147483647), "-2147483647");
    EXPECT_EQ(Print(64, "%d", INT32_MIN), "-2147483648");
    EXPECT_EQ(Print(64, "%d", 0), "0");
    EXPECT_EQ(Print(64, "%u", 4294967295u), "4294967295");
    EXPECT_EQ(Print(64, "%u", 0u), "0");
    EXPECT_EQ(Print(64, "%x", 255u), "FF");
    EXPECT_EQ(Print(64, "%x", 0u), "0");
    EXPECT_EQ(Print(64, "%x", 0xDEADBEEFu), "DEADBEEF");
    // %c keeps the low byte: 0x142 becomes 0x42, 'B'.
    EXPECT_EQ(Print(64, "%c%c", 'a', 0x142), "aB");
    EXPECT_EQ(Print(64, "a%%b"), "a%b");
    EXPECT_EQ(Print(64, "[%s]", "abc"), "[abc]");
}

// Large values clamp to 32767, and digits can be cut instead of rounded: 12345.6 gives 12345. A
// tiny negative keeps its sign as -0, while -0.0 prints 0.
TEST(Print, FloatTakesFiveSignificantDigits)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2"},          {2.5, "2.5"},       {0.25, "0.25"},      {1.05, "1.05"},      {3.14159, "3.1416"},
        {123.456, "123.46"}, {12345.6, "12345"}, {0.000001, "0"},     {1.99999, "1.9999"}, {-0.5, "-0.5"},
        {0.5, "0.5"},        {0.999999, "1"},    {9999.96, "9999.9"}, {65536.0, "32767"},  {-0.000001, "-0"},
        {-0.0, "0"},         {1e30, "32767"},    {0.1, "0.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Print(64, "%f", c.value), c.text) << c.value;
}

TEST(Print, FieldWidthPadsOnlyStrings)
{
    EXPECT_EQ(Print(64, "%-6s|", "ab"), "ab    |");
    EXPECT_EQ(Print(64, "%-2s|", "abcd"), "abcd|");
    EXPECT_EQ(Print(64, "%-12s|", "ab"), "ab          |");
    EXPECT_EQ(Print(64, "%-s|", "ab"), "ab|");
    EXPECT_EQ(Print(64, "%-8d|", 42), "42|");
    // A width too large for 32 bits still pads only up to the limit: two letters, five spaces and
    // the terminator fill 8 bytes.
    EXPECT_EQ(Print(8, "%-99999999999999s", "ab"), "ab     ");
}

TEST(Print, UnknownConversionsWriteAFixedText)
{
    // Only the character after % is swallowed and no argument is used up, so d prints as text and
    // 7 goes to the later %d.
    EXPECT_EQ(Print(64, "%5d %d", 7), "<UNKNOWN % type>d 7");
    EXPECT_EQ(Print(64, "x%q%d", 3), "x<UNKNOWN % type>3");
    EXPECT_EQ(Print(64, "end%"), "end<UNKNOWN % type>");
    EXPECT_EQ(Print(64, "%-7"), "<UNKNOWN % type>");
    EXPECT_EQ(Print(8, "%q"), "<UNKNOW");
}

TEST(Print, OutputIsCutAtTheSize)
{
    EXPECT_EQ(Print(1, "abc"), "");
    EXPECT_EQ(Print(64, ""), "");
    EXPECT_EQ(Print(4, "%s", "abcdef"), "abc");
    EXPECT_EQ(Print(2, "%d", -5), "-");
    EXPECT_EQ(Print(3, "%d", 12345), "12");
    EXPECT_EQ(Print(3, "%f", 1.5), "1.");
    EXPECT_EQ(Print(6, "%-9s", "ab"), "ab   ");
    char buf[4];
    // Called directly because Print requires the length to be below the size.
    EXPECT_EQ(str::print(buf, 0, "abc"), 0);  // no room at all: nothing written
}

}  // namespace
