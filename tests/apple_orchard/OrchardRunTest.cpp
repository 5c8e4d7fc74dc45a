// End to end: the game module in the host, headless, on the sample title. A
// player whose journey 1 stands before the orchard (waypoint 1 reached, the
// how-to-play already seen) goes through the start-up scene, the menus, the
// map, whose "Continue" leads straight to the orchard (the saved leg is the flight's end), and answers the first
// question: a wrong slider word and the right one, every apple onto the shelf, a wrong box and the right one. The
// activity log, the curriculum file and the screen say so, and two runs give the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "support/GoldenImage.h"
#include "support/HostRun.h"
#include "support/ScreenCheck.h"

namespace {

using zoq_test::InOrder;
using zoq_test::ReadFile;
using zoq_test::Shot;
using zoq_test::TempDir;

// The host on a copy of the prepared saves in p_dir, played by the script
// run/<p_sName>.
zoq_test::HostRun RunOrchard(const TempDir& p_dir, const std::string& p_sName)
{
    const std::string src = std::string(ZOQ_ORCHARD_TEST_DIR) + "run/";
    zoq_test::PreparePlayer(p_dir, src);
    return zoq_test::RunWithPlayers(p_dir,
                                    "--accelerometer off --frames 5860 --screenshot 5060,5300,5860"
                                    " --script '" +
                                        src + p_sName + "'");
}

}  // namespace

TEST(OrchardRunTest, FirstQuestionIsAnsweredAndReported)
{
    TempDir first("zoq_orchardrun");
    TempDir second("zoq_orchardrun");
    ASSERT_FALSE(first.Path().empty());
    zoq_test::HostRun r = RunOrchard(first, "one_question.txt");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(InOrder(r.sLog, {"IN APPLE ORCHARD CONSTRUCTOR", "WRONG Part 1", "Correct Part 1", "WRONG Part 2",
                                 "Correct Part 2", "NEW QUESTION, total questions = 1"}))
        << r.sLog;
    const std::string activity = ReadFile(first.Path() + "players/1/activity.log");
    EXPECT_TRUE(
        InOrder(activity, {"WrongAnswer question=13 text=\"slider\"", "CorrectAnswer question=13 text=\"slider\"",
                           "WrongAnswer question=13 text=\"Assess: slider=WA fraction=WA",
                           "CorrectAnswer question=13 text=\"fraction\""}))
        << activity;
    EXPECT_NE(ReadFile(first.Path() + "players/1/zoq/Curric.save"), "");

    // Four green apples picked from a tree without reds lie on places 0 to 3.
    zoq_test::Image shot;
    ASSERT_TRUE(zoq_test::ReadPng(Shot(first, 5060), shot));
    for (int place = 0; place < 10; ++place) {
        const int x = 10 + place * 18 + 9;
        const int y = 170;
        const uint8_t* p = shot.At(x, y);
        const bool green = p[0] < 120 && p[1] > 160 && p[2] < 90;
        EXPECT_EQ(green, place < 4) << "place " << place << " rgb " << int(p[0]) << "," << int(p[1]) << ","
                                    << int(p[2]);
    }

    // The two fraction boxes offered, the second one chosen: each number and
    // slash is drawn on its box and readable.
    ASSERT_TRUE(zoq_test::ReadPng(Shot(first, 5300), shot));
    const zoq_test::Rgb ink = {90, 50, 20};
    for (int box = 0; box < 2; ++box) {
        const int y = 48 + 42 * box + 10;
        for (const zoq_test::ScreenText& t : {zoq_test::ScreenText{"numerator", 300, y, 32, 20, ink},
                                              zoq_test::ScreenText{"slash", 330, y, 16, 20, ink},
                                              zoq_test::ScreenText{"denominator", 344, y, 32, 20, ink}})
            EXPECT_TRUE(zoq_test::TextReadable(shot, t)) << "box " << box + 1;
    }
    // What is parked off the screen stays out of sight: the three boxes not
    // offered (right of the two shown) and the slider, slid out below the
    // bottom edge.
    EXPECT_TRUE(zoq_test::NothingOfColour(shot, "beside the boxes offered", 377, 40, 103, 220, ink));
    EXPECT_TRUE(zoq_test::NothingOfColour(shot, "below the boxes offered", 300, 132, 180, 120, ink));
    EXPECT_TRUE(zoq_test::NothingOfColour(shot, "parked slider", 0, 250, 240, 22, {255, 255, 255}));
    // The hint button's mark is readable on its button.
    EXPECT_TRUE(zoq_test::TextReadable(shot, {"hint", 408, 4, 32, 32, {27, 42, 74}}));
    EXPECT_EQ(zoq_test::MissingTitleFiles(r.sLog), "");

    // A second run gives the same screens and the same activity.
    zoq_test::HostRun again = RunOrchard(second, "one_question.txt");
    ASSERT_EQ(again.iExit, 0);
    for (int frame : {5060, 5860}) EXPECT_TRUE(ReadFile(Shot(first, frame)) == ReadFile(Shot(second, frame))) << frame;
    EXPECT_EQ(ReadFile(second.Path() + "players/1/zoq/Curric.save"),
              ReadFile(first.Path() + "players/1/zoq/Curric.save"));
}
