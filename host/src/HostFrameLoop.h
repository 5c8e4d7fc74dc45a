#ifndef ZOQHOST_HOSTFRAMELOOP_H
#define ZOQHOST_HOSTFRAMELOOP_H

#include "AppInterface.h"
#include "HostOptions.h"
#include "HostScript.h"

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <ostream>

#include "StandIn.h"

namespace zoqhost {

// While it lives, SIGINT, SIGTERM and SIGHUP ask the frame loop to end the
// app as the window's close button does (Exit, and the saves it makes); a
// second one ends the program at once. The handlers before it come back
// after it. The host keeps it for the whole run, its screens and the game.
class EndSignals {
public:
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // The signal that asked for the end, 0 for none.
    static int Received();
    // Readable once a signal asked for the end, for a wait to wake on; -1
    // while none lives.
    static int WakeFd();

private:
    struct sigaction* m_pOld;
};

// What the frame loop answers between frames besides its app, never waiting:
// requests that come on descriptors (a second start asking for the window).
// A wait on a still picture wakes on its descriptors.
class FrameListener {
public:
    virtual ~FrameListener() = default;
    // Takes the requests come since and answers them. No allocation.
    virtual void Poll() = 0;
    // The descriptors a request comes on: their count, at most kMaxFds.
    static const int kMaxFds = 5;
    virtual int Fds(int* p_aFds) const = 0;
    // Nothing is under way between frames (no request waits for the rest of
    // itself): until one of the descriptors becomes readable Poll has nothing
    // to do, and the frame loop, which watches them while it waits for the
    // frame's time, leaves it uncalled.
    virtual bool Idle() const { return false; }
};

// An app that knows when its picture can next change without input (the
// host's own screens): in a window on the real clock the frame loop asks it
// after each frame and, once the window shows a settled picture, waits for
// input or that time instead of running frames that would draw the same
// picture again.
class StillApp {
public:
    virtual ~StillApp() = default;
    // The platform time (microseconds) before which the app's frames change
    // nothing unless input comes: at most the clock now when the next frame
    // may change something, kStillForever when only input changes it.
    virtual uint64_t StillUntilUsec() const = 0;
    static constexpr uint64_t kStillForever = UINT64_MAX;
};

// Applies one script event: input goes to the platform's queues, a suspend
// or a resume to the app (p_rSuspended follows it).
void ApplyEvent(const ScriptEvent& p_rEvent, Quendrix::Tavu::CAppInterface& p_rApp, bool& p_rSuspended);

// Drives one app: Enter, then each frame sets the clock, applies the frame's
// script events, dispatches the platform's events, suspends or resumes the
// app as the script or the window's sleep say, calls Update (unless the app
// is suspended), shows the frame in the window and saves a screenshot when
// one is asked for; the run ends after the last frame, when the app pops
// itself or when the window is closed; then Exit.
class FrameLoop {
public:
    // p_uFramesBefore: frames an app before this one ran in the same run
    // (the players' screen before the game); the frames, script events and
    // screenshots go on counting from there. p_bAppFollows: another app runs
    // after this one, so script events left over are its own.
    FrameLoop(const Options& p_rOptions, const InputScript& p_rScript, Quendrix::Tavu::CAppInterface& p_rApp,
              std::ostream& p_rErr, uint32_t p_uFramesBefore = 0, bool p_bAppFollows = false);

    enum class End {
        LastFrame,  // the asked number of frames ran
        Popped,     // the app called PopApp
        Closed,     // the window was closed
        Failed,     // a screenshot could not be saved
        Signalled   // SIGINT, SIGTERM or SIGHUP asked the game to end
    };

    // What is answered between frames, a second start's requests to bring
    // the window forward (null: nothing).
    void SetListener(FrameListener* p_pListener) { m_pListener = p_pListener; }
    // The app's stillness, to wait on in a window on the real clock (null:
    // every frame runs). The frames waited out count as frames of the run
    // (the frame number stays the clock's), but they run no Update.
    void SetStillApp(const StillApp* p_pStill) { m_pStill = p_pStill; }

    // Returns the exit status.
    int Run();

    uint32_t FramesRun() const { return m_uFrame; }
    // The frames waited out on a still picture, of FramesRun.
    uint32_t FramesWaited() const { return m_uWaited; }
    End HowItEnded() const { return m_eEnd; }

private:
    bool RunFrame();  // false ends the run
    void WaitForFrame();
    bool WaitWhileStill();
    void ApplyScriptEvents();
    void FollowSleep();
    bool SaveScreenshot();
    void LogFrame();
    void ReportLeftovers();

    const Options& m_rOptions;
    const std::vector<ScriptEvent>& m_lEvents;
    Quendrix::Tavu::CAppInterface& m_rApp;
    std::ostream& m_rErr;
    FrameListener* m_pListener = nullptr;
    const StillApp* m_pStill = nullptr;
    bool m_bListenerHeard = true;  // the wait for the frame saw a listener's descriptor readable
    uint32_t m_uWaited = 0;
    size_t m_uNextEvent = 0;
    size_t m_uNextShot = 0;
    uint32_t m_uFrame = 0;         // the frame being run, from 1
    uint32_t m_uFramesBefore = 0;  // frames of the apps before this one
    bool m_bAppFollows = false;
    uint64_t m_uClockBase = 0;        // the platform clock at Enter
    bool m_bSuspended = false;        // the app is suspended, for either reason below
    bool m_bScriptSuspended = false;  // the script's suspend
    bool m_bWindowAsleep = false;     // the window is minimised, hidden or out of focus
    bool m_bDrawing = true;           // --draw-shots-only: the frame draws into the screen's surface
    int m_iPopCount = 0;
    int m_iResult = 0;
    std::ofstream m_frameLog;           // --frame-log
    standin::WindowFrameStats m_stats;  // the window's as the last frame left them
    End m_eEnd = End::LastFrame;
    std::chrono::steady_clock::time_point m_tStart;
};

}  // namespace zoqhost

#endif
