/*
 * Checks the growing byte buffer: how its capacity doubles, which bytes survive a new array and
 * who owns the memory. The tests work on the public fields as well as the methods, and the Append
 * helper writes at the position after making room with DoubleSize.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "GLO_MemoryStream.h"

using dravik::MemoryStream;

namespace {

// Appends as the stream's users do.
void Append(MemoryStream& p_stream, const void* p_pBytes, unsigned p_uSize)
{
    // Grows only when the bytes do not fit. With capacity 8 and 8 bytes written, 4 more need 12,
    // so DoubleSize is called with 12.
    if (p_stream.m_uCapacity < p_stream.m_uPosition + p_uSize) p_stream.DoubleSize(p_stream.m_uPosition + p_uSize);
    memcpy(p_stream.m_pData + p_stream.m_uPosition, p_pBytes, p_uSize);
    p_stream.m_uPosition += p_uSize;
}

TEST(MemoryStreamTest, AppendsGrowByDoublingAndKeepTheBytes)
{
    MemoryStream stream(8);
    const unsigned values[] = {0x11223344u, 0x55667788u, 0x99AABBCCu};
    for (unsigned v : values) Append(stream, &v, 4);
    // The first two words fill the 8 bytes exactly and the third doubles them once.
    EXPECT_EQ(stream.m_uCapacity, 16u);
    unsigned uSize = 0;
    const unsigned char* pData = stream.GetData(uSize);
    ASSERT_EQ(uSize, 12u);
    EXPECT_EQ(memcmp(pData, values, 12), 0);
    for (unsigned i = 12; i < 16; ++i) EXPECT_EQ(pData[i], 0) << i;
}

TEST(MemoryStreamTest, DoubleSizeCapacities)
{
    struct Case {
        unsigned uCapacity;
        unsigned uNeeded;
        unsigned uExpected;
    };
    // Doubling goes on until the capacity is above the needed size, not merely equal to it: 8 for
    // 8 gives 16, and 16 gives 32. From zero it runs 1, 2, 4, 8 for a need of 5.
    const Case cases[] = {
        {8, 20, 32},
        {8, 5, 8},
        {8, 8, 16},
        {8, 15, 16},
        {8, 16, 32},
        // A zero capacity grows instead of doubling zero forever.
        {0, 0, 1},
        {0, 5, 8},
    };
    for (const Case& c : cases) {
        MemoryStream sized(c.uCapacity);
        sized.DoubleSize(c.uNeeded);
        EXPECT_EQ(sized.m_uCapacity, c.uExpected) << c.uCapacity << " " << c.uNeeded;
    }
}

TEST(MemoryStreamTest, DoubleSizeWithoutGrowthStillReplacesTheArrayAndKeepsWrittenBytes)
{
    MemoryStream stream(8);
    const unsigned char bytes[] = {1, 2, 3};
    Append(stream, bytes, 3);
    stream.m_pData[5] = 9;  // beyond the position: not kept
    const unsigned char* pBefore = stream.m_pData;
    stream.DoubleSize(5);
    EXPECT_EQ(stream.m_uCapacity, 8u);
    // Even without growth the bytes move to a new array, so a pointer taken before DoubleSize must
    // not be used after it.
    EXPECT_NE(stream.m_pData, pBefore);
    const unsigned char expected[8] = {1, 2, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(stream.m_pData, expected, 8), 0);
}

TEST(MemoryStreamTest, ZeroCapacityStreamAcceptsAppends)
{
    MemoryStream stream(0);
    const char szText[] = "hello";
    // The size includes the terminator, so 6 bytes are appended and the buffer can be compared as
    // a string.
    Append(stream, szText, sizeof(szText));
    EXPECT_GE(stream.m_uCapacity, sizeof(szText));
    EXPECT_STREQ(reinterpret_cast<const char*>(stream.m_pData), "hello");
}

TEST(MemoryStreamTest, ResetOverwritesFromTheStart)
{
    MemoryStream stream(4);
    const unsigned char first[] = {1, 2, 3, 4, 5, 6};
    Append(stream, first, 6);
    stream.Reset();
    const unsigned char second[] = {7, 8};
    Append(stream, second, 2);
    unsigned uSize = 0;
    const unsigned char* pData = stream.GetData(uSize);
    EXPECT_EQ(uSize, 2u);
    EXPECT_EQ(pData[0], 7);
    EXPECT_EQ(pData[1], 8);
    // Reset only moves the position back. The third byte still comes from the first write,
    // although it lies beyond the reported size of 2.
    EXPECT_EQ(pData[2], 3);
}

TEST(MemoryStreamTest, WrapTakesOverTheArrayAndCopyLeavesItAlone)
{
    unsigned char* pOwned = new unsigned char[4]{1, 2, 3, 4};
    {
        // Freed by the stream; ASan reports a leak or a double free otherwise.
        MemoryStream wrapped(pOwned, 4, true);
        EXPECT_EQ(wrapped.m_pData, pOwned);
        EXPECT_EQ(wrapped.m_uCapacity, 4u);
        // The position starts at 0 although the array already holds data, so an append would
        // overwrite it from the start.
        EXPECT_EQ(wrapped.m_uPosition, 0u);
    }
    const unsigned char bytes[] = {5, 6, 7};
    // With false the stream makes its own copy, which it needs here because the source is a local
    // array that cannot be freed.
    MemoryStream copied(bytes, 3, false);
    EXPECT_NE(copied.m_pData, bytes);
    EXPECT_EQ(memcmp(copied.m_pData, bytes, 3), 0);
    EXPECT_EQ(copied.m_uCapacity, 3u);
}

}  // namespace
