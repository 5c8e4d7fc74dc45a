#include "ReportPage.h"

#include <algorithm>
#include <cstdio>

#include "ReportHtml.h"

namespace zoqreport {

namespace {

// The colours of the figures, and a tint per chart and table so that each
// can be told apart on the page.
const char kFirstTryColour[] = "#2e8b57";
const char kAfterWrongColour[] = "#e6a23c";
const char kGivenUpColour[] = "#c0504d";
const char kTimeColour[] = "#3a78c2";
const char kLevelColour[] = "#8e5bb5";
const char kJourneyColour[] = "#2a9d8f";

const char kStyle[] =
    "body{font-family:'DejaVu Sans',Verdana,sans-serif;margin:24px;color:#222;background:#fff;max-width:1200px}"
    "h1{font-size:26px;margin-bottom:4px}h2{font-size:22px;border-bottom:2px solid #888;padding-top:12px}"
    "h3{font-size:17px;margin:22px 0 6px}p.made{color:#555;margin-top:0}"
    ".figure{display:flex;flex-wrap:wrap;gap:24px;align-items:flex-start}"
    "table{border-collapse:collapse;font-size:14px}th,td{border:1px solid #bbb;padding:4px 8px;text-align:left}"
    "td.n{text-align:right}tfoot td{font-weight:bold}"
    "table.time th{background:#d6e6f7}table.days th{background:#d5efdd}table.games th{background:#f6e7c6}"
    "table.skills th{background:#e6d9f2}table.levels th{background:#dcdcef}table.badges th{background:#f6d9e1}"
    "table.journeys th{background:#cfeeea}"
    ".problems{border:2px solid #c0504d;background:#fdf0ef;padding:4px 14px;margin:12px 0}"
    ".empty{font-style:italic;color:#555}dt{font-weight:bold;margin-top:6px}";

std::string Num(long long p_i)
{
    return std::to_string(p_i);
}

std::string NumberCell(long long p_i)
{
    return "<td class=\"n\">" + Num(p_i) + "</td>";
}

std::string TextCell(const std::string& p_s)
{
    return "<td>" + Escape(p_s) + "</td>";
}

std::string Head(const std::vector<const char*>& p_lNames)
{
    std::string out = "<thead><tr>";
    for (const char* n : p_lNames) out += std::string("<th>") + n + "</th>";
    return out + "</tr></thead>";
}

std::string DayName(int64_t p_iDay)
{
    return p_iDay == kUndated ? "Date not recorded" : DayText(p_iDay);
}

// "1 Jan", under a chart's bar.
std::string ShortDay(int64_t p_iDay)
{
    if (p_iDay == kUndated) return "no date";
    const std::string full = DayText(p_iDay);  // "Thu 1 Jan 1970"
    const size_t first = full.find(' ');
    const size_t last = full.rfind(' ');
    return full.substr(first + 1, last - first - 1);
}

// A chart's minutes: "25 min", "2.5 min".
std::string MinutesText(double p_dMinutes)
{
    char text[32];
    std::snprintf(text, sizeof(text), p_dMinutes >= 10 || p_dMinutes == 0 ? "%.0f min" : "%.1f min", p_dMinutes);
    return text;
}

std::string GradeText(const PlayerReport& p_player)
{
    if (!p_player.bProfile) return "no profile";
    if (!p_player.profile.bGradeKnown) return "not given";
    const int g = p_player.profile.iGrade;
    if (g == 254) return "Early Pre-K";
    if (g == 255) return "Pre-K";
    if (g == 0) return "Kindergarten";
    if (g >= 1 && g <= 8) return "Grade " + Num(g);
    return "grade value " + Num(g);
}

std::string PlayerName(const PlayerReport& p_player)
{
    return "Player " + Num(p_player.iPlayer) + (p_player.iPlayer == 3 ? " (guest)" : "");
}

// The name of a sublevel as the child sees it: the skill and the level.
std::string SkillText(const TitleInfo& p_title, int p_iMinigame, const std::string& p_sSublevel)
{
    if (p_iMinigame >= 0 && p_iMinigame < kMathMinigames) {
        const TitleInfo::List& list = p_title.aLists[p_iMinigame];
        for (size_t i = 0; i < list.lSublevels.size(); ++i)
            if (list.lSublevels[i] == p_sSublevel && list.lSkills[i] != p_sSublevel)
                return list.lSkills[i] + ", level " + p_sSublevel;
    }
    return "level " + p_sSublevel;
}

std::string MinigameName(const TitleInfo& p_title, int p_iMinigame)
{
    return p_iMinigame >= 0 && p_iMinigame < kMinigames ? p_title.aMinigameNames[p_iMinigame] : "Not known";
}

std::string Figure(const std::string& p_sChart, const std::string& p_sTable)
{
    return "<div class=\"figure\">" + p_sChart + p_sTable + "</div>\n";
}

// The columns of a question count, after p_lFirst.
std::vector<const char*> CountsHead(std::vector<const char*> p_lFirst)
{
    for (const char* n :
         {"Right at the first answer", "Right after a wrong answer", "Given up", "Questions", "Hints asked"})
        p_lFirst.push_back(n);
    return p_lFirst;
}

// The cells of a question count, in the order of CountsHead.
std::string CountCells(const QuestionCounts& p_q)
{
    return NumberCell(p_q.iFirstTry) + NumberCell(p_q.iAfterWrong) + NumberCell(p_q.iGivenUp) +
           NumberCell(p_q.Questions()) + NumberCell(p_q.iHints);
}

// How the questions of each bar ended, stacked: right at once, right after a
// wrong answer, given up.
struct QuestionSeries {
    ChartSeries first{"Right at the first answer", kFirstTryColour, {}};
    ChartSeries after{"Right after a wrong answer", kAfterWrongColour, {}};
    ChartSeries gaveUp{"Given up", kGivenUpColour, {}};

    void Push(const QuestionCounts& p_q)
    {
        first.lValues.push_back(p_q.iFirstTry);
        after.lValues.push_back(p_q.iAfterWrong);
        gaveUp.lValues.push_back(p_q.iGivenUp);
    }
    std::vector<ChartSeries> All() const { return {first, after, gaveUp}; }
};

class PlayerPage {
public:
    PlayerPage(const Report& p_report, const PlayerReport& p_player)
        : m_title(p_report.title), m_p(p_player), m_sId("p" + Num(p_player.iPlayer))
    {
    }

    std::string Write()
    {
        std::string out = "<section class=\"player\" id=\"player-" + Num(m_p.iPlayer) + "\">\n<h2>" +
                          Escape(PlayerName(m_p)) + "</h2>\n";
        out += "<p>School grade: " + Escape(GradeText(m_p)) + ".</p>\n";
        out += Problems();
        if (!m_p.HasPlay()) return out + "<p class=\"empty\">No play recorded yet.</p>\n</section>\n";
        out += Time() + Days() + Games() + Skills() + Levels() + Badges() + Journeys();
        return out + "</section>\n";
    }

private:
    std::string Problems() const
    {
        const LogFigures& log = m_p.log;
        if (m_p.lProblems.empty() && log.uDamaged == 0) return "";
        std::string out = "<div class=\"problems\" id=\"" + m_sId + "-problems\"><h3>What could not be read</h3><ul>";
        if (log.uDamaged > 0) {
            out += "<li>activity.log: " + Num(static_cast<long long>(log.uDamaged)) +
                   (log.uDamaged == 1 ? " line" : " lines") + " could not be read:<ul>";
            for (const DamagedLine& d : log.damaged)
                out += "<li>line " + Num(static_cast<long long>(d.uLine)) + ": " + Escape(d.sReason) + " (<code>" +
                       Escape(d.sText) + "</code>)</li>";
            if (log.uDamaged > log.damaged.size())
                out += "<li>and " + Num(static_cast<long long>(log.uDamaged - log.damaged.size())) + " more</li>";
            out += "</ul></li>";
        }
        for (const std::string& problem : m_p.lProblems) out += "<li>" + Escape(problem) + "</li>";
        return out + "</ul><p>Everything else is reported below.</p></div>\n";
    }

    std::string Time() const
    {
        std::string out = "<h3>Time played per day</h3>\n";
        BarChart chart = Chart("time", "Time played per day", "#eef4fb");
        chart.pTotal = MinutesText;
        ChartSeries series{"Time played", kTimeColour, {}};
        std::string rows;
        int64_t total = 0;
        int sittings = 0;
        for (const auto& entry : m_p.log.days) {
            const DayFigures& d = entry.second;
            if (d.iSecondsPlayed == 0 && d.iSittings == 0) continue;
            rows += "<tr>" + TextCell(DayName(entry.first)) + TextCell(DurationText(d.iSecondsPlayed)) +
                    NumberCell(d.iSittings) + "</tr>";
            total += d.iSecondsPlayed;
            sittings += d.iSittings;
            chart.lLabels.push_back(ShortDay(entry.first));
            series.lValues.push_back(static_cast<double>(d.iSecondsPlayed) / 60.0);
        }
        if (rows.empty())
            return out +
                   "<p class=\"empty\">No time was recorded: the game records when it starts and closes while the "
                   "player has a profile.</p>\n";
        chart.lSeries.push_back(series);
        const std::string table =
            Table("time", {"Day", "Time played", "Times started"}, rows,
                  "<tr>" + TextCell("All days") + TextCell(DurationText(total)) + NumberCell(sittings) + "</tr>");
        return out + Figure(ChartSvg(chart), table);
    }

    std::string Days() const
    {
        std::string out = "<h3>Questions answered per day</h3>\n";
        BarChart chart = Chart("days", "Questions answered per day", "#eef8f1");
        QuestionSeries series;
        std::string rows;
        QuestionCounts all;
        for (const auto& entry : m_p.log.days) {
            const QuestionCounts& q = entry.second.questions;
            if (q.Questions() == 0 && q.iHints == 0) continue;
            rows += CountsRow(DayName(entry.first), q);
            Add(all, q);
            chart.lLabels.push_back(ShortDay(entry.first));
            series.Push(q);
        }
        if (rows.empty()) return out + "<p class=\"empty\">No questions answered yet.</p>\n";
        chart.lSeries = series.All();
        const std::string table = Table("days", CountsHead({"Day"}), rows, CountsRow("All days", all));
        return out + Figure(ChartSvg(chart), table);
    }

    std::string Games() const
    {
        std::string out = "<h3>Questions by minigame</h3>\n";
        BarChart chart = Chart("games", "Questions answered by minigame", "#fbf6ea");
        QuestionSeries series;
        std::string rows;
        QuestionCounts all;
        for (int m = 0; m < kMinigames; ++m) {
            const QuestionCounts& q = m_p.log.perMinigame[m];
            rows += GameRow(MinigameName(m_title, m), m_p.log.aVisits[m], q);
            Add(all, q);
            if (m == kFlight) continue;  // the flight asks no questions
            chart.lLabels.push_back(MinigameName(m_title, m));
            series.Push(q);
        }
        const QuestionCounts& other = m_p.log.unattributed;
        if (other.Questions() > 0 || other.iHints > 0) {
            rows += GameRow("Not known", 0, other);
            Add(all, other);
        }
        chart.lSeries = series.All();
        const std::string svg = all.Questions() > 0 ? ChartSvg(chart) : "";
        int visits = 0;
        for (int v : m_p.log.aVisits) visits += v;
        const std::string table =
            Table("games", CountsHead({"Minigame", "Times played"}), rows, GameRow("All minigames", visits, all));
        return out + Figure(svg, table);
    }

    std::string Skills() const
    {
        std::string out = "<h3>Skills</h3>\n";
        BarChart chart = Chart("skills", "Level reached in each minigame", "#f5effa");
        // The scale is the longest list's, so that each bar shows how far
        // along its list the child is.
        for (const TitleInfo::List& list : m_title.aLists)
            chart.dMax = std::max(chart.dMax, static_cast<double>(list.lSublevels.size()));
        ChartSeries levels{"Level", kLevelColour, {}};
        std::string rows;
        bool started = false;
        for (int m = 0; m < kMathMinigames; ++m) {
            const curric::Status::List& saved = m_p.curric.aLists[m];
            const TitleInfo::List& list = m_title.aLists[m];
            const int count = static_cast<int>(list.lSublevels.size());
            int ups = 0;
            int downs = 0;
            for (const LevelChange& c : m_p.log.history)
                if (c.iMinigame == m) ++(c.bUp ? ups : downs);
            std::string now = "not started yet";
            std::string level = "";
            double value = 0;
            if (saved.bSublevel && saved.iSublevel >= 0 && saved.iSublevel < count) {
                now = list.lSkills[static_cast<size_t>(saved.iSublevel)];
                level = list.lSublevels[static_cast<size_t>(saved.iSublevel)] + " (" + Num(saved.iSublevel + 1) +
                        " of " + Num(count) + ")";
                value = saved.iSublevel + 1;
                started = true;
            } else if (saved.bSublevel) {
                now = "not known";
            }
            rows += "<tr>" + TextCell(MinigameName(m_title, m)) + TextCell(now) + TextCell(level) + NumberCell(ups) +
                    NumberCell(downs) + "</tr>";
            chart.lLabels.push_back(MinigameName(m_title, m));
            levels.lValues.push_back(value);
        }
        chart.lSeries.push_back(levels);
        const std::string table = Table("skills", {"Minigame", "Skill now", "Level", "Levels up", "Levels down"}, rows);
        return out + Figure(started ? ChartSvg(chart) : "", table);
    }

    std::string Levels() const
    {
        std::string out = "<h3>Changes of level</h3>\n";
        if (m_p.log.history.empty()) return out + "<p class=\"empty\">No change of level yet.</p>\n";
        std::string rows;
        for (const LevelChange& c : m_p.log.history)
            rows += "<tr>" + TextCell(c.stamp.bPresent ? DayText(c.stamp.LocalDay()) : DayName(kUndated)) +
                    TextCell(MinigameName(m_title, c.iMinigame)) + TextCell(c.bUp ? "Up" : "Down") +
                    TextCell(SkillText(m_title, c.iMinigame, c.sSublevel)) + "</tr>";
        return out + Table("levels", {"Day", "Minigame", "Change", "New level"}, rows) + "\n";
    }

    std::string Badges() const
    {
        std::string out = "<h3>Badges</h3>\n";
        std::string rows;
        int earned = 0;
        for (int b = 0; b < kBadges; ++b) {
            const BadgeFigures& badge = m_p.badges[b];
            if (!badge.bEarned) continue;
            ++earned;
            rows += "<tr>" + TextCell(m_title.aBadgeNames[b]) +
                    TextCell(badge.earned.bPresent ? DayText(badge.earned.LocalDay()) : DayName(kUndated)) + "</tr>";
        }
        if (earned == 0) return out + "<p class=\"empty\">No badges yet.</p>\n";
        return out + "<p>" + Num(earned) + " of " + Num(kBadges) + " badges earned.</p>\n" +
               Table("badges", {"Badge", "Earned on"}, rows) + "\n";
    }

    std::string Journeys() const
    {
        std::string out = "<h3>Journeys</h3>\n";
        if (!m_p.bGameSave) return out + "<p class=\"empty\">No journey saved yet.</p>\n";
        BarChart chart = Chart("journeys", "Waypoints reached in each journey", "#e9f6f4");
        chart.dMax = kWaypoints;
        ChartSeries waypoints{"Waypoints reached", kJourneyColour, {}};
        std::string rows;
        int completed = 0;
        for (int j = 0; j < kJourneys; ++j) {
            const JourneyFigures& f = m_p.journeys[j];
            const char* state = f.bCompleted  ? "Completed"
                                : f.bStarted  ? "Under way"
                                : f.bUnlocked ? "Not started"
                                              : "Not open yet";
            if (f.bCompleted) ++completed;
            rows += "<tr>" + TextCell(m_title.aJourneyNames[j]) + TextCell(state) +
                    TextCell(Num(f.iWaypoints) + " of " + Num(kWaypoints)) + "</tr>";
            chart.lLabels.push_back(m_title.aJourneyNames[j]);
            waypoints.lValues.push_back(f.iWaypoints);
        }
        chart.lSeries.push_back(waypoints);
        const std::string table = Table("journeys", {"Journey", "State", "Waypoints reached"}, rows);
        return out + "<p>" + Num(completed) + " of " + Num(kJourneys) + " journeys completed.</p>\n" +
               Figure(ChartSvg(chart), table);
    }

    // A chart of this player's; p_szName makes its id, p_szBackground tells it
    // apart on the page.
    BarChart Chart(const char* p_szName, const char* p_szTitle, const char* p_szBackground) const
    {
        BarChart chart;
        chart.sId = m_sId + "-" + p_szName + "-chart";
        chart.sTitle = p_szTitle;
        chart.szBackground = p_szBackground;
        return chart;
    }

    // A table of this player's: p_szName is its class (its tint) and makes
    // its id; p_sFoot, the rows of its foot, if any.
    std::string Table(const char* p_szName, const std::vector<const char*>& p_lHead, const std::string& p_sRows,
                      const std::string& p_sFoot = "") const
    {
        return "<table class=\"" + std::string(p_szName) + "\" id=\"" + m_sId + "-" + p_szName + "\">" + Head(p_lHead) +
               "<tbody>" + p_sRows + "</tbody>" + (p_sFoot.empty() ? "" : "<tfoot>" + p_sFoot + "</tfoot>") +
               "</table>";
    }

    static void Add(QuestionCounts& p_rAll, const QuestionCounts& p_q)
    {
        p_rAll.iFirstTry += p_q.iFirstTry;
        p_rAll.iAfterWrong += p_q.iAfterWrong;
        p_rAll.iGivenUp += p_q.iGivenUp;
        p_rAll.iHints += p_q.iHints;
    }

    static std::string CountsRow(const std::string& p_sName, const QuestionCounts& p_q)
    {
        return "<tr>" + TextCell(p_sName) + CountCells(p_q) + "</tr>";
    }

    // A minigame's row: its name, its visits and its question count.
    static std::string GameRow(const std::string& p_sName, int p_iVisits, const QuestionCounts& p_q)
    {
        return "<tr>" + TextCell(p_sName) + NumberCell(p_iVisits) + CountCells(p_q) + "</tr>";
    }

    const TitleInfo& m_title;
    const PlayerReport& m_p;
    std::string m_sId;
};

const char kHowToRead[] =
    "<h2>How to read this report</h2><dl>"
    "<dt>Time played</dt><dd>From each start of the game to its close, on the day it was played (a sitting past "
    "midnight counts on both days). The game records this while the player has a profile.</dd>"
    "<dt>Right at the first answer</dt><dd>Questions answered right at once.</dd>"
    "<dt>Right after a wrong answer</dt><dd>Questions answered right after one or more wrong answers.</dd>"
    "<dt>Given up</dt><dd>Questions that ended without a right answer: the minigame moved on after its wrong "
    "answers, or it was left in the middle of the question.</dd>"
    "<dt>Skill and level</dt><dd>Each math minigame follows its own list of levels; the game moves the child a level "
    "up after a run of right answers and a level down after a run of wrong ones.</dd></dl>\n";

}  // namespace

std::string ReportPage(const Report& p_report)
{
    const std::string heading = p_report.title.sTitleName + ": what your child learned";
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        Escape(heading) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + Escape(heading) +
        "</h1>\n<p class=\"made\">Made " + (p_report.sMadeAt.empty() ? std::string() : Escape(p_report.sMadeAt) + " ") +
        "from the players' folders in <code>" + Escape(p_report.sPlayersDir) + "</code>.</p>\n";
    if (!p_report.title.lProblems.empty()) {
        out += "<div class=\"problems\" id=\"title-problems\"><ul>";
        for (const std::string& problem : p_report.title.lProblems) out += "<li>" + Escape(problem) + "</li>";
        out += "</ul></div>\n";
    }
    if (!p_report.bPlayersDirFound) {
        out +=
            "<p class=\"empty\" id=\"no-players\">There is no players' folder here yet: nobody has played on this "
            "computer, or the progress is kept in another folder (give it with --player-data).</p>\n";
    } else if (p_report.players.empty()) {
        out +=
            "<p class=\"empty\" id=\"no-players\">Nobody has played yet: the players' folder holds no "
            "player.</p>\n";
    }
    for (const PlayerReport& player : p_report.players) out += PlayerPage(p_report, player).Write();
    out += kHowToRead;
    return out + "</body>\n</html>\n";
}

}  // namespace zoqreport
