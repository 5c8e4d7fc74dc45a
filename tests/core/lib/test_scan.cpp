#include <gtest/gtest.h>

#include <cstring>

#include "math/MATH_Fixed.h"
#include "ZUL_String.h"

namespace {

TEST(Scan, ReadsCommaSeparatedFixedNumbers)
{
    math::Fixed v[4];
    EXPECT_EQ(str::scan("1,2.5,-3,0.25", "%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3]), 4);
    EXPECT_EQ(v[0].Raw(), 65536);
    EXPECT_EQ(v[1].Raw(), 163842);
    EXPECT_EQ(v[2].Raw(), -196608);
    EXPECT_EQ(v[3].Raw(), 16383);
    // The text runs out first: only what was read is stored.
    math::Fixed w[4];
    EXPECT_EQ(str::scan("10,20", "%f,%f,%f,%f", &w[0], &w[1], &w[2], &w[3]), 2);
    EXPECT_EQ(w[1].Raw(), 20 * 65536);
    EXPECT_EQ(w[2].Raw(), 0);
}

TEST(Scan, EveryConversion)
{
    int d = 0;
    unsigned u = 0;
    int x = 0;
    int c = 0;
    char s[str::kScanStringSize];
    EXPECT_EQ(str::scan("-12,34,FF,q,name", "%d,%u,%x,%c,%s", &d, &u, &x, &c, s), 5);
    EXPECT_EQ(d, -12);
    EXPECT_EQ(u, 34u);
    EXPECT_EQ(x, 255);
    EXPECT_EQ(c, 'q');
    EXPECT_STREQ(s, "name");
    // Suppressed fields are skipped and not counted; %% consumes one byte.
    EXPECT_EQ(str::scan("5 6 %7", "%*d %d %%%d", &d, &u), 2);
    EXPECT_EQ(d, 6);
    EXPECT_EQ(u, 7u);
    // Literals skip one byte each whatever it is.
    EXPECT_EQ(str::scan("x5", "a%d", &d), 1);
    EXPECT_EQ(d, 5);
    // An unknown letter reads and stores nothing.
    EXPECT_EQ(str::scan("9", "%q%d", &d), 1);
    EXPECT_EQ(d, 9);
    EXPECT_EQ(str::scan("", "%d", &d), 0);
    EXPECT_EQ(str::scan("1", "%", &d), 0);
}

TEST(Scan, LongTextIsCutToTheStringSize)
{
    char text[300];
    std::memset(text, 'a', sizeof(text) - 1);
    text[sizeof(text) - 1] = 0;
    char s[str::kScanStringSize + 8];
    std::memset(s, 'Z', sizeof(s));
    EXPECT_EQ(str::scan(text, "%s", s), 1);
    EXPECT_EQ(std::strlen(s), str::kScanStringSize - 1);
    EXPECT_EQ(s[str::kScanStringSize], 'Z');
    // A number field longer than 64 bytes converts its first 64 bytes.
    int d = 0;
    char digits[100];
    std::memset(digits, '0', 99);
    digits[98] = '7';
    digits[99] = 0;
    EXPECT_EQ(str::scan(digits, "%d", &d), 1);
    EXPECT_EQ(d, 0);
}

}  // namespace
