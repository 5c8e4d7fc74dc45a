// Window mode: the game draws at the device's size into its frame as when
// headless, and the window shows that frame scaled by whole pixels (nearest,
// no blur), centred with a border where the shapes differ; asked for, the
// frame fills the window instead, smoothed. GL does the scaling
// (WindowGL.cpp), and a frame whose picture repeats the one shown is not
// shown again (FrameWatch.h). Asleep, the window shows the last frame dimmed
// under a pause sign, drawn again only when needed.
#include "SdlWindow.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "DeskInput.h"
#include "FrameWatch.h"
#include "StandInState.h"
#include "TavuOpenGLConfig.h"
#include "WindowFit.h"
#include "WindowGL.h"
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
    bool bInUse = false;  // an app's GL configuration draws into it
    bool bHeld = false;   // it stays open between the apps (HoldWindow)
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
    // The frame's pixels that changed since the window last showed it
    // (with bRedraw: all of it).
    detail::Damage changed;
    WindowFrameStats stats;
    // What puts the device to sleep: each is set and cleared by its own events.
    bool bHidden = false;
    bool bMinimized = false;
    bool bUnfocused = false;
    // The last sleep (SleepUntil) heard nothing on the display's connection;
    // the next dispatch may then take the window's events without asking the
    // display, when nothing was asked of it since the last look either.
    bool bSleptQuiet = false;
    uint64_t uPresents = 0;            // pictures taken to the window
    unsigned long uRequestAtLook = 0;  // at the last look at the events: the connection's next request
    uint64_t uPresentsAtLook = 0;      // and the pictures taken to the window
    int iQuietDispatches = 0;          // dispatches since that did not look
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
            // Shown is mapped, and a mapped window is not minimised. When
            // the window is restored and shown from here (RaiseWindow) SDL
            // waits for the map itself and sends no RESTORED, so this is
            // the only word that the window is back.
            ws.bHidden = false;
            ws.bMinimized = false;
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

// Starts SDL's video for a display a person sees: SDL falls back to drawing
// off-screen when no display server answers, which would be a window nobody
// sees (unless SDL_VIDEODRIVER asks for it). False with SDL's reason.
bool StartVideoOnce(Uint32 p_uiParts)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // signals stay the host's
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
    if (ws.pWindow && !ws.bInUse) {
        // Held open from the app before: the next app draws in it as it is.
        ws.bInUse = true;
        ws.iWidth = p_iWidth;
        ws.iHeight = p_iHeight;
        ws.bRedraw = true;
        p_pWindow = ws.pWindow;
        return true;
    }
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
    if (!ws.pWindow) {
        Notice("cannot open the window: %s", SDL_GetError());
        CloseSdlWindow();
        return false;
    }
    SetWindowIcon(ws.pWindow, Config().sTitlePath + "icons/zoq-64.png");
    ws.iWidth = p_iWidth;
    ws.iHeight = p_iHeight;
    ws.stats = WindowFrameStats();
    Config().iWindowW = w;
    Config().iWindowH = h;
    Config().bWindowShown = true;
    ws.bInUse = true;
    p_pWindow = ws.pWindow;
    return true;
}

void CloseSdlWindow()
{
    WindowState& ws = TheWindow();
    if (!ws.bStarted) return;
    DeskInputClose();
    if (ws.pWindow) {
        Config().bFullscreen = IsFullscreen(ws.pWindow);
        Log("[platform] the window ends: %llu frames, %llu drawn, %llu shown", (unsigned long long)ws.stats.uiFrames,
            (unsigned long long)ws.stats.uiDrawn, (unsigned long long)ws.stats.uiShown);
        SDL_DestroyWindow(ws.pWindow);
    }
    ws.pWindow = nullptr;
    ws.bInUse = false;
    PressNoLongerOrphaned();
    ws.bTouching = ws.bUpDeferred = ws.bSdlLeftHeld = false;
    ws.bStarted = false;
    SDL_QuitSubSystem(kSdlParts);
}

bool SdlWindowIs(void* p_pWindow)
{
    return p_pWindow && p_pWindow == TheWindow().pWindow;
}

bool SdlWindowOpen()
{
    return TheWindow().pWindow != nullptr;
}

void EndSdlWindowUse()
{
    WindowState& ws = TheWindow();
    if (!ws.bHeld) {
        // The window's GL ends with its display, before the window.
        CloseWindowGL();
        CloseSdlWindow();
        return;
    }
    EndAppGL();
    ws.bInUse = false;
    // What the app before held is not the next app's: the keys and buttons
    // held now are let go without a word (their releases do nothing), and a
    // touch ends, as in a window just opened.
    DeskInputForget();
    PressNoLongerOrphaned();
    ws.bTouching = ws.bUpDeferred = ws.bDownThisPump = false;
}

// Whether the window's events can be left unasked this dispatch: the sleep
// before it heard nothing come on the display's connection, and since the
// last look nothing was asked of the display (an answer waited for reads
// the events come meanwhile into the connection's queue) nor shown, no
// event waits in the connection's queue or SDL's, and no gamepad is open
// (SDL reads gamepads by polling). SDL's own upkeep (a gamepad plugged in,
// the screen saver held off) is looked after at the next look, at most
// kQuietDispatches dispatches away.
bool NothingCame(WindowState& p_rWs)
{
    const bool quiet = p_rWs.bSleptQuiet;
    p_rWs.bSleptQuiet = false;
    return quiet && p_rWs.iQuietDispatches + 1 < kQuietDispatches && p_rWs.uPresents == p_rWs.uPresentsAtLook &&
           SDL_NumJoysticks() <= 0 && WindowNextRequest(p_rWs.pWindow) == p_rWs.uRequestAtLook &&
           !WindowEventsQueued(p_rWs.pWindow) && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void PumpWindowEvents()
{
    WindowState& ws = TheWindow();
    if (!ws.pWindow) return;
    if (ws.bUpDeferred) InjectTouchUp(ws.iTouchX, ws.iTouchY);
    ws.bUpDeferred = ws.bDownThisPump = false;
    if (NothingCame(ws)) {
        ++ws.iQuietDispatches;
        DeskInputFrame();
        return;
    }
    ws.iQuietDispatches = 0;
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
    // Both the connection's queue and SDL's are empty now.
    ws.uRequestAtLook = WindowNextRequest(ws.pWindow);
    ws.uPresentsAtLook = ws.uPresents;
    DeskInputFrame();
}

bool WindowCloseRequested()
{
    return TheWindow().bCloseRequested;
}

void ResetWindowState()
{
    WindowState& ws = TheWindow();
    ws.bShowAsleep = false;
    // A window held open keeps what its events said: closed, hidden,
    // minimised or out of focus.
    if (ws.pWindow) return;
    ws.bCloseRequested = false;
    ws.bHidden = ws.bMinimized = ws.bUnfocused = false;
}

void ShowWindowAsleep(bool p_bAsleep)
{
    WindowState& ws = TheWindow();
    if (ws.bShowAsleep == p_bAsleep) return;
    ws.bShowAsleep = p_bAsleep;
    ws.bRedraw = true;
    // The picture shown when the window falls asleep is the one it keeps
    // showing, whatever is drawn meanwhile.
    if (p_bAsleep && ws.pWindow) KeepPausedPicture();
    if (!ws.pWindow) return;
    SDL_SetWindowTitle(ws.pWindow, p_bAsleep ? kTitleAsleep : kTitle);
    // The desktop shows the new title by the time the device sleeps or wakes.
    SyncWindowDisplay();
}

}  // namespace detail

void HoldWindow(bool p_bHold)
{
    detail::WindowState& ws = detail::TheWindow();
    ws.bHeld = p_bHold;
    if (p_bHold || !ws.pWindow || ws.bInUse) return;
    detail::CloseWindowGL();
    detail::CloseSdlWindow();
}

bool RaiseWindow()
{
    detail::WindowState& ws = detail::TheWindow();
    if (!ws.pWindow) return false;
    // Un-minimised and shown first: a window manager raises only a window
    // on the desktop.
    if (SDL_GetWindowFlags(ws.pWindow) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(ws.pWindow);
    SDL_ShowWindow(ws.pWindow);
    SDL_RaiseWindow(ws.pWindow);
    detail::Log("[platform] the window is brought to the front");
    return true;
}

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
    detail::TheWindow().bRedraw = true;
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
    // and again only when the desktop needs it. Awake, a frame is shown when
    // its picture may differ from the one shown.
    const detail::FrameVerdict verdict = detail::FrameWatchEndFrame();
    ws.stats.uiFrames++;
    if (verdict.bDrawn) ws.stats.uiDrawn++;
    if (!ws.bShowAsleep && verdict.bNewPicture) ws.changed.Add(verdict.damage);
    if (!ws.bRedraw && ws.changed.Empty()) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(ws.pWindow, &w, &h);
    const detail::FitRect fit = detail::PictureRect(ws.iWidth, ws.iHeight, w, h, detail::Config().bFittedPicture);
    // Whole multiples are sampled by nearest pixel; a fitted picture at
    // another size is smoothed.
    const bool whole = fit.iW % ws.iWidth == 0 && fit.iH % ws.iHeight == 0;
    const bool smooth = !whole && detail::Config().bFittedPicture;
    const detail::Damage* part = ws.bRedraw ? nullptr : &ws.changed;
    ws.uPresents++;
    if (detail::PresentWindowGL(w, h, fit, smooth, ws.bShowAsleep, part)) {
        ws.stats.uiShown++;
        ws.stats.uiPixelsShown += part ? (uint64_t)part->Area() : (uint64_t)ws.iWidth * (uint64_t)ws.iHeight;
    }
    ws.bRedraw = false;
    ws.changed.Clear();
}

void DrawThisFrame()
{
    detail::FrameWatchDrawThisFrame();
}

WindowFrameStats GetWindowFrameStats()
{
    return detail::TheWindow().stats;
}

bool WindowPictureSettled()
{
    const detail::WindowState& ws = detail::TheWindow();
    if (!ws.pWindow) return true;
    return !ws.bRedraw && ws.changed.Empty() && detail::FrameWatchSettled() && !detail::FrameWatchPictureStale();
}

bool WaitForWindowEvent(int p_iMs, const int* p_aFds, int p_iFdCount)
{
    if (p_iMs <= 0) return false;
    SDL_Window* window = detail::TheWindow().pWindow;
    const int connection = window != nullptr ? detail::WindowConnectionFd(window) : -1;
    auto pending = [window] {
        if (window == nullptr) return false;
        // A click shorter than a frame gives its release at the next
        // dispatch: that frame is due at once.
        if (detail::TheWindow().bUpDeferred) return true;
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    };
    // A gamepad is read by polling: a hundredth of a second is soon enough
    // for a person. Without one the wait sleeps on the display's connection
    // and the caller's descriptors at once, however long: no wake-up but for
    // an event, the caller's or the time.
    const bool polled = window != nullptr && (connection < 0 || SDL_NumJoysticks() > 0);
    const Uint32 until = SDL_GetTicks() + static_cast<Uint32>(p_iMs);
    for (;;) {
        if (pending()) return true;
        const Sint32 left = static_cast<Sint32>(until - SDL_GetTicks());
        if (left <= 0) return false;
        pollfd fds[kWaitFds + 1];
        int count = 0;
        if (!polled && connection >= 0) fds[count++] = {connection, POLLIN, 0};
        for (int i = 0; i < std::min(p_iFdCount, kWaitFds); ++i) fds[count++] = {p_aFds[i], POLLIN, 0};
        // Events the connection already read wait in its queue, not on it.
        const int wait = polled ? std::min<Sint32>(left, 10) : (detail::WindowEventsQueued(window) ? 0 : left);
        const int ready = poll(fds, static_cast<nfds_t>(count), wait);
        if (ready < 0 && errno != EINTR) return false;
        // A caller's descriptor, or a signal: the caller looks.
        for (int i = !polled && connection >= 0 ? 1 : 0; ready > 0 && i < count; ++i)
            if (fds[i].revents != 0) return pending();
        if (ready < 0) return pending();
    }
}

uint32_t SleepUntil(std::chrono::steady_clock::time_point p_tUntil, const int* p_aFds, int p_iFdCount)
{
    detail::WindowState& ws = detail::TheWindow();
    const int connection = ws.pWindow != nullptr ? detail::WindowConnectionFd(ws.pWindow) : -1;
    pollfd fds[kWaitFds + 1];
    int count = 0;
    if (connection >= 0) fds[count++] = {connection, POLLIN, 0};
    const int first = count;
    for (int i = 0; i < std::min(p_iFdCount, kWaitFds); ++i) fds[count++] = {p_aFds[i], POLLIN, 0};
    uint32_t ready = 0;
    bool heard = false;
    for (;;) {
        const int64_t left = std::max<int64_t>(
            0,
            std::chrono::duration_cast<std::chrono::nanoseconds>(p_tUntil - std::chrono::steady_clock::now()).count());
        timespec wait;
        wait.tv_sec = static_cast<time_t>(left / 1000000000);
        wait.tv_nsec = static_cast<long>(left % 1000000000);
        const int got = ppoll(fds, static_cast<nfds_t>(count), &wait, nullptr);
        if (got < 0 && errno != EINTR) {
            // The descriptors cannot be watched: a plain sleep, and the
            // caller and the dispatch look at everything.
            std::this_thread::sleep_until(p_tUntil);
            ws.bSleptQuiet = false;
            return (1u << std::min(p_iFdCount, kWaitFds)) - 1u;
        }
        for (int i = 0; got > 0 && i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (i < first)
                heard = true;
            else
                ready |= 1u << (i - first);
            // Heard: not watched again in this sleep (a negative descriptor
            // is left out).
            fds[i].fd = -1;
            fds[i].revents = 0;
        }
        if (got == 0 || left == 0) break;
    }
    ws.bSleptQuiet = connection >= 0 && !heard;
    return ready;
}

bool WindowAsleep()
{
    const detail::WindowState& ws = detail::TheWindow();
    return ws.pWindow && (ws.bHidden || ws.bMinimized || ws.bUnfocused);
}

}  // namespace standin
