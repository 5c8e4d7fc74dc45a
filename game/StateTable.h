#ifndef GAME_STATETABLE_H
#define GAME_STATETABLE_H

#include "GLO_StateManager.h"
#include "ZOQBaseState.h"

namespace zoq {

// State names by StateNames value, with a null entry after the last.
extern const char* const s_StateNames[STATE_COUNT + 1];

// The factory of each registered state, by StateNames value (index 0 unused).
extern const dravik::StateCreator s_StateCreators[STATE_COUNT];

// ZUL::StringToHash(name, 0) of a state's name.
unsigned StateHash(StateNames p_eState);

}  // namespace zoq

#endif
