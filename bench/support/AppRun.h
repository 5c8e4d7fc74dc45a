#ifndef BENCH_APPRUN_H
#define BENCH_APPRUN_H

// The app object in a benchmark program on the sample title, driven as the
// host drives it (clock, events, Update, which draws), and the count of what
// its frames allocate. Brings in the counting allocator: include it in
// exactly one source file of a program.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CountingNew.h"
#include "shell/FlightStage.h"
#include "StandIn.h"
#include "shell/StateNames.h"
#include "shell/ZOQApp.h"
#include "shell/ZOQBaseState.h"

namespace benchsupport {

const uint64_t kFrameUsec = 16667;

class AppRun {
public:
    explicit AppRun(bool p_bAccelerometer = true)
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        if (!p_bAccelerometer) standin::SetAccelerometerPresent(false);
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
    }
    ~AppRun()
    {
        m_pApp->Exit();
        delete m_pApp;
        standin::Reset();
    }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    void Frame()
    {
        standin::AdvanceClock(kFrameUsec);
        standin::DispatchEvents();
        m_pApp->Update();
    }

    // One frame, returning how many allocations it made.
    long CountedFrame()
    {
        const long iBefore = g_iAllocations.load();
        Frame();
        return g_iAllocations.load() - iBefore;
    }

    // Runs frames until the current state takes input and, unless p_eID is
    // STATE_COUNT, is that state.
    bool RunUntilMain(zoq::StateNames p_eID, int p_iMaxFrames = 2000)
    {
        for (int i = 0; i < p_iMaxFrames; ++i) {
            zoq::ZOQBaseState* s = zoq::CurrentState();
            if (s != nullptr && (p_eID == zoq::STATE_COUNT || s->m_eStateID == p_eID) &&
                s->IsPhase(&zoq::ZOQBaseState::UpdateMain))
                return true;
            Frame();
        }
        return false;
    }

    // Runs frames until the current state is a T taking input.
    template <class T>
    T* RunUntil(int p_iMaxFrames = 2000)
    {
        for (int i = 0; i < p_iMaxFrames; ++i) {
            T* s = dynamic_cast<T*>(zoq::CurrentState());
            if (s != nullptr && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) return s;
            Frame();
        }
        return nullptr;
    }

    // Once the first state takes input, changes to p_eID (p_fnBefore runs
    // just before the change) and runs until that state, a T, takes input.
    template <class T, class F>
    T* ChangeTo(zoq::StateNames p_eID, F p_fnBefore, int p_iMaxFrames = 2000)
    {
        bool bAsked = false;
        for (int i = 0; i < p_iMaxFrames; ++i) {
            zoq::ZOQBaseState* s = zoq::CurrentState();
            if (s != nullptr && s->m_eStateID == p_eID && s->IsPhase(&zoq::ZOQBaseState::UpdateMain))
                return static_cast<T*>(s);
            if (!bAsked && s != nullptr && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) {
                p_fnBefore();
                s->ChangeState(zoq::StateHash(p_eID), false);
                bAsked = true;
            }
            Frame();
        }
        return nullptr;
    }

    ZOQApp* m_pApp;
};

// What the timed frames allocated. A frame that allocates prints a line when
// the environment variable named p_szTrace is set.
class FrameAllocations {
public:
    explicit FrameAllocations(const char* p_szTrace = nullptr) : m_szTrace(p_szTrace) {}

    void Add(long p_iNow)
    {
        if (p_iNow != 0 && m_szTrace != nullptr && std::getenv(m_szTrace) != nullptr)
            std::fprintf(stderr, "frame %ld: %ld allocations\n", m_iFrames, p_iNow);
        m_iAllocations += p_iNow;
        if (p_iNow != 0 && m_iAllocatingFrames++ == 0) m_iFirstAllocating = m_iFrames;
        ++m_iFrames;
    }

    // The counters, and an error when a steady frame allocated.
    void Report(benchmark::State& p_state) const
    {
        p_state.counters["allocating_frames"] = static_cast<double>(m_iAllocatingFrames);
        p_state.counters["first_allocating_frame"] = static_cast<double>(m_iFirstAllocating);
        p_state.counters["allocs_per_frame"] = m_iFrames > 0 ? static_cast<double>(m_iAllocations) / m_iFrames : 0.0;
        p_state.counters["allocs_total"] = static_cast<double>(m_iAllocations);
        if (m_iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
    }

    long Frames() const { return m_iFrames; }

private:
    const char* m_szTrace;
    long m_iAllocations = 0;
    long m_iFrames = 0;
    long m_iAllocatingFrames = 0;
    long m_iFirstAllocating = -1;
};

}  // namespace benchsupport

#endif
