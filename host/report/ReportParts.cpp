/*
 * Builds the small pieces of markup and text that the report's parts share: cells, rows, tables,
 * figures, day and share texts. Callers make rows with the cell helpers and pass them with the
 * column names to PartWriter, which labels each cell for the narrow layout and gives tables and
 * charts their ids. Columns are matched by position throughout, so headings and cells must keep
 * the same order.
 */
#include "ReportParts.h"

#include <algorithm>
#include <cstdio>

namespace zoqreport {

// In C++ a const at namespace scope is private to its file by default, so sharing these colours
// relies on an extern declaration in the header.
const char kFirstTryColour[] = "#2e8b57";
const char kAfterWrongColour[] = "#e6a23c";
const char kGivenUpColour[] = "#c0504d";
const char kTimeColour[] = "#3a78c2";
const char kHintColour[] = "#d4699a";
const char kLevelColour[] = "#8e5bb5";
const char kJourneyColour[] = "#2a9d8f";

namespace {

// The rows with each cell named by its column: `<td data-label="...">`. A
// cell over several columns keeps no name. The rows are the page's own
// markup, in which every text from a file is escaped, so "<td" starts a cell.
std::string Labelled(const std::string& p_sRows, const std::vector<std::string>& p_lHead)
{
    std::string out;
    // Room for the labels, half as much again; only a guess to save reallocations.
    out.reserve(p_sRows.size() + p_sRows.size() / 2);
    size_t column = 0;
    size_t pos = 0;
    while (pos < p_sRows.size()) {
        const size_t row = p_sRows.find("<tr", pos);
        const size_t cell = p_sRows.find("<td", pos);
        // npos is the largest size_t, so the smaller value is the tag that was found, and npos
        // only when neither was.
        const size_t next = std::min(row, cell);
        if (next == std::string::npos) break;
        // Copies up to and including the three characters that open the tag, so a label added next
        // lands before the cell's own attributes.
        out.append(p_sRows, pos, next + 3 - pos);
        pos = next + 3;
        if (next == row) {
            column = 0;
            continue;
        }
        // Looks only at the rest of this opening tag, so the word colspan in a cell's text does
        // not count.
        const size_t tagEnd = p_sRows.find('>', pos);
        const bool wide = p_sRows.substr(pos, tagEnd - pos).find("colspan") != std::string::npos;
        if (!wide && column < p_lHead.size() && !p_lHead[column].empty())
            out += " data-label=\"" + Escape(p_lHead[column]) + "\"";
        // A wide cell moves on by one column, however many it spans.
        ++column;
    }
    // The rest after the last tag found, or the whole input when it holds none.
    out.append(p_sRows, pos, std::string::npos);
    return out;
}

}  // namespace

std::string Num(long long p_i)
{
    return std::to_string(p_i);
}

std::string NumberCell(long long p_i)
{
    return "<td class=\"n\">" + Num(p_i) + "</td>";
}

// Escapes its text, so callers must pass it plain or it would be escaped twice.
std::string TextCell(const std::string& p_s)
{
    return "<td>" + Escape(p_s) + "</td>";
}

std::string WideRow(const char* p_szClass, size_t p_uColumns, const std::string& p_sText)
{
    return std::string("<tr class=\"") + p_szClass + "\"><td colspan=\"" + Num(static_cast<long long>(p_uColumns)) +
           "\">" + Escape(p_sText) + "</td></tr>";
}

std::string ShareText(long long p_iPart, long long p_iWhole)
{
    // Also prevents a division by zero. For 2 of 3 the sum below is (400 + 3) / 6 = 67, and for 1
    // of 8 it is (200 + 8) / 16 = 13.
    if (p_iWhole <= 0) return "-";
    // Rounded half up, in whole numbers.
    return Num((200 * p_iPart + p_iWhole) / (2 * p_iWhole)) + " %";
}

std::string DayName(int64_t p_iDay)
{
    return p_iDay == kUndated ? "Date not recorded" : DayText(p_iDay);
}

std::string ShortDay(int64_t p_iDay)
{
    // Must come before the cutting below, which needs a text with a weekday and a year.
    if (p_iDay == kUndated) return "no date";
    const std::string full = DayText(p_iDay);  // "Thu 1 Jan 1970"
    // For the sample the blanks are at 3 and 9, so five characters from 4 on remain: "1 Jan".
    const size_t first = full.find(' ');
    const size_t last = full.rfind(' ');
    return full.substr(first + 1, last - first - 1);
}

std::string MinutesText(double p_dMinutes)
{
    char text[32];
    // The unrounded value picks the format: 12.4 gives "12", 9.5 gives "9.5", and 0 gives "0".
    std::snprintf(text, sizeof(text), p_dMinutes >= 10 || p_dMinutes == 0 ? "%.0f" : "%.1f", p_dMinutes);
    return text;
}

std::vector<std::string> CountsHead(std::vector<std::string> p_lFirst)
{
    // These six names match the six cells of CountCells in order; change both together.
    for (const char* n : {"Right at the first answer", "Right after a wrong answer", "Given up", "Questions",
                          "Share right at the first answer", "Hints asked"})
        p_lFirst.push_back(n);
    return p_lFirst;
}

std::string CountCells(const QuestionCounts& p_q)
{
    return NumberCell(p_q.iFirstTry) + NumberCell(p_q.iAfterWrong) + NumberCell(p_q.iGivenUp) +
           NumberCell(p_q.Questions()) + "<td class=\"n\">" + ShareText(p_q.iFirstTry, p_q.Questions()) + "</td>" +
           NumberCell(p_q.iHints);
}

void AddCounts(QuestionCounts& p_rAll, const QuestionCounts& p_q)
{
    // Questions() is computed from the first three, so it needs no adding.
    p_rAll.iFirstTry += p_q.iFirstTry;
    p_rAll.iAfterWrong += p_q.iAfterWrong;
    p_rAll.iGivenUp += p_q.iGivenUp;
    p_rAll.iHints += p_q.iHints;
}

void QuestionSeries::Push(const QuestionCounts& p_q)
{
    // Hints are left out, as they are not an outcome of a question.
    first.lValues.push_back(p_q.iFirstTry);
    after.lValues.push_back(p_q.iAfterWrong);
    gaveUp.lValues.push_back(p_q.iGivenUp);
}

BarChart PartWriter::Chart(const char* p_szName, const char* p_szTitle, const char* p_szAxis,
                           const char* p_szBackground) const
{
    BarChart chart;
    // For folder 7 the name "games" gives "p7-games-chart".
    chart.sId = m_sId + "-" + p_szName + "-chart";
    chart.sTitle = p_szTitle;
    chart.sAxisTitle = p_szAxis;
    chart.szBackground = p_szBackground;
    return chart;
}

std::string PartWriter::Table(const char* p_szName, const std::vector<std::string>& p_lHead, const std::string& p_sRows,
                              const std::string& p_sFoot) const
{
    std::string head = "<thead><tr>";
    for (const std::string& n : p_lHead) head += "<th>" + Escape(n) + "</th>";
    head += "</tr></thead>";
    // The name is both the class that the style colours by and the end of the id. The foot is
    // labelled like the body, so its cells must follow the same columns.
    return "<table class=\"" + std::string(p_szName) + "\" id=\"" + m_sId + "-" + p_szName + "\">" + head + "<tbody>" +
           Labelled(p_sRows, p_lHead) + "</tbody>" +
           (p_sFoot.empty() ? "" : "<tfoot>" + Labelled(p_sFoot, p_lHead) + "</tfoot>") + "</table>";
}

std::string Figure(const std::vector<std::string>& p_lCharts, const std::string& p_sTable)
{
    std::string out = "<div class=\"figure\">";
    // Callers pass an empty string for a chart with no data, which would otherwise leave an empty
    // box.
    for (const std::string& chart : p_lCharts)
        if (!chart.empty()) out += "<div class=\"chart-box\">" + chart + "</div>";
    return out + p_sTable + "</div>\n";
}

}  // namespace zoqreport
