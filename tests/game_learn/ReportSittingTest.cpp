// The progress report's figures against a scripted sitting: two days on the
// pinned clock in which the game's own writers (the activity logger, the
// level managers of the four math minigames, the game data's badge and save)
// record known answers in each minigame, a level up and a level down, hints,
// a badge and the journeys; every figure of the page is checked against the
// script, counted by hand from it.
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
    EXPECT_NE(std::string::npos, page.find("<p>School grade: Grade 3.</p>"));

    const Rows time = {
        {"Thu 1 Jan 1970", "25 min 0 s", "1"}, {"Fri 2 Jan 1970", "20 min 0 s", "1"}, {"All days", "45 min 0 s", "2"}};
    EXPECT_EQ(time, TableRows(page, "p1-time"));
    // Day by day: right at once, right after a wrong answer, given up,
    // questions, hints. Thursday: scale 5, 1, 1 and spinner 1, 1, 1; Friday:
    // words 1, 4, 1 and apples 1, 2, 1.
    const Rows days = {{"Thu 1 Jan 1970", "6", "2", "2", "10", "1"},
                       {"Fri 2 Jan 1970", "2", "6", "2", "10", "1"},
                       {"All days", "8", "8", "4", "20", "2"}};
    EXPECT_EQ(days, TableRows(page, "p1-days"));
    const Rows games = {{"Scale", "1", "5", "1", "1", "7", "1"}, {"Spin", "1", "1", "1", "1", "3", "0"},
                        {"Words", "1", "1", "4", "1", "6", "1"}, {"Apples", "1", "1", "2", "1", "4", "0"},
                        {"Fly", "1", "0", "0", "0", "0", "0"},   {"All minigames", "5", "8", "8", "4", "20", "2"}};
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
    for (const char* chart :
         {"p1-time-chart", "p1-days-chart", "p1-games-chart", "p1-skills-chart", "p1-journeys-chart"})
        EXPECT_NE(std::string::npos, page.find(std::string("<svg id=\"") + chart + "\"")) << chart;
}

}  // namespace
}  // namespace learntest
