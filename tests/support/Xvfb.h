#pragma once
// A private X server for the tests and benchmarks that open windows: Xvfb,
// found on PATH, started on a display of its own (it names the display once
// it is ready to take clients), and ended by its owner.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zoq_test {

// Whether a program of that name is on PATH; where, in p_rPath.
inline bool FindOnPath(const std::string& p_sName, std::string& p_rPath)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string candidate = dirs.substr(start, end - start) + "/" + p_sName;
        if (access(candidate.c_str(), X_OK) == 0) {
            p_rPath = candidate;
            return true;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Starts Xvfb with one screen of p_szScreen ("1024x768x24"), its messages
// unheard, and waits (ten seconds at most) until it names its display: the
// display (":N"), empty when none came up. p_rServer: its process, -1 when
// none started; StopXvfb ends it, a display or not.
inline std::string StartXvfb(const char* p_szScreen, pid_t& p_rServer)
{
    p_rServer = -1;
    std::string xvfb;
    if (!FindOnPath("Xvfb", xvfb)) return "";
    int fds[2];
    if (pipe(fds) != 0) return "";
    const std::string fd = std::to_string(fds[1]);
    p_rServer = fork();
    if (p_rServer == 0) {
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 2);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", p_szScreen, "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    char c = 0;
    while (p_rServer > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

// Ends the server StartXvfb started, and waits for its end.
inline void StopXvfb(pid_t& p_rServer)
{
    if (p_rServer <= 0) return;
    kill(p_rServer, SIGTERM);
    waitpid(p_rServer, nullptr, 0);
    p_rServer = -1;
}

}  // namespace zoq_test
