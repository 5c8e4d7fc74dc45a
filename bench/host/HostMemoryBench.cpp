// The host program with the game module, headless, on the sample title.
// First sitting: a new player's first 6,000 frames (start-up scene, main
// menu, journey select, map, a minigame). Every frame is drawn by the
// software rasteriser, which holds on to a frame's commands until they are
// flushed, so a run that never flushes grows with every frame. The case
// reports the host's peak resident memory and fails above 200 MB; a run
// takes about 11 s in Release.
// Flight and map rounds: a player of journey 1 goes from the map to the
// same flight and back 10, 30 and 50 times (three runs), with the cheats on
// and the sounds mixed (as a window plays them); frames are not drawn, but
// every texture, sound and state is loaded as when they are. The case
// reports the three peaks and fails when the longest run passes 150 MB or
// keeps more than 3 MB over its last 20 rounds (what a round keeps does not
// level off). The runs take about 45 s. Each case runs once unless the
// command line asks for more.
#include <benchmark/benchmark.h>

#include "JourneyRounds.h"
#include "OneRun.h"
#include "ProcessRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const long kLimitKB = 200L * 1024;
const long kRoundsLimitKB = 150L * 1024;
const long kRoundsGrowthKB = 3L * 1024;
bool g_bFailed = false;

// Runs the host with the arguments to its end, quiet; its peak resident
// memory in KB, or -1 when it did not run to a clean end.
long PeakOfHostRun(std::vector<std::string> args)
{
    args.insert(args.begin(), ZOQ_HOST_PROGRAM);
    args.push_back(ZOQ_GAME_MODULE);
    return benchsupport::RunProcess(args, false).lPeakKB;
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
        const long kb = PeakOfHostRun({"--title", ZOQ_TITLE_DIR, "--player-data", players, "--frames", "6000",
                                       "--accelerometer", "off", "--script", ZOQ_SITTING_SCRIPT});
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

long PeakOfRounds(const std::string& p_sDir, int p_iRounds)
{
    const std::string players = p_sDir + "/players" + std::to_string(p_iRounds) + "/";
    const std::string script = p_sDir + "/rounds" + std::to_string(p_iRounds) + ".txt";
    if (!benchsupport::CopyPlayer(ZOQ_FLIGHT_PLAYER_DIR, players) || !benchsupport::WriteRounds(script, p_iRounds))
        return -1;
    return PeakOfHostRun({"--title", ZOQ_TITLE_DIR, "--player-data", players, "--accelerometer", "off", "--grade", "1",
                          "--cheats", "--clock-start", "0", "--draw-shots-only", "--audio-capture", "/dev/null",
                          "--frames", std::to_string(benchsupport::kMapAt + p_iRounds * benchsupport::kRoundFrames),
                          "--script", script});
}

void BM_FlightAndMapRoundsLevelOff(benchmark::State& p_state)
{
    char szDir[] = "/tmp/zoq_bench_rounds_XXXXXX";
    if (mkdtemp(szDir) == nullptr) {
        p_state.SkipWithError("no temporary folder for the players");
        return;
    }
    // Mesa's rasteriser threads each take a heap arena of their own, whose
    // size varies from run to run by several megabytes: the host runs draw
    // on its own thread, so that two runs of the same rounds peak alike.
    setenv("LP_NUM_THREADS", "0", 1);
    long peak10 = 0, peak30 = 0, peak50 = 0;
    for (auto _ : p_state) {
        peak10 = PeakOfRounds(szDir, 10);
        peak30 = PeakOfRounds(szDir, 30);
        peak50 = PeakOfRounds(szDir, 50);
    }
    std::system(("rm -rf '" + std::string(szDir) + "'").c_str());
    if (peak10 < 0 || peak30 < 0 || peak50 < 0) {
        p_state.SkipWithError("the host did not run to a clean end");
        g_bFailed = true;
        return;
    }
    p_state.counters["peak_10_MB"] = static_cast<double>(peak10) / 1024.0;
    p_state.counters["peak_30_MB"] = static_cast<double>(peak30) / 1024.0;
    p_state.counters["peak_50_MB"] = static_cast<double>(peak50) / 1024.0;
    std::printf("flight and map: peak %.1f MB after 10 rounds, %.1f MB after 30, %.1f MB after 50\n", peak10 / 1024.0,
                peak30 / 1024.0, peak50 / 1024.0);
    if (peak50 > kRoundsLimitKB || peak50 - peak30 > kRoundsGrowthKB) {
        char szError[128];
        std::snprintf(szError, sizeof(szError),
                      "50 rounds peak at %.1f MB (30 rounds: %.1f MB): over 150 MB or not level", peak50 / 1024.0,
                      peak30 / 1024.0);
        p_state.SkipWithError(szError);
        g_bFailed = true;
    }
}
BENCHMARK(BM_FlightAndMapRoundsLevelOff)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchOnce(argc, argv, g_bFailed);
}
