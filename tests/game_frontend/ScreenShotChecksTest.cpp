// The screenshot checks on pictures made here, where the right answer is
// known: a change of screens with an even fade passes, and each fault the
// checks stand for fails (a part of the screen lighter than the rest, a
// screen flashing fully between black frames, a screen popping in at full
// brightness); a layer's silhouette with a step shows a seam where the step
// is, and a copy of it moved left is found moved by as much; text ink on the
// screen's edge is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenShotChecks.h"

namespace {

using shotcheck::FadeWalk;
using shotcheck::Image;
using shotcheck::Rgb;

// A picture of one colour, with a block of another (a button, a label).
Image Flat(int p_w, int p_h, Rgb p_back, Rgb p_block, double p_f = 1.0)
{
    Image img;
    img.iWidth = p_w, img.iHeight = p_h;
    img.lRGBA.resize(size_t(p_w) * p_h * 4);
    for (int y = 0; y < p_h; ++y)
        for (int x = 0; x < p_w; ++x) {
            const Rgb c = (x >= p_w / 2 && x < p_w / 2 + 40 && y >= 20 && y < 60) ? p_block : p_back;
            uint8_t* p = &img.lRGBA[(size_t(y) * p_w + x) * 4];
            p[0] = uint8_t(c.r * p_f + 0.5), p[1] = uint8_t(c.g * p_f + 0.5), p[2] = uint8_t(c.b * p_f + 0.5),
            p[3] = 255;
        }
    return img;
}

// The same picture with its top-left quarter brighter by p_extra.
Image LighterCorner(Image p_img, double p_f, double p_extra)
{
    for (int y = 0; y < p_img.iHeight / 2; ++y)
        for (int x = 0; x < p_img.iWidth / 2; ++x)
            for (int k = 0; k < 3; ++k) {
                uint8_t& v = p_img.lRGBA[(size_t(y) * p_img.iWidth + x) * 4 + k];
                v = uint8_t(std::min(255.0, v / p_f * (p_f + p_extra)));
            }
    return p_img;
}

TEST(ScreenShotChecks, AChangeOfScreensPassesOnlyWhenItFadesEvenlyAndNeverFlashes)
{
    const Rgb sky = {120, 200, 240}, button = {60, 150, 70}, grass = {90, 170, 80};
    const Image from = Flat(240, 136, sky, button), to = Flat(240, 136, grass, button);
    const std::vector<double> out = {1, 0.75, 0.5, 0.25, 0}, in = {0, 0.2, 0.4, 0.6, 0.8, 1};
    struct Case {
        const char* szFault = "";  // "" for the change that must pass
        std::vector<Image> frames;
    };
    std::vector<Case> cases(4);
    for (Case& c : cases)
        for (double f : out) c.frames.push_back(Flat(240, 136, sky, button, f));
    for (double f : in) cases[0].frames.push_back(Flat(240, 136, grass, button, f));
    cases[1].szFault = "not an even fade";  // a quarter of the screen missed by the fade
    for (double f : in)
        cases[1].frames.push_back(f > 0 && f < 1 ? LighterCorner(Flat(240, 136, grass, button, f), f, 0.3)
                                                 : Flat(240, 136, grass, button, f));
    cases[2].szFault = "appears at 100 %";  // one frame fully shown between black frames
    cases[2].frames.push_back(to);
    for (double f : in) cases[2].frames.push_back(Flat(240, 136, grass, button, f));
    cases[3].szFault = "appears at 100 %";  // in at full brightness, no fade
    cases[3].frames.push_back(to);
    for (const Case& c : cases) {
        FadeWalk walk({&from, &to}, {"first", "second"});
        std::string failure;
        for (size_t i = 0; i < c.frames.size() && failure.empty(); ++i) {
            const ::testing::AssertionResult r = walk.Step(c.frames[i], int(i));
            if (!r) failure = r.message();
        }
        if (failure.empty()) {
            const ::testing::AssertionResult r = walk.Finish();
            if (!r) failure = r.message();
        }
        if (c.szFault[0] == '\0')
            EXPECT_EQ(failure, "");
        else
            EXPECT_NE(failure.find(c.szFault), std::string::npos)
                << "expected \"" << c.szFault << "\", got: " << failure;
    }
}

TEST(ScreenShotChecks, ALayersSeamIsFoundWhereItsSilhouetteStepsAndItsScrollIsMeasured)
{
    const Rgb sky = {171, 237, 245}, hill = {165, 214, 167};
    // Hills rising and falling one row every two columns between rows 40
    // and 100; with a step of 14 rows at column 150 (two tiles that do not
    // meet) or without.
    auto picture = [&](bool p_bStep, int p_iShift) {
        Image img = Flat(300, 200, sky, sky);
        for (int x = 0; x < 300; ++x) {
            const int wx = x + p_iShift;
            const int top = 40 + std::abs((wx / 2) % 120 - 60) + (p_bStep && x >= 150 ? 14 : 0);
            for (int y = top; y < 200; ++y) {
                uint8_t* p = &img.lRGBA[(size_t(y) * 300 + x) * 4];
                p[0] = uint8_t(hill.r), p[1] = uint8_t(hill.g), p[2] = uint8_t(hill.b);
            }
        }
        return img;
    };
    const std::vector<int> smooth = shotcheck::SilhouetteTops(picture(false, 0), hill, {sky}, 1, 200);
    const std::vector<int> stepped = shotcheck::SilhouetteTops(picture(true, 0), hill, {sky}, 1, 200);
    EXPECT_EQ(smooth[0], 100);
    EXPECT_EQ(smooth[120], 40);
    EXPECT_EQ(shotcheck::Seams(smooth, 2), std::vector<int>());
    EXPECT_EQ(shotcheck::Seams(stepped, 2), std::vector<int>({150}));
    const std::vector<int> later = shotcheck::SilhouetteTops(picture(false, 17), hill, {sky}, 1, 200);
    EXPECT_EQ(shotcheck::ShiftLeft(smooth, later, 40), 17);
}

TEST(ScreenShotChecks, TextInkOnTheScreensEdgeIsFound)
{
    const Rgb sky = {120, 200, 240}, ink = {27, 42, 74};
    Image img = Flat(100, 50, sky, sky);
    EXPECT_TRUE(shotcheck::InkOffTheEdges(img, "sky", ink));
    uint8_t* p = &img.lRGBA[(size_t(10) * 100 + 99) * 4];
    p[0] = uint8_t(ink.r), p[1] = uint8_t(ink.g), p[2] = uint8_t(ink.b);
    EXPECT_FALSE(shotcheck::InkOffTheEdges(img, "cut text", ink));
}

}  // namespace
