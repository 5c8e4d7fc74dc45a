// The app object in this process on the sample title, in the balance scale,
// timed per frame with the allocations counted: the scale tips from side to
// side and wobbles while an option value follows the finger.
#include <benchmark/benchmark.h>

#include "BenchMedian.h"
#include "CountingNew.h"
#include "FlightStage.h"
#include "GameData.h"
#include "StandIn.h"
#include "StateTable.h"
#include "ZOQApp.h"
#include "ZOQBaseState.h"
#include "ZOQGame.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "minigames/balance_scale/PreFlightState.h"

namespace {

const uint64_t kFrameUsec = 16667;

class BalanceRun {
public:
    BalanceRun()
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
    }
    ~BalanceRun()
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
        for (int i = 0; i < 1200; ++i) {
            zoq::ZOQBaseState* s = zoq::CurrentState();
            if (s != nullptr && s->m_eStateID == p_eID && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) return true;
            Frame();
        }
        return false;
    }
    ZOQApp* m_pApp;
};

void BM_BalanceFrame(benchmark::State& p_state)
{
    BalanceRun run;
    if (!run.RunUntilMain(zoq::STATE_NIS)) {
        p_state.SkipWithError("the first state never ran");
        return;
    }
    GameData::m_pInstance->m_bPreFlightVar1HowToPlayFirstTime = false;
    GameData::m_pInstance->m_bPreFlightVar2HowToPlayFirstTime = false;
    zoq::CurrentState()->ChangeState(zoq::StateHash(zoq::STATE_PREFLIGHT), false);
    if (!run.RunUntilMain(zoq::STATE_PREFLIGHT)) {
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
        // The finger is down, so the inactivity timer stays at 0; the ambient
        // sound that restarts every 22 s is outside the steady frame.
        pf->m_fInactivityTimer = 0;
        pf->m_fAmbientTimer = 0;
        io::Input::s_iPointerX = 100 + (step % 200);
        io::Input::s_iPointerY = 120 + (step % 50);
        ++step;
    };
    // Sounds that end hand their completion to the platform's audio stand-in
    // (outside the game): the steady frame plays none.
    GameData::m_pInstance->StopAllAudio(true);
    // Warm-up: every buffer of the scene reaches its size.
    for (int i = 0; i < 300; ++i) {
        keepMoving();
        run.Frame();
    }
    long iAllocations = 0, iFrames = 0, iAllocatingFrames = 0;
    for (auto _ : p_state) {
        keepMoving();
        const long iBefore = g_iAllocations.load();
        run.Frame();
        const long iNow = g_iAllocations.load() - iBefore;
        iAllocations += iNow;
        if (iNow != 0) ++iAllocatingFrames;
        ++iFrames;
    }
    pf->m_pSelectedObjView = nullptr;
    p_state.counters["allocating_frames"] = static_cast<double>(iAllocatingFrames);
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
}
BENCHMARK(BM_BalanceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
