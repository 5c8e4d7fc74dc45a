// End to end through the badges and micromods screens: the game module in
// the host, headless, on the sample title, from a player folder with a
// downloaded micromod and a badge earned since the last visit; what is saved
// and screenshots against goldens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "FrontEndRunSupport.h"
#include "support/TestDirs.h"

namespace {

using namespace zoq_test;
using frontendrun::ExpectGolden;
using frontendrun::ExpectReadable;
using frontendrun::kDarkInk;
using frontendrun::Script;

void WriteText(const std::string& p_sPath, const std::string& p_sText)
{
    std::ofstream(p_sPath, std::ios::binary) << p_sText;
}

TEST(ExtrasRunTest, MicromodSwitchedOnAndSavedBadgesSeenOnceAndSaved)
{
    TempDir dir("zoq_extras_run");
    ASSERT_FALSE(dir.Path().empty());
    const std::string sPlayer = dir.Path() + "players/1/";
    ASSERT_TRUE(zoq_test::MakeDirs(sPlayer + "micromods/a") && zoq_test::MakeDirs(sPlayer + "zoq"));
    WriteText(sPlayer + "micromods/a/config.txt", "2");
    WriteText(sPlayer + "zoq/permsave_3.save",
              "<savegame>\n\t\t<iMagicNumber value=\"1189641421\"/>\n\t\t<sVersionNo value=\"1.0.0\"/>\n"
              "\t\t<BadgeData value=\"LNLLLLLLLLLLLLLLLLLLLLLLL\"/>\n"
              "\t\t<iOtherMagicNumber value=\"1189641421\"/>\n</savegame>\n");
    HostRun r = RunWithPlayers(
        dir, "--accelerometer off --frames 2500 --screenshot 1200,1900,2150" + Script("extras_menus.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Micromod with ID 2 downloaded!")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "MODS Pressed")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "LogTracker tracker for ID: 35")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Badges Pressed")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "QMDEBUG: B Pressed")) << r.sLog;
    const std::string sGame = ReadFile(sPlayer + "zoq/gamesave_3.save");
    EXPECT_TRUE(Has(sGame, "<MicromodEnabled value=\"00100000\"/>")) << sGame;
    EXPECT_TRUE(Has(sGame, "<MicromodsPreviouslyDownloaded value=\"00100000\"/>")) << sGame;
    const std::string sPermanent = ReadFile(sPlayer + "zoq/permsave_3.save");
    EXPECT_TRUE(Has(sPermanent, "<BadgeData value=\"LULLLLLLLLLLLLLLLLLLLLLLL\"/>")) << sPermanent;
    ExpectGolden(dir, 1200, "micromods_on_480.png");
    ExpectGolden(dir, 1900, "badges_480.png");
    ExpectGolden(dir, 2150, "badges_second_480.png");
    // The mods heading on the sky; the badges heading and the names of the
    // three badges in sight on the light window (rows 80 high from (110, 16)).
    ExpectReadable(dir, 1200, {{"micromods_title", 0, 16, 480, 28, kDarkInk}});
    for (int frame : {1900, 2150})
        ExpectReadable(dir, frame,
                       {{"badges_title", 0, 4, 110, 28, kDarkInk},
                        {"badge_name_1", 186, 44, 180, 24, kDarkInk},
                        {"badge_name_2", 186, 124, 180, 24, kDarkInk},
                        {"badge_name_3", 186, 204, 180, 24, kDarkInk}});
}

TEST(ExtrasRunTest, CheatMenuGivesGemsAdvancesAWaypointAndSavesOnBack)
{
    TempDir dir("zoq_extras_run");
    ASSERT_FALSE(dir.Path().empty());
    HostRun r =
        RunWithPlayers(dir, "--accelerometer off --cheats --frames 1500 --screenshot 1200" + Script("cheat_menu.txt"));
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_EQ(Count(r.sLog, "GiveGems Pressed"), 3) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "AdvanceWaypoint Pressed")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "BackButtonPress Pressed")) << r.sLog;
    const std::string sGame = ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save");
    EXPECT_TRUE(Has(sGame, "GemCount value=\"4\"")) << sGame;
    ExpectGolden(dir, 1200, "cheat_menu_480.png");
}

}  // namespace
