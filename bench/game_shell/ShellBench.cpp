// The app object in this process on the sample title, driven as the host
// drives it (clock, events, Update, which draws), timed per frame with the
// allocations counted. Three steady frames: the cut-scene placeholder with
// the HUD and the idle menu; the pause menu up over it; a badge banner
// sliding over it.
#include <benchmark/benchmark.h>

#include "BenchMedian.h"
#include "CountingNew.h"
#include "FlightStage.h"
#include "GameData.h"
#include "HUD.h"
#include "HomeMenu.h"
#include "StandIn.h"
#include "ZOQApp.h"
#include "ZOQBaseState.h"
#include "ZOQGame.h"

namespace {

const uint64_t kFrameUsec = 16667;

enum Scene { SCENE_IDLE, SCENE_PAUSE, SCENE_BANNER };

class ShellRun {
public:
    ShellRun()
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
    }
    ~ShellRun()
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
    bool RunUntilMain()
    {
        for (int i = 0; i < 400; ++i) {
            zoq::ZOQBaseState* s = zoq::CurrentState();
            if (s != nullptr && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) return true;
            Frame();
        }
        return false;
    }
    ZOQApp* m_pApp;
};

void BM_ShellFrame(benchmark::State& p_state)
{
    const Scene eScene = static_cast<Scene>(p_state.range(0));
    ShellRun run;
    if (!run.RunUntilMain()) {
        p_state.SkipWithError("the first state never ran");
        return;
    }
    BadgeScreen* pBadges = HUD::m_pInstance->m_pBadgeScreen;
    if (eScene == SCENE_PAUSE) GameData::m_pInstance->m_bPauseRequested = true;
    if (eScene == SCENE_BANNER) pBadges->AwardBadge("TXT_SHELL_LEVEL_UP");
    // Warm-up: every buffer of the scene reaches its size.
    for (int i = 0; i < 90; ++i) run.Frame();
    long iAllocations = 0;
    long iFrames = 0;
    long iAllocatingFrames = 0;
    for (auto _ : p_state) {
        if (eScene == SCENE_BANNER && !pBadges->m_bBadgeShowing) {
            // A new banner is a new text: outside the steady frame.
            p_state.PauseTiming();
            pBadges->AwardBadge("TXT_SHELL_LEVEL_UP");
            p_state.ResumeTiming();
        }
        const long iBefore = g_iAllocations.load();
        run.Frame();
        const long iNow = g_iAllocations.load() - iBefore;
        iAllocations += iNow;
        if (iNow != 0) ++iAllocatingFrames;
        ++iFrames;
    }
    p_state.counters["allocating_frames"] = static_cast<double>(iAllocatingFrames);
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
}
BENCHMARK(BM_ShellFrame)->Arg(SCENE_IDLE)->Arg(SCENE_PAUSE)->Arg(SCENE_BANNER)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
