#ifndef ZOQHOST_PLAYERS_PLAYERSSCREENS_H
#define ZOQHOST_PLAYERS_PLAYERSSCREENS_H

// The players' screen is the app manager's own app, run through the same app
// interface before the game: it draws with the engine (host/players/), so it
// lives in a library of its own and the host is handed a maker of it, as it
// is handed the report's runner.

#include "AppInterface.h"
#include "PlayersNames.h"
#include "HostOptions.h"

#include <functional>
#include <memory>
#include <string>

namespace zoqhost {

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

// What the players' screen tells the host, and what it may ask of it.
struct PlayersChoice {
    int m_iPlayer = 0;  // the player chosen (3 the guest); 0: nobody, the game does not start
    int m_iVolume = 100;
    bool m_bFullscreen = false;
    // Starts writing the progress report and opening it in the browser; null
    // with the reason when it cannot.
    std::function<std::unique_ptr<ReportJob>(std::string&)> m_fOpenReport;
};

// Makes the players' screen for a run; null when this program has none.
using PlayersAppMaker = Quendrix::Tavu::CAppInterface* (*)(const Options& p_rOptions, PlayersChoice& p_rChoice);
// Makes a small notice with a line for the person, closed by any button.
using NoticeAppMaker = Quendrix::Tavu::CAppInterface* (*)(const std::string& p_sText);

// Reads which characters the font of the title at the folder draws (the
// letters a name given on the command line may hold); an empty function when
// it cannot be read. Null when this program cannot read fonts.
using TitleGlyphsReader = CanDrawFunction (*)(const std::string& p_sTitleDir);

}  // namespace zoqhost

#endif
