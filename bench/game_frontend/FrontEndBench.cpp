// The app object in this process on the sample title, driven as the host
// drives it, timed per frame with the allocations counted.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AppRun.h"
#include "BenchMedian.h"
#include "data/GameData.h"
#include "frontend/MapState.h"
#include "frontend/PlayMenuState.h"

namespace {

enum Scene { SCENE_MAP_WALK, SCENE_JOURNEY_SELECT };

void BM_FrontEndFrame(benchmark::State& p_state)
{
    const Scene eScene = static_cast<Scene>(p_state.range(0));
    benchsupport::AppRun run(false);
    if (!run.RunUntilMain(zoq::STATE_NIS) && zoq::CurrentState() == nullptr) {
        p_state.SkipWithError("the first state never ran");
        return;
    }
    GameData* gd = GameData::m_pInstance;
    gd->m_iThemeID = 1;
    for (int i = 0; i < 3; ++i) gd->m_MapData.UnlockNextWaypoint(1);
    gd->m_MapData.UpdateUnlockedData(1);
    gd->m_MapData.SetLastSelectedWaypoint(1, 0);
    const zoq::StateNames eTarget = eScene == SCENE_MAP_WALK ? zoq::STATE_MAP : zoq::STATE_BEXIL_SELECT;
    zoq::CurrentState()->ChangeState(zoq::StateHash(eTarget), false);
    if (!run.RunUntilMain(eTarget)) {
        p_state.SkipWithError("the screen never opened");
        return;
    }
    // The entry animations end and the screen unlocks.
    for (int i = 0; i < 240; ++i) run.Frame();
    zoq::MapState* pMap = eScene == SCENE_MAP_WALK ? static_cast<zoq::MapState*>(zoq::CurrentState()) : nullptr;
    zoq::PlayMenuState* pMenu =
        eScene == SCENE_JOURNEY_SELECT ? static_cast<zoq::PlayMenuState*>(zoq::CurrentState()) : nullptr;
    if (pMenu != nullptr) pMenu->SelectJourney(0, false);
    int iEnd = 3;
    auto walk = [&]() {
        if (pMap == nullptr || pMap->m_Functor.m_bEnabled) return;
        pMap->MoveToWaypoint(iEnd, false);
        iEnd = 3 - iEnd;
    };
    walk();
    if (std::getenv("ZOQ_BENCH_NO_AUDIO") != nullptr) gd->StopAllAudio(true);
    for (int i = 0; i < 90; ++i) run.Frame();
    benchsupport::FrameAllocations allocs;
    for (auto _ : p_state) {
        if (pMap != nullptr && !pMap->m_Functor.m_bEnabled) {
            // A new walk starts with its voice line: outside the steady frame.
            p_state.PauseTiming();
            walk();
            run.Frame();
            p_state.ResumeTiming();
        }
        const long iNow = run.CountedFrame();
        // The arrival frame saves the game: an event, not the steady frame.
        allocs.Add(pMap != nullptr && !pMap->m_Functor.m_bEnabled ? 0 : iNow);
    }
    allocs.Report(p_state);
}
BENCHMARK(BM_FrontEndFrame)->Arg(SCENE_MAP_WALK)->Arg(SCENE_JOURNEY_SELECT)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
