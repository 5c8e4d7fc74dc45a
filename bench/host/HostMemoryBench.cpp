// The host program with the game module, headless on the sample title, for a
// new player's first sitting of 6,000 frames (start-up scene, main menu,
// journey select, map, a minigame). Every frame is drawn by the software
// rasteriser, which holds on to a frame's commands until they are flushed, so
// a run that never flushes grows with every frame. The case reports the
// host's peak resident memory and fails above 200 MB. A run takes about 11 s
// in Release, so the case runs once unless the command line asks for more.
#include <benchmark/benchmark.h>

#include "OneRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

const long kLimitKB = 200L * 1024;
bool g_bFailed = false;

// Runs the host to its end; its peak resident memory in KB, or -1 when it
// did not run to a clean end.
long PeakOfHostRun(const std::string& p_sPlayers)
{
    std::vector<std::string> args = {ZOQ_HOST_PROGRAM,   "--title",      ZOQ_TITLE_DIR,     "--player-data", p_sPlayers,
                                     "--frames",         "6000",         "--accelerometer", "off",           "--script",
                                     ZOQ_SITTING_SCRIPT, ZOQ_GAME_MODULE};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    struct rusage usage = {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

void BM_HeadlessSittingPeakMemory(benchmark::State& p_state)
{
    char szDir[] = "/tmp/zoq_bench_host_XXXXXX";
    if (mkdtemp(szDir) == nullptr) {
        p_state.SkipWithError("no temporary folder for the players");
        return;
    }
    const std::string players = std::string(szDir) + "/players/";
    long peakKB = 0;
    for (auto _ : p_state) {
        const long kb = PeakOfHostRun(players);
        if (kb < 0) {
            p_state.SkipWithError("the host did not run to a clean end");
            g_bFailed = true;
            break;
        }
        if (kb > peakKB) peakKB = kb;
    }
    std::system(("rm -rf '" + std::string(szDir) + "'").c_str());
    p_state.counters["peak_MB"] = static_cast<double>(peakKB) / 1024.0;
    if (peakKB > kLimitKB) {
        char szError[96];
        std::snprintf(szError, sizeof(szError), "peak resident memory %.1f MB is over 200 MB",
                      static_cast<double>(peakKB) / 1024.0);
        p_state.SkipWithError(szError);
        g_bFailed = true;
    }
}
BENCHMARK(BM_HeadlessSittingPeakMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchOnce(argc, argv, g_bFailed);
}
