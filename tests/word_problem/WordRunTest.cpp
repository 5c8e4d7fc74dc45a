// End to end: the game module in the host, headless, on the sample title. A
// player with journey 1 standing before its last step goes through the main
// menu, the journey select and the map's Continue into the word game: the
// first-time how-to-play, then three questions (the first answered wrong twice,
// then right). The visit ends in the journey's badges and its outro; the saves,
// the curriculum file and the activity log say so, and two runs give the same
// screens and files.
#include <gtest/gtest.h>

#include <string>

#include "support/GoldenImage.h"
#include "support/ScreenCheck.h"
#include "support/HostRun.h"

namespace {

using zoq_test::Image;
using zoq_test::InOrder;
using zoq_test::ReadFile;
using zoq_test::ReadPng;
using zoq_test::Shot;
using zoq_test::TempDir;

const char* const kShots = "2800,4475,13000";

zoq_test::HostRun RunWordGame(const TempDir& p_dir)
{
    const std::string src = std::string(ZOQ_WORD_TEST_DIR) + "run/";
    zoq_test::PreparePlayer(p_dir, src);
    return zoq_test::RunWithPlayers(p_dir, std::string("--accelerometer off --grade 1 --frames 13000 --screenshot ") +
                                               kShots + " --script '" + src + "three_questions.txt'");
}

bool IsGemRed(const uint8_t* p)
{
    return p[0] > 180 && p[1] < 90 && p[2] < 140;
}

bool IsWhite(const uint8_t* p)
{
    return p[0] > 245 && p[1] > 245 && p[2] > 245;
}

}  // namespace

TEST(WordRunTest, HowToPlayThenThreeQuestionsCloseTheJourney)
{
    TempDir first("zoq_wordrun");
    TempDir second("zoq_wordrun");
    ASSERT_FALSE(first.Path().empty());
    zoq_test::HostRun r = RunWordGame(first);
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(
        InOrder(r.sLog, {"IN WORD PROBLEM CONSTRUCTOR. ThemeID/Journey = 1, Leg = 13", "Got WRONG answer",
                         "Got WRONG answer", "Got correct answer", "NEW QUESTION, total questions = 1",
                         "Got correct answer", "NEW QUESTION, total questions = 2", "Got correct answer",
                         "NEW QUESTION, total questions = 3", "LogGadgetStop", "Loadbg: gfx/nis/journey_01_outro.png"}))
        << r.sLog;

    const std::string activity = ReadFile(first.Path() + "players/1/activity.log");
    EXPECT_TRUE(InOrder(activity, {"ActivityStart code=\"WP\"", "WrongAnswer question=38", "WrongAnswer question=38",
                                   "CorrectAnswer question=38", "CorrectAnswer question=38",
                                   "CorrectAnswer question=38", "ActivityExit value=0 reason=1"}))
        << activity;
    EXPECT_NE(ReadFile(first.Path() + "players/1/zoq/Curric.save").find("<m_iSublevelSet2>"), std::string::npos);

    // The first-time flag is saved cleared; the journey's last step earns
    // badges 14 and 6, and a wrong answer keeps badge 10 away.
    const std::string game = ReadFile(first.Path() + "players/1/zoq/gamesave_3.save");
    EXPECT_NE(game.find("<m_bWordProblemHowToPlayFirstTime value=\"0\"/>"), std::string::npos);
    const std::string perm = ReadFile(first.Path() + "players/1/zoq/permsave_3.save");
    const size_t at = perm.find("<BadgeData value=\"");
    ASSERT_NE(at, std::string::npos);
    const std::string badges = perm.substr(at + 18, 25);
    EXPECT_EQ(badges[14], 'N') << badges;
    EXPECT_EQ(badges[6], 'N') << badges;
    EXPECT_EQ(badges[10], 'L') << badges;
    EXPECT_TRUE(InOrder(perm, {"<m_iMGNumberOfTimesPlayedTracker>", "<2 value=\"1\"/>"})) << perm;

    // The how-to-play's first piles (of 1+1, 3+4, 6+3) stand on their spots.
    Image shot;
    ASSERT_TRUE(ReadPng(Shot(first, 2800), shot));
    for (int x : {40, 207, 374}) EXPECT_TRUE(IsGemRed(shot.At(x, 138))) << "pile at x " << x;
    // After the first wrong answer its bubble is gone; the other two are up.
    ASSERT_TRUE(ReadPng(Shot(first, 4475), shot));
    EXPECT_FALSE(IsWhite(shot.At(73, 70)));
    EXPECT_TRUE(IsWhite(shot.At(240, 70)));
    EXPECT_TRUE(IsWhite(shot.At(407, 70)));
    // The equations of the two bubbles still up are drawn on them and readable;
    // the how-to-play's three demonstration equations likewise.
    const zoq_test::Rgb ink = {40, 40, 110};
    for (int bubble : {1, 2})
        EXPECT_TRUE(zoq_test::TextReadable(shot, {"equation", 29 + 167 * bubble, 72, 88, 24, ink})) << bubble;
    ASSERT_TRUE(ReadPng(Shot(first, 2800), shot));
    for (int bubble : {0, 1, 2})
        EXPECT_TRUE(zoq_test::TextReadable(shot, {"demonstration", 29 + 167 * bubble, 72, 88, 24, ink})) << bubble;

    zoq_test::HostRun again = RunWordGame(second);
    ASSERT_EQ(again.iExit, 0);
    for (int frame : {2800, 4475, 13000})
        EXPECT_TRUE(ReadFile(Shot(first, frame)) == ReadFile(Shot(second, frame))) << frame;
    for (const char* file : {"players/1/zoq/gamesave_3.save", "players/1/zoq/permsave_3.save",
                             "players/1/zoq/Curric.save", "players/1/activity.log"})
        EXPECT_EQ(ReadFile(first.Path() + file), ReadFile(second.Path() + file)) << file;
}
