// The progress report's figures against scripted sittings on the pinned
// clock, in which the game's own writers (the activity logger, the level
// managers of the four math minigames, the game data's plays, badge and save)
// record known answers in each minigame, a level up and a level down, hints,
// a badge and the journeys; and two weeks of play with a gap in them, summed
// up first. Every figure of the page is checked against the script, counted
// by hand from it.
#include <cstdlib>

#include "LearnTestSupport.h"
#include "ReportPage.h"
#include "ReportRead.h"
#include "ReportTestSupport.h"
#include "data/GameData.h"
#include "io/IO_Archiver.h"
#include "learn/LevelManager.h"

namespace learntest {
namespace {

const int64_t kDay = 86400;

class ReportSittingTest : public LearnTest {
protected:
    void SetUp() override
    {
        LearnTest::SetUp();
        // The sample title's curriculum, texts and meta.inf.
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    }
    void TearDown() override
    {
        io::Archiver::DestroyArchive();
        LearnTest::TearDown();
    }

    void At(int64_t p_iDay, int p_iHour, int p_iMinute)
    {
        m_iNow = p_iDay * kDay + p_iHour * 3600 + p_iMinute * 60;
        standin::SetClockUsec(static_cast<uint64_t>(m_iNow) * 1000000u);
    }
    // Ten seconds later, as a child answers.
    void Later()
    {
        m_iNow += 10;
        standin::SetClockUsec(static_cast<uint64_t>(m_iNow) * 1000000u);
    }
    // The game starts: a new run of the platform, then the title's start.
    void StartGame(int64_t p_iDay, int p_iHour, int p_iMinute)
    {
        At(p_iDay, p_iHour, p_iMinute);
        standin::BeginSession();
        m_pLogger->LogTitleStart();
    }
    void StopGame(int64_t p_iDay, int p_iHour, int p_iMinute)
    {
        At(p_iDay, p_iHour, p_iMinute);
        m_pLogger->LogTitleStop();
    }
    // One question of a minigame, answered as the games report answers: its
    // first answer assessed, the later ones not; its id from the sublevel it
    // was asked on.
    void Question(LevelManager& p_rLevel, int p_iBase, const std::vector<bool>& p_lAnswers)
    {
        const int id = p_iBase + p_rLevel.GetSublevelNum();
        for (size_t i = 0; i < p_lAnswers.size(); ++i) {
            Later();
            p_rLevel.QuestionAnswered(p_lAnswers[i], "", "", id, i == 0);
        }
    }
    void Start(const char* p_szCode, const char* p_szDetail)
    {
        Later();
        m_pLogger->LogGadgetStart(p_szCode, p_szDetail);
    }
    void Stop()
    {
        Later();
        m_pLogger->m_iActivityExitReason = 1;
        m_pLogger->LogGadgetStop();
    }
    // The apple orchard's probability word on the slider, only logged.
    void Slider(int p_iId, bool p_bRight)
    {
        Later();
        char slider[] = "slider";
        char empty[] = "";
        m_pLogger->LogUserAnswer(p_bRight, slider, empty, p_iId);
    }
    void Fraction(LevelManager& p_rLevel, int p_iId, bool p_bReported, const char* p_szText, bool p_bAssessed)
    {
        Later();
        p_rLevel.QuestionAnswered(p_bReported, p_szText, "", p_iId, p_bAssessed);
    }

    int64_t m_iNow = 0;
};

TEST_F(ReportSittingTest, EveryFigureOfTheReportFollowsTheSitting)
{
    const bool R = true;
    const bool W = false;
    // Thursday 1 January 1970: the balance scale and the spinner race. The
    // profile's grade 3 starts the lists at "1.3", "2.2", "2.1" and "2.1".
    StartGame(0, 10, 0);
    {
        LevelManager scale(0);
        Start("PFW", scale.GetSublevelName());
        for (int i = 0; i < 5; ++i) Question(scale, 1, {R});  // five right at once: up to "1.4"
        Later();
        char empty[] = "";
        m_pLogger->LogHint(empty, 1 + scale.GetSublevelNum());
        Question(scale, 1, {W, R});
        Question(scale, 1, {W});  // left in the middle
        Stop();
    }
    {
        LevelManager spin(1);
        Start("SRP", spin.GetSublevelName());
        Question(spin, 26, {R});
        Question(spin, 26, {W, W, W});  // the race moves on after the third
        Question(spin, 26, {W, R});
        Stop();
    }
    StopGame(0, 10, 25);

    // Friday 2 January: a flight, the word problem and the apple orchard, a
    // badge, and the journeys saved.
    StartGame(1, 9, 0);
    Start("FG", "1.0");
    Stop();
    {
        LevelManager words(2);
        Start("WP", words.GetSublevelName());
        for (int i = 0; i < 4; ++i) Question(words, 37, {W, R});  // four wrong at first: down to "1.4"
        Question(words, 37, {R});
        Later();
        char empty[] = "";
        m_pLogger->LogHint(empty, 37 + words.GetSublevelNum());
        Question(words, 37, {W, W, W});  // the answer is shown after the third
        Stop();
    }
    {
        LevelManager apples(3);
        Start("AOP", apples.GetSublevelName());
        const int id = 13 + apples.GetSublevelNum();
        Slider(id, R);
        Fraction(apples, id, R, "Assess: slider=CA fraction=CA", true);
        Slider(id, W);
        Slider(id, R);
        Fraction(apples, id, W, "Assess: slider=WA fraction=CA", true);  // right, reported wrong for the word
        Slider(id, R);
        Fraction(apples, id, W, "Assess: slider=CA fraction=WA", true);
        Fraction(apples, id, R, "fraction", false);
        for (int i = 0; i < 3; ++i) Slider(id, W);
        Later();
        apples.QuestionAnswered(false, "slider", "", id, true);  // the fourth wrong word gives it up
        Stop();
    }
    {
        GameData gd;
        At(1, 9, 15);
        // Each visit's end, as the minigames count their plays.
        for (int m = 0; m < 4; ++m) gd.PlayedMinigame(static_cast<MapMinigames>(m));
        gd.EarnBadge(static_cast<EBadgeID>(10));
        gd.m_JourneyData.m_bJourneyCompleted[0] = true;
        gd.m_JourneyData.m_bJourneyLocked[1] = false;
        gd.m_MapData.m_iWaypointProgression[0] = 3;
        gd.m_MapData.m_iWaypointProgression[1] = 1;
        gd.m_iLastLeg[1] = 4;
        gd.Save();
    }
    StopGame(1, 9, 20);

    // The player's folder is what the end-to-end report test reads
    // (report/players/): it must stay what the game writes for this sitting.
    // ZOQ_UPDATE_GOLDENS=1 rewrites it.
    const std::string fixture = std::string(ZOQ_LEARN_TEST_DIR) + "report/players/1/";
    for (const char* name :
         {"activity.log", "profile.txt", "zoq/Curric.save", "zoq/gamesave_3.save", "zoq/permsave_3.save"}) {
        const std::string written = ReadFile(PlayerDir() + name);
        if (std::getenv("ZOQ_UPDATE_GOLDENS") != nullptr)
            WriteFile(fixture + name, written);
        else
            EXPECT_EQ(ReadFile(fixture + name), written) << name;
    }

    zoqreport::Report report;
    zoqreport::ReadReport(m_sPlayers, ZOQ_TITLE_DIR, report);
    ASSERT_TRUE(report.title.bTexts);
    ASSERT_EQ(1u, report.players.size());
    const zoqreport::PlayerReport& p = report.players[0];
    EXPECT_EQ(0u, p.log.uDamaged);
    EXPECT_TRUE(p.lProblems.empty()) << p.lProblems.front();
    const std::string page = zoqreport::ReportPage(report);
    EXPECT_NE(std::string::npos, page.find("<p>School grade: Grade 3. Last played on Fri 2 Jan 1970.</p>"));

    // Day by day, the latest first: time played, times started, then right at
    // once, right after a wrong answer, given up, questions, the share right
    // at once, hints. Thursday's records run from 10:00:00 to 10:03:10
    // (190 s), and its close comes 21 min 50 s after the last: 5 min of it
    // count, 490 s in all. Friday's run from 09:00:00 to 09:05:10 (310 s),
    // and 5 min of the 14 min 50 s before its close: 610 s. Thursday: scale
    // 5, 1, 1 and spinner 1, 1, 1; Friday: words 1, 4, 1 and apples 1, 2, 1.
    const Rows days = {{"Fri 2 Jan 1970", "10 min 10 s", "1", "2", "6", "2", "10", "20 %", "1"},
                       {"Thu 1 Jan 1970", "8 min 10 s", "1", "6", "2", "2", "10", "60 %", "1"},
                       {"All days", "18 min 20 s", "2", "8", "8", "4", "20", "40 %", "2"}};
    EXPECT_EQ(days, TableRows(page, "p1-days"));
    // The two gaps past 5 min are named.
    const size_t notes = page.find("id=\"p1-notes\"");
    ASSERT_NE(std::string::npos, notes);
    const std::string noted = TextOf(page.substr(notes, page.find("</div>", notes) - notes));
    EXPECT_NE(std::string::npos, noted.find("From Thu 1 Jan 1970 at 10:03 to Thu 1 Jan 1970 at 10:25 no record was "
                                            "written for 21 min 50 s"))
        << noted;
    EXPECT_NE(std::string::npos, noted.find("From Fri 2 Jan 1970 at 09:05 to Fri 2 Jan 1970 at 09:20 no record was "
                                            "written for 14 min 50 s"))
        << noted;
    // Each minigame's plays as the permanent save counts them (one each; the
    // flight has no count), and its share right at once: 5 of 7, 1 of 3, 1
    // of 6, 1 of 4.
    const Rows games = {
        {"Scale", "1", "5", "1", "1", "7", "71 %", "1"},      {"Spin", "1", "1", "1", "1", "3", "33 %", "0"},
        {"Words", "1", "1", "4", "1", "6", "17 %", "1"},      {"Apples", "1", "1", "2", "1", "4", "25 %", "0"},
        {"Fly", "not counted", "0", "0", "0", "0", "-", "0"}, {"All minigames", "4", "8", "8", "4", "20", "40 %", "2"}};
    EXPECT_EQ(games, TableRows(page, "p1-games"));
    const Rows skills = {{"Scale", "Adding whole numbers", "1.4 (4 of 12)", "1", "0"},
                         {"Spin", "Comparing chances on colour spinners", "2.2 (4 of 11)", "0", "0"},
                         {"Words", "Adding and taking away", "1.4 (4 of 11)", "0", "1"},
                         {"Apples", "Even chances and fractions", "2.1 (3 of 7)", "0", "0"}};
    EXPECT_EQ(skills, TableRows(page, "p1-skills"));
    const Rows levels = {{"Thu 1 Jan 1970", "Scale", "Up", "Adding whole numbers, level 1.4"},
                         {"Fri 2 Jan 1970", "Words", "Down", "Adding and taking away, level 1.4"}};
    EXPECT_EQ(levels, TableRows(page, "p1-levels"));
    // Badge 10 is the profile's badge 11, "Perfect Visit".
    EXPECT_EQ(Rows({{"Perfect Visit", "Fri 2 Jan 1970"}}), TableRows(page, "p1-badges"));
    EXPECT_NE(std::string::npos, page.find("1 of 25 badges earned."));
    const Rows journeys = {{"Journey 1", "Completed", "4 of 4"},    {"Journey 2", "Under way", "2 of 4"},
                           {"Journey 3", "Not open yet", "0 of 4"}, {"Journey 4", "Not open yet", "0 of 4"},
                           {"Journey 5", "Not open yet", "0 of 4"}, {"Journey 6", "Not open yet", "0 of 4"}};
    EXPECT_EQ(journeys, TableRows(page, "p1-journeys"));
    EXPECT_NE(std::string::npos, page.find("1 of 6 journeys completed."));
    // Each figure has its chart beside its table.
    for (const char* chart : {"p1-week-chart", "p1-time-chart", "p1-days-chart", "p1-games-chart", "p1-hints-chart",
                              "p1-skills-chart", "p1-journeys-chart"})
        EXPECT_NE(std::string::npos, page.find(std::string("<svg id=\"") + chart + "\"")) << chart;
}

TEST_F(ReportSittingTest, TheLastWeekAndMonthAreSummedUpFirstAndDaysWithoutPlayShown)
{
    const bool R = true;
    const bool W = false;
    // A sitting at 17:00 on each of these days (Thursday 1 January 1970 is
    // day 0) on the balance scale, a record every 10 s, the game closed 10 s
    // after the last; nothing from Saturday 3 to Sunday 11 January. Each
    // question's answers, and the hints asked before the question.
    struct Sitting {
        int64_t iDay;
        std::vector<std::vector<bool>> lQuestions;
        int iHints;
    };
    const Sitting sittings[] = {
        {0, {{R}, {R}, {W, R}}, 1},  // 8 records after the start: 80 s
        {1, {{R}, {W}}, 0},          // the second left in the middle: 50 s
        {11, {{R}, {R}, {R}}, 0},    // 60 s
        {12, {{W, W, R}}, 2},        // 80 s
        {13, {{R}, {W, R}}, 0},      // 60 s
    };
    for (const Sitting& s : sittings) {
        StartGame(s.iDay, 17, 0);
        {
            LevelManager scale(0);
            Start("PFW", scale.GetSublevelName());
            for (int h = 0; h < s.iHints; ++h) {
                Later();
                char empty[] = "";
                m_pLogger->LogHint(empty, 1 + scale.GetSublevelNum());
            }
            for (const std::vector<bool>& q : s.lQuestions) Question(scale, 1, q);
            Stop();
        }
        Later();
        m_pLogger->LogTitleStop();
    }
    zoqreport::Report report;
    zoqreport::ReadReport(m_sPlayers, ZOQ_TITLE_DIR, report);
    report.iToday = 13;  // Wednesday 14 January
    const std::string page = zoqreport::ReportPage(report);
    // The last 7 days (8 to 14 January): 60 + 80 + 60 s, 6 questions, 4 of
    // them right at once, 2 hints. The last 30 and all days: 330 s on 5
    // days, 11 questions, 7 right at once (63.6 %), 3 hints.
    const Rows summary = {{"Last 7 days, from Thu 8 Jan 1970", "3 min 20 s", "3", "6", "67 %", "2"},
                          {"Last 30 days, from Tue 16 Dec 1969", "5 min 30 s", "5", "11", "64 %", "3"},
                          {"All days", "5 min 30 s", "5", "11", "64 %", "3"}};
    EXPECT_EQ(summary, TableRows(page, "p1-summary"));
    const Rows week = {{"Wed 14 Jan 1970", "1 min 0 s", "2", "50 %", "0"},
                       {"Tue 13 Jan 1970", "1 min 20 s", "1", "0 %", "2"},
                       {"Mon 12 Jan 1970", "1 min 0 s", "3", "100 %", "0"},
                       {"Sun 11 Jan 1970", "No play"},
                       {"Sat 10 Jan 1970", "No play"},
                       {"Fri 9 Jan 1970", "No play"},
                       {"Thu 8 Jan 1970", "No play"}};
    EXPECT_EQ(week, TableRows(page, "p1-week"));
    // The nine days without play between Friday 2 and Monday 12 are shown as
    // such, in the table and in the charts' bars (one a day).
    const Rows days = TableRows(page, "p1-days");
    ASSERT_EQ(7u, days.size());
    EXPECT_EQ("Mon 12 Jan 1970", days[2][0]);
    EXPECT_EQ(Rows({{"No play for 9 days, Sat 3 Jan 1970 to Sun 11 Jan 1970"}}), Rows({days[3]}));
    EXPECT_EQ("Fri 2 Jan 1970", days[4][0]);
    const size_t chart = page.find("<svg id=\"p1-time-chart\"");
    ASSERT_NE(std::string::npos, chart);
    const std::string svg = page.substr(chart, page.find("</svg>", chart) - chart);
    for (const char* day : {"1 Jan", "5 Jan", "11 Jan", "14 Jan"})
        EXPECT_NE(std::string::npos, svg.find(std::string(">") + day + "<")) << day;
}

}  // namespace
}  // namespace learntest
