// The progress report's page on bad input and on what files hold: no players'
// folder or no play yet say so; each folder is read by its own name and what
// is not a player's is named; damaged or cut log lines, a damaged
// "Curric.save", saves and profile are counted and named while the rest is
// reported; named pipes, devices, link loops, folders in a file's place and
// files past their limit are named and nothing waits for them; a clock that
// jumps and a log added to itself are named and keep the page small; every
// text from a file is escaped; the players' folders are only read.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>

#include "LearnTestSupport.h"
#include "ReportHtml.h"
#include "ReportPage.h"
#include "ReportRead.h"
#include "ReportRun.h"
#include "ReportTestSupport.h"
#include "support/TestDirs.h"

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
    // The box with the id p_sId, or "" when the page has none.
    static std::string Box(const std::string& p_sPage, const std::string& p_sId)
    {
        const size_t at = p_sPage.find("id=\"" + p_sId + "\"");
        return at == std::string::npos ? "" : TextOf(p_sPage.substr(at, p_sPage.find("</div>", at) - at));
    }
    static std::string Problems(const std::string& p_sPage, const std::string& p_sFolder = "1")
    {
        return Box(p_sPage, "p" + p_sFolder + "-problems");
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
    // One that is there but cannot be opened is not taken for none.
    ASSERT_EQ(0, symlink("loop", (m_sRoot + "/loop").c_str()));
    EXPECT_NE(std::string::npos, Page(m_sRoot + "/loop/")
                                     .find("The players' folder cannot be read (it is a link that "
                                           "leads round in a loop)"));
    ASSERT_EQ(0, mkdir((m_sRoot + "/empty/").c_str(), 0755));
    EXPECT_NE(std::string::npos, Page(m_sRoot + "/empty/").find("Nobody has played yet"));
    // A player with only a profile (its grade unknown); a folder that is no
    // player's is named as such, and not read.
    ASSERT_TRUE(standin::EnsureProfile(2));
    WriteFile(m_sPlayers + "notes/activity.log", "TitleExit reason=0\n");
    const std::string page = Page(m_sPlayers);
    EXPECT_NE(std::string::npos, page.find("<h2>Player 2</h2>\n<p>School grade: Not set.</p>\n<p class=\"empty\">No "
                                           "play recorded yet.</p>"))
        << page;
    EXPECT_NE(std::string::npos, page.find("<h2>Player 1</h2>"));
    EXPECT_NE(std::string::npos, Box(page, "skipped").find("notes: not a player's folder")) << page;
    EXPECT_EQ(std::string::npos, page.find("player-notes"));
}

TEST_F(ReportPageTest, EachFolderIsReadByItsOwnNameAndWhatIsSkippedIsNamed)
{
    const std::string right = "1970-01-01T10:00:00+00:00 session=1 CorrectAnswer question=1 text=\"\" answer=\"\"\n";
    const std::string twice = right +
                              "1970-01-01T10:00:05+00:00 session=1 CorrectAnswer question=1 text=\"\" "
                              "answer=\"\"\n";
    WriteFile(m_sPlayers + "007/activity.log", twice);
    WriteFile(m_sPlayers + "7/activity.log", right);
    WriteFile(m_sPlayers + "7/profile.txt", "name=Ann <3\n");
    WriteFile(m_sPlayers + "3/activity.log", twice);  // the guest's, made by hand
    WriteFile(m_sPlayers + "12", "a file");
    ASSERT_EQ(0, symlink("nowhere", (m_sPlayers + "5").c_str()));
    ASSERT_EQ(0, mkfifo((m_sPlayers + "6").c_str(), 0644));
    zoq_test::RemoveTree(PlayerDir());
    const std::string page = Page(m_sPlayers);
    // By number, then by name; each with its own files.
    const size_t seven = page.find("<section class=\"player\" id=\"player-7\">\n<h2>Ann &lt;3</h2>");
    const size_t padded = page.find("<section class=\"player\" id=\"player-007\">\n<h2>Player 007</h2>");
    ASSERT_NE(std::string::npos, seven) << page;
    ASSERT_NE(std::string::npos, padded) << page;
    EXPECT_LT(seven, padded);
    EXPECT_EQ("1", TableRows(page, "p7-games")[0][2]);
    EXPECT_EQ("2", TableRows(page, "p007-games")[0][2]);
    EXPECT_EQ(std::string::npos, page.find("id=\"player-3\""));
    const std::string skipped = Box(page, "skipped");
    size_t at = 0;
    for (const char* entry : {"12: it is a file, not a folder", "3: the guest's: nothing of the guest's is kept",
                              "5: it is a link to nothing", "6: it is a named pipe, not a folder"}) {
        const size_t next = skipped.find(entry, at);
        EXPECT_NE(std::string::npos, next) << entry << " in " << skipped;
        at = next == std::string::npos ? at : next;
    }
}

// The players' folder's own files and folders (its record, the removed
// players, a new player's folder or the record's write cut short) are the
// game's: no family's page names them.
TEST_F(ReportPageTest, TheGamesOwnFilesAreNotNamed)
{
    WriteFile(m_sPlayers + "players.txt", "last-id 4\nplayed 1\n");
    WriteFile(m_sPlayers + ".players.txt.tmpAb12Cd", "last-id");
    WriteFile(m_sPlayers + "removed/2-2026-12-16/profile.txt", "name=Ann\n");
    WriteFile(m_sPlayers + ".new-4.Xy12Zq/profile.txt", "name=Bo\n");
    const std::string page = Page(m_sPlayers);
    EXPECT_NE(std::string::npos, page.find("<h2>Player 1</h2>")) << page;
    EXPECT_EQ("", Box(page, "skipped")) << page;
    for (const char* name : {"players.txt", "removed", ".new-4", ".players.txt.tmp"})
        EXPECT_EQ(std::string::npos, page.find(name)) << name;
    // Anything else is still named.
    WriteFile(m_sPlayers + "notes.txt", "a file");
    EXPECT_NE(std::string::npos, Box(Page(m_sPlayers), "skipped").find("notes.txt: not a player's folder"));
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
    // Without a permanent save its plays are not known.
    EXPECT_EQ("-", TableRows(page, "p1-games")[2][1]);
}

TEST_F(ReportPageTest, WhatIsNotARegularFileOrCannotBeOpenedIsNamedAndNothingWaitsForIt)
{
    // Player 1: a named pipe as its log, a link to another as its profile:
    // either would hold a plain open for good.
    ASSERT_EQ(0, mkfifo((PlayerDir() + "activity.log").c_str(), 0644));
    ASSERT_EQ(0, mkfifo((m_sRoot + "/pipe").c_str(), 0644));
    std::remove((PlayerDir() + "profile.txt").c_str());
    ASSERT_EQ(0, symlink((m_sRoot + "/pipe").c_str(), (PlayerDir() + "profile.txt").c_str()));
    // Player 2: a device as its log (it never ends), a link loop as its game
    // save, a folder as its status file, a profile past its limit.
    WriteFile(PlayerDir(2) + "zoq/permsave_3.save", "");
    std::remove((PlayerDir(2) + "zoq/permsave_3.save").c_str());
    ASSERT_EQ(0, symlink("/dev/zero", (PlayerDir(2) + "activity.log").c_str()));
    ASSERT_EQ(0, symlink("gamesave_3.save", (PlayerDir(2) + "zoq/gamesave_3.save").c_str()));
    ASSERT_EQ(0, mkdir((PlayerDir(2) + "zoq/Curric.save").c_str(), 0755));
    WriteFile(PlayerDir(2) + "profile.txt", "grade=1\n" + std::string(64 * 1024, '#'));
    // Player 4: its saves' folder a link loop; player 8: itself one.
    WriteFile(PlayerDir(4) + "activity.log", "");
    ASSERT_EQ(0, symlink("zoq", (PlayerDir(4) + "zoq").c_str()));
    ASSERT_EQ(0, symlink("8", (m_sPlayers + "8").c_str()));

    auto read = std::async(std::launch::async, [&] { return Page(m_sPlayers); });
    ASSERT_EQ(std::future_status::ready, read.wait_for(std::chrono::seconds(60))) << "the report waits for a file";
    const std::string page = read.get();
    struct Case {
        const char* szFolder;
        std::vector<std::string> lProblems;
    };
    const Case cases[] = {
        {"1",
         {"profile.txt cannot be read (it is a named pipe, not a file): the grade, the name and the days of the badges "
          "are not shown",
          "activity.log cannot be read (it is a named pipe, not a file): the time played, the questions and the "
          "changes of level are not shown"}},
        {"2",
         {"profile.txt cannot be read (it is 65544 bytes, more than the 64 KB the report reads)",
          "activity.log cannot be read (it is a device, not a file)",
          "gamesave_3.save cannot be read (it is a link that leads round in a loop): the journeys are not shown",
          "Curric.save cannot be read (it is a folder, not a file): the skills and levels now are not shown"}},
        {"4", {"the folder zoq cannot be read (it is a link that leads round in a loop)"}},
        {"8",
         {"the folder 8 cannot be read (it is a link that leads round in a loop): nothing of this player's is "
          "shown"}},
    };
    for (const Case& c : cases) {
        const std::string problems = Problems(page, c.szFolder);
        for (const std::string& problem : c.lProblems)
            EXPECT_NE(std::string::npos, problems.find(problem)) << c.szFolder << ": " << problem << " in " << problems;
        // What cannot be opened is not said to be damaged.
        EXPECT_EQ(std::string::npos, problems.find("damaged")) << problems;
    }
    EXPECT_NE(std::string::npos, page.find("No play could be read (see above)."));
}

TEST_F(ReportPageTest, AFolderOrFileWithoutPermissionIsNamed)
{
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file: the report run as another user checks this";
    WriteFile(PlayerDir() + "activity.log", "");
    WriteFile(PlayerDir() + "zoq/Curric.save", "<CurriculumStatusSaveFile/>");
    WriteFile(PlayerDir(2) + "activity.log", "");
    chmod((PlayerDir() + "activity.log").c_str(), 0);
    chmod((PlayerDir() + "zoq/Curric.save").c_str(), 0);
    chmod(PlayerDir(2).c_str(), 0);
    const std::string page = Page(m_sPlayers);
    chmod(PlayerDir(2).c_str(), 0755);
    EXPECT_NE(std::string::npos, Problems(page).find("activity.log cannot be read (permission denied)"));
    EXPECT_NE(std::string::npos, Problems(page).find("Curric.save cannot be read (permission denied)"));
    EXPECT_NE(std::string::npos, Problems(page, "2").find("the folder 2 cannot be read (permission denied)"));
}

TEST_F(ReportPageTest, AClockThatJumpsAndALogAddedTwiceAreNamedAndThePageStaysSmall)
{
    // The review's two lines, dated year 0 and year 9999, then the log of a
    // sitting added to itself.
    const std::string sitting =
        "1970-01-01T10:00:00+00:00 session=5 TitleStart product=1 part=\"p\" version=\"v\" mode=1\n"
        "1970-01-01T10:01:00+00:00 session=5 TitleExit reason=0\n";
    WriteFile(PlayerDir() + "activity.log",
              "0000-01-01T00:00:00+00:00 session=1 TitleStart product=1 part=\"p\" version=\"v\" mode=1\n"
              "9999-12-31T23:59:59+00:00 session=1 TitleExit reason=0\n" +
                  sitting + sitting);
    const auto start = std::chrono::steady_clock::now();
    const std::string page = Page(m_sPlayers);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_LT(page.size(), 100000u);
    const std::string notes = Box(page, "p1-notes");
    EXPECT_NE(std::string::npos, notes.find("activity.log holds 2 records a second time")) << notes;
    // 10,000 years of the proleptic Gregorian calendar, less a day.
    EXPECT_NE(std::string::npos, notes.find("From Sat 1 Jan 0 at 00:00 to Fri 31 Dec 9999 at 23:59 no record was "
                                            "written for 3652424 days (the clock was set forward, or the game was "
                                            "left open): counted as 5 min 0 s."))
        << notes;
    EXPECT_EQ(Rows({{"Thu 1 Jan 1970", "1 min 0 s", "1", "0", "0", "0", "0", "-", "0"},
                    {"No play for 719527 days, Sun 2 Jan 0 to Wed 31 Dec 1969"},
                    {"Sat 1 Jan 0", "5 min 0 s", "1", "0", "0", "0", "0", "-", "0"},
                    {"All days", "6 min 0 s", "2", "0", "0", "0", "0", "-", "0"}}),
              TableRows(page, "p1-days"));
}

// A record written twice in a row is named with the other repeats, and its
// answer counted once.
TEST_F(ReportPageTest, ARecordWrittenTwiceInARowIsNamed)
{
    const std::string right = "1970-01-01T10:00:05+00:00 session=5 CorrectAnswer question=1 text=\"\" answer=\"\"\n";
    WriteFile(PlayerDir() + "activity.log",
              "1970-01-01T10:00:00+00:00 session=5 TitleStart product=1 part=\"p\" version=\"v\" mode=1\n" + right +
                  right + "1970-01-01T10:01:00+00:00 session=5 TitleExit reason=0\n");
    const std::string page = Page(m_sPlayers);
    const std::string notes = Box(page, "p1-notes");
    EXPECT_NE(std::string::npos, notes.find("activity.log holds 1 record a second time")) << notes;
    EXPECT_EQ(Rows({{"Thu 1 Jan 1970", "1 min 0 s", "1", "1", "0", "0", "1", "100 %", "0"},
                    {"All days", "1 min 0 s", "1", "1", "0", "0", "1", "100 %", "0"}}),
              TableRows(page, "p1-days"));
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
