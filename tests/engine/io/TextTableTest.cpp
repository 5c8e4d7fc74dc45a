/*
 * Loads tab-separated tables with CRLF row ends into TextTable and checks which text comes back
 * for a key in one chosen language. The text comes from a buffer the fixture holds or from a file
 * under the title directory, and GetContent then answers from the loaded table. That table is
 * static state shared by all tests, so a new load replaces the old one and TearDown unloads it.
 */
#include "support/ThreadCpuTime.h"
#include "engine/io/ArchiveWriter.h"
#include "engine/io/IoTestSupport.h"

#include "ZUL_List.h"
#include "io/IO_TextTable.h"
#include "memory/MEM_sys.h"

#include <cstring>
#include <string>

using dravik::TextTable;
using iotest::IoTest;

namespace {

// Rows stand in ascending key order, which lookups depend on. EMPTY has a blank ENGLISH cell, to
// tell an empty text from a missing key.
const char kTable[] =
    "ID\tENGLISH\tFRENCH\r\n"
    "BTN_OK\tOK\tD'accord\r\n"
    "EMPTY\t\tvide\r\n"
    "HELLO\tHello there\tBonjour\r\n"
    "Z_LAST\tlast\tdernier\r\n";

class TextTableTest : public IoTest {
protected:
    void TearDown() override
    {
        // Unloading comes first, while the base fixture's loggers and directories still exist.
        TextTable::Unload();
        IoTest::TearDown();
    }
    bool LoadText(const std::string& p_sText, const char* p_szLanguage)
    {
        // The copy gives Load a writable buffer that stays alive through the lookups that follow,
        // until the next LoadText replaces it.
        m_sBuffer = p_sText;
        return TextTable::Load(nullptr, p_szLanguage, &m_sBuffer[0], int(m_sBuffer.size()), nullptr);
    }
    std::string m_sBuffer;
};

TEST_F(TextTableTest, LookupsByLanguage)
{
    // A blank cell is found and gives "", while an unknown key, an empty key or one in the wrong
    // case gives null.
    struct {
        const char* m_szLanguage;
        const char* m_szKey;
        const char* m_szText;  // null: not found
    } aCases[] = {
        {"ENGLISH", "BTN_OK", "OK"},     {"ENGLISH", "HELLO", "Hello there"}, {"ENGLISH", "EMPTY", ""},
        {"ENGLISH", "Z_LAST", "last"},   {"ENGLISH", "hello", nullptr},       {"ENGLISH", "MISSING", nullptr},
        {"ENGLISH", "", nullptr},        {"FRENCH", "BTN_OK", "D'accord"},    {"FRENCH", "EMPTY", "vide"},
        {"FRENCH", "Z_LAST", "dernier"},
    };
    for (const auto& c : aCases) {
        ASSERT_TRUE(LoadText(kTable, c.m_szLanguage));
        EXPECT_STREQ(c.m_szLanguage, TextTable::s_strLanguage);
        const char* sz = TextTable::GetContent(c.m_szKey);
        if (c.m_szText)
            EXPECT_STREQ(c.m_szText, sz) << c.m_szLanguage << " " << c.m_szKey;
        else
            EXPECT_EQ(nullptr, sz) << c.m_szLanguage << " " << c.m_szKey;
    }
    // LoadText refills the buffer on each round, so this checks the one from the last case.
    EXPECT_EQ(kTable, m_sBuffer);  // the caller's buffer is left as it was
}

TEST_F(TextTableTest, LeadingColumnsAreSkipped)
{
    // The key column is the one headed ID, not the first: in the row "x, A, first" the cell x is
    // passed over and A is the key.
    ASSERT_TRUE(LoadText("NOTE\tID\tENGLISH\r\nx\tA\tfirst\r\ny\tB\tsecond\r\n", "ENGLISH"));
    EXPECT_STREQ("first", TextTable::GetContent("A"));
    EXPECT_STREQ("second", TextTable::GetContent("B"));
    EXPECT_EQ(nullptr, TextTable::GetContent("x"));
}

TEST_F(TextTableTest, ColumnNamesInHeaderOrder)
{
    ZUL::List<char*> lNames(64, mem::g_pCurrentHeap);
    m_sBuffer = "ID\tENGLISH\tA_VERY_LONG_LANGUAGE_NAME\tSPANISH\r\nK\ta\tb\tc\r\n";
    ASSERT_TRUE(TextTable::Load(nullptr, "SPANISH", &m_sBuffer[0], int(m_sBuffer.size()), &lNames));
    ASSERT_EQ(3u, lNames.GetCount());
    EXPECT_STREQ("ENGLISH", lNames[0]);
    EXPECT_STREQ("A_VERY_LONG_LAN", lNames[1]);  // 15 characters at most
    EXPECT_STREQ("SPANISH", lNames[2]);
    EXPECT_STREQ("c", TextTable::GetContent("K"));
    // The names are separate arrays that belong to the caller once Load returns.
    for (unsigned i = 0; i < lNames.GetCount(); ++i) delete[] lNames[i];
}

TEST_F(TextTableTest, UnsortedKeysMissSome)
{
    ASSERT_TRUE(LoadText("ID\tENGLISH\r\nA\t1\r\nB\t2\r\nC\t3\r\nD\t4\r\nE\t5\r\n", "ENGLISH"));
    for (const char* sz : {"A", "B", "C", "D", "E"}) EXPECT_NE(nullptr, TextTable::GetContent(sz)) << sz;
    // The same five rows in descending order. Which keys get lost is left open; the check is just
    // that fewer than five are found.
    ASSERT_TRUE(LoadText("ID\tENGLISH\r\nE\t5\r\nD\t4\r\nC\t3\r\nB\t2\r\nA\t1\r\n", "ENGLISH"));
    int iFound = 0;
    for (const char* sz : {"A", "B", "C", "D", "E"}) iFound += TextTable::GetContent(sz) != nullptr;
    EXPECT_LT(iFound, 5);
}

// Tables that break the format's rules load what they can or nothing, with a
// log line, and never read outside the text.
TEST_F(TextTableTest, BadTables)
{
    struct {
        const char* m_szName;
        std::string m_sText;
        const char* m_szLanguage;
        bool m_bLoads;
        const char* m_szKey;
        const char* m_szText;
    } aCases[] = {
        {"missing language", kTable, "GERMAN", false, "BTN_OK", nullptr},
        {"no ID column", "KEY\tENGLISH\r\nA\tx\r\n", "ENGLISH", false, "A", nullptr},
        {"header only", "ID\tENGLISH\r\n", "ENGLISH", true, "A", nullptr},
        {"header without row end", "ID\tENGLISH", "ENGLISH", true, "A", nullptr},
        {"last row without row end", "ID\tENGLISH\r\nA\tx\r\nB\ty", "ENGLISH", true, "B", "y"},
        {"short row", "ID\tENGLISH\tFRENCH\r\nA\tx\r\nB\ty\tz\r\n", "FRENCH", true, "A", ""},
        {"short row keeps others", "ID\tENGLISH\tFRENCH\r\nA\tx\r\nB\ty\tz\r\n", "FRENCH", true, "B", "z"},
        {"line feed alone does not end a row", "ID\tENGLISH\r\nA\tline\nmore\r\n", "ENGLISH", true, "A", "line\nmore"},
        {"a key runs to its tab", "ID\tENGLISH\r\nA\rB\tx\ry\r\n", "ENGLISH", true, "A\rB", "x"},
        // Without a cell that is exactly "ID", the header's first "ID" and tab
        // mark the column, as in a table saved with a byte-order mark.
        {"byte-order mark before ID", "\xEF\xBB\xBFID\tENGLISH\r\nA\tx\r\n", "ENGLISH", true, "A", "x"},
        {"ID and tab ending a cell", "GRID\tENGLISH\r\nA\tx\r\n", "ENGLISH", true, "A", "x"},
        {"leading column, then ID inside a cell", "N\tXID\tENGLISH\r\nn\tA\tx\r\n", "ENGLISH", true, "A", "x"},
        {"ID without a tab after it", "KEYID\r\nA\tx\r\n", "ENGLISH", false, "A", nullptr},
    };
    for (const auto& c : aCases) {
        // Cleared per case, so that the log line checked below belongs to this load.
        m_lErrors.clear();
        EXPECT_EQ(c.m_bLoads, LoadText(c.m_sText, c.m_szLanguage)) << c.m_szName;
        if (!c.m_bLoads) {
            EXPECT_FALSE(m_lErrors.empty()) << c.m_szName;
        }
        // Looked up after a failed load too. The last case fails right after a table holding A was
        // loaded, so its null shows that the old rows are gone.
        const char* sz = TextTable::GetContent(c.m_szKey);
        if (c.m_szText)
            EXPECT_STREQ(c.m_szText, sz) << c.m_szName;
        else
            EXPECT_EQ(nullptr, sz) << c.m_szName;
    }
}

// Many cells in the header and rows cost time in proportion to the bytes, not
// to the square of the cell count.
TEST_F(TextTableTest, WideTablesLoadInLinearTime)
{
    const std::string sLead(50000, '\t');
    // The 50000 tabs after ENGLISH leave 49999 blank cells before FRENCH, so 50001 columns follow
    // ID. The data row repeats the same tabs to put its cells under the same headings.
    std::string sText = sLead + "ID\tENGLISH" + std::string(50000, '\t') + "FRENCH\r\n";
    sText += sLead + "A\tone" + std::string(50000, '\t') + "un\r\n";
    ZUL::ExpList<char*> lNames(64, mem::g_pCurrentHeap);
    m_sBuffer = sText;
    const double tStart = ThreadCpuSeconds();
    ASSERT_TRUE(TextTable::Load(nullptr, "FRENCH", &m_sBuffer[0], int(m_sBuffer.size()), &lNames));
    // Linear takes milliseconds; rescanning the header per cell takes many seconds.
    EXPECT_LT(ThreadCpuSeconds() - tStart, 3.0);
    EXPECT_STREQ("un", TextTable::GetContent("A"));
    EXPECT_EQ(50001u, lNames.GetCount());
    EXPECT_STREQ("FRENCH", lNames[lNames.GetCount() - 1]);
    for (unsigned i = 0; i < lNames.GetCount(); ++i) delete[] lNames[i];
}

TEST_F(TextTableTest, FileMissingAndUnload)
{
    EXPECT_FALSE(TextTable::Load("font/text.csv", "ENGLISH"));
    EXPECT_TRUE(Logged("font/text.csv"));
    EXPECT_EQ(nullptr, TextTable::GetContent("BTN_OK"));
    MakeDir("font");
    iotest::WriteFile(TitleFile("font/text.csv"), kTable);
    ASSERT_TRUE(TextTable::Load("font/text.csv", "ENGLISH"));
    EXPECT_STREQ("Hello there", TextTable::GetContent("HELLO"));
    // TearDown unloads once more, so Unload has to cope with a table that is already empty.
    TextTable::Unload();
    EXPECT_EQ(nullptr, TextTable::GetContent("HELLO"));
    EXPECT_EQ(0u, TextTable::s_uiIds);
}

}  // namespace
