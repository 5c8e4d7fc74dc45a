#pragma once
// The game in this process, driven frame by frame as the host drives it (the
// host's options, clock and input scripts), with one way to branch a run: a
// run reaches a point once, then forks a child process per continuation.
// Each child goes on from that very state on its own copy of the player's
// files, so many continuations of a long run cost one run to the point and
// their own few frames each.
//
// The forked children draw with Mesa's software renderer: the tests run with
// LP_NUM_THREADS=0, so no renderer thread is left behind by a fork.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HostFrameLoop.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "HostScript.h"
#include "StandIn.h"
#include "shell/ZOQApp.h"

namespace forkrun {

// The host's step: 1/60 s a frame, the clock pinned at 0 (as --clock-start 0).
inline uint64_t FrameUsec(int p_iFrame)
{
    return zoqhost::FrameTimeUsec(static_cast<uint32_t>(p_iFrame), 1, 60);
}

// Parses script text; the events are empty (and p_rError says why) when it is bad.
inline std::vector<zoqhost::ScriptEvent> Events(const std::string& p_sText, std::string& p_rError)
{
    zoqhost::InputScript script;
    if (!script.Parse(p_sText, "script", 480, 272, p_rError)) return {};
    return script.Events();
}

// Sends this process's standard error (the game's log) to a file.
inline void LogTo(const std::string& p_sPath)
{
    const int fd = open(p_sPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    dup2(fd, 2);
    close(fd);
}

// The app of this process on the title and players of p_rOptions.
class App {
public:
    explicit App(const zoqhost::Options& p_rOptions)
    {
        zoqhost::ConfigurePlatform(p_rOptions);
        m_uClockBase = standin::ClockUsec();
        m_pApp.reset(new ZOQApp(nullptr));
        m_pApp->Enter();
        m_iPops = standin::PopAppCount();
    }
    // Adds events to apply (each list in frame order).
    void Add(const std::vector<zoqhost::ScriptEvent>& p_lEvents) { m_lLists.push_back(p_lEvents); }
    // Runs the frames up to p_iFrame; only p_iFrame is drawn when p_bDrawLast.
    void RunTo(int p_iFrame, bool p_bDrawLast)
    {
        while (m_iFrame < p_iFrame && !Popped()) {
            ++m_iFrame;
            standin::SetClockUsec(m_uClockBase + FrameUsec(m_iFrame));
            Apply();
            standin::DispatchEvents();
            standin::SetDrawing(p_bDrawLast && m_iFrame == p_iFrame);
            if (!m_bSuspended) m_pApp->Update();
        }
    }
    bool Popped() const { return standin::PopAppCount() != m_iPops; }
    int Frame() const { return m_iFrame; }
    // The last drawn frame, RGBA; empty without one.
    static std::vector<uint8_t> Pixels()
    {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!standin::ReadFramePixels(rgba, w, h)) rgba.clear();
        return rgba;
    }
    void Exit() { m_pApp->Exit(); }

private:
    void Apply()
    {
        if (m_lNext.size() < m_lLists.size()) m_lNext.resize(m_lLists.size(), 0);
        for (size_t l = 0; l < m_lLists.size(); ++l) {
            const std::vector<zoqhost::ScriptEvent>& list = m_lLists[l];
            for (size_t& i = m_lNext[l]; i < list.size() && static_cast<int>(list[i].m_uFrame) <= m_iFrame; ++i) {
                const zoqhost::ScriptEvent& e = list[i];
                if (static_cast<int>(e.m_uFrame) < m_iFrame) continue;  // before this app's first frame
                zoqhost::ApplyEvent(e, *m_pApp, m_bSuspended);
            }
        }
    }
    std::unique_ptr<ZOQApp> m_pApp;
    std::vector<std::vector<zoqhost::ScriptEvent>> m_lLists;
    std::vector<size_t> m_lNext;
    uint64_t m_uClockBase = 0;
    int m_iFrame = 0;
    int m_iPops = 0;
    bool m_bSuspended = false;
};

// Runs p_fnBody in a child process and waits for it; its exit status, or -1
// when it did not exit normally (a crash, a sanitizer report that aborts).
// The child leaves with _exit: no destructors, no leak check of the state
// it was forked with.
template <class Body>
int InChild(Body p_fnBody)
{
    const pid_t pid = fork();
    if (pid == 0) _exit(p_fnBody());
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child's own players' root: a copy of p_sFrom (a players' root ending in
// '/') at p_sTo, which the platform then uses.
inline bool UseCopyOfPlayers(const std::string& p_sFrom, const std::string& p_sTo)
{
    std::error_code ec;
    std::filesystem::create_directories(p_sTo, ec);
    std::filesystem::copy(p_sFrom, p_sTo, std::filesystem::copy_options::recursive, ec);
    if (ec) return false;
    standin::SetPlayerDataRoot(p_sTo);
    return true;
}

inline void WriteBytes(const std::string& p_sPath, const std::vector<uint8_t>& p_lBytes)
{
    std::ofstream(p_sPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(p_lBytes.data()), static_cast<std::streamsize>(p_lBytes.size()));
}

}  // namespace forkrun
