#pragma once
// The window's picture shown through the X server's shared memory, where the
// display offers it: the frame is read back at the screen's size into a
// segment the X server shares (MIT-SHM) and the X server scales it into the
// window (RENDER). Without it, GL draws the picture into the window's own
// surface (WindowGL.cpp), which Mesa's EGL copies to the X server through
// its socket: at 1440x816 a copy of 4.7 MB a frame, read by the X server
// from the socket, where here only the screen's 0.5 MB is read back and
// nothing goes through the socket. The GL path stays for displays without
// shared memory, remote ones, and any error here.
#include "FrameDamage.h"
#include "WindowFit.h"

namespace standin {
namespace detail {

// The environment variable that, set to 0, keeps the window on the GL path.
extern const char kShmVariable[];

// Sets up the present for the window p_ulWindow on SDL's X11 connection
// p_pX11 and a frame of p_iWidth x p_iHeight; GL's app context is current
// with the frame bound. False when it cannot be had (one log line says why;
// the window shows its picture through GL). Nothing is left made then.
bool OpenShmPresent(void* p_pX11, unsigned long p_ulWindow, int p_iWidth, int p_iHeight);
// Frees what it made on the X server, before the connection ends.
void CloseShmPresent();
// The present is set up and has not failed.
bool ShmPresentOn();

// Shows the frame bound in the app's context (asleep: the paused picture,
// dimmed under the pause sign) in a window of p_iWindowW x p_iWindowH at
// p_rPicture, black around it; nearest sampling unless p_bSmooth. False when
// it failed: from then on it is off (one log line says so).
// p_pPart, when given, is all that changed of the frame since it was last
// shown: only its rectangles are read back, and only what they cover of the
// window is drawn again.
bool PresentThroughShm(int p_iWindowW, int p_iWindowH, const FitRect& p_rPicture, bool p_bSmooth, bool p_bAsleep,
                       const Damage* p_pPart);
// The frame as it is now becomes the paused picture.
void KeepShmPausedPicture();

// Whether an X display name is one on this machine (a local socket), where
// the X server can attach this process's shared memory.
bool DisplayIsLocal(const char* p_szName);

}  // namespace detail
}  // namespace standin
