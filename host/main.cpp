// zoqhost: plays the platform's app manager for an app module, or has the
// progress report of the players' folders written (see --help).
#include "HostRun.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// --report: runs the report program, zoqreport, from the folder this program
// was started from, in its place (its output and exit status are the host's).
int RunReportProgram(const zoqhost::Options& p_rOptions, std::ostream&, std::ostream& p_rErr)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string program = "zoqreport";
    if (n > 0) {
        const std::string path(self, static_cast<size_t>(n));
        program = path.substr(0, path.rfind('/') + 1) + program;
    }
    std::cout.flush();
    const char* argv[] = {program.c_str(), p_rOptions.m_sPlayerDataDir.c_str(), p_rOptions.m_sTitleDir.c_str(),
                          p_rOptions.m_sReportFile.empty() ? nullptr : p_rOptions.m_sReportFile.c_str(), nullptr};
    execv(program.c_str(), const_cast<char* const*>(argv));
    p_rErr << "zoqhost: --report: cannot run " << program << ": " << std::strerror(errno) << "\n";
    return zoqhost::kExitPlatform;
}

}  // namespace

int main(int p_iArgc, char** p_aArgv)
{
    return zoqhost::HostMain(p_iArgc, p_aArgv, std::cout, std::cerr, RunReportProgram);
}
