// The rules by which the progress report counts the activity log: time played
// from the gaps between a sitting's records (split at midnight, each at most
// 5 minutes, none back in time, up to the last record of a run that never
// closed), copies of records counted once, how each minigame's questions end,
// and which minigame an answer or a change of level belongs to.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ReportTally.h"
#include "StandIn.h"

namespace learntest {
namespace {

using zoqreport::LogFigures;
using zoqreport::QuestionCounts;

// The figures of a log given as its text.
LogFigures TallyOf(const std::string& p_sLog)
{
    char path[] = "/tmp/zoq_tally_XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    std::ofstream(path, std::ios::binary) << p_sLog;
    zoqreport::TitleInfo title;  // the sample title's list sizes
    const int counts[] = {12, 11, 11, 7};
    for (int m = 0; m < 4; ++m) title.aLists[m].lSublevels.assign(static_cast<size_t>(counts[m]), "x");
    LogFigures figures;
    zoqreport::LogTally tally(title, figures);
    EXPECT_TRUE(standin::ReadActivityLog(path, tally));
    tally.Finish();
    std::remove(path);
    close(fd);
    return figures;
}

std::string Line(const char* p_szStamp, int p_iSession, const std::string& p_sRecord)
{
    return std::string(p_szStamp) + " session=" + std::to_string(p_iSession) + " " + p_sRecord + "\n";
}

std::string Answer(bool p_bRight, int p_iQuestion, const char* p_szText = "")
{
    return std::string(p_bRight ? "CorrectAnswer" : "WrongAnswer") + " question=" + std::to_string(p_iQuestion) +
           " text=\"" + p_szText + "\" answer=\"\"";
}

const char kStart[] = "TitleStart product=1 part=\"p\" version=\"v\" mode=1";

// The local day of a date, for the expected values.
int64_t DayOf(const char* p_szDate)
{
    standin::Stamp s;
    EXPECT_TRUE(standin::ParseStamp((std::string(p_szDate) + "T00:00:00+00:00").c_str(), 25, s)) << p_szDate;
    return s.LocalDay();
}

TEST(ReportTallyTest, TimePlayedPerDayFromTheGapsBetweenASittingsRecords)
{
    // Day 0 is 1 January 1970; the days are the dates the stamps give.
    const std::string log =
        // 23:50 to 00:10 the next day, a record every 4 min: 10 min on day 0
        // (the gap from 23:58 split at midnight), 10 min on day 1.
        Line("1970-01-01T23:50:00+00:00", 1, kStart) + Line("1970-01-01T23:54:00+00:00", 1, "ActivityPause") +
        Line("1970-01-01T23:58:00+00:00", 1, "ActivityUnpause") +
        Line("1970-01-02T00:02:00+00:00", 1, "ActivityPause") +
        Line("1970-01-02T00:06:00+00:00", 1, "ActivityUnpause") +
        Line("1970-01-02T00:10:00+00:00", 1, "TitleExit reason=0") +
        // A run that never closed counts to its last record: 5 min, the most
        // a gap counts.
        Line("1970-01-02T08:00:00+00:00", 2, kStart) + Line("1970-01-02T08:05:00+00:00", 2, "ActivityPause") +
        // Another offset: the day is the date as stamped; 90 min without a
        // record count 5 min.
        Line("1970-01-02T22:00:00-05:00", 3, kStart) + Line("1970-01-02T23:30:00-05:00", 3, "TitleExit reason=0") +
        // Records outside a sitting, and without a stamp, count no time.
        Line("1970-01-02T23:40:00-05:00", 3, "ActivityPause") +
        Line("1970-01-02T23:44:00-05:00", 3, "ActivityUnpause") + std::string(kStart) + "\nTitleExit reason=0\n";
    const LogFigures f = TallyOf(log);
    ASSERT_EQ(3u, f.days.size());
    EXPECT_EQ(1, f.days.at(zoqreport::kUndated).iSittings);
    EXPECT_EQ(0, f.days.at(zoqreport::kUndated).iSecondsPlayed);
    EXPECT_EQ(600, f.days.at(0).iSecondsPlayed);
    EXPECT_EQ(1, f.days.at(0).iSittings);
    EXPECT_EQ(600 + 300 + 300, f.days.at(1).iSecondsPlayed);
    EXPECT_EQ(2, f.days.at(1).iSittings);
    ASSERT_EQ(1u, f.uClockNotes);
    EXPECT_EQ(5400, f.clockNotes[0].iSeconds);
}

TEST(ReportTallyTest, AClockThatJumpsInASittingCountsNoMoreThanItsGaps)
{
    struct Case {
        const char* szName;
        std::vector<std::pair<const char*, std::string>> lRecords;  // one run
        std::map<int64_t, int64_t> seconds;                         // by day
        std::vector<int64_t> lNotes;                                // the jumps, in seconds
        int iQuestions;
    };
    const std::string right = Answer(true, 1);
    const Case cases[] = {
        {"set forward 25 years",
         {{"2001-03-03T10:00:00+01:00", kStart},
          {"2001-03-03T10:01:00+01:00", right},
          {"2001-03-03T10:02:00+01:00", right},
          {"2026-05-05T10:03:00+02:00", right},
          {"2026-05-05T10:04:00+02:00", right},
          {"2026-05-05T10:05:00+02:00", "TitleExit reason=0"}},
         {{DayOf("2001-03-03"), 60 + 60 + 300}, {DayOf("2026-05-05"), 60 + 60}},
         // 08:03 UTC on the one day after 09:02 UTC on the other.
         {(DayOf("2026-05-05") - DayOf("2001-03-03")) * 86400 + 60 - 3600},
         4},
        {"put back an hour",
         {{"1970-01-05T10:00:00+00:00", kStart},
          {"1970-01-05T10:05:00+00:00", right},
          {"1970-01-05T09:06:00+00:00", right},
          {"1970-01-05T09:10:00+00:00", "TitleExit reason=0"}},
         {{4, 300 + 240}},
         {-59 * 60},
         2},
        {"year 0 to year 9999",
         {{"0000-01-01T00:00:00+00:00", kStart}, {"9999-12-31T23:59:59+00:00", "TitleExit reason=0"}},
         {{DayOf("0000-01-01"), 300}},
         {(DayOf("9999-12-31") - DayOf("0000-01-01")) * 86400 + 86399},
         0},
    };
    for (const Case& c : cases) {
        std::string log;
        for (const auto& r : c.lRecords) log += Line(r.first, 7, r.second);
        const LogFigures f = TallyOf(log);
        std::map<int64_t, int64_t> seconds;
        for (const auto& d : f.days)
            if (d.second.iSecondsPlayed > 0) seconds[d.first] = d.second.iSecondsPlayed;
        EXPECT_EQ(c.seconds, seconds) << c.szName;
        // Only the days the records hold.
        EXPECT_LE(f.days.size(), c.lRecords.size()) << c.szName;
        std::vector<int64_t> notes;
        for (const zoqreport::ClockNote& n : f.clockNotes) notes.push_back(n.iSeconds);
        EXPECT_EQ(c.lNotes, notes) << c.szName;
        EXPECT_EQ(c.iQuestions, f.perMinigame[0].Questions()) << c.szName;
    }
}

TEST(ReportTallyTest, ALogAddedToItselfIsCountedOnce)
{
    // Two runs; in the first, the same wrong answer twice in one second with a
    // hint between them (records alike in one second but not in a row are
    // not copies).
    const std::string once =
        Line("1970-01-01T10:00:00+00:00", 1, kStart) + Line("1970-01-01T10:00:10+00:00", 1, Answer(false, 3)) +
        Line("1970-01-01T10:00:10+00:00", 1, "HintRequest question=3 text=\"\"") +
        Line("1970-01-01T10:00:10+00:00", 1, Answer(false, 3)) + Line("1970-01-01T10:00:20+00:00", 1, Answer(true, 3)) +
        Line("1970-01-01T10:00:30+00:00", 1, "TitleExit reason=0") + Line("1970-01-02T10:00:00+00:00", 2, kStart) +
        Line("1970-01-02T10:01:00+00:00", 2, Answer(true, 3)) +
        Line("1970-01-02T10:02:00+00:00", 2, "TitleExit reason=0");
    struct Case {
        const char* szName;
        std::string sLog;
        uint64_t uRepeated;
    };
    const Case cases[] = {
        {"once", once, 0},
        {"added again whole", once + once, 9},
        {"its first run added again", once + once.substr(0, once.find("1970-01-02")), 6},
    };
    for (const Case& c : cases) {
        const LogFigures f = TallyOf(c.sLog);
        EXPECT_EQ(c.uRepeated, f.uRepeated) << c.szName;
        EXPECT_EQ(9u, f.uRecords) << c.szName;
        EXPECT_EQ(1, f.perMinigame[0].iAfterWrong) << c.szName;
        EXPECT_EQ(1, f.perMinigame[0].iFirstTry) << c.szName;
        EXPECT_EQ(30, f.days.at(0).iSecondsPlayed) << c.szName;
        EXPECT_EQ(120, f.days.at(1).iSecondsPlayed) << c.szName;
        EXPECT_EQ(1, f.days.at(0).iSittings) << c.szName;
    }
}

// A record written twice in a row (the same run, second and values, one line
// after the other) is one record written twice: counted once, and counted
// among the repeats the page names, alone or in a log added to itself.
TEST(ReportTallyTest, ARecordWrittenTwiceInARowIsCountedOnce)
{
    const std::string start = Line("1970-01-01T10:00:00+00:00", 1, kStart);
    const std::string wrong = Line("1970-01-01T10:00:10+00:00", 1, Answer(false, 3));
    const std::string right = Line("1970-01-01T10:00:20+00:00", 1, Answer(true, 3));
    const std::string exit = Line("1970-01-01T10:00:30+00:00", 1, "TitleExit reason=0");
    struct Case {
        const char* szName;
        std::string sLog;
        uint64_t uRepeated, uRecords;
        int iFirstTry, iAfterWrong, iSittings;
    };
    const Case cases[] = {
        {"none", start + wrong + right + exit, 0, 4, 0, 1, 1},
        {"a wrong answer", start + wrong + wrong + right + exit, 1, 4, 0, 1, 1},
        {"a right answer three times", start + right + right + right + exit, 2, 3, 1, 0, 1},
        {"the title's start", start + start + wrong + right + exit, 1, 4, 0, 1, 1},
        {"the title's exit", start + right + exit + exit, 1, 3, 1, 0, 1},
        // The copy's lines are each a repeat of the first copy's.
        {"a wrong answer, then the log added again",
         start + wrong + wrong + right + exit + start + wrong + wrong + right + exit, 6, 4, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const LogFigures f = TallyOf(c.sLog);
        EXPECT_EQ(c.uRepeated, f.uRepeated) << c.szName;
        EXPECT_EQ(c.uRecords, f.uRecords) << c.szName;
        EXPECT_EQ(c.iFirstTry, f.perMinigame[0].iFirstTry) << c.szName;
        EXPECT_EQ(c.iAfterWrong, f.perMinigame[0].iAfterWrong) << c.szName;
        EXPECT_EQ(0, f.perMinigame[0].iGivenUp) << c.szName;
        EXPECT_EQ(c.iSittings, f.days.at(0).iSittings) << c.szName;
        EXPECT_EQ(30, f.days.at(0).iSecondsPlayed) << c.szName;
    }
}

TEST(ReportTallyTest, HowEachMinigameEndsItsQuestions)
{
    struct Case {
        const char* szName;
        const char* szCode;
        int iQuestion;
        std::vector<std::pair<bool, const char*>> lAnswers;  // then the activity ends
        int iFirstTry, iAfterWrong, iGivenUp;
    };
    const bool R = true;
    const bool W = false;
    const Case cases[] = {
        {"scale: stays until right", "PFW", 3, {{R, ""}, {W, ""}, {W, ""}, {W, ""}, {W, ""}, {R, ""}}, 1, 1, 0},
        {"scale: left in the middle", "PFW", 3, {{W, ""}}, 0, 0, 1},
        {"spinner: moves on after three", "SRP", 29, {{W, ""}, {W, ""}, {W, ""}, {R, ""}}, 1, 0, 1},
        {"words: moves on after three", "WP", 41, {{W, ""}, {W, ""}, {R, ""}, {W, ""}, {W, ""}, {W, ""}}, 0, 1, 1},
        {"apples: word then fraction", "AOP", 15, {{R, "slider"}, {R, "Assess: slider=CA fraction=CA"}}, 1, 0, 0},
        {"apples: a wrong word",
         "AOP",
         15,
         {{W, "slider"}, {R, "slider"}, {W, "Assess: slider=WA fraction=CA"}},
         0,
         1,
         0},
        {"apples: a wrong fraction",
         "AOP",
         15,
         {{R, "slider"}, {W, "Assess: slider=CA fraction=WA"}, {W, "fraction"}, {R, "fraction"}},
         0,
         1,
         0},
        {"apples: the fourth wrong word",
         "AOP",
         15,
         {{W, "slider"}, {W, "slider"}, {W, "slider"}, {W, "slider"}},
         0,
         0,
         1},
        {"apples: left after the word", "AOP", 15, {{R, "slider"}}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        std::string log = Line("1970-01-01T10:00:00+00:00", 1,
                               std::string("ActivityStart code=\"") + c.szCode + "\" text=\"\" detail=\"x\"");
        // An answer a second, as the game logs each once its feedback has
        // played.
        int second = 5;
        for (const auto& a : c.lAnswers) {
            const std::string stamp =
                "1970-01-01T10:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + "+00:00";
            log += Line(stamp.c_str(), 1, Answer(a.first, c.iQuestion, a.second));
            ++second;
        }
        log += Line("1970-01-01T10:01:00+00:00", 1, "ActivityExit value=0 reason=1");
        const LogFigures f = TallyOf(log);
        const int m = zoqreport::LogTally::MinigameOfCode(c.szCode);
        const QuestionCounts& q = f.perMinigame[m];
        EXPECT_EQ(c.iFirstTry, q.iFirstTry) << c.szName;
        EXPECT_EQ(c.iAfterWrong, q.iAfterWrong) << c.szName;
        EXPECT_EQ(c.iGivenUp, q.iGivenUp) << c.szName;
        const QuestionCounts& day = f.days.at(0).questions;
        EXPECT_EQ(q.Questions(), day.Questions()) << c.szName;
    }
}

TEST(ReportTallyTest, AnswersAndLevelsBelongToTheirMinigame)
{
    // Without an activity open (a player without a profile), the question id
    // tells the minigame: 1-12 the scale, 13-19 the apples, 26-36 the
    // spinner, 37-47 the words; others none.
    struct Case {
        int iQuestion;
        int iMinigame;
    };
    const Case cases[] = {{1, 0},  {12, 0}, {13, 3}, {19, 3}, {20, -1}, {25, -1},
                          {26, 1}, {36, 1}, {37, 2}, {47, 2}, {48, -1}, {0, -1}};
    std::string log;
    for (const Case& c : cases) log += Answer(true, c.iQuestion) + "\n";
    log += "LevelUp sublevel=\"2.1\"\n";  // after the last answer's minigame: none
    log += Line("1970-01-01T10:00:00+00:00", 1, "ActivityStart code=\"SRP\" text=\"\" detail=\"x\"");
    log += Line("1970-01-01T10:00:01+00:00", 1, Answer(true, 5));  // the open activity wins
    log += Line("1970-01-01T10:00:02+00:00", 1, "LevelDown sublevel=\"1.2\"");
    log += Line("1970-01-01T10:00:03+00:00", 1, "HintRequest question=40 text=\"\"");
    log += Line("1970-01-01T10:00:04+00:00", 1, "ActivityExit value=0 reason=1");
    log += Line("1970-01-01T10:00:05+00:00", 1, Answer(true, 40));
    log += Line("1970-01-01T10:00:06+00:00", 1, "LevelUp sublevel=\"1.3\"");
    const LogFigures f = TallyOf(log);
    int expected[5] = {0, 0, 0, 0, 0};
    int none = 0;
    for (const Case& c : cases) ++(c.iMinigame < 0 ? none : expected[c.iMinigame]);
    ++expected[1];  // question 5 in the spinner's activity
    ++expected[2];  // question 40 after it closed
    for (int m = 0; m < 4; ++m) EXPECT_EQ(expected[m], f.perMinigame[m].iFirstTry) << m;
    EXPECT_EQ(none, f.unattributed.iFirstTry);
    EXPECT_EQ(1, f.perMinigame[1].iHints);
    EXPECT_EQ(1, f.aVisits[1]);
    ASSERT_EQ(3u, f.history.size());
    EXPECT_EQ(-1, f.history[0].iMinigame);
    EXPECT_EQ(1, f.history[1].iMinigame);
    EXPECT_FALSE(f.history[1].bUp);
    EXPECT_EQ("1.2", f.history[1].sSublevel);
    EXPECT_EQ(2, f.history[2].iMinigame);
}

TEST(ReportTallyTest, ANewRunEndsTheQuestionsOfTheLastOne)
{
    const std::string log =
        Line("1970-01-01T10:00:00+00:00", 1, Answer(false, 3)) + Line("1970-01-01T10:00:00+00:00", 2, Answer(true, 3));
    const LogFigures f = TallyOf(log);
    EXPECT_EQ(1, f.perMinigame[0].iGivenUp);
    EXPECT_EQ(1, f.perMinigame[0].iFirstTry);
    EXPECT_EQ(0, f.perMinigame[0].iAfterWrong);
}

}  // namespace
}  // namespace learntest
