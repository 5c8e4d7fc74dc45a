#ifndef ZOQHOST_HOSTOPTIONS_H
#define ZOQHOST_HOSTOPTIONS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zoqhost {

class ReportJob;

// Everything the command line can set. Defaults are the values used when the
// option is absent.
struct Options {
    std::string m_sModule;                        // the app module to load (required)
    std::string m_sTitleDir = "./";               // the title's directory, ends in '/'
    std::string m_sPlayerDataDir = "./players/";  // root of the players' data, ends in '/'
    uint32_t m_uPlayer = 1;                       // current player id
    std::string m_sPlayerName;                    // --player NAME: the player of that name, made when missing
    bool m_bPlayerGiven = false;                  // --player given: no players' screen
    bool m_bChoosePlayer = false;                 // the players' screen comes first (a window's default)
    int m_iWidth = 480;                           // screen mode
    int m_iHeight = 272;
    uint32_t m_uFrames = 0;   // 0: run until the app pops itself
    uint32_t m_uStepNum = 1;  // fixed time step in seconds, as a fraction
    uint32_t m_uStepDen = 60;
    bool m_bRealTime = false;                // clock follows the wall clock (implied by a window)
    bool m_bVirtualTime = false;             // --virtual-time: the step's clock even in a window
    bool m_bClockPinned = false;             // --clock-start given: the clock starts at m_uClockStartMs
    uint32_t m_uClockStartMs = 0;            // the platform clock at Enter, in milliseconds, when pinned
    bool m_bWindow = false;                  // a desktop window shows the frames
    uint32_t m_uScale = 0;                   // window size as a multiple of the screen, 0 to fit
    bool m_bPlayerDataGiven = false;         // --player-data given: a window keeps it
    std::string m_sScript;                   // input script file, empty for none
    std::vector<uint32_t> m_vScreenshots;    // frames to save as PNG, sorted, unique
    std::string m_sScreenshotDir = "./";     // where screenshots go, ends in '/'
    bool m_bDrawShotsOnly = false;           // headless: draw only the frames saved as screenshots
    std::string m_sAudioCapture;             // WAV file for the mix of all sounds, empty for none
    std::string m_sFrameLog;                 // window: a line a frame, what the window drew and showed; empty for none
    bool m_bAudio = false;                   // sound out loud also headless (a window has it unless muted)
    bool m_bMute = false;                    // no sound out loud, in a window either
    uint32_t m_uVolume = 100;                // volume of the sound out loud, 0 to 100
    bool m_bCheats = false;                  // the platform reports developer cheats enabled
    bool m_bAccelerometer = true;            // the device has an accelerometer
    int m_iGrade = -1;                       // profile grade to write, -1 to keep the profile as it is
    bool m_bNoProfile = false;               // remove the player's profile
    uint32_t m_uExitCode = 0;                // the app manager's exit code at the close
    std::vector<std::string> m_vMilestones;  // milestones the player beat elsewhere
    bool m_bReport = false;                  // --report: write the progress report instead of running
    std::string m_sReportFile;               // where the report goes; empty for the desktop's place
    // At the desk.
    bool m_bVolumeGiven = false;  // --volume given: it replaces the remembered volume
    bool m_bSmooth = false;       // window: the picture fills the window, smoothed
    bool m_bVerbose = false;      // window: the game's debug lines on the terminal, not in the log
    bool m_bLauncher = false;     // started by the zoq launcher: --help describes it
    // Not options: how the window was left last time, and where the game's
    // debug lines go (empty: the terminal).
    int m_iWindowWidth = 0;
    int m_iWindowHeight = 0;
    bool m_bFullscreen = false;
    std::string m_sDebugLog;
    // What the grown-ups' corner calls to start writing and opening the
    // report (null with the reason when it cannot); empty when this program
    // cannot.
    std::function<std::unique_ptr<ReportJob>(std::string&)> m_fOpenReport;
};

enum class ParseResult {
    Run,   // options are good: run the module
    Help,  // --help was given: print the usage and stop
    Error  // a bad option: the error text says what is wrong
};

// Parses argv[1..argc-1]. Accepts "--name value" and "--name=value"; a single
// argument that is not an option names the module. A window plays at the
// step's pace (real time unless --virtual-time); a window, and any run the
// zoq launcher starts (--launcher), keeps the players' data where a desktop
// keeps it (DesktopPlayerDataDir) unless --player-data says.
// --report takes the next argument as its file unless that is an option or a
// module (ending in ".so"); it reads the desk's players' data unless
// --player-data says, and needs no module.
ParseResult ParseOptions(int p_iArgc, const char* const* p_aArgv, Options& p_rOptions, std::string& p_rError);

// Whether the run plays its sounds out loud: in a window unless muted,
// headless only when asked.
bool WantsSoundOut(const Options& p_rOptions);

// The platform clock at Enter, in microseconds: the pinned value, else one
// taken from the wall clock, so that runs differ as launches on the device do.
uint64_t ClockStartUsec(const Options& p_rOptions);

// Where a desktop keeps the players' data: $XDG_DATA_HOME/zoq/players/, or
// $HOME/.local/share/zoq/players/ when that is unset or not absolute (as the
// XDG base directory rules say); "./players/" without a home.
std::string DesktopPlayerDataDir();
// Whether DesktopPlayerDataDir has no home to go to.
bool DesktopHasNoHome();
// Whether the run keeps its players where the desktop does: in a window or
// started by the launcher, without --player-data.
bool UsesDesktopPlayers(const Options& p_rOptions);

// The text printed by --help.
const char* UsageText();
// The text printed by --help for the zoq launcher (--launcher): its name, its
// options and its defaults, the module and title as the options give them.
std::string LauncherUsageText(const Options& p_rOptions);

// Parses a whole decimal number of at most 9 digits; false on anything else.
bool ParseCount(const std::string& p_sText, uint32_t& p_rValue);

}  // namespace zoqhost

#endif
