// The window's size, letterbox and mouse mapping.
#include "WindowFit.h"

#include <algorithm>
#include <cstdint>

namespace standin {
namespace detail {

namespace {
// Walks the source in 16.16 fixed point, starting half a step in so that it reads pixel centres.
// With 320 source pixels over 640, step is 32768: destination 1 gives 49152 >> 16 = 0 and
// destination 2 gives 81920 >> 16 = 1. p_iDstSize must not be zero.
int SampledPixel(int p_iDst, int p_iSrcSize, int p_iDstSize)
{
    const int64_t step = ((int64_t)p_iSrcSize << 16) / p_iDstSize;
    return (int)std::min<int64_t>((step / 2 + p_iDst * step) >> 16, p_iSrcSize - 1);
}
}  // namespace

int FitScale(int p_iScreenW, int p_iScreenH, int p_iAreaW, int p_iAreaH)
{
    if (p_iScreenW <= 0 || p_iScreenH <= 0) return 1;
    // The tighter side decides: 320x480 in 1920x1080 gives min(6, 2) = 2. An area smaller than the
    // screen still gives 1, so the result may not fit; WindowSize passes it on to
    // WindowSizeOnDesk.
    return std::max(1, std::min(p_iAreaW / p_iScreenW, p_iAreaH / p_iScreenH));
}

FitRect LetterboxRect(int p_iScreenW, int p_iScreenH, int p_iWindowW, int p_iWindowH)
{
    if (p_iScreenW <= 0 || p_iScreenH <= 0 || p_iWindowW <= 0 || p_iWindowH <= 0) return FitRect{0, 0, 0, 0};
    // Compare the two aspect ratios in whole numbers: the side that limits the
    // picture fills the window, the other is scaled to keep the shape.
    int w = p_iWindowW;
    int h = p_iWindowH;
    // Cross-multiplied in 64 bits, so nothing is rounded or overflows. For 320x480 in 800x600,
    // 384000 > 192000: the height limits, w becomes 400 and the left border 200.
    if ((int64_t)p_iWindowW * p_iScreenH > (int64_t)p_iWindowH * p_iScreenW)
        w = (int)((int64_t)p_iWindowH * p_iScreenW / p_iScreenH);
    else
        h = (int)((int64_t)p_iWindowW * p_iScreenH / p_iScreenW);
    // A very long, thin screen can round a side down to 0, and WindowToScreen refuses an empty
    // rectangle.
    w = std::max(w, 1);
    h = std::max(h, 1);
    return FitRect{(p_iWindowW - w) / 2, (p_iWindowH - h) / 2, w, h};
}

FitRect PictureRect(int p_iScreenW, int p_iScreenH, int p_iWindowW, int p_iWindowH, bool p_bFitted)
{
    if (p_iScreenW <= 0 || p_iScreenH <= 0 || p_iWindowW <= 0 || p_iWindowH <= 0) return FitRect{0, 0, 0, 0};
    const int scale = std::min(p_iWindowW / p_iScreenW, p_iWindowH / p_iScreenH);
    // Below one whole multiple the picture has to shrink, so the shape-keeping fit serves even
    // when p_bFitted is false.
    if (p_bFitted || scale < 1) return LetterboxRect(p_iScreenW, p_iScreenH, p_iWindowW, p_iWindowH);
    const int w = p_iScreenW * scale;
    const int h = p_iScreenH * scale;
    return FitRect{(p_iWindowW - w) / 2, (p_iWindowH - h) / 2, w, h};
}

FitRect WindowSizeOnDesk(int p_iScreenW, int p_iScreenH, int p_iWantW, int p_iWantH, int p_iDeskW, int p_iDeskH)
{
    // WindowSize passes a desktop of 0x0 when SDL cannot tell its bounds; the wanted size then
    // stands.
    if (p_iDeskW <= 0 || p_iDeskH <= 0 || (p_iWantW <= p_iDeskW && p_iWantH <= p_iDeskH))
        return FitRect{0, 0, p_iWantW, p_iWantH};
    // An oversized wish is not clipped but replaced: 320x480 wanted at 960x1440 on 1920x1080 opens
    // at 640x960.
    const FitRect fit = PictureRect(p_iScreenW, p_iScreenH, p_iDeskW, p_iDeskH, false);
    return FitRect{0, 0, fit.iW, fit.iH};
}

void PauseSignBars(const FitRect& p_rPicture, FitRect p_aBars[2])
{
    const int barH = p_rPicture.iH / 4;
    const int barW = std::max(2, barH / 4);
    const int top = p_rPicture.iY + (p_rPicture.iH - barH) / 2;
    const int mid = p_rPicture.iX + p_rPicture.iW / 2;
    // The gap between the bars is one bar wide and centred on mid: with barW 60 and mid 320 they
    // cover 230 to 290 and 350 to 410.
    p_aBars[0] = FitRect{mid - barW / 2 - barW, top, barW, barH};
    p_aBars[1] = FitRect{mid + barW - barW / 2, top, barW, barH};
}

bool WindowToScreen(const FitRect& p_rect, int p_iScreenW, int p_iScreenH, int p_iWinX, int p_iWinY, bool p_bClamp,
                    int& p_rX, int& p_rY)
{
    // Keeps SampledPixel from dividing by zero; on false the outputs are left unwritten.
    if (p_rect.iW <= 0 || p_rect.iH <= 0) return false;
    const int dx = p_iWinX - p_rect.iX;
    const int dy = p_iWinY - p_rect.iY;
    const bool inside = dx >= 0 && dy >= 0 && dx < p_rect.iW && dy < p_rect.iH;
    if (!inside && !p_bClamp) return false;
    // The screen pixel drawn there: the scaled blit samples each window
    // pixel's centre in 16.16 steps, and the mouse takes the same pixel.
    const int64_t x = SampledPixel(std::min(std::max(dx, 0), p_rect.iW - 1), p_iScreenW, p_rect.iW);
    const int64_t y = SampledPixel(std::min(std::max(dy, 0), p_rect.iH - 1), p_iScreenH, p_rect.iH);
    p_rX = (int)x;
    p_rY = (int)y;
    return true;
}

}  // namespace detail
}  // namespace standin
