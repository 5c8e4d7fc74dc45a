// How a run ends at every screen a family meets: SIGTERM (a logout), SIGINT
// (Ctrl+C), SIGHUP (the terminal closed), the window's close button and a
// task manager's kill -9, at the players' screen, in the grown-ups' corner
// and in the game. Each ends the run within a second: the first four through
// the app's Exit with status 0, the kill with nothing of the game left
// running. The players' files are whole after it and the next start plays.
// One program draws every screen: the host exports none of the engine's
// names, so the game module's copy of the engine stays its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "HostEndsSupport.h"
#include "PlayersFlow.h"
#include "HostTestSupport.h"

namespace {

using hosttest::Background;
using hosttest::FileHas;
using hosttest::ReadFile;
using hosttest::TempDir;
using hosttest::WriteFile;

enum class Where { PlayersScreen, Corner, Game };
enum class Way { Term, Interrupt, HangUp, CloseButton, Kill };

struct EndCase {
    Way m_eWay;
    int m_iSignal;         // 0: the window's close button
    const char* m_szSaid;  // the host's last line says so (nothing after a kill)
};

const EndCase kEndCases[] = {
    {Way::Term, SIGTERM, "ended by SIGTERM"},
    {Way::Interrupt, SIGINT, "ended by SIGINT (Ctrl+C)"},
    {Way::HangUp, SIGHUP, "ended by SIGHUP"},
    {Way::CloseButton, 0, "the window was closed"},
    {Way::Kill, SIGKILL, ""},
};

const char kMia[] = "name=Mia\npicture=0\ngrade=1\n";

// The grown-ups' corner from the list (Mia, New player, Guest, Grown-ups):
// three rows down, the question answered right at once, then its "Progress
// report", one row down. On a pinned clock the question is that of the
// clock's start.
std::string ToTheCorner()
{
    const int answer = hosttest::AnswerOf(zoqhost::MakeGateQuestion(0).m_sText);
    std::string script =
        "2 button down down\n2 button up down\n3 button down down\n3 button up down\n"
        "4 button down down\n4 button up down\n5 button down a\n5 button up a\n"
        "6 text " +
        std::to_string(answer) +
        "\n7 button down a\n7 button up a\n"
        "8 button down down\n8 button up down\n9 button down a\n9 button up a\n";
    return script;
}

// Every file under p_sDir, with what it holds; a temporary one (a write cut
// short) is named as such.
std::string FilesUnder(const std::string& p_sDir)
{
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(p_sDir)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.') all += "temporary " + entry.path().string() + "\n";
        if (entry.is_regular_file() && name != "players.txt")
            all += entry.path().string() + ": " + ReadFile(entry.path().string()) + "\n";
    }
    return all;
}

class HostEnds : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pDisplay = new hosttest::VirtualDisplay(); }
    static void TearDownTestSuite()
    {
        delete s_pDisplay;
        s_pDisplay = nullptr;
    }

    // Starts the run, reaches the screen, ends it as the case says and
    // checks the end: its time, its status and line, nothing left running,
    // the files whole, and a next start that plays.
    void EndAt(Where p_eWhere, const EndCase& p_rCase)
    {
        const bool window = p_rCase.m_eWay == Way::CloseButton;
        if (window && s_pDisplay->Name().empty()) {
            std::printf("no virtual display (Xvfb): the close button is not tried\n");
            return;
        }
        TempDir dir;
        const std::string title = dir.Path() + "title/", players = dir.Path() + "players/";
        hosttest::MakeTitleAndPlayers(dir.Path());
        WriteFile(title + "recorder.cfg", "player\nscreen\n");
        WriteFile(players + "1/profile.txt", kMia);
        // In the corner the run waits on its report: a report program that
        // takes its time, beside a copy of the host that starts it.
        std::string host = hosttest::HostProgram();
        const bool report = p_eWhere == Where::Corner;
        if (report) {
            std::filesystem::create_directories(dir.Path() + "bin");
            host = dir.Path() + "bin/zoqhost";
            std::filesystem::copy_file(hosttest::HostProgram(), host);
            WriteFile(dir.Path() + "bin/zoqreport", "#!/bin/sh\necho $$ >\"$1../report.pid\"\nexec sleep 30\n");
            std::filesystem::permissions(dir.Path() + "bin/zoqreport", std::filesystem::perms::owner_all);
        }
        std::string script;
        if (p_eWhere == Where::Corner) script = ToTheCorner();
        if (p_eWhere == Where::Game) script = "2 button down a\n2 button up a\n";
        WriteFile(dir.Path() + "script.txt", script);
        std::vector<std::string> args = {host,
                                         "--module",
                                         hosttest::RecorderModule(),
                                         "--title",
                                         title,
                                         "--player-data",
                                         players,
                                         "--choose-player",
                                         "--clock-start",
                                         "0",
                                         "--script",
                                         dir.Path() + "script.txt"};
        // Headless, the corner waits on its report on the virtual clock (a run
        // that repeats); in a window it goes on meanwhile, on the real clock.
        if (p_eWhere != Where::Corner)
            args.push_back("--real-time");
        else if (!window)
            args.push_back("--draw-shots-only");
        if (window) args.insert(args.end(), {"--window", "--mute", "--verbose"});
        // The sanitizer's leak check at the exit, a cost of the test build
        // alone (a scan of the whole heap), is left to the other tests.
        std::vector<std::string> set = hosttest::DesktopUnder(dir.Path());
        set.push_back("ASAN_OPTIONS=detect_leaks=0");
        if (window) set.push_back("DISPLAY=" + s_pDisplay->Name());
        const std::string out = dir.Path() + "out.txt", err = dir.Path() + "err.txt";
        std::unique_ptr<Background> run(
            new Background(args, set, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME"}, out, err));
        ASSERT_GT(run->Pid(), 0);

        // The screen is reached.
        bool reached = false;
        if (p_eWhere == Where::PlayersScreen)
            reached = hosttest::WaitUntil(20, [&] { return FileHas(err, "[players] the players' screen is up"); });
        else if (p_eWhere == Where::Game)
            reached = hosttest::WaitUntil(20, [&] { return FileHas(title + "record.txt", "update 3 "); });
        else
            reached = hosttest::WaitUntil(20, [&] { return std::filesystem::exists(dir.Path() + "report.pid"); });
        ASSERT_TRUE(reached) << ReadFile(err);
        pid_t helper = 0;
        if (report) {
            ASSERT_TRUE(hosttest::WaitUntil(5, [&] {
                helper = std::atoi(ReadFile(dir.Path() + "report.pid").c_str());
                return helper > 0 && hosttest::ProcessRuns(helper);
            }));
        }

        // Ended.
        if (window) {
            unsigned long shown = 0;
            ASSERT_TRUE(hosttest::WaitUntil(5, [&] { return (shown = s_pDisplay->FindWindow("Sky Sums")) != 0; }));
            s_pDisplay->Close(shown);
        } else {
            kill(run->Pid(), p_rCase.m_iSignal);
        }
        // The end is timed from the machine's own record, not from when this
        // test, itself waiting for a CPU on a loaded machine, looks: the run
        // has ended when its last line is written (the app's Exit and what it
        // saves are done), the time its output file was last changed. What
        // the run's main thread spends waiting for a CPU meanwhile is the
        // machine's load, and the process's teardown after the line (the
        // sanitizer runtime's, the kernel's unmapping of its memory) costs the
        // CPU time it takes: neither is a wait of the run's. The limits leave
        // them out, so the check gives one answer at every speed, while a wait
        // of the run's own (for a program, a thread, a timer) counts whole.
        const auto sent = std::chrono::system_clock::now();
        const std::map<pid_t, double> queuedAtSent = run->RunQueueMs();
        const double cpu = run->CpuMs();
        hosttest::WaitUntil(5, [&] {
            run->RunQueueMs();
            return p_rCase.m_eWay == Way::Kill || FileHas(out, p_rCase.m_szSaid);
        });
        auto since = [&](std::chrono::system_clock::time_point p_then) {
            return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(p_then - sent).count());
        };
        const double ended = p_rCase.m_eWay == Way::Kill ? 0.0 : std::max(0.0, since(hosttest::ModifiedAt(out)));
        const std::map<pid_t, double> queuedAtSaid = run->RunQueueMs();
        // The run ends on its main thread.
        auto main = [&](const std::map<pid_t, double>& p_lQueued) {
            const auto thread = p_lQueued.find(run->Pid());
            return thread == p_lQueued.end() ? 0.0 : thread->second;
        };
        const double queuedToSaid = main(queuedAtSaid) - main(queuedAtSent);
        const double cpuToSaid = run->CpuMs() - cpu;
        const double ownQueued = hosttest::OwnRunQueueMs();
        const auto said = std::chrono::system_clock::now();
        std::chrono::milliseconds took(0);
        const int status = run->Wait(10, took);
        const double teardown = since(std::chrono::system_clock::now()) - since(said);
        const double queuedAfter =
            Background::LongestQueued(queuedAtSaid, run->RunQueueMs()) + hosttest::OwnRunQueueMs() - ownQueued;
        const double cpuAfter = run->CpuMs() - cpu - cpuToSaid;
        const double endedNet = ended - queuedToSaid, goneNet = endedNet + teardown - queuedAfter - cpuAfter;
        EXPECT_LT(endedNet, 1000) << "ms to end the run, besides " << queuedToSaid << " ms waiting for a CPU";
        EXPECT_LT(goneNet, 2000) << "ms to end the process, besides " << queuedAfter
                                 << " ms waiting for a CPU and its teardown's " << cpuAfter << " ms on one";
        std::printf(
            "%s: ended in %.0f ms and exited %.0f ms later (%.0f and %.0f ms waiting for a CPU, %.0f ms of "
            "teardown on one): %.0f and %.0f ms of the run's own\n",
            p_rCase.m_iSignal == 0 ? "close button" : strsignal(p_rCase.m_iSignal), ended, teardown, queuedToSaid,
            queuedAfter, cpuAfter, endedNet, goneNet);
        if (p_rCase.m_eWay == Way::Kill) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status << ReadFile(err);
            EXPECT_EQ(0, WEXITSTATUS(status)) << ReadFile(err);
            EXPECT_TRUE(FileHas(out, p_rCase.m_szSaid)) << ReadFile(out);
        }
        // Through the app's Exit: in the game the recorder says so; before
        // it no game started.
        const std::vector<std::string> record = hosttest::ReadLines(title + "record.txt");
        if (p_eWhere != Where::Game) {
            EXPECT_TRUE(record.empty()) << ReadFile(title + "record.txt");
        } else if (p_rCase.m_eWay != Way::Kill) {
            EXPECT_EQ((std::vector<std::string>{"exit", "release"}),
                      std::vector<std::string>(record.end() - std::min<size_t>(2, record.size()), record.end()));
        }
        // Nothing of the run is left: no process with its folder in its
        // command line, and the report program gone with the host.
        EXPECT_TRUE(hosttest::WaitUntil(2, [&] { return hosttest::ProcessesWith(dir.Path()).empty(); }))
            << hosttest::ProcessesWith(dir.Path()).size() << " process(es) left";
        if (helper > 0) {
            EXPECT_TRUE(hosttest::WaitUntil(2, [&] { return !hosttest::ProcessRuns(helper); }));
        }
        // The files are whole: Mia's profile as it was, no write cut short.
        EXPECT_EQ(players + "1/profile.txt: " + kMia + "\n", FilesUnder(players));
        // The next start holds the players' folder and plays.
        WriteFile(title + "recorder.cfg", "player\n");
        hosttest::HostResult next = hosttest::RunHost({"--module", hosttest::RecorderModule(), "--title", title,
                                                       "--player-data", players, "--player", "1", "--frames", "2"});
        EXPECT_EQ(0, next.m_iStatus) << next.m_sErr;
        EXPECT_TRUE(FileHas(title + "record.txt", "player 1\n"));
        EXPECT_TRUE(FileHas(title + "record.txt", "update 2 "));
    }

    static hosttest::VirtualDisplay* s_pDisplay;
};

hosttest::VirtualDisplay* HostEnds::s_pDisplay = nullptr;

// One suite a screen, so that they run side by side.
using HostEndsAtThePlayersScreen = HostEnds;
using HostEndsInTheCorner = HostEnds;
using HostEndsInTheGame = HostEnds;

TEST_F(HostEndsAtThePlayersScreen, EachWayEndsTheRunWithinASecond)
{
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.m_iSignal == 0 ? std::string("close button") : std::string(strsignal(c.m_iSignal)));
        EndAt(Where::PlayersScreen, c);
    }
}

// Each comes while the corner waits on its report program (headless, on the
// virtual clock, the run waits for it; in a window it goes on beside it),
// which ends with the host.
TEST_F(HostEndsInTheCorner, EachWayEndsTheRunWithinASecond)
{
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.m_iSignal == 0 ? std::string("close button") : std::string(strsignal(c.m_iSignal)));
        EndAt(Where::Corner, c);
    }
}

TEST_F(HostEndsInTheGame, EachWayEndsTheRunWithinASecond)
{
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.m_iSignal == 0 ? std::string("close button") : std::string(strsignal(c.m_iSignal)));
        EndAt(Where::Game, c);
    }
}

// The grown-ups' question from the list (Mia, New player, Guest, Grown-ups):
// three rows down and A at frame 5, where the gate's wait starts.
const char kToTheGate[] =
    "2 button down down\n2 button up down\n3 button down down\n3 button up down\n"
    "4 button down down\n4 button up down\n5 button down a\n5 button up a\n";

// An answer typed at a frame and given with A the frame after.
std::string AnswerAt(int p_iFrame, int p_iAnswer)
{
    return std::to_string(p_iFrame) + " text " + std::to_string(p_iAnswer) + "\n" + std::to_string(p_iFrame + 1) +
           " button down a\n" + std::to_string(p_iFrame + 1) + " button up a\n";
}

// A task manager's kill -9 at the gate after two wrong answers leaves the
// count in players.txt, whole: the next start waits 10 seconds (the wait
// after a second wrong answer) before it asks, as the run killed would
// have.
TEST(HostEndsAtTheGate, AKillAfterWrongAnswersKeepsTheWait)
{
    TempDir dir;
    const std::string title = dir.Path() + "title/", players = dir.Path() + "players/";
    hosttest::MakeTitleAndPlayers(dir.Path());
    WriteFile(players + "1/profile.txt", kMia);
    // On the pinned clock the first question is that of the clock's start.
    const int answer = hosttest::AnswerOf(zoqhost::MakeGateQuestion(0).m_sText);
    auto argsFor = [&](const std::string& p_sScript, std::vector<std::string> p_lMore) {
        WriteFile(dir.Path() + "script.txt", p_sScript);
        std::vector<std::string> args = {
            "--module", hosttest::RecorderModule(), "--title",       title, "--player-data",
            players,    "--choose-player",          "--clock-start", "0",   "--draw-shots-only",
            "--script", dir.Path() + "script.txt"};
        args.insert(args.end(), p_lMore.begin(), p_lMore.end());
        return args;
    };
    // Wrong at once, and again once the 5 seconds' wait is over (after frame
    // 306, at 60 frames a second); a frame after it is saved, and the run,
    // which would stay at the gate, is killed then.
    std::vector<std::string> args = argsFor(std::string(kToTheGate) + AnswerAt(6, answer + 1) + AnswerAt(320, 1),
                                            {"--screenshot", "330", "--screenshot-dir", dir.Path()});
    args.insert(args.begin(), hosttest::HostProgram());
    std::vector<std::string> set = hosttest::DesktopUnder(dir.Path());
    set.push_back("ASAN_OPTIONS=detect_leaks=0");
    const std::string out = dir.Path() + "out.txt", err = dir.Path() + "err.txt";
    {
        Background killed(args, set, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME"}, out, err);
        ASSERT_GT(killed.Pid(), 0);
        ASSERT_TRUE(hosttest::WaitUntil(20, [&] { return std::filesystem::exists(dir.Path() + "frame-000330.png"); }))
            << ReadFile(err);
        kill(killed.Pid(), SIGKILL);
        std::chrono::milliseconds took(0);
        const int status = killed.Wait(10, took);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status << ReadFile(err);
    }
    // Whole: the count read back, the record's last line ended, no write
    // cut short, Mia's profile as it was.
    const std::string record = ReadFile(players + "players.txt");
    EXPECT_EQ(2, zoqhost::PlayersFolder(players).GateWrongAnswers()) << record;
    EXPECT_NE(std::string::npos, record.find("\ngate-wrong 2\n")) << record;
    EXPECT_EQ(players + "1/profile.txt: " + kMia + "\n", FilesUnder(players));
    // The next start waits the 10 seconds before it asks: the right answer
    // given at once, and just before they are over, is not taken (either
    // would open the corner and end the count); the first answer taken is a
    // wrong one given once they are over, the third in a row.
    hosttest::HostResult next = hosttest::RunHost(
        argsFor(std::string(kToTheGate) + AnswerAt(6, answer) + AnswerAt(602, answer) + AnswerAt(606, answer + 1),
                {"--frames", "620"}));
    ASSERT_EQ(0, next.m_iStatus) << next.m_sErr;
    EXPECT_EQ(3, zoqhost::PlayersFolder(players).GateWrongAnswers()) << ReadFile(players + "players.txt");
}

// The host's own copy of the engine (the players' screen) is not exported:
// the game module, with a copy of its own, binds only to that.
TEST(HostOneProgram, TheHostExportsNoNameOfTheEngine)
{
    FILE* nm = popen(("nm -D --defined-only -C '" + hosttest::HostProgram() + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::string listed, line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof(buffer), nm)) listed += buffer;
    const int status = pclose(nm);
    if (listed.empty() && status != 0) GTEST_SKIP() << "nm is not installed";
    std::istringstream lines(listed);
    int names = 0;
    while (std::getline(lines, line)) {
        ++names;
        for (const char* engine : {" dravik::", " gfx::", " gui::", " math::", " ent::", " pfx::", " scene::", " io::",
                                   " xml::", " vornak::", " mem::", " ZUL::", " audio::", " fe::", " str::"})
            EXPECT_EQ(std::string::npos, line.find(engine)) << line;
    }
    EXPECT_GT(names, 0);
}

}  // namespace
