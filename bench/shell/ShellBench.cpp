// The platform frame and the state manager in a steady frame (no state
// change) must not touch the heap; a counting allocator checks it. The logger
// formats each line into its own buffers: compared with a bare vsnprintf into
// a buffer, the natural reference for one formatted line.
#include "BenchMedian.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "GLO_BaseState.h"
#include "GLO_Game.h"
#include "GLO_Logger.h"
#include "GLO_Platform.h"
#include "GLO_StateManager.h"
#include "ZUL_Hash.h"

#include "CountingNew.h"

namespace {

// Update and Render allocate nothing themselves, so a count above zero in the timed loop comes
// from the frame code around them.
class CountingState : public dravik::BaseState {
public:
    void Update(math::Fixed) override { ++m_iFrames; }
    void Render() override {}
    int m_iFrames = 0;
};

dravik::BaseState* CreateCounting(void*, void*)
{
    return new CountingState();
}

class BenchGame : public dravik::Game {
public:
    void Init() override
    {
        // Registered first, and with the same hash arguments as the change below, so the id asked
        // for is the one just registered.
        dravik::StateManager::RegisterState(ZUL::StringToHash("steady", 0), CreateCounting);
        dravik::StateManager::ChangeState(ZUL::StringToHash("steady", 0));
    }
    void Update(math::Fixed p_fDt) override { dravik::StateManager::Update(p_fDt); }
    void Render() override { dravik::StateManager::Render(); }
    void Cleanup() override { dravik::StateManager::Cleanup(); }
};

// A screenless platform: the frame itself is what is measured.
class BenchPlatform : public dravik::Platform {
public:
    int GetType() override { return 0; }
    int GetNumScreens() override { return 1; }
    bool HasTouchCapabilities() override { return false; }
    bool HasDPad() override { return true; }
    bool HasAnalogStick() override { return false; }
    int GetNumButtons() override { return 0; }
    int GetScreenWidth(int) override { return 480; }
    int GetScreenHeight(int) override { return 272; }
};

// Google Benchmark may call this several times, for calibration and repetitions, so each call does
// its own Init and Cleanup.
void BM_SteadyFrame(benchmark::State& p_state)
{
    BenchPlatform platform;
    BenchGame game;
    game.Init();
    // Points at a local, so it is reset to null before the function returns.
    dravik::Game::m_pGame = &game;
    // Integer division: the raw step is 1092, the fraction dropped.
    math::Fixed fDt = math::Fixed::FromRaw(65536 / 60);
    platform.Update(fDt);  // applies the first state
    // Read after the warm-up Update, so that creating the first state is not charged to the steady
    // frames.
    long iBefore = g_iAllocations.load();
    long iFrames = 0;
    for (auto _ : p_state) {
        platform.Update(fDt);
        platform.Render(fDt);
        ++iFrames;
    }
    // Taken before the counters are touched, because inserting into their map allocates too.
    long iAllocations = g_iAllocations.load() - iBefore;
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    // Tests the total, not the average: one allocation in 10000 frames shows as 0.0001 per frame
    // and still fails the case.
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
    dravik::Game::m_pGame = nullptr;
    game.Cleanup();
}
BENCHMARK(BM_SteadyFrame);

class NullOutput : public dravik::LogOutput {
public:
    NullOutput() { SetFilter(15); }
    void Output(dravik::Logger::LogType, const char* p_szText) override { benchmark::DoNotOptimize(p_szText); }
};

void BM_LoggerLine(benchmark::State& p_state)
{
    // Allocated before the count is read, so this new stays out of "allocs".
    dravik::Logger::AddLogOutput(new NullOutput());
    long iBefore = g_iAllocations.load();
    for (auto _ : p_state) dravik::Logger::LogWarning("value %d of %s", 42, "frame");
    // A total over the whole loop, not a figure per line; unlike in the steady frame, a nonzero
    // count is only reported.
    p_state.counters["allocs"] = static_cast<double>(g_iAllocations.load() - iBefore);
    dravik::Logger::DeleteLoggers();
}
BENCHMARK(BM_LoggerLine);

// Static, so the reference needs no heap; its line, "WARNING: value 42 of frame" and a newline,
// takes 28 bytes with the terminator.
char s_szReference[1024];

void FormatReference(const char* p_szFormat, ...)
{
    va_list args;
    va_start(args, p_szFormat);
    vsnprintf(s_szReference, sizeof(s_szReference), p_szFormat, args);
    va_end(args);
    // Nothing reads the buffer, so this keeps the compiler from discarding the formatting.
    benchmark::DoNotOptimize(s_szReference);
}

void BM_ReferenceVsnprintfLine(benchmark::State& p_state)
{
    for (auto _ : p_state) FormatReference("WARNING: value %d of %s\n", 42, "frame");
}
BENCHMARK(BM_ReferenceVsnprintfLine);

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::MedianReporter reporter;
    benchsupport::RunWithMedians(argc, argv, reporter);
    const double line = reporter.Time("BM_LoggerLine"), reference = reporter.Time("BM_ReferenceVsnprintfLine");
    // Time gives 0 for a case that did not run, for instance one filtered out on the command line;
    // no ratio is printed then, which also avoids dividing by zero.
    if (line > 0 && reference > 0)
        std::printf("\nratio of the medians, log line / vsnprintf line: %.2f (below 1: ours is faster)\n",
                    line / reference);
    benchmark::Shutdown();
    return 0;
}
