#ifndef ZOQHOST_PLAYERS_PLAYERSAPP_H
#define ZOQHOST_PLAYERS_PLAYERSAPP_H

#include "PlayersScreens.h"

namespace zoqhost {

// The players' screen ("Who is playing?") for this run: the host drives it
// through the app interface and reads the choice when it pops itself.
Quendrix::Tavu::CAppInterface* MakePlayersApp(const Options& p_rOptions, PlayersChoice& p_rChoice);

}  // namespace zoqhost

#endif
