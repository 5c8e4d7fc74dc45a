#pragma once
// Window mode's OpenGL ES: the app's context lives on the window's display
// and draws into a frame of the screen's size (a texture, through a
// framebuffer object kept bound), which a second context sharing it draws
// into the window's own surface, scaled by GL; or, where the X server shares
// memory with this process, read back into that memory for the X server to
// scale into the window (WindowShm.h).
#include <EGL/egl.h>

namespace standin {
namespace detail {

struct FitRect;
class Damage;

// The screen's configurations on p_display for surfaces of p_iSurfaceBits,
// best first: RGBA8 with a 16-bit depth buffer, for OpenGL ES 1.x. At most
// p_iMax into p_pConfigs; how many, also in p_rCount.
EGLint ScreenConfigs(EGLDisplay p_display, EGLint p_iSurfaceBits, EGLConfig* p_pConfigs, EGLint p_iMax,
                     EGLint& p_rCount);

struct WindowGLSetup {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;  // the app's surface; its frame is the texture
    EGLContext context = EGL_NO_CONTEXT;  // the app's context, current on return
};

// Sets up GL for the SDL window p_pSdlWindow and a screen of p_iWidth x
// p_iHeight: the window's display and surface (kept from the app before
// when they are this window's) and the app's fresh contexts and frame.
// False, with a log line, when the window's display gives no OpenGL ES 1.1
// that can draw into it (nothing is left made).
bool OpenWindowGL(void* p_pSdlWindow, int p_iWidth, int p_iHeight, WindowGLSetup& p_rSetup);
// Ends the app's contexts and frame, and with them every GL object the app
// made; the window's display and surface stay for the next app.
void EndAppGL();
// Ends it all, the display too (before the window's display connection goes).
void CloseWindowGL();

// Shows the frame (asleep: the paused picture, dimmed under a pause sign) in
// a window of p_iWindowW x p_iWindowH at p_rPicture (window pixels, top row
// first), black around it; nearest sampling unless p_bSmooth. p_pPart, when
// given, is all that changed of the frame since it was last shown (the
// frame's pixels, rows from the bottom): where the display keeps the window's
// picture, only those parts are taken to it. The app's context is current again
// on return. False when nothing could be shown.
bool PresentWindowGL(int p_iWindowW, int p_iWindowH, const FitRect& p_rPicture, bool p_bSmooth, bool p_bAsleep,
                     const Damage* p_pPart = nullptr);
// The frame as it is now becomes the paused picture.
void KeepPausedPicture();
// Waits until the display has done what was asked of the window so far.
void SyncWindowDisplay();
// Whether the current context's OpenGL ES names the extension (a whole name
// of its list, not a part of one).
bool HasGLExtension(const char* p_szName);

}  // namespace detail
}  // namespace standin
