#ifndef ZOQHOST_PLAYERS_PLAYERSNOTICE_H
#define ZOQHOST_PLAYERS_PLAYERSNOTICE_H

#include "PlayersScreens.h"

namespace zoqhost {

// A small window of the app manager's own with a line for the person and an
// OK button, drawn with the title's font: it closes itself on a button or a
// touch of the screen.
Quendrix::Tavu::CAppInterface* MakeNoticeApp(const std::string& p_sText);

}  // namespace zoqhost

#endif
