/*
 * Checks how the logger formats a line, passes it to its outputs and manages their lifetime. The
 * logger's state is static, so the fixture empties the output list before and after each test.
 * Outputs are created with new and handed over through AddLogOutput, and DeleteLoggers destroys
 * them. Most tests add small outputs that record what they receive and then compare the record.
 * The later ones use outputs that call back into the logger while it is writing: they log another
 * line, delete the list or add to it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLO_Logger.h"

using dravik::Logger;
using dravik::LogOutput;

namespace {

// One received line: its type, its text and the number of the output that got it, which lets a
// test check the order among several outputs.
struct Line {
    Logger::LogType eType;
    std::string sText;
    int iOutput;
};

// Records every line it is given into a shared journal.
class RecordingOutput : public LogOutput {
public:
    RecordingOutput(unsigned p_uFilter, int p_iId, std::vector<Line>& p_journal, int* p_pDeleted = nullptr)
        : m_iId(p_iId), m_journal(p_journal), m_pDeleted(p_pDeleted)
    {
        SetFilter(p_uFilter);
    }
    ~RecordingOutput() override
    {
        if (m_pDeleted != nullptr) ++*m_pDeleted;
    }
    void Output(Logger::LogType p_eType, const char* p_szText) override
    {
        // The text is copied into a string here, so the journal does not depend on the logger's
        // buffer after the call.
        m_journal.push_back({p_eType, p_szText, m_iId});
    }

private:
    int m_iId;
    std::vector<Line>& m_journal;
    int* m_pDeleted;
};

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { Logger::DeleteLoggers(); }
    // This runs before m_journal is destroyed, so no listed output is left holding a reference to
    // a dead journal.
    void TearDown() override { Logger::DeleteLoggers(); }
    std::vector<Line> m_journal;
};

TEST_F(LoggerTest, EachLevelGetsItsPrefixAndALineFeed)
{
    Logger::AddLogOutput(new RecordingOutput(15, 0, m_journal));
    Logger::LogError("e=%d", 1);
    Logger::LogWarning("x=%d", 3);
    Logger::LogMessage("Platform cleanup");
    Logger::LogDebug("%s", "dbg");
    // The line feed is added without looking at the text, so a message that brings its own ends
    // with two.
    Logger::LogMessage("own feed\n");
    ASSERT_EQ(m_journal.size(), 5u);
    const struct {
        Logger::LogType eType;
        const char* szText;
    } expected[] = {
        {Logger::LOGTYPE_ERROR, "ERROR: e=1\n"},         {Logger::LOGTYPE_WARNING, "WARNING: x=3\n"},
        {Logger::LOGTYPE_MESSAGE, "Platform cleanup\n"}, {Logger::LOGTYPE_DEBUG, "dbg\n"},
        {Logger::LOGTYPE_MESSAGE, "own feed\n\n"},
    };
    for (size_t i = 0; i < m_journal.size(); ++i) {
        EXPECT_EQ(m_journal[i].eType, expected[i].eType) << i;
        EXPECT_EQ(m_journal[i].sText, expected[i].szText) << i;
    }
}

TEST_F(LoggerTest, FiltersSelectTypes)
{
    // The filter is a bit mask over the line types. 1, 2, 4 and 8 let one type through each, 3
    // combines two of them and 15 lets all four through.
    const struct {
        unsigned uFilter;
        size_t uExpectedLines;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {4, 1}, {8, 1}, {3, 2}, {15, 4}};
    for (const auto& c : cases) {
        Logger::DeleteLoggers();
        m_journal.clear();
        Logger::AddLogOutput(new RecordingOutput(c.uFilter, 0, m_journal));
        Logger::LogError("a");
        Logger::LogWarning("b");
        Logger::LogMessage("c");
        Logger::LogDebug("d");
        ASSERT_EQ(m_journal.size(), c.uExpectedLines) << "filter " << c.uFilter;
        // The count alone would not notice a wrong type getting through, so the type of each
        // recorded line must share a bit with the filter.
        for (const Line& l : m_journal) EXPECT_NE(c.uFilter & static_cast<unsigned>(l.eType), 0u);
    }
}

TEST_F(LoggerTest, OutputsReceiveLinesInTheOrderAdded)
{
    Logger::AddLogOutput(new RecordingOutput(15, 1, m_journal));
    Logger::AddLogOutput(new RecordingOutput(15, 2, m_journal));
    Logger::LogMessage("one");
    ASSERT_EQ(m_journal.size(), 2u);
    EXPECT_EQ(m_journal[0].iOutput, 1);
    EXPECT_EQ(m_journal[1].iOutput, 2);
}

TEST_F(LoggerTest, DeleteLoggersDeletesOutputsAndLaterCallsAreDropped)
{
    int iDeleted = 0;
    Logger::AddLogOutput(new RecordingOutput(15, 0, m_journal, &iDeleted));
    Logger::AddLogOutput(new RecordingOutput(15, 1, m_journal, &iDeleted));
    Logger::DeleteLoggers();
    EXPECT_EQ(iDeleted, 2);
    // The list pointer must be null again, since the calls below and the next AddLogOutput start
    // from that state.
    EXPECT_EQ(Logger::m_lLogOutput, nullptr);
    Logger::LogError("dropped");
    Logger::LogText(Logger::LOGTYPE_ERROR, "dropped too\n");
    EXPECT_TRUE(m_journal.empty());
    // A new output starts a new list.
    Logger::AddLogOutput(new RecordingOutput(15, 2, m_journal));
    Logger::LogError("kept");
    ASSERT_EQ(m_journal.size(), 1u);
    EXPECT_EQ(m_journal[0].sText, "ERROR: kept\n");
}

TEST_F(LoggerTest, LongTextIsCutToTheLineBuffer)
{
    Logger::AddLogOutput(new RecordingOutput(15, 0, m_journal));
    std::string sLong(5000, 'q');
    Logger::LogWarning("%s", sLong.c_str());
    ASSERT_EQ(m_journal.size(), 1u);
    // One byte of the buffer goes to the terminator. The prefix counts towards the length, so the
    // text is cut at its end and the 9 characters of the prefix stay whole.
    EXPECT_EQ(m_journal[0].sText.size(), Logger::kLineSize - 1);
    EXPECT_EQ(m_journal[0].sText.compare(0, 9, "WARNING: "), 0);
}

// An output that logs while it writes: the lock is recursive and the nested
// line of another type does not disturb the line being written.
class ReentrantOutput : public LogOutput {
public:
    explicit ReentrantOutput(std::vector<std::string>& p_lines) : m_lines(p_lines) { SetFilter(15); }
    void Output(Logger::LogType p_eType, const char* p_szText) override
    {
        // Takes a copy before the nested call and joins it with the text as it reads afterwards.
        // If the nested line had overwritten the buffer, the two halves would differ.
        std::string sBefore = p_szText;
        // Only an error triggers the nested line, and that line is a debug one, so the nesting
        // stops after one level.
        if (p_eType == Logger::LOGTYPE_ERROR) Logger::LogDebug("nested");
        m_lines.push_back(sBefore + "|" + p_szText);
    }

private:
    std::vector<std::string>& m_lines;
};

TEST_F(LoggerTest, OutputMayLogWhileWriting)
{
    std::vector<std::string> lines;
    Logger::AddLogOutput(new ReentrantOutput(lines));
    Logger::LogError("outer");
    ASSERT_EQ(lines.size(), 2u);
    // The nested line is stored first, because the outer call stores its own only after LogDebug
    // has returned.
    EXPECT_EQ(lines[0], "nested\n|nested\n");
    EXPECT_EQ(lines[1], "ERROR: outer\n|ERROR: outer\n");
}

// Logs one line of the same type as the one it is given, the first time only.
class EchoOnceOutput : public LogOutput {
public:
    EchoOnceOutput() { SetFilter(15); }
    void Output(Logger::LogType p_eType, const char*) override
    {
        if (m_bDone) return;
        // Set before logging, because the inner line comes back to this same output and would
        // otherwise be echoed without end.
        m_bDone = true;
        if (p_eType == Logger::LOGTYPE_WARNING) Logger::LogWarning("inner");
        if (p_eType == Logger::LOGTYPE_ERROR) Logger::LogError("inner");
        if (p_eType == Logger::LOGTYPE_MESSAGE) Logger::LogMessage("inner");
        if (p_eType == Logger::LOGTYPE_DEBUG) Logger::LogDebug("inner");
    }

private:
    bool m_bDone = false;
};

// A line of the same type logged by an earlier output while it writes reaches
// the later outputs first, and the outer line still reaches them unchanged.
TEST_F(LoggerTest, NestedLineOfTheSameTypeLeavesTheOuterLineIntact)
{
    const struct {
        void (*pLog)(const char*, ...);
        const char* szPrefix;
    } cases[] = {{Logger::LogError, "ERROR: "},
                 {Logger::LogWarning, "WARNING: "},
                 {Logger::LogMessage, ""},
                 {Logger::LogDebug, ""}};
    for (const auto& c : cases) {
        // The echo works once per object, so each case needs a new one in an empty list.
        Logger::DeleteLoggers();
        m_journal.clear();
        Logger::AddLogOutput(new EchoOnceOutput());
        Logger::AddLogOutput(new RecordingOutput(15, 1, m_journal));
        c.pLog("%s", "outer");
        ASSERT_EQ(m_journal.size(), 2u) << c.szPrefix;
        // The echoing output comes first in the list. Its inner line runs through the whole list
        // before the outer line moves on to the recorder, so inner is recorded ahead of outer.
        EXPECT_EQ(m_journal[0].sText, std::string(c.szPrefix) + "inner\n");
        EXPECT_EQ(m_journal[1].sText, std::string(c.szPrefix) + "outer\n");
    }
}

// Calls DeleteLoggers while it writes, optionally adds a fresh output after
// that, and records the line afterwards (it must still be alive to do so).
class DeletingOutput : public RecordingOutput {
public:
    DeletingOutput(std::vector<Line>& p_journal, int* p_pDeleted, LogOutput* p_pAddAfter)
        : RecordingOutput(15, 0, p_journal, p_pDeleted), m_pAddAfter(p_pAddAfter)
    {
    }
    void Output(Logger::LogType p_eType, const char* p_szText) override
    {
        // This asks the logger to delete the very object that is running. The members used below
        // are valid only because the deletion waits until the line is done.
        Logger::DeleteLoggers();
        if (m_pAddAfter != nullptr) Logger::AddLogOutput(m_pAddAfter);
        // The list has taken over the added output, so the pointer is dropped and a later line
        // cannot add it a second time.
        m_pAddAfter = nullptr;
        RecordingOutput::Output(p_eType, p_szText);
    }

private:
    LogOutput* m_pAddAfter;
};

TEST_F(LoggerTest, DeleteLoggersFromAnOutputEndsTheLineAndDeletesAfterIt)
{
    int iDeleted = 0;
    Logger::AddLogOutput(new DeletingOutput(m_journal, &iDeleted, nullptr));
    Logger::AddLogOutput(new RecordingOutput(15, 1, m_journal, &iDeleted));
    Logger::LogError("last");
    // The deleting output finished its line; the later one was deleted before it got it.
    ASSERT_EQ(m_journal.size(), 1u);
    EXPECT_EQ(m_journal[0].iOutput, 0);
    EXPECT_EQ(m_journal[0].sText, "ERROR: last\n");
    // Both outputs are gone by the time LogError returns: the later one without seeing the line,
    // the running one after finishing it.
    EXPECT_EQ(iDeleted, 2);
    EXPECT_EQ(Logger::m_lLogOutput, nullptr);
    Logger::LogError("dropped");
    EXPECT_EQ(m_journal.size(), 1u);
}

TEST_F(LoggerTest, OutputAddedAfterADeleteFromAnOutputKeepsLogging)
{
    int iDeleted = 0;
    int iNewDeleted = 0;
    Logger::AddLogOutput(new DeletingOutput(m_journal, &iDeleted, new RecordingOutput(15, 2, m_journal, &iNewDeleted)));
    Logger::LogWarning("first");
    EXPECT_EQ(iDeleted, 1);
    // The output added during the line must not be swept away with the old list. It does not
    // receive that line either: the journal holds only output 0 for the first warning.
    EXPECT_EQ(iNewDeleted, 0);
    Logger::LogWarning("second");
    ASSERT_EQ(m_journal.size(), 2u);
    EXPECT_EQ(m_journal[0].iOutput, 0);
    EXPECT_EQ(m_journal[1].iOutput, 2);
    EXPECT_EQ(m_journal[1].sText, "WARNING: second\n");
}

TEST_F(LoggerTest, BasicLoggerWritesTheLineToTheDebugOutput)
{
    dravik::BasicLogger* pBasic = new dravik::BasicLogger();
    EXPECT_EQ(pBasic->GetFilter(), 15u);
    Logger::AddLogOutput(pBasic);
    ::testing::internal::CaptureStderr();
    // The argument contains a percent sign itself. It must come out unchanged, which would fail if
    // the finished line were used as a format string again.
    Logger::LogWarning("x=%d %s", 3, "100%d");
    std::string sOut = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(sOut, ::testing::HasSubstr("WARNING: x=3 100%d\n"));
}

TEST_F(LoggerTest, TimeStampIsTheFixedText)
{
    char szStamp[64];
    Logger::GetTimeStamp(szStamp, sizeof(szStamp));
    EXPECT_STREQ(szStamp, "IMPLEMENT-ME");
    // Five bytes hold four characters and the terminator, so the stamp is cut to IMPL.
    char szSmall[5];
    Logger::GetTimeStamp(szSmall, sizeof(szSmall));
    EXPECT_STREQ(szSmall, "IMPL");
}

}  // namespace
