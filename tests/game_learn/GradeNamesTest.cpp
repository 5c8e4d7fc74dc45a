// One name for each school grade, for no grade and for a grade the game does
// not know, read where a family reads them: on the players' screens (a new
// player's grade page, the grown-ups' corner, "Change the grade" and its
// question) and in the parent's progress report. The names are the README's
// ("More than one child"), written here apart from the code.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "LearnTestSupport.h"
#include "Players.h"
#include "PlayersFlow.h"
#include "PlayersGate.h"
#include "ReportHtml.h"
#include "ReportPage.h"
#include "ReportRead.h"

namespace learntest {
namespace {

using Key = zoqhost::PlayersFlow::Key;
using zoqhost::PlayersFlow;

// The grades of a new player's page, in the order a family meets them.
const std::vector<std::string> kGradeList = {"Early pre-school", "Pre-school", "Kindergarten", "Grade 1",
                                             "Grade 2",          "Grade 3",    "Grade 4",      "Grade 5",
                                             "Grade 6",          "Grade 7",    "Grade 8"};

// A profile's grade line ("" for none) and the name it is shown by.
struct GradeCase {
    const char* szLine;
    const char* szName;
};
const GradeCase kCases[] = {
    {"grade=254\n", "Early pre-school"},
    {"grade=255\n", "Pre-school"},
    {"grade=0\n", "Kindergarten"},
    {"grade=1\n", "Grade 1"},
    {"grade=5\n", "Grade 5"},
    {"grade=8\n", "Grade 8"},
    {"", "Not set"},
    {"grade=200\n", "Unknown grade"},  // a value of the platform's that is no grade of the list
    {"grade=9\n", "Unknown grade"},
    {"grade=253\n", "Unknown grade"},
};

class GradeNamesTest : public LearnTest {
protected:
    // The rows' texts.
    static std::vector<std::string> Texts(const PlayersFlow& p_flow)
    {
        std::vector<std::string> texts;
        for (const PlayersFlow::Row& row : p_flow.Rows()) texts.push_back(row.m_sText);
        return texts;
    }
    // The row showing p_sText, chosen with the keys; false when there is none.
    static bool Choose(PlayersFlow& p_rFlow, const std::string& p_sText)
    {
        const std::vector<std::string> texts = Texts(p_rFlow);
        int target = -1;
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == p_sText) target = static_cast<int>(i);
        if (target < 0) return false;
        while (p_rFlow.Selected() < target) p_rFlow.Press(Key::Down);
        while (p_rFlow.Selected() > target) p_rFlow.Press(Key::Up);
        p_rFlow.Press(Key::A);
        return true;
    }
    // The grown-ups' gate answered as a grown-up reads its question: the two
    // numbers whose words it shows, added.
    static int GateAnswer(const std::string& p_sQuestion)
    {
        for (int first = 10000; first <= 99999; ++first) {
            const std::string start = "What is " + zoqhost::NumberInWords(first) + " plus ";
            if (p_sQuestion.compare(0, start.size(), start) != 0) continue;
            for (int second = 10; second <= 99; ++second)
                if (p_sQuestion.compare(start.size(), std::string::npos,
                                        zoqhost::NumberInWords(second) + "? Type the answer, Enter") == 0)
                    return first + second;
        }
        return -1;
    }
    // From the players' list through the gate to the grown-ups' corner.
    static bool OpenCorner(PlayersFlow& p_rFlow)
    {
        if (!Choose(p_rFlow, "Grown-ups")) return false;
        p_rFlow.Type(std::to_string(GateAnswer(p_rFlow.Hint())));
        p_rFlow.Press(Key::A);
        return p_rFlow.CurrentScreen() == PlayersFlow::Screen::Corner && !p_rFlow.Rows().empty();
    }
};

TEST_F(GradeNamesTest, TheScreensAndTheReportNameEachGradeAlike)
{
    int n = 0;
    for (const GradeCase& c : kCases) {
        const std::string name = c.szName;
        const std::string players = m_sRoot + "/case" + std::to_string(n++) + "/";
        ASSERT_EQ(0, mkdir(players.c_str(), 0755));
        ASSERT_EQ(0, mkdir((players + "1").c_str(), 0755));
        WriteFile(players + "1/profile.txt", std::string("name=Mia\n") + c.szLine);

        // The report.
        zoqreport::Report report;
        zoqreport::ReadReport(players, ZOQ_TITLE_DIR, report);
        const std::string page = zoqreport::ReportPage(report);
        EXPECT_NE(std::string::npos, page.find("<h2>Mia</h2>\n<p>School grade: " + zoqreport::Escape(name) + ".</p>"))
            << c.szLine << page.substr(0, 200);

        // The grown-ups' corner, and "Change the grade" with its question.
        PlayersFlow flow(players, 11, nullptr);
        ASSERT_TRUE(OpenCorner(flow)) << flow.Hint();
        EXPECT_EQ("Mia", flow.Rows()[0].m_sText);
        EXPECT_EQ("(" + name + ")", flow.Rows()[0].m_sNote) << c.szLine;
        ASSERT_TRUE(Choose(flow, "Mia"));
        ASSERT_GE(flow.Rows().size(), 3u);
        EXPECT_EQ("Change the grade", flow.Rows()[2].m_sText);
        EXPECT_EQ("(now " + name + ")", flow.Rows()[2].m_sNote) << c.szLine;
        ASSERT_TRUE(Choose(flow, "Change the grade"));
        EXPECT_EQ(kGradeList, Texts(flow)) << c.szLine;
        for (const std::string& grade : {std::string("Early pre-school"), std::string("Grade 8")}) {
            ASSERT_TRUE(Choose(flow, grade));
            EXPECT_EQ("Change Mia's grade to " + grade + "?", flow.Title());
            ASSERT_TRUE(Choose(flow, "No"));
            ASSERT_TRUE(Choose(flow, "Change the grade"));
        }
    }
}

// A child whose profile is gone has no grade: the corner and the report say
// so by the same name (the report adds why).
TEST_F(GradeNamesTest, AChildWithoutAProfileHasNoGradeSetOnTheScreensAndInTheReport)
{
    const std::string players = m_sRoot + "/noprofile/";
    ASSERT_EQ(0, mkdir(players.c_str(), 0755));
    ASSERT_EQ(0, mkdir((players + "1").c_str(), 0755));
    WriteFile(players + "1/activity.log", "");
    zoqreport::Report report;
    zoqreport::ReadReport(players, ZOQ_TITLE_DIR, report);
    EXPECT_NE(std::string::npos,
              zoqreport::ReportPage(report).find("<h2>Player 1</h2>\n<p>School grade: Not set (no profile).</p>"));
    PlayersFlow flow(players, 11, nullptr);
    ASSERT_TRUE(OpenCorner(flow)) << flow.Hint();
    EXPECT_EQ("Player 1", flow.Rows()[0].m_sText);
    EXPECT_EQ("(Not set)", flow.Rows()[0].m_sNote);
}

TEST_F(GradeNamesTest, ANewPlayersGradePageListsTheGradesByTheirNames)
{
    const std::string players = m_sRoot + "/new/";
    ASSERT_EQ(0, mkdir(players.c_str(), 0755));
    PlayersFlow flow(players, 11, nullptr);  // a first run: a new player straight away
    ASSERT_EQ(PlayersFlow::Screen::Name, flow.CurrentScreen());
    flow.Type("Noah");
    flow.Press(Key::A);
    ASSERT_EQ(PlayersFlow::Screen::Picture, flow.CurrentScreen());
    flow.Press(Key::A);
    ASSERT_EQ(PlayersFlow::Screen::Grade, flow.CurrentScreen());
    EXPECT_EQ(kGradeList, Texts(flow));
    // The grade chosen there is the one the profile keeps, and the report
    // names it as the page did.
    ASSERT_TRUE(Choose(flow, "Pre-school"));
    ASSERT_TRUE(flow.Done());
    EXPECT_EQ("name=Noah\npicture=0\ngrade=255\n", ReadFile(players + "1/profile.txt"));
    zoqreport::Report report;
    zoqreport::ReadReport(players, ZOQ_TITLE_DIR, report);
    EXPECT_NE(std::string::npos, zoqreport::ReportPage(report).find("<p>School grade: Pre-school.</p>"));
}

}  // namespace
}  // namespace learntest
