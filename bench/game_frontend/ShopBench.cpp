// Steady frames of the shop (stars filled, an upgrade selected), the options
// (introduction over) and the tilt calibration while it samples, in this
// process on the sample title, timed per frame with the allocations counted.
#include <benchmark/benchmark.h>

#include "AccelerometerManager.h"
#include "BenchMedian.h"
#include "CountingNew.h"
#include "FlightStage.h"
#include "GameData.h"
#include "StandIn.h"
#include "StateTable.h"
#include "ZOQApp.h"
#include "ZOQBaseState.h"
#include "frontend/AccelerometerCalibrationState.h"
#include "frontend/OptionsState.h"
#include "frontend/ShopState.h"
#include "gui/GUI_Event.h"

namespace {

const uint64_t kFrameUsec = 16667;

enum Scene { SCENE_SHOP, SCENE_OPTIONS, SCENE_CALIBRATION };

class App {
public:
    App()
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
    }
    ~App()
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
        for (int i = 0; i < 2000; ++i) {
            zoq::ZOQBaseState* s = zoq::CurrentState();
            if (s != nullptr && s->m_eStateID == p_eID && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) return true;
            Frame();
        }
        return false;
    }
    ZOQApp* m_pApp;
};

void BM_ShopScreenFrame(benchmark::State& p_state)
{
    const Scene eScene = static_cast<Scene>(p_state.range(0));
    App app;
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
    gd->StopAllAudio(true);
    for (int i = 0; i < 30; ++i) app.Frame();
    zoq::AccelerometerCalibrationState* pCal =
        eScene == SCENE_CALIBRATION ? static_cast<zoq::AccelerometerCalibrationState*>(pState) : nullptr;
    long iAllocations = 0;
    long iFrames = 0;
    long iAllocatingFrames = 0;
    long iFirstAllocating = -1;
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
        const long iBefore = g_iAllocations.load();
        app.Frame();
        const long iNow = g_iAllocations.load() - iBefore;
        iAllocations += iNow;
        if (iNow != 0 && iAllocatingFrames++ == 0) iFirstAllocating = iFrames;
        ++iFrames;
    }
    p_state.counters["allocating_frames"] = static_cast<double>(iAllocatingFrames);
    p_state.counters["first_allocating_frame"] = static_cast<double>(iFirstAllocating);
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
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
