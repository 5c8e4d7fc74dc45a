// End to end: the game module in the host, headless, on the sample title: a
// fresh player walks to the balance scale, sits through the first-time
// tutorial, drags a wrong value onto the pan and confirms; the scale keeps
// the target pan down and the activity log holds the assessed wrong answer.
// Two runs give the same pictures and the same log.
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

#include "support/ActivityLog.h"
#include "support/GoldenImage.h"
#include "support/HostRun.h"
#include "support/ScreenCheck.h"
#include "support/TestDirs.h"

namespace {

class TempDir {
public:
    TempDir()
    {
        char szTemplate[] = "/tmp/zoq_balancerun_XXXXXX";
        const char* szDir = mkdtemp(szTemplate);
        m_sPath = szDir != nullptr ? std::string(szDir) + "/" : std::string();
    }
    ~TempDir() { zoq_test::RemoveTree(m_sPath); }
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

struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // Whether the pixel is the light grey of a pan.
    bool Pan(int p_x, int p_y) const
    {
        const size_t at = (static_cast<size_t>(p_y) * width + p_x) * 4;
        return at + 2 < rgba.size() && rgba[at] > 170 && rgba[at] < 215 && rgba[at + 1] > 170 && rgba[at + 1] < 215 &&
               rgba[at + 2] > 170 && rgba[at + 2] < 215;
    }
};

bool ReadPng(const std::string& p_sPath, Picture& p_rOut)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p_sPath.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    p_rOut.width = static_cast<int>(image.width);
    p_rOut.height = static_cast<int>(image.height);
    p_rOut.rgba.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, p_rOut.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

struct HostRun {
    int iExit = -1;
    std::string sLog, sActivity;
    Picture placed, judged;
};

HostRun RunHost(const TempDir& p_dir)
{
    HostRun r;
    const std::string players = p_dir.Path() + "players/";
    const std::string command = std::string("'") + ZOQ_HOST_PROGRAM + "' --clock-start 0 --draw-shots-only --title '" +
                                ZOQ_TITLE_DIR + "' --player-data '" + players + "' --screenshot-dir '" + p_dir.Path() +
                                "' --accelerometer off --grade 1 --frames 4250 --screenshot 3700,4200 --script '" +
                                ZOQ_BALANCE_TEST_DIR + "run/one_answer.txt' '" + ZOQ_GAME_MODULE + "' >'" +
                                p_dir.Path() + "host.log' 2>&1";
    const int status = std::system(command.c_str());
    r.iExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.sLog = ReadFile(p_dir.Path() + "host.log");
    EXPECT_EQ(zoq_test::MissingTitleFiles(r.sLog, ZOQ_TITLE_DIR), "");
    r.sActivity = ReadFile(players + "1/activity.log");
    ReadPng(p_dir.Path() + "frame-003700.png", r.placed);
    ReadPng(p_dir.Path() + "frame-004200.png", r.judged);
    return r;
}

TEST(BalanceRunTest, AWrongValueKeepsTheTargetPanDownTheSameEachRun)
{
    TempDir first, second;
    ASSERT_FALSE(first.Path().empty());
    ASSERT_FALSE(second.Path().empty());
    const HostRun a = RunHost(first);
    ASSERT_EQ(0, a.iExit) << a.sLog;
    const std::string expected =
        "TitleStart product=23055 part=\"ZQ-001-01\" version=\"1.0.0\" mode=1\n"
        "AchievementEarned id=27\n"
        "ActivityStart code=\"PFW\" text=\"\" detail=\"1.1\"\n"
        "WrongAnswer question=1 text=\"\" answer=\"6\"\n";
    std::string records;
    for (const std::string& r : zoq_test::RecordTexts(a.sActivity)) records += r + "\n";
    EXPECT_EQ(0u, records.find(expected)) << a.sActivity;

    // The value on the pan, then judged: the left (target) pan stays down,
    // the right one up.
    ASSERT_EQ(480, a.judged.width);
    EXPECT_TRUE(a.judged.Pan(170, 151));
    EXPECT_FALSE(a.judged.Pan(170, 131));
    EXPECT_TRUE(a.judged.Pan(310, 112));
    EXPECT_FALSE(a.judged.Pan(310, 131));
    EXPECT_NE(a.placed.rgba, a.judged.rgba);
    // The labels of the repeat, hint and pause buttons are drawn on their
    // buttons and readable, on both screens.
    for (int frame : {3700, 4200}) {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06d.png", frame);
        zoq_test::Image shot;
        ASSERT_TRUE(zoq_test::ReadPng(first.Path() + name, shot)) << frame;
        const zoq_test::ScreenText labels[] = {{"repeat", 368, 20, 32, 24, {255, 255, 255}},
                                               {"hint", 406, 20, 32, 24, {27, 42, 74}},
                                               {"pause", 444, 20, 32, 24, {255, 255, 255}}};
        for (const zoq_test::ScreenText& t : labels) EXPECT_TRUE(zoq_test::TextReadable(shot, t)) << frame;
    }

    const HostRun b = RunHost(second);
    ASSERT_EQ(0, b.iExit) << b.sLog;
    EXPECT_EQ(a.sActivity, b.sActivity);
    EXPECT_TRUE(a.placed.rgba == b.placed.rgba) << "the pictures of the two runs differ";
    EXPECT_TRUE(a.judged.rgba == b.judged.rgba) << "the pictures of the two runs differ";
}

}  // namespace
