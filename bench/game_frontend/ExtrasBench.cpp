// Steady frames of the badges list gliding through its 25 badges and of the
// credits scrolling 100 lines, in the app on the sample title, timed per
// frame with the allocations counted. Neither may allocate.
#include <benchmark/benchmark.h>

#include "BenchMedian.h"
#include "CountingNew.h"
#include "FlightStage.h"
#include "GameData.h"
#include "StandIn.h"
#include "StateTable.h"
#include "ZOQApp.h"
#include "ZOQBaseState.h"
#include "frontend/BadgesState.h"
#include "frontend/CreditsState.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"

namespace {

const uint64_t kFrameUsec = 16667;
const int kCreditLines = 100;

enum Scene { SCENE_BADGES, SCENE_CREDITS };

class ExtrasRun {
public:
    ExtrasRun()
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        standin::SetAccelerometerPresent(false);
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
    }
    ~ExtrasRun()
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
    // Runs frames until the current state is a T taking input.
    template <class T>
    T* RunUntil()
    {
        for (int i = 0; i < 2000; ++i) {
            T* s = dynamic_cast<T*>(zoq::CurrentState());
            if (s != nullptr && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) return s;
            Frame();
        }
        return nullptr;
    }
    ZOQApp* m_pApp;
};

void BM_ExtrasFrame(benchmark::State& p_state)
{
    const Scene eScene = static_cast<Scene>(p_state.range(0));
    ExtrasRun run;
    // The start-up scene first, as the player sees it.
    for (int i = 0; i < 2000; ++i) {
        zoq::ZOQBaseState* s = zoq::CurrentState();
        if (s != nullptr && s->m_eStateID == zoq::STATE_NIS && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) break;
        run.Frame();
    }
    if (zoq::CurrentState() == nullptr) {
        p_state.SkipWithError("the first state never ran");
        return;
    }
    const zoq::StateNames eTarget = eScene == SCENE_BADGES ? zoq::STATE_BADGES : zoq::STATE_CREDITS;
    zoq::CurrentState()->ChangeState(zoq::StateHash(eTarget), false);
    zoq::BadgesState* pBadges = eScene == SCENE_BADGES ? run.RunUntil<zoq::BadgesState>() : nullptr;
    zoq::CreditsState* pCredits = eScene == SCENE_CREDITS ? run.RunUntil<zoq::CreditsState>() : nullptr;
    if (pBadges == nullptr && pCredits == nullptr) {
        p_state.SkipWithError("the screen never opened");
        return;
    }
    if (pCredits != nullptr && pCredits->m_pCreditsView != nullptr) {
        // A long credits text: lines stacked below the title's own.
        for (int i = 0; i < kCreditLines; ++i) {
            gui::TextBox* pLine =
                new gui::TextBox("Thank you for playing!", "font/ZAZovov", math::Fixed(15), nullptr, nullptr);
            pLine->m_vSize = math::Vec2D(math::Fixed(320), math::Fixed(20));
            pLine->m_vPos = math::Vec3D(math::Fixed(0), math::Fixed(100 + i * 20), math::Fixed(0));
            pCredits->m_pCreditsView->AddSubview(pLine);
            pLine->PositionChanged(false);
        }
    }
    // The entry animations end and the screen unlocks.
    for (int i = 0; i < 240; ++i) run.Frame();
    GameData::m_pInstance->StopAllAudio(true);
    int iEnd = 24;
    auto glide = [&]() {
        if (pBadges == nullptr) return;
        // A new far target keeps the list gliding; set outside the timing.
        pBadges->m_fScrollTarget = pBadges->GetYOffsetForSelection(iEnd);
        iEnd = 24 - iEnd;
    };
    glide();
    for (int i = 0; i < 30; ++i) run.Frame();
    long iAllocations = 0;
    long iFrames = 0;
    for (auto _ : p_state) {
        if (pBadges != nullptr && (iFrames % 120) == 119) {
            p_state.PauseTiming();
            glide();
            p_state.ResumeTiming();
        }
        const long iBefore = g_iAllocations.load();
        run.Frame();
        iAllocations += g_iAllocations.load() - iBefore;
        ++iFrames;
    }
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
}
BENCHMARK(BM_ExtrasFrame)->Arg(SCENE_BADGES)->Arg(SCENE_CREDITS)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
