// The window's fit: its default size, its letterbox, and the screen point the
// mouse touches, checked against what SDL's scaled blit really draws there;
// the pause sign's bars; the displays shared memory is tried on.
#include <SDL.h>

#include <gtest/gtest.h>

#include <vector>

#include "WindowFit.h"
#include "WindowShm.h"

namespace platformtest {
namespace {

using standin::detail::DisplayIsLocal;
using standin::detail::FitRect;
using standin::detail::FitScale;
using standin::detail::LetterboxRect;
using standin::detail::PauseSignBars;
using standin::detail::PictureRect;
using standin::detail::WindowSizeOnDesk;
using standin::detail::WindowToScreen;

TEST(WindowFit, DefaultScaleIsTheLargestWholeMultipleThatFits)
{
    struct Case {
        int iScreenW, iScreenH, iAreaW, iAreaH, iScale;
    };
    const Case cases[] = {
        {480, 272, 1920, 1080, 3},  // 1440x816; x4 would be 1088 high
        {480, 272, 1920, 1040, 3},  // a desktop less its panel
        {480, 272, 3840, 2160, 7},  // 2160 / 272 = 7.9
        {480, 272, 1366, 768, 2},   {480, 272, 960, 544, 2}, {480, 272, 959, 544, 1},
        {480, 272, 640, 480, 1},    {480, 272, 300, 200, 1},  // smaller than the screen: still 1
        {1024, 600, 1920, 1080, 1}, {320, 240, 640, 480, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitScale(c.iScreenW, c.iScreenH, c.iAreaW, c.iAreaH), c.iScale)
            << c.iScreenW << "x" << c.iScreenH << " in " << c.iAreaW << "x" << c.iAreaH;
}

TEST(WindowFit, LetterboxKeepsThePictureWholeAndCentred)
{
    // Worked out by hand from the shape 480:272 = 30:17: 1080 * 30 / 17 =
    // 1905.9, so a 1920x1080 window shows 1905x1080 with 15 columns of border.
    struct Exact {
        int iWinW, iWinH, iX, iY, iW, iH;
    };
    const Exact exact[] = {
        {480, 272, 0, 0, 480, 272},    {1440, 816, 0, 0, 1440, 816}, {1920, 1080, 7, 0, 1905, 1080},
        {1000, 272, 260, 0, 480, 272}, {480, 600, 0, 164, 480, 272}, {960, 1000, 0, 228, 960, 544},
        {300, 300, 0, 65, 300, 170},   {1, 1, 0, 0, 1, 1},
    };
    for (const Exact& e : exact) {
        FitRect r = LetterboxRect(480, 272, e.iWinW, e.iWinH);
        EXPECT_EQ(r.iX, e.iX) << e.iWinW << "x" << e.iWinH;
        EXPECT_EQ(r.iY, e.iY) << e.iWinW << "x" << e.iWinH;
        EXPECT_EQ(r.iW, e.iW) << e.iWinW << "x" << e.iWinH;
        EXPECT_EQ(r.iH, e.iH) << e.iWinW << "x" << e.iWinH;
    }
    FitRect none = LetterboxRect(480, 272, 0, 100);
    EXPECT_EQ(none.iW, 0);
}

// After a resize the picture is the largest whole multiple of the screen
// that fits, centred (fitted only when asked, or when even one screen does
// not fit). Values worked out by hand for the 480x272 screen.
TEST(WindowFit, ThePictureKeepsWholePixelsUnlessFitted)
{
    struct Case {
        int iWinW, iWinH;
        bool bFitted;
        int iX, iY, iW, iH;
    };
    const Case cases[] = {
        {960, 544, false, 0, 0, 960, 544},       // exactly twice
        {1000, 544, false, 20, 0, 960, 544},     // bars left and right
        {960, 700, false, 0, 78, 960, 544},      // bars above and below
        {1439, 815, false, 239, 135, 960, 544},  // one pixel short of three times
        {1920, 1080, false, 240, 132, 1440, 816}, {1920, 1080, true, 7, 0, 1905, 1080},  // fitted: 1080 * 30 / 17
        {1000, 544, true, 20, 0, 960, 544},                                              // fitted and whole agree here
        {300, 300, false, 0, 65, 300, 170},  // smaller than the screen: fitted
    };
    for (const Case& c : cases) {
        const FitRect r = PictureRect(480, 272, c.iWinW, c.iWinH, c.bFitted);
        EXPECT_EQ((std::vector<int>{r.iX, r.iY, r.iW, r.iH}), (std::vector<int>{c.iX, c.iY, c.iW, c.iH}))
            << c.iWinW << "x" << c.iWinH << (c.bFitted ? " fitted" : "");
    }
}

// A window asked for larger than the desktop opens at the largest whole
// multiple that fits, or, on a desktop smaller than the screen, at the
// screen's shape fitted into it.
TEST(WindowFit, TheWindowNeverOpensLargerThanTheDesktop)
{
    struct Case {
        int iScreenW, iScreenH, iWantW, iWantH, iDeskW, iDeskH, iW, iH;
    };
    const Case cases[] = {
        {480, 272, 1440, 816, 1920, 1080, 1440, 816},   // fits: as asked
        {480, 272, 7680, 4352, 1920, 1080, 1440, 816},  // --scale 16: three times
        {480, 272, 480, 272, 400, 300, 400, 226},       // 400 * 17 / 30 = 226.7
        {1024, 600, 1024, 600, 800, 600, 800, 468},     // 800 * 600 / 1024 = 468.75
        {480, 272, 2000, 300, 1920, 1080, 1440, 816},   // a kept size too wide
        {480, 272, 7680, 4352, 0, 0, 7680, 4352},       // no desktop known: as asked
    };
    for (const Case& c : cases) {
        const FitRect r = WindowSizeOnDesk(c.iScreenW, c.iScreenH, c.iWantW, c.iWantH, c.iDeskW, c.iDeskH);
        EXPECT_EQ((std::vector<int>{r.iW, r.iH}), (std::vector<int>{c.iW, c.iH}))
            << c.iWantW << "x" << c.iWantH << " on " << c.iDeskW << "x" << c.iDeskH;
    }
}

// Each pixel of the screen says where it is: x in red and the low half of
// green, y in blue and the high half of green.
uint32_t Encode(const SDL_PixelFormat* p_pFormat, int p_iX, int p_iY)
{
    return SDL_MapRGB(p_pFormat, (Uint8)(p_iX & 0xFF), (Uint8)((p_iX >> 8) | ((p_iY >> 8) << 4)), (Uint8)(p_iY & 0xFF));
}

void Decode(const SDL_PixelFormat* p_pFormat, uint32_t p_uPixel, int& p_rX, int& p_rY)
{
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(p_uPixel, p_pFormat, &r, &g, &b);
    p_rX = r | ((g & 0x0F) << 8);
    p_rY = b | ((g >> 4) << 8);
}

// Every window pixel of the picture touches the screen pixel the window shows
// there, at whole and uneven scales and both shapes of border; a press in the
// border touches nothing, and a drag into it stays on the picture's edge.
TEST(WindowFit, TheMouseTouchesThePixelDrawnUnderIt)
{
    const int sw = 480, sh = 272;
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(screen, nullptr);
    SDL_SetSurfaceBlendMode(screen, SDL_BLENDMODE_NONE);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            static_cast<uint32_t*>(screen->pixels)[y * screen->pitch / 4 + x] = Encode(screen->format, x, y);
    const int windows[][2] = {{480, 272}, {1440, 816}, {1000, 700}, {700, 1000}, {733, 417}, {2000, 300}};
    for (const auto& size : windows) {
        // The window's surface under Xvfb and most desktops: 32-bit XRGB.
        SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, size[0], size[1], 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(window, nullptr);
        const FitRect fit = LetterboxRect(sw, sh, size[0], size[1]);
        SDL_Rect dst = {fit.iX, fit.iY, fit.iW, fit.iH};
        ASSERT_EQ(SDL_BlitScaled(screen, nullptr, window, &dst), 0) << SDL_GetError();
        int wrong = 0;
        for (int wy = 0; wy < size[1]; ++wy) {
            for (int wx = 0; wx < size[0]; ++wx) {
                int x = -1, y = -1;
                const bool onPicture = WindowToScreen(fit, sw, sh, wx, wy, false, x, y);
                const bool inside = wx >= fit.iX && wy >= fit.iY && wx < fit.iX + fit.iW && wy < fit.iY + fit.iH;
                int dx = -1, dy = -1;
                if (inside)
                    Decode(window->format, static_cast<uint32_t*>(window->pixels)[wy * window->pitch / 4 + wx], dx, dy);
                if (onPicture != inside || dx != x || dy != y) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << size[0] << "x" << size[1];
        // Dragged past the corners, the touch stays at the screen's corners.
        int x = -1, y = -1;
        ASSERT_TRUE(WindowToScreen(fit, sw, sh, -50, -50, true, x, y));
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        ASSERT_TRUE(WindowToScreen(fit, sw, sh, size[0] + 50, size[1] + 50, true, x, y));
        EXPECT_EQ(x, sw - 1);
        EXPECT_EQ(y, sh - 1);
        SDL_FreeSurface(window);
    }
    SDL_FreeSurface(screen);
}

// The pause sign: two bars a quarter of the picture's height tall and a
// quarter of that wide (at least 2), a bar's width apart about the middle.
TEST(WindowFit, ThePauseSignStandsInTheMiddleOfThePicture)
{
    struct Case {
        FitRect picture;
        FitRect left, right;
    };
    const Case cases[] = {
        // 480 / 4 = 120 tall, 30 wide, rows 180 to 299; the gap 305 to 334.
        {{0, 0, 640, 480}, {275, 180, 30, 120}, {335, 180, 30, 120}},
        // Fitted in 640x400: 100 tall, 25 wide about column 53 + 266 = 319.
        {{53, 0, 533, 400}, {282, 150, 25, 100}, {332, 150, 25, 100}},
        // 1440x816 under bars of 20: 204 tall, 51 wide about 720.
        {{0, 20, 1440, 816}, {644, 326, 51, 204}, {746, 326, 51, 204}},
        // A tiny picture: 2 tall and, at the least, 2 wide.
        {{0, 0, 10, 8}, {2, 3, 2, 2}, {6, 3, 2, 2}},
    };
    for (const Case& c : cases) {
        FitRect bars[2];
        PauseSignBars(c.picture, bars);
        const std::string what = std::to_string(c.picture.iW) + "x" + std::to_string(c.picture.iH);
        for (int i = 0; i < 2; ++i) {
            const FitRect& want = i == 0 ? c.left : c.right;
            EXPECT_EQ((std::vector<int>{bars[i].iX, bars[i].iY, bars[i].iW, bars[i].iH}),
                      (std::vector<int>{want.iX, want.iY, want.iW, want.iH}))
                << what << " bar " << i;
        }
    }
}

// Shared memory is tried only on a display of this machine: one reached
// through a local socket, not through the network (ssh -X, a remote host).
TEST(WindowFit, SharedMemoryIsTriedOnlyOnADisplayOfThisMachine)
{
    const struct {
        const char* szName;
        bool bLocal;
    } cases[] = {
        {":0", true},
        {":1.0", true},
        {"unix:0", true},
        {"unix:12.0", true},
        {"localhost:10.0", false},
        {"school-server:0", false},
        {"10.0.0.5:0", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayIsLocal(c.szName), c.bLocal) << (c.szName ? c.szName : "null");
}

}  // namespace
}  // namespace platformtest
