#pragma once
// Another program run to its end by a benchmark: its peak resident memory
// and its wall time, measured from outside.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace benchsupport {

struct ProcessRun {
    long lPeakKB = -1;    // -1 when it did not start or did not end with status 0
    double dSeconds = 0;  // from its start to its end
};

// Runs p_lArgs (the program, then its arguments) to its end. Its standard
// output is thrown away, and its error output too unless p_bKeepErrors.
inline ProcessRun RunProcess(std::vector<std::string> p_lArgs, bool p_bKeepErrors)
{
    ProcessRun run;
    std::vector<char*> argv;
    for (std::string& arg : p_lArgs) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!p_bKeepErrors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return run;
    int status = 0;
    struct rusage usage = {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    run.dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.lPeakKB = usage.ru_maxrss;
    return run;
}

}  // namespace benchsupport
