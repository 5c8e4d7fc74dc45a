// Every name the game data looks up is in the sample title: the tuning keys,
// the badge names, the system sounds it plays.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game_common/TuningKeys.h"
#include "game_common/GameTestSupport.h"

namespace {

using gametest::ReadFile;

// Both tests read the title's source files as plain text and search them for each name, so the
// data is checked without starting the game. The first pools the texts and the sounds of three
// areas, so it does not matter which area holds a name; the second searches one config file. The
// checks do not stop a test, so one run reports each missing name.
TEST(TitleContentTest, BadgeNamesAndSoundsAreInTheTitleSources)
{
    const std::string src = std::string(ZOQ_TITLE_DIR) + "../src/";
    std::string text, sounds;
    for (const char* area : {"base", "shell", "data"}) {
        text += ReadFile(src + area + "/text.tsv");
        sounds += ReadFile(src + area + "/sounds.txt") + ReadFile(src + area + "/voices.txt");
    }
    for (int i = 1; i <= 25; ++i) {
        char key[32];
        // The newline searched for in front and the tab at the end make this match a whole key at
        // the start of a line: i = 7 looks for TXT_BADGE_NAME_07.
        std::snprintf(key, sizeof(key), "TXT_BADGE_NAME_%02d\t", i);
        EXPECT_NE(std::string::npos, text.find(std::string("\n") + key)) << key;
    }
    for (const char* id : {"h_ZELM_AchievementNtfctnSfx_6", "h_ZELM_CorrectAnswerSfx_6", "h_ZELM_WrongAnswerSfx_6",
                           "h_ZELM_DefaultClickSfx_6", "MG_DAT_NUM_50"})
        EXPECT_TRUE(sounds.find(std::string(" ") + id + " ") != std::string::npos ||
                    sounds.find(std::string("\n") + id + " ") != std::string::npos)
            << id;
}

TEST(TitleContentTest, TheTuningFileNamesEveryKey)
{
    const std::string cfg = ReadFile(std::string(ZOQ_TITLE_DIR) + "../src/base/files/GameConfig.cfg");
    std::vector<std::string> keys(std::begin(gametest::kTuningFlightKeys), std::end(gametest::kTuningFlightKeys));
    keys.insert(keys.end(), std::begin(gametest::kTuningBexilKeys), std::end(gametest::kTuningBexilKeys));
    for (const char* item : gametest::kTuningShopItems) keys.push_back(std::string("price_") + item);
    keys.push_back("leg_distance");
    // The ending =" keeps a key from being found inside a longer one that merely begins with it.
    for (const std::string& key : keys) EXPECT_NE(std::string::npos, cfg.find(key + "=\"")) << key;
}

}  // namespace
