// The host's side of the progress report and of the player's profile at a
// desk: --report and its optional file, the report run in place of a module,
// a profile made for a player in a window, and the activity log's stamps
// from the pinned clock or the machine's.
#include "HostOptions.h"
#include "HostRun.h"
#include "HostTestSupport.h"
#include "LogFile.h"
#include "StandIn.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using hosttest::ParseArgs;
using zoqhost::Options;
using zoqhost::ParseResult;

// Each case goes through ParseArgs alone, so nothing is written and no module is loaded. The cases
// fix how the word after --report is read: r.html becomes the report's file, a following option
// such as --player-data leaves the file empty, and libzoqgame.so goes to m_sModule instead. A
// folder given as p is expected back as p/.
TEST(HostReport, TheReportTakesItsFileWhenOneFollows)
{
    struct Case {
        std::vector<std::string> lArgs;
        const char* szFile;
        const char* szPlayers;  // null: the desk's
        const char* szModule;
    };
    const Case cases[] = {
        {{"--report", "r.html"}, "r.html", nullptr, ""},
        {{"--report"}, "", nullptr, ""},
        {{"--report=out.html", "--player-data", "p"}, "out.html", "p/", ""},
        {{"--report", "--player-data", "p"}, "", "p/", ""},
        // The launcher's way: the options it always gives, then the module.
        {{"--title", "t", "--report", "build/game/libzoqgame.so"}, "", nullptr, "build/game/libzoqgame.so"},
        {{"--module", "m.so", "--report", "week.html", "--window"}, "week.html", nullptr, "m.so"},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        ASSERT_EQ(ParseResult::Run, ParseArgs(c.lArgs, options, error)) << error;
        EXPECT_TRUE(options.m_bReport);
        EXPECT_EQ(c.szFile, options.m_sReportFile) << c.lArgs[0];
        // With no --player-data the folder must equal DesktopPlayerDataDir(), even though most of
        // these cases never ask for a window.
        EXPECT_EQ(c.szPlayers ? c.szPlayers : zoqhost::DesktopPlayerDataDir(), options.m_sPlayerDataDir);
        EXPECT_EQ(c.szModule, options.m_sModule);
    }
    Options options;
    std::string error;
    // An equals sign with nothing after it is an error, whereas a bare --report is accepted and
    // leaves the file name empty.
    EXPECT_EQ(ParseResult::Error, ParseArgs({"--report="}, options, error));
    EXPECT_EQ("--report: '' is not a file name", error);
}

// What HostMain handed to the report.
Options* g_pReported = nullptr;
// A plain function captures nothing, so it copies the options out through g_pReported for the test
// to read once HostMain has returned. The pointer must be set before HostMain runs, as it is
// dereferenced unchecked.
int RecordReport(const Options& p_rOptions, std::ostream& p_rOut, std::ostream&)
{
    *g_pReported = p_rOptions;
    p_rOut << "reported\n";
    return 0;
}

TEST(HostReport, TheReportRunsInsteadOfAModule)
{
    const char* argv[] = {"zoqhost", "--report", "r.html", "--title", "t"};
    Options reported;
    g_pReported = &reported;
    std::ostringstream out, err;
    // The 5 counts the program's name too. No module is named, yet the status is the 0 that
    // RecordReport returns.
    EXPECT_EQ(0, zoqhost::HostMain(5, argv, out, err, RecordReport));
    EXPECT_EQ("reported\n", out.str());
    EXPECT_EQ("r.html", reported.m_sReportFile);
    EXPECT_EQ("t/", reported.m_sTitleDir);
    g_pReported = nullptr;
    std::ostringstream out2, err2;
    // The same command line without a report function ends with status 2 and a message on the
    // error stream.
    EXPECT_EQ(2, zoqhost::HostMain(5, argv, out2, err2, nullptr));
    EXPECT_EQ("zoqhost: --report: this program cannot write reports\n", err2.str());
}

TEST(HostReport, APlayerAtTheDeskHasAProfile)
{
    struct Case {
        const char* szName;
        std::vector<std::string> lArgs;
        int iPlayer;
        // Null and "" differ: null expects no file at all, "" expects a file that exists and is
        // empty.
        const char* szProfile;  // null: none
    };
    const Case cases[] = {
        {"a window makes one, its grade unknown", {"--window"}, 1, ""},
        {"with the grade asked for", {"--window", "--grade", "2"}, 1, "grade=2\n"},
        {"headless as before: none", {}, 1, nullptr},
        {"headless with a grade", {"--grade", "255"}, 1, "grade=255\n"},
        {"--no-profile still removes it", {"--window", "--no-profile"}, 1, nullptr},
        {"the guest never has one", {"--window", "--player", "3"}, 3, nullptr},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so a profile made by one cannot satisfy the next.
        hosttest::TempDir dir;
        std::vector<std::string> args = c.lArgs;
        args.insert(args.end(), {"--player-data", dir.Path(), "m.so"});
        Options options;
        std::string error;
        ASSERT_EQ(ParseResult::Run, ParseArgs(args, options, error)) << error;
        zoqhost::ConfigurePlatform(options);
        const std::string path = dir.Path() + std::to_string(c.iPlayer) + "/profile.txt";
        EXPECT_EQ(c.szProfile != nullptr, access(path.c_str(), F_OK) == 0) << c.szName;
        if (c.szProfile) {
            EXPECT_EQ(c.szProfile, hosttest::ReadFile(path)) << c.szName;
        }
        // A profile already there is kept as it was.
        if (c.szProfile && *c.szProfile == '\0') {
            // Only the case expecting an empty profile gets here. The second ConfigurePlatform,
            // with the same options, must leave both lines untouched.
            hosttest::WriteFile(path, "grade=4\nbadge=2\n");
            zoqhost::ConfigurePlatform(options);
            EXPECT_EQ("grade=4\nbadge=2\n", hosttest::ReadFile(path));
        }
    }
    standin::Reset();
}

// The pinned pass runs first, so the second also shows that a ConfigurePlatform without
// --clock-start goes back to the machine's clock.
TEST(HostReport, ThePinnedClockStampsTheLogAndOtherwiseTheMachinesClockDoes)
{
    hosttest::TempDir dir;
    for (const bool pinned : {true, false}) {
        std::vector<std::string> args = {"--player-data", dir.Path(), "--grade", "1", "m.so"};
        // Put at the front so that m.so stays last. The value is in milliseconds: 86400000 +
        // 3600000 + 60000 + 1000 = 90061000.
        if (pinned) args.insert(args.begin(), {"--clock-start", "90061000"});
        Options options;
        std::string error;
        ASSERT_EQ(ParseResult::Run, ParseArgs(args, options, error)) << error;
        zoqhost::ConfigurePlatform(options);
        // Both passes share one folder, so the earlier log is removed to leave a single line to
        // compare. On the first pass there may be no file, and the result of remove is ignored.
        std::remove(CLogFile::Instance()->GetPath().c_str());
        ASSERT_EQ(Quendrix::Tavu::kNoErr, CLogFile::Instance()->Append(LogData::Skelvane::CActivityPause()));
        const std::string line = hosttest::ReadFile(CLogFile::Instance()->GetPath());
        if (pinned) {
            // One day, one hour, one minute and one second after the zero.
            EXPECT_EQ("1970-01-02T01:01:01+00:00 session=90061000 ActivityPause\n", line);
        } else {
            // The machine's time varies from run to run, so only the first two digits of the year
            // are compared. An empty line fails here without throwing, as substr(0, 2) of an empty
            // string is empty.
            EXPECT_EQ("20", line.substr(0, 2)) << line;  // this century's date
        }
    }
    standin::Reset();
}

}  // namespace
