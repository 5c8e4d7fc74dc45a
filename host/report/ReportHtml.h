#ifndef ZOQHOST_REPORTHTML_H
#define ZOQHOST_REPORTHTML_H
// The pieces the report's page is written with: every text that comes from a
// file (a player's files, the title's texts) goes through Escape, and the
// charts are inline SVG with their numbers also in a table beside them.
#include <cstdint>
#include <string>
#include <vector>

#include "PlayerRecords.h"

namespace zoqreport {

// The text as HTML character data or attribute value: the markup characters
// as references, and bytes that are not UTF-8 (or are control characters
// other than tab and line feed) as U+FFFD, so that no file can change the
// page's markup or its encoding.
std::string Escape(const std::string& p_sText);

// "Thu 1 Jan 1970" for a local day (days since 1970-01-01).
std::string DayText(int64_t p_iDay);
// "45 s", "12 min 30 s", "1 h 5 min".
std::string DurationText(int64_t p_iSeconds);

// One series of a bar chart: a name in the legend, a colour and a value per
// bar.
struct ChartSeries {
    std::string sName;
    const char* szColour;
    std::vector<double> lValues;
};

// A bar chart as an inline SVG element: bars stacked from the series, a
// label under each bar, its total above it (formatted by p_pTotal, or as a
// whole number), a legend when there is more than one series. p_szBackground
// fills the plot, so each chart can be told apart.
struct BarChart {
    std::string sId;
    std::string sTitle;  // the SVG's own title, for screen readers
    const char* szBackground = "#f7f7f7";
    std::vector<std::string> lLabels;
    std::vector<ChartSeries> lSeries;
    std::string (*pTotal)(double) = nullptr;
    double dMax = 0;  // the top of the scale; 0 takes the largest total
};
std::string ChartSvg(const BarChart& p_chart);

}  // namespace zoqreport

#endif
