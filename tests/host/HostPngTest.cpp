// PNG screenshots: the writer's output read back with libpng, and the
// demonstration module's frames as the host saves them.
#include "HostPng.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using hosttest::TempDir;

TEST(HostPng, WritesRowsTopDownOrFlipped)
{
    TempDir dir;
    // 3x2: top row red, green, blue; bottom row white, black, half-transparent grey.
    const std::vector<uint8_t> top = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    const std::vector<uint8_t> bottom = {255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128};
    std::vector<uint8_t> topDown = top;
    topDown.insert(topDown.end(), bottom.begin(), bottom.end());
    std::vector<uint8_t> bottomUp = bottom;
    bottomUp.insert(bottomUp.end(), top.begin(), top.end());

    for (bool flipped : {false, true}) {
        std::string path = dir.Path() + (flipped ? "up.png" : "down.png");
        std::string error;
        ASSERT_TRUE(zoqhost::WritePng(path, 3, 2, flipped ? bottomUp : topDown, flipped, error)) << error;
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(hosttest::ReadPng(path, pixels, width, height));
        EXPECT_EQ(3, width);
        EXPECT_EQ(2, height);
        EXPECT_EQ(topDown, pixels) << (flipped ? "bottom-up" : "top-down");
    }
}

TEST(HostPng, RefusesBadBuffersAndPaths)
{
    TempDir dir;
    std::string error;
    EXPECT_FALSE(zoqhost::WritePng(dir.Path() + "a.png", 2, 2, std::vector<uint8_t>(15), false, error));
    EXPECT_NE(std::string::npos, error.find("does not match 2x2"));
    EXPECT_FALSE(zoqhost::WritePng(dir.Path() + "a.png", 0, 0, {}, false, error));
    EXPECT_FALSE(zoqhost::WritePng(dir.Path() + "no/dir/a.png", 1, 1, std::vector<uint8_t>(4), false, error));
    EXPECT_NE(std::string::npos, error.find("cannot create the file"));
}

struct Pixel {
    int m_iX;
    int m_iY;
    uint8_t m_aRGBA[4];
};

struct DemoCase {
    const char* m_sName;
    const char* m_sScreen;
    const char* m_sScript;
    int m_iWidth;
    int m_iHeight;
    std::vector<Pixel> m_lPixels;
};

TEST(HostPng, DemoScreenshotHasTheExpectedPixels)
{
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t blue[4] = {0, 0, 96, 255};
    const uint8_t green[4] = {0, 96, 0, 255};
    const uint8_t panel[4] = {32, 32, 160, 255};
    auto px = [](int x, int y, const uint8_t* c) { return Pixel{x, y, {c[0], c[1], c[2], c[3]}}; };
    // The demo clears the screen to the background, then draws a 2D pass
    // through the render state: a panel 16 pixels inside the screen's edges
    // is the scissor rectangle, and the panel fill and the square are clipped
    // to it.
    const DemoCase cases[] = {
        // The square (32x32, white) starts at the centre of the screen.
        {"centre",
         "480x272",
         "",
         480,
         272,
         {px(240, 136, white), px(225, 121, white), px(254, 150, white), px(223, 136, panel), px(240, 153, panel),
          px(16, 16, panel), px(463, 255, panel), px(15, 16, blue), px(16, 15, blue), px(464, 255, blue),
          px(463, 256, blue), px(0, 0, blue), px(479, 271, blue)}},
        {"small screen", "320x240", "", 320, 240, {px(160, 120, white), px(100, 120, panel), px(5, 120, blue)}},
        // A touch moves it; A held turns the background green.
        {"touch and A",
         "480x272",
         "1 touch down 100 60\n2 button down a\n",
         480,
         272,
         {px(100, 60, white), px(85, 45, white), px(114, 74, white), px(83, 60, panel), px(240, 136, panel),
          px(5, 5, green)}},
        // Two frames of d-pad right: 4 pixels a frame.
        {"d-pad",
         "480x272",
         "1 button down right\n",
         480,
         272,
         {px(248, 136, white), px(263, 136, white), px(265, 136, panel), px(231, 136, panel)}},
        // A square in the corner is cut at the panel's edge.
        {"clipped",
         "480x272",
         "1 touch down 5 5\n",
         480,
         272,
         {px(10, 10, blue), px(16, 10, blue), px(10, 16, blue), px(16, 16, white), px(20, 20, white),
          px(21, 21, panel)}},
    };
    for (const DemoCase& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {
            hosttest::DemoModule(), "--frames", "2", "--screen", c.m_sScreen, "--screenshot", "2",
            "--screenshot-dir",     dir.Path()};
        if (*c.m_sScript) {
            hosttest::WriteFile(dir.Path() + "script.txt", c.m_sScript);
            args.insert(args.end(), {"--script", dir.Path() + "script.txt"});
        }
        hosttest::HostResult result = hosttest::RunHost(args);
        ASSERT_EQ(0, result.m_iStatus) << c.m_sName << "\n" << result.m_sErr;
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(hosttest::ReadPng(dir.Path() + "frame-000002.png", pixels, width, height)) << c.m_sName;
        ASSERT_EQ(c.m_iWidth, width);
        ASSERT_EQ(c.m_iHeight, height);
        for (const Pixel& p : c.m_lPixels) {
            const uint8_t* got = &pixels[(static_cast<size_t>(p.m_iY) * width + p.m_iX) * 4];
            EXPECT_EQ(std::vector<uint8_t>(p.m_aRGBA, p.m_aRGBA + 4), std::vector<uint8_t>(got, got + 4))
                << c.m_sName << " at " << p.m_iX << "," << p.m_iY;
        }
    }
}

// Drawing only the saved frames leaves their pictures as they are: the demo's
// square moves with the d-pad on every frame, drawn or not.
TEST(HostPngTest, DrawingOnlyTheScreenshotFramesGivesTheSamePictures)
{
    std::vector<std::string> shots[2];
    for (int i = 0; i < 2; ++i) {
        TempDir dir;
        hosttest::WriteFile(dir.Path() + "script.txt", "1 button down right\n5 button up right\n");
        std::vector<std::string> args = {
            hosttest::DemoModule(), "--frames", "7",        "--screenshot",           "3,7",
            "--screenshot-dir",     dir.Path(), "--script", dir.Path() + "script.txt"};
        if (i == 1) args.push_back("--draw-shots-only");
        hosttest::HostResult result = hosttest::RunHost(args);
        ASSERT_EQ(0, result.m_iStatus) << result.m_sErr;
        for (const char* name : {"frame-000003.png", "frame-000007.png"}) {
            std::ifstream in(dir.Path() + name, std::ios::binary);
            shots[i].push_back(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
            EXPECT_FALSE(shots[i].back().empty()) << name;
        }
    }
    EXPECT_NE(shots[0][0], shots[0][1]) << "the square moved between the two frames";
    EXPECT_EQ(shots[0], shots[1]);
}

}  // namespace
