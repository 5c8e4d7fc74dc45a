/*
 * Turns a filled Report into the text of one HTML page, reading the model and changing nothing in
 * it. ReportPage writes the head, the boxes on the title and the players' folder, then one section
 * per player through a short-lived PlayerPage, and last the reading guide. Within a section each
 * part builds its table rows as strings, gathers chart values in the same loop where it has a
 * chart, and hands both to the helpers of ReportParts. Helpers here that return words give plain
 * text, which is escaped once, where it is joined to the markup.
 */
#include "ReportPage.h"

#include <algorithm>
#include <cstdio>

#include "Players.h"
#include "ReportParts.h"

namespace zoqreport {

namespace {

// The page's look: its text at kTextPx; every table and chart in a tint of
// its own. On a narrow screen (a phone) each table row becomes a card of
// named values, so no table runs past the edge, and a chart wider than the
// screen scrolls sideways in its box at its own size. A player's heading
// breaks a long name without blanks (twenty W's) inside the page rather
// than running past a phone's edge.
const char kStyle[] =
    "body{font-family:'DejaVu Sans',Verdana,sans-serif;font-size:16px;margin:24px;color:#222;background:#fff;"
    "max-width:1200px}"
    "h1{font-size:26px;margin-bottom:4px}h2{font-size:22px;border-bottom:2px solid #888;padding-top:12px;"
    "overflow-wrap:anywhere}"
    "h3{font-size:18px;margin:22px 0 6px}p.made{color:#555;margin-top:0}code{overflow-wrap:anywhere}"
    ".figure{display:flex;flex-wrap:wrap;gap:24px;align-items:flex-start}"
    ".chart-box{max-width:100%;overflow-x:auto;min-width:0}.chart{display:block}"
    "table{border-collapse:collapse;font-size:16px}th,td{border:1px solid #bbb;padding:4px 8px;text-align:left;"
    "overflow-wrap:break-word}"
    "td.n{text-align:right}tfoot td{font-weight:bold}tr.gap td,tr.none td{color:#666;font-style:italic;"
    "background:#f2f2f2}"
    "table.summary th{background:#d9e8d3}table.week th{background:#d6e6f7}table.days th{background:#d5efdd}"
    "table.games th{background:#f6e7c6}"
    "table.skills th{background:#e6d9f2}table.levels th{background:#dcdcef}table.badges th{background:#f6d9e1}"
    "table.journeys th{background:#cfeeea}"
    ".problems{border:2px solid #c0504d;background:#fdf0ef;padding:4px 14px;margin:12px 0}"
    ".notes{border:2px solid #e6a23c;background:#fdf6e9;padding:4px 14px;margin:12px 0}"
    ".empty{font-style:italic;color:#555}dt{font-weight:bold;margin-top:6px}"
    "@media (max-width:640px){body{margin:10px}"
    "table,thead,tbody,tfoot,tr,td{display:block}table{width:100%}thead{display:none}"
    "tr{border:1px solid #bbb;margin:0 0 8px;padding:4px 8px}td{border:none;padding:2px 0;text-align:left}"
    "td.n{text-align:left}td[data-label]::before{content:attr(data-label) \": \";font-weight:bold}"
    "td:first-child{font-weight:bold}td:first-child::before{content:none}}";

// How many skipped entries of the players' folder are named (all counted).
const size_t kNamedSkipped = 50;

// The grade by the name the players' screens give it; without a profile
// there is none, and the page says why.
std::string GradeText(const PlayerReport& p_player)
{
    // Returns before the profile's fields are read, so the suffix marks a missing profile and not
    // merely a missing grade.
    if (!p_player.bProfile) return std::string(zoqhost::GradeName(zoqhost::kNoGrade)) + " (no profile)";
    // A profile whose grade is not known gets the same grade name as no profile, but without the
    // suffix.
    return zoqhost::GradeName(p_player.profile.bGradeKnown ? p_player.profile.iGrade : zoqhost::kNoGrade);
}

// The name the player was given, or "Player <folder>".
std::string PlayerName(const PlayerReport& p_player)
{
    // Only the name is tested, not bProfile, so a profile that was read but holds an empty name
    // also falls back: folder "007" gives "Player 007".
    return p_player.profile.sName.empty() ? "Player " + p_player.sFolder : p_player.profile.sName;
}

// The name of a sublevel as the child sees it: the skill and the level.
std::string SkillText(const TitleInfo& p_title, int p_iMinigame, const std::string& p_sSublevel)
{
    // Only the math minigames have a list. The flight (4) and kNoMinigame (-1) would index outside
    // aLists, so they go straight to the plain level text.
    if (p_iMinigame >= 0 && p_iMinigame < kMathMinigames) {
        const TitleInfo::List& list = p_title.aLists[p_iMinigame];
        // The two lists are read with one index, so lSkills must be as long as lSublevels. A skill
        // whose text equals the sublevel's own name is passed over, since the result would say the
        // same thing twice.
        for (size_t i = 0; i < list.lSublevels.size(); ++i)
            if (list.lSublevels[i] == p_sSublevel && list.lSkills[i] != p_sSublevel)
                return list.lSkills[i] + ", level " + p_sSublevel;
    }
    // Also reached when the title's list is empty or does not hold this sublevel, so a change in
    // the log still gets a readable name.
    return "level " + p_sSublevel;
}

std::string MinigameName(const TitleInfo& p_title, int p_iMinigame)
{
    // History entries can carry kNoMinigame, which is -1 and must not reach the array.
    return p_iMinigame >= 0 && p_iMinigame < kMinigames ? p_title.aMinigameNames[p_iMinigame] : "Not known";
}

// A clock note in words.
std::string ClockNoteText(const ClockNote& p_note)
{
    // The sign of iSeconds alone tells the two kinds of note apart: below zero the clock went back
    // and the gap counted for nothing.
    if (p_note.iSeconds < 0)
        return "On " + StampText(p_note.from) + " the clock went back by " + SpanText(p_note.iSeconds) +
               " (the next record is dated " + StampText(p_note.to) + "): the time between was not counted.";
    // Any other note is a gap past the limit. With the limit at 300 seconds, a silence of 7200
    // seconds is told in full here but added only 300 to the time played.
    return "From " + StampText(p_note.from) + " to " + StampText(p_note.to) + " no record was written for " +
           SpanText(p_note.iSeconds) + " (the clock was set forward, or the game was left open): counted as " +
           DurationText(kMostSecondsBetweenRecords) + ".";
}

// Writes the section of one player. Write sets the order of the parts, and each private method
// returns the finished markup of its part, or an empty string where a box has nothing to say. All
// methods are const and share only the model and the id prefix, so a part can be moved or left out
// without touching the others.
class PlayerPage {
public:
    // The prefix keeps the folder's name as written, so folders "7" and "007" get different ids,
    // p7 and p007. The report and the player are kept by reference and must outlive this object.
    PlayerPage(const Report& p_report, const PlayerReport& p_player)
        : m_report(p_report), m_title(p_report.title), m_p(p_player), m_writer("p" + p_player.sFolder)
    {
    }

    std::string Write() const
    {
        // The folder goes into the id as it is, which relies on its being a whole number; the name
        // is free text and needs Escape.
        std::string out =
            "<section class=\"player\" id=\"player-" + m_p.sFolder + "\">\n<h2>" + Escape(PlayerName(m_p)) + "</h2>\n";
        out += "<p>School grade: " + Escape(GradeText(m_p)) + ".";
        // Without a dated day the result is kUndated, and the sentence is left out rather than
        // naming a day nobody played.
        const int64_t last = LastDayPlayed(m_p.log);
        if (last != kUndated) out += " Last played on " + DayText(last) + ".";
        // Both boxes come before the test for play, so a player whose files all failed still gets
        // the reasons on the page.
        out += "</p>\n" + Problems() + Notes();
        // The section ends here for a player without play, so no empty tables or charts follow.
        // The words depend on lProblems: "see above" points at the box that Problems has just
        // written.
        if (!m_p.HasPlay())
            return out + "<p class=\"empty\">" +
                   (m_p.lProblems.empty() ? "No play recorded yet." : "No play could be read (see above).") +
                   "</p>\n</section>\n";
        // RecentPart alone needs the day of the report, because its week and month end on that
        // day; the other parts cover the whole record.
        out += RecentPart(m_p, m_report.iToday, m_writer) + DaysPart(m_p, m_writer) + Games() + Skills() + Levels() +
               Badges() + Journeys();
        return out + "</section>\n";
    }

private:
    std::string Problems() const
    {
        const LogFigures& log = m_p.log;
        // Damaged log lines are counted apart from lProblems, so either one is enough to open the
        // box.
        if (m_p.lProblems.empty() && log.uDamaged == 0) return "";
        std::string out =
            "<div class=\"problems\" id=\"" + m_writer.Id() + "-problems\"><h3>What could not be read</h3><ul>";
        for (const std::string& problem : m_p.lProblems) out += "<li>" + Escape(problem) + "</li>";
        if (log.uDamaged > 0) {
            // The counters are unsigned 64-bit and Num takes a long long, hence the casts here and
            // below.
            out += "<li>activity.log: " + Num(static_cast<long long>(log.uDamaged)) +
                   (log.uDamaged == 1 ? " line" : " lines") + " could not be read:<ul>";
            // Only the first damaged lines are kept, while uDamaged counts them all. Reason and
            // text are escaped because the text is raw bytes of the file.
            for (const DamagedLine& d : log.damaged)
                out += "<li>line " + Num(static_cast<long long>(d.uLine)) + ": " + Escape(d.sReason) + " (<code>" +
                       Escape(d.sText) + "</code>)</li>";
            // With 12 damaged lines and 5 kept this adds "and 7 more". The test also keeps the
            // unsigned subtraction from wrapping round.
            if (log.uDamaged > log.damaged.size())
                out += "<li>and " + Num(static_cast<long long>(log.uDamaged - log.damaged.size())) + " more</li>";
            out += "</ul></li>";
        }
        return out + "</ul><p>Everything else is reported below.</p></div>\n";
    }

    // What was counted otherwise than as it was dated: copies of records, and
    // the clock's jumps and long silences.
    std::string Notes() const
    {
        const LogFigures& log = m_p.log;
        // Tests the counter and not the list, so the box appears for every counted note, whether
        // or not it was kept by name.
        if (log.uRepeated == 0 && log.uClockNotes == 0) return "";
        std::string out =
            "<div class=\"notes\" id=\"" + m_writer.Id() + "-notes\"><h3>How the log was counted</h3><ul>";
        if (log.uRepeated > 0)
            out += "<li>activity.log holds " + Num(static_cast<long long>(log.uRepeated)) +
                   (log.uRepeated == 1 ? " record" : " records") +
                   " a second time (the same run, second and record, as when a line is written twice or a copy of "
                   "the log is added to it again): each was counted once.</li>";
        // ClockNoteText gives plain words, so escaping is done here.
        for (const ClockNote& note : log.clockNotes) out += "<li>" + Escape(ClockNoteText(note)) + "</li>";
        // Same rule as for damaged lines: the list holds the first notes, the counter all of them.
        if (log.uClockNotes > log.clockNotes.size())
            out += "<li>and " + Num(static_cast<long long>(log.uClockNotes - log.clockNotes.size())) +
                   " more such times.</li>";
        return out + "</ul></div>\n";
    }

    // "Times played": the finished plays the permanent save counts.
    std::string PlaysText(int p_iMinigame) const
    {
        // Must come first: aPlays has four entries, and kFlight is 4, one past its end.
        if (p_iMinigame == kFlight) return "not counted";
        // A dash means that there was no save to count from, which a 0 would hide.
        if (!m_p.bPermanentSave) return "-";
        const int plays = m_p.aPlays[p_iMinigame];
        // The saved count stops at 10, so 10 may stand for any larger number: 9 is shown as "9",
        // 10 as "10 or more".
        return plays >= kMostPlaysCounted ? Num(kMostPlaysCounted) + " or more" : Num(plays);
    }

    // One pass over the minigames fills the table rows, the totals and both charts, so all of them
    // show the same figures in the same order.
    std::string Games() const
    {
        std::string out = "<h3>Questions by minigame</h3>\n";
        BarChart chart = m_writer.Chart("games", "Questions answered by minigame", "Questions", "#fbf6ea");
        BarChart hints = m_writer.Chart("hints", "Hints asked by minigame", "Hints asked", "#fbeef4");
        ChartSeries hinted{"Hints asked", kHintColour, {}};
        QuestionSeries series;
        std::string rows;
        QuestionCounts all;
        int plays = 0;
        bool capped = false;
        for (int m = 0; m < kMinigames; ++m) {
            const QuestionCounts& q = m_p.log.perMinigame[m];
            // The flight gets a row as well, where PlaysText puts words in place of a number.
            rows += GameRow(MinigameName(m_title, m), PlaysText(m), q);
            AddCounts(all, q);
            // Besides keeping the flight off the charts, this stops the lines below from reading
            // past the end of aPlays. Its counts have already gone into the totals.
            if (m == kFlight) continue;  // the flight asks no questions
            plays += m_p.aPlays[m];
            // One capped minigame makes the whole sum a lower bound: plays of 10, 3, 0 and 2 give
            // "15 or more".
            capped = capped || m_p.aPlays[m] >= kMostPlaysCounted;
            // Labels and values are matched by position, so each label pushed here needs exactly
            // one value in each series of its chart.
            chart.lLabels.push_back(MinigameName(m_title, m));
            hints.lLabels.push_back(MinigameName(m_title, m));
            series.Push(q);
            hinted.lValues.push_back(q.iHints);
        }
        const QuestionCounts& other = m_p.log.unattributed;
        // Answers tied to no minigame get a row only when there are some. They count in the totals
        // but not in the charts, so the total row can exceed the sum of the bars.
        if (other.Questions() > 0 || other.iHints > 0) {
            rows += GameRow("Not known", "-", other);
            AddCounts(all, other);
        }
        // Both charts get their series only now, after the loop has put in the values.
        chart.lSeries = series.All();
        hints.lSeries.push_back(hinted);
        const std::string total = !m_p.bPermanentSave ? "-" : Num(plays) + (capped ? " or more" : "");
        const std::string table = m_writer.Table("games", CountsHead({"Minigame", "Times played"}), rows,
                                                 GameRow("All minigames", total, all));
        // An empty string stands for a chart with nothing to show, and Figure leaves it out; the
        // table is written in either case.
        return out + Figure({all.Questions() > 0 ? ChartSvg(chart) : "", all.iHints > 0 ? ChartSvg(hints) : ""}, table);
    }

    // Joins three sources by minigame number: the level now from the curriculum status, the names
    // from the title's lists, and the ups and downs from the log's history.
    std::string Skills() const
    {
        std::string out = "<h3>Skills</h3>\n";
        std::vector<LevelRow> chart;
        std::string rows;
        bool started = false;
        for (int m = 0; m < kMathMinigames; ++m) {
            const curric::Status::List& saved = m_p.curric.aLists[m];
            const TitleInfo::List& list = m_title.aLists[m];
            const int count = static_cast<int>(list.lSublevels.size());
            int ups = 0;
            int downs = 0;
            // A change with kNoMinigame matches no list, so it is missing from these counts
            // although Levels still shows it.
            for (const LevelChange& c : m_p.log.history)
                if (c.iMinigame == m) ++(c.bUp ? ups : downs);
            std::string now = "not started yet";
            std::string level = "";
            // Starts as a list not yet begun: level 0 of the list's length. The branches below
            // overwrite only what they know.
            LevelRow row{MinigameName(m_title, m), "not started yet", 0, count};
            // The saved number is checked against the title's list before it is used as an index.
            // It counts from 0 and the page from 1, so 4 in a list of 12 reads "5 of 12".
            if (saved.bSublevel && saved.iSublevel >= 0 && saved.iSublevel < count) {
                now = list.lSkills[static_cast<size_t>(saved.iSublevel)];
                level = list.lSublevels[static_cast<size_t>(saved.iSublevel)] + " (" + Num(saved.iSublevel + 1) +
                        " of " + Num(count) + ")";
                row.iLevel = saved.iSublevel + 1;
                row.sValue = "level " + Num(row.iLevel) + " of " + Num(count);
                started = true;
            } else if (saved.bSublevel) {
                // Something is saved but does not fit the list, as when the title's list is empty.
                // The row then keeps level 0 and does not by itself cause a chart to be drawn.
                now = "not known";
                row.sValue = "not known";
            }
            rows += "<tr>" + TextCell(MinigameName(m_title, m)) + TextCell(now) + TextCell(level) + NumberCell(ups) +
                    NumberCell(downs) + "</tr>";
            chart.push_back(row);
        }
        const std::string table =
            m_writer.Table("skills", {"Minigame", "Skill now", "Level", "Levels up", "Levels down"}, rows);
        // Drawn once at least one list has a level that could be placed; the other lists then
        // appear in it with their "not started yet" or "not known".
        const std::string svg = started ? LevelChartSvg(m_writer.Id() + "-skills-chart", "Level reached in each list",
                                                        "#f5effa", kLevelColour, chart)
                                        : "";
        return out + Figure({svg}, table);
    }

    std::string Levels() const
    {
        std::string out = "<h3>Changes of level</h3>\n";
        if (m_p.log.history.empty()) return out + "<p class=\"empty\">No change of level yet.</p>\n";
        std::string rows;
        // Rows follow the order of the history as it is held; nothing is sorted here. A change
        // without a stamp still gets a row, with the words for an undated day.
        for (const LevelChange& c : m_p.log.history)
            rows += "<tr>" + TextCell(c.stamp.bPresent ? DayText(c.stamp.LocalDay()) : DayName(kUndated)) +
                    TextCell(MinigameName(m_title, c.iMinigame)) + TextCell(c.bUp ? "Up" : "Down") +
                    TextCell(SkillText(m_title, c.iMinigame, c.sSublevel)) + "</tr>";
        return out + m_writer.Table("levels", {"Day", "Minigame", "Change", "New level"}, rows) + "\n";
    }

    std::string Badges() const
    {
        std::string out = "<h3>Badges</h3>\n";
        std::string rows;
        int earned = 0;
        for (int b = 0; b < kBadges; ++b) {
            const BadgeFigures& badge = m_p.badges[b];
            // Badges not yet earned get no row; they show only in the "of 25" of the sentence
            // above the table.
            if (!badge.bEarned) continue;
            ++earned;
            // A badge can be earned without a kept date, so the stamp is tested before its day is
            // asked for.
            rows += "<tr>" + TextCell(m_title.aBadgeNames[b]) +
                    TextCell(badge.earned.bPresent ? DayText(badge.earned.LocalDay()) : DayName(kUndated)) + "</tr>";
        }
        if (earned == 0) return out + "<p class=\"empty\">No badges yet.</p>\n";
        return out + "<p>" + Num(earned) + " of " + Num(kBadges) + " badges earned.</p>\n" +
               m_writer.Table("badges", {"Badge", "Earned on"}, rows) + "\n";
    }

    std::string Journeys() const
    {
        std::string out = "<h3>Journeys</h3>\n";
        // Without a game save the figures hold only their defaults, which would read as six
        // journeys not open yet.
        if (!m_p.bGameSave) return out + "<p class=\"empty\">No journey saved yet.</p>\n";
        BarChart chart = m_writer.Chart("journeys", "Waypoints reached in each journey", "Waypoints", "#e9f6f4");
        // Gives the chart the same bound as the table's "of 4", instead of the highest value
        // reached so far.
        chart.dMax = kWaypoints;
        ChartSeries waypoints{"Waypoints reached", kJourneyColour, {}};
        std::string rows;
        int completed = 0;
        for (int j = 0; j < kJourneys; ++j) {
            const JourneyFigures& f = m_p.journeys[j];
            // The flags can be set together, so the furthest state is tested first: a journey both
            // unlocked and started reads "Under way".
            const char* state = f.bCompleted  ? "Completed"
                                : f.bStarted  ? "Under way"
                                : f.bUnlocked ? "Not started"
                                              : "Not open yet";
            // Goes by the flag alone; reaching all four waypoints does not count as completed
            // here.
            if (f.bCompleted) ++completed;
            rows += "<tr>" + TextCell(m_title.aJourneyNames[j]) + TextCell(state) +
                    TextCell(Num(f.iWaypoints) + " of " + Num(kWaypoints)) + "</tr>";
            chart.lLabels.push_back(m_title.aJourneyNames[j]);
            waypoints.lValues.push_back(f.iWaypoints);
        }
        chart.lSeries.push_back(waypoints);
        const std::string table = m_writer.Table("journeys", {"Journey", "State", "Waypoints reached"}, rows);
        return out + "<p>" + Num(completed) + " of " + Num(kJourneys) + " journeys completed.</p>\n" +
               Figure({ChartSvg(chart)}, table);
    }

    // A minigame's row: its name, its plays and its question count.
    static std::string GameRow(const std::string& p_sName, const std::string& p_sPlays, const QuestionCounts& p_q)
    {
        // The plays come as text because they may be "-", "not counted" or "10 or more", so the
        // cell is built by hand with the class that NumberCell uses. The total row is built here
        // too, which keeps its columns in line with the others.
        return "<tr>" + TextCell(p_sName) + "<td class=\"n\">" + Escape(p_sPlays) + "</td>" + CountCells(p_q) + "</tr>";
    }

    const Report& m_report;
    const TitleInfo& m_title;
    const PlayerReport& m_p;
    PartWriter m_writer;
};

std::string HowToRead()
{
    // Taken from the constant that the clock notes use, so the guide and the notes name the same
    // limit.
    const std::string cap = DurationText(kMostSecondsBetweenRecords);
    // The "up to 10" in this text is written out and not taken from kMostPlaysCounted, so the two
    // must be changed together.
    return "<h2>How to read this report</h2><dl>"
           "<dt>Time played</dt><dd>The game writes a record at each answer, hint, change of level and start and "
           "end of a minigame or flight. A sitting, from the start of the game to its close, counts the time "
           "from each of its records to the next, on the day it was played, each gap at most " +
           cap +
           " (what a question, a flight, or the menus and cut-scenes between two minigames take at most without a "
           "record): a game left open, or a clock set forward, adds no more than that, and a clock set back takes "
           "nothing away. Each such time is named at the top of the player's part. The game records the starts "
           "and closes while the player has a profile.</dd>"
           "<dt>Times played</dt><dd>The plays of each minigame that the game counts in its saves: each finished "
           "visit, up to 10 (the count stops there). Flights are not counted.</dd>"
           "<dt>Right at the first answer</dt><dd>Questions answered right at once; the share is theirs among all "
           "the questions.</dd>"
           "<dt>Right after a wrong answer</dt><dd>Questions answered right after one or more wrong answers.</dd>"
           "<dt>Given up</dt><dd>Questions that ended without a right answer: the minigame moved on after its wrong "
           "answers, or it was left in the middle of the question.</dd>"
           "<dt>Skill and level</dt><dd>Each math minigame follows its own list of levels (the lists are of "
           "different lengths, so each is drawn on its own scale); the game moves the child a level up after a "
           "run of right answers and a level down after a run of wrong ones.</dd>"
           "<dt>Files that cannot be read</dt><dd>Each is named at the top of its player's part, with what is "
           "missing from the report because of it; a file is read only when it is a regular file of a size the "
           "game could have written.</dd></dl>\n";
}

}  // namespace

std::string ReportPage(const Report& p_report)
{
    // Kept as plain text, since it is used twice below and escaped at each place.
    const std::string heading = p_report.title.sTitleName + ": what your child learned";
    // The style is the page's own constant and goes in as it is. When sMadeAt is empty, its
    // trailing blank goes too, and the line reads "Made from the players' folders".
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
    if (!p_report.skipped.empty()) {
        out += "<div class=\"notes\" id=\"skipped\"><p>Not read as a player's folder:</p><ul>";
        // Stops at the shorter of the list and the limit: of 53 entries, 50 are named and the line
        // below says "and 3 more".
        for (size_t i = 0; i < p_report.skipped.size() && i < kNamedSkipped; ++i)
            out += "<li><code>" + Escape(p_report.skipped[i].sName) + "</code>: " + Escape(p_report.skipped[i].sWhy) +
                   "</li>";
        if (p_report.skipped.size() > kNamedSkipped)
            out += "<li>and " + Num(static_cast<long long>(p_report.skipped.size() - kNamedSkipped)) + " more</li>";
        out += "</ul></div>\n";
    }
    // At most one of these three messages is written, so they can share one id. The problem is
    // tested first, because a folder that is there but cannot be read must not be reported as
    // missing or empty.
    if (!p_report.sPlayersDirProblem.empty()) {
        out += "<div class=\"problems\" id=\"no-players\"><p>The players' folder cannot be read (" +
               Escape(p_report.sPlayersDirProblem) + "): nothing of the players' can be shown.</p></div>\n";
    } else if (!p_report.bPlayersDirFound) {
        out +=
            "<p class=\"empty\" id=\"no-players\">There is no players' folder here yet: nobody has played on this "
            "computer, or the progress is kept in another folder (give it with --player-data).</p>\n";
    } else if (p_report.players.empty()) {
        out +=
            "<p class=\"empty\" id=\"no-players\">Nobody has played yet: the players' folder holds no "
            "player.</p>\n";
    }
    // Runs zero times when there are no players, so the message above is then followed directly by
    // the reading guide.
    for (const PlayerReport& player : p_report.players) out += PlayerPage(p_report, player).Write();
    out += HowToRead();
    return out + "</body>\n</html>\n";
}

}  // namespace zoqreport
