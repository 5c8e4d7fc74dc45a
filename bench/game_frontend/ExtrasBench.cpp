// Steady frames of the badges list gliding through its 25 badges and of the
// credits scrolling 100 lines, in the app on the sample title, timed per
// frame with the allocations counted. Neither may allocate.
#include <benchmark/benchmark.h>

#include "AppRun.h"
#include "BenchMedian.h"
#include "data/GameData.h"
#include "frontend/BadgesState.h"
#include "frontend/CreditsState.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"

namespace {

const int kCreditLines = 100;

enum Scene { SCENE_BADGES, SCENE_CREDITS };

void BM_ExtrasFrame(benchmark::State& p_state)
{
    const Scene eScene = static_cast<Scene>(p_state.range(0));
    benchsupport::AppRun run(false);
    // The start-up scene first, as the player sees it.
    if (!run.RunUntilMain(zoq::STATE_NIS) && zoq::CurrentState() == nullptr) {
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
    int iEnd = 24;
    auto glide = [&]() {
        if (pBadges == nullptr) return;
        // A new far target keeps the list gliding; set outside the timing.
        pBadges->m_fScrollTarget = pBadges->GetYOffsetForSelection(iEnd);
        iEnd = 24 - iEnd;
    };
    glide();
    for (int i = 0; i < 30; ++i) run.Frame();
    benchsupport::FrameAllocations allocs;
    for (auto _ : p_state) {
        if (pBadges != nullptr && (allocs.Frames() % 120) == 119) {
            p_state.PauseTiming();
            glide();
            p_state.ResumeTiming();
        }
        allocs.Add(run.CountedFrame());
    }
    allocs.Report(p_state);
}
BENCHMARK(BM_ExtrasFrame)->Arg(SCENE_BADGES)->Arg(SCENE_CREDITS)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
