#ifndef ZOQ_TESTS_HOST_HOSTENDSSUPPORT_H
#define ZOQ_TESTS_HOST_HOSTENDSSUPPORT_H

// The host run as a family's desktop runs it, for the tests of how a run
// ends and of a second start: started in the background with an environment
// of its own, watched until it reaches a screen, ended by a signal or the
// window's close button, on a private X server when a window is needed.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HostTestSupport.h"

namespace hosttest {

// A program started in the background, its output in p_sOut and p_sErr; the
// environment is this one's with p_lSet ("NAME=value") set and p_lUnset
// removed. Killed (SIGKILL) if still running when the object goes.
class Background {
public:
    Background(const std::vector<std::string>& p_lArgs, const std::vector<std::string>& p_lSet,
               const std::vector<std::string>& p_lUnset, const std::string& p_sOut, const std::string& p_sErr);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    pid_t Pid() const { return m_iPid; }
    // Waits for the end (p_iSeconds at most; then -1 and it is killed): the
    // raw wait status, and how long the wait took.
    int Wait(int p_iSeconds, std::chrono::milliseconds& p_rTook);
    // How long each of the program's threads has waited, runnable, for a
    // CPU (milliseconds, by thread id), and how much CPU time the program has
    // used (milliseconds): read now while it runs, else the last values read,
    // which Wait keeps up to its end (read after it ended, before it is reaped).
    std::map<pid_t, double> RunQueueMs();
    double CpuMs();
    // The longest any one thread waited for a CPU between two readings: the
    // threads of an ending program end side by side, each once it gets a CPU.
    static double LongestQueued(const std::map<pid_t, double>& p_lBefore, const std::map<pid_t, double>& p_lAfter);

private:
    pid_t m_iPid = -1;
    std::map<pid_t, double> m_lRunQueueMs;
    double m_fCpuMs = 0;
};

// How long the calling thread has waited, runnable, for a CPU (milliseconds).
// On a loaded machine a run and the test that watches it take that much longer
// at no fault of theirs: a time limit of the run leaves it out, so that a check
// gives the same answer at every speed.
double OwnRunQueueMs();

// Under p_sDir: a title of the sample title's archive ("title/") and a
// players' folder ("players/") with player 1's folder in it (an id makes no
// player).
void MakeTitleAndPlayers(const std::string& p_sDir);
// A desktop of its own under p_sDir, as settings for Background: its home,
// state and settings there.
std::vector<std::string> DesktopUnder(const std::string& p_sDir);

// When the file was last changed, on the system clock (now when it cannot be read).
std::chrono::system_clock::time_point ModifiedAt(const std::string& p_sPath);

// Waits, p_iSeconds at most, until p_fDone holds; whether it did.
bool WaitUntil(int p_iSeconds, const std::function<bool()>& p_fDone);
// Whether the file holds p_sText.
bool FileHas(const std::string& p_sPath, const std::string& p_sText);
// Whether a process runs with that id (a zombie is no longer running).
bool ProcessRuns(pid_t p_iPid);
// The ids of the processes whose command line holds p_sText, this one's aside.
std::vector<pid_t> ProcessesWith(const std::string& p_sText);

// A private X server (Xvfb, 1024x768) for one suite: its DISPLAY value,
// empty when none could be started.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& Name() const { return m_sName; }

    // The top-level window whose name starts with p_sName (0 for none).
    unsigned long FindWindow(const std::string& p_sName) const;
    // Asks the window to close as its close button does.
    void Close(unsigned long p_uWindow) const;
    // Takes the window from the screen, as a hide does.
    void Unmap(unsigned long p_uWindow) const;
    bool Viewable(unsigned long p_uWindow) const;
    void Size(unsigned long p_uWindow, int& p_rWidth, int& p_rHeight) const;
    // A click of the left button at a point of the window.
    void Click(unsigned long p_uWindow, int p_iX, int p_iY) const;

private:
    pid_t m_iServer = -1;
    std::string m_sName;
    void* m_pDisplay = nullptr;  // the test's own connection
};

// A suite of the host run in a window: a private X server, and under a
// folder of the test's own a title and a players' folder (player 1's folder
// in it). Skipped where no virtual display can be started.
class HostOnDisplay : public ::testing::Test {
protected:
    void SetUp() override;
    // The recorder module's run on the test's title and players (more
    // arguments follow).
    std::vector<std::string> RecorderArgs() const;
    // A desktop of its own under the test's folder, on the private display.
    std::vector<std::string> Desktop() const;

    TempDir m_dir;
    std::unique_ptr<VirtualDisplay> m_pDisplay;
    std::string m_sTitle;
    std::string m_sPlayers;
};

}  // namespace hosttest

#endif
