// End to end: the game module in the host, headless, on the sample title. A
// player whose journey 1 stands before the orchard (waypoint 1 reached, the
// how-to-play already seen) goes through the start-up scene, the menus, the
// map, whose "Continue" leads straight to the orchard (the saved leg is the flight's end), and answers the first
// question: a wrong slider word and the right one, every apple onto the shelf, a wrong box and the right one. The
// activity log, the curriculum file and the screen say so, and two runs give the same bytes.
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

HostRun RunOrchard(const std::string& p_sName)
{
    HostRun r;
    char szTemplate[] = "/tmp/zoq_orchardrun_XXXXXX";
    const char* szDir = mkdtemp(szTemplate);
    if (szDir == nullptr) return r;
    r.sDir = std::string(szDir) + "/";
    const std::string zoq = r.sDir + "players/1/zoq/";
    std::system(("mkdir -p '" + zoq + "' '" + r.sDir + "shots'").c_str());
    const std::string src = std::string(ZOQ_ORCHARD_TEST_DIR) + "run/";
    WriteFile(zoq + "gamesave_3.save", ReadFile(src + "gamesave_3.save"));
    WriteFile(zoq + "permsave_3.save", ReadFile(src + "permsave_3.save"));
    const std::string sLog = r.sDir + "host.log";
    const std::string sCommand =
        std::string("'") + ZOQ_HOST_PROGRAM + "' --title '" + ZOQ_TITLE_DIR + "' --player-data '" + r.sDir +
        "players/' --screenshot-dir '" + r.sDir + "shots' --accelerometer off --screen 320x240 --frames 5860" +
        " --screenshot 5060,5860 --script '" + src + p_sName + "' '" + ZOQ_GAME_MODULE + "' >'" + sLog + "' 2>&1";
    const int iStatus = std::system(sCommand.c_str());
    r.iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    r.sLog = ReadFile(sLog);
    return r;
}

bool ReadPng(const std::string& p_sPath, std::vector<uint8_t>& p_rRGBA, int& p_rWidth)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p_sPath.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    p_rWidth = static_cast<int>(image.width);
    p_rRGBA.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, p_rRGBA.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Whether the lines appear in this order (others may stand between them).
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

}  // namespace

TEST(OrchardRunTest, FirstQuestionIsAnsweredAndReported)
{
    HostRun r = RunOrchard("one_question.txt");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_TRUE(InOrder(r.sLog, {"IN APPLE ORCHARD CONSTRUCTOR", "WRONG Part 1", "Correct Part 1", "WRONG Part 2",
                                 "Correct Part 2", "NEW QUESTION, total questions = 1"}))
        << r.sLog;
    const std::string activity = ReadFile(r.sDir + "players/1/activity.log");
    EXPECT_TRUE(
        InOrder(activity, {"WrongAnswer question=13 text=\"slider\"", "CorrectAnswer question=13 text=\"slider\"",
                           "WrongAnswer question=13 text=\"Assess: slider=WA fraction=WA",
                           "CorrectAnswer question=13 text=\"fraction\""}))
        << activity;
    EXPECT_NE(ReadFile(r.sDir + "players/1/zoq/Curric.save"), "");

    // Four green apples picked from a tree without reds lie on places 0 to 3.
    std::vector<uint8_t> px;
    int w = 0;
    ASSERT_TRUE(ReadPng(r.sDir + "shots/frame-005060.png", px, w));
    for (int place = 0; place < 10; ++place) {
        const int x = 10 + place * 18 + 9;
        const int y = 170;
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        const bool green = p[0] < 120 && p[1] > 160 && p[2] < 90;
        EXPECT_EQ(green, place < 4) << "place " << place << " rgb " << int(p[0]) << "," << int(p[1]) << ","
                                    << int(p[2]);
    }

    // A second run gives the same screens and the same activity.
    HostRun again = RunOrchard("one_question.txt");
    ASSERT_EQ(again.iExit, 0);
    for (const char* shot : {"shots/frame-005060.png", "shots/frame-005860.png"})
        EXPECT_TRUE(ReadFile(r.sDir + shot) == ReadFile(again.sDir + shot)) << shot;
    EXPECT_EQ(ReadFile(again.sDir + "players/1/zoq/Curric.save"), ReadFile(r.sDir + "players/1/zoq/Curric.save"));
    std::system(("rm -rf '" + r.sDir + "' '" + again.sDir + "'").c_str());
}
