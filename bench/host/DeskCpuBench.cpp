// What the game in a window costs at a desk, beside a peer: a desktop game
// the distribution has (Tux Paint, at its first screen) and the game, each in
// a 1440x816 window on a virtual display of 1920x1080 with a window manager,
// each pinned to one core, one after the other. Each scene is measured three
// times, over five seconds where the picture stays and three where it moves,
// from /proc/<pid>/stat (user and system time of the whole process, its
// threads included, over the wall clock), and beside it the X server's share
// over the same windows (what showing the program's pictures costs the
// display). The game plays as player 1 and reaches each scene as a child
// does, through the host's input script; a run of the game may hold several
// scenes one after the other. Its scenes:
// - still: the main menu from its twentieth second on; the players' screen
//   ("Who is playing?", one child) and the grown-ups' corner, entered through
//   its question (that of the pinned clock's start), the host's own screens,
//   which wait for input rather than run their frames; a new player's journey
//   select; a word problem awaiting its answer (the first question, read out
//   after the how to play; now and then the idle prompt flashes the answers);
// - moving: the main menu as it opens (its buttons move in now and then); in
//   flight; the how to play of the word problem, of the spinner race and of
//   the balance scale (a new player's first activity); the spinner race
//   awaiting an answer (it races on) and the apple orchard awaiting one;
//   journey 1's map (its next stop blinks) and the flight's summary;
// - asleep.
// The flight, the journey select and the word problem's question are also
// measured in a window of the screen's own size, 480x272, where nothing is
// scaled: the game's own drawing. The minigames play as the players of their
// test runs; the map and the summary as the flight's player.
// The game runs in Release on Mesa's software renderer. The case fails when
// the median of a scene, the game's share and the X server's added, passes
// its goal: 2 % of a core still at the main menu, the journey select and the
// word problem's question (at both sizes), 0.5 % at the players' screen and
// the corner, 10 % at the menu as it opens, 12 % in flight at 1440x816 and
// 8 % at 480x272, 1 % asleep; and against the flight at the same size,
// measured before them: no more than its median for the how to play screens
// and the spinner race's question, at most half of it for the orchard's
// question, the map and the summary. Without Xvfb it is skipped; without Tux
// Paint or a window manager it says so and measures the rest (scripts/bench
// installs both).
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
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlayersFlow.h"
#include "JourneyRounds.h"
#include "OneRun.h"
#include "support/Xvfb.h"

// Last: Xlib's macros (None, Status, ...) would change the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool g_bFailed = false;

struct Scene {
    const char* szName;
    double dGoal;  // per cent of a core; 0: none, the scene is only reported
    int iFrom;     // seconds after the start when the scene shows
    int iWindows;  // measured windows
    int iSeconds;  // each this long
    // When above 0, the goal instead: at most this share of the flight's
    // median in the same run at the same size.
    double dOfFlight = 0;
};

// From the start to the journey select, as a child goes: Up, Up and A take
// the main menu's "Play" once it has opened, a tap skips the journeys'
// opening scene, and the journey select is up from frame 1440.
const char kToJourneys[] =
    "760 button down up\n761 button up up\n820 button down up\n821 button up up\n"
    "880 button down a\n881 button up a\n1200 touch down 240 136\n1203 touch up 240 136\n";

// The flight's player looks at journey 1's map a while before its
// "Continue": the map's windows come before this frame.
const int kMapLeftAt = 2600;

bool WriteText(const std::string& p_sPath, const std::string& p_sText)
{
    std::ofstream out(p_sPath);
    out << p_sText;
    return static_cast<bool>(out);
}

// The flight's player to journey 1's map, then through one flight to its
// summary, which stays.
bool WriteToTheSummary(const std::string& p_sPath)
{
    std::ofstream out(p_sPath);
    for (const char* szLine : benchsupport::kToTheMap) out << szLine << "\n";
    for (const auto& e : benchsupport::kRound)
        if (e.iAt < benchsupport::kSummaryAt) out << kMapLeftAt + e.iAt << " " << e.szEvent << "\n";
    return static_cast<bool>(out);
}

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

// Waits, at most p_iSeconds, until a window manager has taken display
// p_sDisplay: it names its own window on the root window
// (_NET_SUPPORTING_WM_CHECK). A window mapped before that is left without
// the input focus once the manager starts, and the game, unfocused, sleeps.
bool ManagerReady(const std::string& p_sDisplay, int p_iSeconds)
{
    Display* x = XOpenDisplay(p_sDisplay.c_str());
    if (x == nullptr) return false;
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    bool ready = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(p_iSeconds);
    while (!ready && std::chrono::steady_clock::now() < until) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success)
            ready = type == XA_WINDOW && count == 1;
        if (data != nullptr) XFree(data);
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(x);
    return ready;
}

// The texts of ZOQ_DESK_SCENES, apart by commas; none when it is not set.
std::vector<std::string> SceneFilter()
{
    std::vector<std::string> texts;
    const char* set = std::getenv("ZOQ_DESK_SCENES");
    if (set == nullptr) return texts;
    std::stringstream in(set);
    std::string text;
    while (std::getline(in, text, ','))
        if (!text.empty()) texts.push_back(text);
    return texts;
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
    if (manager > 0 && !ManagerReady(display, 10)) std::printf("desk: the window manager did not take the display\n");
    std::printf("desk: virtual display 1920x1080 %s a window manager; each program on core %d\n",
                manager > 0 ? "with" : "without", cpu);

    // ZOQ_DESK_SCENES (texts apart by commas) measures only the runs with a
    // scene whose name holds one of them, and the flights their goals are set
    // against; no peer.
    const std::vector<std::string> only = SceneFilter();
    for (auto _ : p_state) {
        // The peer, at its first screen.
        if (!only.empty()) {
            std::printf("  ZOQ_DESK_SCENES is set: no peer measured\n");
        } else if (OnPath("tuxpaint")) {
            const auto start = std::chrono::steady_clock::now();
            const pid_t peer = Launch(
                {"tuxpaint", "--windowed", "--1440x816", "--nosound", "--nolockfile", "--nosysconfig"}, env, cpu);
            const Shares shares = Measure(peer, server, start, {"Tux Paint", 0, 15, 3, 5});
            End(peer);
            std::printf("  %-34s %s\n", "Tux Paint at its first screen", SharesText(shares).c_str());
        } else {
            std::printf("  Tux Paint is not installed: no peer measured\n");
        }
        // The game: each run of it holds a scene or a few, one after the other.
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
        // The minigames' scenes, each from the journey select on: a new
        // player taps journey 1 after the select's windows and comes to the
        // balance scale; the word problem's player taps it, then its map's
        // "Continue"; the spinner race's player comes to the race from journey
        // 1 and answers the question that ends its how to play (the right-hand
        // wheel); the apple orchard's player taps journey 1, then "Continue".
        const auto play = [&](const char* p_szScript) {
            return std::vector<std::string>{"--accelerometer", "off", "--grade", "1", "--script", dir + p_szScript};
        };
        const std::string toJourneys = kToJourneys;
        const bool freshReady =
            WriteText(dir + "/fresh.txt", toJourneys + "2580 touch down 95 80\n2581 touch up 95 80\n");
        const bool wordsReady = WriteText(dir + "/words.txt", toJourneys +
                                                                  "1700 touch down 95 80\n1701 touch up 95 80\n"
                                                                  "2300 touch down 240 247\n2301 touch up 240 247\n") &&
                                benchsupport::CopyPlayer(ZOQ_WORD_PROBLEM_PLAYER_DIR, dir + "/words/") &&
                                benchsupport::CopyPlayer(ZOQ_WORD_PROBLEM_PLAYER_DIR, dir + "/words1/");
        const bool raceReady = WriteText(dir + "/race.txt", toJourneys +
                                                                "1500 touch down 95 80\n1501 touch up 95 80\n"
                                                                "2580 touch down 317 110\n2582 touch up 317 110\n") &&
                               benchsupport::CopyPlayer(ZOQ_SPINNER_RACE_PLAYER_DIR, dir + "/race/");
        const bool orchardReady =
            WriteText(dir + "/orchard.txt", toJourneys +
                                                "1850 touch down 95 80\n1851 touch up 95 80\n"
                                                "2500 touch down 240 234\n2501 touch up 240 234\n") &&
            benchsupport::CopyPlayer(ZOQ_APPLE_ORCHARD_PLAYER_DIR, dir + "/orchard/");
        const bool summaryReady =
            WriteToTheSummary(dir + "/summary.txt") && benchsupport::CopyPlayer(ZOQ_FLIGHT_PLAYER_DIR, dir + "/map/");
        const struct {
            std::vector<Scene> lScenes;
            std::string sPlayers;
            std::vector<std::string> lArgs;
            const char* szScale;
            bool bReady;  // its player and its script are written
        } runs[] = {
            {{{"a still screen (the main menu)", 2, 22, 3, 5}}, dir + "/still/", {"--accelerometer", "off"}, "3", true},
            {{{"the main menu as it opens", 10, 14, 3, 3}}, dir + "/menu/", {"--accelerometer", "off"}, "3", true},
            {{{"in flight", 12, 50, 3, 3}}, dir + "/flight/", flight, "3", ready},
            // The same flight in a window of the screen's own size: what the
            // game's drawing costs before any scaling.
            {{{"in flight at 480x272", 8, 50, 3, 3}}, dir + "/flight1/", flight, "1", ready},
            {{{"the players' screen, still", 0.5, 12, 3, 5}}, dir + "/screen/", screen, "3", true},
            {{{"the grown-ups' corner, still", 0.5, 12, 3, 5}}, dir + "/corner/", corner, "3", true},
            {{{"asleep", 1, 15, 3, 5}},
             dir + "/asleep/",
             {"--accelerometer", "off", "--script", dir + "/asleep.txt"},
             "3",
             true},
            // The journey select is up from the 25th second; the balance
            // scale's how to play shows its moves from about the 59th to the
            // 72nd.
            {{{"the journey select, still", 2, 27, 3, 5}, {"the balance scale, how to play", 0, 60, 3, 3, 1}},
             dir + "/fresh/",
             play("/fresh.txt"),
             "3",
             freshReady},
            {{{"the journey select at 480x272, still", 2, 27, 3, 5}},
             dir + "/fresh1/",
             play("/fresh.txt"),
             "1",
             freshReady},
            // The how to play from the 42nd second to the 56th; the first
            // question is read out by the 68th.
            {{{"a word problem, how to play", 0, 42, 3, 3, 1}, {"a word problem awaiting an answer", 2, 70, 3, 5}},
             dir + "/words/",
             play("/words.txt"),
             "3",
             wordsReady},
            {{{"a word problem awaiting an answer at 480x272", 2, 70, 3, 5}},
             dir + "/words1/",
             play("/words.txt"),
             "1",
             wordsReady},
            // The how to play from the 30th second to the 43rd; the next
            // question races on from the 49th.
            {{{"the spinner race, how to play", 0, 31, 3, 3, 1},
              {"the spinner race awaiting an answer", 0, 49, 3, 3, 1}},
             dir + "/race/",
             play("/race.txt"),
             "3",
             raceReady},
            // The question is read out by the 59th second.
            {{{"the apple orchard awaiting an answer", 0, 62, 3, 3, 0.5}},
             dir + "/orchard/",
             play("/orchard.txt"),
             "3",
             orchardReady},
            // The map is settled from the 33rd second; the summary has
            // counted its stars by the 74th.
            {{{"journey 1's map", 0, 33, 3, 3, 0.5}, {"the flight's summary", 0, 80, 3, 3, 0.5}},
             dir + "/map/",
             play("/summary.txt"),
             "3",
             summaryReady},
        };
        const auto chosen = [&](const std::vector<Scene>& p_lScenes) {
            if (only.empty()) return true;
            for (const Scene& scene : p_lScenes)
                for (const std::string& text : only)
                    if (std::string(scene.szName).find(text) != std::string::npos) return true;
            return false;
        };
        std::map<std::string, bool> flightWanted;
        for (const auto& run : runs)
            for (const Scene& scene : run.lScenes)
                if (chosen(run.lScenes) && scene.dOfFlight > 0) flightWanted[run.szScale] = true;
        // The flight's median at each size, for the goals set against it.
        std::map<std::string, double> flightAt;
        for (const auto& run : runs) {
            if (!chosen(run.lScenes) && !(run.lArgs == flight && flightWanted[run.szScale])) continue;
            if (!run.bReady) {
                for (const Scene& scene : run.lScenes)
                    std::printf("  Sky Sums, %s: its player or its input could not be written: OVER\n", scene.szName);
                g_bFailed = true;
                continue;
            }
            std::vector<std::string> args = {ZOQ_HOST_PROGRAM, "--window",      "--scale",     run.szScale,
                                             "--mute",         "--title",       ZOQ_TITLE_DIR, "--module",
                                             ZOQ_GAME_MODULE,  "--player-data", run.sPlayers};
            if (run.lArgs.empty() || run.lArgs[0] != "--choose-player") args.insert(args.end(), {"--player", "1"});
            args.insert(args.end(), run.lArgs.begin(), run.lArgs.end());
            // Player 1 by its id: its folder is there first (an id makes no player).
            std::filesystem::create_directories(run.sPlayers + "1");
            const auto start = std::chrono::steady_clock::now();
            const pid_t game = Launch(args, env, cpu);
            for (const Scene& scene : run.lScenes) {
                const Shares shares = Measure(game, server, start, scene);
                const double median = Median(Together(shares));
                if (run.lArgs == flight) flightAt[run.szScale] = median;
                char szGoal[96] = ", no goal";
                bool over = shares.lProgram.empty();
                if (scene.dOfFlight > 0) {
                    const auto found = flightAt.find(run.szScale);
                    if (found == flightAt.end() || found->second < 0) {
                        std::snprintf(szGoal, sizeof(szGoal), ", no flight to hold it against");
                        over = true;
                    } else {
                        const double goal = scene.dOfFlight * found->second;
                        if (scene.dOfFlight == 1)
                            std::snprintf(szGoal, sizeof(szGoal), ", goal no more than the flight's %.2f %%", goal);
                        else
                            std::snprintf(szGoal, sizeof(szGoal), ", goal at most %g of the flight's %.2f %%: %.2f %%",
                                          scene.dOfFlight, found->second, goal);
                        over = over || median > goal;
                    }
                } else if (scene.dGoal > 0) {
                    std::snprintf(szGoal, sizeof(szGoal), ", goal under %g %%", scene.dGoal);
                    over = over || median >= scene.dGoal;
                }
                std::printf("  %-34s %s%s%s\n", (std::string("Sky Sums, ") + scene.szName).c_str(),
                            SharesText(shares).c_str(), szGoal, over ? ": OVER" : "");
                p_state.counters[scene.szName] = median;
                if (over) g_bFailed = true;
            }
            End(game);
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
