/*
 * Runs a host in the background for the tests, watches and times it through /proc, and drives its
 * window on a virtual X display. A Background starts the child; from then on its pid decides
 * whether the readings go to /proc or return the last values kept, so a caller can still ask for
 * them after Wait has reaped the child. The free functions poll for conditions, look for processes
 * left over and lay out a run's folders. VirtualDisplay holds the X server and a connection to it,
 * and HostOnDisplay builds a fixture on both. Folder arguments must end in a slash, since names
 * are appended directly.
 */
#include "HostEndsSupport.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "HostTestSupport.h"
#include "support/Xvfb.h"

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include "support/XWindow.h"

extern char** environ;

namespace hosttest {

namespace {

std::string NameOf(const std::string& p_sSetting)
{
    return p_sSetting.substr(0, p_sSetting.find('='));
}

Display* X(void* p_pDisplay)
{
    return static_cast<Display*>(p_pDisplay);
}

// The second field of a thread's schedstat: nanoseconds spent runnable on a
// run queue. -1 when it cannot be read (the thread is gone).
double RunQueueMsOf(const std::string& p_sSchedstat)
{
    // The first field, time on a CPU, is read just to get past it. Nanoseconds over 1e6 are
    // milliseconds: 2500000 gives 2.5.
    std::ifstream in(p_sSchedstat);
    unsigned long long onCpu = 0, waited = 0;
    if (!(in >> onCpu >> waited)) return -1;
    return static_cast<double>(waited) / 1e6;
}

}  // namespace

// The child gets this process's environment without the names in p_lUnset or p_lSet, then p_lSet
// whole. Dropping the inherited entry first matters because a lookup usually takes the first
// match: with HOME=/a inherited and HOME=/b set, the child sees just /b. A name in both lists ends
// up set. If the start fails the pid is -1, which the other methods take as no process.
Background::Background(const std::vector<std::string>& p_lArgs, const std::vector<std::string>& p_lSet,
                       const std::vector<std::string>& p_lUnset, const std::string& p_sOut, const std::string& p_sErr)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string name = NameOf(*e);
        bool drop = false;
        for (const std::string& unset : p_lUnset) drop = drop || unset == name;
        for (const std::string& set : p_lSet) drop = drop || NameOf(set) == name;
        if (!drop) env.push_back(*e);
    }
    env.insert(env.end(), p_lSet.begin(), p_lSet.end());
    // These point into the strings of env, so env must be complete before the first is taken and
    // must outlive the spawn.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (Spawn(p_lArgs, envp.data(), p_sOut, p_sErr, m_iPid) != 0) m_iPid = -1;
}

// A child still held is killed and reaped, so a test that stops early leaves no process behind.
// After a successful Wait the pid is -1, and a number the system may have given to another process
// gets no signal.
Background::~Background()
{
    if (m_iPid <= 0) return;
    kill(m_iPid, SIGKILL);
    waitpid(m_iPid, nullptr, 0);
}

// Returns the raw wait status, for WIFEXITED and the like, or -1 when the time is over. It looks
// every 5 ms, 200 times a second: 10 seconds are 2000 looks. On a timeout the pid is kept, so the
// destructor still ends the child.
int Background::Wait(int p_iSeconds, std::chrono::milliseconds& p_rTook)
{
    const auto start = std::chrono::steady_clock::now();
    int status = -1;
    bool ended = false;
    for (int i = 0; i < p_iSeconds * 200 && m_iPid > 0 && !ended; ++i) {
        RunQueueMs();
        CpuMs();
        // Ended: its times are read once more before it is reaped.
        siginfo_t info;
        // With WNOHANG, waitid also returns 0 when nothing has ended; a pid still 0 afterwards
        // tells that case apart.
        info.si_pid = 0;
        // WNOWAIT leaves the ended child unreaped, so its /proc entry is still there for the last
        // readings; waitpid below then removes it.
        ended = waitid(P_PID, static_cast<id_t>(m_iPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
        if (ended) {
            RunQueueMs();
            CpuMs();
            waitpid(m_iPid, &status, 0);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    p_rTook = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (!ended) return -1;
    m_iPid = -1;
    return status;
}

// Milliseconds queued so far, by thread id. The map is updated in place, so a thread that has
// ended keeps its last reading instead of vanishing from the result.
std::map<pid_t, double> Background::RunQueueMs()
{
    if (m_iPid <= 0) return m_lRunQueueMs;
    const std::string task = "/proc/" + std::to_string(m_iPid) + "/task/";
    DIR* dir = opendir(task.c_str());
    if (dir == nullptr) return m_lRunQueueMs;
    while (const dirent* entry = readdir(dir)) {
        const pid_t tid = std::atoi(entry->d_name);
        // The entries "." and ".." become 0 here and are passed over.
        if (tid <= 0) continue;
        const double now = RunQueueMsOf(task + entry->d_name + "/schedstat");
        if (now >= 0) m_lRunQueueMs[tid] = now;
    }
    closedir(dir);
    return m_lRunQueueMs;
}

// The largest growth of a single thread, not the sum, as threads can wait at the same time. A
// thread new in p_lAfter counts from 0: {7: 3} before and {7: 5, 9: 4} after give 4.
double Background::LongestQueued(const std::map<pid_t, double>& p_lBefore, const std::map<pid_t, double>& p_lAfter)
{
    double longest = 0;
    for (const auto& thread : p_lAfter) {
        const auto before = p_lBefore.find(thread.first);
        longest = std::max(longest, thread.second - (before == p_lBefore.end() ? 0.0 : before->second));
    }
    return longest;
}

double Background::CpuMs()
{
    if (m_iPid <= 0) return m_fCpuMs;
    // The user and system times, fields 14 and 15 of stat, after the
    // command's name in parentheses (which may hold blanks).
    std::ifstream in("/proc/" + std::to_string(m_iPid) + "/stat");
    std::string line;
    // The last parenthesis is sought because the name itself may contain one.
    if (!std::getline(in, line) || line.rfind(')') == std::string::npos) return m_fCpuMs;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // The text after the name starts at field 3, hence the count from there.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) system = std::strtoull(field.c_str(), nullptr, 10);
    }
    // Clock ticks to milliseconds: at 100 ticks a second, 7 ticks are 70 ms. A line that ended too
    // early leaves the former value.
    if (fields) m_fCpuMs = static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return m_fCpuMs;
}

// This counts for the calling thread alone, so both readings of a difference must come from the
// same thread.
double OwnRunQueueMs()
{
    const double now = RunQueueMsOf("/proc/thread-self/schedstat");
    return now < 0 ? 0 : now;
}

// Call it once for a folder: creating the link throws when it already exists.
void MakeTitleAndPlayers(const std::string& p_sDir)
{
    std::filesystem::create_directories(p_sDir + "title");
    std::filesystem::create_directories(p_sDir + "players/1");
    std::filesystem::create_symlink(std::string(ZOQ_TITLE_DIR) + "data.arc", p_sDir + "title/data.arc");
}

std::vector<std::string> DesktopUnder(const std::string& p_sDir)
{
    return {"HOME=" + p_sDir + "home", "XDG_STATE_HOME=" + p_sDir + "state", "XDG_CONFIG_HOME=" + p_sDir + "config"};
}

// A file that cannot be examined counts as changed just now, so a time measured up to it comes out
// long rather than short.
std::chrono::system_clock::time_point ModifiedAt(const std::string& p_sPath)
{
    struct stat info;
    if (stat(p_sPath.c_str(), &info) != 0) return std::chrono::system_clock::now();
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

// Looks about every 10 ms, 500 times for 5 seconds, and once more at the end. The time p_fDone
// takes comes on top of the limit.
bool WaitUntil(int p_iSeconds, const std::function<bool()>& p_fDone)
{
    for (int i = 0; i < p_iSeconds * 100; ++i) {
        if (p_fDone()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return p_fDone();
}

bool FileHas(const std::string& p_sPath, const std::string& p_sText)
{
    return ReadFile(p_sPath).find(p_sText) != std::string::npos;
}

// A zombie, state Z, counts as ended: it runs nothing and merely waits to be reaped. The state is
// the character two places after the name's closing parenthesis.
bool ProcessRuns(pid_t p_iPid)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(p_iPid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

std::vector<pid_t> ProcessesWith(const std::string& p_sText)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return found;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0 || pid == getpid() || !ProcessRuns(pid)) continue;
        std::string command = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
        // Arguments in cmdline are separated by null characters; as blanks, they let a text that
        // spans several arguments be found.
        for (char& c : command)
            if (c == '\0') c = ' ';
        if (command.find(p_sText) != std::string::npos) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

// The name is set after the connection has opened, so a name that is not empty tells callers that
// the methods using the connection can be called.
VirtualDisplay::VirtualDisplay()
{
    const std::string name = zoq_test::StartXvfb("1024x768x24", m_iServer);
    if (name.empty()) return;
    m_pDisplay = XOpenDisplay(name.c_str());
    if (m_pDisplay != nullptr) m_sName = name;
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_pDisplay != nullptr) XCloseDisplay(X(m_pDisplay));
    zoq_test::StopXvfb(m_iServer);
}

unsigned long VirtualDisplay::FindWindow(const std::string& p_sName) const
{
    if (m_pDisplay == nullptr) return 0;
    return zoq_test::FindTopWindow(X(m_pDisplay), p_sName, true);
}

// Sends the message a window manager sends for the close button, so the program can end by itself.
// Destroying the window or the connection would bypass its own handling.
void VirtualDisplay::Close(unsigned long p_uWindow) const
{
    Display* display = X(m_pDisplay);
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = p_uWindow;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, p_uWindow, False, NoEventMask, &close);
    // Without this the event could stay in the connection's buffer while the caller already waits
    // for its effect.
    XSync(display, False);
}

void VirtualDisplay::Unmap(unsigned long p_uWindow) const
{
    XUnmapWindow(X(m_pDisplay), p_uWindow);
    XSync(X(m_pDisplay), False);
}

bool VirtualDisplay::Viewable(unsigned long p_uWindow) const
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(X(m_pDisplay), p_uWindow, &attributes) && attributes.map_state == IsViewable;
}

// Gives 0 by 0 when the attributes cannot be read.
void VirtualDisplay::Size(unsigned long p_uWindow, int& p_rWidth, int& p_rHeight) const
{
    XWindowAttributes attributes;
    p_rWidth = p_rHeight = 0;
    if (!XGetWindowAttributes(X(m_pDisplay), p_uWindow, &attributes)) return;
    p_rWidth = attributes.width;
    p_rHeight = attributes.height;
}

void VirtualDisplay::Click(unsigned long p_uWindow, int p_iX, int p_iY) const
{
    Display* display = X(m_pDisplay);
    // The pointer comes over the point first: a button's event is taken
    // where the pointer last moved.
    zoq_test::SendPointer(display, p_uWindow, MotionNotify, p_iX, p_iY, 0);
    for (const int type : {ButtonPress, ButtonRelease}) {
        zoq_test::SendPointer(display, p_uWindow, type, p_iX, p_iY, 0);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void HostOnDisplay::SetUp()
{
    // Made before the skip check, as the check needs its name. A skip returns here, leaving the
    // folders unmade and both paths empty.
    m_pDisplay.reset(new VirtualDisplay());
    if (m_pDisplay->Name().empty()) GTEST_SKIP() << "no virtual display (Xvfb)";
    MakeTitleAndPlayers(m_dir.Path());
    m_sTitle = m_dir.Path() + "title/";
    m_sPlayers = m_dir.Path() + "players/";
}

std::vector<std::string> HostOnDisplay::RecorderArgs() const
{
    return {HostProgram(), "--module", RecorderModule(), "--title", m_sTitle, "--player-data", m_sPlayers};
}

std::vector<std::string> HostOnDisplay::Desktop() const
{
    std::vector<std::string> set = DesktopUnder(m_dir.Path());
    set.push_back("DISPLAY=" + m_pDisplay->Name());
    return set;
}

}  // namespace hosttest
