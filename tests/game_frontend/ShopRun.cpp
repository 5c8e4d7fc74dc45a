// End to end through the shop, the options and the tilt calibration: the
// game module in the host, headless, on the sample title, driven by input
// scripts; the saves it writes and screenshots against goldens (a small
// per-channel tolerance). ZOQ_UPDATE_GOLDENS=1 rewrites the goldens.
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
        char szTemplate[] = "/tmp/zoq_shoprun_XXXXXX";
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

// Runs the host on a fresh copy of the player folder (if any). The leak
// checker's own tracer sometimes fails at exit on a loaded machine; such a
// run is repeated once.
HostRun RunHost(const TempDir& p_dir, const std::string& p_sPlayers, const std::string& p_sArgs)
{
    HostRun r;
    for (int iTry = 0; iTry < 2; ++iTry) {
        std::system(("rm -rf '" + p_dir.Path() + "players'").c_str());
        if (!p_sPlayers.empty())
            std::system(
                ("cp -r '" + std::string(ZOQ_FRONTEND_TEST_DIR) + p_sPlayers + "' '" + p_dir.Path() + "players'")
                    .c_str());
        const std::string sLog = p_dir.Path() + "host.log";
        const std::string sCommand = std::string("'") + ZOQ_HOST_PROGRAM + "' --title '" + ZOQ_TITLE_DIR +
                                     "' --player-data '" + p_dir.Path() + "players/' --screenshot-dir '" +
                                     p_dir.Path() + "' " + p_sArgs + " '" + ZOQ_GAME_MODULE + "' >'" + sLog + "' 2>&1";
        const int iStatus = std::system(sCommand.c_str());
        r.iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
        r.sLog = ReadFile(sLog);
        if (r.iExit == 0 || r.sLog.find("LeakSanitizer has encountered a fatal error") == std::string::npos) break;
    }
    return r;
}

std::string Shot(const TempDir& p_dir, int p_iFrame)
{
    char sz[32];
    std::snprintf(sz, sizeof(sz), "frame-%06d.png", p_iFrame);
    return p_dir.Path() + sz;
}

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

bool Has(const std::string& p_sText, const std::string& p_sPart)
{
    return p_sText.find(p_sPart) != std::string::npos;
}

int Count(const std::string& p_sText, const std::string& p_sPart)
{
    int n = 0;
    for (size_t at = p_sText.find(p_sPart); at != std::string::npos; at = p_sText.find(p_sPart, at + 1)) ++n;
    return n;
}

std::string Script(const char* p_szName)
{
    return std::string(" --script '") + ZOQ_FRONTEND_TEST_DIR + "run/" + p_szName + "'";
}

// The value of a saved number, or "" when the file does not hold it.
std::string SavedValue(const std::string& p_sSave, const std::string& p_sName)
{
    const std::string sKey = "<" + p_sName + " value=\"";
    const size_t at = p_sSave.find(sKey);
    if (at == std::string::npos) return "";
    const size_t from = at + sKey.size();
    return p_sSave.substr(from, p_sSave.find('"', from) - from);
}

TEST(ShopRunTest, ThreeHundredGemsBuyEnergyTwiceAndTheShopReturnsToTheMap)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    HostRun r = RunHost(dir, "players_shop",
                        "--accelerometer off --frames 2420 --screenshot 2250,2420" + Script("shop_buy.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "BuyButtonPress Pressed"), 2) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "BackButtonPress Pressed")) << r.sLog;
    const std::string sGame = ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save");
    const std::string sPerm = ReadFile(dir.Path() + "players/1/zoq/permsave_3.save");
    EXPECT_EQ(SavedValue(sGame, "m_iGemCount"), "270");  // 10 at level 0, 20 at level 1
    const size_t at = sGame.find("<BexilGeneralUpgradeLevel>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(sGame.find("<0 value=\"2\"/>", at), sGame.find("<0 value=", at)) << sGame.substr(at, 200);
    const std::string sBadges = SavedValue(sPerm, "BadgeData");
    ASSERT_EQ(sBadges.size(), 25u);
    EXPECT_NE(sBadges[5], 'L');
    EXPECT_EQ(sBadges[12], 'L');
    ExpectGolden(dir, 2250, "shop_bought_twice_480.png");
    ExpectGolden(dir, 2420, "shop_back_to_map_480.png");
}

TEST(ShopRunTest, AFirstRunWithTiltCalibratesWithoutBackThenTheOptionsCalibrateAgain)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    // The first run alone: start-up scene, calibration, main menu.
    HostRun r = RunHost(dir, "", "--frames 1400 --screenshot 950,1400" + Script("calibration_first_run.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    std::string sGame = ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save");
    std::string sPerm = ReadFile(dir.Path() + "players/1/zoq/permsave_3.save");
    EXPECT_EQ(SavedValue(sPerm, "m_bCalibrationFirstTime"), "0");
    EXPECT_EQ(SavedValue(sGame, "m_bAccelerometerCalibrationDone"), "1");
    EXPECT_EQ(SavedValue(sGame, "m_iAccelerometerOffset"), "-200000");  // the held tilt, in thousandths
    ExpectGolden(dir, 950, "calibration_gems_480.png");
    ExpectGolden(dir, 1400, "calibration_to_mainmenu_480.png");

    // On: the options, shown on their first frame, and a second calibration.
    r = RunHost(dir, "", "--frames 2400 --screenshot 1531,2350" + Script("calibration_first_run.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "Accelerometor Is ON"), 2) << r.sLog;
    sGame = ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save");
    EXPECT_EQ(SavedValue(sGame, "m_iAccelerometerOffset"), "-300000");
    ExpectGolden(dir, 1531, "options_first_frame_480.png");
    ExpectGolden(dir, 2350, "options_after_calibration_480.png");
}

TEST(ShopRunTest, WithoutTiltTheOptionsOfferNoCalibrationAndBLeavesForTheMainMenu)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    HostRun r =
        RunHost(dir, "", "--accelerometer off --frames 1000 --screenshot 831,1000" + Script("options_no_tilt.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "KEY B Pressed")) << r.sLog;
    EXPECT_FALSE(Has(r.sLog, "Accelerometor Is")) << r.sLog;
    ExpectGolden(dir, 831, "options_no_tilt_first_frame_480.png");  // the first frame, no fade
    ExpectGolden(dir, 1000, "options_back_to_mainmenu_480.png");
}

}  // namespace
