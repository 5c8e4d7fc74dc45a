// zoqreport: writes the progress report for a parent. zoqhost --report runs
// it with the players' folders, the title and the file (see zoqhost --help).
#include <iostream>
#include <string>

#include "ReportRun.h"

int main(int p_iArgc, char** p_aArgv)
{
    if (p_iArgc < 3 || p_iArgc > 4) {
        std::cerr << "usage: zoqreport PLAYERS_DIR TITLE_DIR [FILE] (run through zoqhost --report)\n";
        return 2;
    }
    zoqreport::ReportRequest request;
    request.sPlayersDir = p_aArgv[1];
    request.sTitleDir = p_aArgv[2];
    if (p_iArgc == 4) request.sFile = p_aArgv[3];
    return zoqreport::RunReport(request, std::cout, std::cerr);
}
