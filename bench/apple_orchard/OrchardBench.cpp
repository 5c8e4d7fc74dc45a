// The app object in this process on the sample title, driven as the host
// drives it, changed to the orchard; its question is set up on the last
// sublevel (ten apples, five boxes), every apple is picked and the fraction
// question read. The steady frame that follows is timed with its
// allocations counted.
#include <benchmark/benchmark.h>

#include "AppRun.h"
#include "BenchMedian.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "minigames/apple_orchard/AppleOrchardState.h"

namespace {

void BM_OrchardFractionFrame(benchmark::State& p_state)
{
    benchsupport::AppRun run;
    zoq::AppleOrchardState* pState = run.ChangeTo<zoq::AppleOrchardState>(zoq::STATE_APPLE_ORCHARD, [] {});
    if (pState == nullptr) {
        p_state.SkipWithError("the orchard never ran");
        return;
    }
    GameData::m_pInstance->m_bAppleOrchardHowToPlayFirstTime = false;
    pState->m_pLevelMgr->ForceSublevel(6);
    pState->UpdateQuestions(math::Fixed());
    pState->m_iPart = 2;
    pState->m_iStage = 1;
    for (int i = 0; i < zoq::AppleOrchardState::APPLES; ++i) pState->TreeAppleTouched(i);
    // The tune's loop restarts its stream every 8 s inside the sound manager;
    // it is silenced so the frame measured is the orchard's own.
    GameData::m_pInstance->StopMusic();
    // Warm-up: the lines of the fraction question end and the boxes are in.
    for (int i = 0; i < 1500; ++i) run.Frame();
    benchsupport::FrameAllocations allocs("ORCHARD_BENCH_TRACE");
    for (auto _ : p_state) {
        // The idle prompt (a voice line after 30 s) is held off: it is not the steady frame.
        pState->m_fInactivityTimer = 0;
        allocs.Add(run.CountedFrame());
    }
    p_state.counters["stage"] = pState->m_iStage;
    p_state.counters["apples_left"] = pState->m_iApplesLeft;
    p_state.counters["boxes"] = pState->m_Boxes.m_iBoxes;
    allocs.Report(p_state);
}
BENCHMARK(BM_OrchardFractionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
