#include "HostFrameLoop.h"

#include "HostPng.h"
#include "HostRun.h"
#include "StandIn.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace zoqhost {

namespace {
volatile sig_atomic_t g_iEndSignal = 0;
// A pipe a signal writes a byte to, so that a wait on a still screen wakes.
int g_aWake[2] = {-1, -1};

void OnEndSignal(int p_iSignal)
{
    g_iEndSignal = p_iSignal;
    if (g_aWake[1] >= 0) {
        const char byte = 1;
        const ssize_t written = write(g_aWake[1], &byte, 1);
        (void)written;
    }
}

const int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
const int kEndSignalCount = sizeof(kEndSignals) / sizeof(kEndSignals[0]);
// Asleep in a window, the loop looks at the window's events this often.
const std::chrono::milliseconds kAsleepPoll(100);
// Waiting on a still picture, input, a signal and a second start end the
// wait at once; the loop looks around at least this often all the same.
const int kStillSliceMs = 5000;
// A listener's descriptors and the signals' pipe are waited on together.
static_assert(FrameListener::kMaxFds + 1 <= standin::kWaitFds, "the still wait takes every descriptor");
}  // namespace

EndSignals::EndSignals() : m_pOld(new struct sigaction[kEndSignalCount])
{
    g_iEndSignal = 0;
    if (g_aWake[0] < 0 && pipe2(g_aWake, O_CLOEXEC | O_NONBLOCK) != 0) g_aWake[0] = g_aWake[1] = -1;
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second signal ends the program at once
    for (int i = 0; i < kEndSignalCount; ++i) {
        sigaction(kEndSignals[i], &action, &m_pOld[i]);
        // A signal the starter ignores (Ctrl+C for a job in the background)
        // stays ignored.
        if (m_pOld[i].sa_handler == SIG_IGN) sigaction(kEndSignals[i], &m_pOld[i], nullptr);
    }
}

EndSignals::~EndSignals()
{
    for (int i = 0; i < kEndSignalCount; ++i) sigaction(kEndSignals[i], &m_pOld[i], nullptr);
    delete[] m_pOld;
    for (int& fd : g_aWake) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

int EndSignals::WakeFd()
{
    return g_aWake[0];
}

int EndSignals::Received()
{
    return g_iEndSignal;
}

FrameLoop::FrameLoop(const Options& p_rOptions, const InputScript& p_rScript, Quendrix::Tavu::CAppInterface& p_rApp,
                     std::ostream& p_rErr, uint32_t p_uFramesBefore, bool p_bAppFollows)
    : m_rOptions(p_rOptions),
      m_lEvents(p_rScript.Events()),
      m_rApp(p_rApp),
      m_rErr(p_rErr),
      m_uFrame(p_uFramesBefore),
      m_uFramesBefore(p_uFramesBefore),
      m_bAppFollows(p_bAppFollows)
{
    // The events and screenshots of the frames before were the earlier app's.
    while (m_uNextEvent < m_lEvents.size() && m_lEvents[m_uNextEvent].m_uFrame <= p_uFramesBefore) ++m_uNextEvent;
    const std::vector<uint32_t>& shots = m_rOptions.m_vScreenshots;
    while (m_uNextShot < shots.size() && shots[m_uNextShot] <= p_uFramesBefore) ++m_uNextShot;
}

int FrameLoop::Run()
{
    m_iResult = kExitOk;
    m_iPopCount = standin::PopAppCount();
    if (!m_rOptions.m_sFrameLog.empty()) {
        // The apps of a run write one log, each after the one before.
        m_frameLog.open(m_rOptions.m_sFrameLog, m_uFramesBefore > 0 ? std::ios::app : std::ios::trunc);
        if (!m_frameLog) {
            m_rErr << "zoqhost: cannot write the frame log '" << m_rOptions.m_sFrameLog << "'\n";
            return kExitPlatform;
        }
        m_stats = standin::GetWindowFrameStats();
    }
    // Frames are counted from the clock's start value (ConfigurePlatform).
    m_uClockBase = standin::ClockUsec();
    // The platform's session of this run starts as the app does: its activity
    // records carry its id.
    standin::BeginSession();
    m_rApp.Enter();
    // Real-time frames are paced from the end of Enter, which may take long.
    m_tStart = std::chrono::steady_clock::now();
    // An app may pop itself already in Enter.
    bool running = standin::PopAppCount() == m_iPopCount;
    if (!running) m_eEnd = End::Popped;
    while (running && (m_rOptions.m_uFrames == 0 || m_uFrame < m_rOptions.m_uFrames)) {
        ++m_uFrame;
        running = RunFrame();
    }
    m_rApp.Exit();
    ReportLeftovers();
    return m_iResult;
}

bool FrameLoop::RunFrame()
{
    WaitForFrame();
    ApplyScriptEvents();
    standin::DispatchEvents();
    if (m_pListener != nullptr && (m_bListenerHeard || !m_pListener->Idle())) m_pListener->Poll();
    if (standin::CloseRequested()) {
        m_eEnd = End::Closed;
        return false;
    }
    if (EndSignals::Received()) {
        m_eEnd = End::Signalled;
        return false;
    }
    m_bWindowAsleep = standin::WindowAsleep();
    FollowSleep();
    const std::vector<uint32_t>& shots = m_rOptions.m_vScreenshots;
    const bool shotDue = m_uNextShot < shots.size() && shots[m_uNextShot] == m_uFrame;
    if (m_rOptions.m_bDrawShotsOnly) {
        if (shotDue != m_bDrawing) standin::SetDrawing(shotDue);
        m_bDrawing = shotDue;
    }
    // A window draws a frame that repeats the last ones only when its
    // picture is saved.
    if (shotDue) standin::DrawThisFrame();
    if (!m_bSuspended) m_rApp.Update();
    standin::PresentFrame();
    LogFrame();
    if (!SaveScreenshot()) {
        m_eEnd = End::Failed;
        return false;
    }
    if (standin::PopAppCount() != m_iPopCount) {
        m_eEnd = End::Popped;
        return false;
    }
    return true;
}

// In a window on the real clock, a still app's frames would draw and show
// the same picture again 60 times a second: the loop waits instead, in
// slices, until input comes (a key, the pointer, a change of the window,
// its close), the app's picture changes by itself, a signal or a second
// start asks, or the script, a screenshot or the last frame is due. The
// frames whose time passed meanwhile are counted as run, so the frame
// number stays the clock's. True when it waited.
bool FrameLoop::WaitWhileStill()
{
    if (m_pStill == nullptr || !m_rOptions.m_bWindow || !m_rOptions.m_bRealTime || m_bSuspended ||
        m_uFrame <= m_uFramesBefore + 1 || !standin::WindowPictureSettled())
        return false;
    const uint64_t now = standin::ClockUsec();
    const uint64_t until = m_pStill->StillUntilUsec();
    if (until <= now) return false;
    // The wait reaches no further than the frame before the next one due.
    uint32_t due = UINT32_MAX;
    if (m_uNextEvent < m_lEvents.size()) due = std::min(due, m_lEvents[m_uNextEvent].m_uFrame);
    if (m_uNextShot < m_rOptions.m_vScreenshots.size()) due = std::min(due, m_rOptions.m_vScreenshots[m_uNextShot]);
    if (m_rOptions.m_uFrames != 0) due = std::min(due, m_rOptions.m_uFrames);
    if (due <= m_uFrame) return false;
    using Clock = std::chrono::steady_clock;
    const auto frameAt = [this](uint32_t p_uFrame) {
        return m_tStart + std::chrono::microseconds(
                              FrameTimeUsec(p_uFrame - m_uFramesBefore, m_rOptions.m_uStepNum, m_rOptions.m_uStepDen));
    };
    Clock::time_point end = frameAt(due);
    if (until != StillApp::kStillForever) end = std::min(end, Clock::now() + std::chrono::microseconds(until - now));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || EndSignals::Received()) break;
        int fds[FrameListener::kMaxFds + 1];
        int count = m_pListener != nullptr ? m_pListener->Fds(fds) : 0;
        if (EndSignals::WakeFd() >= 0) fds[count++] = EndSignals::WakeFd();
        if (standin::WaitForWindowEvent(static_cast<int>(std::min<long long>(left, kStillSliceMs)), fds, count)) break;
        if (m_pListener != nullptr) m_pListener->Poll();
    }
    // The frame to run is the one whose time has come.
    uint32_t frame = m_uFrame;
    while (frame < due && frameAt(frame + 1) <= Clock::now()) ++frame;
    m_uWaited += frame - m_uFrame;
    m_uFrame = frame;
    return true;
}

void FrameLoop::WaitForFrame()
{
    WaitWhileStill();
    uint64_t usec = FrameTimeUsec(m_uFrame - m_uFramesBefore, m_rOptions.m_uStepNum, m_rOptions.m_uStepDen);
    if (m_rOptions.m_bWindow && m_bSuspended) {
        // Asleep, the window shows a still picture: a frame now and then
        // looks for its wake, and the frames awake keep their pace from it.
        std::this_thread::sleep_for(kAsleepPoll);
        m_tStart = std::chrono::steady_clock::now() - std::chrono::microseconds(usec);
    }
    m_bListenerHeard = true;
    if (m_rOptions.m_bRealTime) {
        // The listener's descriptors are watched meanwhile: a request that
        // came is answered in this frame, and without one its Poll is left
        // out (a look for a second start that is not there costs the kernel
        // a socket made and thrown away).
        int fds[FrameListener::kMaxFds];
        const int count = m_pListener != nullptr ? m_pListener->Fds(fds) : 0;
        m_bListenerHeard = standin::SleepUntil(m_tStart + std::chrono::microseconds(usec), fds, count) != 0;
    } else {
        standin::SetClockUsec(m_uClockBase + usec);
    }
}

void ApplyEvent(const ScriptEvent& p_rEvent, Quendrix::Tavu::CAppInterface& p_rApp, bool& p_rSuspended)
{
    switch (p_rEvent.m_eKind) {
        case EventKind::ButtonDown:
            standin::InjectButtonDown(p_rEvent.m_uButton);
            break;
        case EventKind::ButtonUp:
            standin::InjectButtonUp(p_rEvent.m_uButton);
            break;
        case EventKind::TouchDown:
            standin::InjectTouchDown(p_rEvent.m_iX, p_rEvent.m_iY);
            break;
        case EventKind::TouchMove:
            standin::InjectTouchMove(p_rEvent.m_iX, p_rEvent.m_iY);
            break;
        case EventKind::TouchUp:
            standin::InjectTouchUp(p_rEvent.m_iX, p_rEvent.m_iY);
            break;
        case EventKind::Accel:
            standin::InjectAccelerometer(p_rEvent.m_iX, p_rEvent.m_iY, p_rEvent.m_iZ);
            break;
        case EventKind::Text:
            standin::InjectText(p_rEvent.m_sText);
            break;
        case EventKind::Suspend:
            p_rSuspended = true;
            p_rApp.Suspend();
            break;
        case EventKind::Resume:
            p_rSuspended = false;
            p_rApp.Resume();
            break;
    }
}

void FrameLoop::ApplyScriptEvents()
{
    for (; m_uNextEvent < m_lEvents.size() && m_lEvents[m_uNextEvent].m_uFrame == m_uFrame; ++m_uNextEvent) {
        const ScriptEvent& event = m_lEvents[m_uNextEvent];
        if (event.m_eKind == EventKind::Suspend || event.m_eKind == EventKind::Resume) {
            // The script's sleep is combined with the window's.
            m_bScriptSuspended = event.m_eKind == EventKind::Suspend;
            FollowSleep();
        } else {
            bool suspended = m_bSuspended;
            ApplyEvent(event, m_rApp, suspended);
        }
    }
}

// The app sleeps while the script or the window says so, and is told once
// when it falls asleep and once when it wakes.
void FrameLoop::FollowSleep()
{
    const bool asleep = m_bScriptSuspended || m_bWindowAsleep;
    if (asleep == m_bSuspended) return;
    m_bSuspended = asleep;
    // The device's sound sleeps after the app and wakes before it.
    if (asleep) {
        m_rApp.Suspend();
        standin::SetAsleep(true);
    } else {
        standin::SetAsleep(false);
        m_rApp.Resume();
    }
}

void FrameLoop::LogFrame()
{
    if (!m_frameLog.is_open()) return;
    const standin::WindowFrameStats now = standin::GetWindowFrameStats();
    m_frameLog << m_uFrame << ' ' << now.uiDrawn - m_stats.uiDrawn << ' ' << now.uiShown - m_stats.uiShown << ' '
               << now.uiPixelsShown - m_stats.uiPixelsShown << '\n';
    m_stats = now;
}

bool FrameLoop::SaveScreenshot()
{
    const std::vector<uint32_t>& shots = m_rOptions.m_vScreenshots;
    if (m_uNextShot >= shots.size() || shots[m_uNextShot] != m_uFrame) return true;
    ++m_uNextShot;
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!standin::ReadFramePixels(pixels, width, height)) {
        m_rErr << "zoqhost: frame " << m_uFrame << ": no picture to save; "
               << (standin::FramePictureStale() ? "the frame differed and could not be drawn again"
                                                : "the app has no OpenGL ES context")
               << "\n";
        m_iResult = kExitPlatform;
        return false;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%06u.png", static_cast<unsigned>(m_uFrame));
    std::string error;
    if (!WritePng(m_rOptions.m_sScreenshotDir + name, width, height, pixels, false, error)) {
        m_rErr << "zoqhost: " << error << "\n";
        m_iResult = kExitPlatform;
        return false;
    }
    return true;
}

void FrameLoop::ReportLeftovers()
{
    if (m_bAppFollows && m_eEnd == End::Popped) return;
    if (m_uNextEvent < m_lEvents.size())
        m_rErr << "zoqhost: note: the run ended at frame " << m_uFrame << "; " << m_lEvents.size() - m_uNextEvent
               << " script event(s) from line " << m_lEvents[m_uNextEvent].m_uLine << " on were not applied\n";
    if (m_iResult == kExitOk && m_uNextShot < m_rOptions.m_vScreenshots.size())
        m_rErr << "zoqhost: note: the run ended at frame " << m_uFrame << "; no screenshot of frame "
               << m_rOptions.m_vScreenshots[m_uNextShot] << " and later\n";
}

}  // namespace zoqhost
