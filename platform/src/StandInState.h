#pragma once
// Shared state of the platform stand-in: settings, clock, the event bus and
// the hooks between services. Internal to the platform library.
#include <cstdint>
#include <string>
#include <vector>
#include "StandIn.h"
#include "PlayerRecords.h"
#include "EventListener.h"
#include "AccelerometerMPI.h"

namespace Quendrix {
namespace Tavu {
class TavuOpenGLConfig;
}
}  // namespace Quendrix

namespace standin {
namespace detail {

struct Settings {
    int iWidth = 480;
    int iHeight = 272;
    DisplayMode eDisplay = DisplayMode::Headless;
    int iWindowScale = 0;  // window mode: 0 fits the desktop
    // The window's size out of fullscreen and its fullscreen: asked for when
    // it opens (0x0: by the scale), as last shown once it closed.
    int iWindowW = 0;
    int iWindowH = 0;
    bool bFullscreen = false;
    bool bWindowShown = false;    // a window was open since the last reset
    bool bFittedPicture = false;  // the picture fills the window, smoothed
    std::string sTitlePath = "./";
    std::string sPlayerRoot = "./players/";
    std::string sPackageID = "zoq";
    std::string sTutorialPath = "./tutorials/";
    int iPlayer = 0;
    std::string sLocale = "en_US";
    bool bCheats = false;
    bool bAccelerometer = true;
    bool bDebugEcho = true;
    bool bDebugCapture = false;
    bool bSyncWrites = true;
    StampClock eStampClock = StampClock::Platform;
    bool bSessionStarted = false;
    uint32_t uSession = 0;
    bool bTextInput = false;  // letter keys type rather than press buttons
    std::string sTyped;       // typed text not yet taken
};

Settings& Config();
std::vector<std::string>& DebugLines();

// Platform clock in microseconds.
uint64_t Now();
// The date and time to stamp a record or badge with now (StampClock).
Stamp StampNow();
// The clock follows the wall clock (ClockMode::Real).
bool ClockIsReal();

// Event bus shared by the button and event services. Listeners are called in
// registration order; a listener registers once however often it is added.
void RegisterListener(const Quendrix::Tavu::IEventListener* p_pListener);
void UnregisterListener(const Quendrix::Tavu::IEventListener* p_pListener);
void Broadcast(const Quendrix::Tavu::IEventMessage& p_msg);
// Called by the listener's destructor: no service may call it afterwards.
void ForgetListener(const Quendrix::Tavu::IEventListener* p_pListener);

// The latest accelerometer sample, as delivered.
Quendrix::Tavu::tAccelerometerData LatestAccelerometerSample();

// Buttons down now, as delivered.
uint32_t ButtonsDown();

// Hooks of the audio service.
void AudioDispatch();
void AudioForgetListener(const Quendrix::Tavu::IEventListener* p_pListener);
void AudioReset();
// The mix starts with the first of the capture and the sound output, and ends
// with the last (AudioMixEnd mixes what is due first).
void AudioMixBegin();
void AudioMixEnd();
// Bytes of decoded sounds the mixer keeps.
size_t AudioDecodedBytes();
// The device's sleep: every sound paused, or going on.
void AudioSleep(bool p_bAsleep);
bool AudioAsleep();
// Mixes what is due up to the current clock; while the device pulls the mix,
// writes what it pulled to the capture file instead.
void AudioMixCatchUp();
// The device pulls the mix (the real clock): from now on the output's thread
// calls AudioMixPull for each buffer, with the output locked, and the game
// thread takes that lock to change the voices. Off again, the mix follows
// the clock from where the device left it.
void AudioMixSetPull(bool p_bPull);
// The next p_uFrames of the mix into p_pOut (16-bit stereo), on the output's
// thread; the capture gets the same frames.
void AudioMixPull(int16_t* p_pOut, size_t p_uFrames);

// Hooks of the sound output: the mix's frames (16-bit stereo from mix frame
// p_uiFirst), and the mix frame at which a sound starts (for its latency).
bool AudioOutputIsOpen();
void AudioOutputPush(uint64_t p_uiFirst, const int16_t* p_pFrames, size_t p_uFrames);
void AudioOutputNoteStart(uint64_t p_uiMixFrame);
// The output's lock, held by its thread while it pulls; nothing while no
// device is open.
void AudioOutputLock();
void AudioOutputUnlock();
// A sound's first sample went into a pulled buffer p_dMs after its start.
void AudioOutputNoteFirstSample(double p_dMs);

// Hooks of the GL configuration.
void SetLiveConfig(Quendrix::Tavu::TavuOpenGLConfig* p_pConfig);
// An EGL display got from the GL library: EGL keeps it, and what hangs from
// it, for the life of the process (eglTerminate does not free it), in a list
// of the vendor's library, which the dispatching library unloads at exit,
// before the sanitizer's leak check looks. The platform keeps the handle too,
// so the display is still known for what it is then.
void KeepEglDisplay(void* p_pDisplay);
Quendrix::Tavu::TavuOpenGLConfig* LiveConfig();
void PumpWindowEvents();
void ShowWindowAsleep(bool p_bAsleep);
bool WindowCloseRequested();
void ResetWindowState();
bool SdlWindowOpen();  // the window is open (in use or held)

// Debug output of the stand-in itself (signature 0, always written).
void Log(const char* p_szFormat, ...) __attribute__((format(printf, 1, 2)));
// A line for the person at the desk (a choice the platform made for them),
// on stderr however quiet the debug output is, after the program's name.
void Notice(const char* p_szFormat, ...) __attribute__((format(printf, 1, 2)));
void WriteDebugLine(const char* p_szText);
// Whether a debug line goes anywhere (echo or capture on): with both off, a
// line need not be formatted at all.
bool DebugLineWanted();

void ResetAppManager();
void ResetBootSafe();

}  // namespace detail
}  // namespace standin
