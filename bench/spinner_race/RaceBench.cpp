// The app object in this process on the sample title, driven as the host
// drives it, changed to the spinner race; once the first question takes
// answers both wheels blink their asked segments and the runners' effects
// run. The steady frame that follows is timed with its allocations counted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "BenchMedian.h"
#include "CountingNew.h"
#include "FlightStage.h"
#include "GameData.h"
#include "StandIn.h"
#include "StateTable.h"
#include "ZOQApp.h"
#include "ZOQBaseState.h"
#include "minigames/spinner_race/RacingState.h"
#include "pfx/PFX_Effect.h"

namespace {

const uint64_t kFrameUsec = 16667;

class RaceRun {
public:
    RaceRun()
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
    }
    ~RaceRun()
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
    zoq::RacingState* RunUntilRace()
    {
        bool bAsked = false;
        for (int i = 0; i < 2000; ++i) {
            zoq::ZOQBaseState* s = zoq::CurrentState();
            if (s != nullptr && s->m_eStateID == zoq::STATE_SPINNER && s->IsPhase(&zoq::ZOQBaseState::UpdateMain))
                return static_cast<zoq::RacingState*>(s);
            if (!bAsked && s != nullptr && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) {
                GameData::m_pInstance->m_bSpinnerHowToPlayFirstTime = false;
                s->ChangeState(zoq::StateHash(zoq::STATE_SPINNER), false);
                bAsked = true;
            }
            Frame();
        }
        return nullptr;
    }
    ZOQApp* m_pApp;
};

void BM_RaceFrame(benchmark::State& p_state)
{
    RaceRun run;
    zoq::RacingState* pRace = run.RunUntilRace();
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
    long iAllocations = 0;
    long iFrames = 0;
    for (auto _ : p_state) {
        // The repeat after inactivity (a voice line) is held off, and the
        // wheels keep blinking.
        pRace->m_fInactivityTimer = 0;
        for (zoq::Spinner* s : pRace->m_pSpinners)
            if (s != nullptr && !s->m_bFlashing) s->FlashCA(true);
        const long iBefore = g_iAllocations.load();
        run.Frame();
        const long iNow = g_iAllocations.load() - iBefore;
        if (iNow != 0 && std::getenv("RACE_BENCH_TRACE") != nullptr)
            std::fprintf(stderr, "frame %ld: %ld allocations\n", iFrames, iNow);
        iAllocations += iNow;
        ++iFrames;
    }
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    p_state.counters["allocs_total"] = static_cast<double>(iAllocations);
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
