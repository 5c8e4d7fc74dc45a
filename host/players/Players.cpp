// What the host's run calls of the players' feature (Players.h): who plays
// and the second start, on the players' files and screens of this folder.
#include "Players.h"

#include "HostFrameLoop.h"
#include "HostRun.h"
#include "PlayersFolder.h"
#include "PlayersNames.h"
#include "PlayersScreens.h"
#include "PlayersSecondStart.h"
#include "StandIn.h"

#include <functional>

namespace zoqhost {

namespace {

using Quendrix::Tavu::CAppInterface;

// --player NAME: the player of that name (trimmed, whatever its case), made
// (with --grade when given) when nobody has it, under the screen's rule for
// names: letters the title's font draws. The exit status, the line said.
int PlayerByName(PlayersFolder& p_rFolder, Options& p_rOptions, TitleGlyphsReader p_pGlyphs, std::ostream& p_rErr)
{
    const std::string& name = p_rOptions.m_sPlayerName;
    int id = p_rFolder.FindByName(name);
    std::string error;
    if (id == 0) {
        CanDrawFunction canDraw = p_pGlyphs ? p_pGlyphs(p_rOptions.m_sTitleDir) : CanDrawFunction();
        if (!canDraw) canDraw = DrawsPrintableAscii;
        const std::string fault = NameFault(name, canDraw);
        if (!fault.empty()) {
            p_rErr << "zoqhost: --player: the name '" << name << "' " << fault << "\n";
            return kExitUsage;
        }
        p_rFolder.SetCanDraw(canDraw);
        const int picture = (p_rFolder.NextId() - 1) % kPictureCount;
        if (!p_rFolder.Create(name, picture, p_rOptions.m_iGrade, id, error)) {
            p_rErr << "zoqhost: --player: cannot make the player " << name << " (" << error << ")\n";
            return kExitPlatform;
        }
        // Made with its grade: the profile is whole as it is.
        p_rOptions.m_iGrade = -1;
    }
    p_rOptions.m_uPlayer = static_cast<uint32_t>(id);
    if (!p_rFolder.MarkPlayed(id, error)) p_rErr << "zoqhost: " << error << "\n";
    return kExitOk;
}

// --player ID: a player whose folder is there, or the guest. Nothing makes a
// player without a name: a new one is made by name.
int PlayerById(const PlayersFolder& p_rFolder, const Options& p_rOptions, std::ostream& p_rErr)
{
    const int id = static_cast<int>(p_rOptions.m_uPlayer);
    if (id == kGuestPlayer || p_rFolder.Exists(id)) return kExitOk;
    p_rErr << "zoqhost: --player: there is no player " << id << " in '" << p_rOptions.m_sPlayerDataDir
           << "' (a new player is made by name: --player NAME)\n";
    return kExitUsage;
}

// One of the app manager's own screens: the device set up for it, its app
// made then and driven to its end, a still picture waiting for input.
// p_fEnded reads how the run ended before the app goes. Its engine is the
// host's own copy and is gone, whole, with its app's Exit; its GL goes with
// its context, so a game after it starts on GL's default state.
int RunOwnScreen(const Options& p_rOptions, const InputScript& p_rScript, std::ostream& p_rErr,
                 FrameListener* p_pListener, bool p_bGameFollows, const std::function<CAppInterface*()>& p_fMake,
                 const std::function<void(const FrameLoop&)>& p_fEnded)
{
    ConfigureDevice(p_rOptions);
    std::unique_ptr<CAppInterface> app(p_fMake());
    FrameLoop loop(p_rOptions, p_rScript, *app, p_rErr, 0, p_bGameFollows);
    loop.SetListener(p_pListener);
    loop.SetStillApp(dynamic_cast<const StillApp*>(app.get()));
    const int status = loop.Run();
    if (p_fEnded) p_fEnded(loop);
    return status;
}

}  // namespace

bool ReadPlayerOption(const std::string& p_sOption, const std::string& p_sValue, Options& p_rOptions,
                      std::string& p_rError)
{
    // Digits are an id (and "-" before digits no id at all); anything
    // else, and all of --player-name, is a player's name.
    p_rOptions.m_bPlayerGiven = true;
    const std::string value = TrimName(p_sValue);
    const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    const bool negative =
        value.size() > 1 && value[0] == '-' && value.find_first_not_of("0123456789", 1) == std::string::npos;
    if (p_sOption == "--player" && (digits || negative)) {
        uint32_t id = 0;
        if (!digits || !ParseCount(value, id) || id < 1 || id > static_cast<uint32_t>(kMaxId)) {
            p_rError = p_sOption + ": '" + p_sValue + "' is no player's id (a whole number from 1 to " +
                       std::to_string(kMaxId) + ")";
            return false;
        }
        p_rOptions.m_uPlayer = id;
        p_rOptions.m_sPlayerName.clear();
        return true;
    }
    const std::string fault = NameFault(p_sValue, nullptr);
    if (!fault.empty()) {
        p_rError = p_sOption + ": '" + p_sValue + "' is not a player's name (it " + fault + ")";
        return false;
    }
    p_rOptions.m_sPlayerName = value;
    return true;
}

int TakeNamedPlayer(Options& p_rOptions, const PlayersScreens* p_pScreens, std::ostream& p_rErr)
{
    PlayersFolder folder(p_rOptions.m_sPlayerDataDir);
    folder.RemoveUnfinished();
    if (!p_rOptions.m_bPlayerGiven) return kExitOk;
    if (p_rOptions.m_sPlayerName.empty()) return PlayerById(folder, p_rOptions, p_rErr);
    return PlayerByName(folder, p_rOptions, p_pScreens != nullptr ? p_pScreens->m_pGlyphs : nullptr, p_rErr);
}

std::unique_ptr<FrameListener> ListenForSecondStarts(const Options& p_rOptions)
{
    std::unique_ptr<RaiseListener> listener(new RaiseListener);
    if (p_rOptions.m_bWindow) listener->Listen(p_rOptions.m_sPlayerDataDir);
    return std::unique_ptr<FrameListener>(listener.release());
}

int RunPlayersScreen(Options& p_rOptions, const InputScript& p_rScript, std::ostream& p_rOut, std::ostream& p_rErr,
                     const PlayersScreens* p_pScreens, FrameListener* p_pListener, uint32_t& p_rFrames)
{
    if (p_pScreens == nullptr || p_pScreens->m_pPlayers == nullptr) {
        p_rErr << "zoqhost: this program has no players' screen; give --player\n";
        return kExitUsage;
    }
    PlayersChoice choice;
    choice.m_iVolume = static_cast<int>(p_rOptions.m_uVolume);
    choice.m_bFullscreen = p_rOptions.m_bFullscreen;
    choice.m_fOpenReport = p_rOptions.m_fOpenReport;
    const int status = RunOwnScreen(
        p_rOptions, p_rScript, p_rErr, p_pListener, true, [&] { return p_pScreens->m_pPlayers(p_rOptions, choice); },
        [&](const FrameLoop& p_rLoop) {
            p_rFrames = p_rLoop.FramesRun();
            if (p_rLoop.HowItEnded() != FrameLoop::End::Popped || choice.m_iPlayer == 0) {
                ReportEnd(p_rLoop, p_rOut);
                choice.m_iPlayer = 0;
            }
        });
    p_rOptions.m_uPlayer = static_cast<uint32_t>(choice.m_iPlayer);
    if (choice.m_iVolume != static_cast<int>(p_rOptions.m_uVolume)) {
        p_rOptions.m_uVolume = static_cast<uint32_t>(choice.m_iVolume);
        p_rOptions.m_bVolumeGiven = true;
    }
    // The game goes on in the window as the screen left it.
    int width = 0, height = 0;
    bool fullscreen = false;
    if (standin::GetWindowPlacement(width, height, fullscreen)) {
        p_rOptions.m_iWindowWidth = width;
        p_rOptions.m_iWindowHeight = height;
        p_rOptions.m_bFullscreen = fullscreen;
    }
    return status;
}

void ShowTheRunningGame(const Options& p_rOptions, const PlayersScreens* p_pScreens, std::ostream& p_rErr)
{
    if (AskToRaise(p_rOptions.m_sPlayerDataDir, 1000) == RaiseAnswer::Raised || !p_rOptions.m_bWindow ||
        p_pScreens == nullptr || p_pScreens->m_pNotice == nullptr)
        return;
    // The notice is the screen's size, in a window of its own.
    Options options = p_rOptions;
    options.m_uScale = 1;
    options.m_iWindowWidth = options.m_iWindowHeight = 0;
    options.m_bFullscreen = false;
    options.m_uFrames = 0;
    options.m_vScreenshots.clear();
    const InputScript none;
    EndSignals signals;
    RunOwnScreen(
        options, none, p_rErr, nullptr, false,
        [&] { return p_pScreens->m_pNotice("Sky Sums is already open. Only one game can play at a time."); }, nullptr);
}

}  // namespace zoqhost
