#ifndef ZOQHOST_REPORTPAGE_H
#define ZOQHOST_REPORTPAGE_H
// The progress report as one self-contained HTML page: no script, no
// network, its charts as inline SVG with their numbers in tables beside them.
// Each table of the player in folder N has an id: "pN-summary", "pN-week",
// "pN-days", "pN-games", "pN-skills", "pN-levels", "pN-badges",
// "pN-journeys"; the charts "pN-week-chart", "pN-time-chart",
// "pN-days-chart", "pN-games-chart", "pN-hints-chart", "pN-skills-chart",
// "pN-journeys-chart"; the boxes at the top of the part "pN-problems" (what
// could not be read) and "pN-notes" (how the log was counted).
#include <string>

#include "ReportModel.h"

namespace zoqreport {

std::string ReportPage(const Report& p_report);

}  // namespace zoqreport

#endif
