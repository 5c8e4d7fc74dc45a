// What a screen costs while a child thinks, end to end: the game module in
// the host, in a window on a private X server, on the virtual clock. A
// screen whose picture does not change draws nothing once its opening is
// over (the journey select, the word game's question between the blinks of
// its hint), a screen that moves draws and shows every frame (the spinner
// race), and every frame drawn only where it changed makes the picture the
// whole frame makes (each one is drawn whole after its parts and the two
// compared, ZOQ_FRAME_CHECK).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/HostRun.h"
#include "support/Xvfb.h"
#include "support/TestDirs.h"

namespace {

using zoq_test::TempDir;

// One frame's line of the host's frame log.
struct LoggedFrame {
    uint32_t uFrame = 0;
    int iDrawn = 0;
    int iShown = 0;
    uint64_t uPixels = 0;
};

class ScreenRest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_sDisplay = zoq_test::StartXvfb("800x600x24", s_iServer); }
    static void TearDownTestSuite() { zoq_test::StopXvfb(s_iServer); }
    void SetUp() override
    {
        if (s_sDisplay.empty()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    }

    // Runs p_iFrames frames of the game in a window of the screen's own size
    // with the input script p_szScript (frames up to p_iLastEvent of it) and
    // the saves of p_szSaves (null: a new player); the frame log.
    std::vector<LoggedFrame> Run(const TempDir& p_dir, const std::string& p_sScript, int p_iLastEvent,
                                 const char* p_szSaves, int p_iGrade, int p_iFrames)
    {
        std::string script;
        for (const std::string& line : zoq_test::Lines(zoq_test::ReadFile(p_sScript))) {
            if (line.empty() || line[0] == '#') continue;
            if (std::atoi(line.c_str()) <= p_iLastEvent) script += line + "\n";
        }
        std::ofstream(p_dir.Path() + "script.txt") << script;
        if (p_szSaves)
            zoq_test::PreparePlayer(p_dir, p_szSaves);
        else
            zoq_test::MakeDirs(p_dir.Path() + "players/1");
        const std::string log = p_dir.Path() + "host.log";
        const std::string args = "--window --scale 1 --mute --verbose --virtual-time --clock-start 0 --title '" +
                                 std::string(ZOQ_TITLE_DIR) + "' --player-data '" + p_dir.Path() +
                                 "players/' --player 1 --accelerometer off --grade " + std::to_string(p_iGrade) +
                                 " --frames " + std::to_string(p_iFrames) + " --script '" + p_dir.Path() +
                                 "script.txt' --frame-log '" + p_dir.Path() + "frames.txt' '" + ZOQ_GAME_MODULE + "'";
        const std::string env = "env DISPLAY=" + s_sDisplay + " HOME='" + p_dir.Path() +
                                "' XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_STATE_HOME= ZOQ_FRAME_CHECK=1 ";
        const int status = std::system((env + "'" + ZOQ_HOST_PROGRAM + "' " + args + " >'" + log + "' 2>&1").c_str());
        m_sLog = zoq_test::ReadFile(log);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << m_sLog;
        EXPECT_FALSE(zoq_test::Has(m_sLog, "drawn in parts differs")) << "a frame drawn where it changed made "
                                                                         "another picture than the whole frame:\n"
                                                                      << m_sLog;
        std::vector<LoggedFrame> frames;
        std::istringstream in(zoq_test::ReadFile(p_dir.Path() + "frames.txt"));
        for (LoggedFrame f; in >> f.uFrame >> f.iDrawn >> f.iShown >> f.uPixels;) frames.push_back(f);
        EXPECT_EQ(frames.size(), (size_t)p_iFrames);
        return frames;
    }

    // The frames from p_uFirst to p_uLast the window drew.
    static std::vector<uint32_t> Drawn(const std::vector<LoggedFrame>& p_lFrames, uint32_t p_uFirst, uint32_t p_uLast)
    {
        std::vector<uint32_t> drawn;
        for (const LoggedFrame& f : p_lFrames)
            if (f.uFrame >= p_uFirst && f.uFrame <= p_uLast && f.iDrawn) drawn.push_back(f.uFrame);
        return drawn;
    }

    std::string m_sLog;
    static std::string s_sDisplay;
    static pid_t s_iServer;
};

std::string ScreenRest::s_sDisplay;
pid_t ScreenRest::s_iServer = -1;

const std::string kSources = ZOQ_SOURCE_DIR "/tests/";

// A suite a screen, so that a parallel run spreads them.
class RestingSelect : public ScreenRest {};
class RestingWords : public ScreenRest {};
class MovingRace : public ScreenRest {};

// A new player at the journey select: it opens (the screen fades in and its
// buttons slide in), and from then on nothing changes until a child chooses.
TEST_F(RestingSelect, TheJourneySelectDrawsNothingOnceItHasOpened)
{
    TempDir dir("zoq_rest_select");
    const std::vector<LoggedFrame> frames = Run(dir, kSources + "spinner_race/run/race.txt", 1203, nullptr, 0, 2100);
    EXPECT_FALSE(Drawn(frames, 1210, 1300).empty()) << "the journey select opens";
    EXPECT_EQ(Drawn(frames, 1500, 2100), std::vector<uint32_t>()) << "the frames drawn though nothing changed";
}

// The word game's first question, after its how-to-play: the child thinks;
// the hint's blink (four frames a blink) is all that is drawn.
TEST_F(RestingWords, TheWordQuestionDrawsOnlyTheBlinksOfItsHint)
{
    TempDir dir("zoq_rest_words");
    const std::vector<LoggedFrame> frames = Run(dir, kSources + "word_problem/run/three_questions.txt", 2301,
                                                ZOQ_SOURCE_DIR "/tests/word_problem/run/", 1, 5100);
    EXPECT_EQ(Drawn(frames, 4100, 4960), std::vector<uint32_t>()) << "the frames drawn though nothing changed";
    const std::vector<uint32_t> blink = Drawn(frames, 4961, 5100);
    EXPECT_GE(blink.size(), 2u) << "the hint blinks";
    EXPECT_LE(blink.size(), 8u) << "only the blinks are drawn";
}

// The spinner race under its wheels moves every frame: each is drawn and
// shown, and each only where the race changed it.
TEST_F(MovingRace, TheSpinnerRaceIsDrawnAndShownEveryFrameWhereItMoves)
{
    TempDir dir("zoq_rest_race");
    const std::vector<LoggedFrame> frames =
        Run(dir, kSources + "spinner_race/run/race.txt", 2582, ZOQ_SOURCE_DIR "/tests/spinner_race/run/", 0, 3200);
    uint64_t pixels = 0;
    int counted = 0;
    for (const LoggedFrame& f : frames) {
        if (f.uFrame < 3000) continue;
        EXPECT_TRUE(f.iDrawn && f.iShown) << "frame " << f.uFrame << " of the race was not drawn and shown";
        pixels += f.uPixels;
        ++counted;
    }
    ASSERT_GT(counted, 0);
    // The trees and birds move in a band under the wheels: less than half
    // the screen a frame.
    EXPECT_LT(pixels / (uint64_t)counted, 480u * 272u / 2);
}

}  // namespace
