// End to end: zoqhost --report on the players' folder of the scripted sitting
// (report/players/, what the game writes for it, kept so by ReportSittingTest)
// writes one self-contained page that a real browser (Chromium, headless)
// shows with every chart and table; the players' folder is only read; given
// no file on a desktop the page goes to $XDG_STATE_HOME/zoq/ and opens through
// xdg-open (a stand-in here that records what it was asked to open).
#include <gtest/gtest.h>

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

TEST(ReportRunTest, TheReportShowsEveryChartAndTableInABrowser)
{
    ReportDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string players = SittingPlayers(dir);
    const std::map<std::string, std::string> before = learntest::FolderState(players);
    ASSERT_GT(before.size(), 5u);
    const std::string page = dir.Path() + "report.html";
    ASSERT_EQ(0, Report("", "'" + page + "' --player-data '" + players + "'", dir.Path() + "report.log"))
        << ReadFile(dir.Path() + "report.log");
    EXPECT_EQ("zoqhost: the progress report is in " + page + "\n", ReadFile(dir.Path() + "report.log"));
    // The report only reads the players' folders.
    EXPECT_EQ(before, learntest::FolderState(players));
    // One page that needs nothing else: no script, nothing fetched.
    const std::string html = ReadFile(page);
    for (const char* outside : {"<script", "src=", "href=", "<link", "<img", "@import", "url("})
        EXPECT_EQ(std::string::npos, html.find(outside)) << outside;

    if (system("command -v chromium >/dev/null") != 0)
        FAIL() << "chromium is not installed (scripts/setup-deps installs it)";
    const std::string shot = dir.Path() + "report.png";
    const std::string args =
        "--headless --no-sandbox --disable-gpu --disable-background-networking "
        "--disable-component-update --disable-sync --no-first-run --user-data-dir='" +
        dir.Path() +
        "browser' --window-size=1100,3200 --hide-scrollbars "
        "--force-color-profile=srgb --screenshot='" +
        shot + "' 'file://" + page + "'";
    ASSERT_EQ(0, zoq_test::RunLogged("timeout", "120 chromium " + args, dir.Path() + "browser.log"))
        << ReadFile(dir.Path() + "browser.log");
    zoq_test::Image image;
    ASSERT_TRUE(zoq_test::ReadPng(shot, image)) << ReadFile(dir.Path() + "browser.log");
    // Kept with the test's output.
    const std::string kept = std::string(ZOQ_REPORT_OUTPUT_DIR) + "report.png";
    std::system(("cp '" + shot + "' '" + kept + "'").c_str());
    std::cout << "The report as the browser shows it: " << kept << "\n";
    // Each chart's plot and each table's header row in its own tint, drawn.
    struct Shown {
        const char* szWhat;
        uint32_t uRgb;
    };
    const Shown shown[] = {
        {"time chart", 0xeef4fb},
        {"time table", 0xd6e6f7},
        {"questions-per-day chart", 0xeef8f1},
        {"questions-per-day table", 0xd5efdd},
        {"minigame chart", 0xfbf6ea},
        {"minigame table", 0xf6e7c6},
        {"skill chart", 0xf5effa},
        {"skill table", 0xe6d9f2},
        {"level table", 0xdcdcef},
        {"badge table", 0xf6d9e1},
        {"journey chart", 0xe9f6f4},
        {"journey table", 0xcfeeea},
    };
    for (const Shown& s : shown) EXPECT_GT(Pixels(image, s.uRgb), 1000) << s.szWhat;
    // The bars themselves: time, right at once, after a wrong answer, given
    // up, levels, waypoints.
    for (uint32_t bar : {0x3a78c2u, 0x2e8b57u, 0xe6a23cu, 0xc0504du, 0x8e5bb5u, 0x2a9d8fu})
        EXPECT_GT(Pixels(image, bar), 200) << std::hex << bar;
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
