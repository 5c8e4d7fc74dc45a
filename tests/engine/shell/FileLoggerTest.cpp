#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "GLO_Logger.h"
#include "StandIn.h"
#include "engine/LogLineCapture.h"
#include "support/TestDirs.h"

namespace {

std::string ReadAll(const std::string& p_sPath)
{
    std::ifstream in(p_sPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FileLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/zoq_filelog_XXXXXX";
        const char* szDir = mkdtemp(szTemplate);
        ASSERT_NE(szDir, nullptr);
        m_sDir = std::string(szDir) + "/";
        standin::Reset();
        standin::SetTitlePath(m_sDir);
        dravik::Logger::DeleteLoggers();
    }
    void TearDown() override
    {
        dravik::Logger::DeleteLoggers();
        standin::Reset();
        zoq_test::RemoveTree(m_sDir);
    }
    std::string m_sDir;
};

TEST_F(FileLoggerTest, EmptiesAnExistingFileThenAppendsStampedLines)
{
    {
        std::ofstream old(m_sDir + "engine.log");
        old << "old content\n";
    }
    dravik::FileLogger* pLogger = new dravik::FileLogger("engine.log");
    EXPECT_EQ(pLogger->GetFilter(), 15u);
    EXPECT_EQ(ReadAll(m_sDir + "engine.log"), "");
    dravik::Logger::AddLogOutput(pLogger);
    dravik::Logger::LogWarning("x=%d", 3);
    dravik::Logger::LogMessage("Platform cleanup");
    EXPECT_EQ(ReadAll(m_sDir + "engine.log"), "IMPLEMENT-ME: WARNING: x=3\nIMPLEMENT-ME: Platform cleanup\n");
}

TEST_F(FileLoggerTest, CreatesTheFileWhenAbsent)
{
    dravik::Logger::AddLogOutput(new dravik::FileLogger("fresh.log"));
    dravik::Logger::LogError("bad");
    EXPECT_EQ(ReadAll(m_sDir + "fresh.log"), "IMPLEMENT-ME: ERROR: bad\n");
}

// The file layer refuses these paths and logs the refusal; the refusal line
// reaches the file logger again while it writes. It drops that line (it could
// not be written either) instead of calling itself until the stack runs out.
TEST_F(FileLoggerTest, RefusedPathDropsTheLineAndReportsTheRefusalElsewhere)
{
    const struct {
        std::string sPath;
        const char* szRefusal;
    } cases[] = {{"/zoq-refused.log", "absolute path refused"},
                 {"../zoq-refused.log", "refused"},
                 {std::string(256, 'n'), "path too long"}};
    for (const auto& c : cases) {
        dravik::Logger::DeleteLoggers();
        // Made before the capture is listed, so that only the line's own refusal is seen.
        dravik::FileLogger* pLogger = new dravik::FileLogger(c.sPath.c_str());
        std::vector<std::string> lines;
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(lines));
        dravik::Logger::AddLogOutput(pLogger);
        dravik::Logger::LogError("kept");
        ASSERT_FALSE(lines.empty()) << c.sPath;
        EXPECT_EQ(lines[0], "ERROR: kept\n") << c.sPath;
        EXPECT_TRUE(enginetest::AnyLineContains(lines, c.szRefusal)) << c.sPath;
        // One refusal per open of the one line: nothing repeats.
        EXPECT_EQ(lines.size(), 2u) << c.sPath;
    }
}

}  // namespace
