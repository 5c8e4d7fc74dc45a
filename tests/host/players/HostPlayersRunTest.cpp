// The players' screen in the host program, as a family meets it: made and
// chosen through the screen with the handheld's buttons and typed text, in
// the game (each child's own folder and activity log, the guest's none),
// drawn whole at every screen size, and chosen in a real window with the
// mouse and the keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PlayersFlow.h"
#include "PlayersLayout.h"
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
    // Mia's tile is first and chosen; "New player" beside her makes Noah, in
    // kindergarten as the grade list starts.
    HostResult second = PlayThrough(dir,
                                    "2 button down right\n3 button up right\n4 button down a\n5 button up a\n"
                                    "6 text Noah\n7 button down a\n8 button up a\n9 button down a\n10 button up a\n"
                                    "11 button down a\n12 button up a\n",
                                    16);
    ASSERT_EQ(0, second.m_iStatus) << second.m_sErr;
    EXPECT_EQ("name=Noah\npicture=1\ngrade=0\n", ReadFile(players + "2/profile.txt"));
    EXPECT_EQ(1, TitleStarts(players + "2/activity.log"));
    EXPECT_EQ(std::string::npos, ReadFile(players + "2/activity.log").find("Answer"));
    EXPECT_TRUE(std::filesystem::exists(players + "2/zoq/gamesave_3.save"));
    // Noah played last and is first now: Mia is the tile beside him.
    HostResult third = PlayThrough(dir, "2 button down right\n3 button up right\n4 button down a\n5 button up a\n", 10);
    ASSERT_EQ(0, third.m_iStatus) << third.m_sErr;
    EXPECT_EQ(2, TitleStarts(players + "1/activity.log"));
    EXPECT_EQ(1, TitleStarts(players + "2/activity.log"));
    // The guest, the tile after "New player": nothing of it is written.
    HostResult guest = PlayThrough(dir,
                                   "2 button down right\n3 button up right\n4 button down right\n5 button up right\n"
                                   "6 button down right\n7 button up right\n8 button down a\n9 button up a\n",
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

// From a terminal: an id names a player whose folder is there (or the
// guest), never makes one; a name follows the screen's rule, letters the
// title's font lacks refused; a name of digits is given with --player-name.
// What names nobody ends with status 2 and one line, and makes nothing.
TEST(HostPlayersRun, APlayerFromTheCommandLineIsOneThereOrANameTheScreenTakes)
{
    TempDir dir;
    WriteFile(dir.Path() + "recorder.cfg", "player\n");
    // The title's font, beside the recorder's files.
    std::filesystem::create_symlink(std::string(kTitle) + "data.arc", dir.Path() + "data.arc");
    const std::string players = dir.Path() + "players/";
    auto run = [&](std::vector<std::string> p_lArgs) {
        std::vector<std::string> args = {
            "--module", hosttest::RecorderModule(), "--title", dir.Path(), "--player-data", players, "--frames", "1"};
        args.insert(args.end(), p_lArgs.begin(), p_lArgs.end());
        std::filesystem::remove(dir.Path() + "record.txt");
        return hosttest::RunHost(args);
    };
    const struct {
        std::vector<std::string> args;
        std::string line;
    } refused[] = {
        {{"--player", "7"},
         "zoqhost: --player: there is no player 7 in '" + players +
             "' (a new player is made by name: --player NAME)\n"},
        {{"--player", "0"}, "zoqhost: --player: '0' is no player's id (a whole number from 1 to 999999999)\n"},
        {{"--player", "--grade", "2"}, "zoqhost: --player needs a value\n"},
        {{"--player", "Zo\xC3\xAB"},
         "zoqhost: --player: the name 'Zo\xC3\xAB' has a letter the game cannot write (U+00EB)\n"},
    };
    for (const auto& c : refused) {
        const HostResult result = run(c.args);
        EXPECT_EQ(2, result.m_iStatus) << c.args[1];
        EXPECT_EQ(c.line, result.m_sErr) << c.args[1];
        EXPECT_FALSE(std::filesystem::exists(dir.Path() + "record.txt")) << c.args[1];
    }
    EXPECT_FALSE(std::filesystem::exists(players + "7"));
    EXPECT_FALSE(std::filesystem::exists(players + "players.txt"));
    // A child named "7", then " mia " found as Mia, and the guest by its id.
    HostResult made = run({"--player-name", "7"});
    ASSERT_EQ(0, made.m_iStatus) << made.m_sErr;
    EXPECT_NE(std::string::npos, ReadFile(dir.Path() + "record.txt").find("player 1\n"));
    EXPECT_EQ("name=7\npicture=0\n", ReadFile(players + "1/profile.txt"));
    ASSERT_EQ(0, run({"--player", "Mia"}).m_iStatus);
    HostResult found = run({"--player", " mia "});
    ASSERT_EQ(0, found.m_iStatus) << found.m_sErr;
    EXPECT_NE(std::string::npos, ReadFile(dir.Path() + "record.txt").find("player 2\n"));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "players.txt"}), [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(players))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }());
    HostResult guest = run({"--player", "3"});
    ASSERT_EQ(0, guest.m_iStatus) << guest.m_sErr;
    EXPECT_NE(std::string::npos, ReadFile(dir.Path() + "record.txt").find("player 3\n"));
}

// The screen's pixels at each size, against its layout: the background
// along the screen's edges and between the tiles, each tile and the
// "Grown-ups" button drawn where it is placed, a picture in each tile, the
// names (a 20-letter one too) drawn inside their tiles; then a touch at the
// middle of Mia's tile plays as Mia.
TEST(HostPlayersScreen, TheScreenIsDrawnAsLaidOutAtEverySize)
{
    TempDir dir;
    std::filesystem::create_symlink(std::string(kTitle) + "data.arc", dir.Path() + "data.arc");
    WriteFile(dir.Path() + "recorder.cfg", "player\n");
    const std::string players = dir.Path() + "players/";
    for (const char* id : {"1", "2", "4"}) std::filesystem::create_directories(players + id);
    WriteFile(players + "1/profile.txt", "name=WWWWWWWWWWWWWWWWWWWW\npicture=23\n");
    WriteFile(players + "2/profile.txt", std::string("\x01\x02\xFF", 3));
    WriteFile(players + "4/profile.txt", "name=Mia\npicture=0\ngrade=1\n");
    const uint8_t kBackground[3] = {0x1B, 0x2A, 0x4A};
    for (const auto& screen : {std::make_pair(320, 240), std::make_pair(480, 272), std::make_pair(1024, 600)}) {
        const std::string size = std::to_string(screen.first) + "x" + std::to_string(screen.second);
        // What the screen shows first, laid out as the program lays it out.
        zoqhost::PlayersFlow flow(players, 0, nullptr);
        zoqhost::PlayersLayout layout(screen.first, screen.second);
        layout.Place(flow);
        zoqhost::LayoutBox mia;
        for (const zoqhost::PlacedItem& item : layout.Items())
            if (item.m_sText == "Mia") mia = layout.Items()[static_cast<size_t>(item.m_iOwner)].m_box;
        ASSERT_GT(mia.m_iW, 0) << size;
        const int x = mia.m_iX + mia.m_iW / 2, y = mia.m_iY + mia.m_iH / 2;
        const std::string shots = dir.Path() + size + "/";
        std::filesystem::create_directories(shots);
        WriteFile(dir.Path() + "script.txt", "3 touch down " + std::to_string(x) + " " + std::to_string(y) +
                                                 "\n4 touch up " + std::to_string(x) + " " + std::to_string(y) + "\n");
        std::filesystem::remove(dir.Path() + "record.txt");
        HostResult result =
            hosttest::RunHost({"--module", hosttest::RecorderModule(), "--title", dir.Path(), "--player-data", players,
                               "--choose-player", "--clock-start", "0", "--screen", size, "--frames", "8",
                               "--screenshot", "2", "--screenshot-dir", shots, "--script", dir.Path() + "script.txt"});
        ASSERT_EQ(0, result.m_iStatus) << size << result.m_sErr;
        EXPECT_NE(std::string::npos, ReadFile(dir.Path() + "record.txt").find("player 4\n")) << size;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(hosttest::ReadPng(shots + "frame-000002.png", rgba, width, height)) << size;
        ASSERT_EQ(screen.first, width);
        auto near = [&](int p_iX, int p_iY, uint32_t p_uColour) {
            const uint8_t* p = &rgba[(static_cast<size_t>(p_iY) * width + p_iX) * 4];
            return std::abs(p[0] - static_cast<int>((p_uColour >> 16) & 0xFF)) +
                       std::abs(p[1] - static_cast<int>((p_uColour >> 8) & 0xFF)) +
                       std::abs(p[2] - static_cast<int>(p_uColour & 0xFF)) <
                   12;
        };
        auto background = [&](int p_iX, int p_iY) {
            return near(p_iX, p_iY, (kBackground[0] << 16) | (kBackground[1] << 8) | kBackground[2]);
        };
        // Nothing but the background along the screen's edges: no text runs off it.
        for (int yy = 0; yy < height; ++yy)
            ASSERT_TRUE(background(0, yy) && background(width - 1, yy)) << size << " row " << yy;
        for (int xx = 0; xx < width; ++xx)
            ASSERT_TRUE(background(xx, 0) && background(xx, height - 1)) << size << " column " << xx;
        int tiles = 0;
        for (const zoqhost::PlacedItem& item : layout.Items()) {
            const zoqhost::LayoutBox& box = item.m_box;
            if (item.m_eKind == zoqhost::PlacedItem::Kind::Control) {
                // Its fill in its corners, the background just left and
                // right of it: drawn where it is placed, apart from the next.
                EXPECT_TRUE(near(box.m_iX + 1, box.m_iY + 1, item.m_uColour)) << size << " " << item.m_sName;
                EXPECT_TRUE(near(box.Right() - 2, box.Bottom() - 2, item.m_uColour)) << size << " " << item.m_sName;
                EXPECT_TRUE(background(box.m_iX - 1, box.m_iY + box.m_iH / 2)) << size << " " << item.m_sName;
                EXPECT_TRUE(background(box.Right(), box.m_iY + box.m_iH / 2)) << size << " " << item.m_sName;
                tiles += item.m_sName.compare(0, 5, "tile ") == 0;
            } else if (item.m_eKind == zoqhost::PlacedItem::Kind::Picture) {
                EXPECT_FALSE(near(box.m_iX + box.m_iW / 2, box.m_iY + box.m_iH / 2,
                                  layout.Items()[static_cast<size_t>(item.m_iOwner)].m_uColour))
                    << size << " " << item.m_sName;
            } else if (item.m_eKind == zoqhost::PlacedItem::Kind::Text &&
                       item.m_sName.find(" name") != std::string::npos) {
                // The name's letters are drawn, and within its tile.
                const zoqhost::PlacedItem& tile = layout.Items()[static_cast<size_t>(item.m_iOwner)];
                int lit = 0;
                for (int yy = box.m_iY; yy < box.Bottom(); ++yy) {
                    for (int xx = box.m_iX; xx < box.Right(); ++xx) lit += !near(xx, yy, tile.m_uColour);
                    EXPECT_TRUE(background(tile.m_box.m_iX - 1, yy) && background(tile.m_box.Right(), yy))
                        << size << " " << item.m_sName;
                }
                EXPECT_GT(lit, 20) << size << " " << item.m_sName;
            }
        }
        EXPECT_EQ(5, tiles) << size;  // three children, New player, Guest
    }
}

// The grown-ups' corner behind its question: a wrong answer asks another
// after a wait, the right one opens the corner, whose "Progress report" writes the report
// of the players' folder where the desk keeps it (not opened: no desktop).
TEST(HostPlayersRun, TheGrownUpsCornerWritesTheReport)
{
    TempDir dir;
    std::filesystem::create_symlink(std::string(kTitle) + "data.arc", dir.Path() + "data.arc");
    std::filesystem::create_directories(dir.Path() + "players/1");
    WriteFile(dir.Path() + "players/1/profile.txt", "name=Mia\npicture=0\ngrade=1\n");
    // A pinned clock asks the questions of seeds 0 and 1: the run's first
    // millisecond, then the next question, five seconds (300 frames) after
    // the wrong answer of frame 7.
    const int second = hosttest::AnswerOf(zoqhost::MakeGateQuestion(1).m_sText);
    WriteFile(dir.Path() + "script.txt",
              "2 button down down\n2 button up down\n3 button down down\n3 button up down\n"
              "4 button down down\n4 button up down\n5 button down a\n5 button up a\n"
              "6 text 0\n7 button down a\n7 button up a\n309 text " +
                  std::to_string(second) +
                  "\n310 button down a\n310 button up a\n311 button down down\n311 button up down\n"
                  "312 button down a\n312 button up a\n");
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
                                              "--draw-shots-only",
                                              "--frames",
                                              "315",
                                              "--script",
                                              dir.Path() + "script.txt"});
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    const std::string report = ReadFile(dir.Path() + "state/zoq/report.html");
    EXPECT_NE(std::string::npos, report.find("<html")) << result.m_sErr;
    // The screen ran to the last frame: no game, so no player chosen.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "record.txt"));
}

// A person at a real window: a first player made by typing its name, then
// the guest's tile chosen with the mouse, then the first player's with the
// keys. The window, the screen's and then the game's, is found by its class,
// the program's name.
TEST(HostPlayersScreen, ChosenInAWindowByMouseAndByKeys)
{
    if (!hosttest::HasProgram("xvfb-run") || !hosttest::HasProgram("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    TempDir dir;
    // The screen reads the title's archive beside the recorder's files.
    std::filesystem::create_symlink(std::string(kTitle) + "data.arc", dir.Path() + "data.arc");
    WriteFile(dir.Path() + "recorder.cfg", "screen\nplayer\npop_on_button 100\n");
    // 480x272 on 1024x768 opens at twice the size: the middle of the Guest
    // tile (Mia, New player, Guest) is twice its place on the screen.
    TempDir family;
    zoqhost::PlayersFolder folder(family.Path());
    int id = 0;
    std::string error;
    ASSERT_TRUE(folder.Create("Mia", 0, 0, id, error)) << error;
    zoqhost::PlayersFlow flow(family.Path(), 0, nullptr);
    zoqhost::PlayersLayout layout(480, 272);
    layout.Place(flow);
    std::string guest;
    for (const zoqhost::PlacedItem& item : layout.Items())
        if (item.m_eKind == zoqhost::PlacedItem::Kind::Control && item.m_iHit == 2)
            guest = std::to_string(2 * (item.m_box.m_iX + item.m_box.m_iW / 2)) + " " +
                    std::to_string(2 * (item.m_box.m_iY + item.m_box.m_iH / 2));
    ASSERT_FALSE(guest.empty());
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
        "xdotool mousemove --window \"$w\" " +
        guest +
        " sleep 0.2 click 1\n"
        "game \"$1\"\n"
        "run \"$1\" \"$2\"; screen\n"
        "xdotool key Right; sleep 0.2; xdotool key Left; sleep 0.2; xdotool key Return\n"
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
