#pragma once
// Control of the platform stand-in, for the host program and the tests. This
// is how the host plays the device: it sets the screen, paths and player,
// drives the clock, injects input, dispatches the frame's events and reads
// back what the app did. Not a platform service: apps never include it.
//
// Everything runs on one thread. A frame on the host:
//   standin::AdvanceClock(step);     // virtual clock only
//   standin::DispatchEvents();       // input, window events, audio completions
//   app->Update();                   // the app swaps buffers itself
//   standin::ReadFramePixels(...);   // optional screenshot
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// ---- Settings; take effect for services created afterwards -------------
// Screen size reported by CDisplayMPI and used for the GL surface.
void SetScreenSize(int p_iWidth, int p_iHeight);
int ScreenWidth();
int ScreenHeight();

enum class DisplayMode { Headless, Window };
// Headless (default): an EGL pbuffer on Mesa's surfaceless platform.
// Window: the same drawing into a frame of the screen's size, shown in a
// desktop window (needs an X11 display server) scaled by whole pixels; see
// PresentFrame.
void SetDisplayMode(DisplayMode p_eMode);
DisplayMode GetDisplayMode();
// The window's size as a multiple of the screen; 0 (default) takes the
// largest multiple that fits the desktop.
void SetWindowScale(int p_iScale);
// The window's size (out of fullscreen) and fullscreen to open with, as a
// person left them last time; a size of 0 takes the scale's. A size larger
// than the desktop is fitted to it.
void SetWindowPlacement(int p_iWidth, int p_iHeight, bool p_bFullscreen);
// The window's size out of fullscreen and its fullscreen as last shown (kept
// once it closed); false when no window opened since the last Reset.
bool GetWindowPlacement(int& p_rWidth, int& p_rHeight, bool& p_rFullscreen);
// The picture fills the window keeping its shape, smoothed, instead of the
// largest whole multiple of the screen (F10 in the window switches).
void SetFittedPicture(bool p_bFitted);
// Whether a window can be opened here; false with the reason otherwise.
bool CanOpenWindow(std::string& p_rError);
// Window mode: while held, the window outlives the app's GL configuration,
// so that the apps of one run draw in one window (the host's own screens,
// then the game): when a configuration ends only its contexts and frame go,
// with every GL object the app made, and the next configuration draws into
// the same window with fresh ones (GL's default state). The keys and buttons
// held at the change are forgotten. Letting go closes the window when no
// configuration draws into it. Not held by default.
void HoldWindow(bool p_bHold);
// Window mode: brings the open window to the front, un-minimised and shown
// (as far as the window manager lets it); false when no window is open.
bool RaiseWindow();

// Title directory (a separator is added when missing), root of the players'
// data directories, package id, tutorial directory, current player, locale and
// the developer cheats flag.
void SetTitlePath(const std::string& p_sPath);
void SetPlayerDataRoot(const std::string& p_sPath);
void SetPackageID(const std::string& p_sID);
void SetTutorialPath(const std::string& p_sPath);
void SetCurrentPlayer(int p_iPlayerID);
void SetLocale(const std::string& p_sLocale);
void SetCheatsEnabled(bool p_bEnabled);
// Whether the device has an accelerometer (platform capability 2); default on.
void SetAccelerometerPresent(bool p_bPresent);

// Debug output: every entry goes to stderr unless echo is off; with capture
// on, entries are also kept (text only) for tests.
void SetDebugEcho(bool p_bEcho);
// Echoed entries go to this file instead of stderr, replacing what it held;
// an empty path goes back to stderr. False when the file cannot be opened
// (entries then stay on stderr).
bool SetDebugLogFile(const std::string& p_sPath);
void SetDebugCapture(bool p_bCapture);
const std::vector<std::string>& CapturedDebugLines();
void ClearCapturedDebugLines();

// Back to the defaults: 480x272, headless, virtual clock at 0, no input or
// sounds pending, records cleared. Services already created keep working; a
// window held open keeps its size, fullscreen and what its events said.
void Reset();

// ---- Clock -----------------------------------------------------------------
// Virtual (default): time moves only by AdvanceClock/SetClockUsec, so a run
// repeats exactly. Real: time follows the monotonic clock from the switch on.
enum class ClockMode { Virtual, Real };
void SetClockMode(ClockMode p_eMode);
void AdvanceClock(uint64_t p_uiUsec);
void SetClockUsec(uint64_t p_uiUsec);  // virtual clock only
uint64_t ClockUsec();                  // platform time, 64 bits

// ---- Input -------------------------------------------------------------
// Button bits are those of ButtonMPI.h (kButtonUp ...). Injected events wait
// until DispatchEvents, which delivers them in injection order.
void InjectButtonDown(uint32_t p_uiButton);
void InjectButtonUp(uint32_t p_uiButton);
void InjectTouchDown(int p_iX, int p_iY);
void InjectTouchMove(int p_iX, int p_iY);
void InjectTouchUp(int p_iX, int p_iY);
// One accelerometer sample (integer axes), delivered in injection order.
void InjectAccelerometer(int p_iX, int p_iY, int p_iZ);
// Button bit of a name: up, down, left, right, a, b, home, hint, pause,
// lshoulder, rshoulder. False for an unknown name.
bool ButtonFromName(const std::string& p_sName, uint32_t& p_uiButton);

// Once per frame, before the app's Update: reads the window's events (window
// mode: arrow keys are the d-pad, Z or Enter is A, X or Backspace is B,
// Escape or Home is home, P pause, H hint, Q and W the left and right
// shoulders, the left mouse button touches the screen point under it;
// gamepads by their standard mapping: d-pad and left stick the d-pad, A, B,
// the shoulders, Start pause, Back home, Y hint; F11 and Alt+Enter switch
// fullscreen), delivers the pending button and touch events to the
// registered listeners, then the completions of sounds whose length has
// passed and the capture's samples. In a window every dispatch also sends
// one accelerometer sample: a device held upright, tilted by Up and Down or
// the left stick.
void DispatchEvents();
// Typed text, for an app that asks a name. While text input is on, a
// window's letter keys type (their characters come from TakeTypedText) and
// no longer press the device's buttons (Z is not A, X not B); Enter,
// Backspace, the arrows and Escape stay buttons. Off by default.
void SetTextInput(bool p_bOn);
bool TextInputOn();
// Text typed since the last call, UTF-8: the window's keyboard while text
// input is on, and the text an input script injects.
std::string TakeTypedText();
void InjectText(const std::string& p_sText);
// Window mode: switches the open window to fullscreen or back, as F11 does;
// without a window it is what the next window opens with.
void SetWindowFullscreen(bool p_bFullscreen);
// Window mode: the window's close button was pressed.
bool CloseRequested();
// Window mode: the window is minimised, hidden or out of focus, when the
// device would sleep. False headless.
bool WindowAsleep();
// Window mode: ends the app's frame and shows the frame it drew, scaled into
// the window by GL, when its picture may differ from the one shown (a frame
// that repeats the calls of the settled frames before it is neither drawn
// nor shown). Nothing headless.
void PresentFrame();
// Window mode: the window shows the picture the app's frames draw, and they
// have repeated the same calls long enough that their draws are dropped: a
// frame more would show nothing new. True without a window.
bool WindowPictureSettled();
// Waits up to p_iMs milliseconds for an event of the window (a key, a
// button, the pointer, a gamepad, a change of the window, its close),
// without taking it, or for one of the caller's descriptors to be readable
// (at most kWaitFds), or a signal: true when a window event is there, false
// when the time is up or the caller has something to look at. Without a
// window it waits on the descriptors alone.
const int kWaitFds = 8;
bool WaitForWindowEvent(int p_iMs, const int* p_aFds = nullptr, int p_iFdCount = 0);
// Sleeps until p_tUntil (at once when it has passed), watching the caller's
// descriptors (at most kWaitFds) and, in window mode, the display's
// connection meanwhile, taking nothing from them: bit i of the result is set
// when p_aFds[i] became readable (or hung up) before the time. The next
// DispatchEvents after a sleep that heard nothing on the connection, made no
// request to the display since the last look at the window's events and has
// none queued, takes the window's events without asking the display (SDL's
// look at the connection costs several system calls a frame); it looks all
// the same at least every kQuietDispatches dispatches, with a gamepad open
// at each (SDL reads gamepads by polling), and after each frame shown.
const int kQuietDispatches = 30;
uint32_t SleepUntil(std::chrono::steady_clock::time_point p_tUntil, const int* p_aFds = nullptr, int p_iFdCount = 0);
// Window mode: the frame about to be drawn is drawn whatever the frames
// before it did, so that its picture can be read back. Nothing headless.
void DrawThisFrame();
// Window mode: the frames ended since the window opened, those whose draws
// reached the picture and those shown, and the pixels of the screen taken to
// the window for them (a frame shown whole: all of them) (kept once the
// window closed).
struct WindowFrameStats {
    uint64_t uiFrames = 0;
    uint64_t uiDrawn = 0;
    uint64_t uiShown = 0;
    uint64_t uiPixelsShown = 0;
};
WindowFrameStats GetWindowFrameStats();

// ---- Frame read-back -----------------------------------------------------
// The current frame of the screen's GL surface, RGBA, top row first. Works
// after the app's eglSwapBuffers (the surface's content is preserved). False
// without a live GL configuration, and in a window after a frame that was not
// drawn though it differed (DrawThisFrame before it draws it).
bool ReadFramePixels(std::vector<uint8_t>& p_vRGBA, int& p_iWidth, int& p_iHeight);
// Whether the last frame differed from the picture the window holds and could
// not be drawn (ReadFramePixels then has no picture of it).
bool FramePictureStale();

// Headless only: with drawing off, the app's GL context is made current on a
// 1x1 stand-in surface and its draw calls (glDrawArrays, glDrawElements) are
// dropped, so a frame costs only its own code; every other GL call still
// runs, and the screen's surface keeps its last drawn frame. Turn it back on
// before a frame whose picture is read back. No effect in a window or without
// a GL configuration.
void SetDrawing(bool p_bDraw);
// Drawing is off and the frame's draw calls are being dropped.
bool DrawsDropped();

// ---- App manager records ---------------------------------------------------
int PopAppCount();
// The app closed itself with PopAppOnError: it could not run.
bool PoppedOnError();
struct PushedApp {
    std::string sPath;
    std::string sParams;
};
const std::vector<PushedApp>& PushedApps();
bool InactivityEnabled();  // true until the app switches it off

// ---- Audio -------------------------------------------------------------
// Capture: from now on the mix of the sounds started while capturing (volume,
// pan and pauses applied) is written to a 16-bit stereo WAV file at 44100 Hz
// as the clock advances. False when the file cannot be created.
bool StartAudioCapture(const std::string& p_sWavPath);
// Writes what is due up to the current clock, completes the header and closes
// the file. False when writing failed.
bool StopAudioCapture();
// Sound out loud: from now on the same mix is played through the machine's
// sound output (SDL2's audio; SDL_AUDIODRIVER picks the driver), 16-bit
// stereo at 44100 Hz, scaled by p_iVolume (0 to 100). On the real clock the
// output's thread pulls the mix as it plays (sounds start at its next
// buffer, and the capture holds what it pulled); on the virtual clock the
// mix follows the clock, and handing over a frame's samples waits for the
// output to take them.
// False, with the reason in p_rError, when no device can be opened; the
// sounds are then only timed, as without an output.
bool StartAudioOutput(int p_iVolume, std::string& p_rError);
// Plays out what is due up to the current clock and closes the device.
void StopAudioOutput();
// Measured on the open output: for each sound started, the time from its
// start (the wall clock at StartAudio) to its first sample handed to the
// device, and the device's buffer, which the sample waits behind at most.
struct AudioOutputStats {
    int iDeviceFrames = 0;  // the device's buffer, in frames at 44100 Hz
    uint64_t uiStarts = 0;  // sounds whose first sample was handed over
    double dMeanMs = 0;
    double dMaxMs = 0;
    uint64_t uiUnderruns = 0;  // device requests that found too few samples
};
AudioOutputStats GetAudioOutputStats();
int ActiveVoiceCount();
// The device sleeps (the host suspends the app) or wakes. Asleep, every sound
// pauses where it is, so the output and the capture are silent and no sound
// ends; awake, each goes on from where it was (those the game paused stay
// paused). A window shows that the game is paused.
void SetAsleep(bool p_bAsleep);
bool Asleep();
// Length in microseconds of a WAV or Ogg Vorbis file; -1 when unreadable.
int64_t SoundLengthUsec(const std::string& p_sPath);

// ---- Atomic file writing -------------------------------------------------
// Makes the next fcloseAtomic fail at the given step (once), as a full disk or
// a power cut would: the previous file must then be left as it was.
enum class AtomicFault { Off, Flush, Sync, Rename };
void InjectAtomicFault(AtomicFault p_eFault);
// Whether fcloseAtomic syncs the file and its directory to the disk (the
// default). Only a fuzz target turns this off, to run thousands of writes a
// second: the temporary file, its checks and the rename stay as they are, and
// an injected Sync fault still fails the write. The game never turns it off.
void SetSyncWrites(bool p_bSync);
// Removes the temporary files that writes cut short (by a kill or a power
// cut) left in p_sDir and the folders below it, as the device does when an
// app starts: nothing is being written then, so every one is stale. Returns
// how many were removed.
int RemoveStaleTemporaries(const std::string& p_sDir);

// ---- Player profile, milestones, exit code ------------------------------
// Writes the player's profile file with the grade (254 and 255 the pre-school
// grades), keeping its badges; RemoveProfile leaves the player without one.
bool WriteProfile(int p_iPlayerID, int p_iGrade);
bool RemoveProfile(int p_iPlayerID);
// Gives a player without a profile one, with the grade left unknown (the
// platform then reports grade 0); a profile already there is kept as it is.
// The guest (player 3) never has one: false for it.
bool EnsureProfile(int p_iPlayerID);
bool HasProfile(int p_iPlayerID);

// ---- Stamps of the activity log and the profile's badges -----------------
// Each record of the activity log is stamped with the date, time and UTC
// offset it was written at and the session id of the run; a badge added to
// the profile with the date. Platform (the default): the platform clock read
// as UTC time since 1970-01-01, so that a run on a pinned clock stamps the
// same every time. System: the machine's own date, time and offset.
enum class StampClock { Platform, System };
void SetStampClock(StampClock p_eClock);
// Starts the session of a run of the app: its id is the platform clock in
// milliseconds now, the value the app reads for its own session id as it
// starts. Without it the first stamped record starts one.
void BeginSession();
uint32_t SessionID();
// Records a milestone as beaten by the player (as if in another title).
bool AddBeatenMilestone(int p_iPlayerID, const std::string& p_sName);
// The app manager's exit code, read by the app when it closes (default 0).
void SetExitCode(uint8_t p_uCode);
// ---- Boot-time kernel ------------------------------------------------------
bool PowerDownRequested();

}  // namespace standin
