// End to end through the shop, the options and the tilt calibration: the
// game module in the host, headless, on the sample title, driven by input
// scripts; the saves it writes and screenshots against goldens (a small
// per-channel tolerance). ZOQ_UPDATE_GOLDENS=1 rewrites the goldens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FrontEndRunSupport.h"
#include "support/TestDirs.h"

namespace {

using frontendrun::ExpectGolden;
using frontendrun::ExpectReadable;
using frontendrun::kDarkInk;
using frontendrun::kWhite;
using frontendrun::Script;
using zoq_test::Count;
using zoq_test::Has;
using zoq_test::HostRun;
using zoq_test::ReadFile;
using zoq_test::TempDir;

// Runs the host on a fresh copy of the player folder (if any).
HostRun RunHost(const TempDir& p_dir, const std::string& p_sPlayers, const std::string& p_sArgs)
{
    zoq_test::RemoveTree(p_dir.Path() + "players");
    if (!p_sPlayers.empty())
        std::system(
            ("cp -r '" + std::string(ZOQ_FRONTEND_TEST_DIR) + p_sPlayers + "' '" + p_dir.Path() + "players'").c_str());
    return zoq_test::RunWithPlayers(p_dir, p_sArgs);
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
    TempDir dir("zoq_shoprun");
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
    // The shop: its heading, the gem count, each price under its power-up or
    // on its plate, and the back label.
    ExpectReadable(dir, 2250,
                   {{"shop_title", 140, 6, 200, 28, kWhite},
                    {"gem_label", 340, 12, 60, 20, kWhite},
                    {"gem_count", 404, 8, 70, 24, kWhite},
                    {"powerup_price_1", 20, 118, 60, 20, kWhite},
                    {"powerup_price_2", 100, 118, 60, 20, kWhite},
                    {"powerup_price_3", 180, 118, 60, 20, kWhite},
                    {"powerup_price_4", 260, 118, 60, 20, kWhite},
                    {"special_price_1", 60, 214, 60, 20, kWhite},
                    {"special_price_2", 170, 214, 60, 20, kWhite},
                    {"back", 8, 243, 70, 24, kWhite}});
}

TEST(ShopRunTest, AFirstRunWithTiltCalibratesWithoutBackThenTheOptionsCalibrateAgain)
{
    TempDir dir("zoq_shoprun");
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
    // The calibration's instruction on the sky.
    ExpectReadable(dir, 950, {{"calibration_text", 40, 20, 400, 28, kDarkInk}});

    // On: the options, once they have faded in, and a second calibration.
    r = RunHost(dir, "", "--frames 2400 --screenshot 1558,2350" + Script("calibration_first_run.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "Accelerometor Is ON"), 2) << r.sLog;
    sGame = ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save");
    EXPECT_EQ(SavedValue(sGame, "m_iAccelerometerOffset"), "-300000");
    ExpectGolden(dir, 1558, "options_faded_in_480.png");
    ExpectGolden(dir, 2350, "options_after_calibration_480.png");
    // The options with tilt: the heading on the sky and each label on its panel.
    ExpectReadable(dir, 1558,
                   {{"options_title", 140, 6, 200, 28, kDarkInk},
                    {"calibrate", 104, 68, 112, 24, kDarkInk},
                    {"erase", 324, 68, 112, 24, kDarkInk},
                    {"credits", 324, 168, 112, 24, kDarkInk},
                    {"tilt", 142, 154, 74, 20, kDarkInk},
                    {"dpad", 142, 196, 74, 20, kDarkInk}});
}

TEST(ShopRunTest, WithoutTiltTheOptionsOfferNoCalibrationAndBLeavesForTheMainMenu)
{
    TempDir dir("zoq_shoprun");
    ASSERT_FALSE(dir.Path().empty());
    HostRun r =
        RunHost(dir, "", "--accelerometer off --frames 1000 --screenshot 858,1000" + Script("options_no_tilt.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "KEY B Pressed")) << r.sLog;
    EXPECT_FALSE(Has(r.sLog, "Accelerometor Is")) << r.sLog;
    ExpectGolden(dir, 858, "options_no_tilt_faded_in_480.png");  // once faded in
    // Without tilt the options show only the heading, erase and credits.
    ExpectReadable(dir, 858,
                   {{"options_title", 140, 6, 200, 28, kDarkInk},
                    {"erase", 324, 68, 112, 24, kDarkInk},
                    {"credits", 324, 168, 112, 24, kDarkInk}});
    ExpectGolden(dir, 1000, "options_back_to_mainmenu_480.png");
}

}  // namespace
