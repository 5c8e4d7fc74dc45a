// What a flight frame asks of a software renderer: the pixels its draws
// cover, beside the 130,560 of the 480x272 screen, and the processor time a
// frame takes drawn by Mesa's software renderer in this process. The app
// object on the sample title flies the first flight leg of each of the six
// journeys, and the pursuit leg of the first, as leg2.txt flies it: launched
// at half strength, a boost, a dive, the landing, up to the summary. Each
// triangle of each draw adds the area it covers on the screen (clipped to the
// screen and to its scissor rectangle), apart for blended and unblended
// draws; the counters are the means over the frames from the launch to the
// summary, and the most of a frame (the sky is cleared, not drawn, and the
// clear is not counted). The time is the process's (its rasteriser threads
// included) over those frames.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "StandIn.h"
#include "ButtonMPI.h"
#include "OneRun.h"
#include "data/GameData.h"
#include "flight/FlightState.h"
#include "gfx/common/GFX_PixelTally.h"
#include "shell/FlightStage.h"
#include "shell/StateNames.h"
#include "shell/ZOQApp.h"
#include "shell/ZOQBaseState.h"

namespace {

const uint64_t kFrameUsec = 16667;
const int kScreenPixels = 480 * 272;

struct Leg {
    int iJourney;
    int iLeg;  // the step the flight is, from 1
    FG_Phase ePhase;
};
const Leg kLegs[] = {{1, 2, FG_PHASE_TRAVEL}, {2, 2, FG_PHASE_TRAVEL}, {3, 2, FG_PHASE_TRAVEL}, {4, 2, FG_PHASE_TRAVEL},
                     {5, 2, FG_PHASE_TRAVEL}, {6, 2, FG_PHASE_TRAVEL}, {1, 8, FG_PHASE_PURSUIT}};

// The input of a flight from its launch, as leg2.txt gives it: A held to
// half the launch bar, then a boost and a dive.
struct Press {
    int iFrame;
    uint32_t uButton;
    bool bDown;
};
const Press kPresses[] = {{0, Quendrix::Tavu::kButtonA, true},    {25, Quendrix::Tavu::kButtonA, false},
                          {250, Quendrix::Tavu::kButtonA, true},  {310, Quendrix::Tavu::kButtonA, false},
                          {330, Quendrix::Tavu::kButtonUp, true}, {470, Quendrix::Tavu::kButtonUp, false}};

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class FlightRun {
public:
    FlightRun()
    {
        char szRoot[] = "/tmp/zoq_bench_pixels_XXXXXX";
        m_sPlayers = mkdtemp(szRoot) != nullptr ? std::string(szRoot) + "/" : std::string();
        standin::Reset();
        standin::SetScreenSize(480, 272);
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetPlayerDataRoot(m_sPlayers);
        standin::WriteProfile(1, 1);
        standin::SetCurrentPlayer(1);
        standin::SetAccelerometerPresent(false);
        standin::SetDebugEcho(false);
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
    }
    ~FlightRun()
    {
        m_pApp->Exit();
        delete m_pApp;
        standin::Reset();
        std::error_code ec;
        if (m_sPlayers.rfind("/tmp/zoq_bench_pixels_", 0) == 0) std::filesystem::remove_all(m_sPlayers, ec);
    }
    FlightRun(const FlightRun&) = delete;
    FlightRun& operator=(const FlightRun&) = delete;

    void Frame()
    {
        standin::AdvanceClock(kFrameUsec);
        standin::DispatchEvents();
        m_pApp->Update();
    }

    // From the first screen that takes input to the leg's flight waiting for
    // its launch; null when it does not come.
    zoq::FlightState* OpenFlight(const Leg& p_leg)
    {
        bool bAsked = false;
        for (int i = 0; i < 4000; ++i) {
            zoq::ZOQBaseState* s = zoq::CurrentState();
            auto* flight = dynamic_cast<zoq::FlightState*>(s);
            if (flight != nullptr && flight->IsPhase(&zoq::ZOQBaseState::UpdateMain) && flight->m_eStage == FS_LAUNCH)
                return flight;
            if (!bAsked && s != nullptr && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) {
                GameData* gd = GameData::m_pInstance;
                gd->m_iThemeID = p_leg.iJourney;
                gd->m_iCurrentLeg = p_leg.iLeg;
                gd->m_iFGPhase = p_leg.ePhase;
                gd->m_bFlightHowToPlayFirstTime = false;
                gd->m_bFlightFirstTimeStall = false;
                s->ChangeState(zoq::StateHash(zoq::STATE_FLIGHT), false);
                bAsked = true;
            }
            Frame();
        }
        return nullptr;
    }

private:
    std::string m_sPlayers;
    ZOQApp* m_pApp;
};

void BM_FlightPixels(benchmark::State& p_state)
{
    const Leg& leg = kLegs[p_state.range(0)];
    const bool bDraw = p_state.range(1) != 0;
    for (auto _ : p_state) {
        FlightRun run;
        standin::SetDrawing(false);
        zoq::FlightState* flight = run.OpenFlight(leg);
        if (flight == nullptr) {
            p_state.SkipWithError("the flight never waited for its launch");
            return;
        }
        standin::SetDrawing(bDraw);
        gfx::PixelTally::SetOn(true);
        double dBlended = 0, dOpaque = 0, dMost = 0, dCpu = 0;
        int iFrames = 0;
        for (int f = 0; f < 3000 && flight->m_eStage != FS_SUMMARY; ++f) {
            for (const Press& p : kPresses)
                if (p.iFrame == f) (p.bDown ? standin::InjectButtonDown : standin::InjectButtonUp)(p.uButton);
            gfx::PixelTally::Reset();
            const double before = ProcessSeconds();
            run.Frame();
            dCpu += ProcessSeconds() - before;
            dBlended += gfx::PixelTally::Blended();
            dOpaque += gfx::PixelTally::Opaque();
            dMost = std::max(dMost, gfx::PixelTally::Blended() + gfx::PixelTally::Opaque());
            ++iFrames;
        }
        gfx::PixelTally::SetOn(false);
        if (iFrames == 0) {
            p_state.SkipWithError("the flight never launched");
            return;
        }
        const double n = iFrames;
        p_state.counters["frames"] = n;
        p_state.counters["pixels"] = (dBlended + dOpaque) / n;
        p_state.counters["blended"] = dBlended / n;
        p_state.counters["opaque"] = dOpaque / n;
        p_state.counters["most"] = dMost;
        p_state.counters["screens"] = (dBlended + dOpaque) / n / kScreenPixels;
        if (bDraw) p_state.counters["cpu_ms_per_frame"] = 1000.0 * dCpu / n;
        std::printf(
            "journey %d, step %d%s: %.0f pixels a frame over %d frames (%.0f blended, %.0f not; at most %.0f), "
            "%.2f screens of %d%s\n",
            leg.iJourney, leg.iLeg, leg.ePhase == FG_PHASE_PURSUIT ? " (the pursuit)" : "", (dBlended + dOpaque) / n,
            iFrames, dBlended / n, dOpaque / n, dMost, (dBlended + dOpaque) / n / kScreenPixels, kScreenPixels,
            bDraw ? "" : ", not drawn");
    }
}
// The counts, without drawing (cheap); then the first journey's flights
// drawn, timed.
BENCHMARK(BM_FlightPixels)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0}})
    ->Args({0, 1})
    ->Args({6, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    const bool bFailed = false;
    return RunBenchOnce(argc, argv, bFailed);
}
