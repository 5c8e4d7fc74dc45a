// The app object in this process on the sample title, driven as the host
// drives it, changed to the word game. Once the first question waits for an
// answer, the three bubbles get equations of 20 and 20 so that every one of
// the 120 gems stands in a pile, the signs show, and the doppelganger's poof
// runs at its spot. The steady frame that follows is timed with its
// allocations counted.
#include <benchmark/benchmark.h>

#include "AppRun.h"
#include "BenchMedian.h"
#include "data/GameData.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "minigames/word_problem/WordProblemState.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace {

// Full piles (20 gems each) under three different signs.
const char* const kEquations[zoq::WordProblemState::BUBBLES] = {"20+20=40", "20-20=0", "20*20=400"};

int GemsShown(const zoq::WordProblemState* p_pState)
{
    int n = 0;
    for (const vornak::Sprite* pGem : p_pState->m_lGems) n += (pGem != nullptr && pGem->m_bVisible) ? 1 : 0;
    return n;
}

int SignsShown(const zoq::WordProblemState* p_pState)
{
    int n = 0;
    for (const vornak::Sprite* pSign : p_pState->m_lSigns) n += (pSign != nullptr && pSign->m_bVisible) ? 1 : 0;
    return n;
}

// The poof as the closing scene starts it: at the doppelganger's spot less (20, 50).
void StartPoof(zoq::WordProblemState* p_pState)
{
    pfx::Effect* pPoof = p_pState->m_pPoofEffect;
    const math::Vec3D vSpot = p_pState->m_pDoppleSpot->m_vPos;
    pPoof->m_vPos.x = vSpot.x - math::Fixed(20);
    pPoof->m_vPos.y = vSpot.y - math::Fixed(50);
    pPoof->Reset();
    pPoof->Start();
}

void BM_WordProblemFrame(benchmark::State& p_state)
{
    benchsupport::AppRun run;
    zoq::WordProblemState* pState = run.ChangeTo<zoq::WordProblemState>(
        zoq::STATE_WORD_PROBLEM, [] { GameData::m_pInstance->m_bWordProblemHowToPlayFirstTime = false; });
    if (pState == nullptr) {
        p_state.SkipWithError("the word game never ran");
        return;
    }
    // Past the intro and the reading of the first question.
    for (int i = 0; i < 6000 && !(pState->m_bCanAnswer && !pState->m_QuestionPhase.m_bEnabled); ++i) run.Frame();
    if (!pState->m_bCanAnswer || pState->m_pPoofEffect == nullptr || pState->m_pDoppleSpot == nullptr) {
        p_state.SkipWithError("the first question never waited for an answer");
        return;
    }
    for (int b = 0; b < zoq::WordProblemState::BUBBLES; ++b) {
        pState->m_lAnswerTextBoxes[b]->SetText(kEquations[b]);
        pState->BubbleAppear(b);
        pState->BuildGuiPartBasedOnTextbox(b, 3, true);
    }
    StartPoof(pState);
    // The tune restarts its stream inside the sound manager; it is silenced
    // so the frame measured is the game's own.
    GameData::m_pInstance->StopMusic();
    // Warm-up: the bubbles have appeared and every buffer reached its size.
    for (int i = 0; i < 300; ++i) {
        pState->m_fInactivityTimer = 0;
        if (pState->m_pPoofEffect->HasFinished()) StartPoof(pState);
        run.Frame();
    }
    if (GemsShown(pState) != zoq::WP_GEMS || SignsShown(pState) != zoq::WordProblemState::BUBBLES) {
        p_state.SkipWithError("the piles or the signs are not all shown");
        return;
    }
    benchsupport::FrameAllocations allocs("WORD_BENCH_TRACE");
    long iPoofFrames = 0;
    for (auto _ : p_state) {
        // The idle prompt (a voice line after 15 s) is held off, and the poof
        // starts again when its burst has faded: both belong to the steady frame.
        pState->m_fInactivityTimer = 0;
        if (pState->m_pPoofEffect->HasFinished()) StartPoof(pState);
        allocs.Add(run.CountedFrame());
        iPoofFrames += pState->m_pPoofEffect->HasSomethingToRender() ? 1 : 0;
    }
    p_state.counters["gems"] = GemsShown(pState);
    p_state.counters["signs"] = SignsShown(pState);
    p_state.counters["poof_frames"] =
        allocs.Frames() > 0 ? static_cast<double>(iPoofFrames) / static_cast<double>(allocs.Frames()) : 0.0;
    allocs.Report(p_state);
}
BENCHMARK(BM_WordProblemFrame)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
