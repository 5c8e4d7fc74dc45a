// End to end: the game module in the host, headless, on the sample title. A
// player with journey 1 standing before its last step goes through the main
// menu, the journey select and the map's Continue into the word game: the
// first-time how-to-play, then three questions (the first answered wrong twice,
// then right). The visit ends in the journey's badges and its outro; the saves,
// the curriculum file and the activity log say so, and two runs give the same
// screens and files.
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

std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& p_sPath, const std::string& p_sText)
{
    std::ofstream out(p_sPath, std::ios::binary);
    out << p_sText;
}

struct HostRun {
    int iExit = -1;
    std::string sLog;
    std::string sDir;
};

const char* const kShots = "2800,4475,13000";

HostRun RunWordGame()
{
    HostRun r;
    char szTemplate[] = "/tmp/zoq_wordrun_XXXXXX";
    const char* szDir = mkdtemp(szTemplate);
    if (szDir == nullptr) return r;
    r.sDir = std::string(szDir) + "/";
    const std::string zoq = r.sDir + "players/1/zoq/";
    std::system(("mkdir -p '" + zoq + "' '" + r.sDir + "shots'").c_str());
    const std::string src = std::string(ZOQ_WORD_TEST_DIR) + "run/";
    WriteFile(zoq + "gamesave_3.save", ReadFile(src + "gamesave_3.save"));
    WriteFile(zoq + "permsave_3.save", ReadFile(src + "permsave_3.save"));
    const std::string sLog = r.sDir + "host.log";
    const std::string sCommand =
        std::string("'") + ZOQ_HOST_PROGRAM + "' --title '" + ZOQ_TITLE_DIR + "' --player-data '" + r.sDir +
        "players/' --screenshot-dir '" + r.sDir + "shots' --accelerometer off --grade 1 --frames 13000 --screenshot " +
        kShots + " --script '" + src + "three_questions.txt' '" + ZOQ_GAME_MODULE + "' >'" + sLog + "' 2>&1";
    const int iStatus = std::system(sCommand.c_str());
    r.iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    r.sLog = ReadFile(sLog);
    return r;
}

struct Image {
    std::vector<uint8_t> px;
    int w = 0;
    const uint8_t* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

bool ReadPng(const std::string& p_sPath, Image& p_rImage)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p_sPath.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    p_rImage.w = static_cast<int>(image.width);
    p_rImage.px.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, p_rImage.px.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool InOrder(const std::string& p_sText, const std::vector<std::string>& p_lParts)
{
    size_t pos = 0;
    for (const std::string& part : p_lParts) {
        pos = p_sText.find(part, pos);
        if (pos == std::string::npos) return false;
        pos += part.size();
    }
    return true;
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
    HostRun r = RunWordGame();
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(
        InOrder(r.sLog, {"IN WORD PROBLEM CONSTRUCTOR. ThemeID/Journey = 1, Leg = 13", "Got WRONG answer",
                         "Got WRONG answer", "Got correct answer", "NEW QUESTION, total questions = 1",
                         "Got correct answer", "NEW QUESTION, total questions = 2", "Got correct answer",
                         "NEW QUESTION, total questions = 3", "LogGadgetStop", "Loadbg: gfx/nis/journey_01_outro.png"}))
        << r.sLog;

    const std::string activity = ReadFile(r.sDir + "players/1/activity.log");
    EXPECT_TRUE(InOrder(activity, {"ActivityStart code=\"WP\"", "WrongAnswer question=38", "WrongAnswer question=38",
                                   "CorrectAnswer question=38", "CorrectAnswer question=38",
                                   "CorrectAnswer question=38", "ActivityExit value=0 reason=1"}))
        << activity;
    EXPECT_NE(ReadFile(r.sDir + "players/1/zoq/Curric.save").find("<m_iSublevelSet2>"), std::string::npos);

    // The first-time flag is saved cleared; the journey's last step earns
    // badges 14 and 6, and a wrong answer keeps badge 10 away.
    const std::string game = ReadFile(r.sDir + "players/1/zoq/gamesave_3.save");
    EXPECT_NE(game.find("<m_bWordProblemHowToPlayFirstTime value=\"0\"/>"), std::string::npos);
    const std::string perm = ReadFile(r.sDir + "players/1/zoq/permsave_3.save");
    const size_t at = perm.find("<BadgeData value=\"");
    ASSERT_NE(at, std::string::npos);
    const std::string badges = perm.substr(at + 18, 25);
    EXPECT_EQ(badges[14], 'N') << badges;
    EXPECT_EQ(badges[6], 'N') << badges;
    EXPECT_EQ(badges[10], 'L') << badges;
    EXPECT_TRUE(InOrder(perm, {"<m_iMGNumberOfTimesPlayedTracker>", "<2 value=\"1\"/>"})) << perm;

    // The how-to-play's first piles (of 1+1, 3+4, 6+3) stand on their spots.
    Image shot;
    ASSERT_TRUE(ReadPng(r.sDir + "shots/frame-002800.png", shot));
    for (int x : {56, 208, 360}) EXPECT_TRUE(IsGemRed(shot.At(x, 138))) << "pile at x " << x;
    // After the first wrong answer its bubble is gone; the other two are up.
    ASSERT_TRUE(ReadPng(r.sDir + "shots/frame-004475.png", shot));
    EXPECT_FALSE(IsWhite(shot.At(88, 70)));
    EXPECT_TRUE(IsWhite(shot.At(240, 70)));
    EXPECT_TRUE(IsWhite(shot.At(392, 70)));

    HostRun again = RunWordGame();
    ASSERT_EQ(again.iExit, 0);
    for (const char* shotName : {"shots/frame-002800.png", "shots/frame-004475.png", "shots/frame-013000.png"})
        EXPECT_TRUE(ReadFile(r.sDir + shotName) == ReadFile(again.sDir + shotName)) << shotName;
    for (const char* file : {"players/1/zoq/gamesave_3.save", "players/1/zoq/permsave_3.save",
                             "players/1/zoq/Curric.save", "players/1/activity.log"})
        EXPECT_EQ(ReadFile(r.sDir + file), ReadFile(again.sDir + file)) << file;
    std::system(("rm -rf '" + r.sDir + "' '" + again.sDir + "'").c_str());
}
