#ifndef ZOQHOST_PLAYERS_PLAYERSGLYPHS_H
#define ZOQHOST_PLAYERS_PLAYERSGLYPHS_H

// Which characters the title's font draws: the letters a player's name may
// hold, on the players' screen and on the command line alike.

#include "PlayersNames.h"

#include <string>

namespace gfx {
class Font;
}

namespace zoqhost {

// The font the players' screen writes with.
extern const char kPlayersFontName[];

// Whether the font draws the character: a code it lacks is measured by its
// first glyph, the blank's.
bool FontDraws(gfx::Font* p_pFont, uint32_t p_uCode);

// The characters the font of the title at p_sTitleDir draws, read without a
// screen (the title's archive and texts opened and closed again): what a
// name given on the command line may hold. Empty when the font cannot be read.
CanDrawFunction ReadTitleGlyphs(const std::string& p_sTitleDir);

}  // namespace zoqhost

#endif
