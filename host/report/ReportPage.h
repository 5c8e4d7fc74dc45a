#ifndef ZOQHOST_REPORTPAGE_H
#define ZOQHOST_REPORTPAGE_H
// The progress report as one self-contained HTML page: no script, no
// network, its charts as inline SVG with their numbers in tables beside them.
// Each table and chart of player N has an id: "pN-time", "pN-days",
// "pN-games", "pN-skills", "pN-levels", "pN-badges", "pN-journeys", and the
// charts the table's id followed by "-chart".
#include <string>

#include "ReportModel.h"

namespace zoqreport {

std::string ReportPage(const Report& p_report);

}  // namespace zoqreport

#endif
