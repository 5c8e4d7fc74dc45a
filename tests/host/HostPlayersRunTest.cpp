// The players' screen in the host program, as a family meets it: made and
// chosen through the screen with the handheld's buttons and typed text, in
// the game (each child's own folder and activity log, the guest's none),
// drawn whole at every screen size, and chosen in a real window with the
// mouse and the keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "HostPlayersFlow.h"
#include "HostTestSupport.h"

namespace {

using hosttest::HostResult;
using hosttest::ReadFile;
using hosttest::TempDir;
using hosttest::WriteFile;

const char kTitle[] = ZOQ_TITLE_DIR;

// One run of the game after the players' screen, with the script's lines;
// a few frames of the game after the screen are enough for it to start.
HostResult PlayThrough(const TempDir& p_dir, const std::string& p_sScript, int p_iFrames)
{
    WriteFile(p_dir.Path() + "script.txt", p_sScript);
    return hosttest::RunHost({"--module", ZOQ_GAME_MODULE, "--title", kTitle, "--player-data", p_dir.Path() + "players",
                              "--choose-player", "--clock-start", "0", "--accelerometer", "off", "--draw-shots-only",
                              "--frames", std::to_string(p_iFrames), "--script", p_dir.Path() + "script.txt"});
}

// A script of the game alone, its frames moved after the screen's.
std::string After(int p_iScreenFrames, const std::string& p_sPath)
{
    std::string moved;
    for (const std::string& line : hosttest::ReadLines(p_sPath)) {
        std::istringstream in(line);
        int frame = 0;
        std::string rest;
        if (line.empty() || line[0] == '#' || !(in >> frame)) continue;
        std::getline(in, rest);
        moved += std::to_string(frame + p_iScreenFrames) + rest + "\n";
    }
    return moved;
}

int TitleStarts(const std::string& p_sLog)
{
    int count = 0;
    for (const std::string& line : hosttest::ReadLines(p_sLog))
        if (line.find("TitleStart") != std::string::npos) ++count;
    return count;
}

TEST(HostPlayersRun, TwoChildrenAndAGuestEachPlayAsThemselves)
{
    TempDir dir;
    const std::string players = dir.Path() + "players/";
    // A first run goes straight to the first player's name: "Mia", the first
    // picture, one grade down from kindergarten (grade 1), chosen at frame 9.
    // Then, as a child at grade 1 meets the balance scale from the start-up
    // scene on, a wrong value is put on the pan and confirmed.
    HostResult first = PlayThrough(dir,
                                   "2 text Mia\n3 button down a\n3 button up a\n5 button down a\n5 button up a\n"
                                   "7 button down down\n7 button up down\n9 button down a\n9 button up a\n" +
                                       After(9, std::string(ZOQ_SOURCE_DIR) + "tests/balance_scale/run/one_answer.txt"),
                                   9 + 4250);
    ASSERT_EQ(0, first.m_iStatus) << first.m_sErr;
    EXPECT_EQ("name=Mia\npicture=0\ngrade=1\n", ReadFile(players + "1/profile.txt"));
    EXPECT_EQ(1, TitleStarts(players + "1/activity.log"));
    const std::string answer = "WrongAnswer question=1 text=\"\" answer=\"6\"";
    EXPECT_NE(std::string::npos, ReadFile(players + "1/activity.log").find(answer));
    EXPECT_TRUE(std::filesystem::exists(players + "1/zoq/Curric.save"));
    // Mia is first and chosen; "New player" below her makes Noah, in
    // kindergarten as the grade list starts.
    HostResult second = PlayThrough(dir,
                                    "2 button down down\n3 button up down\n4 button down a\n5 button up a\n"
                                    "6 text Noah\n7 button down a\n8 button up a\n9 button down a\n10 button up a\n"
                                    "11 button down a\n12 button up a\n",
                                    16);
    ASSERT_EQ(0, second.m_iStatus) << second.m_sErr;
    EXPECT_EQ("name=Noah\npicture=1\ngrade=0\n", ReadFile(players + "2/profile.txt"));
    EXPECT_EQ(1, TitleStarts(players + "2/activity.log"));
    EXPECT_EQ(std::string::npos, ReadFile(players + "2/activity.log").find("Answer"));
    EXPECT_TRUE(std::filesystem::exists(players + "2/zoq/gamesave_3.save"));
    // Noah played last and is first now: Mia is the row below.
    HostResult third = PlayThrough(dir, "2 button down down\n3 button up down\n4 button down a\n5 button up a\n", 10);
    ASSERT_EQ(0, third.m_iStatus) << third.m_sErr;
    EXPECT_EQ(2, TitleStarts(players + "1/activity.log"));
    EXPECT_EQ(1, TitleStarts(players + "2/activity.log"));
    // The guest, two rows below "New player": nothing of it is written.
    HostResult guest = PlayThrough(dir,
                                   "2 button down down\n3 button up down\n4 button down down\n5 button up down\n"
                                   "6 button down down\n7 button up down\n8 button down a\n9 button up a\n",
                                   60);
    ASSERT_EQ(0, guest.m_iStatus) << guest.m_sErr;
    EXPECT_FALSE(std::filesystem::exists(players + "3"));
    EXPECT_EQ(2, TitleStarts(players + "1/activity.log"));
    EXPECT_EQ(1, TitleStarts(players + "2/activity.log"));
    EXPECT_NE(std::string::npos, ReadFile(players + "players.txt").find("played 1 2\n"));
}

TEST(HostPlayersRun, APlayerByNameIsFoundOrMade)
{
    TempDir dir;
    WriteFile(dir.Path() + "recorder.cfg", "player\n");
    const std::string players = dir.Path() + "players/";
    auto run = [&](std::vector<std::string> p_lArgs) {
        std::vector<std::string> args = {
            "--module", hosttest::RecorderModule(), "--title", dir.Path(), "--player-data", players, "--frames", "1"};
        args.insert(args.end(), p_lArgs.begin(), p_lArgs.end());
        HostResult result = hosttest::RunHost(args);
        EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
        return ReadFile(dir.Path() + "record.txt");
    };
    // By id, headless, as before: no record of the players' folder is kept.
    std::filesystem::create_directories(players + "2");
    EXPECT_NE(std::string::npos, run({"--player", "2"}).find("player 2\n"));
    EXPECT_FALSE(std::filesystem::exists(players + "players.txt"));
    EXPECT_NE(std::string::npos, run({"--player", "Mia", "--grade", "3"}).find("player 4\n"));
    EXPECT_EQ("name=Mia\npicture=3\ngrade=3\n", ReadFile(players + "4/profile.txt"));
    // Found again ignoring case; --grade changes hers.
    EXPECT_NE(std::string::npos, run({"--player", "mIA", "--grade", "1"}).find("player 4\n"));
    EXPECT_EQ("grade=1\nname=Mia\npicture=3\n", ReadFile(players + "4/profile.txt"));
    EXPECT_NE(std::string::npos, run({"--player", "Noah"}).find("player 5\n"));
    EXPECT_EQ("name=Noah\npicture=4\n", ReadFile(players + "5/profile.txt"));
}

// The screen's pixels at each size: every row drawn apart from the next, and
// the names and texts inside the screen's edges, a 20-letter name included.
TEST(HostPlayersScreen, TheScreenIsWholeAtEverySize)
{
    TempDir dir;
    const std::string players = dir.Path() + "players/";
    for (const char* id : {"1", "2", "4"}) std::filesystem::create_directories(players + id);
    WriteFile(players + "1/profile.txt", "name=WWWWWWWWWWWWWWWWWWWW\npicture=23\n");
    WriteFile(players + "2/profile.txt", std::string("\x01\x02\xFF", 3));
    WriteFile(players + "4/profile.txt", "name=Mia\npicture=0\ngrade=1\n");
    const uint8_t kBackground[3] = {0x1B, 0x2A, 0x4A};
    for (const char* screen : {"320x240", "480x272", "1024x600"}) {
        const std::string shots = dir.Path() + screen + "/";
        std::filesystem::create_directories(shots);
        HostResult result = hosttest::RunHost({"--module", ZOQ_GAME_MODULE, "--title", kTitle, "--player-data", players,
                                               "--choose-player", "--clock-start", "0", "--screen", screen, "--frames",
                                               "2", "--screenshot", "2", "--screenshot-dir", shots});
        ASSERT_EQ(0, result.m_iStatus) << screen << result.m_sErr;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(hosttest::ReadPng(shots + "frame-000002.png", rgba, width, height)) << screen;
        auto background = [&](int x, int y) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            return std::abs(p[0] - kBackground[0]) + std::abs(p[1] - kBackground[1]) + std::abs(p[2] - kBackground[2]) <
                   12;
        };
        // Nothing but the background along the screen's edges: no text runs off it.
        for (int y = 0; y < height; ++y)
            ASSERT_TRUE(background(0, y) && background(width - 1, y)) << screen << " row " << y;
        for (int x = 0; x < width; ++x)
            ASSERT_TRUE(background(x, 0) && background(x, height - 1)) << screen << " column " << x;
        // Down a column inside the rows' left edge: one band a row (three
        // players, new player, guest, grown-ups), each apart from the next.
        const int x = std::max(6, width / 40) + 2;
        std::vector<std::pair<int, int>> bands;
        for (int y = 0; y < height; ++y) {
            if (background(x, y)) continue;
            if (!bands.empty() && bands.back().second == y - 1)
                bands.back().second = y;
            else
                bands.push_back({y, y});
        }
        ASSERT_EQ(6u, bands.size()) << screen;
        for (size_t i = 1; i < bands.size(); ++i) {
            EXPECT_GT(bands[i].first, bands[i - 1].second + 1) << screen << " rows " << i - 1 << " and " << i;
            EXPECT_NEAR(bands[i].second - bands[i].first, bands[0].second - bands[0].first, 1) << screen;
        }
        // The long name is drawn: light pixels across its row, left of the
        // screen's right edge.
        const int y0 = bands[1].first, y1 = bands[1].second;
        int lit = 0, rightmost = 0;
        for (int y = y0; y <= y1; ++y)
            for (int xx = 0; xx < width; ++xx) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + xx) * 4];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                    ++lit;
                    rightmost = std::max(rightmost, xx);
                }
            }
        EXPECT_GT(lit, 100) << screen;
        EXPECT_LT(rightmost, width - width / 40) << screen;
    }
}

// The grown-ups' corner behind its question: a wrong answer asks another,
// the right one opens the corner, whose "Progress report" writes the report
// of the players' folder where the desk keeps it (not opened: no desktop).
TEST(HostPlayersRun, TheGrownUpsCornerWritesTheReport)
{
    TempDir dir;
    std::filesystem::create_symlink(std::string(kTitle) + "data.arc", dir.Path() + "data.arc");
    std::filesystem::create_directories(dir.Path() + "players/1");
    WriteFile(dir.Path() + "players/1/profile.txt", "name=Mia\npicture=0\ngrade=1\n");
    // A pinned clock asks the questions of seeds 0 and 1: the run's first
    // millisecond, then the next question.
    const int second = hosttest::AnswerOf(zoqhost::MakeGateQuestion(1).m_sText);
    WriteFile(dir.Path() + "script.txt",
              "2 button down down\n2 button up down\n3 button down down\n3 button up down\n"
              "4 button down down\n4 button up down\n5 button down a\n5 button up a\n"
              "6 text 0\n7 button down a\n7 button up a\n8 text " +
                  std::to_string(second) +
                  "\n9 button down a\n9 button up a\n10 button down down\n10 button up down\n"
                  "11 button down a\n11 button up a\n");
    HostResult result = hosttest::RunCommand({"env",
                                              "-u",
                                              "DISPLAY",
                                              "-u",
                                              "WAYLAND_DISPLAY",
                                              "XDG_STATE_HOME=" + dir.Path() + "state",
                                              hosttest::HostProgram(),
                                              "--module",
                                              hosttest::RecorderModule(),
                                              "--title",
                                              dir.Path(),
                                              "--player-data",
                                              dir.Path() + "players",
                                              "--choose-player",
                                              "--clock-start",
                                              "0",
                                              "--frames",
                                              "14",
                                              "--script",
                                              dir.Path() + "script.txt"});
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    const std::string report = ReadFile(dir.Path() + "state/zoq/report.html");
    EXPECT_NE(std::string::npos, report.find("<html")) << result.m_sErr;
    // The screen ran to the last frame: no game, so no player chosen.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "record.txt"));
}

// A person at a real window: a first player made by typing its name, then
// the guest chosen with the mouse, then the first player with the keys. The
// window, the screen's and then the game's, is found by its class, the
// program's name.
TEST(HostPlayersScreen, ChosenInAWindowByMouseAndByKeys)
{
    if (!hosttest::HasProgram("xvfb-run") || !hosttest::HasProgram("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    TempDir dir;
    // The screen reads the title's archive beside the recorder's files.
    std::filesystem::create_symlink(std::string(kTitle) + "data.arc", dir.Path() + "data.arc");
    WriteFile(dir.Path() + "recorder.cfg", "screen\nplayer\npop_on_button 100\n");
    // 480x272 on 1024x768 opens at twice the size: the screen's rows are
    // 24 pixels from y 55 (48 from 110 in the window): Mia, New player, Guest
    // (its middle at 230).
    const std::string script =
        "export HOME=\"$1home\"; unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME\n"
        "log=\"$1home/.local/state/zoq/zoq.log\"\n"
        "run() { rm -f \"$log\"; \"$0\" --window --mute --title \"$1\" --player-data \"$1players\" --module \"$2\" "
        "  >>\"$1host.out\" 2>>\"$1host.err\" & host=$!; }\n"
        // The screen's window, once the screen takes input.
        "screen() { until grep -q 'players. screen is up' \"$log\" 2>/dev/null; do sleep 0.05; done;\n"
        "  w=$(xdotool search --sync --onlyvisible --class zoqhost | head -n 1);\n"
        "  xdotool windowfocus --sync \"$w\"; sleep 0.3; }\n"
        "game() { until grep -q '^update 2 ' \"$1record.txt\" 2>/dev/null; do sleep 0.05; done;\n"
        "  g=$(xdotool search --sync --onlyvisible --class zoqhost | tail -n 1); xdotool windowfocus --sync \"$g\";\n"
        "  xdotool key Escape; wait $host; cat \"$1record.txt\" >>\"$1records.txt\"; rm \"$1record.txt\"; }\n"
        "run \"$1\" \"$2\"; screen\n"
        "xdotool type --delay 50 Mia; xdotool key Return; sleep 0.3; xdotool key Return; sleep 0.3; "
        "xdotool key Return\n"
        "game \"$1\"\n"
        "run \"$1\" \"$2\"; screen\n"
        "xdotool mousemove --window \"$w\" 200 230 sleep 0.2 click 1\n"
        "game \"$1\"\n"
        "run \"$1\" \"$2\"; screen\n"
        "xdotool key Down; sleep 0.2; xdotool key Up; sleep 0.2; xdotool key Return\n"
        "game \"$1\"\n";
    HostResult result =
        hosttest::RunOnVirtualDisplay(180, script, {hosttest::HostProgram(), dir.Path(), hosttest::RecorderModule()});
    ASSERT_TRUE(result.m_bExited);
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr << ReadFile(dir.Path() + "host.err");
    std::vector<std::string> players;
    for (const std::string& line : hosttest::ReadLines(dir.Path() + "records.txt"))
        if (line.compare(0, 7, "player ") == 0) players.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"player 1", "player 3", "player 1"}), players)
        << ReadFile(dir.Path() + "host.err");
    EXPECT_EQ("name=Mia\npicture=0\ngrade=0\n", ReadFile(dir.Path() + "players/1/profile.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "players/3"));
}

}  // namespace
