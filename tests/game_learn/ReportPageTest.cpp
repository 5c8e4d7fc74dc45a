// The progress report's page on bad input and on what files hold: no players'
// folder or no play yet say so; damaged or cut log lines, a damaged
// "Curric.save", saves and profile are counted and named while the rest is
// reported; every text from a file is escaped; the players' folders are only
// read.
#include <cstdlib>
#include <map>

#include "LearnTestSupport.h"
#include "ReportHtml.h"
#include "ReportPage.h"
#include "ReportRead.h"
#include "ReportRun.h"
#include "ReportTestSupport.h"

namespace learntest {
namespace {

class ReportPageTest : public LearnTest {
protected:
    std::string Page(const std::string& p_sPlayers, const std::string& p_sTitle = ZOQ_TITLE_DIR)
    {
        zoqreport::Report report;
        zoqreport::ReadReport(p_sPlayers, p_sTitle, report);
        return zoqreport::ReportPage(report);
    }
    std::string Problems(const std::string& p_sPage, int p_iPlayer = 1)
    {
        const std::string id = "id=\"p" + std::to_string(p_iPlayer) + "-problems\"";
        const size_t at = p_sPage.find(id);
        return at == std::string::npos ? "" : p_sPage.substr(at, p_sPage.find("</div>", at) - at);
    }
};

TEST_F(ReportPageTest, EveryTextFromAFileIsEscaped)
{
    struct Case {
        std::string sIn;
        std::string sOut;
    };
    const std::string kBad = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"<script>alert(\"x\")</script>", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
        {"Tom & Jerry's", "Tom &amp; Jerry&#39;s"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x8E", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x8E"},
        {"\x80", kBad},                                   // a lone continuation byte
        {"\xC0\xAF", kBad + kBad},                        // an overlong '/'
        {"\xED\xA0\x80", kBad + kBad + kBad},             // a surrogate
        {"\xF5\x80\x80\x80", kBad + kBad + kBad + kBad},  // past U+10FFFF
        {"\xE2\x82", kBad + kBad},                        // cut short
        {std::string("a\0b\x1b\x7f\tc\n", 8), "a" + kBad + "b" + kBad + kBad + "\tc\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.sOut, zoqreport::Escape(c.sIn)) << c.sIn;
}

TEST_F(ReportPageTest, NoPlayersFolderOrNoPlayYetSaySo)
{
    EXPECT_NE(std::string::npos, Page(m_sRoot + "/nowhere/").find("There is no players' folder here yet"));
    ASSERT_EQ(0, mkdir((m_sRoot + "/empty/").c_str(), 0755));
    EXPECT_NE(std::string::npos, Page(m_sRoot + "/empty/").find("Nobody has played yet"));
    // A player with only a profile (its grade unknown); a folder that is no
    // player's is left out.
    ASSERT_TRUE(standin::EnsureProfile(2));
    WriteFile(m_sPlayers + "notes/activity.log", "TitleExit reason=0\n");
    const std::string page = Page(m_sPlayers);
    EXPECT_NE(std::string::npos, page.find("<h2>Player 2</h2>\n<p>School grade: not given.</p>\n<p class=\"empty\">No "
                                           "play recorded yet.</p>"))
        << page;
    EXPECT_NE(std::string::npos, page.find("<h2>Player 1</h2>"));
    EXPECT_EQ(std::string::npos, page.find("notes"));
}

TEST_F(ReportPageTest, DamagedFilesAreCountedAndNamedAndTheRestReported)
{
    const std::string dir = PlayerDir();
    WriteFile(dir + "activity.log",
              "1970-01-01T10:00:00+00:00 session=1 ActivityStart code=\"PFW\" text=\"\" detail=\"1.1\"\n"
              "1970-01-01T10:00:01+00:00 session=1 CorrectAnswer question=1 text=\"\" answer=\"\"\n"
              "1970-01-01T10:00:02+00:00 session=1 Correct<script>alert(1)</script>\n"
              "garbage\n"
              "1970-01-01T10:00:03+00:00 session=1 LevelUp sublevel=\"<img src=x onerror=alert(1)>\"\n"
              "1970-01-01T10:00:04+00:00 session=1 CorrectAnswer question=1 te");
    WriteFile(dir + "zoq/Curric.save",
              "<CurriculumStatusSaveFile>\n\t<m_sVersion value=\"1.0.0\">\n\t\t<m_iSublevelSet0>\n"
              "\t\t\t<m_iSublevel value=\"3\"/>\n");  // cut after its sublevel
    WriteFile(dir + "zoq/gamesave_3.save",
              "<savegame>\n<iMagicNumber value=\"5\"/>\n<iOtherMagicNumber value=\"6\"/>\n");
    WriteFile(dir + "profile.txt", "grade=3\nbadge=99\n");
    const std::string page = Page(m_sPlayers);
    const std::string problems = Problems(page);
    EXPECT_NE(std::string::npos, problems.find("activity.log: 3 lines could not be read")) << problems;
    EXPECT_NE(std::string::npos, problems.find("line 3: it is not a record the platform knows")) << problems;
    EXPECT_NE(std::string::npos, problems.find("line 4: it is not a record the platform knows")) << problems;
    EXPECT_NE(std::string::npos, problems.find("line 6: it was cut short")) << problems;
    EXPECT_NE(std::string::npos, problems.find("Curric.save is damaged: it ends before its closing tags")) << problems;
    EXPECT_NE(std::string::npos, problems.find("Curric.save is damaged: m_iSublevelSet0 has no AssessmentState"))
        << problems;
    EXPECT_NE(std::string::npos, problems.find("gamesave_3.save is damaged")) << problems;
    EXPECT_NE(std::string::npos, problems.find("profile.txt has lines that cannot be read (2)")) << problems;
    // The rest is reported: the right answer, the level the file still holds.
    EXPECT_EQ("1", TableRows(page, "p1-games")[0][2]);
    EXPECT_EQ(Rows({{"Scale", "Adding whole numbers", "1.4 (4 of 12)", "1", "0"}}),
              Rows({TableRows(page, "p1-skills")[0]}));
    // What the files hold is text on the page, never markup.
    EXPECT_EQ(std::string::npos, page.find("<script"));
    EXPECT_EQ(std::string::npos, page.find("<img"));
    EXPECT_NE(std::string::npos, page.find("Correct&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_NE(std::string::npos, page.find("level &lt;img src=x onerror=alert(1)&gt;"));
}

TEST_F(ReportPageTest, WithoutTheTitleCodesAreShownAndItSaysWhy)
{
    WriteFile(PlayerDir() + "activity.log", "ActivityStart code=\"WP\" text=\"\" detail=\"1.1\"\n");
    const std::string page = Page(m_sPlayers, m_sRoot + "/no-title/");
    EXPECT_NE(std::string::npos, page.find("the game&#39;s texts cannot be read from the title")) << page;
    EXPECT_EQ("WP", TableRows(page, "p1-games")[2][0]);
    EXPECT_EQ("1", TableRows(page, "p1-games")[2][1]);
}

TEST_F(ReportPageTest, TheReportOnlyReadsThePlayersFolders)
{
    const std::string dir = PlayerDir();
    WriteFile(dir + "activity.log",
              "1970-01-01T10:00:00+00:00 session=1 CorrectAnswer question=1 text=\"\" answer=\"\"\n");
    // A damaged status file and a cut log: files the game would mend.
    WriteFile(dir + "zoq/Curric.save", "<CurriculumStatusSaveFile>");
    WriteFile(dir + "activity.log.tmp", "x");
    const std::map<std::string, std::string> before = FolderState(m_sPlayers);
    zoqreport::ReportRequest request;
    request.sPlayersDir = m_sPlayers;
    request.sTitleDir = ZOQ_TITLE_DIR;
    request.sFile = m_sRoot + "/report.html";
    std::ostringstream out, err;
    ASSERT_EQ(0, zoqreport::RunReport(request, out, err)) << err.str();
    EXPECT_EQ(before, FolderState(m_sPlayers));
    EXPECT_NE(std::string::npos, ReadFile(request.sFile).find("<h2>Player 1</h2>"));
    EXPECT_EQ("zoqhost: the progress report is in " + request.sFile + "\n", out.str());
    // A file that cannot be written leaves a clear error and the status 4.
    request.sFile = m_sRoot + "/missing/report.html";
    std::ostringstream out2, err2;
    EXPECT_EQ(4, zoqreport::RunReport(request, out2, err2));
    EXPECT_NE(std::string::npos, err2.str().find("cannot write " + request.sFile)) << err2.str();
}

TEST_F(ReportPageTest, TheDesktopKeepsTheReportWithItsState)
{
    struct Case {
        const char* szState;  // null: unset
        const char* szHome;
        const char* szPath;
    };
    const Case cases[] = {{"/s/state", "/h/ann", "/s/state/zoq/report.html"},
                          {"/s/state/", "/h/ann", "/s/state/zoq/report.html"},
                          {nullptr, "/h/ann", "/h/ann/.local/state/zoq/report.html"},
                          {"relative", "/h/ann", "/h/ann/.local/state/zoq/report.html"},
                          {nullptr, nullptr, ""}};
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedState = state ? state : "";
    const std::string savedHome = home ? home : "";
    for (const Case& c : cases) {
        c.szState ? setenv("XDG_STATE_HOME", c.szState, 1) : unsetenv("XDG_STATE_HOME");
        c.szHome ? setenv("HOME", c.szHome, 1) : unsetenv("HOME");
        EXPECT_EQ(c.szPath, zoqreport::DesktopReportPath()) << (c.szState ? c.szState : "(unset)");
    }
    state ? setenv("XDG_STATE_HOME", savedState.c_str(), 1) : unsetenv("XDG_STATE_HOME");
    home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace learntest
