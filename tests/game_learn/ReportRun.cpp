// End to end: zoqhost --report on the players' folder of the scripted sitting
// (report/players/, what the game writes for it, kept so by ReportSittingTest)
// writes one self-contained page that a real browser (Chromium, headless)
// shows with every chart and table, at a desk's width (1280 px) and a phone's
// (390 px) with no table past the page's edge and no chart text smaller than
// the page's; the players' folder is only read; files and folders the report
// may not open are named; given no file on a desktop the page goes to
// $XDG_STATE_HOME/zoq/ and opens through xdg-open (a stand-in here that
// records what it was asked to open).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "ReportTestSupport.h"
#include "support/GoldenImage.h"
#include "support/HostRun.h"

namespace {

using zoq_test::ReadFile;

struct ReportDir : zoq_test::TempDir {
    ReportDir() : zoq_test::TempDir("zoq_report") {}
};

// Copies the sitting's players' folder into p_dir.
std::string SittingPlayers(const ReportDir& p_dir)
{
    const std::string players = p_dir.Path() + "players/";
    std::system(("cp -r '" + std::string(ZOQ_LEARN_TEST_DIR) + "report/players' '" + players + "'").c_str());
    return players;
}

bool HasChromium()
{
    if (system("command -v chromium >/dev/null") == 0) return true;
    ADD_FAILURE() << "chromium is not installed (scripts/setup-deps installs it)";
    return false;
}

// Headless Chromium with p_sArgs, its messages to browser.log in p_dir.
int Chromium(const ReportDir& p_dir, const std::string& p_sArgs)
{
    return zoq_test::RunLogged("sh",
                               "-c \"timeout 120 chromium --headless --no-sandbox --disable-gpu "
                               "--disable-background-networking --disable-component-update --disable-sync "
                               "--no-first-run --hide-scrollbars --force-color-profile=srgb --user-data-dir='" +
                                   p_dir.Path() + "browser' " + p_sArgs + "\"",
                               p_dir.Path() + "browser.log");
}

int Report(const std::string& p_sEnv, const std::string& p_sArgs, const std::string& p_sLog)
{
    return zoq_test::RunLogged(
        "env", p_sEnv + " '" + ZOQ_HOST_PROGRAM + "' --report " + p_sArgs + " --title '" + ZOQ_TITLE_DIR + "'", p_sLog);
}

// The pixels of exactly this colour in the picture.
int Pixels(const zoq_test::Image& p_image, uint32_t p_uRgb)
{
    int n = 0;
    for (int y = 0; y < p_image.iHeight; ++y)
        for (int x = 0; x < p_image.iWidth; ++x) {
            const uint8_t* p = p_image.At(x, y);
            n += (static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]) == p_uRgb;
        }
    return n;
}

// The page in a real browser, at a desk's width and a phone's: each width is
// a frame of a page of the test's own, and a script added to a copy of the
// report (the report itself has none) sends back the width of the page,
// every table that runs past its edge, and every chart text smaller than the
// page's text. One run of the browser takes the picture and the measures.
TEST(ReportRunTest, TheReportShowsEveryChartAndTableInABrowserAtADeskAndOnAPhone)
{
    ReportDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string players = SittingPlayers(dir);
    // The longest name a child may be given, of the widest letter and without
    // a blank to break at: it too stays inside a phone's page.
    const std::string name(20, 'W');
    std::ofstream(players + "1/profile.txt", std::ios::app) << "name=" << name << "\n";
    const std::map<std::string, std::string> before = learntest::FolderState(players);
    ASSERT_GT(before.size(), 5u);
    const std::string page = dir.Path() + "report.html";
    ASSERT_EQ(0, Report("", "'" + page + "' --player-data '" + players + "'", dir.Path() + "report.log"))
        << ReadFile(dir.Path() + "report.log");
    EXPECT_EQ("zoqhost: the progress report is in " + page + "\n", ReadFile(dir.Path() + "report.log"));
    // The report only reads the players' folders.
    EXPECT_EQ(before, learntest::FolderState(players));
    // One page that needs nothing else: no script, nothing fetched.
    std::string html = ReadFile(page);
    EXPECT_NE(std::string::npos, html.find("<h2>" + name + "</h2>"));
    for (const char* outside : {"<script", "src=", "href=", "<link", "<img", "@import", "url("})
        EXPECT_EQ(std::string::npos, html.find(outside)) << outside;

    const char kMeasure[] =
        "<script>(function(){var width=document.documentElement.clientWidth;var out=[];"
        "document.querySelectorAll('table').forEach(function(t){var r=t.getBoundingClientRect();"
        "if(r.left<-0.5||r.right>width+0.5)out.push('table '+t.id+' from '+r.left+' to '+r.right);});"
        "var text=parseFloat(getComputedStyle(document.body).fontSize);var labels=0;"
        "document.querySelectorAll('svg text').forEach(function(l){var m=l.getScreenCTM();"
        "var size=parseFloat(getComputedStyle(l).fontSize)*Math.sqrt(m.a*m.a+m.b*m.b);++labels;"
        "if(size<text-0.01)out.push('label '+l.textContent+' at '+size+' px');});"
        "parent.postMessage('width '+width+' page '+document.documentElement.scrollWidth+' labels '+labels+"
        "(out.length?'\\n'+out.join('\\n'):''),'*');})();</script>";
    html.insert(html.rfind("</body>"), kMeasure);
    std::ofstream(dir.Path() + "measured.html") << html;
    std::ofstream(dir.Path() + "frames.html")
        << "<!DOCTYPE html><html><body style=\"margin:0\">"
           "<iframe src=\"measured.html\" width=\"1280\" height=\"4600\" style=\"border:0\"></iframe>"
           "<iframe src=\"measured.html\" width=\"390\" height=\"4600\" style=\"border:0\"></iframe>"
           "<pre id=\"w1280\">none</pre><pre id=\"w390\">none</pre><script>"
           "addEventListener('message',function(e){document.getElementById('w'+e.data.split(' ')[1]).textContent="
           "e.data;});</script></body></html>";
    ASSERT_TRUE(HasChromium());
    const std::string shot = dir.Path() + "report.png";
    ASSERT_EQ(0, Chromium(dir, "--window-size=1700,4700 --virtual-time-budget=20000 --screenshot='" + shot +
                                   "' --dump-dom 'file://" + dir.Path() + "frames.html' >'" + dir.Path() + "dom.html'"))
        << ReadFile(dir.Path() + "browser.log");
    const std::string dom = ReadFile(dir.Path() + "dom.html");
    for (const char* width : {"1280", "390"}) {
        const std::string id = std::string("<pre id=\"w") + width + "\">";
        const size_t at = dom.find(id);
        ASSERT_NE(std::string::npos, at) << dom;
        const std::string measured = dom.substr(at + id.size(), dom.find("</pre>", at) - at - id.size());
        // Nothing past the edge of the page, and no table or small text.
        const std::string expected = std::string("width ") + width + " page " + width + " labels ";
        EXPECT_EQ(expected, measured.substr(0, expected.size())) << measured;
        EXPECT_EQ(std::string::npos, measured.find('\n')) << measured;
        EXPECT_GT(std::atoi(measured.c_str() + expected.size()), 50) << measured;
    }

    zoq_test::Image image;
    ASSERT_TRUE(zoq_test::ReadPng(shot, image)) << ReadFile(dir.Path() + "browser.log");
    // Kept with the test's output.
    const std::string kept = std::string(ZOQ_REPORT_OUTPUT_DIR) + "report.png";
    std::system(("cp '" + shot + "' '" + kept + "'").c_str());
    std::cout << "The report as the browser shows it, at 1280 and 390 px: " << kept << "\n";
    // Each chart's plot and each table's header row in its own tint, drawn.
    struct Shown {
        const char* szWhat;
        uint32_t uRgb;
    };
    const Shown shown[] = {
        {"summary table", 0xd9e8d3}, {"week and time charts", 0xeef4fb},
        {"week table", 0xd6e6f7},    {"questions-per-day chart", 0xeef8f1},
        {"day table", 0xd5efdd},     {"minigame chart", 0xfbf6ea},
        {"hint chart", 0xfbeef4},    {"minigame table", 0xf6e7c6},
        {"skill chart", 0xf5effa},   {"skill table", 0xe6d9f2},
        {"level table", 0xdcdcef},   {"badge table", 0xf6d9e1},
        {"journey chart", 0xe9f6f4}, {"journey table", 0xcfeeea},
    };
    for (const Shown& s : shown) EXPECT_GT(Pixels(image, s.uRgb), 1000) << s.szWhat;
    // The bars themselves: time, right at once, after a wrong answer, given
    // up, hints, levels, waypoints.
    for (uint32_t bar : {0x3a78c2u, 0x2e8b57u, 0xe6a23cu, 0xc0504du, 0xd4699au, 0x8e5bb5u, 0x2a9d8fu})
        EXPECT_GT(Pixels(image, bar), 200) << std::hex << bar;
}

// Run as a user who may not read them: a log, a folder and a status file
// that cannot be opened are named, not shown as no play.
TEST(ReportRunTest, FilesAndFoldersWithoutPermissionAreNamed)
{
    ReportDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string players = dir.Path() + "players/";
    const std::string status = players + "4/zoq/Curric.save";
    std::system(
        ("mkdir -p '" + players + "1' '" + players + "2' '" + players + "4/zoq' '" + dir.Path() + "out'").c_str());
    std::ofstream(players + "1/activity.log") << "";
    std::ofstream(status) << "<CurriculumStatusSaveFile/>";
    chmod((players + "1/activity.log").c_str(), 0);
    chmod((players + "2").c_str(), 0);
    chmod(status.c_str(), 0);
    // Root reads every file through its capabilities: the report then runs
    // without the two that pass over a file's mode. It stays root, so the
    // program and the title are reached wherever the checkout lies (a
    // private temporary folder is closed to any other user).
    const std::string as =
        geteuid() == 0 ? "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search " : "";
    const std::string page = dir.Path() + "out/report.html";
    const int exit = zoq_test::RunLogged("sh",
                                         "-c \"" + as + "'" + ZOQ_HOST_PROGRAM + "' --report '" + page +
                                             "' --player-data '" + players + "' --title '" + ZOQ_TITLE_DIR + "'\"",
                                         dir.Path() + "report.log");
    chmod((players + "2").c_str(), 0755);
    ASSERT_EQ(0, exit) << ReadFile(dir.Path() + "report.log");
    const std::string html = learntest::TextOf(ReadFile(page));
    for (const char* named :
         {"activity.log cannot be read (permission denied)", "the folder 2 cannot be read (permission denied)",
          "Curric.save cannot be read (permission denied): the skills and levels now are not shown"})
        EXPECT_NE(std::string::npos, html.find(named)) << named;
}

TEST(ReportRunTest, WithoutAFileTheDesktopKeepsItAndOpensItInTheBrowser)
{
    ReportDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string players = SittingPlayers(dir);
    // An xdg-open that only records what it was asked to open.
    const std::string bin = dir.Path() + "bin/";
    std::system(("mkdir -p '" + bin + "'").c_str());
    std::ofstream(bin + "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >>\"" << dir.Path() << "opened.txt\"\n";
    std::system(("chmod +x '" + bin + "xdg-open'").c_str());
    const std::string env = "PATH='" + bin + "':\"$PATH\" XDG_STATE_HOME='" + dir.Path() + "state'";

    const std::string page = dir.Path() + "state/zoq/report.html";
    ASSERT_EQ(0, Report(env + " DISPLAY=:99", "--player-data '" + players + "'", dir.Path() + "desk.log"))
        << ReadFile(dir.Path() + "desk.log");
    EXPECT_NE(std::string::npos, ReadFile(page).find("<h2>Player 1</h2>"));
    for (int i = 0; i < 100 && ReadFile(dir.Path() + "opened.txt").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(page + "\n", ReadFile(dir.Path() + "opened.txt"));

    // Away from a desktop it is written there and not opened; with no
    // players' folder the page says so.
    std::remove(page.c_str());
    std::remove((dir.Path() + "opened.txt").c_str());
    ASSERT_EQ(0, Report("-u DISPLAY -u WAYLAND_DISPLAY " + env, "--player-data '" + dir.Path() + "nobody/'",
                        dir.Path() + "away.log"))
        << ReadFile(dir.Path() + "away.log");
    EXPECT_NE(std::string::npos, ReadFile(page).find("There is no players' folder here yet"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ("", ReadFile(dir.Path() + "opened.txt"));
}

}  // namespace
