// End to end: the game module in the host, headless, on the sample title,
// driven by input scripts; screenshots against goldens (a small per-channel
// tolerance) and a clean exit. ZOQ_UPDATE_GOLDENS=1 rewrites the goldens.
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

class TempDir {
public:
    TempDir()
    {
        char szTemplate[] = "/tmp/zoq_shellrun_XXXXXX";
        const char* szDir = mkdtemp(szTemplate);
        m_sPath = szDir != nullptr ? std::string(szDir) + "/" : std::string();
    }
    ~TempDir()
    {
        if (!m_sPath.empty()) std::system(("rm -rf '" + m_sPath + "'").c_str());
    }
    const std::string& Path() const { return m_sPath; }

private:
    std::string m_sPath;
};

std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Image {
    int iWidth = 0;
    int iHeight = 0;
    std::vector<uint8_t> lRGBA;
    const uint8_t* At(int x, int y) const { return &lRGBA[(static_cast<size_t>(y) * iWidth + x) * 4]; }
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

struct HostRun {
    int iExit = -1;
    std::string sLog;
};

HostRun RunHost(const TempDir& p_dir, const std::string& p_sArgs)
{
    HostRun r;
    const std::string sLog = p_dir.Path() + "host.log";
    const std::string sCommand = std::string("'") + ZOQ_HOST_PROGRAM + "' --title '" + ZOQ_TITLE_DIR +
                                 "' --player-data '" + p_dir.Path() + "players/' --screenshot-dir '" + p_dir.Path() +
                                 "' " + p_sArgs + " '" + ZOQ_GAME_MODULE + "' >'" + sLog + "' 2>&1";
    const int iStatus = std::system(sCommand.c_str());
    r.iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    r.sLog = ReadFile(sLog);
    return r;
}

std::string Shot(const TempDir& p_dir, int p_iFrame)
{
    char sz[32];
    std::snprintf(sz, sizeof(sz), "frame-%06d.png", p_iFrame);
    return p_dir.Path() + sz;
}

// Compares a screenshot with its golden; with ZOQ_UPDATE_GOLDENS set it
// replaces the golden instead.
void ExpectGolden(const TempDir& p_dir, int p_iFrame, const std::string& p_sGolden)
{
    const std::string sGolden = std::string(ZOQ_SHELL_TEST_DIR) + "golden/" + p_sGolden;
    const char* szUpdate = std::getenv("ZOQ_UPDATE_GOLDENS");
    if (szUpdate != nullptr && szUpdate[0] == '1') {
        std::ofstream(sGolden, std::ios::binary) << ReadFile(Shot(p_dir, p_iFrame));
        return;
    }
    Image shot, golden;
    ASSERT_TRUE(ReadPng(Shot(p_dir, p_iFrame), shot)) << "no screenshot of frame " << p_iFrame;
    ASSERT_TRUE(ReadPng(sGolden, golden)) << "no golden " << sGolden;
    ASSERT_EQ(shot.iWidth, golden.iWidth);
    ASSERT_EQ(shot.iHeight, golden.iHeight);
    int iBad = 0;
    for (size_t i = 0; i < shot.lRGBA.size(); ++i)
        if (std::abs(int(shot.lRGBA[i]) - int(golden.lRGBA[i])) > kTolerance) ++iBad;
    EXPECT_EQ(iBad, 0) << p_sGolden << ": " << iBad << " channel values differ by more than " << kTolerance;
}

bool Has(const std::string& p_sLog, const std::string& p_sText)
{
    return p_sLog.find(p_sText) != std::string::npos;
}

int Count(const std::string& p_sLog, const std::string& p_sText)
{
    int n = 0;
    for (size_t at = p_sLog.find(p_sText); at != std::string::npos; at = p_sLog.find(p_sText, at + 1)) ++n;
    return n;
}

// Puts a prepared game save of the tests' folder in player 1's folder.
void PrepareSave(const TempDir& p_dir, const char* p_szName)
{
    const std::string zoq = p_dir.Path() + "players/1/zoq/";
    std::system(("mkdir -p '" + zoq + "'").c_str());
    std::ofstream(zoq + "gamesave_3.save", std::ios::binary)
        << ReadFile(std::string(ZOQ_SHELL_TEST_DIR) + "run/" + p_szName);
}

std::string Script(const char* p_szName)
{
    return std::string(" --script '") + ZOQ_SHELL_TEST_DIR + "run/" + p_szName + "'";
}

TEST(ShellRunTest, BootPauseSuspendAndHomeInTheMainMenuLeaveClean)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    PrepareSave(dir, "gamesave_word_problem.save");
    HostRun r = RunHost(dir, "--accelerometer off --screenshot 10,80,2120,2750" + Script("boot_pause_home.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "the app popped itself")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "the run ended at frame 2760")) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "Loadbg: gfx/nis/startup_1.png"), 1) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "State wordproblemstate is not built yet"), 1) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "Log Pause"), 1);
    EXPECT_EQ(Count(r.sLog, "Log UnPause"), 1);
    EXPECT_TRUE(Has(r.sLog, "Suspend\n") && Has(r.sLog, "Resume\n")) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "EXIT APP - PopApp() Called"), 1);
    EXPECT_TRUE(Has(r.sLog, "Platform cleanup"));
    ExpectGolden(dir, 10, "loading_480.png");
    ExpectGolden(dir, 80, "nisstate_480.png");
    ExpectGolden(dir, 2120, "pause_480.png");
    ExpectGolden(dir, 2750, "mainmenu_480.png");
}

TEST(ShellRunTest, CheatsShowTheDebugOverlay)
{
    TempDir dir;
    HostRun r =
        RunHost(dir, "--cheats --accelerometer off --frames 810 --screenshot 810" + Script("cheats_overlay.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Travune cheats are: 1")) << r.sLog;
    ExpectGolden(dir, 810, "cheats_480.png");
}

TEST(ShellRunTest, TheLoadingPictureMovesOnTheSmallScreen)
{
    TempDir dir;
    HostRun r = RunHost(dir, "--screen 320x240 --frames 20 --screenshot 20");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    ExpectGolden(dir, 20, "loading_320.png");
    // The lit edge of the moon, authored at (355, 70) for 480x272, shows at (275, 54).
    Image shot;
    ASSERT_TRUE(ReadPng(Shot(dir, 20), shot));
    ASSERT_EQ(shot.iWidth, 320);
    EXPECT_GT(shot.At(275, 54)[0], shot.At(100, 150)[0] + 40);
}

TEST(ShellRunTest, NextWalksTheJourneyAndTheExitConfirmationLeadsToTheMainMenu)
{
    TempDir dir;
    PrepareSave(dir, "gamesave_last_flights.save");
    HostRun r = RunHost(dir, "--accelerometer off --frames 7000 --screenshot 6100,6230" + Script("journey_exit.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    for (const char* szState : {"flightstate", "spinnerstate", "wordproblemstate"})
        EXPECT_TRUE(Has(r.sLog, std::string("State ") + szState + " is not built yet")) << szState << "\n" << r.sLog;
    // The map is passed twice by its "Continue" (where the journey select
    // leads and at the third waypoint); the outro plays at the end.
    EXPECT_EQ(Count(r.sLog, "Continue Pressed"), 2) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Loadbg: gfx/nis/journey_01_outro.png")) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "EXIT APP - PopApp() Called"), 1) << r.sLog;
    // Only the home key in the main menu, reached by the confirmed exit, ends the run.
    EXPECT_TRUE(Has(r.sLog, "the run ended at frame 6680")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "the app popped itself")) << r.sLog;
    ExpectGolden(dir, 6100, "journey_select_480.png");
    ExpectGolden(dir, 6230, "exit_confirmation_480.png");
}

}  // namespace
