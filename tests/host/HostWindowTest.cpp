// The host in a real window on a virtual display (xvfb-run), driven by
// xdotool as a person drives it: the window fits the desktop, the mouse
// touches the screen point under it, hidden the app sleeps and shown again it
// wakes, and Escape is the home button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "HostTestSupport.h"

namespace {

using hosttest::HostResult;
using hosttest::TempDir;

// The touches, sleeps and presses the recorder saw, without their frames. A
// release is left out: the app may pop itself before the key comes up.
std::vector<std::string> WhatTheAppSaw(const std::string& p_sRecord)
{
    std::vector<std::string> seen;
    for (const std::string& line : hosttest::ReadLines(p_sRecord)) {
        std::istringstream in(line);
        std::string kind, frame, rest;
        in >> kind;
        if (kind == "touch" || kind == "button") {
            in >> frame;
            std::getline(in, rest);
            if (kind == "button" && rest.compare(0, 3, " 0 ") == 0) continue;
            seen.push_back(kind + rest);
        } else if (kind == "suspend" || kind == "resume" || kind == "exit") {
            seen.push_back(kind);
        }
    }
    return seen;
}

// Runs the recorder in a window on a virtual display (a home of its own, so
// the window's kept settings and log stay in the test): once the app runs,
// the script's xdotool lines p_sActions (the window is "$w", the test's
// folder "$1"), then Escape, the home button, which pops the app.
HostResult PersonAtTheWindow(const TempDir& p_rDir, const std::string& p_sActions)
{
    hosttest::WriteFile(p_rDir.Path() + "recorder.cfg", "screen\npop_on_button 100\n");
    const std::string script =
        "export HOME=\"$1home\"; unset XDG_CONFIG_HOME XDG_STATE_HOME\n"
        "mkdir -p \"$1players/1\"\n"
        "\"$0\" --window --player 1 --frames 1800 --title \"$1\" --player-data \"$1players\" --module \"$2\" "
        "  >\"$1host.out\" 2>\"$1host.err\" &\n"
        "host=$!\n"
        "w=$(xdotool search --sync --onlyvisible --name '^Sky Sums$' | head -n 1)\n"
        "until grep -q '^update 2 ' \"$1record.txt\"; do sleep 0.05; done\n" +  // the app runs
        p_sActions +
        "xdotool key Escape\nwait $host\n";
    return hosttest::RunOnVirtualDisplay(240, script,
                                         {hosttest::HostProgram(), p_rDir.Path(), hosttest::RecorderModule()});
}

TEST(HostWindow, APersonAtTheWindow)
{
    if (!hosttest::HasProgram("xvfb-run") || !hosttest::HasProgram("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    TempDir dir;
    // 480x272 on 1024x768 opens at twice the size, 960x544: the screen pixel
    // (x, y) is the window's block from (2x, 2y). (A small desktop keeps the
    // virtual display's copying cheap; the scale of others is WindowFit's.)
    HostResult result = PersonAtTheWindow(
        dir,
        "xdotool getwindowgeometry \"$w\" >\"$1geometry.txt\"\n"
        "xdotool mousemove --window \"$w\" 21 41 sleep 0.1 mousedown 1 sleep 0.1 mousemove --window \"$w\" 201 101 "
        "  sleep 0.1 mouseup 1 sleep 0.1\n"
        "xdotool mousemove --window \"$w\" 959 543 sleep 0.1 click 1 sleep 0.1\n"
        "xdotool windowunmap --sync \"$w\"\n"
        "until grep -q '^suspend' \"$1record.txt\"; do sleep 0.05; done\n"  // the app sleeps
        "xdotool windowmap --sync \"$w\" windowfocus --sync \"$w\"\n"
        "until grep -q '^resume' \"$1record.txt\"; do sleep 0.05; done\n");  // and wakes
    ASSERT_TRUE(result.m_bExited);
    EXPECT_EQ(result.m_iStatus, 0) << result.m_sErr << hosttest::ReadFile(dir.Path() + "host.err");
    EXPECT_NE(hosttest::ReadFile(dir.Path() + "geometry.txt").find("Geometry: 960x544"), std::string::npos)
        << hosttest::ReadFile(dir.Path() + "geometry.txt");
    EXPECT_NE(hosttest::ReadFile(dir.Path() + "host.out").find("the app popped itself"), std::string::npos);
    const std::vector<std::string> expected = {
        "touch 1 10 20", "touch 1 100 50", "touch 0 100 50", "touch 1 479 271", "touch 0 479 271", "suspend",
        "resume",        "button 100 100", "exit",
    };
    EXPECT_EQ(WhatTheAppSaw(dir.Path() + "record.txt"), expected) << hosttest::ReadFile(dir.Path() + "record.txt");
    // At the desk the player got a profile on this first run, its grade
    // left unknown.
    EXPECT_EQ("", hosttest::ReadFile(dir.Path() + "players/1/profile.txt"));
    EXPECT_EQ(0, access((dir.Path() + "players/1/profile.txt").c_str(), F_OK));
}

// A press held while the window is hidden is let go, and shown again the
// window takes the next clicks whole, though the release of the old press
// never reached it: each press and its release, in frames of their own (the
// game reads one touch state a frame), half a second after it is back.
TEST(HostWindow, ClicksAfterAHiddenPressArriveWhole)
{
    if (!hosttest::HasProgram("xvfb-run") || !hosttest::HasProgram("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    TempDir dir;
    // At twice the screen's size, the window's (201, 101) is the screen's (100, 50).
    HostResult result = PersonAtTheWindow(dir,
                                          "xdotool mousemove --window \"$w\" 101 101 sleep 0.1 mousedown 1 sleep 0.1\n"
                                          "xdotool windowunmap --sync \"$w\"\n"
                                          "until grep -q '^suspend' \"$1record.txt\"; do sleep 0.05; done\n"
                                          "xdotool mouseup 1 sleep 0.1\n"
                                          "xdotool windowmap --sync \"$w\" windowfocus --sync \"$w\"\n"
                                          "until grep -q '^resume' \"$1record.txt\"; do sleep 0.05; done\n"
                                          "sleep 0.5\n"
                                          "xdotool mousemove --window \"$w\" 201 101 sleep 0.1 click 1 sleep 0.1\n"
                                          "xdotool mousemove --window \"$w\" 301 101 sleep 0.1 click 1 sleep 0.1\n");
    ASSERT_TRUE(result.m_bExited);
    EXPECT_EQ(result.m_iStatus, 0) << result.m_sErr << hosttest::ReadFile(dir.Path() + "host.err");
    const std::string record = hosttest::ReadFile(dir.Path() + "record.txt");
    const std::vector<std::string> expected = {
        "touch 1 50 50",  "suspend",        "resume",         "touch 0 50 50",  "touch 1 100 50",
        "touch 0 100 50", "touch 1 150 50", "touch 0 150 50", "button 100 100", "exit",
    };
    EXPECT_EQ(WhatTheAppSaw(dir.Path() + "record.txt"), expected) << record;
    // The frames the app read each touch in, in order.
    std::vector<int> frames;
    for (const std::string& line : hosttest::ReadLines(dir.Path() + "record.txt")) {
        std::istringstream in(line);
        std::string kind;
        int frame = 0;
        if (in >> kind >> frame && kind == "touch") frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 6u) << record;
    EXPECT_LT(frames[2], frames[3]) << "the first click's press and release in one frame\n" << record;
    EXPECT_LT(frames[4], frames[5]) << "the second click's press and release in one frame\n" << record;
}

}  // namespace

namespace {

// A window run keeps what a desktop keeps: it opens at the size and volume
// the settings file kept, writes how it was left back into it, and sends the
// game's debug lines to the log rather than the terminal; a damaged settings
// file is named and ignored; with no home at all the saves' folder is said.
TEST(HostWindow, TheDeskIsKeptWhereADesktopKeepsIt)
{
    if (!hosttest::HasProgram("xvfb-run") || !hosttest::HasProgram("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    TempDir dir;
    hosttest::WriteFile(dir.Path() + "recorder.cfg", "screen\ndebug_line\n");
    const std::string settings = dir.Path() + "home/.config/zoq/settings.txt";
    const std::string script =
        "export HOME=\"$1home\"; unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME\n"
        "mkdir -p \"$HOME/.config/zoq\" \"$HOME/.local/share/zoq/players/1\" \"$1players/1\"\n"
        "printf 'window 700x400\\nvolume 30\\n' >\"$HOME/.config/zoq/settings.txt\"\n"
        "run() { \"$0\" --window --player 1 --mute --frames 90 --title \"$1\" --module \"$2\" "
        "  >\"$1$3.out\" 2>\"$1$3.err\"; "
        "  echo $? >\"$1$3.status\"; }\n"
        "run \"$1\" \"$2\" kept &\n"
        "w=$(xdotool search --sync --onlyvisible --name '^Sky Sums$' | head -n 1)\n"
        "xdotool getwindowgeometry \"$w\" >\"$1geometry.txt\"\n"
        "wait\n"
        "cp \"$HOME/.config/zoq/settings.txt\" \"$1kept.settings\"\n"
        "printf 'window 700x400\\nvolume loud\\n' >\"$HOME/.config/zoq/settings.txt\"\n"
        "run \"$1\" \"$2\" damaged\n"
        "printf '3 suspend\\n' >\"$1sleep.txt\"\n"
        "start=$(date +%s%N)\n"
        "\"$0\" --window --player 1 --mute --virtual-time --frames 13 --script \"$1sleep.txt\" --title \"$1\" "
        "  --module \"$2\" >\"$1asleep.out\" 2>\"$1asleep.err\"\n"
        "echo $(( ($(date +%s%N) - start) / 1000000 )) >\"$1asleep.ms\"\n"
        "cp \"$1record.txt\" \"$1asleep.record\"\n"
        "cd \"$1\" && env -u HOME \"$0\" --window --player 1 --mute --frames 5 --title \"$1\" --module \"$2\" "
        "  >\"$1nohome.out\" 2>\"$1nohome.err\"\n";
    HostResult result =
        hosttest::RunOnVirtualDisplay(240, script, {hosttest::HostProgram(), dir.Path(), hosttest::RecorderModule()});
    ASSERT_TRUE(result.m_bExited);
    EXPECT_EQ(result.m_iStatus, 0) << result.m_sErr << hosttest::ReadFile(dir.Path() + "nohome.err");
    auto read = [&](const std::string& p_sName) { return hosttest::ReadFile(dir.Path() + p_sName); };
    // The host's and the game's lines on the terminal (the sanitizer's
    // report of its suppressions left aside).
    auto ours = [&](const std::string& p_sName) {
        std::string lines;
        for (const std::string& line : hosttest::ReadLines(dir.Path() + p_sName))
            if (line.compare(0, 9, "zoqhost: ") == 0 || line.find("recorder") != std::string::npos)
                lines += line + "\n";
        return lines;
    };

    EXPECT_EQ(read("kept.status"), "0\n") << read("kept.err");
    EXPECT_NE(read("geometry.txt").find("Geometry: 700x400"), std::string::npos) << read("geometry.txt");
    EXPECT_EQ(ours("kept.err"), "") << "a quiet terminal";
    EXPECT_NE(read("home/.local/state/zoq/zoq.log").find("recorder: entered"), std::string::npos);
    EXPECT_EQ(read("kept.settings"),
              "# How the game's window was left; written when it closes.\nwindow 700x400\nfullscreen no\nvolume 30\n");

    EXPECT_EQ(read("damaged.status"), "0\n") << read("damaged.err");
    EXPECT_EQ(ours("damaged.err"),
              "zoqhost: " + settings + ": line 2 is not understood; the window's kept settings are ignored\n");
    // Ignored whole: the window opened at the desktop's fit, twice the
    // screen on 1024x768, at the full volume.
    EXPECT_EQ(hosttest::ReadFile(settings),
              "# How the game's window was left; written when it closes.\nwindow 960x544\nfullscreen no\nvolume 100\n");

    // Asleep, the window looks at its events ten times a second rather than
    // drawing at the step: the 10 frames after the suspend of frame 3 take a
    // second, though the virtual clock runs them as fast as they draw awake.
    EXPECT_GE(std::atoi(read("asleep.ms").c_str()), 1000) << read("asleep.err");
    EXPECT_EQ(read("asleep.record").find("update 3 "), std::string::npos) << read("asleep.record");
    EXPECT_NE(read("asleep.record").find("suspend"), std::string::npos) << read("asleep.record");

    EXPECT_EQ(ours("nohome.err"),
              "zoqhost: neither HOME nor XDG_DATA_HOME is set: the players' data go to ./players/ of this folder\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "players"));
}

}  // namespace
