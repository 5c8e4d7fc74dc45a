// The app object in this process on the sample title, driven as the host
// drives it, changed to the orchard; its question is set up on the last
// sublevel (ten apples, five boxes), every apple is picked and the fraction
// question read. The steady frame that follows is timed with its
// allocations counted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "BenchMedian.h"
#include "CountingNew.h"
#include "FlightStage.h"
#include "GameData.h"
#include "LevelManager.h"
#include "StandIn.h"
#include "StateTable.h"
#include "ZOQApp.h"
#include "ZOQBaseState.h"
#include "minigames/apple_orchard/AppleOrchardState.h"

namespace {

const uint64_t kFrameUsec = 16667;

class OrchardRun {
public:
    OrchardRun()
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
    }
    ~OrchardRun()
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
    zoq::AppleOrchardState* RunUntilOrchard()
    {
        bool bAsked = false;
        for (int i = 0; i < 2000; ++i) {
            zoq::ZOQBaseState* s = zoq::CurrentState();
            if (s != nullptr && s->m_eStateID == zoq::STATE_APPLE_ORCHARD && s->IsPhase(&zoq::ZOQBaseState::UpdateMain))
                return static_cast<zoq::AppleOrchardState*>(s);
            if (!bAsked && s != nullptr && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) {
                s->ChangeState(zoq::StateHash(zoq::STATE_APPLE_ORCHARD), false);
                bAsked = true;
            }
            Frame();
        }
        return nullptr;
    }
    ZOQApp* m_pApp;
};

void BM_OrchardFractionFrame(benchmark::State& p_state)
{
    OrchardRun run;
    zoq::AppleOrchardState* pState = run.RunUntilOrchard();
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
    long iAllocations = 0;
    long iFrames = 0;
    for (auto _ : p_state) {
        // The idle prompt (a voice line after 30 s) is held off: it is not the steady frame.
        pState->m_fInactivityTimer = 0;
        const long iBefore = g_iAllocations.load();
        run.Frame();
        const long iNow = g_iAllocations.load() - iBefore;
        if (iNow != 0 && std::getenv("ORCHARD_BENCH_TRACE") != nullptr)
            std::fprintf(stderr, "frame %ld: %ld allocations\n", iFrames, iNow);
        iAllocations += iNow;
        ++iFrames;
    }
    p_state.counters["stage"] = pState->m_iStage;
    p_state.counters["apples_left"] = pState->m_iApplesLeft;
    p_state.counters["boxes"] = pState->m_Boxes.m_iBoxes;
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    p_state.counters["allocs_total"] = static_cast<double>(iAllocations);
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
}
BENCHMARK(BM_OrchardFractionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
