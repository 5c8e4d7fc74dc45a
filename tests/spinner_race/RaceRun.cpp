// End to end: the game module in the host, headless, on the sample title. A
// player resumed by the journey select at journey 1's race (the how-to-play
// not yet seen) hears the how-to-play and answers four questions: right; a
// wrong wheel, the confirm button judging it wrong again, the right one;
// right; right. The bexil wins 3 to 1, the victory lines play, the rival flies
// off, the bexil stops and the journey goes on to the flight. The screen, the
// saves, the curriculum file and the activity log say so, and two runs give
// the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/GoldenImage.h"
#include "support/ScreenCheck.h"
#include "support/HostRun.h"

namespace {

using zoq_test::Has;
using zoq_test::ReadFile;
using zoq_test::TempDir;

const std::string kRunDir = std::string(ZOQ_SPINNER_TEST_DIR) + "run/";
const std::string kGoldenDir = std::string(ZOQ_SPINNER_TEST_DIR) + "golden/";
const int kShots[3] = {2600, 4200, 6500};

struct RaceRun {
    zoq_test::HostRun host;
    std::string sActivity, sGameSave, sPermSave, sCurric;
    std::vector<std::string> lShots;
};

RaceRun RunRace(const TempDir& p_dir)
{
    const std::string zoq = zoq_test::PreparePlayer(p_dir, kRunDir);
    RaceRun r;
    r.host = zoq_test::RunWithPlayers(p_dir,
                                      "--accelerometer off --grade 0 --frames 6500 --screenshot 2600,4200,6500"
                                      " --script '" +
                                          kRunDir + "race.txt'");
    r.sActivity = ReadFile(p_dir.Path() + "players/1/activity.log");
    r.sGameSave = ReadFile(zoq + "gamesave_3.save");
    r.sPermSave = ReadFile(zoq + "permsave_3.save");
    r.sCurric = ReadFile(zoq + "Curric.save");
    for (int f : kShots) r.lShots.push_back(ReadFile(zoq_test::Shot(p_dir, f)));
    return r;
}

bool Near(const uint8_t* p_pPixel, int p_iR, int p_iG, int p_iB)
{
    return std::abs(p_pPixel[0] - p_iR) < 12 && std::abs(p_pPixel[1] - p_iG) < 12 && std::abs(p_pPixel[2] - p_iB) < 12;
}

// The leftmost x in the rows whose pixel is near the colour, -1 when none.
int LeftmostOf(const zoq_test::Image& p_rImage, int p_iTop, int p_iBottom, int p_iR, int p_iG, int p_iB)
{
    int best = -1;
    for (int y = p_iTop; y < p_iBottom; ++y)
        for (int x = 0; x < p_rImage.iWidth; ++x)
            if (Near(p_rImage.At(x, y), p_iR, p_iG, p_iB) && (best < 0 || x < best)) best = x;
    return best;
}

size_t Find(const std::string& p_sText, const std::string& p_sPart, size_t p_uFrom)
{
    return p_uFrom == std::string::npos ? std::string::npos : p_sText.find(p_sPart, p_uFrom);
}

TEST(SpinnerRaceRun, HowToPlayFourQuestionsAndAWinTwice)
{
    TempDir first("zoq_spinnerrun");
    TempDir second("zoq_spinnerrun");
    ASSERT_FALSE(first.Path().empty());
    const RaceRun a = RunRace(first);
    ASSERT_EQ(0, a.host.iExit) << a.host.sLog;

    // The how-to-play ran and four questions were asked.
    EXPECT_TRUE(Has(a.host.sLog, "In 4"));
    EXPECT_TRUE(Has(a.host.sLog, "NEW QUESTION, total questions = 4"));
    EXPECT_FALSE(Has(a.host.sLog, "NEW QUESTION, total questions = 5"));
    EXPECT_TRUE(Has(a.host.sLog, "End Game for Sub Level: 1.2"));
    EXPECT_TRUE(Has(a.host.sLog, "mg_race_win_rival.ogg"));
    // Every picture, layer and sound the race asked for is in the title.
    EXPECT_EQ("", zoq_test::MissingTitleFiles(a.host.sLog));

    // Activity: the race with its answers (id 26 + sublevel 1), left with
    // reason 1, then the flight.
    const std::string& log = a.sActivity;
    size_t at = Find(log, "ActivityStart code=\"SRP\" text=\"\" detail=\"1.2\"", 0);
    for (const char* line : {"CorrectAnswer question=27", "WrongAnswer question=27", "WrongAnswer question=27",
                             "CorrectAnswer question=27", "CorrectAnswer question=27", "CorrectAnswer question=27",
                             "ActivityExit value=0 reason=1", "ActivityStart code=\"FG\""})
        at = Find(log, line, at == std::string::npos ? at : at + 1);
    EXPECT_NE(std::string::npos, at) << log;
    EXPECT_EQ(4, zoq_test::Count(log, "CorrectAnswer"));
    EXPECT_EQ(2, zoq_test::Count(log, "WrongAnswer"));

    // Saves: the how-to-play is seen; five questions were made (the
    // how-to-play's and four), so the odds flag went from high to low; the
    // race is counted once.
    EXPECT_TRUE(Has(a.sGameSave, "<m_bSpinnerHowToPlayFirstTime value=\"0\"/>"));
    EXPECT_TRUE(Has(a.sGameSave, "<m_bLastSpinnerProbabilityWasHigh value=\"0\"/>"));
    EXPECT_TRUE(Has(a.sPermSave, "<m_iMGNumberOfTimesPlayedTracker>\n\t\t\t<0 value=\"0\"/>\n\t\t\t<1 value=\"1\"/>"));
    EXPECT_TRUE(Has(a.sCurric, "<m_iSublevelSet1>"));
    EXPECT_TRUE(Has(a.sCurric, "<m_iSublevel value=\"1\"/>"));

    // Pixels: after the first answer wheel 1 shows orange on five segments and
    // pink on one, wheel 2 the other way round, both with a pink centre.
    zoq_test::Image shot;
    ASSERT_TRUE(zoq_test::ReadPng(zoq_test::Shot(first, 2600), shot));
    const int pink[3] = {242, 127, 184}, orange[3] = {245, 154, 42};
    int pinkCount[2] = {0, 0}, orangeCount[2] = {0, 0};
    const int cx[2] = {166, 317};
    for (int w = 0; w < 2; ++w) {
        EXPECT_TRUE(Near(shot.At(cx[w], 110), pink[0], pink[1], pink[2])) << w;
        for (int s = 0; s < 6; ++s) {
            const double a6 = s * 3.14159265 / 3.0;
            const uint8_t* p =
                shot.At(cx[w] + static_cast<int>(30 * std::sin(a6)), 110 - static_cast<int>(30 * std::cos(a6)));
            pinkCount[w] += Near(p, pink[0], pink[1], pink[2]);
            orangeCount[w] += Near(p, orange[0], orange[1], orange[2]);
        }
    }
    EXPECT_EQ(5, orangeCount[0]);
    EXPECT_EQ(1, pinkCount[0]);
    EXPECT_EQ(1, orangeCount[1]);
    EXPECT_EQ(5, pinkCount[1]);

    // After the last boost the bexil runs two boosts (2 x 46.875) ahead.
    ASSERT_TRUE(zoq_test::ReadPng(zoq_test::Shot(first, 4200), shot));
    const int rival = LeftmostOf(shot, 200, 225, 58, 42, 74);
    const int bexil = LeftmostOf(shot, 228, 250, 240, 160, 64);
    ASSERT_GE(rival, 0);
    ASSERT_GE(bexil, 0);
    EXPECT_NEAR(94, bexil - rival, 12);

    // During the race the question over the wheels and the hint button's mark
    // are drawn and readable.
    for (int frame : {2600, 4200}) {
        ASSERT_TRUE(zoq_test::ReadPng(zoq_test::Shot(first, frame), shot));
        EXPECT_TRUE(zoq_test::TextReadable(shot, {"question", 180, 8, 120, 28, {32, 48, 96}})) << frame;
        EXPECT_TRUE(zoq_test::TextReadable(shot, {"hint", 408, 4, 32, 32, {64, 64, 64}})) << frame;
    }

    for (size_t i = 0; i < 3; ++i)
        zoq_test::ExpectGolden(zoq_test::Shot(first, kShots[i]),
                               kGoldenDir + "race_" + std::to_string(kShots[i]) + ".png", 8);

    // A second run gives the same bytes.
    const RaceRun b = RunRace(second);
    ASSERT_EQ(0, b.host.iExit);
    EXPECT_EQ(a.sActivity.size(), b.sActivity.size());
    EXPECT_EQ(a.sGameSave, b.sGameSave);
    EXPECT_EQ(a.sPermSave, b.sPermSave);
    EXPECT_EQ(a.sCurric, b.sCurric);
    for (size_t i = 0; i < a.lShots.size(); ++i) EXPECT_TRUE(a.lShots[i] == b.lShots[i]) << kShots[i];
}

}  // namespace
