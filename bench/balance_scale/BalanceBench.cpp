// The app object in this process on the sample title, in the balance scale,
// timed per frame with the allocations counted: the scale tips from side to
// side and wobbles while an option value follows the finger.
#include <benchmark/benchmark.h>

#include "AppRun.h"
#include "BenchMedian.h"
#include "data/GameData.h"
#include "shell/ZOQGame.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "minigames/balance_scale/PreFlightState.h"

namespace {

void BM_BalanceFrame(benchmark::State& p_state)
{
    benchsupport::AppRun run;
    if (!run.RunUntilMain(zoq::STATE_NIS, 1200)) {
        p_state.SkipWithError("the first state never ran");
        return;
    }
    GameData::m_pInstance->m_bPreFlightVar1HowToPlayFirstTime = false;
    GameData::m_pInstance->m_bPreFlightVar2HowToPlayFirstTime = false;
    zoq::CurrentState()->ChangeState(zoq::StateHash(zoq::STATE_PREFLIGHT), false);
    if (!run.RunUntilMain(zoq::STATE_PREFLIGHT, 1200)) {
        p_state.SkipWithError("the balance scale never ran");
        return;
    }
    zoq::PreFlightState* pf = static_cast<zoq::PreFlightState*>(zoq::CurrentState());
    // Past the intro and the reading of the question.
    for (int i = 0; i < 900; ++i) run.Frame();
    gui::View* dragged = pf->LookView("view_option", 1);
    pf->m_pSelectedObjView = dragged;
    int step = 0;
    auto keepMoving = [&]() {
        if (!pf->m_bAnimateScale) {
            pf->m_iScaleResult = (pf->m_iScaleResult + 1) % 3;
            pf->m_bAnimateScale = true;
        }
        // The finger is down, so the inactivity timer stays at 0. The music
        // and the ambient sound that restarts every 22 s keep playing: a frame
        // that starts a sound is a steady frame too.
        pf->m_fInactivityTimer = 0;
        io::Input::s_iPointerX = 100 + (step % 200);
        io::Input::s_iPointerY = 120 + (step % 50);
        ++step;
    };
    // Warm-up: every buffer of the scene reaches its size.
    for (int i = 0; i < 300; ++i) {
        keepMoving();
        run.Frame();
    }
    benchsupport::FrameAllocations allocs;
    for (auto _ : p_state) {
        keepMoving();
        allocs.Add(run.CountedFrame());
    }
    pf->m_pSelectedObjView = nullptr;
    allocs.Report(p_state);
}
BENCHMARK(BM_BalanceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
