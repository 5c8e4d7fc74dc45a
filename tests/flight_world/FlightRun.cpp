// End to end: the game module in the host, headless, on the sample title. A
// prepared save (journey 1, the flight tutorial seen) walks from the menus to
// the map and continues into a flight: launch, boost, steer, land, summary,
// relaunch; a second save stands before the pursuit leg and catches the rival.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int kTolerance = 8;  // per channel: Mesa may round differently between versions

std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct HostRun {
    int iExit = -1;
    std::string sLog;
    std::string sDir;
};

// Runs the host on a copy of the prepared save with the given last leg of
// journey 1 and the script run/<name>.
HostRun RunFlight(const std::string& p_sScript, int p_iLastLeg, const std::string& p_sArgs, bool p_bFirstFlight = false)
{
    HostRun r;
    char szTemplate[] = "/tmp/zoq_flightrun_XXXXXX";
    const char* szDir = mkdtemp(szTemplate);
    if (szDir == nullptr) return r;
    r.sDir = std::string(szDir) + "/";
    const std::string zoq = r.sDir + "players/1/zoq/";
    const std::string src = std::string(FLIGHT_TEST_DIR) + "run/";
    if (std::system(("mkdir -p '" + zoq + "' '" + r.sDir + "shots'").c_str()) != 0) return r;
    std::string save = ReadFile(src + "gamesave_3.save");
    const size_t at = save.find("<m_iLastLeg>");
    const size_t first = save.find("<0 value=\"", at);
    if (at == std::string::npos || first == std::string::npos) return r;
    const size_t end = save.find('"', first + 10);
    save.replace(first + 10, end - first - 10, std::to_string(p_iLastLeg));
    if (p_bFirstFlight) {
        // A new save: the flight tutorials are still to come.
        for (const std::string key : {"m_bFlightHowToPlayFirstTime", "m_bFlightFirstTimeStall"}) {
            const size_t k = save.find("<" + key + " value=\"0\"");
            if (k != std::string::npos) save[k + key.size() + 9] = '1';
        }
    }
    if (p_sArgs.find("--accelerometer on") != std::string::npos) {
        // The device was calibrated before: the menus go straight on.
        const std::string key = "<m_bAccelerometerCalibrationDone value=\"0\"";
        const size_t k = save.find(key);
        if (k != std::string::npos) save[k + key.size() - 2] = '1';
    }
    std::ofstream(zoq + "gamesave_3.save", std::ios::binary) << save;
    std::string perm = ReadFile(src + "permsave_3.save");
    if (p_sArgs.find("--accelerometer on") != std::string::npos) {
        const std::string key = "<m_bCalibrationFirstTime value=\"1\"";
        const size_t k = perm.find(key);
        if (k != std::string::npos) perm[k + key.size() - 2] = '0';
    }
    std::ofstream(zoq + "permsave_3.save", std::ios::binary) << perm;
    const std::string sLog = r.sDir + "host.log";
    const std::string sCommand = std::string("'") + ZOQ_HOST_PROGRAM + "' --title '" + ZOQ_TITLE_DIR +
                                 "' --player-data '" + r.sDir + "players/' --screenshot-dir '" + r.sDir + "shots' " +
                                 p_sArgs + " --script '" + src + p_sScript + "' '" + ZOQ_GAME_MODULE + "' >'" + sLog +
                                 "' 2>&1";
    const int iStatus = std::system(sCommand.c_str());
    r.iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    r.sLog = ReadFile(sLog);
    return r;
}

struct Image {
    int iWidth = 0, iHeight = 0;
    std::vector<uint8_t> lRGBA;
};

bool ReadPng(const std::string& p_sPath, Image& p_rImage)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p_sPath.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    p_rImage.iWidth = static_cast<int>(image.width);
    p_rImage.iHeight = static_cast<int>(image.height);
    p_rImage.lRGBA.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, p_rImage.lRGBA.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

std::string Shot(const HostRun& p_run, int p_iFrame)
{
    char sz[32];
    std::snprintf(sz, sizeof(sz), "frame-%06d.png", p_iFrame);
    return p_run.sDir + "shots/" + sz;
}

// Compares a screenshot with its golden; with ZOQ_UPDATE_GOLDENS=1 it
// replaces the golden instead.
void ExpectGolden(const HostRun& p_run, int p_iFrame, const std::string& p_sGolden)
{
    const std::string sGolden = std::string(FLIGHT_TEST_DIR) + "golden/" + p_sGolden;
    const char* szUpdate = std::getenv("ZOQ_UPDATE_GOLDENS");
    if (szUpdate != nullptr && szUpdate[0] == '1') {
        std::ofstream(sGolden, std::ios::binary) << ReadFile(Shot(p_run, p_iFrame));
        return;
    }
    Image shot, golden;
    ASSERT_TRUE(ReadPng(Shot(p_run, p_iFrame), shot)) << "no screenshot of frame " << p_iFrame;
    ASSERT_TRUE(ReadPng(sGolden, golden)) << "no golden " << sGolden;
    ASSERT_EQ(shot.iWidth, golden.iWidth);
    ASSERT_EQ(shot.iHeight, golden.iHeight);
    int iBad = 0;
    for (size_t i = 0; i < shot.lRGBA.size(); ++i)
        if (std::abs(int(shot.lRGBA[i]) - int(golden.lRGBA[i])) > kTolerance) ++iBad;
    EXPECT_EQ(iBad, 0) << p_sGolden << ": " << iBad << " channel values differ by more than " << kTolerance;
}

int Count(const std::string& p_sText, const std::string& p_sPart)
{
    int n = 0;
    for (size_t at = p_sText.find(p_sPart); at != std::string::npos; at = p_sText.find(p_sPart, at + 1)) ++n;
    return n;
}

bool InOrder(const std::string& p_sText, const std::vector<std::string>& p_lParts)
{
    size_t pos = 0;
    for (const std::string& part : p_lParts) {
        pos = p_sText.find(part, pos);
        if (pos == std::string::npos) return false;
        pos += part.size();
    }
    return true;
}

// The value of a one-line save entry, e.g. <m_iGemCount value="3"/>.
std::string SaveValue(const std::string& p_sSave, const std::string& p_sKey)
{
    const size_t at = p_sSave.find("<" + p_sKey + " value=\"");
    if (at == std::string::npos) return "";
    const size_t from = at + p_sKey.size() + 9;
    return p_sSave.substr(from, p_sSave.find('"', from) - from);
}

}  // namespace

TEST(FlightRunTest, ALegTwoFlightLaunchesBoostsLandsSummarisesAndRelaunches)
{
    HostRun r =
        RunFlight("leg2.txt", 1, "--accelerometer off --grade 1 --frames 4400 --screenshot 3060,3500,3900,4200");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // Half the bar: the strength of frame 50 or so, then the launch limits.
    EXPECT_TRUE(InOrder(r.sLog, {"LogGadgetStart", "Launch Start", "After StartVel: 2450.000000, -1400.000000",
                                 "Flight: inactivity timer off", "Switched to UpdateFlight", "Boost Anim Called",
                                 "Flight: inactivity timer on", "Landed!", "Gems Calculated", "LogGadgetStop"}))
        << r.sLog;
    const size_t at = r.sLog.find("Percent: ");
    ASSERT_NE(at, std::string::npos);
    const double percent = std::atof(r.sLog.c_str() + at + 9);
    EXPECT_GT(percent, 0.3);
    EXPECT_LT(percent, 0.7);
    // The timer is off only between take-off and touch-down; B leaves once.
    EXPECT_EQ(Count(r.sLog, "Flight: inactivity timer off"), 1);
    EXPECT_EQ(Count(r.sLog, "Flight: inactivity timer on"), 1);
    EXPECT_EQ(Count(r.sLog, "LogGadgetStop"), 1);
    const std::string activity = ReadFile(r.sDir + "players/1/activity.log");
    EXPECT_TRUE(InOrder(activity, {"ActivityStart code=\"FG\"", "ActivityExit value=0 reason=1"})) << activity;
    // The saves hold the gems of the summary and the first-flight badge.
    const std::string game = ReadFile(r.sDir + "players/1/zoq/gamesave_3.save");
    const std::string perm = ReadFile(r.sDir + "players/1/zoq/permsave_3.save");
    const size_t gems = r.sLog.find("Gems Calculated: ");
    ASSERT_NE(gems, std::string::npos);
    EXPECT_EQ(SaveValue(game, "m_iGemCount"), std::to_string(std::atoi(r.sLog.c_str() + gems + 17)));
    EXPECT_EQ(SaveValue(perm, "BadgeData").substr(0, 1), "N") << perm;
    ExpectGolden(r, 3060, "leg2_launch_bar_480.png");
    ExpectGolden(r, 3500, "leg2_dive_480.png");
    ExpectGolden(r, 3900, "leg2_summary_480.png");
    ExpectGolden(r, 4200, "leg2_relaunch_480.png");
}

TEST(FlightRunTest, ThePursuitLegCatchesTheRivalAndMovesTheJourneyOn)
{
    HostRun r = RunFlight("leg8.txt", 7, "--accelerometer off --grade 1 --frames 4700 --screenshot 3600,3800");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // The sighting, the capture (once), the dive to the ground, the impact.
    EXPECT_TRUE(InOrder(r.sLog, {"DoppleRororiz VO: MG_FLIGHT_CHAR_J1_CAPTURE1_1",
                                 "DoppleRororiz Beatdown VO: MG_FLIGHT_CHAR_TRAVEL_END2_J1_1", "Landed!", "Impact!!!!",
                                 "Gems Calculated", "LogGadgetStop"}))
        << r.sLog;
    EXPECT_EQ(Count(r.sLog, "DoppleRororiz Beatdown VO"), 1);
    EXPECT_EQ(Count(r.sLog, "Impact!!!!"), 1);
    // Caught (phase 4) and the orchard drawn after the leg end (phase 1) by the landing.
    EXPECT_NE(r.sLog.find(", phase 1\n"), std::string::npos) << r.sLog;
    // The continue moved the journey on: leg 8 is the last leg played.
    const std::string game = ReadFile(r.sDir + "players/1/zoq/gamesave_3.save");
    const size_t at = game.find("<m_iLastLeg>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(game.find("<0 value=\"8\"/>", at), game.find("<0 value=", at)) << game.substr(at, 80);
    // Vexmar's objects fly on this leg.
    EXPECT_NE(r.sLog.find("MG_FLIGHT_CHAR_VEXMAR_"), std::string::npos);
    ExpectGolden(r, 3600, "leg8_capture_480.png");
    ExpectGolden(r, 3800, "leg8_summary_480.png");
}

TEST(FlightRunTest, TheFirstFlightOfANewSaveRunsTheTutorialsAndLandsWithoutSummary)
{
    HostRun r =
        RunFlight("first_flight.txt", 1, "--accelerometer off --grade 1 --frames 8200 --screenshot 6300,6600", true);
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // Intro, take-off tutorial, launch, boosting tutorial at the end of the
    // run-up, tilt tutorial at half energy, landing without a summary.
    EXPECT_TRUE(InOrder(
        r.sLog, {"LogGadgetStart", "Flight: tutorial running, next 0", "Flight: tutorial over, next 1", "Launch Start",
                 "Switched to UpdateFlight", "Flight: tutorial running, next 1", "Flight: tutorial over, next 2",
                 "Flight: tutorial running, next 2", "Flight: tutorial over, next 3", "Landed!"}))
        << r.sLog;
    EXPECT_EQ(Count(r.sLog, "Gems Calculated"), 0) << "the tutorial flight has no summary";
    const std::string game = ReadFile(r.sDir + "players/1/zoq/gamesave_3.save");
    EXPECT_EQ(SaveValue(game, "m_bFlightHowToPlayFirstTime"), "0");
    // The d-pad pictures of the tilt tutorial.
    ExpectGolden(r, 6300, "first_flight_dpad_right_480.png");
    ExpectGolden(r, 6600, "first_flight_dpad_left_480.png");
}

// The flight's own log lines, in order.
std::string FlightLines(const std::string& p_sLog)
{
    std::istringstream in(p_sLog);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("Flight:", 0) == 0 || line.rfind("After StartVel", 0) == 0 || line.rfind("Landed", 0) == 0 ||
            line.rfind("Gems", 0) == 0)
            out += line + "\n";
    return out;
}

TEST(FlightRunTest, ALegPlayedTwiceFromOneScriptGivesTheSameFramesAndRecords)
{
    const std::string args = "--accelerometer off --grade 1 --frames 3950 --screenshot 3200,3400,3600,3900";
    HostRun a = RunFlight("leg2.txt", 1, args);
    HostRun b = RunFlight("leg2.txt", 1, args);
    ASSERT_EQ(a.iExit, 0) << a.sLog;
    ASSERT_EQ(b.iExit, 0) << b.sLog;
    EXPECT_FALSE(FlightLines(a.sLog).empty());
    EXPECT_EQ(FlightLines(a.sLog), FlightLines(b.sLog));
    for (int frame : {3200, 3400, 3600, 3900}) {
        Image x, y;
        ASSERT_TRUE(ReadPng(Shot(a, frame), x)) << frame;
        ASSERT_TRUE(ReadPng(Shot(b, frame), y)) << frame;
        EXPECT_TRUE(x.lRGBA == y.lRGBA) << "frame " << frame << " differs between the runs";
    }
    EXPECT_EQ(ReadFile(a.sDir + "players/1/zoq/gamesave_3.save").size(),
              ReadFile(b.sDir + "players/1/zoq/gamesave_3.save").size());
}

TEST(FlightRunTest, WithTheAccelerometerTheTiltTutorialShowsTheTiltedTablet)
{
    HostRun r = RunFlight("first_flight_tilt.txt", 1,
                          "--accelerometer on --grade 1 --frames 7500 --screenshot 6300,6600", true);
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(InOrder(r.sLog, {"Flight: tutorial running, next 2", "Flight: tutorial over, next 3"})) << r.sLog;
    ExpectGolden(r, 6300, "first_flight_tablet_right_480.png");
    ExpectGolden(r, 6600, "first_flight_tablet_left_480.png");
}
