// The host program run as users run it: it drives a recording module through
// its calls, delivers scripted input on the stated frames, and refuses bad
// input with a clear message and a non-zero status, never a crash.
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

using hosttest::HostResult;
using hosttest::ReadLines;
using hosttest::RunHost;
using hosttest::TempDir;
using hosttest::WriteFile;

// The record's lines, without the update times when p_bTimes is false.
std::vector<std::string> Record(const TempDir& p_rDir, bool p_bTimes)
{
    std::vector<std::string> lines = ReadLines(p_rDir.Path() + "record.txt");
    if (!p_bTimes)
        for (std::string& line : lines)
            if (line.compare(0, 7, "update ") == 0) line = line.substr(0, line.rfind(' '));
    return lines;
}

std::vector<std::string> RunRecorder(const TempDir& p_rDir, std::vector<std::string> p_lArgs,
                                     const std::string& p_sScript, HostResult& p_rResult)
{
    // The clock pinned at 0: the records hold the frames' times from the start.
    p_lArgs.insert(p_lArgs.begin(), {"--title", p_rDir.Path(), "--clock-start", "0", hosttest::RecorderModule()});
    if (!p_sScript.empty()) {
        WriteFile(p_rDir.Path() + "script.txt", p_sScript);
        p_lArgs.insert(p_lArgs.end(), {"--script", p_rDir.Path() + "script.txt"});
    }
    p_rResult = RunHost(p_lArgs);
    return Record(p_rDir, true);
}

TEST(HostRun, DrivesEnterUpdatesSuspendResumeExitInOrder)
{
    TempDir dir;
    HostResult result;
    std::vector<std::string> record = RunRecorder(dir, {"--frames", "4"}, "", result);
    ASSERT_TRUE(result.m_bExited) << result.m_sErr;
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    EXPECT_EQ((std::vector<std::string>{"enter", "update 1 0", "update 2 16666", "update 3 33333", "update 4 50000",
                                        "exit", "release"}),
              record);

    // Suspend and resume between frames: still exactly N updates.
    record = RunRecorder(dir, {"--frames", "5", "--step", "0.02"}, "3 suspend\n3 resume\n", result);
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    EXPECT_EQ((std::vector<std::string>{"enter", "update 1 0", "update 2 20000", "suspend", "resume", "update 3 40000",
                                        "update 4 60000", "update 5 80000", "exit", "release"}),
              record);
}

TEST(HostRun, NoUpdatesWhileSuspended)
{
    TempDir dir;
    HostResult result;
    std::vector<std::string> record = RunRecorder(dir, {"--frames", "6"}, "3 suspend\n5 resume\n", result);
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    // Frames 3 and 4 pass on the clock without an Update.
    EXPECT_EQ((std::vector<std::string>{"enter", "update 1 0", "update 2 16666", "suspend", "resume", "update 3 66666",
                                        "update 4 83333", "exit", "release"}),
              record);
}

TEST(HostRun, RunsUntilTheAppPopsItself)
{
    struct Case {
        const char* m_sConfig;
        const char* m_sFrames;
        std::vector<std::string> m_lRecord;
    };
    const Case cases[] = {
        {"pop_after 3", "0", {"enter", "update 1", "update 2", "update 3", "exit", "release"}},
        {"pop_after 0", "0", {"enter", "exit", "release"}},
        {"pop_after 9", "2", {"enter", "update 1", "update 2", "exit", "release"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.Path() + "recorder.cfg", c.m_sConfig);
        HostResult result = RunHost({"--title", dir.Path(), "--frames", c.m_sFrames, hosttest::RecorderModule()});
        EXPECT_EQ(0, result.m_iStatus) << c.m_sConfig << result.m_sErr;
        EXPECT_EQ(c.m_lRecord, Record(dir, false)) << c.m_sConfig;
    }
}

TEST(HostRun, ScriptedButtonsAndTouchesArriveOnTheirFrames)
{
    TempDir dir;
    HostResult result;
    const char* script =
        "2 button down a\n"
        "2 button down right\n"
        "3 touch down 10 20\n"
        "4 button up a\n"
        "4 touch move 30 40\n"
        "4 touch up 31 41\n"
        "6 button down home\n";
    RunRecorder(dir, {"--frames", "6"}, script, result);
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    // Buttons reach the listener before the update of their frame (hex sets:
    // down now, changed); touch records are read in that update.
    EXPECT_EQ(
        (std::vector<std::string>{"enter", "update 1", "button 2 10 10", "button 2 14 4", "update 2", "update 3",
                                  "touch 3 1 10 20", "button 4 4 10", "update 4", "touch 4 1 30 40", "touch 4 0 31 41",
                                  "update 5", "button 6 104 100", "update 6", "exit", "release"}),
        Record(dir, false));
}

TEST(HostRun, SoundCompletesWhenItsLengthHasPassedOnTheVirtualClock)
{
    struct Case {
        uint32_t m_uRate;
        uint32_t m_uSamples;
        const char* m_sStep;
        const char* m_sDone;  // completion line: frame and platform time
    };
    const Case cases[] = {
        {8000, 4080, "1/60", "sound-done 32 516666"},  // 0.51 s: frame 31 is at 0.5 s, frame 32 at 0.516 s
        {8000, 4080, "0.02", "sound-done 27 520000"},  // frame 26 is at 0.5 s, frame 27 at 0.52 s
        {22050, 2205, "1/60", "sound-done 7 100000"},  // exactly 0.1 s: done on the frame that reaches it
    };
    for (const Case& c : cases) {
        TempDir dir;
        hosttest::WriteWav(dir.Path() + "beep.wav", c.m_uRate, c.m_uSamples);
        WriteFile(dir.Path() + "recorder.cfg", "sound " + dir.Path() + "beep.wav\n");
        HostResult result = RunHost({"--title", dir.Path(), "--clock-start", "0", "--frames", "40", "--step", c.m_sStep,
                                     "--audio-capture", dir.Path() + "mix.wav", hosttest::RecorderModule()});
        EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
        std::vector<std::string> record = Record(dir, false);
        ASSERT_GE(record.size(), 2u);
        EXPECT_EQ("sound-start ok", record[1]);
        std::vector<std::string> done;
        for (const std::string& line : record)
            if (line.compare(0, 10, "sound-done") == 0) done.push_back(line);
        EXPECT_EQ(std::vector<std::string>{c.m_sDone}, done) << c.m_sStep;
        // The capture option hands a WAV file back.
        std::string mix = hosttest::ReadFile(dir.Path() + "mix.wav");
        ASSERT_GE(mix.size(), 44u);
        EXPECT_EQ("RIFF", mix.substr(0, 4));
        EXPECT_EQ("WAVE", mix.substr(8, 4));
    }
}

// Where no sound device opens, one line says so and the game runs as it
// would silent: the sound still completes when its length has passed (0.51 s
// of 8 kHz: frame 32, as without --audio).
TEST(HostRun, NoSoundDeviceIsOneLineAndChangesNothingElse)
{
    TempDir dir;
    hosttest::WriteWav(dir.Path() + "beep.wav", 8000, 4080);
    WriteFile(dir.Path() + "recorder.cfg", "sound " + dir.Path() + "beep.wav\n");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    HostResult result =
        RunHost({"--title", dir.Path(), "--clock-start", "0", "--frames", "40", "--audio", hosttest::RecorderModule()});
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    const std::string line = "zoqhost: no sound device can be opened";
    const size_t at = result.m_sErr.find(line);
    ASSERT_NE(std::string::npos, at) << result.m_sErr;
    EXPECT_EQ(std::string::npos, result.m_sErr.find(line, at + 1)) << result.m_sErr;
    EXPECT_NE(std::string::npos, result.m_sErr.find("the game runs silent\n", at)) << result.m_sErr;
    std::vector<std::string> done;
    for (const std::string& record : Record(dir, false))
        if (record.compare(0, 6, "sound-") == 0) done.push_back(record);
    EXPECT_EQ((std::vector<std::string>{"sound-start ok", "sound-done 32 516666"}), done);
}

struct BadRun {
    std::vector<std::string> m_lArgs;  // "@" stands for the temporary directory
    const char* m_sScript;             // written to @script.txt when not null
    int m_iStatus;
    const char* m_sMessage;
};

TEST(HostRun, BadInputGivesAClearMessageAndNonZeroStatus)
{
    const std::string recorder = hosttest::RecorderModule();
    const BadRun cases[] = {
        {{"@missing.so"}, nullptr, 3, "zoqhost: cannot load the module '@missing.so'"},
        {{"@script.txt"}, "not a library", 3, "zoqhost: cannot load the module '@script.txt'"},
        {{hosttest::NoCreateModule()}, nullptr, 3, "does not export CreateApp"},
        {{recorder, "--bogus"}, nullptr, 2, "zoqhost: unknown option '--bogus' (try --help)"},
        {{recorder, "--screen", "800x600"}, nullptr, 2, "zoqhost: --screen: '800x600' is not"},
        {{recorder, "--frames"}, nullptr, 2, "zoqhost: --frames needs a value"},
        {{}, nullptr, 2, "zoqhost: no module given"},
        {{recorder, "--script", "@none.txt"}, nullptr, 2, "zoqhost: @none.txt: cannot open the input script"},
        {{recorder, "--frames", "2", "--script", "@"}, nullptr, 2, "zoqhost: @: is a directory, not an input script"},
        {{recorder, "--script", "@script.txt"},
         "1 button down a\n2 button down select\n",
         2,
         "zoqhost: @script.txt:2: unknown button 'select'"},
        {{recorder, "--script", "@script.txt"},
         "1 touch down 500 10\n",
         2,
         "zoqhost: @script.txt:1: x 500 is outside the 480x272 screen"},
        {{recorder, "--script", "@script.txt"},
         "2 suspend\n",
         2,
         "zoqhost: @script.txt:1: the app stays suspended, so it can never pop itself"},
        {{recorder, "--frames", "2", "--audio-capture", "@no/such/dir/mix.wav"},
         nullptr,
         4,
         "zoqhost: cannot create the audio capture file"},
        {{recorder, "--title", "@nodir"}, nullptr, 2, "zoqhost: --title: '@nodir/' is not a directory"},
        {{recorder, "--frames", "2", "--player-data", "@script.txt"},
         "1 button down a\n",
         4,
         "zoqhost: --player-data: '@script.txt/' is not a directory"},
        {{recorder, "--frames", "2", "--player-data", "@script.txt/players"},
         "1 button down a\n",
         4,
         "zoqhost: --player-data: '@script.txt/players/' is not a directory"},
        // No folder can be made there: said at once, rather than a run that
        // saves nothing.
        {{recorder, "--frames", "2", "--player-data", "/proc/zoq-test/players"},
         nullptr,
         4,
         "zoqhost: --player-data: '/proc/zoq-test/players/' cannot be made ("},
        {{recorder, "--screenshot", "1", "--screenshot-dir", "@nodir"},
         nullptr,
         2,
         "zoqhost: --screenshot-dir: '@nodir/' is not a directory"},
        {{recorder, "--frames", "2", "--screenshot", "1", "--screenshot-dir", "@"},
         nullptr,
         4,
         "zoqhost: frame 1: no picture to save"},
    };
    for (const BadRun& c : cases) {
        TempDir dir;
        auto place = [&dir](std::string p_sText) {
            for (size_t at = p_sText.find('@'); at != std::string::npos; at = p_sText.find('@', at))
                p_sText.replace(at, 1, dir.Path());
            return p_sText;
        };
        if (c.m_sScript) WriteFile(dir.Path() + "script.txt", c.m_sScript);
        std::vector<std::string> args = {"--title", dir.Path()};
        for (const std::string& arg : c.m_lArgs) args.push_back(place(arg));
        HostResult result = RunHost(args);
        std::string message = place(c.m_sMessage);
        ASSERT_TRUE(result.m_bExited) << message << "\n" << result.m_sErr;
        EXPECT_EQ(c.m_iStatus, result.m_iStatus) << message << "\n" << result.m_sErr;
        EXPECT_NE(std::string::npos, result.m_sErr.find(message))
            << "expected: " << message << "\ngot: " << result.m_sErr;
    }
}

// A module cut short within its loaded segments (a broken copy) is named and
// not loaded: mapping it would end the host with SIGBUS inside dlopen.
// Where a copy of the ELF file must be cut to lose part of what is loaded:
// the middle of the file range of the loaded segment that ends last. (How
// much of the file that is depends on the build: debug sections after the
// segments can be more than half of it.) 0 when the file is no 64-bit ELF
// file with such a segment.
size_t MiddleOfTheLastLoadedSegment(const std::string& p_sFile)
{
    Elf64_Ehdr header;
    if (p_sFile.size() < sizeof(header)) return 0;
    std::memcpy(&header, p_sFile.data(), sizeof(header));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phentsize != sizeof(Elf64_Phdr) ||
        header.e_phoff + uint64_t{header.e_phnum} * sizeof(Elf64_Phdr) > p_sFile.size())
        return 0;
    uint64_t start = 0, end = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, p_sFile.data() + header.e_phoff + i * sizeof(Elf64_Phdr), sizeof(segment));
        if (segment.p_type != PT_LOAD || segment.p_filesz < 2 || segment.p_offset + segment.p_filesz <= end) continue;
        start = segment.p_offset;
        end = segment.p_offset + segment.p_filesz;
    }
    return end > p_sFile.size() ? 0 : static_cast<size_t>(start + (end - start) / 2);
}

TEST(HostRun, AModuleCutShortIsNamedNotLoaded)
{
    const std::string whole = hosttest::ReadFile(hosttest::RecorderModule());
    ASSERT_GT(whole.size(), 16384u);
    const size_t middle = MiddleOfTheLastLoadedSegment(whole);
    ASSERT_GT(middle, 4096u) << "the module's loaded segments were not read";
    for (size_t keep : {size_t{4096}, middle}) {
        TempDir dir;
        WriteFile(dir.Path() + "cut.so", whole.substr(0, keep));
        HostResult result = RunHost({"--title", dir.Path(), "--frames", "1", dir.Path() + "cut.so"});
        ASSERT_TRUE(result.m_bExited) << keep << " bytes kept: " << result.m_sErr;
        EXPECT_EQ(3, result.m_iStatus) << result.m_sErr;
        EXPECT_EQ(0u, result.m_sErr.find("zoqhost: cannot load the module '" + dir.Path() +
                                         "cut.so': the file is cut "
                                         "short (" +
                                         std::to_string(keep) + " bytes of at least "))
            << result.m_sErr;
    }
}

TEST(HostRun, ThrowingModuleEndsWithAMessageAndReleasesTheApp)
{
    TempDir dir;
    WriteFile(dir.Path() + "recorder.cfg", "throw_at 2\n");
    HostResult result = RunHost({"--title", dir.Path(), "--frames", "5", hosttest::RecorderModule()});
    ASSERT_TRUE(result.m_bExited) << result.m_sErr;
    EXPECT_EQ(4, result.m_iStatus);
    EXPECT_NE(std::string::npos, result.m_sErr.find("zoqhost: stopped by an exception: test module failure"))
        << result.m_sErr;
    EXPECT_EQ((std::vector<std::string>{"enter", "update 1", "update 2", "release"}), Record(dir, false));
}

TEST(HostRun, RealTimePacesFramesAtTheStep)
{
    TempDir dir;
    auto start = std::chrono::steady_clock::now();
    HostResult result = RunHost({"--title", dir.Path(), "--clock-start", "0", "--real-time", "--step", "1/20",
                                 "--frames", "6", hosttest::RecorderModule()});
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    EXPECT_GE(elapsed, std::chrono::milliseconds(250));
    // The platform clock follows the wall clock from the start of the run, and
    // no frame starts before its time.
    std::vector<std::string> record = Record(dir, true);
    ASSERT_EQ(9u, record.size());
    for (unsigned i = 1; i <= 6; ++i) {
        std::istringstream line(record[i]);
        std::string word;
        unsigned number = 0;
        unsigned usec = 0;
        line >> word >> number >> usec;
        EXPECT_EQ(i, number);
        EXPECT_GE(usec, (i - 1) * 50000) << record[i];
    }
}

// The time of update 1 in a recorder run with the given options.
unsigned FirstUpdateUsec(const std::vector<std::string>& p_lArgs)
{
    TempDir dir;
    std::vector<std::string> args = {"--title", dir.Path(), "--frames", "2"};
    args.insert(args.end(), p_lArgs.begin(), p_lArgs.end());
    args.push_back(hosttest::RecorderModule());
    HostResult result = RunHost(args);
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    std::vector<std::string> record = Record(dir, true);
    if (record.size() < 2) return 0;
    std::istringstream line(record[1]);
    std::string word;
    unsigned number = 0;
    unsigned usec = 0;
    line >> word >> number >> usec;
    return usec;
}

TEST(HostRun, TheClockStartsFromTheWallClockUnlessPinned)
{
    // Pinned: the same start every run, on the virtual and on the real clock.
    EXPECT_EQ(FirstUpdateUsec({"--clock-start", "5000"}), 5000000u);
    EXPECT_EQ(FirstUpdateUsec({"--clock-start", "5000"}), 5000000u);
    const unsigned real = FirstUpdateUsec({"--clock-start", "7000", "--real-time"});
    EXPECT_GE(real, 7000000u);
    EXPECT_LT(real, 7000000u + 20000000u);
    // Not pinned: as on the device, where the clock runs on between launches,
    // no two runs start at the same time, and none at 0.
    const unsigned a = FirstUpdateUsec({});
    const unsigned b = FirstUpdateUsec({});
    const unsigned c = FirstUpdateUsec({"--real-time"});
    EXPECT_NE(a, b);
    EXPECT_NE(a, 0u);
    EXPECT_NE(c, 0u);
    EXPECT_NE(c, a);
}

// Without a display the host says so in one line of its own, whatever the
// session's runtime folder is: none (after su, over ssh), one whose Wayland
// socket path would pass the 108 bytes a socket's path may have, or a usual
// one. The line says both ways to play without a display.
TEST(HostRun, WindowWithoutADisplayIsOneClearLine)
{
    TempDir dir;
    const std::string deep = dir.Path() + std::string(110, 'd');
    std::filesystem::create_directories(deep);
    const struct {
        const char* szWhat;
        std::string sRuntime;  // empty: not set
    } cases[] = {
        {"no runtime folder", ""}, {"a runtime folder too deep for a socket", deep}, {"a runtime folder", dir.Path()}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "XDG_RUNTIME_DIR"};
        if (!c.sRuntime.empty()) args.push_back("XDG_RUNTIME_DIR=" + c.sRuntime);
        args.insert(args.end(), {hosttest::HostProgram(), "--window", "--frames", "1", hosttest::DemoModule()});
        HostResult result = hosttest::RunCommand(args);
        ASSERT_TRUE(result.m_bExited) << c.szWhat;
        EXPECT_EQ(4, result.m_iStatus) << c.szWhat;
        // The sanitizer's note of the suppressions it used may follow.
        const std::string err = result.m_sErr.substr(0, result.m_sErr.find("-----"));
        EXPECT_EQ(0u, err.find("zoqhost: --window: cannot reach a display")) << c.szWhat << ": " << err;
        EXPECT_EQ(err.size() - 1, err.find('\n')) << c.szWhat << ": one line\n" << err;
        EXPECT_NE(std::string::npos, err.find("xvfb-run")) << err;
        EXPECT_NE(std::string::npos, err.find("--headless")) << err;
    }
}

// A module's dynamic TLS block that starts 16 bytes into a page: the leak
// check at the host's exit runs to its end (it crashed in its tracer when the
// sanitizer runtime guessed the block's bounds from the bytes before it).
TEST(HostRun, ATlsBlockAtThePageStartLeavesTheLeakCheckAtExitWorking)
{
    HostResult result = RunHost({hosttest::TlsBlockModule()});
    ASSERT_TRUE(result.m_bExited) << result.m_sErr;
    if (result.m_sOut.find("tls block page offset 0x10\n") == std::string::npos)
        GTEST_SKIP() << "the block did not land 16 bytes into a page: " << result.m_sOut;
    EXPECT_EQ(3, result.m_iStatus) << result.m_sErr;
    EXPECT_NE(std::string::npos, result.m_sErr.find("returned no app")) << result.m_sErr;
    EXPECT_EQ(std::string::npos, result.m_sErr.find("LeakSanitizer")) << result.m_sErr;
}

TEST(HostRun, HelpDescribesTheOptions)
{
    HostResult result = RunHost({"--help"});
    EXPECT_EQ(0, result.m_iStatus);
    for (const char* option :
         {"--title",         "--player-data",    "--player",     "--screen", "--frames",
          "--step",          "--real-time",      "--window",     "--script", "--screenshot",
          "--audio-capture", "--audio",          "--mute",       "--volume", "--smooth",
          "--verbose",       "neither HOME nor", "settings.txt", "zoq.log",  "6  the players' folder is in use"})
        EXPECT_NE(std::string::npos, result.m_sOut.find(option)) << option;
}

// The zoq launcher passes --launcher and its defaults before a person's
// options: --help then speaks as zoq, with those defaults, its own --version
// and its own exit status 1, and names no host program.
TEST(HostRun, HelpSpeaksAsTheLauncherWithItsDefaults)
{
    HostResult result =
        RunHost({"--launcher", "--window", "--module", "/opt/zoq/libzoqgame.so", "--title", "/opt/title", "--help"});
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    const std::string& text = result.m_sOut;
    EXPECT_EQ(0u, text.find("usage: zoq [options]\n")) << text;
    for (const char* line : {
             "\n  --version             print the versions of the game and of its title\n",
             "\n  --module PATH         the game module (default /opt/zoq/libzoqgame.so)\n",
             "\n  --title DIR           the title's directory (default /opt/title/)\n",
             "\n  --headless            draw into an off-screen buffer instead of a window\n",
             "\n                        the game (the default unless --player is given)\n",
             "\n  --window (default)    show the frames in a desktop window, at the step's\n",
             "\n  1  the game's files are missing or damaged (named in the line)\n",
             "\n  6  the players' folder is in use by another zoq (the player is\n",
         })
        EXPECT_NE(std::string::npos, text.find(line)) << line << "\nin:\n" << text;
    EXPECT_EQ(std::string::npos, text.find("zoqhost")) << text;
    EXPECT_EQ(std::string::npos, text.find("--launcher")) << text;
    // A window asks who is playing: player 1 is only the host's default.
    EXPECT_EQ(std::string::npos, text.find("(default 1;")) << text;
}

}  // namespace

// A write cut short by a kill leaves its temporary file beside the target.
// When the host starts the app, every such file in the current player's
// folders is gone; the player's files, files that only look alike and the
// other players' folders are left alone.
TEST(HostRun, StaleTemporariesOfThePlayerAreRemovedAtStart)
{
    TempDir dir;
    const std::string players = dir.Path() + "players/";
    struct File {
        const char* m_szPath;
        bool m_bRemoved;
    };
    const File files[] = {
        {"1/zoq/.gamesave_3.save.tmpAb12Cd", true},
        {"1/zoq/.permsave_3.save.tmp000000", true},
        {"1/zoq/.Curric.save.tmpzzZZ99", true},
        {"1/.profile.txt.tmpQ1w2E3", true},
        {"1/micromods/pack/.data.xml.tmpAAAAAA", true},
        {"1/zoq/gamesave_3.save", false},
        {"1/zoq/.gamesave_3.save", false},
        {"1/zoq/.gamesave_3.save.tmpAb12C", false},
        {"1/zoq/.gamesave_3.save.tmpAb12Cde", false},
        {"1/zoq/.gamesave_3.save.tmpAb-2Cd", false},
        {"1/zoq/gamesave_3.save.tmpAb12Cd", false},
        {"1/zoq/..tmpAb12Cd", false},
        {"2/zoq/.gamesave_3.save.tmpAb12Cd", false},
    };
    for (const File& f : files) {
        std::filesystem::create_directories(std::filesystem::path(players + f.m_szPath).parent_path());
        WriteFile(players + f.m_szPath, "x");
    }
    HostResult result;
    RunRecorder(dir, {"--frames", "1", "--player-data", players}, "", result);
    ASSERT_TRUE(result.m_bExited) << result.m_sErr;
    EXPECT_EQ(0, result.m_iStatus) << result.m_sErr;
    for (const File& f : files)
        EXPECT_EQ(f.m_bRemoved, access((players + f.m_szPath).c_str(), F_OK) != 0) << f.m_szPath;
}
