// The host at a desk: Ctrl+C and a logout's SIGTERM end the game as its close
// button does; a second run on the same players' folder ends at once and
// leaves the first one's files alone; the window's kept settings are read
// safely.
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "HostDesk.h"
#include "HostOptions.h"

extern char** environ;

namespace {

using hosttest::HostResult;
using hosttest::TempDir;

// The host started on the recorder for a long run, with its output in files
// of p_rDir; it runs until the recorder has seen p_iUpdates updates.
class LongRun {
public:
    LongRun(const TempDir& p_rDir, const std::string& p_sPlayers) : m_rDir(p_rDir)
    {
        std::vector<std::string> args = {
            hosttest::HostProgram(),   "--title", p_rDir.Path(), "--player-data", p_sPlayers, "--frames", "1000000",
            hosttest::RecorderModule()};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (p_rDir.Path() + "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, (p_rDir.Path() + "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&m_iPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_iPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~LongRun()
    {
        if (m_iPid <= 0) return;
        kill(m_iPid, SIGKILL);
        waitpid(m_iPid, nullptr, 0);
    }
    // Waits (ten seconds at most) until the app has run p_iUpdates frames.
    bool Running(int p_iUpdates) const
    {
        const std::string mark = "update " + std::to_string(p_iUpdates) + " ";
        for (int i = 0; i < 1000 && m_iPid > 0; ++i) {
            if (hosttest::ReadFile(m_rDir.Path() + "record.txt").find(mark) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Sends the signal and waits for the end: the exit status, -1 when the
    // host did not exit by itself.
    int EndWith(int p_iSignal)
    {
        kill(m_iPid, p_iSignal);
        int status = 0;
        waitpid(m_iPid, &status, 0);
        m_iPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    const TempDir& m_rDir;
    pid_t m_iPid = -1;
};

// Either signal ends the run through the app's Exit (where the game saves)
// with status 0, and says so.
TEST(HostDesk, InterruptAndTerminateEndTheGameAsTheCloseButtonDoes)
{
    struct Case {
        int iSignal;
        const char* szSaid;
    };
    for (const Case& c : {Case{SIGINT, "ended by SIGINT (Ctrl+C)"}, Case{SIGTERM, "ended by SIGTERM"}}) {
        TempDir dir;
        LongRun run(dir, dir.Path() + "players/");
        ASSERT_TRUE(run.Running(3)) << c.szSaid;
        EXPECT_EQ(run.EndWith(c.iSignal), 0) << hosttest::ReadFile(dir.Path() + "err.txt");
        const std::vector<std::string> record = hosttest::ReadLines(dir.Path() + "record.txt");
        ASSERT_GE(record.size(), 2u);
        EXPECT_EQ(record[record.size() - 2], "exit") << c.szSaid;
        EXPECT_EQ(record.back(), "release") << c.szSaid;
        EXPECT_NE(hosttest::ReadFile(dir.Path() + "out.txt").find(c.szSaid), std::string::npos) << c.szSaid;
    }
}

// A second run on the players' folder of a running one says the player is
// already playing and ends before it touches anything: the first run's
// unfinished write (a temporary file) is still there.
TEST(HostDesk, ASecondRunOnTheSamePlayersEndsAndTouchesNothing)
{
    TempDir first;
    const std::string players = first.Path() + "players/";
    LongRun run(first, players);
    ASSERT_TRUE(run.Running(2));
    std::filesystem::create_directories(players + "1/zoq");
    const std::string unfinished = players + "1/zoq/.game.sav.tmpAbC123";
    hosttest::WriteFile(unfinished, "half a save");

    TempDir second;
    HostResult result = hosttest::RunHost(
        {"--title", second.Path(), "--player-data", players, "--frames", "5", hosttest::RecorderModule()});
    EXPECT_EQ(result.m_iStatus, 6);
    EXPECT_NE(result.m_sErr.find("zoqhost: the player is already playing: another zoqhost uses '" + players + "'"),
              std::string::npos)
        << result.m_sErr;
    EXPECT_EQ(hosttest::ReadFile(unfinished), "half a save");
    EXPECT_FALSE(std::filesystem::exists(second.Path() + "record.txt")) << "the app never started";
    EXPECT_EQ(run.EndWith(SIGTERM), 0);

    // Once the first has ended, the folder is free again.
    result = hosttest::RunHost(
        {"--title", second.Path(), "--player-data", players, "--frames", "2", hosttest::RecorderModule()});
    EXPECT_EQ(result.m_iStatus, 0) << result.m_sErr;
}

// How the window was left, read back as written; a damaged file is refused
// whole, with the line that is wrong.
TEST(HostDesk, KeptWindowSettingsAreReadSafely)
{
    TempDir dir;
    const std::string path = dir.Path() + "settings.txt";
    zoqhost::DeskSettings read;
    std::string error;
    EXPECT_TRUE(zoqhost::ReadDeskSettings(path, read, error)) << "no file: nothing kept";
    EXPECT_EQ(read.m_iWidth, 0);
    EXPECT_EQ(read.m_iVolume, -1);

    zoqhost::DeskSettings kept;
    kept.m_iWidth = 1000;
    kept.m_iHeight = 544;
    kept.m_bFullscreen = true;
    kept.m_iVolume = 35;
    ASSERT_TRUE(zoqhost::WriteDeskSettings(path, kept));
    ASSERT_TRUE(zoqhost::ReadDeskSettings(path, read, error)) << error;
    EXPECT_EQ((std::vector<int>{read.m_iWidth, read.m_iHeight, read.m_bFullscreen, read.m_iVolume}),
              (std::vector<int>{1000, 544, 1, 35}));

    struct Damaged {
        std::string sText;
        const char* szError;
    };
    const Damaged damaged[] = {
        {"window 1000x544\nvolume 101\n", "line 2 is not understood"},
        {"window 1000x\n", "line 1 is not understood"},
        {"window 0x544\n", "line 1 is not understood"},
        {"window 99999999x1\n", "line 1 is not understood"},
        {"# kept\nfullscreen maybe\n", "line 2 is not understood"},
        {"volume 30 40\n", "line 1 is not understood"},
        {"colour red\n", "line 1 is not understood"},
        {"volume -3\n", "line 1 is not understood"},
        {std::string("volume 3\0\n", 10), "line 1 is not understood"},
        {std::string(5000, '#'), "longer than a settings file"},
    };
    for (const Damaged& d : damaged) {
        hosttest::WriteFile(path, d.sText);
        read.m_iVolume = 77;
        error.clear();
        EXPECT_FALSE(zoqhost::ReadDeskSettings(path, read, error)) << d.sText;
        EXPECT_EQ(error, d.szError) << d.sText;
        EXPECT_EQ(read.m_iVolume, -1) << "nothing of a damaged file is kept";
    }
}

// Where a desktop keeps settings and logs: $XDG_CONFIG_HOME and
// $XDG_STATE_HOME when absolute, else under $HOME; nowhere without a home.
TEST(HostDesk, SettingsAndLogFollowTheXdgRules)
{
    struct Case {
        const char* szConfig;  // nullptr: unset
        const char* szState;
        const char* szHome;
        const char* szConfigDir;
        const char* szStateDir;
        bool bNoHome;  // with XDG_DATA_HOME unset
    };
    const Case cases[] = {
        {"/c", "/s/", "/home/kid", "/c/zoq/", "/s/zoq/", false},
        {nullptr, nullptr, "/home/kid", "/home/kid/.config/zoq/", "/home/kid/.local/state/zoq/", false},
        {"relative", "", "/home/kid/", "/home/kid/.config/zoq/", "/home/kid/.local/state/zoq/", false},
        {nullptr, nullptr, nullptr, "", "", true},
        {"/c", nullptr, "relative", "/c/zoq/", "", true},
    };
    const char* const names[] = {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME", "XDG_DATA_HOME"};
    std::vector<std::pair<bool, std::string>> saved;
    for (const char* name : names)
        saved.emplace_back(std::getenv(name) != nullptr, std::getenv(name) ? std::getenv(name) : "");
    unsetenv("XDG_DATA_HOME");
    for (const Case& c : cases) {
        const char* values[] = {c.szConfig, c.szState, c.szHome};
        for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        const std::string what = std::string(c.szHome ? c.szHome : "(no home)");
        EXPECT_EQ(zoqhost::DesktopConfigDir(), c.szConfigDir) << what;
        EXPECT_EQ(zoqhost::DesktopStateDir(), c.szStateDir) << what;
        EXPECT_EQ(zoqhost::DesktopHasNoHome(), c.bNoHome) << what;
    }
    for (int i = 0; i < 4; ++i) saved[i].first ? setenv(names[i], saved[i].second.c_str(), 1) : unsetenv(names[i]);
}

// The desk's flags, and whether the volume was given (it then replaces the
// one the window kept).
TEST(HostDesk, DeskOptionsSetTheirValues)
{
    struct Case {
        std::vector<const char*> lArgs;
        bool bSmooth, bVerbose, bVolumeGiven;
    };
    const Case cases[] = {
        {{"zoqhost", "m.so"}, false, false, false},
        {{"zoqhost", "m.so", "--smooth", "--verbose"}, true, true, false},
        {{"zoqhost", "--volume=100", "m.so"}, false, false, true},
    };
    for (const Case& c : cases) {
        zoqhost::Options options;
        std::string error;
        ASSERT_EQ(zoqhost::ParseOptions(static_cast<int>(c.lArgs.size()), c.lArgs.data(), options, error),
                  zoqhost::ParseResult::Run)
            << error;
        EXPECT_EQ((std::vector<bool>{options.m_bSmooth, options.m_bVerbose, options.m_bVolumeGiven}),
                  (std::vector<bool>{c.bSmooth, c.bVerbose, c.bVolumeGiven}))
            << c.lArgs.size();
    }
}

}  // namespace
