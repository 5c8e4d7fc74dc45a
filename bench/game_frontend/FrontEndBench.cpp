// The app object in this process on the sample title, driven as the host
// drives it, timed per frame with the allocations counted.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchMedian.h"
#include "CountingNew.h"
#include "FlightStage.h"
#include "GameData.h"
#include "StandIn.h"
#include "StateTable.h"
#include "ZOQApp.h"
#include "ZOQBaseState.h"
#include "frontend/MapState.h"
#include "frontend/PlayMenuState.h"

namespace {

const uint64_t kFrameUsec = 16667;

enum Scene { SCENE_MAP_WALK, SCENE_JOURNEY_SELECT };

class FrontEndRun {
public:
    FrontEndRun()
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        standin::SetAccelerometerPresent(false);
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
    }
    ~FrontEndRun()
    {
        m_pApp->Exit();
        delete m_pApp;
        standin::Reset();
    }
    void Frame()
    {
        standin::AdvanceClock(kFrameUsec);
        standin::DispatchEvents();
        m_pApp->Update();
    }
    bool RunUntilMain(zoq::StateNames p_eID)
    {
        for (int i = 0; i < 2000; ++i) {
            zoq::ZOQBaseState* s = zoq::CurrentState();
            if (s != nullptr && s->m_eStateID == p_eID && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) return true;
            Frame();
        }
        return false;
    }
    ZOQApp* m_pApp;
};

void BM_FrontEndFrame(benchmark::State& p_state)
{
    const Scene eScene = static_cast<Scene>(p_state.range(0));
    FrontEndRun run;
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
    long iAllocations = 0;
    long iFrames = 0;
    long iAllocatingFrames = 0;
    for (auto _ : p_state) {
        if (pMap != nullptr && !pMap->m_Functor.m_bEnabled) {
            // A new walk starts with its voice line: outside the steady frame.
            p_state.PauseTiming();
            walk();
            run.Frame();
            p_state.ResumeTiming();
        }
        const long iBefore = g_iAllocations.load();
        run.Frame();
        long iNow = g_iAllocations.load() - iBefore;
        // The arrival frame saves the game: an event, not the steady frame.
        if (pMap != nullptr && !pMap->m_Functor.m_bEnabled) iNow = 0;
        iAllocations += iNow;
        if (iNow != 0) ++iAllocatingFrames;
        ++iFrames;
    }
    p_state.counters["allocating_frames"] = static_cast<double>(iAllocatingFrames);
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
}
BENCHMARK(BM_FrontEndFrame)->Arg(SCENE_MAP_WALK)->Arg(SCENE_JOURNEY_SELECT)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
