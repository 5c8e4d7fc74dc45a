// zoqhost: plays the platform's app manager for an app module, or has the
// progress report of the players' folders written (see --help).
#include "HostRun.h"
#include "PlayersApp.h"
#include "PlayersGlyphs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The report program, zoqreport, in the folder this program was started from.
std::string ReportProgram()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string program = "zoqreport";
    if (n > 0) {
        const std::string path(self, static_cast<size_t>(n));
        program = path.substr(0, path.rfind('/') + 1) + program;
    }
    return program;
}

// Runs the report program on the options' players and title, in this
// process's place; returns only when it cannot be run.
void ExecReport(const std::string& p_sProgram, const zoqhost::Options& p_rOptions)
{
    const char* argv[] = {p_sProgram.c_str(), p_rOptions.m_sPlayerDataDir.c_str(), p_rOptions.m_sTitleDir.c_str(),
                          p_rOptions.m_sReportFile.empty() ? nullptr : p_rOptions.m_sReportFile.c_str(), nullptr};
    execv(p_sProgram.c_str(), const_cast<char* const*>(argv));
}

// --report: the report program in this one's place (its output and exit
// status are the host's).
int RunReportProgram(const zoqhost::Options& p_rOptions, std::ostream&, std::ostream& p_rErr)
{
    const std::string program = ReportProgram();
    std::cout.flush();
    ExecReport(program, p_rOptions);
    p_rErr << "zoqhost: --report: cannot run " << program << ": " << std::strerror(errno) << "\n";
    return zoqhost::kExitPlatform;
}

// The grown-ups' corner: the report written to the desk's place and opened
// in the browser, by the report program beside the screen, which waits.
bool OpenReportFromCorner(const zoqhost::Options& p_rOptions, std::string& p_rError)
{
    const std::string program = ReportProgram();
    zoqhost::Options options = p_rOptions;
    options.m_sReportFile.clear();
    std::cout.flush();
    const pid_t child = fork();
    if (child < 0) {
        p_rError = std::strerror(errno);
        return false;
    }
    if (child == 0) {
        // The terminal stays quiet: where the report went is said on the screen.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) dup2(quiet, 1);
        ExecReport(program, options);
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    p_rError = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "cannot run " + program : "the report program failed";
    return false;
}

}  // namespace

int main(int p_iArgc, char** p_aArgv)
{
    return zoqhost::HostMain(p_iArgc, p_aArgv, std::cout, std::cerr, RunReportProgram, zoqhost::MakePlayersApp,
                             OpenReportFromCorner, zoqhost::ReadTitleGlyphs);
}
