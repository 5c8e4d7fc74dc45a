// The played-once record: SuperFastHash and the hash table's growth,
// duplicates, removal and the empty text.
#include <gtest/gtest.h>

#include <string>

#include "StandIn.h"
#include "shell/StringRecord.h"

namespace {

TEST(SuperFastHash, MatchesThePublishedAlgorithm)
{
    struct Case {
        const char* szText;
        int iLength;
        uint32_t uHash;
    } cases[] = {
        {"a", 1, 0x115ea782u},
        {"ab", 2, 0x516b8b44u},
        {"abc", 3, 0xd2be198au},
        {"abcd", 4, 0xdad8b8dbu},
        {"hello world", 11, 0xa68c6882u},
        {"The quick brown fox jumps over the lazy dog", 43, 0x05bf7ce3u},
        // Tail bytes above 0x7F count as negative.
        {"\xff", 1, 0u},
        {"ab\xff", 3, 0xc25f0954u},
        {"", 0, 0u},
        {nullptr, 5, 0u},
        {"abc", -1, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuperFastHash(c.szText, c.iLength), c.uHash) << (c.szText ? c.szText : "(null)");
}

TEST(StringRecordTest, ProbeStepIsOddAndWeighsTheBytes)
{
    EXPECT_EQ(StringRecord::Hash2(0), 1u);
    EXPECT_EQ(StringRecord::Hash2(0x01020304u), (11u * 4 + 7u * 3 + 5u * 2 + 3u * 1) | 1u);
}

TEST(StringRecordTest, GrowsAtThe205thAddAndKeepsEveryString)
{
    standin::SetDebugEcho(false);
    StringRecord record;
    EXPECT_EQ(record.GetSlotCount(), 256u);
    for (int i = 0; i < 204; ++i) ASSERT_TRUE(record.Add(("VO_LINE_" + std::to_string(i)).c_str()));
    EXPECT_EQ(record.GetSlotCount(), 256u);
    ASSERT_TRUE(record.Add("VO_LINE_204"));
    EXPECT_EQ(record.GetSlotCount(), 512u);
    EXPECT_EQ(record.GetCount(), 205);
    for (int i = 0; i < 205; ++i) EXPECT_TRUE(record.Contains(("VO_LINE_" + std::to_string(i)).c_str())) << i;
    EXPECT_FALSE(record.Contains("VO_LINE_205"));
    standin::SetDebugEcho(true);
}

TEST(StringRecordTest, DuplicatesRemovalAndTheEmptyText)
{
    StringRecord record;
    EXPECT_TRUE(record.Add("UI_NAR_EXITCONFIRM"));
    EXPECT_FALSE(record.Add("UI_NAR_EXITCONFIRM"));
    EXPECT_EQ(record.GetCount(), 1);
    // The empty text hashes to 0, the never-used mark: added, never found.
    EXPECT_TRUE(record.Add(""));
    EXPECT_EQ(record.GetCount(), 2);
    EXPECT_FALSE(record.Contains(""));
    EXPECT_FALSE(record.Remove(""));
    // Removed, then added again into a new slot; the mark stays until a resize.
    EXPECT_TRUE(record.Remove("UI_NAR_EXITCONFIRM"));
    EXPECT_FALSE(record.Contains("UI_NAR_EXITCONFIRM"));
    EXPECT_FALSE(record.Remove("UI_NAR_EXITCONFIRM"));
    EXPECT_EQ(record.GetRemoved(), 1);
    EXPECT_TRUE(record.Add("UI_NAR_EXITCONFIRM"));
    EXPECT_TRUE(record.Contains("UI_NAR_EXITCONFIRM"));
    int iMarks = 0;
    for (unsigned i = 0; i < record.GetSlotCount(); ++i) iMarks += record.m_pTable[i] == StringRecord::kRemoved;
    EXPECT_EQ(iMarks, 1);
}

TEST(StringRecordTest, AFullTableRefusesAddsWithoutLooping)
{
    standin::SetDebugEcho(false);
    // Two slots: the load test (count over slots above 0.8) grows it at once,
    // so fill a table by removal marks instead.
    StringRecord record(1);
    record.m_pTable[0] = StringRecord::kRemoved;
    record.m_pTable[1] = StringRecord::kRemoved;
    EXPECT_FALSE(record.Add("x"));
    EXPECT_FALSE(record.Contains("x"));
    standin::SetDebugEcho(true);
}

}  // namespace
