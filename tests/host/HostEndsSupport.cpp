#include "HostEndsSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "HostTestSupport.h"

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

}  // namespace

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
    std::vector<std::string> args = p_lArgs;
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, p_sOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, p_sErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&m_iPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_iPid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Background::~Background()
{
    if (m_iPid <= 0) return;
    kill(m_iPid, SIGKILL);
    waitpid(m_iPid, nullptr, 0);
}

int Background::Wait(int p_iSeconds, std::chrono::milliseconds& p_rTook)
{
    const auto start = std::chrono::steady_clock::now();
    int status = -1;
    bool ended = false;
    for (int i = 0; i < p_iSeconds * 200 && m_iPid > 0 && !ended; ++i) {
        ended = waitpid(m_iPid, &status, WNOHANG) == m_iPid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    p_rTook = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (!ended) return -1;
    m_iPid = -1;
    return status;
}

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
        for (char& c : command)
            if (c == '\0') c = ' ';
        if (command.find(p_sText) != std::string::npos) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

VirtualDisplay::VirtualDisplay()
{
    if (!HasProgram("Xvfb")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    m_iServer = fork();
    if (m_iServer == 0) {
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    char c = 0;
    while (m_iServer > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    m_pDisplay = XOpenDisplay((":" + number).c_str());
    if (m_pDisplay != nullptr) m_sName = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_pDisplay != nullptr) XCloseDisplay(X(m_pDisplay));
    if (m_iServer <= 0) return;
    kill(m_iServer, SIGTERM);
    waitpid(m_iServer, nullptr, 0);
}

unsigned long VirtualDisplay::FindWindow(const std::string& p_sName) const
{
    if (m_pDisplay == nullptr) return 0;
    Display* display = X(m_pDisplay);
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name &&
                std::string(name).compare(0, p_sName.size(), p_sName) == 0)
                found = children[i];
            if (name) XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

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
    XEvent motion = {};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.window = p_uWindow;
    motion.xmotion.x = p_iX;
    motion.xmotion.y = p_iY;
    motion.xmotion.same_screen = True;
    XSendEvent(display, p_uWindow, True, PointerMotionMask, &motion);
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent ev = {};
        ev.xbutton.type = type;
        ev.xbutton.window = p_uWindow;
        ev.xbutton.button = Button1;
        ev.xbutton.x = p_iX;
        ev.xbutton.y = p_iY;
        ev.xbutton.same_screen = True;
        XSendEvent(display, p_uWindow, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace hosttest
