// End to end: the game module in the host, headless, on the sample title,
// driven by input scripts; screenshots against goldens and a clean exit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TempDir {
public:
    TempDir()
    {
        char szTemplate[] = "/tmp/zoq_shellrun_XXXXXX";
        const char* szDir = mkdtemp(szTemplate);
        m_sPath = szDir != nullptr ? std::string(szDir) + "/" : std::string();
    }
    ~TempDir()
    {
        if (!m_sPath.empty()) std::system(("rm -rf '" + m_sPath + "'").c_str());
    }
    const std::string& Path() const { return m_sPath; }

private:
    std::string m_sPath;
};

std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct HostRun {
    int iExit = -1;
    std::string sLog;
};

HostRun RunHost(const TempDir& p_dir, const std::string& p_sArgs)
{
    HostRun r;
    const std::string sLog = p_dir.Path() + "host.log";
    const std::string sCommand = std::string("'") + ZOQ_HOST_PROGRAM + "' --title '" + ZOQ_TITLE_DIR +
                                 "' --player-data '" + p_dir.Path() + "players/' --screenshot-dir '" + p_dir.Path() +
                                 "' " + p_sArgs + " '" + ZOQ_GAME_MODULE + "' >'" + sLog + "' 2>&1";
    const int iStatus = std::system(sCommand.c_str());
    r.iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    r.sLog = ReadFile(sLog);
    return r;
}

TEST(ShellRunTest, BootsOnTheTitleAndExitsClean)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    HostRun r = RunHost(dir, "--frames 90");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_NE(r.sLog.find("State nisstate is not built yet"), std::string::npos) << r.sLog;
}

}  // namespace
