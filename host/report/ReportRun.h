#ifndef ZOQHOST_REPORTRUN_H
#define ZOQHOST_REPORTRUN_H
// zoqhost --report: reads the players' folders and writes the progress report
// for a parent, one HTML page. Given no file, the page goes where a desktop
// keeps a program's state ($XDG_STATE_HOME/zoq/report.html) and, in a desktop
// session, opens in the desktop's browser through xdg-open.
#include <ostream>
#include <string>

namespace zoqreport {

struct ReportRequest {
    std::string sFile;        // where the page goes; empty for the desktop's place
    std::string sPlayersDir;  // the players' folders
    std::string sTitleDir;    // the title, for the names the child sees
};

// Writes the report; the exit status of the host (0 written, 4 when the page
// cannot be written). What was written, or why not, goes to the streams.
int RunReport(const ReportRequest& p_request, std::ostream& p_rOut, std::ostream& p_rErr);

// $XDG_STATE_HOME/zoq/report.html, or ~/.local/state/zoq/report.html when that
// is unset or not absolute (the XDG base directory rules); empty without either.
std::string DesktopReportPath();

// A desktop session: a display server is named (DISPLAY or WAYLAND_DISPLAY).
bool InDesktopSession();

// Writes the page through the atomic write (the previous file is kept on
// failure); false with the reason.
bool WritePage(const std::string& p_sPath, const std::string& p_sPage, std::string& p_rError);

}  // namespace zoqreport

#endif
