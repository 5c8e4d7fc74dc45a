// Settings, clock, input injection and event dispatch of the stand-in.
#include "StandInState.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "ButtonMPI.h"
#include "EventMPI.h"

using namespace Quendrix::Tavu;

namespace standin {
namespace detail {

Settings& Config()
{
    // Never destroyed: listeners and services in other modules may call in
    // while static objects are torn down at exit.
    static Settings* s_settings = new Settings();
    return *s_settings;
}

std::vector<std::string>& DebugLines()
{
    // Never destroyed: listeners and services in other modules may call in
    // while static objects are torn down at exit.
    static std::vector<std::string>* s_lLines = new std::vector<std::string>();
    return *s_lLines;
}

bool DebugLineWanted()
{
    const Settings& cfg = Config();
    return cfg.bDebugEcho || cfg.bDebugCapture;
}

// Where echoed debug lines go instead of stderr; null for stderr.
FILE*& DebugLogFile()
{
    // Handed out by reference so that SetDebugLogFile can replace it in place.
    static FILE* s_pFile = nullptr;
    return s_pFile;
}

void WriteDebugLine(const char* p_szText)
{
    Settings& cfg = Config();
    if (cfg.bDebugEcho) {
        FILE* out = DebugLogFile() ? DebugLogFile() : stderr;
        fputs(p_szText, out);
        size_t len = strlen(p_szText);
        // Adds a line end only where the text has none; empty text makes a blank line. The
        // captured copy keeps the text as it was passed.
        if (len == 0 || p_szText[len - 1] != '\n') fputc('\n', out);
    }
    if (cfg.bDebugCapture) DebugLines().push_back(p_szText);
}

void Log(const char* p_szFormat, ...)
{
    // Tested before formatting, so a line that goes nowhere costs only this check.
    if (!DebugLineWanted()) return;
    char buf[1024];
    va_list args;
    va_start(args, p_szFormat);
    // Longer text is cut to 1023 characters and still ends with a zero.
    vsnprintf(buf, sizeof(buf), p_szFormat, args);
    va_end(args);
    WriteDebugLine(buf);
}

void Notice(const char* p_szFormat, ...)
{
    char buf[512];
    va_list args;
    va_start(args, p_szFormat);
    vsnprintf(buf, sizeof(buf), p_szFormat, args);
    va_end(args);
    // Written past WriteDebugLine, so neither the echo setting nor a debug log file diverts it.
    // The captured line goes without the program's name.
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, buf);
    if (Config().bDebugCapture) DebugLines().push_back(buf);
}

// ---- Clock ---------------------------------------------------------------
namespace {
// Virtual mode reads uiVirtual alone; real mode adds the time since realBase to uiRealOffset.
// SetClockMode sets all three on a change.
struct Clock {
    ClockMode eMode = ClockMode::Virtual;
    uint64_t uiVirtual = 0;
    std::chrono::steady_clock::time_point realBase;
    uint64_t uiRealOffset = 0;
};
Clock& TheClock()
{
    // Never destroyed: listeners and services in other modules may call in
    // while static objects are torn down at exit.
    static Clock* s_clock = new Clock();
    return *s_clock;
}
}  // namespace

uint64_t Now()
{
    Clock& c = TheClock();
    if (c.eMode == ClockMode::Virtual) return c.uiVirtual;
    // The steady clock does not jump when the system time is set. With an offset of 5000000 and
    // 250 ms since realBase, Now gives 5250000.
    auto d = std::chrono::steady_clock::now() - c.realBase;
    return c.uiRealOffset + (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

bool ClockIsReal()
{
    return TheClock().eMode == ClockMode::Real;
}

// ---- Event bus -------------------------------------------------------------
namespace {
std::vector<const IEventListener*>& Listeners()
{
    // Never destroyed: listeners in other modules leave it at exit.
    static std::vector<const IEventListener*>* s_lListeners = new std::vector<const IEventListener*>();
    return *s_lListeners;
}
// Compares addresses and never looks inside the listener, so Broadcast can ask about one that has
// since been deleted.
bool IsRegistered(const IEventListener* p_pListener)
{
    auto& l = Listeners();
    return std::find(l.begin(), l.end(), p_pListener) != l.end();
}
}  // namespace

void RegisterListener(const IEventListener* p_pListener)
{
    // Null and a listener already present are ignored, so one removal always undoes any number of
    // registrations.
    if (p_pListener && !IsRegistered(p_pListener)) Listeners().push_back(p_pListener);
}

void UnregisterListener(const IEventListener* p_pListener)
{
    auto& l = Listeners();
    l.erase(std::remove(l.begin(), l.end(), p_pListener), l.end());
}

void Broadcast(const IEventMessage& p_msg)
{
    // A listener may register, unregister or delete listeners from Notify:
    // walk a copy and call only those still registered. The copy's buffer is
    // kept for the next message; a nested broadcast uses its own.
    static std::vector<const IEventListener*>* s_pSnapshot = new std::vector<const IEventListener*>();
    // Set while a broadcast walks the kept buffer, so that one started from Notify takes the local
    // vector instead.
    static bool s_bBusy = false;
    std::vector<const IEventListener*> nested;
    std::vector<const IEventListener*>& snapshot = s_bBusy ? nested : *s_pSnapshot;
    const bool outer = !s_bBusy;
    s_bBusy = true;
    snapshot.assign(Listeners().begin(), Listeners().end());
    for (const IEventListener* p : snapshot) {
        // The registration check must come first: WantsEvent on a deleted listener would read
        // freed memory. A listener added during the walk is not in the copy and misses this
        // message. The cast is needed because the bus holds const pointers while Notify is called
        // on a non-const object.
        if (IsRegistered(p) && p->WantsEvent(p_msg.GetEventType())) const_cast<IEventListener*>(p)->Notify(p_msg);
    }
    // Only the outermost call lowers the flag. If a nested one did, the next broadcast from the
    // same walk would overwrite the buffer still being walked.
    if (outer) s_bBusy = false;
}

// Pointers to listeners are dropped in two places, as the audio service is told apart from the
// bus.
void ForgetListener(const IEventListener* p_pListener)
{
    UnregisterListener(p_pListener);
    AudioForgetListener(p_pListener);
}

// ---- Input -----------------------------------------------------------------
namespace {
enum class InputKind { ButtonDown, ButtonUp, TouchDown, TouchMove, TouchUp, Accelerometer };
struct InputEvent {
    InputKind eKind;
    uint32_t uiButton;
    int iX;
    int iY;
    int iZ;
};
// Injected events gather in lPending and are walked in lDelivering; DispatchEvents swaps the two.
// uiDown and accel change on delivery, not on injection.
struct InputState {
    std::vector<InputEvent> lPending;
    std::vector<InputEvent> lDelivering;
    uint32_t uiDown = 0;
    tAccelerometerData accel = {0, 0, 0, 0};
};
InputState& Input()
{
    // Never destroyed: listeners and services in other modules may call in
    // while static objects are torn down at exit.
    static InputState* s_input = new InputState();
    return *s_input;
}

U16 ClampCoord(int p_iValue)
{
    // Clamped before the cast, which alone would wrap: 70000 becomes 65535 here rather than 4464,
    // and -5 becomes 0.
    return (U16)std::min(std::max(p_iValue, 0), 0xFFFF);
}

void DeliverButton(bool p_bDown, uint32_t p_uiButton)
{
    InputState& in = Input();
    // Bits outside kAllButtons are dropped and never reach the state.
    uint32_t bits = p_uiButton & kAllButtons;
    uint32_t now = p_bDown ? (in.uiDown | bits) : (in.uiDown & ~bits);
    tButtonData data;
    data.buttonState = now;
    // The XOR leaves the bits that changed: with 01 held, pressing 11 gives a state of 11 and a
    // transition of 10.
    data.buttonTransition = now ^ in.uiDown;
    // Stored before the broadcast, so a listener that calls ButtonsDown from Notify sees the new
    // state.
    in.uiDown = now;
    if (data.buttonTransition == 0) return;  // no change: a second press of a held button
    Broadcast(CButtonMessage(data));
}

void DeliverTouch(const InputEvent& p_ev)
{
    uint64_t t = Now();
    tTouchData data;
    // Down and move both count as touching; only the up event reports 0, and with it a pressure of
    // 0.
    data.touchState = p_ev.eKind == InputKind::TouchUp ? 0 : 1;
    data.x = ClampCoord(p_ev.iX);
    data.y = ClampCoord(p_ev.iY);
    data.pressure = data.touchState ? 255 : 0;
    // Whole seconds and the rest: 2500000 microseconds become 2 and 500000.
    data.timeSec = (U32)(t / 1000000u);
    data.timeUsec = (U32)(t % 1000000u);
    Broadcast(CTouchMessage(data));
}

void DeliverAccelerometer(const InputEvent& p_ev)
{
    // A reference to the kept sample, so LatestAccelerometerSample follows even when the setting
    // below holds the message back.
    tAccelerometerData& data = Input().accel;
    data.accelX = p_ev.iX;
    data.accelY = p_ev.iY;
    data.accelZ = p_ev.iZ;
    data.time = (U32)(Now() / 1000u);
    if (Config().bAccelerometer) Broadcast(CAccelerometerMessage(data));
}

// Only queues: no listener hears of the event before DispatchEvents runs.
void Push(InputKind p_eKind, uint32_t p_uiButton, int p_iX, int p_iY, int p_iZ = 0)
{
    Input().lPending.push_back(InputEvent{p_eKind, p_uiButton, p_iX, p_iY, p_iZ});
}
}  // namespace

tAccelerometerData LatestAccelerometerSample()
{
    return Input().accel;
}

uint32_t ButtonsDown()
{
    return Input().uiDown;
}

}  // namespace detail

using namespace detail;

// ---- Settings ------------------------------------------------------------
static std::string WithSeparator(const std::string& p_sPath)
{
    // An empty path means the current directory; adding a slash to it would name the root instead.
    if (p_sPath.empty()) return "./";
    return p_sPath.back() == '/' ? p_sPath : p_sPath + "/";
}

void SetScreenSize(int p_iWidth, int p_iHeight)
{
    // Both sides are checked before either is stored, so a refused size leaves the earlier one
    // whole. The upper limit is also the largest touch coordinate that ClampCoord lets through.
    if (p_iWidth <= 0 || p_iHeight <= 0 || p_iWidth > 0xFFFF || p_iHeight > 0xFFFF) {
        Log("[standin] ignored screen size %dx%d", p_iWidth, p_iHeight);
        return;
    }
    Config().iWidth = p_iWidth;
    Config().iHeight = p_iHeight;
}
int ScreenWidth()
{
    return Config().iWidth;
}
int ScreenHeight()
{
    return Config().iHeight;
}
void SetDisplayMode(DisplayMode p_eMode)
{
    Config().eDisplay = p_eMode;
}
DisplayMode GetDisplayMode()
{
    return Config().eDisplay;
}
void SetTitlePath(const std::string& p_sPath)
{
    Config().sTitlePath = WithSeparator(p_sPath);
}
void SetPlayerDataRoot(const std::string& p_sPath)
{
    Config().sPlayerRoot = WithSeparator(p_sPath);
}
void SetPackageID(const std::string& p_sID)
{
    Config().sPackageID = p_sID;
}
void SetTutorialPath(const std::string& p_sPath)
{
    Config().sTutorialPath = WithSeparator(p_sPath);
}
void SetCurrentPlayer(int p_iPlayerID)
{
    Config().iPlayer = p_iPlayerID;
}
void SetLocale(const std::string& p_sLocale)
{
    Config().sLocale = p_sLocale;
}
void SetCheatsEnabled(bool p_bEnabled)
{
    Config().bCheats = p_bEnabled;
}
void SetAccelerometerPresent(bool p_bPresent)
{
    Config().bAccelerometer = p_bPresent;
}
void SetDebugEcho(bool p_bEcho)
{
    Config().bDebugEcho = p_bEcho;
}
bool SetDebugLogFile(const std::string& p_sPath)
{
    FILE*& file = DebugLogFile();
    // The old file is closed before anything is opened, so the same path can be given again and
    // starts empty.
    if (file) fclose(file);
    // Cleared at once: with an empty path or a failed open, echoed lines go to stderr.
    file = nullptr;
    if (p_sPath.empty()) return true;
    file = fopen(p_sPath.c_str(), "we");
    // Line by line, so a run that is killed keeps what it logged.
    if (file) setvbuf(file, nullptr, _IOLBF, 0);
    return file != nullptr;
}
void SetDebugCapture(bool p_bCapture)
{
    Config().bDebugCapture = p_bCapture;
}
const std::vector<std::string>& CapturedDebugLines()
{
    return DebugLines();
}
void ClearCapturedDebugLines()
{
    DebugLines().clear();
}

void Reset()
{
    // Copied first because the next line overwrites everything; only the window's fields are put
    // back, and only while a window is open.
    const Settings kept = Config();
    Config() = Settings();
    if (SdlWindowOpen()) {
        // How the open window is: the next app's window, and the run's to keep.
        Config().iWindowW = kept.iWindowW;
        Config().iWindowH = kept.iWindowH;
        Config().bFullscreen = kept.bFullscreen;
        Config().bWindowShown = kept.bWindowShown;
    }
    DebugLines().clear();
    // Back to virtual time at 0, whichever mode was set.
    TheClock() = Clock();
    // Events not yet dispatched are dropped. lDelivering is left alone, as DispatchEvents walks
    // and clears it.
    Input().lPending.clear();
    Input().uiDown = 0;
    Input().accel = tAccelerometerData{0, 0, 0, 0};
    AudioReset();
    ResetAppManager();
    ResetBootSafe();
    ResetWindowState();
    InjectAtomicFault(AtomicFault::Off);
}

// ---- Typed text ------------------------------------------------------------
void SetTextInput(bool p_bOn)
{
    Config().bTextInput = p_bOn;
    // Text not taken by now is dropped, so it cannot turn up when typing is switched on again.
    if (!p_bOn) Config().sTyped.clear();
}

bool TextInputOn()
{
    return Config().bTextInput;
}

std::string TakeTypedText()
{
    std::string typed;
    // The swap hands the text over and leaves the setting empty, so each piece is taken once.
    typed.swap(Config().sTyped);
    return typed;
}

void InjectText(const std::string& p_sText)
{
    // A name is a few characters: more than a screenful waiting is dropped.
    if (Config().sTyped.size() + p_sText.size() <= 4096) Config().sTyped += p_sText;
}

// ---- Clock -----------------------------------------------------------------
void SetClockMode(ClockMode p_eMode)
{
    Clock& c = TheClock();
    if (c.eMode == p_eMode) return;
    // Read while the old mode still applies, so time goes on without a jump. Switched to real at
    // 3000000, the clock shows 4000000 a second later, and switching back to virtual then holds it
    // there.
    uint64_t now = Now();
    c.eMode = p_eMode;
    c.uiVirtual = now;
    c.uiRealOffset = now;
    c.realBase = std::chrono::steady_clock::now();
}

void AdvanceClock(uint64_t p_uiUsec)
{
    // The real clock runs by itself, so steps are ignored in that mode.
    if (TheClock().eMode == ClockMode::Virtual) TheClock().uiVirtual += p_uiUsec;
}

void SetClockUsec(uint64_t p_uiUsec)
{
    // Unlike AdvanceClock this may also move the time back; it too is ignored in real mode.
    if (TheClock().eMode == ClockMode::Virtual) TheClock().uiVirtual = p_uiUsec;
}

uint64_t ClockUsec()
{
    return Now();
}

// ---- Stamps ------------------------------------------------------------------
void SetStampClock(StampClock p_eClock)
{
    detail::Config().eStampClock = p_eClock;
}

void BeginSession()
{
    detail::Settings& cfg = detail::Config();
    // The clock in milliseconds, cut to 32 bits: 12345678 microseconds give 12345.
    cfg.uSession = static_cast<uint32_t>(Now() / 1000u);
    // A flag of its own is needed because 0 is a valid session, the one begun with the virtual
    // clock at 0.
    cfg.bSessionStarted = true;
}

uint32_t SessionID()
{
    // The first request starts a session if none was begun; later ones return the same value until
    // BeginSession or Reset.
    if (!detail::Config().bSessionStarted) BeginSession();
    return detail::Config().uSession;
}

namespace detail {

Stamp StampNow()
{
    Stamp stamp;
    struct tm parts;
    std::memset(&parts, 0, sizeof(parts));
    if (Config().eStampClock == StampClock::System) {
        const time_t now = time(nullptr);
        // If the local time cannot be worked out, the stamp falls back to UTC.
        if (localtime_r(&now, &parts) == nullptr) gmtime_r(&now, &parts);
        // Offsets are whole minutes everywhere today; a historical offset in
        // seconds is rounded down to its minute.
        stamp.iOffsetMinutes = static_cast<int>(parts.tm_gmtoff / 60);
    } else {
        // The platform clock is taken as time since 1970 in UTC, so a clock at 0 stamps 1 January
        // 1970, 00:00:00.
        const time_t seconds = static_cast<time_t>(Now() / 1000000u);
        gmtime_r(&seconds, &parts);
    }
    stamp.bPresent = true;
    // The tm structure counts years from 1900 and months from 0.
    stamp.iYear = parts.tm_year + 1900;
    stamp.iMonth = parts.tm_mon + 1;
    stamp.iDay = parts.tm_mday;
    stamp.iHour = parts.tm_hour;
    stamp.iMinute = parts.tm_min;
    // A leap second reads as the second before it.
    stamp.iSecond = parts.tm_sec > 59 ? 59 : parts.tm_sec;
    return stamp;
}

}  // namespace detail

// ---- Input -------------------------------------------------------------------
void InjectButtonDown(uint32_t p_uiButton)
{
    Push(InputKind::ButtonDown, p_uiButton, 0, 0);
}
void InjectButtonUp(uint32_t p_uiButton)
{
    Push(InputKind::ButtonUp, p_uiButton, 0, 0);
}
void InjectTouchDown(int p_iX, int p_iY)
{
    Push(InputKind::TouchDown, 0, p_iX, p_iY);
}
void InjectTouchMove(int p_iX, int p_iY)
{
    Push(InputKind::TouchMove, 0, p_iX, p_iY);
}
void InjectTouchUp(int p_iX, int p_iY)
{
    Push(InputKind::TouchUp, 0, p_iX, p_iY);
}
void InjectAccelerometer(int p_iX, int p_iY, int p_iZ)
{
    Push(InputKind::Accelerometer, 0, p_iX, p_iY, p_iZ);
}

// Names must match exactly, in lower case. For an unknown one p_uiButton is left as it was.
bool ButtonFromName(const std::string& p_sName, uint32_t& p_uiButton)
{
    static const struct {
        const char* szName;
        uint32_t uiBit;
    } s_aNames[] = {
        {"up", kButtonUp},
        {"down", kButtonDown},
        {"left", kButtonLeft},
        {"right", kButtonRight},
        {"a", kButtonA},
        {"b", kButtonB},
        {"home", kButtonMenu},
        {"hint", kButtonHint},
        {"pause", kButtonPause},
        {"lshoulder", kButtonLeftShoulder},
        {"rshoulder", kButtonRightShoulder},
    };
    for (const auto& n : s_aNames) {
        if (p_sName == n.szName) {
            p_uiButton = n.uiBit;
            return true;
        }
    }
    return false;
}

void DispatchEvents()
{
    // Comes before the swap, so input queued while the window is pumped goes out in this same
    // dispatch.
    PumpWindowEvents();
    InputState& in = Input();
    // Events injected by listeners during delivery wait for the next dispatch.
    in.lDelivering.swap(in.lPending);
    // Events go out one at a time in the order they were injected, so a press and release queued
    // together reach the listeners as two changes.
    for (const InputEvent& ev : in.lDelivering) {
        switch (ev.eKind) {
            case InputKind::ButtonDown:
                DeliverButton(true, ev.uiButton);
                break;
            case InputKind::ButtonUp:
                DeliverButton(false, ev.uiButton);
                break;
            case InputKind::Accelerometer:
                DeliverAccelerometer(ev);
                break;
            // The three touch kinds end up here, and DeliverTouch tells them apart.
            default:
                DeliverTouch(ev);
                break;
        }
    }
    // Clearing keeps the buffer, which the next swap hands to lPending for reuse.
    in.lDelivering.clear();
    // Runs last, after the listeners have reacted to this round's input.
    AudioDispatch();
}

bool CloseRequested()
{
    return WindowCloseRequested();
}

void SetAsleep(bool p_bAsleep)
{
    // The audio service holds the sleep state, and Asleep asks it; the window is only told to show
    // it.
    AudioSleep(p_bAsleep);
    ShowWindowAsleep(p_bAsleep);
}

bool Asleep()
{
    return AudioAsleep();
}

}  // namespace standin
