#ifndef GAME_STATENAMES_H
#define GAME_STATENAMES_H

#include "shell/ZOQBaseState.h"

// The states' registered names and their hashes. Any state may include this
// to name another; only the table of creators includes the states themselves.
namespace zoq {

// State names by StateNames value, with a null entry after the last.
extern const char* const s_StateNames[STATE_COUNT + 1];

// ZUL::StringToHash(name, 0) of a state's name.
unsigned StateHash(StateNames p_eState);

}  // namespace zoq

#endif
