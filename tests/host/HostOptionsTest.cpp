// Command-line options of the host: what each sets, and clear errors.
#include "HostOptions.h"
#include "HostRun.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosttest::ParseArgs;
using zoqhost::Options;
using zoqhost::ParseResult;

TEST(HostOptions, DefaultsWithOnlyAModule)
{
    Options options;
    std::string error;
    ASSERT_EQ(ParseResult::Run, ParseArgs({"game.so"}, options, error)) << error;
    EXPECT_EQ("game.so", options.m_sModule);
    EXPECT_EQ(480, options.m_iWidth);
    EXPECT_EQ(272, options.m_iHeight);
    EXPECT_EQ(0u, options.m_uFrames);
    EXPECT_EQ(1u, options.m_uStepNum);
    EXPECT_EQ(60u, options.m_uStepDen);
    EXPECT_FALSE(options.m_bRealTime);
    EXPECT_FALSE(options.m_bWindow);
    EXPECT_FALSE(options.m_bCheats);
    EXPECT_TRUE(options.m_bAccelerometer);
    EXPECT_FALSE(options.m_bClockPinned);
}

TEST(HostOptions, ClockStartPinsTheClockInMilliseconds)
{
    Options options;
    std::string error;
    ASSERT_EQ(ParseResult::Run, ParseArgs({"--clock-start", "1234", "m.so"}, options, error)) << error;
    EXPECT_TRUE(options.m_bClockPinned);
    EXPECT_EQ(zoqhost::ClockStartUsec(options), 1234000u);
    ASSERT_EQ(ParseResult::Run, ParseArgs({"--clock-start=0", "m.so"}, options, error)) << error;
    EXPECT_EQ(zoqhost::ClockStartUsec(options), 0u);
    // Unpinned: a start from the wall clock, below 10^9 ms.
    Options free;
    ASSERT_EQ(ParseResult::Run, ParseArgs({"m.so"}, free, error)) << error;
    EXPECT_LT(zoqhost::ClockStartUsec(free), 1000000000000u);
    EXPECT_EQ(ParseResult::Error, ParseArgs({"--clock-start", "-5", "m.so"}, options, error));
    EXPECT_NE(std::string::npos, error.find("--clock-start: '-5' is not a whole number of milliseconds")) << error;
}

TEST(HostOptions, CheatsAndAccelerometerSwitches)
{
    Options options;
    std::string error;
    ASSERT_EQ(ParseResult::Run, ParseArgs({"--cheats", "--accelerometer", "off", "m.so"}, options, error)) << error;
    EXPECT_TRUE(options.m_bCheats);
    EXPECT_FALSE(options.m_bAccelerometer);
    ASSERT_EQ(ParseResult::Run, ParseArgs({"--accelerometer=on", "m.so"}, options, error)) << error;
    EXPECT_TRUE(options.m_bAccelerometer);
}

TEST(HostOptions, EveryOptionSetsItsValue)
{
    Options options;
    std::string error;
    ASSERT_EQ(ParseResult::Run, ParseArgs({"--module",  "a.so",
                                           "--title=t", "--player-data",
                                           "p/",        "--player",
                                           "7",         "--screen",
                                           "1024x600",  "--frames",
                                           "90",        "--step",
                                           "0.025",     "--real-time",
                                           "--window",  "--script",
                                           "s.txt",     "--screenshot",
                                           "30,10,30",  "--screenshot",
                                           "5",         "--screenshot-dir",
                                           "shots",     "--audio-capture",
                                           "mix.wav",   "--draw-shots-only"},
                                          options, error))
        << error;
    EXPECT_EQ("a.so", options.m_sModule);
    EXPECT_EQ("t/", options.m_sTitleDir);
    EXPECT_EQ("p/", options.m_sPlayerDataDir);
    EXPECT_EQ(7u, options.m_uPlayer);
    EXPECT_EQ(1024, options.m_iWidth);
    EXPECT_EQ(600, options.m_iHeight);
    EXPECT_EQ(90u, options.m_uFrames);
    EXPECT_EQ(1u, options.m_uStepNum);
    EXPECT_EQ(40u, options.m_uStepDen);
    EXPECT_TRUE(options.m_bRealTime);
    EXPECT_TRUE(options.m_bWindow);
    EXPECT_EQ("s.txt", options.m_sScript);
    EXPECT_EQ((std::vector<uint32_t>{5, 10, 30}), options.m_vScreenshots);
    EXPECT_EQ("shots/", options.m_sScreenshotDir);
    EXPECT_EQ("mix.wav", options.m_sAudioCapture);
    EXPECT_TRUE(options.m_bDrawShotsOnly);
}

// Sound goes out loud in a window unless muted, headless only when asked, so
// that the headless tests never need a sound device.
TEST(HostOptions, SoundOutLoudInAWindowOrWhenAsked)
{
    struct Case {
        std::vector<std::string> m_lArgs;
        bool m_bSoundOut;
        uint32_t m_uVolume;
    };
    const Case cases[] = {
        {{"m.so"}, false, 100},
        {{"m.so", "--window"}, true, 100},
        {{"m.so", "--window", "--mute"}, false, 100},
        {{"m.so", "--audio"}, true, 100},
        {{"m.so", "--audio", "--mute", "--volume", "30"}, false, 30},
        {{"m.so", "--window", "--volume=0"}, true, 0},
        {{"m.so", "--audio", "--volume", "100"}, true, 100},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        ASSERT_EQ(ParseResult::Run, ParseArgs(c.m_lArgs, options, error)) << error;
        EXPECT_EQ(c.m_bSoundOut, WantsSoundOut(options)) << c.m_lArgs.size();
        EXPECT_EQ(c.m_uVolume, options.m_uVolume) << c.m_lArgs.size();
    }
}

TEST(HostOptions, PlainModuleAfterModuleOptionWins)
{
    // scripts/run names the demonstration module first; a module given by the
    // user after it takes its place.
    Options options;
    std::string error;
    ASSERT_EQ(ParseResult::Run, ParseArgs({"--module", "demo.so", "game.so"}, options, error)) << error;
    EXPECT_EQ("game.so", options.m_sModule);
}

TEST(HostOptions, HelpStopsParsing)
{
    Options options;
    std::string error;
    EXPECT_EQ(ParseResult::Help, ParseArgs({"-h"}, options, error));
    EXPECT_EQ(ParseResult::Help, ParseArgs({"game.so", "--help"}, options, error));
}

struct StepCase {
    const char* m_sText;
    uint32_t m_uNum;
    uint32_t m_uDen;
};

TEST(HostOptions, StepAsFractionOrDecimal)
{
    const StepCase cases[] = {
        {"1/60", 1, 60},
        {"2/120", 1, 60},
        {"0.02", 1, 50},
        {".5", 1, 2},
        {"1", 1, 1},
        {"1.0", 1, 1},
        {"0.016667", 16667, 1000000},
        {"0.000001", 1, 1000000},
        {"1/1000000", 1, 1000000},
    };
    for (const StepCase& c : cases) {
        Options options;
        std::string error;
        ASSERT_EQ(ParseResult::Run, ParseArgs({"m.so", "--step", c.m_sText}, options, error)) << c.m_sText << error;
        EXPECT_EQ(c.m_uNum, options.m_uStepNum) << c.m_sText;
        EXPECT_EQ(c.m_uDen, options.m_uStepDen) << c.m_sText;
    }
}

struct BadCase {
    std::vector<std::string> m_lArgs;
    const char* m_sError;
};

TEST(HostOptions, BadOptionsSayWhatIsWrong)
{
    const BadCase cases[] = {
        {{"m.so", "--bogus"}, "unknown option '--bogus'"},
        {{"m.so", "-x"}, "unknown option '-x'"},
        {{"m.so", "--bogus=1"}, "unknown option '--bogus'"},
        {{}, "no module given"},
        {{"a.so", "b.so"}, "more than one module"},
        {{"m.so", "--frames"}, "--frames needs a value"},
        {{"m.so", "--frames", "ten"}, "--frames: 'ten' is not a whole number"},
        {{"m.so", "--frames", "-3"}, "--frames: '-3'"},
        {{"m.so", "--frames", "99999999999"}, "--frames: '99999999999'"},
        {{"m.so", "--screen", "640x480"}, "--screen: '640x480' is not 320x240, 480x272 or 1024x600"},
        {{"m.so", "--step", "0"}, "--step: '0'"},
        {{"m.so", "--step", "1/0"}, "--step: '1/0'"},
        {{"m.so", "--step", "2"}, "--step: '2'"},
        {{"m.so", "--step", "0.0.1"}, "--step: '0.0.1'"},
        {{"m.so", "--step", "1/"}, "--step: '1/'"},
        {{"m.so", "--step", "1/2000000"}, "--step: '1/2000000' is not seconds from 0.000001 to 1"},
        {{"m.so", "--step", "0.0000001"}, "--step: '0.0000001'"},
        {{"m.so", "--screenshot", "0"}, "--screenshot: '0'"},
        {{"m.so", "--screenshot", "3,,4"}, "--screenshot: '3,,4'"},
        {{"m.so", "--player", "Mia\tB"}, "--player: 'Mia\tB' is not a player's name"},
        {{"m.so", "--player", "Abcdefghijklmnopqrstu"}, "--player: 'Abcdefghijklmnopqrstu' is not a player's name"},
        {{"m.so", "--player", "Mia", "--choose-player"}, "--choose-player and --player exclude each other"},
        {{"m.so", "--player-name", "7", "--choose-player"}, "--choose-player and --player exclude each other"},
        {{"m.so", "--player", "0"}, "--player: '0' is no player's id (a whole number from 1 to 999999999)"},
        {{"m.so", "--player", "-1"}, "--player: '-1' is no player's id"},
        {{"m.so", "--player", "1000000000"}, "--player: '1000000000' is no player's id"},
        {{"m.so", "--player", "99999999999999999999"}, "--player: '99999999999999999999' is no player's id"},
        {{"m.so", "--player", "--grade", "2"}, "--player needs a value"},
        {{"m.so", "--player"}, "--player needs a value"},
        {{"m.so", "--player", "   "}, "--player: '   ' is not a player's name (it is only blanks)"},
        {{"m.so", "--player", ""}, "--player: '' is not a player's name (it is empty)"},
        {{"m.so", "--player-name", "\t"}, "--player-name: '\t' is not a player's name (it is only blanks)"},
        {{"m.so", "--title", "--frames", "3"}, "--title needs a value"},
        {{"m.so", "--title="}, "--title: ''"},
        {{"m.so", "--window=yes"}, "--window takes no value"},
        {{"m.so", "--cheats=1"}, "--cheats takes no value"},
        {{"m.so", "--accelerometer", "yes"}, "--accelerometer: 'yes' is not on or off"},
        {{"m.so", "--accelerometer"}, "--accelerometer needs a value"},
        {{"m.so", "--volume", "101"}, "--volume: '101' is not a whole number from 0 to 100"},
        {{"m.so", "--volume", "-1"}, "--volume: '-1'"},
        {{"m.so", "--volume"}, "--volume needs a value"},
        {{"m.so", "--mute=yes"}, "--mute takes no value"},
        {{"m.so", "--scale", "0"}, "--scale: '0' is not a whole number from 1 to 16"},
        {{"m.so", "--scale", "17"}, "--scale: '17'"},
        {{"m.so", "--real-time", "--virtual-time"}, "--real-time and --virtual-time exclude each other"},
        // The launcher's headless run names who plays, wherever its players are.
        {{"--launcher", "--window", "m.so", "--headless"}, "--headless: say who plays: --player NAME"},
        {{"--launcher", "--window", "m.so", "--headless", "--player-data", "mine"}, "--player 3 (the guest"},
    };
    for (const BadCase& c : cases) {
        Options options;
        std::string error;
        EXPECT_EQ(ParseResult::Error, ParseArgs(c.m_lArgs, options, error)) << c.m_sError;
        EXPECT_NE(std::string::npos, error.find(c.m_sError)) << "got: " << error;
    }
}

// --player takes an id or a name, --player-name always a name; blanks at
// either end of a name do not count; the last one given holds.
TEST(HostOptions, APlayerIsGivenByIdOrByName)
{
    const struct {
        std::vector<std::string> args;
        uint32_t id;
        const char* name;
    } cases[] = {
        {{"--player", "7"}, 7, ""},
        {{"--player", "007"}, 7, ""},
        {{"--player", "999999999"}, 999999999, ""},
        {{"--player", " Mia "}, 1, "Mia"},
        {{"--player=Zo\xC3\xAB"}, 1, "Zo\xC3\xAB"},
        {{"--player-name", "7"}, 1, "7"},
        {{"--player-name", " -1"}, 1, "-1"},
        {{"--player", "2", "--player-name", "Ann"}, 2, "Ann"},
        {{"--player", "Ann", "--player", "4"}, 4, ""},
    };
    for (const auto& c : cases) {
        Options options;
        std::string error;
        std::vector<std::string> args = c.args;
        args.push_back("m.so");
        ASSERT_EQ(ParseResult::Run, ParseArgs(args, options, error)) << c.args[0] << error;
        EXPECT_TRUE(options.m_bPlayerGiven);
        EXPECT_EQ(c.id, options.m_uPlayer) << c.args.back();
        EXPECT_EQ(c.name, options.m_sPlayerName) << c.args.back();
    }
}

// A window plays at the step's pace and keeps the players' data where the
// desktop keeps it; headless keeps the virtual clock and ./players/, but for
// the zoq launcher's runs, which play on the desktop's players headless too;
// the options say otherwise when given.
TEST(HostOptions, AWindowPlaysInRealTimeWithTheDesktopsData)
{
    struct Case {
        std::vector<std::string> m_lArgs;
        bool m_bRealTime;
        const char* m_sPlayerData;
        uint32_t m_uScale;
    };
    const Case cases[] = {
        {{"m.so"}, false, "./players/", 0},
        {{"m.so", "--real-time"}, true, "./players/", 0},
        {{"m.so", "--window"}, true, "/xdg/data/zoq/players/", 0},
        {{"m.so", "--window", "--virtual-time"}, false, "/xdg/data/zoq/players/", 0},
        {{"m.so", "--window", "--player-data", "mine", "--scale", "2"}, true, "mine/", 2},
        {{"m.so", "--player-data=mine", "--window", "--scale=16"}, true, "mine/", 16},
        {{"--launcher", "--window", "--module", "m.so", "--headless", "--player", "Mia"},
         false,
         "/xdg/data/zoq/players/",
         0},
        {{"--launcher", "--window", "--module", "m.so", "--headless", "--player-data", "mine", "--player", "3"},
         false,
         "mine/",
         0},
        {{"--launcher", "--window", "--module", "m.so", "--headless", "--choose-player"},
         false,
         "/xdg/data/zoq/players/",
         0},
    };
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string saved = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    for (const Case& c : cases) {
        Options options;
        std::string error;
        ASSERT_EQ(ParseResult::Run, ParseArgs(c.m_lArgs, options, error)) << error;
        EXPECT_EQ(options.m_bRealTime, c.m_bRealTime) << c.m_lArgs.size();
        EXPECT_EQ(options.m_sPlayerDataDir, c.m_sPlayerData) << c.m_lArgs.size();
        EXPECT_EQ(options.m_uScale, c.m_uScale) << c.m_lArgs.size();
    }
    if (oldData)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// $XDG_DATA_HOME when it is an absolute path (the base directory rules
// ignore a relative one), else ~/.local/share.
TEST(HostOptions, DesktopDataFollowsTheXdgRules)
{
    struct Case {
        const char* m_sData;  // nullptr: unset
        const char* m_sHome;
        const char* m_sDir;
    };
    const Case cases[] = {
        {"/d", "/home/kid", "/d/zoq/players/"},
        {"/d/", "/home/kid", "/d/zoq/players/"},
        {nullptr, "/home/kid", "/home/kid/.local/share/zoq/players/"},
        {"", "/home/kid", "/home/kid/.local/share/zoq/players/"},
        {"relative", "/home/kid", "/home/kid/.local/share/zoq/players/"},
        {nullptr, nullptr, "./players/"},
    };
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedData = oldData ? oldData : "", savedHome = oldHome ? oldHome : "";
    for (const Case& c : cases) {
        c.m_sData ? setenv("XDG_DATA_HOME", c.m_sData, 1) : unsetenv("XDG_DATA_HOME");
        c.m_sHome ? setenv("HOME", c.m_sHome, 1) : unsetenv("HOME");
        EXPECT_EQ(zoqhost::DesktopPlayerDataDir(), c.m_sDir) << (c.m_sData ? c.m_sData : "(unset)");
    }
    oldData ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

struct FrameTimeCase {
    uint32_t m_uFrame;
    uint32_t m_uNum;
    uint32_t m_uDen;
    uint64_t m_uUsec;
};

TEST(HostOptions, FrameTimesDoNotDrift)
{
    const FrameTimeCase cases[] = {
        {1, 1, 60, 0},        {2, 1, 60, 16666},       {4, 1, 60, 50000},
        {61, 1, 60, 1000000}, {3601, 1, 60, 60000000}, {999999999, 1, 1, 999999998000000ull},
        {11, 1, 50, 200000},
    };
    for (const FrameTimeCase& c : cases)
        EXPECT_EQ(c.m_uUsec, zoqhost::FrameTimeUsec(c.m_uFrame, c.m_uNum, c.m_uDen)) << c.m_uFrame;
}

}  // namespace
