// zoqhost: plays the platform's app manager for an app module, or has the
// progress report of the players' folders written (see --help).
#include "HostFrameLoop.h"
#include "HostRun.h"
#include "Players.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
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

// The report program at work for the grown-ups' corner, its child.
class ReportProcess : public zoqhost::ReportJob {
public:
    ReportProcess(pid_t p_pid, std::string p_sProgram) : m_pid(p_pid), m_sProgram(std::move(p_sProgram)) {}
    ~ReportProcess() override { Stop(); }

    State Poll(bool p_bWait, std::string& p_rError) override
    {
        if (m_pid <= 0) return State::Failed;
        int status = 0;
        // Waited on a few milliseconds at a time, signals open: an end signal
        // leaves the report unwritten and the run ends at once.
        for (;;) {
            const pid_t ended = waitpid(m_pid, &status, WNOHANG);
            if (ended == m_pid) break;
            if (ended < 0 && errno != EINTR) {
                m_pid = -1;
                p_rError = std::strerror(errno);
                return State::Failed;
            }
            if (zoqhost::EndSignals::Received() != 0) {
                Stop();
                p_rError = "the game is ending";
                return State::Failed;
            }
            if (!p_bWait) return State::Running;
            usleep(10000);
        }
        m_pid = -1;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return State::Written;
        p_rError =
            WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "cannot run " + m_sProgram : "the report program failed";
        return State::Failed;
    }

private:
    void Stop()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
        m_pid = -1;
    }

    pid_t m_pid;
    std::string m_sProgram;
};

// The grown-ups' corner: the report written to the desk's place and opened
// in the browser, by the report program beside the screen.
std::unique_ptr<zoqhost::ReportJob> OpenReportFromCorner(const zoqhost::Options& p_rOptions, std::string& p_rError)
{
    const std::string program = ReportProgram();
    zoqhost::Options options = p_rOptions;
    options.m_sReportFile.clear();
    std::cout.flush();
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        p_rError = std::strerror(errno);
        return nullptr;
    }
    if (child == 0) {
        // It ends with the host however the host ends, a kill -9 too; a host
        // gone before this line leaves it another parent, so it ends now.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
        // The terminal stays quiet: where the report went is said on the screen.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) dup2(quiet, 1);
        ExecReport(program, options);
        _exit(127);
    }
    return std::unique_ptr<zoqhost::ReportJob>(new ReportProcess(child, program));
}

}  // namespace

int main(int p_iArgc, char** p_aArgv)
{
    return zoqhost::HostMain(p_iArgc, p_aArgv, std::cout, std::cerr, RunReportProgram, OpenReportFromCorner,
                             zoqhost::DrawnPlayersScreens());
}
