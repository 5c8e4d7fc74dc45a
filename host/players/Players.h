#ifndef ZOQHOST_PLAYERS_PLAYERS_H
#define ZOQHOST_PLAYERS_PLAYERS_H

// The players' feature as the host's run meets it, and all of it that the
// run meets: who plays (a child or the guest named on the command line, or
// the one chosen on the players' screen, "Who is playing?", with a new
// player's steps and the grown-ups' corner behind it) and the second start
// on the players' folder of a running game. What lies behind it (the
// players' files and names, the gate, the screens' flow, layout and drawing)
// is in this folder; its README.md tells where.

#include "HostOptions.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace zoqhost {

class FrameListener;
class InputScript;
struct PlayersScreens;

// The guest: plays with nothing kept (no folder, profile, saves or records).
const int kGuestPlayer = 3;

// The one name a family reads for a player's school grade, on the players'
// screens (a new player's grade page, the grown-ups' corner, "Change the
// grade") and in the progress report alike: "Early pre-school" (the
// platform's 254), "Pre-school" (255), "Kindergarten" (0), "Grade 1" to
// "Grade 8"; "Not set" for a profile that gives none (kNoGrade), and
// "Unknown grade" for a value off that list.
const int kNoGrade = -1;
const char* GradeName(int p_iGrade);

// Whether a name in the players' folder is one of the folder's own, no
// player's and nothing a person put there: the record, the removed players'
// folder, and the temporaries of a new player and of the record's write.
bool IsOwnEntry(const std::string& p_sName);

// The progress report being written and opened in the browser by a program
// beside the screen, which goes on meanwhile. Destroyed before the program
// ends, it stops it.
class ReportJob {
public:
    enum class State { Running, Written, Failed };
    virtual ~ReportJob() = default;
    // How it stands, at once or, with p_bWait, at its end (an end signal
    // stops it); Failed with the reason in p_rError.
    virtual State Poll(bool p_bWait, std::string& p_rError) = 0;
};

// The screens drawn with the engine, from the library that draws them; a
// program that does not link it has none and passes null for them.
const PlayersScreens* DrawnPlayersScreens();

// --player and --player-name: digits given to --player are a player's id;
// anything else, and all of --player-name, a name under the names' rule (the
// title's font is asked when the run starts). False with the reason.
bool ReadPlayerOption(const std::string& p_sOption, const std::string& p_sValue, Options& p_rOptions,
                      std::string& p_rError);

// Once the run holds the players' folder: the new players' folders that a
// kill left half made go, then the player the options name is taken (by id:
// its folder is there, or it is the guest; by name: made, with --grade,
// when nobody has it). The exit status, with its line on p_rErr.
int TakeNamedPlayer(Options& p_rOptions, const PlayersScreens* p_pScreens, std::ostream& p_rErr);

// What answers a second start on the players' folder between frames: in a
// window it brings the window to the front.
std::unique_ptr<FrameListener> ListenForSecondStarts(const Options& p_rOptions);

// The players' screen, before the game, in this process (and in a window,
// in the window the game then draws in): it ends with the player chosen in
// p_rOptions (0 when the person left without one), the window's volume and
// fullscreen as the corner left them, and the frames it ran. The exit
// status.
int RunPlayersScreen(Options& p_rOptions, const InputScript& p_rScript, std::ostream& p_rOut, std::ostream& p_rErr,
                     const PlayersScreens* p_pScreens, FrameListener* p_pListener, uint32_t& p_rFrames);

// A second start on the players' folder of a running game: the running one
// brings its window to the front; where it cannot (it has no window, or no
// answer comes), a window run says so in a small window of its own until the
// person closes it.
void ShowTheRunningGame(const Options& p_rOptions, const PlayersScreens* p_pScreens, std::ostream& p_rErr);

}  // namespace zoqhost

#endif
