// End to end through the front end: the game module in the host, headless,
// on the sample title, driven by an input script; screenshots against goldens
// (a small per-channel tolerance). ZOQ_UPDATE_GOLDENS=1 rewrites the goldens.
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
        char szTemplate[] = "/tmp/zoq_frontendrun_XXXXXX";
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
    const std::string sGolden = std::string(ZOQ_FRONTEND_TEST_DIR) + "golden/" + p_sGolden;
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

std::string Script(const char* p_szName)
{
    return std::string(" --script '") + ZOQ_FRONTEND_TEST_DIR + "run/" + p_szName + "'";
}

TEST(FrontEndRunTest, FreshPlayerFromTheStartUpSceneToTheFirstJourney)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    HostRun r = RunHost(
        dir, "--accelerometer off --frames 2200 --screenshot 300,850,1100,1450,1700" + Script("journey_start.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // The touch at frame 200 lands in the start-up scene, which plays to its end.
    EXPECT_EQ(Count(r.sLog, "FADEBG start"), 1) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "KEY A Pressed")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Loadbg: gfx/nis/intro_1.png")) << r.sLog;
    EXPECT_FALSE(Has(r.sLog, "Loadbg: gfx/nis/intro_2.png")) << "the game intro was not skipped";
    EXPECT_TRUE(Has(r.sLog, "LogTracker tracker for ID: 27")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Loadbg: gfx/nis/journey_01_intro.png")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "IN PRE FLIGHT CONSTRUCTOR")) << r.sLog;
    ExpectGolden(dir, 300, "startup_crossfade_480.png");
    ExpectGolden(dir, 850, "mainmenu_480.png");
    ExpectGolden(dir, 1450, "journey_select_480.png");
    ExpectGolden(dir, 1700, "journey_01_intro_480.png");
}

TEST(FrontEndRunTest, APreparedSavePlaysTheMapUnlockSequenceAndContinues)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_EQ(std::system(("cp -r '" + std::string(ZOQ_FRONTEND_TEST_DIR) + "players' '" + dir.Path() + "'").c_str()),
              0);
    HostRun r =
        RunHost(dir, "--accelerometer off --frames 2400 --screenshot 1640,1830,1900,2100" + Script("map_unlock.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    // The map opens without a fade-out, unlocks in one sequence and continues.
    EXPECT_EQ(Count(r.sLog, "UnlockInput, m_iIgnoreInput=0"), 2) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Continue Pressed")) << r.sLog;
    ExpectGolden(dir, 1640, "map_fanfare_480.png");
    ExpectGolden(dir, 1830, "map_centre_picture_480.png");
    ExpectGolden(dir, 1900, "map_walk_480.png");
    ExpectGolden(dir, 2100, "map_idle_480.png");
    // The save holds cleared unlock data and the bexil on the new waypoint.
    const std::string sSave = ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save");
    EXPECT_TRUE(Has(sSave, "<WaypointLastUnlockedMinigames value=\"000000000000000000000000000000\"/>")) << sSave;
    const size_t at = sSave.find("<LastUnlockedWaypoint>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(sSave.find("<0 value=\"-1\"/>", at), std::string::npos);
    EXPECT_LT(sSave.find("<0 value=\"-1\"/>", at), sSave.find("</LastUnlockedWaypoint>"));
}

}  // namespace
