#ifndef ZOQHOST_PLAYERS_PLAYERSSCREENS_H
#define ZOQHOST_PLAYERS_PLAYERSSCREENS_H

// The players' screens are the app manager's own apps, run through the same
// app interface before the game (Players.cpp runs them): they draw with the
// engine, so they live in a library of their own (zoqhost_players), which
// hands the run its makers of them (DrawnPlayersScreens), as the program
// hands it the report's runner.

#include "AppInterface.h"
#include "HostOptions.h"
#include "Players.h"
#include "PlayersNames.h"

#include <functional>
#include <memory>
#include <string>

namespace zoqhost {

// What the players' screen tells the host, and what it may ask of it.
struct PlayersChoice {
    int m_iPlayer = 0;  // the player chosen (3 the guest); 0: nobody, the game does not start
    int m_iVolume = 100;
    bool m_bFullscreen = false;
    // Starts writing the progress report and opening it in the browser; null
    // with the reason when it cannot.
    std::function<std::unique_ptr<ReportJob>(std::string&)> m_fOpenReport;
};

// Makes the players' screen for a run.
using PlayersAppMaker = Quendrix::Tavu::CAppInterface* (*)(const Options& p_rOptions, PlayersChoice& p_rChoice);
// Makes a small notice with a line for the person, closed by any button.
using NoticeAppMaker = Quendrix::Tavu::CAppInterface* (*)(const std::string& p_sText);

// Reads which characters the font of the title at the folder draws (the
// letters a name given on the command line may hold); an empty function when
// it cannot be read.
using TitleGlyphsReader = CanDrawFunction (*)(const std::string& p_sTitleDir);

// The drawn screens a program has: each null where it has none.
struct PlayersScreens {
    PlayersAppMaker m_pPlayers = nullptr;
    NoticeAppMaker m_pNotice = nullptr;
    TitleGlyphsReader m_pGlyphs = nullptr;
};

}  // namespace zoqhost

#endif
