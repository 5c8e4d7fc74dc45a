/*
 * Checks string hashing against the step h = h * 65599 + byte, taken modulo 2^32 and started from
 * the seed. Expected values are either fixed numbers or that step written out in the test. Integer
 * hashing is then compared with string hashing of the decimal text.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZUL_Hash.h"

namespace {

struct HashCase {
    const char* text;
    uint32_t seed;
    uint32_t expected;
};

TEST(StringToHash, GivesTheMultiplicativeValues)
{
    const HashCase cases[] = {
        {"", 0, 0},         {nullptr, 5, 0},  {"", 5, 5},         {"a", 0, 97},
        {"ab", 0, 6363201}, {"\xE9", 0, 233}, {"b", 97, 6363201},  // hashing in steps continues from the seed
    };
    // From seed 0, "ab" gives 97 * 65599 + 98 = 6363201, as does "b" from seed 97. With seed 5,
    // null text gives 0 while "" keeps 5.
    for (const HashCase& c : cases) {
        EXPECT_EQ(ZUL::StringToHash(c.text, c.seed), c.expected) << (c.text ? c.text : "(null)");
        EXPECT_EQ(ZUL::DebugStringToHash(c.text, c.seed), c.expected);
    }
}

TEST(StringToHash, CaseMattersAndValuesWrap)
{
    EXPECT_NE(ZUL::StringToHash("State", 0), ZUL::StringToHash("state", 0));
    uint32_t h = 0;
    for (const char* p = "mainmenustate"; *p; ++p) h = h * 65599u + static_cast<unsigned char>(*p);
    EXPECT_EQ(ZUL::StringToHash("mainmenustate", 0), h);
}

TEST(StringToHash, EveryLengthMatchesTheByteStep)
{
    const std::string text = "abcdefghijklmnopqrstu\xFF\x80xyz";
    // Covers lengths 0 to 26. The bytes 0xFF and 0x80 would be added as negative numbers if read
    // as signed char.
    for (size_t n = 0; n <= text.size(); ++n) {
        std::string prefix = text.substr(0, n);
        uint32_t h = 12345;
        for (unsigned char c : prefix) h = h * 65599u + c;
        EXPECT_EQ(ZUL::StringToHash(prefix.c_str(), 12345), h) << n;
    }
}

TEST(IntToHash, HashesTheDecimalText)
{
    struct Case {
        int32_t value;
        uint32_t seed;
        const char* text;
    } cases[] = {
        {0, 0, "0"},
        {-12, 0, "-12"},
        {123456, 7, "123456"},
        {INT32_MIN, 0, "-2147483648"},
        {INT32_MAX, 3, "2147483647"},
    };
    // INT32_MIN is included because its magnitude does not fit an int32_t.
    for (const Case& c : cases) {
        EXPECT_EQ(ZUL::IntToHash(c.value, c.seed), ZUL::StringToHash(c.text, c.seed)) << c.text;
    }
}

}  // namespace
