/*
 * Turns a request into one page on disk: it settles the path, reads the report, stamps it with the
 * time, renders it and writes it. The path and its folder are settled before the long reading, so
 * a missing home folder is told at once. A failure up to the writing ends the run with
 * kExitNotWritten; one in opening the browser only adds a message, since the page is already
 * there.
 */
#include "ReportRun.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "AtomicFile.h"
#include "PlayerRecords.h"
#include "ReportPage.h"
#include "ReportRead.h"
#include "StandIn.h"

namespace zoqreport {

namespace {

const int kExitOk = 0;
const int kExitNotWritten = 4;

// Makes each folder on the way: "/a/b" tries "/a", then "/a/b", and the empty piece before the
// first slash is skipped. After the last piece pos is one past the size, which ends the loop.
bool MakeDirectories(const std::string& p_sDir)
{
    std::string path;
    size_t pos = 0;
    while (pos <= p_sDir.size()) {
        size_t slash = p_sDir.find('/', pos);
        if (slash == std::string::npos) slash = p_sDir.size();
        path = p_sDir.substr(0, slash);
        pos = slash + 1;
        if (path.empty()) continue;
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // EEXIST is also what mkdir gives for a plain file of that name, so the end result is looked
    // at once more.
    return stat(p_sDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "on Wed 16 Dec 2026 at 09:10", in the machine's local time, and the local
// day it is.
std::string MadeAt(int64_t& p_rToday)
{
    const time_t now = time(nullptr);
    struct tm parts;
    // On failure the day is left as the caller had it.
    if (localtime_r(&now, &parts) == nullptr) return "";
    standin::Stamp today;
    today.iYear = parts.tm_year + 1900;
    today.iMonth = parts.tm_mon + 1;
    today.iDay = parts.tm_mday;
    p_rToday = today.LocalDay();
    char text[64];
    std::strftime(text, sizeof(text), "on %a %d %b %Y at %H:%M", &parts);
    return text;
}

// Starts xdg-open on the page without waiting for the browser: a child
// starts it and ends at once, so nothing is left behind when the host ends.
bool OpenInBrowser(const std::string& p_sPath)
{
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (fork() == 0) {
            // The path goes as an argument of its own, without a shell, so spaces and quotes in it
            // need no escaping.
            const char* argv[] = {"xdg-open", p_sPath.c_str(), nullptr};
            execvp("xdg-open", const_cast<char* const*>(argv));
            // _exit leaves out the exit handlers and the flushing of stream buffers copied from
            // the host, which would otherwise be written twice.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // Collects the first child, so no zombie stays; a signal only restarts the wait. The result
    // speaks for that child alone, not for whether xdg-open was found.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string DesktopReportPath()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        std::string dir = state;
        if (dir.back() != '/') dir += '/';
        return dir + "zoq/report.html";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        std::string dir = home;
        if (dir.back() != '/') dir += '/';
        return dir + ".local/state/zoq/report.html";
    }
    return "";
}

bool InDesktopSession()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool WritePage(const std::string& p_sPath, const std::string& p_sPage, std::string& p_rError)
{
    FILE* f = fopenAtomic(p_sPath.c_str(), "wb");
    if (f == nullptr) {
        p_rError = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(p_sPage.data(), 1, p_sPage.size(), f) == p_sPage.size();
    // The close stands first in the test so that it also runs after a short write.
    if (fcloseAtomic(f) != 0 || !written) {
        p_rError = "the write did not finish";
        return false;
    }
    return true;
}

int RunReport(const ReportRequest& p_request, std::ostream& p_rOut, std::ostream& p_rErr)
{
    std::string path = p_request.sFile;
    const bool desktop = path.empty();
    if (desktop) {
        path = DesktopReportPath();
        if (path.empty()) {
            p_rErr << "zoqhost: --report: no file given and no home folder to keep the report in\n";
            return kExitNotWritten;
        }
        // Only the desktop's own place is made when missing; the folder of a file given by the
        // caller must exist. The path here is absolute, so a slash is always found.
        if (!MakeDirectories(path.substr(0, path.rfind('/')))) {
            p_rErr << "zoqhost: --report: cannot make the folder of " << path << "\n";
            return kExitNotWritten;
        }
    }
    // The readers' debug lines are the platform's; a parent's terminal stays quiet.
    standin::SetDebugEcho(false);
    Report report;
    ReadReport(p_request.sPlayersDir, p_request.sTitleDir, report);
    // Also sets iToday, from which the page counts its recent days, so it must come before
    // ReportPage.
    report.sMadeAt = MadeAt(report.iToday);
    std::string error;
    if (!WritePage(path, ReportPage(report), error)) {
        p_rErr << "zoqhost: --report: cannot write " << path << ": " << error << "\n";
        return kExitNotWritten;
    }
    p_rOut << "zoqhost: the progress report is in " << path << "\n";
    if (desktop && InDesktopSession() && !OpenInBrowser(path))
        p_rErr << "zoqhost: --report: the report could not be opened in the browser; open " << path << "\n";
    return kExitOk;
}

}  // namespace zoqreport
