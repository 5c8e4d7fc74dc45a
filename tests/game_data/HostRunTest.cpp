// End to end: the game module in the host, headless, on the sample title.
// A player with journey 1 standing before its last step plays the word problem
// and the outro to the journey's end; a second run loads what it saved; the
// guest writes nothing; a damaged game save starts afresh with the badges kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/HostRun.h"

namespace {

using zoq_test::HostRun;
using zoq_test::ReadFile;

struct TempDir : zoq_test::TempDir {
    TempDir() : zoq_test::TempDir("zoq_gdhost") {}
};

void WriteFile(const std::string& p_sPath, const std::string& p_sText)
{
    std::filesystem::create_directories(std::filesystem::path(p_sPath).parent_path());
    std::ofstream(p_sPath, std::ios::binary) << p_sText;
}

// A new player's way into journey 1: the start-up cut-scene plays to the
// main menu, "Play", the game intro skipped, journey 1 on the journey select.
// Then every 100 frames a tap on the map's "Continue" and one at the middle of
// the screen (each screen takes only the tap meant for it, once it takes
// input), p_iUntil the frame of the last pair.
std::string JourneyTaps(int p_iUntil)
{
    std::string script =
        "760 button down up\n761 button up up\n820 button down up\n821 button up up\n"
        "880 button down a\n881 button up a\n1200 touch down 240 136\n1203 touch up 240 136\n"
        "1500 touch down 95 80\n1501 touch up 95 80\n";
    for (int frame = 2100; frame <= p_iUntil; frame += 100) {
        script += std::to_string(frame) + " touch down 240 246\n" + std::to_string(frame + 1) + " touch up 240 246\n";
        script +=
            std::to_string(frame + 50) + " touch down 230 162\n" + std::to_string(frame + 51) + " touch up 230 162\n";
    }
    return script;
}

HostRun RunHost(const TempDir& p_dir, const std::string& p_sArgs, const std::string& p_sScript)
{
    std::string script;
    if (!p_sScript.empty()) {
        WriteFile(p_dir.Path() + "input.txt", p_sScript);
        script = " --script '" + p_dir.Path() + "input.txt'";
    }
    return zoq_test::RunGameModule(
        p_dir, "--player-data '" + p_dir.Path() + "players/' --accelerometer off " + p_sArgs + script);
}

bool Has(const std::string& p_sText, const std::string& p_sPart)
{
    return p_sText.find(p_sPart) != std::string::npos;
}

TEST(GameDataHostTest, AJourneyIsSavedAndLoadedAgain)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string save = dir.Path() + "players/1/zoq/";
    // A new player has no save yet.
    HostRun r = RunHost(dir, "--frames 120", "");
    ASSERT_EQ(0, r.iExit) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "GAME SAVE DATA NOT FOUND"));

    // A save with journey 1 before its last step: cut-scene, main menu,
    // journey select, the map, the word problem played and the outro.
    const std::string run = std::string(ZOQ_GAME_DATA_TEST_DIR) + "run/";
    WriteFile(save + "gamesave_3.save", ReadFile(run + "gamesave_3.save"));
    WriteFile(save + "permsave_3.save", ReadFile(run + "permsave_3.save"));
    EXPECT_TRUE(Has(ReadFile(save + "gamesave_3.save"), "\t\t<m_iLastLeg>\n\t\t\t<0 value=\"12\"/>"));
    r = RunHost(dir, "--grade 1 --frames 16000", ReadFile(run + "last_step.txt"));
    ASSERT_EQ(0, r.iExit) << r.sLog;
    std::string game = ReadFile(save + "gamesave_3.save");
    EXPECT_TRUE(Has(game, "\t\t<JourneyLocks value=\"000011\"/>")) << r.sLog;
    EXPECT_TRUE(Has(game, "\t\t<JourneyCompleted value=\"100000\"/>"));
    EXPECT_TRUE(Has(game, "\t\t<m_iLastLeg>\n\t\t\t<0 value=\"13\"/>"));
    EXPECT_TRUE(Has(r.sLog, "IN WORD PROBLEM CONSTRUCTOR. ThemeID/Journey = 1, Leg = 13")) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "Loadbg: gfx/nis/journey_01_outro.png")) << r.sLog;

    // A second run reads both files and writes them back unchanged in value.
    r = RunHost(dir, "--frames 120", "");
    ASSERT_EQ(0, r.iExit) << r.sLog;
    EXPECT_FALSE(Has(r.sLog, "NOT FOUND")) << r.sLog;
    EXPECT_FALSE(Has(r.sLog, "load failed")) << r.sLog;
    game = ReadFile(save + "gamesave_3.save");
    EXPECT_TRUE(Has(game, "\t\t<JourneyLocks value=\"000011\"/>"));
    EXPECT_TRUE(Has(game, "\t\t<m_iLastLeg>\n\t\t\t<0 value=\"13\"/>"));
}

TEST(GameDataHostTest, TheGuestWritesNothing)
{
    TempDir dir;
    HostRun r = RunHost(dir, "--player 3 --frames 3200", JourneyTaps(3100));
    ASSERT_EQ(0, r.iExit) << r.sLog;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "players/3/zoq/gamesave_3.save"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "players/3/zoq/permsave_3.save"));
}

TEST(GameDataHostTest, ADamagedGameSaveStartsAfreshKeepingBadges)
{
    TempDir dir;
    const std::string save = dir.Path() + "players/1/zoq/";
    WriteFile(save + "gamesave_3.save",
              "<savegame>\n\t\t<iMagicNumber value=\"5\"/>\n\t\t<m_iGemCount value=\"900\"/>\n"
              "\t\t<JourneyLocks value=\"000000\"/>\n</savegame>\n");
    WriteFile(save + "permsave_3.save",
              "<savegame>\n\t\t<iMagicNumber value=\"8\"/>\n\t\t<BadgeData value=\"UUNLLLLLLLLLLLLLLLLLLLLLL\"/>\n"
              "\t\t<iOtherMagicNumber value=\"8\"/>\n</savegame>\n");
    HostRun r = RunHost(dir, "--frames 120", "");
    ASSERT_EQ(0, r.iExit) << r.sLog;
    EXPECT_TRUE(Has(r.sLog, "GameData::Load: Magic numbers not as magic as you might like: 5 0")) << r.sLog;
    const std::string game = ReadFile(save + "gamesave_3.save");
    const std::string perm = ReadFile(save + "permsave_3.save");
    EXPECT_TRUE(Has(game, "\t\t<m_iGemCount value=\"0\"/>"));
    EXPECT_TRUE(Has(game, "\t\t<JourneyLocks value=\"011111\"/>"));
    EXPECT_TRUE(Has(perm, "\t\t<BadgeData value=\"UUNLLLLLLLLLLLLLLLLLLLLLL\"/>"));
}

}  // namespace
