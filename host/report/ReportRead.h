#ifndef ZOQHOST_REPORTREAD_H
#define ZOQHOST_REPORTREAD_H
// Reads what the progress report shows: the names from the title (through the
// engine's archive, text table and XML reader, and the game's curriculum
// reader) and every player's folder (through the platform's readers of the
// activity log and profile, and the game's readers of its saves and
// curriculum status file). Nothing is written anywhere.
#include <string>

#include "ReportModel.h"

namespace zoqreport {

// Reads the title at p_sTitleDir: its name, version, the names of the
// minigames, journeys, badges and skills, and the curriculum lists.
void ReadTitle(const std::string& p_sTitleDir, TitleInfo& p_rTitle);

// Reads one player's folder (p_sFolder, "<players>/<name>/"), each file only
// when it is a regular file within its size limit (ReportFiles.h); what is
// there but cannot be read is named in the player's problems.
void ReadPlayer(const std::string& p_sFolder, const std::string& p_sName, const TitleInfo& p_title,
                PlayerReport& p_rPlayer);

// Reads the title and every player folder under p_sPlayersDir (a folder named
// by a whole number, read by its own name: "007" is not "7"), in the order of
// their numbers. Everything else there is named in the report's skipped
// entries, with the guest's folder "3", of which nothing is kept; the game's
// own files and folders there (zoqhost::IsOwnEntry) are not.
void ReadReport(const std::string& p_sPlayersDir, const std::string& p_sTitleDir, Report& p_rReport);

}  // namespace zoqreport

#endif
