#include "HostRun.h"

#include "HostDesk.h"
#include "HostFrameLoop.h"
#include "HostModule.h"
#include "Players.h"
#include "StandIn.h"

#include <sys/stat.h>

#include <cerrno>

#include <exception>
#include <memory>
#include <iostream>

namespace zoqhost {

uint64_t FrameTimeUsec(uint32_t p_uFrame, uint32_t p_uStepNum, uint32_t p_uStepDen)
{
    if (p_uFrame == 0 || p_uStepDen == 0) return 0;
    unsigned __int128 usec = static_cast<unsigned __int128>(p_uFrame - 1) * p_uStepNum * 1000000u;
    return static_cast<uint64_t>(usec / p_uStepDen);
}

namespace {

const char* SignalName(int p_iSignal)
{
    switch (p_iSignal) {
        case SIGINT:
            return "SIGINT (Ctrl+C)";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "SIGTERM";
    }
}

bool IsDirectory(const std::string& p_sPath)
{
    struct stat info;
    return stat(p_sPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Directories the options name that must exist before the run, so a typo is
// reported at once rather than as a missing file deep inside the app or at
// the screenshot frame.
bool CheckDirectories(const Options& p_rOptions, std::string& p_rError)
{
    if (!IsDirectory(p_rOptions.m_sTitleDir)) {
        p_rError = "--title: '" + p_rOptions.m_sTitleDir + "' is not a directory";
        return false;
    }
    if (!p_rOptions.m_vScreenshots.empty() && !IsDirectory(p_rOptions.m_sScreenshotDir)) {
        p_rError = "--screenshot-dir: '" + p_rOptions.m_sScreenshotDir + "' is not a directory";
        return false;
    }
    return true;
}

// The players' root is made now: a file in its place (or in the place of a
// folder above it), or a place where no folder can be made, would fail every
// save of the run. Like a display that cannot be reached, it is something
// the computer cannot give the game, not a fault of the command line.
bool MakePlayersFolder(const Options& p_rOptions, std::string& p_rError)
{
    const std::string players = (UsesDesktopPlayers(p_rOptions) ? "the players' folder '" : "--player-data: '") +
                                p_rOptions.m_sPlayerDataDir + "'";
    struct stat info;
    if (stat(p_rOptions.m_sPlayerDataDir.c_str(), &info) == 0 ? !S_ISDIR(info.st_mode) : errno == ENOTDIR) {
        p_rError = players + " is not a directory";
        return false;
    }
    std::string reason;
    if (!MakeDirectories(p_rOptions.m_sPlayerDataDir, reason)) {
        p_rError = players + " cannot be made (" + reason + "): nothing could be saved";
        return false;
    }
    return true;
}

// A window opens as the person left it (size, fullscreen, volume) unless the
// options say otherwise, and the game's debug lines go to a log file unless
// --verbose. Returns the settings file's path, empty without a home.
std::string StartDesk(Options& p_rOptions, std::ostream& p_rErr)
{
    const std::string config = DesktopConfigDir();
    const std::string settings = config.empty() ? "" : config + "settings.txt";
    DeskSettings desk;
    std::string error;
    if (!settings.empty() && !ReadDeskSettings(settings, desk, error))
        p_rErr << "zoqhost: " << settings << ": " << error << "; the window's kept settings are ignored\n";
    p_rOptions.m_iWindowWidth = desk.m_iWidth;
    p_rOptions.m_iWindowHeight = desk.m_iHeight;
    p_rOptions.m_bFullscreen = desk.m_bFullscreen;
    if (!p_rOptions.m_bVolumeGiven && desk.m_iVolume >= 0) p_rOptions.m_uVolume = static_cast<uint32_t>(desk.m_iVolume);
    const std::string state = DesktopStateDir();
    if (!p_rOptions.m_bVerbose && !state.empty()) {
        p_rOptions.m_sDebugLog = state + "zoq.log";
        if (!MakeDirectories(state, error)) p_rOptions.m_sDebugLog.clear();
    }
    // Without a home the line about the players' folder says enough: the
    // debug lines are then not kept, without a second line.
    if (!p_rOptions.m_bVerbose && !state.empty() && p_rOptions.m_sDebugLog.empty())
        p_rErr << "zoqhost: no folder for the log (" << state << ": " << error
               << "): the game's debug lines are not kept (--verbose shows them)\n";
    return settings;
}

// Keeps how the window was left for the next run.
void EndDesk(const Options& p_rOptions, const std::string& p_sSettings, std::ostream& p_rErr)
{
    standin::SetDebugLogFile("");
    DeskSettings desk;
    if (p_sSettings.empty() || !standin::GetWindowPlacement(desk.m_iWidth, desk.m_iHeight, desk.m_bFullscreen)) return;
    desk.m_iVolume = static_cast<int>(p_rOptions.m_uVolume);
    std::string error;
    const std::string dir = p_sSettings.substr(0, p_sSettings.find_last_of('/') + 1);
    if (!MakeDirectories(dir, error) || !WriteDeskSettings(p_sSettings, desk))
        p_rErr << "zoqhost: cannot keep the window's settings in " << p_sSettings << "\n";
}

// The whole program after the options are read.
int RunWithOptions(const Options& p_rOptions, std::ostream& p_rOut, std::ostream& p_rErr,
                   const PlayersScreens* p_pScreens)
{
    std::string error;
    if (!CheckDirectories(p_rOptions, error)) {
        p_rErr << "zoqhost: " << error << "\n";
        return kExitUsage;
    }
    if (!MakePlayersFolder(p_rOptions, error)) {
        p_rErr << "zoqhost: " << error << "\n";
        return kExitPlatform;
    }
    InputScript script;
    if (!p_rOptions.m_sScript.empty() &&
        !script.LoadFile(p_rOptions.m_sScript, p_rOptions.m_iWidth, p_rOptions.m_iHeight, error)) {
        p_rErr << "zoqhost: " << error << "\n";
        return kExitUsage;
    }
    if (p_rOptions.m_uFrames == 0 && !p_rOptions.m_bWindow && !script.Events().empty() &&
        script.Events().back().m_eKind == EventKind::Suspend) {
        p_rErr << "zoqhost: " << p_rOptions.m_sScript << ":" << script.Events().back().m_uLine
               << ": the app stays suspended, so it can never pop itself; resume it or give --frames\n";
        return kExitUsage;
    }
    if (p_rOptions.m_bWindow && !standin::CanOpenWindow(error)) {
        // One line that says both ways to play without a display.
        p_rErr << "zoqhost: --window: " << error
               << "; with no display, run it under xvfb-run -a (a virtual display) or headless (--headless)\n";
        return kExitPlatform;
    }
    if (UsesDesktopPlayers(p_rOptions) && DesktopHasNoHome())
        p_rErr << "zoqhost: neither HOME nor XDG_DATA_HOME is set: the players' data go to ./players/ of this folder\n";
    // A second run on the same players would remove the first one's
    // unfinished writes and overwrite its saves.
    PlayersFolderHold hold;
    switch (hold.Take(p_rOptions.m_sPlayerDataDir, error)) {
        case PlayersFolderHold::Result::Held:
            break;
        case PlayersFolderHold::Result::Busy:
            p_rErr << "zoqhost: the player is already playing: another zoqhost uses '" << p_rOptions.m_sPlayerDataDir
                   << "'; this one ends\n";
            p_rErr.flush();
            ShowTheRunningGame(p_rOptions, p_pScreens, p_rErr);
            return kExitBusy;
        case PlayersFolderHold::Result::Failed:
            p_rErr << "zoqhost: the players' folder '" << p_rOptions.m_sPlayerDataDir << "' cannot be held (" << error
                   << ")\n";
            return kExitPlatform;
    }
    Options options = p_rOptions;
    const int chosen = TakeNamedPlayer(options, p_pScreens, p_rErr);
    if (chosen != kExitOk) return chosen;
    const std::string settings = options.m_bWindow ? StartDesk(options, p_rErr) : "";
    // A second start brings this one's window forward.
    const std::unique_ptr<FrameListener> secondStarts = ListenForSecondStarts(options);
    // One window from the first screen to the last, and the end signals for
    // all of them: a signal at the players' screen starts no game.
    standin::HoldWindow(true);
    EndSignals signals;
    uint32_t framesBefore = 0;
    int result = kExitOk;
    if (options.m_bChoosePlayer)
        result = RunPlayersScreen(options, script, p_rOut, p_rErr, p_pScreens, secondStarts.get(), framesBefore);
    if (result == kExitOk && options.m_uPlayer != 0 && !EndSignals::Received())
        result = RunModule(options, script, p_rOut, p_rErr, framesBefore, secondStarts.get());
    standin::HoldWindow(false);
    if (options.m_bWindow) EndDesk(options, settings, p_rErr);
    return result;
}

}  // namespace

void ReportEnd(const FrameLoop& p_rLoop, std::ostream& p_rOut)
{
    static const char* const s_aHow[] = {"the last frame ran", "the app popped itself", "the window was closed",
                                         "stopped on an error", "ended by "};
    p_rOut << "zoqhost: " << p_rLoop.FramesRun() << " frame(s); " << s_aHow[static_cast<int>(p_rLoop.HowItEnded())];
    if (p_rLoop.HowItEnded() == FrameLoop::End::Signalled) p_rOut << SignalName(EndSignals::Received());
    // A window draws and shows only the frames whose picture may change.
    if (standin::GetDisplayMode() == standin::DisplayMode::Window) {
        const standin::WindowFrameStats stats = standin::GetWindowFrameStats();
        p_rOut << "; the window drew " << stats.uiDrawn << " and showed " << stats.uiShown;
    }
    // A still screen waits for input rather than running its frames.
    if (p_rLoop.FramesWaited() > 0) p_rOut << "; " << p_rLoop.FramesWaited() << " waited out on a still picture";
    p_rOut << std::endl;
}

void ConfigureDevice(const Options& p_rOptions)
{
    standin::Reset();
    standin::SetScreenSize(p_rOptions.m_iWidth, p_rOptions.m_iHeight);
    standin::SetDisplayMode(p_rOptions.m_bWindow ? standin::DisplayMode::Window : standin::DisplayMode::Headless);
    standin::SetWindowScale(static_cast<int>(p_rOptions.m_uScale));
    standin::SetWindowPlacement(p_rOptions.m_iWindowWidth, p_rOptions.m_iWindowHeight, p_rOptions.m_bFullscreen);
    standin::SetFittedPicture(p_rOptions.m_bSmooth);
    // In a window the terminal stays quiet: the game's debug lines go to the
    // log, or nowhere when it cannot be written, unless --verbose.
    if (p_rOptions.m_bWindow && !p_rOptions.m_bVerbose &&
        (p_rOptions.m_sDebugLog.empty() || !standin::SetDebugLogFile(p_rOptions.m_sDebugLog))) {
        if (!p_rOptions.m_sDebugLog.empty())
            std::cerr << "zoqhost: cannot write the log " << p_rOptions.m_sDebugLog
                      << ": the game's debug lines are not kept (--verbose shows them)\n";
        standin::SetDebugEcho(false);
    }
    standin::SetTitlePath(p_rOptions.m_sTitleDir);
    standin::SetPlayerDataRoot(p_rOptions.m_sPlayerDataDir);
    standin::SetCurrentPlayer(static_cast<int>(p_rOptions.m_uPlayer));
    standin::SetCheatsEnabled(p_rOptions.m_bCheats);
    standin::SetAccelerometerPresent(p_rOptions.m_bAccelerometer);
    // The clock starts where the option pins it or from the wall clock, in
    // both modes: on the device it runs on between launches.
    standin::SetClockUsec(ClockStartUsec(p_rOptions));
    standin::SetClockMode(p_rOptions.m_bRealTime ? standin::ClockMode::Real : standin::ClockMode::Virtual);
    standin::SetExitCode(static_cast<uint8_t>(p_rOptions.m_uExitCode));
    // A pinned clock stamps the activity log with itself, so the run repeats
    // exactly; otherwise the records carry the machine's date and time.
    standin::SetStampClock(p_rOptions.m_bClockPinned ? standin::StampClock::Platform : standin::StampClock::System);
}

void ConfigurePlatform(const Options& p_rOptions)
{
    ConfigureDevice(p_rOptions);
    const int player = static_cast<int>(p_rOptions.m_uPlayer);
    // A run that was killed may have left a write cut short: its temporary
    // file is removed before the app starts, so they never pile up.
    standin::RemoveStaleTemporaries(p_rOptions.m_sPlayerDataDir + std::to_string(player));
    if (player == kGuestPlayer && (p_rOptions.m_iGrade >= 0 || !p_rOptions.m_vMilestones.empty()))
        std::cerr << "zoqhost: the guest (player 3) keeps nothing: --grade and --milestone are not kept\n";
    if (p_rOptions.m_bNoProfile)
        standin::RemoveProfile(player);
    else if (p_rOptions.m_iGrade >= 0 && player != kGuestPlayer && !standin::WriteProfile(player, p_rOptions.m_iGrade))
        std::cerr << "zoqhost: cannot write the profile of player " << player << "\n";
    // At a desk a player has a profile from the first run, as on the device,
    // so the title's and activities' records are written; its grade is left
    // unknown unless --grade gives it. The guest never has one.
    else if (p_rOptions.m_bWindow && p_rOptions.m_iGrade < 0 && player != kGuestPlayer &&
             !standin::EnsureProfile(player))
        std::cerr << "zoqhost: cannot write the profile of player " << player << "\n";
    for (const std::string& name : p_rOptions.m_vMilestones)
        if (player != kGuestPlayer && !standin::AddBeatenMilestone(player, name))
            std::cerr << "zoqhost: cannot record the milestone " << name << "\n";
}

int RunModule(const Options& p_rOptions, const InputScript& p_rScript, std::ostream& p_rOut, std::ostream& p_rErr,
              uint32_t p_uFramesBefore, FrameListener* p_pListener)
{
    ConfigurePlatform(p_rOptions);
    AppModule module;
    std::string error;
    if (!module.Load(p_rOptions.m_sModule, error)) {
        p_rErr << "zoqhost: " << error << "\n";
        return kExitModule;
    }
    if (!p_rOptions.m_sAudioCapture.empty() && !standin::StartAudioCapture(p_rOptions.m_sAudioCapture)) {
        p_rErr << "zoqhost: cannot create the audio capture file '" << p_rOptions.m_sAudioCapture << "'\n";
        return kExitPlatform;
    }
    std::string soundError;
    if (WantsSoundOut(p_rOptions) && !standin::StartAudioOutput(static_cast<int>(p_rOptions.m_uVolume), soundError))
        p_rErr << "zoqhost: no sound device can be opened (" << soundError << "); the game runs silent\n";
    int result = kExitOk;
    {
        boost::shared_ptr<Quendrix::Tavu::CAppInterface> app = module.CreateApp();
        if (!app) {
            p_rErr << "zoqhost: CreateApp of '" << p_rOptions.m_sModule << "' returned no app\n";
            result = kExitModule;
        } else {
            FrameLoop loop(p_rOptions, p_rScript, *app, p_rErr, p_uFramesBefore);
            loop.SetListener(p_pListener);
            result = loop.Run();
            ReportEnd(loop, p_rOut);
            if (standin::PoppedOnError() && result == kExitOk) {
                p_rErr << "zoqhost: the app could not run and closed itself (its log above says why)\n";
                result = kExitApp;
            }
        }
        // The app's code lives in the module: release it before unloading.
    }
    module.Unload();
    standin::StopAudioOutput();
    if (!p_rOptions.m_sAudioCapture.empty() && !standin::StopAudioCapture()) {
        p_rErr << "zoqhost: writing the audio capture file '" << p_rOptions.m_sAudioCapture << "' failed\n";
        if (result == kExitOk) result = kExitPlatform;
    }
    return result;
}

int HostMain(int p_iArgc, const char* const* p_aArgv, std::ostream& p_rOut, std::ostream& p_rErr,
             ReportRunner p_pReport, ReportOpener p_pOpenReport, const PlayersScreens* p_pScreens)
{
    Options options;
    std::string error;
    switch (ParseOptions(p_iArgc, p_aArgv, options, error)) {
        case ParseResult::Help:
            if (options.m_bLauncher)
                p_rOut << LauncherUsageText(options);
            else
                p_rOut << UsageText();
            return kExitOk;
        case ParseResult::Error:
            p_rErr << "zoqhost: " << error << "\n";
            return kExitUsage;
        case ParseResult::Run:
            break;
    }
    if (options.m_bReport) {
        if (p_pReport == nullptr) {
            p_rErr << "zoqhost: --report: this program cannot write reports\n";
            return kExitUsage;
        }
        return p_pReport(options, p_rOut, p_rErr);
    }
    // A module may throw although ours never do; the host still ends with a
    // message rather than an abort.
    try {
        if (p_pOpenReport != nullptr)
            options.m_fOpenReport = [p_pOpenReport, &options](std::string& p_rError) {
                return p_pOpenReport(options, p_rError);
            };
        return RunWithOptions(options, p_rOut, p_rErr, p_pScreens);
    } catch (const std::exception& e) {
        p_rErr << "zoqhost: stopped by an exception: " << e.what() << "\n";
    } catch (...) {
        p_rErr << "zoqhost: stopped by an exception\n";
    }
    return kExitPlatform;
}

}  // namespace zoqhost
