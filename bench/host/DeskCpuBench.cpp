// What the game in a window costs at a desk, beside a peer: a desktop game
// the distribution has (Tux Paint, at its first screen) and the game, each in
// a 1440x816 window on a virtual display of 1920x1080 with a window manager,
// each pinned to one core, one after the other. Each is measured three times
// over five seconds (three over three in flight) from /proc/<pid>/stat (user
// and system time of the whole process, its threads included, over the wall
// clock), and beside it the X server's share over the same windows (what
// showing the program's pictures costs the display): the game on a screen
// whose picture does not change (the main menu
// from its twentieth second on), at the main menu as it opens (its buttons
// move in now and then), in flight and asleep; and the same flight in a
// window of the screen's own size, 480x272, where nothing is scaled: the
// game's own drawing. The players'
// screen ("Who is playing?", one child) and the grown-ups' corner, entered
// through its question (that of the pinned clock's start), are still
// screens of their own, which wait for input rather than run their frames;
// the game's runs play as player 1.
// The game runs in Release on Mesa's software renderer. The case
// fails when the median of a scene, the game's share and the X server's
// added, passes its goal: 2 % of a core still at the main menu, 0.5 % at the
// players' screen and the corner, 10 % at the menu as it opens, 12 % in flight at
// 1440x816 and 8 % at 480x272, 1 % asleep. Without Xvfb it is skipped;
// without Tux Paint or a window manager it says so and measures the rest
// (scripts/bench installs both).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlayersFlow.h"
#include "JourneyRounds.h"
#include "OneRun.h"
#include "support/Xvfb.h"

namespace {

bool g_bFailed = false;

struct Scene {
    const char* szName;
    double dGoal;  // per cent of a core; 0: none, the scene is only reported
    int iFrom;     // seconds after the start when the scene shows
    int iWindows;  // measured windows
    int iSeconds;  // each this long
};

bool OnPath(const std::string& p_sName)
{
    std::string path;
    return zoq_test::FindOnPath(p_sName, path);
}

// Starts p_lArgs with the environment's additions p_lEnv, pinned to
// p_iCpu, its output thrown away; its pid, or -1.
pid_t Launch(const std::vector<std::string>& p_lArgs, const std::vector<std::string>& p_lEnv, int p_iCpu)
{
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    for (const std::string& e : p_lEnv) putenv(const_cast<char*>(e.c_str()));
    if (p_iCpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(p_iCpu, &set);
        sched_setaffinity(0, sizeof(set), &set);
    }
    std::vector<char*> argv;
    for (const std::string& a : p_lArgs) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void End(pid_t p_pid)
{
    if (p_pid <= 0) return;
    kill(p_pid, SIGTERM);
    for (int i = 0; i < 50 && waitpid(p_pid, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(p_pid, SIGKILL);
    waitpid(p_pid, nullptr, 0);
}

// User and system seconds of the process so far; negative once it is gone.
double CpuSeconds(pid_t p_pid)
{
    std::ifstream in("/proc/" + std::to_string(p_pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

// The per cent of a core p_pid used in each window of the scene, measured
// from p_tStart, and beside it the X server p_server's (what the program's
// drawing costs the display); empty when the process ended early.
struct Shares {
    std::vector<double> lProgram;
    std::vector<double> lServer;
};

Shares Measure(pid_t p_pid, pid_t p_server, std::chrono::steady_clock::time_point p_tStart, const Scene& p_rScene)
{
    Shares shares;
    std::this_thread::sleep_until(p_tStart + std::chrono::seconds(p_rScene.iFrom));
    for (int w = 0; w < p_rScene.iWindows; ++w) {
        const auto from = std::chrono::steady_clock::now();
        const double before = CpuSeconds(p_pid), serverBefore = CpuSeconds(p_server);
        std::this_thread::sleep_for(std::chrono::seconds(p_rScene.iSeconds));
        const double after = CpuSeconds(p_pid), serverAfter = CpuSeconds(p_server);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        if (before < 0 || after < 0) return {};
        shares.lProgram.push_back(100.0 * (after - before) / wall);
        shares.lServer.push_back(100.0 * (serverAfter - serverBefore) / wall);
    }
    return shares;
}

double Median(std::vector<double> p_l)
{
    if (p_l.empty()) return -1;
    std::sort(p_l.begin(), p_l.end());
    return p_l[p_l.size() / 2];
}

std::string SharesText(const std::vector<double>& p_l)
{
    std::string text;
    char sz[32];
    for (double v : p_l) {
        std::snprintf(sz, sizeof(sz), "%s%.2f", text.empty() ? "" : ", ", v);
        text += sz;
    }
    std::snprintf(sz, sizeof(sz), " (median %.2f %%)", Median(p_l));
    return text + sz;
}

// Each window's share of the program and of the X server, added.
std::vector<double> Together(const Shares& p_rShares)
{
    std::vector<double> sums = p_rShares.lProgram;
    for (size_t i = 0; i < sums.size() && i < p_rShares.lServer.size(); ++i) sums[i] += p_rShares.lServer[i];
    return sums;
}

std::string SharesText(const Shares& p_rShares)
{
    if (p_rShares.lProgram.empty()) return "did not run";
    char sz[48];
    std::snprintf(sz, sizeof(sz), "; together median %.2f %%", Median(Together(p_rShares)));
    return SharesText(p_rShares.lProgram) + "; X server " + SharesText(p_rShares.lServer) + sz;
}

void BM_WindowCpuBesideAPeer(benchmark::State& p_state)
{
    if (!OnPath("Xvfb")) {
        p_state.SkipWithError("Xvfb is not installed");
        return;
    }
    char szDir[] = "/tmp/zoq_desk_cpu_XXXXXX";
    if (mkdtemp(szDir) == nullptr) {
        p_state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = szDir;
    pid_t server = -1;
    // A virtual display of 1920x1080.
    const std::string display = zoq_test::StartXvfb("1920x1080x24", server);
    if (display.empty()) {
        End(server);
        std::filesystem::remove_all(dir);
        p_state.SkipWithError("Xvfb did not start");
        return;
    }
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof(allowed), &allowed);
    int cpu = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cpu = c;
    const std::vector<std::string> env = {"DISPLAY=" + display, "HOME=" + dir + "/home",
                                          "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_STATE_HOME="};
    const pid_t manager = OnPath("openbox") ? Launch({"openbox"}, env, -1) : -1;
    std::printf("desk: virtual display 1920x1080 %s a window manager; each program on core %d\n",
                manager > 0 ? "with" : "without", cpu);

    for (auto _ : p_state) {
        // The peer, at its first screen.
        if (OnPath("tuxpaint")) {
            const auto start = std::chrono::steady_clock::now();
            const pid_t peer = Launch(
                {"tuxpaint", "--windowed", "--1440x816", "--nosound", "--nolockfile", "--nosysconfig"}, env, cpu);
            const Shares shares = Measure(peer, server, start, {"Tux Paint", 0, 15, 3, 5});
            End(peer);
            std::printf("  %-34s %s\n", "Tux Paint at its first screen", SharesText(shares).c_str());
        } else {
            std::printf("  Tux Paint is not installed: no peer measured\n");
        }
        // The game: each scene is a run of its own.
        const std::string script = dir + "/flight.txt";
        std::ofstream(dir + "/asleep.txt") << "600 suspend\n";
        // One child for the players' screen, and the way into the corner.
        for (const char* players : {"/screen/1", "/corner/1"}) {
            std::filesystem::create_directories(dir + players);
            std::ofstream(dir + players + "/profile.txt") << "name=Mia\npicture=0\ngrade=1\n";
        }
        const zoqhost::GateQuestion gate = zoqhost::MakeGateQuestion(0);
        std::ofstream(dir + "/corner.txt") << "30 button down down\n31 button up down\n40 button down down\n"
                                              "41 button up down\n50 button down down\n51 button up down\n"
                                              "60 button down a\n61 button up a\n70 text "
                                           << gate.m_iFirst + gate.m_iSecond << "\n80 button down a\n81 button up a\n";
        const std::vector<std::string> screen = {"--choose-player", "--clock-start", "0"};
        std::vector<std::string> corner = screen;
        corner.insert(corner.end(), {"--script", dir + "/corner.txt"});
        const bool ready = benchsupport::WriteRounds(script, 1) &&
                           benchsupport::CopyPlayer(ZOQ_FLIGHT_PLAYER_DIR, dir + "/flight/") &&
                           benchsupport::CopyPlayer(ZOQ_FLIGHT_PLAYER_DIR, dir + "/flight1/");
        const std::vector<std::string> flight = {"--accelerometer", "off",      "--grade", "1",
                                                 "--cheats",        "--script", script};
        const struct {
            Scene scene;
            std::string sPlayers;
            std::vector<std::string> lArgs;
            const char* szScale;
        } runs[] = {
            {{"a still screen (the main menu)", 2, 22, 3, 5}, dir + "/still/", {"--accelerometer", "off"}, "3"},
            {{"the main menu as it opens", 10, 14, 3, 3}, dir + "/menu/", {"--accelerometer", "off"}, "3"},
            {{"in flight", 12, 56, 3, 3}, dir + "/flight/", flight, "3"},
            // The same flight in a window of the screen's own size: what the
            // game's drawing costs before any scaling.
            {{"in flight at 480x272", 8, 56, 3, 3}, dir + "/flight1/", flight, "1"},
            {{"the players' screen, still", 0.5, 12, 3, 5}, dir + "/screen/", screen, "3"},
            {{"the grown-ups' corner, still", 0.5, 12, 3, 5}, dir + "/corner/", corner, "3"},
            {{"asleep", 1, 15, 3, 5},
             dir + "/asleep/",
             {"--accelerometer", "off", "--script", dir + "/asleep.txt"},
             "3"},
        };
        for (const auto& run : runs) {
            if (!ready && run.lArgs == flight) continue;
            std::vector<std::string> args = {ZOQ_HOST_PROGRAM, "--window",      "--scale",     run.szScale,
                                             "--mute",         "--title",       ZOQ_TITLE_DIR, "--module",
                                             ZOQ_GAME_MODULE,  "--player-data", run.sPlayers};
            if (run.lArgs.empty() || run.lArgs[0] != "--choose-player") args.insert(args.end(), {"--player", "1"});
            args.insert(args.end(), run.lArgs.begin(), run.lArgs.end());
            // Player 1 by its id: its folder is there first (an id makes no player).
            std::filesystem::create_directories(run.sPlayers + "1");
            const auto start = std::chrono::steady_clock::now();
            const pid_t game = Launch(args, env, cpu);
            const Shares shares = Measure(game, server, start, run.scene);
            End(game);
            const double median = Median(Together(shares));
            const bool goal = run.scene.dGoal > 0;
            const bool over = shares.lProgram.empty() || (goal && median >= run.scene.dGoal);
            char szGoal[32] = ", no goal";
            if (goal) std::snprintf(szGoal, sizeof(szGoal), ", goal under %g %%", run.scene.dGoal);
            std::printf("  %-34s %s%s%s\n", (std::string("Sky Sums, ") + run.scene.szName).c_str(),
                        SharesText(shares).c_str(), szGoal, over ? ": OVER" : "");
            p_state.counters[run.scene.szName] = median;
            if (over) g_bFailed = true;
        }
    }
    End(manager);
    End(server);
    if (dir.rfind("/tmp/zoq_desk_cpu_", 0) == 0) std::filesystem::remove_all(dir);
    if (g_bFailed) p_state.SkipWithError("a scene is over its goal");
}
BENCHMARK(BM_WindowCpuBesideAPeer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchOnce(argc, argv, g_bFailed);
}
