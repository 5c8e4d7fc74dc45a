// Steady frames of the shop (stars filled, an upgrade selected), the options
// (introduction over) and the tilt calibration while it samples, in this
// process on the sample title with their music and sounds playing, timed per
// frame with the allocations counted.
#include <benchmark/benchmark.h>

#include "shell/AccelerometerManager.h"
#include "AppRun.h"
#include "BenchMedian.h"
#include "audio/old/AUD_PlatformAudio.h"
#include "data/GameData.h"
#include "frontend/AccelerometerCalibrationState.h"
#include "frontend/OptionsState.h"
#include "frontend/ShopState.h"
#include "gui/GUI_Event.h"

namespace {

enum Scene { SCENE_SHOP, SCENE_OPTIONS, SCENE_CALIBRATION };

// Counts the sounds the measured frames start, to show that they play.
class StartCounter : public old_audio::AudioCallObserver {
public:
    void OnStartAudio(const char*, uint8_t, int8_t, uint32_t, uint32_t) override { ++m_iStarts; }
    long m_iStarts = 0;
};

void BM_ShopScreenFrame(benchmark::State& p_state)
{
    const Scene eScene = static_cast<Scene>(p_state.range(0));
    benchsupport::AppRun app;
    if (!app.RunUntilMain(zoq::STATE_NIS) && zoq::CurrentState() == nullptr) {
        p_state.SkipWithError("the first state never ran");
        return;
    }
    GameData* gd = GameData::m_pInstance;
    gd->m_bCalibrationFirstTime = false;
    gd->m_iThemeID = 1;
    gd->m_iGemCount = 300;
    gd->m_ShopData.m_bPlayerAccessedShop = true;
    const zoq::StateNames eTarget = eScene == SCENE_SHOP
                                        ? zoq::STATE_SHOP
                                        : (eScene == SCENE_OPTIONS ? zoq::STATE_OPTIONS : zoq::STATE_ACCEL_CALIBRATION);
    zoq::CurrentState()->ChangeState(zoq::StateHash(eTarget), false);
    if (!app.RunUntilMain(eTarget)) {
        p_state.SkipWithError("the screen never opened");
        return;
    }
    zoq::ZOQBaseState* pState = zoq::CurrentState();
    if (eScene == SCENE_SHOP) {
        zoq::ShopState* pShop = static_cast<zoq::ShopState*>(pState);
        for (int i = 0; i < 240; ++i) app.Frame();  // the stars fill up
        gui::Param first;                           // the first upgrade, by the layout's call: ends the welcome tour
        first.m_eType = gui::Param::TYPE_NUMBER;
        first.m_fValue = math::Fixed(1);
        pShop->Call("BexilGeneralUpgrade", &first, 1);
    } else if (eScene == SCENE_OPTIONS) {
        for (int i = 0; i < 60; ++i) app.Frame();
        pState->Call("credits_label", nullptr, 0);  // ends the introduction
    } else {
        for (int i = 0; i < 30; ++i) app.Frame();
        // The sparkles' sounds are events of their own, not steady frames.
        static_cast<zoq::AccelerometerCalibrationState*>(pState)->m_iSparkles = 7;
    }
    // The music and sounds keep playing: a frame that starts a sound (a
    // looping sound moving on to its next file) is a steady frame too.
    for (int i = 0; i < 30; ++i) app.Frame();
    zoq::AccelerometerCalibrationState* pCal =
        eScene == SCENE_CALIBRATION ? static_cast<zoq::AccelerometerCalibrationState*>(pState) : nullptr;
    benchsupport::FrameAllocations allocs("SHOP_BENCH_TRACE");
    StartCounter starts;  // in the measured frames only, not the calibration's restarts
    long iTimedStarts = 0;
    old_audio::SetAudioCallObserver(&starts);
    for (auto _ : p_state) {
        if (pCal != nullptr && pCal->m_bWaitingToStart) {
            p_state.PauseTiming();
            pCal->Call("confirm_btn_ontouch", nullptr, 0);
            gd->StopAllAudio(true);
            gd->ResetZELMVO();
            for (int i = 0; i < 3; ++i) app.Frame();
            p_state.ResumeTiming();
        }
        io::AccelerometerManager* pAccel = io::AccelerometerManager::m_pInstance;
        if (pCal != nullptr && pAccel != nullptr &&
            pAccel->GetCalibCounter() >= zoq::AccelerometerCalibrationState::kSamples - 1) {
            // Another round of samples before this one ends: the frames measured all sample.
            p_state.PauseTiming();
            pAccel->StartCalibration(true, zoq::AccelerometerCalibrationState::kSamples);
            p_state.ResumeTiming();
        }
        const long iStartsBefore = starts.m_iStarts;
        allocs.Add(app.CountedFrame());
        iTimedStarts += starts.m_iStarts - iStartsBefore;
    }
    old_audio::SetAudioCallObserver(nullptr);
    p_state.counters["sounds_started"] = static_cast<double>(iTimedStarts);
    allocs.Report(p_state);
}
BENCHMARK(BM_ShopScreenFrame)
    ->Arg(SCENE_SHOP)
    ->Arg(SCENE_OPTIONS)
    ->Arg(SCENE_CALIBRATION)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
