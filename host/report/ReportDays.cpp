// A player's days: the recent weeks summed up first, then every day played,
// the latest first, with the days without play shown as such.
#include <algorithm>

#include "ReportParts.h"

namespace zoqreport {

namespace {

// Runs of days without play up to this long are drawn day by day; a longer
// one is one band, so that no log makes a chart run over centuries.
const int64_t kLongestDrawnGap = 31;

// An entry among the log's days does not count as play by itself, so the code below asks here
// first. One figure above zero is enough: a day with a single hint and no time was played.
bool Played(const DayFigures& p_d)
{
    return p_d.iSecondsPlayed > 0 || p_d.iSittings > 0 || p_d.questions.Questions() > 0 || p_d.questions.iHints > 0;
}

// What the days from p_iFirst to p_iLast hold, added up.
struct Span {
    int64_t iSeconds = 0;
    int iDays = 0;
    QuestionCounts questions;
};
// Both ends belong to the span. The walk starts at the first entry not before p_iFirst and relies
// on the days being in ascending order to stop at the first one past p_iLast.
Span SpanOf(const LogFigures& p_log, int64_t p_iFirst, int64_t p_iLast)
{
    Span span;
    for (auto it = p_log.days.lower_bound(p_iFirst); it != p_log.days.end() && it->first <= p_iLast; ++it) {
        if (!Played(it->second)) continue;
        span.iSeconds += it->second.iSecondsPlayed;
        ++span.iDays;
        AddCounts(span.questions, it->second.questions);
    }
    return span;
}

std::string SpanRow(const std::string& p_sName, const Span& p_span)
{
    const QuestionCounts& q = p_span.questions;
    return "<tr>" + TextCell(p_sName) + TextCell(DurationText(p_span.iSeconds)) + NumberCell(p_span.iDays) +
           NumberCell(q.Questions()) + "<td class=\"n\">" + ShareText(q.iFirstTry, q.Questions()) + "</td>" +
           NumberCell(q.iHints) + "</tr>";
}

// "No play on Tue 3 Jan 1970", "No play for 9 days, Tue 3 Jan 1970 to Wed
// 11 Jan 1970".
std::string NoPlayText(int64_t p_iFirst, int64_t p_iLast)
{
    // Both days named are without play, hence the 1 added: days 2 to 10 make 9.
    if (p_iFirst == p_iLast) return "No play on " + DayText(p_iFirst);
    return "No play for " + Num(p_iLast - p_iFirst + 1) + " days, " + DayText(p_iFirst) + " to " + DayText(p_iLast);
}

}  // namespace

// Goes back from the latest day and stops at the first one with play. Play without a date is
// passed over, so kUndated as the result means that no dated day was played.
int64_t LastDayPlayed(const LogFigures& p_log)
{
    for (auto it = p_log.days.rbegin(); it != p_log.days.rend(); ++it)
        if (it->first != kUndated && Played(it->second)) return it->first;
    return kUndated;
}

std::string RecentPart(const PlayerReport& p_player, int64_t p_iToday, const PartWriter& p_writer)
{
    const LogFigures& log = p_player.log;
    std::string out = "<h3>The last 7 days</h3>\n";
    const std::vector<std::string> head = {
        "Days", "Time played", "Days played", "Questions", "Share right at the first answer", "Hints asked"};
    // Today is one of the days counted, so seven days start six back: with today as day 100, the
    // span is 94 to 100. The last row's bounds take in every key, undated play too.
    const std::string rows =
        SpanRow("Last 7 days, from " + DayText(p_iToday - 6), SpanOf(log, p_iToday - 6, p_iToday)) +
        SpanRow("Last 30 days, from " + DayText(p_iToday - 29), SpanOf(log, p_iToday - 29, p_iToday)) +
        SpanRow("All days", SpanOf(log, INT64_MIN, INT64_MAX));
    out += p_writer.Table("summary", head, rows) + "\n";

    BarChart chart = p_writer.Chart("week", "Time played on each of the last 7 days", "Minutes", "#eef4fb");
    chart.pTotal = MinutesText;
    chart.szZero = "0";
    ChartSeries minutes{"Time played", kTimeColour, {}};
    std::string weekRows;
    // Runs over the calendar rather than the log's entries, so the chart has seven bars even when
    // days are missing from the log.
    for (int64_t day = p_iToday - 6; day <= p_iToday; ++day) {
        const auto it = log.days.find(day);
        const bool played = it != log.days.end() && Played(it->second);
        const std::string label = DayText(day);
        // Takes the weekday and the day's number out of the text: in "Fri 9 Jan 1970" the first
        // blank is at 3 and the next at 5, so the second piece starts at 4 and is 5 - 3 - 1 = 1
        // character long.
        const size_t blank = label.find(' ');
        chart.lLabels.push_back(label.substr(0, blank) + "\n" +
                                label.substr(blank + 1, label.find(' ', blank + 1) - blank - 1));  // "Fri\n9"
        // The iterator may be the end here; played is tested first, so it is followed only to a
        // real entry.
        minutes.lValues.push_back(played ? static_cast<double>(it->second.iSecondsPlayed) / 60.0 : 0.0);
        // The table has the latest day first.
        std::string row;
        if (!played) {
            row = "<tr class=\"none\">" + TextCell(DayText(day)) + "<td colspan=\"4\">No play</td></tr>";
        } else {
            const QuestionCounts& q = it->second.questions;
            row = "<tr>" + TextCell(DayText(day)) + TextCell(DurationText(it->second.iSecondsPlayed)) +
                  NumberCell(q.Questions()) + "<td class=\"n\">" + ShareText(q.iFirstTry, q.Questions()) + "</td>" +
                  NumberCell(q.iHints) + "</tr>";
        }
        weekRows = row + weekRows;
    }
    chart.lSeries.push_back(minutes);
    const std::string table = p_writer.Table(
        "week", {"Day", "Time played", "Questions", "Share right at the first answer", "Hints asked"}, weekRows);
    return out + Figure({ChartSvg(chart)}, table);
}

std::string DaysPart(const PlayerReport& p_player, const PartWriter& p_writer)
{
    const LogFigures& log = p_player.log;
    std::string out = "<h3>Day by day</h3>\n";
    std::vector<int64_t> days;
    for (const auto& entry : log.days)
        if (Played(entry.second)) days.push_back(entry.first);
    if (days.empty()) {
        return out +
               "<p class=\"empty\">No play recorded yet: the game records answers and hints, and, while the player "
               "has a profile, when it starts and closes.</p>\n";
    }

    // Both charts have a bar for every day from the first played to the last.
    BarChart time = p_writer.Chart("time", "Time played per day", "Minutes", "#eef4fb");
    time.pTotal = MinutesText;
    ChartSeries minutes{"Time played", kTimeColour, {}};
    BarChart questions = p_writer.Chart("days", "Questions answered per day", "Questions", "#eef8f1");
    QuestionSeries series;
    // Adds one bar to everything at once. The charts match labels, break marks and values by
    // position, so a bar added to only some of them would shift all that follow.
    auto bar = [&](const std::string& p_sLabel, bool p_bBreak, const DayFigures& p_d) {
        for (BarChart* c : {&time, &questions}) {
            c->lLabels.push_back(p_sLabel);
            c->lBreaks.push_back(p_bBreak);
        }
        minutes.lValues.push_back(static_cast<double>(p_d.iSecondsPlayed) / 60.0);
        series.Push(p_d.questions);
    };
    const DayFigures none;
    int64_t previous = kUndated;
    for (int64_t day : days) {
        const DayFigures& d = log.days.at(day);
        // Undated play has a bar but no place in the calendar; leaving previous alone keeps it out
        // of the reckoning of gaps.
        if (day == kUndated) {
            bar(ShortDay(day), false, d);
            continue;
        }
        // The days strictly between two played ones are day - previous - 1. After day 10, play on
        // day 42 leaves 31 empty days, each drawn as a bar; play on day 43 leaves 32, which become
        // one band labelled "32 days".
        if (previous != kUndated && day - previous - 1 > kLongestDrawnGap) {
            bar(Num(day - previous - 1) + " days", true, none);
        } else if (previous != kUndated) {
            for (int64_t empty = previous + 1; empty < day; ++empty) bar(ShortDay(empty), false, none);
        }
        bar(ShortDay(day), false, d);
        previous = day;
    }
    time.lSeries.push_back(minutes);
    questions.lSeries = series.All();

    // The table: the latest day first, the days without play between.
    const std::vector<std::string> head = CountsHead({"Day", "Time played", "Times started"});
    std::string rows;
    int64_t later = kUndated;
    DayFigures all;
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        const int64_t day = *it;
        const DayFigures& d = log.days.at(day);
        // With play on days 1 and 11 the difference is 10, and the row names days 2 to 10;
        // neighbouring days differ by 1 and get no row.
        if (later != kUndated && day != kUndated && later - day > 1)
            rows += WideRow("gap", head.size(), NoPlayText(day + 1, later - 1));
        rows += "<tr>" + TextCell(DayName(day)) + TextCell(DurationText(d.iSecondsPlayed)) + NumberCell(d.iSittings) +
                CountCells(d.questions) + "</tr>";
        // Undated play is added too, so the last row is the sum of the rows above it.
        all.iSecondsPlayed += d.iSecondsPlayed;
        all.iSittings += d.iSittings;
        AddCounts(all.questions, d.questions);
        if (day != kUndated) later = day;
    }
    const std::string foot = "<tr>" + TextCell("All days") + TextCell(DurationText(all.iSecondsPlayed)) +
                             NumberCell(all.iSittings) + CountCells(all.questions) + "</tr>";
    // A chart whose values are all zero is replaced by an empty text, while the table is passed on
    // in any case.
    const bool anyTime = all.iSecondsPlayed > 0;
    const bool anyQuestions = all.questions.Questions() > 0;
    return out + Figure({anyTime ? ChartSvg(time) : "", anyQuestions ? ChartSvg(questions) : ""},
                        p_writer.Table("days", head, rows, foot));
}

}  // namespace zoqreport
