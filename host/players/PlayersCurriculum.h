#ifndef ZOQHOST_PLAYERS_PLAYERSCURRICULUM_H
#define ZOQHOST_PLAYERS_PLAYERSCURRICULUM_H

// What a change of a child's grade does to each math minigame, read from the
// title's curriculum ("curriculum/CurriculumInitXML.CIF", from the title's
// archive or folder, through the engine's XML reader) as the game reads it:
// a list starts again from the new grade's first level unless its
// "ResetSublevelForBASEGradeChange" says True="1" is not so; the element
// counts only after the list's "Levels", which sets it back, and a list given
// twice is read in the order of the file. A minigame whose list has no
// levels is left out (the game cannot play it).

#include "PlayersFlow.h"

#include <vector>

namespace zoqhost {

// The title must be open (its archive and texts loaded, as the players'
// screen has them); the minigames are named by the title's texts. Empty when
// the curriculum cannot be read.
std::vector<GradeChangeRule> ReadGradeChangeRules();

}  // namespace zoqhost

#endif
