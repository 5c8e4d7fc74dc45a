#ifndef ZOQHOST_PLAYERS_PLAYERSNAMES_H
#define ZOQHOST_PLAYERS_PLAYERSNAMES_H

// A player's name, one rule wherever a name is given (the players' screen,
// the grown-ups' corner and the command line): blanks at both ends do not
// count, a name has 1 to 20 characters, no control character, and only
// letters the title's font can draw; two names are the same when they are
// the same trimmed and without regard to case (" Noah" is "noah").

#include <cstdint>
#include <functional>
#include <string>

namespace zoqhost {

// Whether the title's font draws a character (a code point).
using CanDrawFunction = std::function<bool(uint32_t)>;

// What a font that cannot be read is taken to draw: the printable ASCII
// characters, the least a title's font has.
bool DrawsPrintableAscii(uint32_t p_uCode);

// The name without the blanks (spaces, tabs and the other space characters)
// at both ends.
std::string TrimName(const std::string& p_sName);

// The form two names are compared in: trimmed, letters in small case.
std::string NameKey(const std::string& p_sName);

// Why p_sName cannot be a player's name, after "The name " ("is empty",
// "is only blanks", "has a letter the game cannot write (U+00EB)"...);
// empty when it can. The name is trimmed first; a null p_fCanDraw lets any
// character through that is not a control character.
std::string NameFault(const std::string& p_sName, const CanDrawFunction& p_fCanDraw);

}  // namespace zoqhost

#endif
