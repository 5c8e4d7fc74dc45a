#ifndef ZOQHOST_REPORTPARTS_H
#define ZOQHOST_REPORTPARTS_H
// The pieces a player's part of the page is built from: tables whose cells
// carry their column's name (a phone shows each row as a card of named
// values), question counts and their share right at the first answer, and
// charts in boxes that scroll sideways on a narrow screen rather than shrink
// their text.
#include <string>
#include <vector>

#include "ReportHtml.h"
#include "ReportModel.h"

namespace zoqreport {

// The colours of the figures.
extern const char kFirstTryColour[];
extern const char kAfterWrongColour[];
extern const char kGivenUpColour[];
extern const char kTimeColour[];
extern const char kHintColour[];
extern const char kLevelColour[];
extern const char kJourneyColour[];

std::string Num(long long p_i);
std::string NumberCell(long long p_i);
std::string TextCell(const std::string& p_s);
// A row of one cell over the whole table: a stretch without play.
std::string WideRow(const char* p_szClass, size_t p_uColumns, const std::string& p_sText);

// "71 %": the share of p_iPart in p_iWhole, rounded to the nearest whole per
// cent; "-" for nothing.
std::string ShareText(long long p_iPart, long long p_iWhole);

// "Thu 1 Jan 1970", or "Date not recorded" for records without a date.
std::string DayName(int64_t p_iDay);
// "1 Jan", under a chart's bar.
std::string ShortDay(int64_t p_iDay);
// A chart's minutes, under its scale's title "Minutes": "25", "2.5".
std::string MinutesText(double p_dMinutes);

// The columns of a question count after p_lFirst, and its cells in their
// order: right at the first answer, right after a wrong answer, given up,
// questions, the share right at the first answer, hints.
std::vector<std::string> CountsHead(std::vector<std::string> p_lFirst);
std::string CountCells(const QuestionCounts& p_q);
void AddCounts(QuestionCounts& p_rAll, const QuestionCounts& p_q);

// How the questions of each bar ended, stacked: right at once, right after a
// wrong answer, given up.
struct QuestionSeries {
    ChartSeries first{"Right at the first answer", kFirstTryColour, {}};
    ChartSeries after{"Right after a wrong answer", kAfterWrongColour, {}};
    ChartSeries gaveUp{"Given up", kGivenUpColour, {}};

    void Push(const QuestionCounts& p_q);
    std::vector<ChartSeries> All() const { return {first, after, gaveUp}; }
};

// The tables and charts of one player: ids "<player>-<name>" and
// "<player>-<name>-chart".
class PartWriter {
public:
    explicit PartWriter(const std::string& p_sId) : m_sId(p_sId) {}
    const std::string& Id() const { return m_sId; }

    BarChart Chart(const char* p_szName, const char* p_szTitle, const char* p_szAxis, const char* p_szBackground) const;
    // A table: p_szName is its class (its tint) and makes its id; p_sFoot,
    // the rows of its foot, if any. Each cell is given its column's name.
    std::string Table(const char* p_szName, const std::vector<std::string>& p_lHead, const std::string& p_sRows,
                      const std::string& p_sFoot = "") const;

private:
    std::string m_sId;
};

// Charts and their table side by side (one above the other when narrow),
// each chart in its own box; empty charts are left out.
std::string Figure(const std::vector<std::string>& p_lCharts, const std::string& p_sTable);

// The first part of a player's: the last 7 and 30 days up to p_iToday and
// all days summed up, and the last 7 days one by one.
std::string RecentPart(const PlayerReport& p_player, int64_t p_iToday, const PartWriter& p_writer);
// Time and questions day by day: charts with a bar for every day from the
// first day played to the last (a long stretch without play drawn as one
// band), and a table of the days played, the latest first, with the
// stretches without play between them.
std::string DaysPart(const PlayerReport& p_player, const PartWriter& p_writer);
// The last local day with play; kUndated when none is dated.
int64_t LastDayPlayed(const LogFigures& p_log);

}  // namespace zoqreport

#endif
