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

// The size of the page's text in pixels; no text of a chart is smaller.
const int kTextPx = 16;

// "Thu 1 Jan 1970" for a local day (days since 1970-01-01).
std::string DayText(int64_t p_iDay);
// "Thu 1 Jan 1970 at 09:05", as the stamp's own clock showed it.
std::string StampText(const standin::Stamp& p_stamp);
// "45 s", "12 min 30 s", "1 h 5 min".
std::string DurationText(int64_t p_iSeconds);
// A duration that may be very long: as DurationText up to two days, then
// "9218 days".
std::string SpanText(int64_t p_iSeconds);

// One series of a bar chart: a name in the legend, a colour and a value per
// bar.
struct ChartSeries {
    std::string sName;
    const char* szColour;
    std::vector<double> lValues;
};

// A bar chart as an inline SVG element at its own size (its text as large as
// the page's): bars stacked from the series, a label under each bar, its
// total above it (formatted by pTotal, or as a whole number), the scale's
// title beside it, a legend when there is more than one series.
// szBackground fills the plot, so each chart can be told apart. A bar marked
// as a break stands for a stretch of time without play: a grey band under its
// label.
struct BarChart {
    std::string sId;
    std::string sTitle;  // the SVG's own title, for screen readers
    std::string sAxisTitle;
    const char* szBackground = "#f7f7f7";
    std::vector<std::string> lLabels;
    std::vector<bool> lBreaks;  // by bar; empty for none
    std::vector<ChartSeries> lSeries;
    std::string (*pTotal)(double) = nullptr;
    const char* szZero = nullptr;  // written over a bar with nothing, when given
    double dMax = 0;               // the top of the scale; 0 takes the largest total
};
std::string ChartSvg(const BarChart& p_chart);

// One row of a chart of levels: where a child is in a list of p_iCount
// levels (p_iLevel from 1, 0 for not started).
struct LevelRow {
    std::string sName;
    std::string sValue;  // "level 4 of 12", "not started yet"
    int iLevel = 0;
    int iCount = 0;
};
// Each list on its own scale, 1 to its count, with the scale's title under
// it; narrow enough for a phone.
std::string LevelChartSvg(const std::string& p_sId, const std::string& p_sTitle, const char* p_szBackground,
                          const char* p_szColour, const std::vector<LevelRow>& p_lRows);

}  // namespace zoqreport

#endif
