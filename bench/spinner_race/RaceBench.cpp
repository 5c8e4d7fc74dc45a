// The app object in this process on the sample title, driven as the host
// drives it, changed to the spinner race; once the first question takes
// answers both wheels blink their asked segments and the runners' effects
// run. The steady frame that follows is timed with its allocations counted.
#include <benchmark/benchmark.h>

#include "AppRun.h"
#include "BenchMedian.h"
#include "data/GameData.h"
#include "minigames/spinner_race/RacingState.h"
#include "pfx/PFX_Effect.h"

namespace {

void BM_RaceFrame(benchmark::State& p_state)
{
    benchsupport::AppRun run;
    zoq::RacingState* pRace = run.ChangeTo<zoq::RacingState>(
        zoq::STATE_SPINNER, [] { GameData::m_pInstance->m_bSpinnerHowToPlayFirstTime = false; });
    if (pRace == nullptr) {
        p_state.SkipWithError("the race never ran");
        return;
    }
    for (int i = 0; i < 3000 &&
                    !(pRace->IsRacePhase(&zoq::RacingState::UpdateGameplay) && GameData::m_pInstance->CanTouchScreen());
         ++i)
        run.Frame();
    // The tune and the gallop restart their streams inside the sound manager;
    // they are silenced so the frame measured is the race's own.
    GameData::m_pInstance->StopMusic();
    GameData::m_pInstance->StopLoopingSFX();
    for (pfx::Effect* e : {pRace->m_pPlayerDust, pRace->m_pRivalDust, pRace->m_pPlayerTrail, pRace->m_pRivalTrail})
        if (e != nullptr) e->Start();
    for (int i = 0; i < 300; ++i) run.Frame();
    benchsupport::FrameAllocations allocs("RACE_BENCH_TRACE");
    for (auto _ : p_state) {
        // The repeat after inactivity (a voice line) is held off, and the
        // wheels keep blinking.
        pRace->m_fInactivityTimer = 0;
        for (zoq::Spinner* s : pRace->m_pSpinners)
            if (s != nullptr && !s->m_bFlashing) s->FlashCA(true);
        allocs.Add(run.CountedFrame());
    }
    allocs.Report(p_state);
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
