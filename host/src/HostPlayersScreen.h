#ifndef ZOQHOST_HOSTPLAYERSSCREEN_H
#define ZOQHOST_HOSTPLAYERSSCREEN_H

// The players' screen is the app manager's own app, run through the same app
// interface before the game: it draws with the engine (host/players/), so it
// lives in a library of its own and the host is handed a maker of it, as it
// is handed the report's runner.

#include "AppInterface.h"
#include "HostNames.h"
#include "HostOptions.h"

#include <functional>
#include <string>

namespace zoqhost {

// What the players' screen tells the host, and what it may ask of it.
struct PlayersChoice {
    int m_iPlayer = 0;  // the player chosen (3 the guest); 0: nobody, the game does not start
    int m_iVolume = 100;
    bool m_bFullscreen = false;
    // Writes the progress report and opens it in the browser; false with the
    // reason when it cannot.
    std::function<bool(std::string&)> m_fOpenReport;
};

// Makes the players' screen for a run; null when this program has none.
using PlayersAppMaker = Quendrix::Tavu::CAppInterface* (*)(const Options& p_rOptions, PlayersChoice& p_rChoice);

// Reads which characters the font of the title at the folder draws (the
// letters a name given on the command line may hold); an empty function when
// it cannot be read. Null when this program cannot read fonts.
using TitleGlyphsReader = CanDrawFunction (*)(const std::string& p_sTitleDir);

}  // namespace zoqhost

#endif
