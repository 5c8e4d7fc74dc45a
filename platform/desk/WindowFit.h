#pragma once
// Where the device's screen sits in a desktop window: the arithmetic of the
// window's size, its letterbox and its mouse, kept apart from SDL so it can be
// checked on its own.

namespace standin {
namespace detail {

struct FitRect {
    int iX;
    int iY;
    int iW;
    int iH;
};

// The largest whole multiple of the screen that fits the area, at least 1.
int FitScale(int p_iScreenW, int p_iScreenH, int p_iAreaW, int p_iAreaH);

// The picture in a window: the screen scaled by the largest factor that shows
// it whole inside the window, keeping its shape, centred; the rest is border.
FitRect LetterboxRect(int p_iScreenW, int p_iScreenH, int p_iWindowW, int p_iWindowH);

// The picture in a window as shown: by default the largest whole multiple of
// the screen that fits (sharp, every screen pixel the same square), centred;
// p_bFitted, or a window smaller than the screen, takes LetterboxRect.
FitRect PictureRect(int p_iScreenW, int p_iScreenH, int p_iWindowW, int p_iWindowH, bool p_bFitted);

// The size a window asked for at p_iWantW x p_iWantH opens at on a desktop of
// p_iDeskW x p_iDeskH: as asked when it fits, else the largest whole multiple
// of the screen that fits, else (a desktop smaller than the screen) the
// screen's shape fitted into the desktop. A desktop of no size changes nothing.
FitRect WindowSizeOnDesk(int p_iScreenW, int p_iScreenH, int p_iWantW, int p_iWantH, int p_iDeskW, int p_iDeskH);

// The pause sign over a picture shown asleep: two upright bars, each a
// quarter of the picture's height and a quarter of that wide (at least 2
// pixels), a bar's width apart either side of the picture's middle.
void PauseSignBars(const FitRect& p_rPicture, FitRect p_aBars[2]);

// The screen point under a window point of the picture p_rect. False when the
// point lies in the border; p_bClamp takes it to the nearest edge instead.
bool WindowToScreen(const FitRect& p_rect, int p_iScreenW, int p_iScreenH, int p_iWinX, int p_iWinY, bool p_bClamp,
                    int& p_rX, int& p_rY);

}  // namespace detail
}  // namespace standin
