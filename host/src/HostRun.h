#ifndef ZOQHOST_HOSTRUN_H
#define ZOQHOST_HOSTRUN_H

#include "HostOptions.h"
#include "HostScript.h"
#include "Players.h"

#include <ostream>

namespace zoqhost {

// Exit status of the host program.
enum ExitCode {
    kExitOk = 0,        // the app ran and exited
    kExitUsage = 2,     // bad option or value, or an input script that cannot be read
    kExitModule = 3,    // module missing, unloadable, without CreateApp or without an app
    kExitPlatform = 4,  // what the run needs cannot be had: a display, the players' folder, a file written
    kExitApp = 5,       // the app could not run and closed itself on an error
    kExitBusy = 6       // the players' folder is in use by another run
};

// Platform time of a frame on the virtual clock: frame 1 runs at 0, each
// later frame one step later, computed from the frame number so no rounding
// error builds up.
uint64_t FrameTimeUsec(uint32_t p_uFrame, uint32_t p_uStepNum, uint32_t p_uStepDen);

// Sets the stand-in up from the options (screen, display, clock, paths, player).
void ConfigurePlatform(const Options& p_rOptions);
// The same without the player: what the players' screen runs on.
void ConfigureDevice(const Options& p_rOptions);

// The line on how an app's run ended: its frames, how it ended and, in a
// window, the frames drawn and shown.
class FrameLoop;
void ReportEnd(const FrameLoop& p_rLoop, std::ostream& p_rOut);

// Loads the module and drives its app through Enter, the frames and Exit,
// applying the script's events, then unloads it. A line on how the run ended
// goes to p_rOut, messages to p_rErr.
// p_uFramesBefore: the frames the players' screen ran before it; p_pListener
// answers a second start between frames. The end signals are the caller's.
int RunModule(const Options& p_rOptions, const InputScript& p_rScript, std::ostream& p_rOut, std::ostream& p_rErr,
              uint32_t p_uFramesBefore = 0, FrameListener* p_pListener = nullptr);

// What --report runs: the progress report lives in a library of its own (it
// reads the players' files through the engine's and the game's readers), so
// programs without it pass null.
using ReportRunner = int (*)(const Options& p_rOptions, std::ostream& p_rOut, std::ostream& p_rErr);

// What the grown-ups' corner runs to write the report and open it, beside
// the screen: the report under way, or null with the reason when it cannot
// start.
using ReportOpener = std::unique_ptr<ReportJob> (*)(const Options& p_rOptions, std::string& p_rError);

// The whole program: options, script, the players' screen when asked, the
// run, or the report. --help goes to p_rOut. p_pScreens: the players' drawn
// screens (DrawnPlayersScreens), null in a program without them.
int HostMain(int p_iArgc, const char* const* p_aArgv, std::ostream& p_rOut, std::ostream& p_rErr,
             ReportRunner p_pReport = nullptr, ReportOpener p_pOpenReport = nullptr,
             const PlayersScreens* p_pScreens = nullptr);

}  // namespace zoqhost

#endif
