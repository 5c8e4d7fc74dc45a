// Window mode: the game draws at the device's size into its off-screen surface
// as when headless, and the window shows that frame scaled by whole pixels
// (nearest, no blur), centred with a border where the shapes differ.
#include "SdlWindow.h"

#include <GLES/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "DeskInput.h"
#include "StandInState.h"
#include "TavuOpenGLConfig.h"
#include "WindowFit.h"

namespace standin {
namespace detail {

namespace {

const Uint32 kSdlParts = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;

struct WindowState {
    bool bStarted = false;  // SDL's video and gamepads are up for the window
    SDL_Window* pWindow = nullptr;
    SDL_Surface* pFrame = nullptr;   // the screen's frame, top row first
    std::vector<uint8_t> lBottomUp;  // the frame as GL reads it
    int iWidth = 0;
    int iHeight = 0;
    bool bTouching = false;
    bool bCloseRequested = false;
    // What puts the device to sleep: each is set and cleared by its own events.
    bool bHidden = false;
    bool bMinimized = false;
    bool bUnfocused = false;
};

WindowState& TheWindow()
{
    // Never destroyed, as the stand-in's other state.
    static WindowState* s_window = new WindowState();
    return *s_window;
}

void ToggleFullscreen()
{
    SDL_Window* win = TheWindow().pWindow;
    const bool full = (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log("[platform] cannot switch fullscreen: %s", SDL_GetError());
}

void HandleWindowEvent(const SDL_WindowEvent& p_event)
{
    WindowState& ws = TheWindow();
    switch (p_event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            ws.bCloseRequested = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            ws.bHidden = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            ws.bHidden = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            ws.bMinimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            ws.bMinimized = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ws.bUnfocused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            ws.bUnfocused = false;
            break;
        default:
            break;
    }
}

// The screen point under a window point; false in the border unless a touch
// already holds the screen (it then slides along the edge).
bool ScreenPoint(int p_iX, int p_iY, bool p_bClamp, int& p_rX, int& p_rY)
{
    WindowState& ws = TheWindow();
    int w = 0, h = 0;
    SDL_GetWindowSize(ws.pWindow, &w, &h);
    const FitRect rect = LetterboxRect(ws.iWidth, ws.iHeight, w, h);
    return WindowToScreen(rect, ws.iWidth, ws.iHeight, p_iX, p_iY, p_bClamp, p_rX, p_rY);
}

void HandleMouse(const SDL_Event& p_event)
{
    WindowState& ws = TheWindow();
    int x = 0, y = 0;
    if (p_event.type == SDL_MOUSEMOTION) {
        if (ws.bTouching && ScreenPoint(p_event.motion.x, p_event.motion.y, true, x, y)) InjectTouchMove(x, y);
        return;
    }
    if (p_event.button.button != SDL_BUTTON_LEFT) return;
    if (p_event.type == SDL_MOUSEBUTTONDOWN && !ws.bTouching &&
        ScreenPoint(p_event.button.x, p_event.button.y, false, x, y)) {
        ws.bTouching = true;
        InjectTouchDown(x, y);
    } else if (p_event.type == SDL_MOUSEBUTTONUP && ws.bTouching) {
        ws.bTouching = false;
        ScreenPoint(p_event.button.x, p_event.button.y, true, x, y);
        InjectTouchUp(x, y);
    }
}

void HandleKey(const SDL_Event& p_event)
{
    const SDL_Keysym& key = p_event.key.keysym;
    const bool fullscreenKey = key.sym == SDLK_F11 || (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT));
    if (fullscreenKey) {
        if (p_event.type == SDL_KEYDOWN && !p_event.key.repeat) ToggleFullscreen();
        return;
    }
    if (!p_event.key.repeat) DeskInputEvent(p_event);
}

// The frame of the screen's surface into pFrame, top row first.
bool ReadFrame()
{
    WindowState& ws = TheWindow();
    if (!LiveConfig() || !LiveConfig()->IsValid()) return false;
    const size_t row = (size_t)ws.iWidth * 4u;
    ws.lBottomUp.resize(row * (size_t)ws.iHeight);
    GLint oldAlign = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlign);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, ws.iWidth, ws.iHeight, GL_RGBA, GL_UNSIGNED_BYTE, ws.lBottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlign);
    if (glGetError() != GL_NO_ERROR) return false;
    uint8_t* pixels = static_cast<uint8_t*>(ws.pFrame->pixels);
    for (int y = 0; y < ws.iHeight; ++y)
        memcpy(pixels + (size_t)y * (size_t)ws.pFrame->pitch, &ws.lBottomUp[(size_t)(ws.iHeight - 1 - y) * row], row);
    return true;
}

// Starts SDL's video for a display a person sees: SDL falls back to drawing
// off-screen when no display server answers, which would be a window nobody
// sees (unless SDL_VIDEODRIVER asks for it). False with SDL's reason.
bool StartVideo(Uint32 p_uiParts)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // signals stay the host's
    // The window's surface is plain memory copied to the display: no second
    // GL context beside the game's (SDL would otherwise draw it with one).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(p_uiParts) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = getenv("SDL_VIDEODRIVER");
    const bool unseen = driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy"));
    if (unseen && !(asked && *asked)) {
        SDL_QuitSubSystem(p_uiParts);
        SDL_SetError("No available video device");
        return false;
    }
    return true;
}

}  // namespace

bool OpenSdlWindow(int p_iWidth, int p_iHeight, void*& p_pWindow)
{
    WindowState& ws = TheWindow();
    if (ws.pWindow) {
        Log("[platform] the screen's window is already open");
        return false;  // one screen: a second context would pull it from the first
    }
    if (!StartVideo(kSdlParts)) {
        Log("[platform] no window: %s", SDL_GetError());
        return false;
    }
    ws.bStarted = true;
    int scale = Config().iWindowScale;
    SDL_Rect usable;
    if (scale <= 0)
        scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? FitScale(p_iWidth, p_iHeight, usable.w, usable.h) : 1;
    ws.pWindow = SDL_CreateWindow("Zoq", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, p_iWidth * scale,
                                  p_iHeight * scale, SDL_WINDOW_RESIZABLE);
    ws.pFrame = SDL_CreateRGBSurfaceWithFormat(0, p_iWidth, p_iHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!ws.pWindow || !ws.pFrame) {
        Log("[platform] cannot open the window: %s", SDL_GetError());
        CloseSdlWindow();
        return false;
    }
    // The frame replaces what is under it: its alpha is the game's, not a blend.
    SDL_SetSurfaceBlendMode(ws.pFrame, SDL_BLENDMODE_NONE);
    ws.iWidth = p_iWidth;
    ws.iHeight = p_iHeight;
    p_pWindow = ws.pWindow;
    return true;
}

void CloseSdlWindow()
{
    WindowState& ws = TheWindow();
    if (!ws.bStarted) return;
    DeskInputClose();
    if (ws.pFrame) SDL_FreeSurface(ws.pFrame);
    if (ws.pWindow) SDL_DestroyWindow(ws.pWindow);
    ws.pFrame = nullptr;
    ws.pWindow = nullptr;
    ws.bTouching = false;
    ws.bStarted = false;
    SDL_QuitSubSystem(kSdlParts);
}

bool SdlWindowIs(void* p_pWindow)
{
    return p_pWindow && p_pWindow == TheWindow().pWindow;
}

void PumpWindowEvents()
{
    WindowState& ws = TheWindow();
    if (!ws.pWindow) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                ws.bCloseRequested = true;
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(event);
                break;
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                HandleMouse(event);
                break;
            default:
                DeskInputEvent(event);
                break;
        }
    }
    DeskInputFrame();
}

bool WindowCloseRequested()
{
    return TheWindow().bCloseRequested;
}

void ResetWindowState()
{
    WindowState& ws = TheWindow();
    ws.bCloseRequested = false;
    ws.bHidden = ws.bMinimized = ws.bUnfocused = false;
}

}  // namespace detail

void SetWindowScale(int p_iScale)
{
    detail::Config().iWindowScale = p_iScale;
}

bool CanOpenWindow(std::string& p_rError)
{
    if (!detail::StartVideo(SDL_INIT_VIDEO)) {
        const char* display = getenv("DISPLAY");
        p_rError =
            std::string("cannot reach a display (DISPLAY='") + (display ? display : "") + "': " + SDL_GetError() + ")";
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

void PresentFrame()
{
    detail::WindowState& ws = detail::TheWindow();
    if (!ws.pWindow || !detail::ReadFrame()) return;
    SDL_Surface* out = SDL_GetWindowSurface(ws.pWindow);
    if (!out) return;
    const detail::FitRect fit = detail::LetterboxRect(ws.iWidth, ws.iHeight, out->w, out->h);
    SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
    SDL_Rect dst = {fit.iX, fit.iY, fit.iW, fit.iH};
    if (dst.w > 0 && dst.h > 0) SDL_BlitScaled(ws.pFrame, nullptr, out, &dst);
    SDL_UpdateWindowSurface(ws.pWindow);
}

bool WindowAsleep()
{
    const detail::WindowState& ws = detail::TheWindow();
    return ws.pWindow && (ws.bHidden || ws.bMinimized || ws.bUnfocused);
}

}  // namespace standin
