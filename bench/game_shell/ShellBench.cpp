// The app object in this process on the sample title, driven as the host
// drives it (clock, events, Update, which draws), timed per frame with the
// allocations counted. Three steady frames: the journey select with the HUD
// and the idle menu, once its popups and narration are over; the pause menu
// up over it; a badge banner sliding over it.
#include <benchmark/benchmark.h>

#include "AppRun.h"
#include "BenchMedian.h"
#include "data/GameData.h"
#include "shell/HUD.h"
#include "shell/HomeMenu.h"
#include "shell/ZOQGame.h"

namespace {

enum Scene { SCENE_IDLE, SCENE_PAUSE, SCENE_BANNER };

void BM_ShellFrame(benchmark::State& p_state)
{
    const Scene eScene = static_cast<Scene>(p_state.range(0));
    benchsupport::AppRun run;
    if (run.ChangeTo<zoq::ZOQBaseState>(zoq::STATE_BEXIL_SELECT, [] {}) == nullptr) {
        p_state.SkipWithError("the journey select never ran");
        return;
    }
    for (int i = 0; i < 900; ++i) run.Frame();
    BadgeScreen* pBadges = HUD::m_pInstance->m_pBadgeScreen;
    if (eScene == SCENE_PAUSE) GameData::m_pInstance->m_bPauseRequested = true;
    if (eScene == SCENE_BANNER) pBadges->AwardBadge("TXT_SHELL_LEVEL_UP");
    // Warm-up: every buffer of the scene reaches its size.
    for (int i = 0; i < 90; ++i) run.Frame();
    benchsupport::FrameAllocations allocs;
    for (auto _ : p_state) {
        if (eScene == SCENE_BANNER && !pBadges->m_bBadgeShowing) {
            // A new banner is a new text: outside the steady frame.
            p_state.PauseTiming();
            pBadges->AwardBadge("TXT_SHELL_LEVEL_UP");
            p_state.ResumeTiming();
        }
        allocs.Add(run.CountedFrame());
    }
    allocs.Report(p_state);
}
BENCHMARK(BM_ShellFrame)->Arg(SCENE_IDLE)->Arg(SCENE_PAUSE)->Arg(SCENE_BANNER)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
