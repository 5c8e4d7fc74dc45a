// Window mode: the game draws at the device's size into its off-screen surface
// as when headless, and the window shows that frame scaled by whole pixels
// (nearest, no blur), centred with a border where the shapes differ; asked
// for, the frame fills the window instead, smoothed. Asleep, the window shows
// the last frame dimmed under a pause sign, drawn again only when needed.
#include "SdlWindow.h"

#include <GLES/gl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DeskInput.h"
#include "StandInState.h"
#include "TavuOpenGLConfig.h"
#include "WindowFit.h"
#include "WindowIcon.h"
#include "WindowRawPress.h"

namespace standin {
namespace detail {

namespace {

const Uint32 kSdlParts = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
const char kTitle[] = "Sky Sums";
const char kTitleAsleep[] = "Sky Sums (paused)";

struct WindowState {
    bool bStarted = false;  // SDL's video and gamepads are up for the window
    SDL_Window* pWindow = nullptr;
    SDL_Surface* pFrame = nullptr;   // the screen's frame, top row first
    SDL_Surface* pNative = nullptr;  // the same in the window's format, to smooth it
    SDL_Surface* pShade = nullptr;   // dims the picture while asleep
    std::vector<uint8_t> lBottomUp;  // the frame as GL reads it
    int iWidth = 0;
    int iHeight = 0;
    bool bTouching = false;
    int iTouchX = 0;  // where the touch is, on the screen
    int iTouchY = 0;
    // The game reads one touch state a frame: a release in the frame of its
    // press waits for the next frame, or the press would never be seen.
    bool bDownThisPump = false;
    bool bUpDeferred = false;
    // The left button as SDL's events last said, and whether it was held
    // when the window went from sight: SDL may then drop the next press on
    // the window (WindowRawPress.h), which is taken from the window system.
    bool bSdlLeftHeld = false;
    bool bPressOrphaned = false;
    bool bCloseRequested = false;
    bool bShowAsleep = false;  // the paused picture is shown
    bool bRedraw = false;      // it must be drawn again (shown, resized, uncovered)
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

bool IsFullscreen(SDL_Window* p_pWindow)
{
    return (SDL_GetWindowFlags(p_pWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SetFullscreen(bool p_bFull)
{
    if (SDL_SetWindowFullscreen(TheWindow().pWindow, p_bFull ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log("[platform] cannot switch fullscreen: %s", SDL_GetError());
}

// A touch held when the window goes out of reach (hidden, minimised, out of
// focus) is let go where it was, as the keys are: the window hears no more
// of that press.
void LetGoOfTouch()
{
    WindowState& ws = TheWindow();
    if (!ws.bTouching) return;
    ws.bTouching = false;
    InjectTouchUp(ws.iTouchX, ws.iTouchY);
}

// Hidden or minimised: the touch is let go. A left button SDL still holds
// may be released on another window.
void GoneFromSight()
{
    WindowState& ws = TheWindow();
    LetGoOfTouch();
    if (ws.bSdlLeftHeld && !ws.bPressOrphaned) {
        ws.bPressOrphaned = true;
        HearRawPresses(true);
    }
}

// SDL's left button is known again: its release or a press came.
void PressNoLongerOrphaned()
{
    WindowState& ws = TheWindow();
    if (!ws.bPressOrphaned) return;
    ws.bPressOrphaned = false;
    HearRawPresses(false);
}

// The window's size out of fullscreen, kept to open at next time.
void NoteWindowSize()
{
    WindowState& ws = TheWindow();
    if (IsFullscreen(ws.pWindow)) return;
    SDL_GetWindowSize(ws.pWindow, &Config().iWindowW, &Config().iWindowH);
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
            GoneFromSight();
            break;
        case SDL_WINDOWEVENT_SHOWN:
            ws.bHidden = false;
            ws.bRedraw = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            ws.bMinimized = true;
            GoneFromSight();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            ws.bMinimized = false;
            ws.bRedraw = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ws.bUnfocused = true;
            LetGoOfTouch();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            ws.bUnfocused = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            NoteWindowSize();
            ws.bRedraw = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            ws.bRedraw = true;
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
    const FitRect rect = PictureRect(ws.iWidth, ws.iHeight, w, h, Config().bFittedPicture);
    return WindowToScreen(rect, ws.iWidth, ws.iHeight, p_iX, p_iY, p_bClamp, p_rX, p_rY);
}

void TouchDown(int p_iX, int p_iY)
{
    WindowState& ws = TheWindow();
    ws.bTouching = true;
    ws.iTouchX = p_iX;
    ws.iTouchY = p_iY;
    ws.bDownThisPump = true;
    InjectTouchDown(p_iX, p_iY);
}

void TouchUp(int p_iX, int p_iY)
{
    WindowState& ws = TheWindow();
    ws.bTouching = false;
    ws.iTouchX = p_iX;
    ws.iTouchY = p_iY;
    if (ws.bDownThisPump)
        ws.bUpDeferred = true;
    else
        InjectTouchUp(p_iX, p_iY);
}

// A left press at a window point: a touch when it is on the screen. A
// second press in the frame of a click is not a touch of its own.
void PressAt(int p_iX, int p_iY)
{
    WindowState& ws = TheWindow();
    int x = 0, y = 0;
    if (!ws.bTouching && !ws.bUpDeferred && ScreenPoint(p_iX, p_iY, false, x, y)) TouchDown(x, y);
}

void HandleMouse(const SDL_Event& p_event)
{
    WindowState& ws = TheWindow();
    int x = 0, y = 0;
    if (p_event.type == SDL_MOUSEMOTION) {
        if (ws.bTouching && ScreenPoint(p_event.motion.x, p_event.motion.y, true, x, y)) {
            ws.iTouchX = x;
            ws.iTouchY = y;
            InjectTouchMove(x, y);
        }
        return;
    }
    if (p_event.button.button != SDL_BUTTON_LEFT) return;
    ws.bSdlLeftHeld = p_event.type == SDL_MOUSEBUTTONDOWN;
    PressNoLongerOrphaned();
    if (p_event.type == SDL_MOUSEBUTTONDOWN) {
        PressAt(p_event.button.x, p_event.button.y);
        return;
    }
    // The release of the touch (also of one whose press SDL dropped); that
    // of a press the window let go of when it went from sight is nothing.
    if (ws.bTouching) {
        ScreenPoint(p_event.button.x, p_event.button.y, true, x, y);
        TouchUp(x, y);
    }
}

void HandleKey(const SDL_Event& p_event)
{
    const SDL_Keysym& key = p_event.key.keysym;
    // Alt+Enter's press switches fullscreen and is not A; every key-up goes
    // to the controls, so an Enter held before Alt is still let go.
    const bool fullscreenKey = key.sym == SDLK_F11 || (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT));
    if (p_event.type == SDL_KEYDOWN && (fullscreenKey || key.sym == SDLK_F10)) {
        if (p_event.key.repeat) return;
        if (fullscreenKey) {
            SetFullscreen(!IsFullscreen(TheWindow().pWindow));
        } else {
            Config().bFittedPicture = !Config().bFittedPicture;
            TheWindow().bRedraw = true;
        }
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

// The window's size for a screen of p_iWidth x p_iHeight: the size remembered
// from the last run, or the scale asked for, or the largest whole multiple
// that fits the desktop; never larger than the desktop (one line says so
// when the scale asked for, or the screen itself, does not fit).
void WindowSize(int p_iWidth, int p_iHeight, int& p_rW, int& p_rH)
{
    const Settings& cfg = Config();
    SDL_Rect usable = {0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable.w = usable.h = 0;
    int scale = cfg.iWindowScale;
    if (scale <= 0 && cfg.iWindowW > 0 && cfg.iWindowH > 0) {
        p_rW = cfg.iWindowW;
        p_rH = cfg.iWindowH;
    } else {
        if (scale <= 0) scale = usable.w > 0 ? FitScale(p_iWidth, p_iHeight, usable.w, usable.h) : 1;
        p_rW = p_iWidth * scale;
        p_rH = p_iHeight * scale;
    }
    const FitRect fit = WindowSizeOnDesk(p_iWidth, p_iHeight, p_rW, p_rH, usable.w, usable.h);
    if (fit.iW == p_rW && fit.iH == p_rH) return;
    if (cfg.iWindowScale > 0)
        Notice("the window at --scale %d (%dx%d) is larger than the desktop (%dx%d): it opens at %dx%d",
               cfg.iWindowScale, p_rW, p_rH, usable.w, usable.h, fit.iW, fit.iH);
    else if (p_iWidth > usable.w || p_iHeight > usable.h)
        Notice("the desktop (%dx%d) is smaller than the screen (%dx%d): the window opens at %dx%d", usable.w, usable.h,
               p_iWidth, p_iHeight, fit.iW, fit.iH);
    p_rW = fit.iW;
    p_rH = fit.iH;
}

// The frame into the window's picture: by whole pixels, or smoothed when
// it fills the window at another size.
void DrawPicture(SDL_Surface* p_pOut, const SDL_Rect& p_dst)
{
    WindowState& ws = TheWindow();
    const bool whole = p_dst.w % ws.iWidth == 0 && p_dst.h % ws.iHeight == 0;
    if (!whole && Config().bFittedPicture) {
        if (ws.pNative && ws.pNative->format->format != p_pOut->format->format) {
            SDL_FreeSurface(ws.pNative);
            ws.pNative = nullptr;
        }
        if (!ws.pNative)
            ws.pNative = SDL_CreateRGBSurfaceWithFormat(0, ws.iWidth, ws.iHeight, 32, p_pOut->format->format);
        if (ws.pNative && SDL_BlitSurface(ws.pFrame, nullptr, ws.pNative, nullptr) == 0) {
            SDL_Rect dst = p_dst;
            if (SDL_SoftStretchLinear(ws.pNative, nullptr, p_pOut, &dst) == 0) return;
        }
    }
    SDL_Rect dst = p_dst;
    SDL_BlitScaled(ws.pFrame, nullptr, p_pOut, &dst);
}

// Asleep: the picture dimmed, and a pause sign (two upright bars) on it.
void DrawAsleep(SDL_Surface* p_pOut, const SDL_Rect& p_dst)
{
    WindowState& ws = TheWindow();
    SDL_Rect dst = p_dst;
    SDL_BlitScaled(ws.pShade, nullptr, p_pOut, &dst);
    const int barH = p_dst.h / 4;
    const int barW = std::max(2, barH / 4);
    const Uint32 white = SDL_MapRGB(p_pOut->format, 255, 255, 255);
    const int top = p_dst.y + (p_dst.h - barH) / 2;
    const int mid = p_dst.x + p_dst.w / 2;
    // The bars stand a bar's width apart, either side of the middle.
    SDL_Rect left = {mid - barW / 2 - barW, top, barW, barH};
    SDL_Rect right = {mid + barW - barW / 2, top, barW, barH};
    SDL_FillRect(p_pOut, &left, white);
    SDL_FillRect(p_pOut, &right, white);
}

// Starts SDL's video for a display a person sees: SDL falls back to drawing
// off-screen when no display server answers, which would be a window nobody
// sees (unless SDL_VIDEODRIVER asks for it). False with SDL's reason.
bool StartVideoOnce(Uint32 p_uiParts)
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

void DropWaylandLine(const char*, va_list) {}

// SDL tries the Wayland driver when no X display answers, and libwayland
// prints its own line on the terminal when it cannot connect (no runtime
// folder, as after su or over ssh, or a socket path past its 108 bytes)
// before the game names the failure in one line. Its log handler is set
// through the library SDL will load (the same instance), kept open so that
// the handler stays. Without libwayland there is nothing to quiet.
void QuietWaylandOnce()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return;
    using LogFunc = void (*)(const char*, va_list);
    using SetHandler = void (*)(LogFunc);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "wl_log_set_handler_client"))) set(&DropWaylandLine);
}

// A display that answered a moment ago may fail a connection now and then on
// a busy machine: two more tries, a tenth of a second apart. Without a display
// named at all there is nothing to try again.
bool StartVideo(Uint32 p_uiParts)
{
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    const bool named = (x11 && *x11) || (wayland && *wayland);
    QuietWaylandOnce();
    for (int attempt = 0;; ++attempt) {
        if (StartVideoOnce(p_uiParts)) return true;
        if (!named || attempt == 2) return false;
        Log("[platform] the display did not answer (%s); trying again", SDL_GetError());
        SDL_Delay(100);
    }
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
        Notice("no window can be opened: %s", SDL_GetError());
        return false;
    }
    ws.bStarted = true;
    int w = 0, h = 0;
    WindowSize(p_iWidth, p_iHeight, w, h);
    ws.pWindow = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | (Config().bFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    ws.pFrame = SDL_CreateRGBSurfaceWithFormat(0, p_iWidth, p_iHeight, 32, SDL_PIXELFORMAT_RGBA32);
    ws.pShade = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!ws.pWindow || !ws.pFrame || !ws.pShade) {
        Notice("cannot open the window: %s", SDL_GetError());
        CloseSdlWindow();
        return false;
    }
    // The frame replaces what is under it: its alpha is the game's, not a blend.
    SDL_SetSurfaceBlendMode(ws.pFrame, SDL_BLENDMODE_NONE);
    SDL_FillRect(ws.pShade, nullptr, SDL_MapRGBA(ws.pShade->format, 0, 0, 0, 160));
    SDL_SetSurfaceBlendMode(ws.pShade, SDL_BLENDMODE_BLEND);
    SetWindowIcon(ws.pWindow, Config().sTitlePath + "icons/zoq-64.png");
    ws.iWidth = p_iWidth;
    ws.iHeight = p_iHeight;
    Config().iWindowW = w;
    Config().iWindowH = h;
    Config().bWindowShown = true;
    p_pWindow = ws.pWindow;
    return true;
}

void CloseSdlWindow()
{
    WindowState& ws = TheWindow();
    if (!ws.bStarted) return;
    DeskInputClose();
    if (ws.pWindow) Config().bFullscreen = IsFullscreen(ws.pWindow);
    for (SDL_Surface* surface : {ws.pFrame, ws.pNative, ws.pShade})
        if (surface) SDL_FreeSurface(surface);
    if (ws.pWindow) SDL_DestroyWindow(ws.pWindow);
    ws.pFrame = ws.pNative = ws.pShade = nullptr;
    ws.pWindow = nullptr;
    PressNoLongerOrphaned();
    ws.bTouching = ws.bUpDeferred = ws.bSdlLeftHeld = false;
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
    if (ws.bUpDeferred) InjectTouchUp(ws.iTouchX, ws.iTouchY);
    ws.bUpDeferred = ws.bDownThisPump = false;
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
            case SDL_SYSWMEVENT: {
                // A press SDL drops as the old one's: its release comes.
                int x = 0, y = 0;
                if (ws.bPressOrphaned && IsRawLeftPress(event, x, y)) PressAt(x, y);
                break;
            }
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
    ws.bShowAsleep = false;
}

void ShowWindowAsleep(bool p_bAsleep)
{
    WindowState& ws = TheWindow();
    if (ws.bShowAsleep == p_bAsleep) return;
    ws.bShowAsleep = p_bAsleep;
    ws.bRedraw = true;
    if (ws.pWindow) SDL_SetWindowTitle(ws.pWindow, p_bAsleep ? kTitleAsleep : kTitle);
}

}  // namespace detail

void SetWindowScale(int p_iScale)
{
    detail::Config().iWindowScale = p_iScale;
}

void SetWindowPlacement(int p_iWidth, int p_iHeight, bool p_bFullscreen)
{
    detail::Settings& cfg = detail::Config();
    const bool sized = p_iWidth > 0 && p_iHeight > 0;
    cfg.iWindowW = sized ? p_iWidth : 0;
    cfg.iWindowH = sized ? p_iHeight : 0;
    cfg.bFullscreen = p_bFullscreen;
}

void SetWindowFullscreen(bool p_bFullscreen)
{
    if (detail::TheWindow().pWindow)
        detail::SetFullscreen(p_bFullscreen);
    else
        detail::Config().bFullscreen = p_bFullscreen;
}

bool GetWindowPlacement(int& p_rWidth, int& p_rHeight, bool& p_rFullscreen)
{
    const detail::Settings& cfg = detail::Config();
    if (!cfg.bWindowShown) return false;
    p_rWidth = cfg.iWindowW;
    p_rHeight = cfg.iWindowH;
    p_rFullscreen = cfg.bFullscreen;
    return true;
}

void SetFittedPicture(bool p_bFitted)
{
    detail::Config().bFittedPicture = p_bFitted;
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
    if (!ws.pWindow) return;
    // Asleep, the game draws nothing new: the paused picture is drawn once,
    // and again only when the desktop needs it.
    if (ws.bShowAsleep && !ws.bRedraw) return;
    if (!ws.bShowAsleep && !detail::ReadFrame()) return;
    ws.bRedraw = false;
    SDL_Surface* out = SDL_GetWindowSurface(ws.pWindow);
    if (!out) return;
    const detail::FitRect fit =
        detail::PictureRect(ws.iWidth, ws.iHeight, out->w, out->h, detail::Config().bFittedPicture);
    SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
    const SDL_Rect dst = {fit.iX, fit.iY, fit.iW, fit.iH};
    if (dst.w > 0 && dst.h > 0) {
        detail::DrawPicture(out, dst);
        if (ws.bShowAsleep) detail::DrawAsleep(out, dst);
    }
    SDL_UpdateWindowSurface(ws.pWindow);
}

bool WindowAsleep()
{
    const detail::WindowState& ws = detail::TheWindow();
    return ws.pWindow && (ws.bHidden || ws.bMinimized || ws.bUnfocused);
}

}  // namespace standin
