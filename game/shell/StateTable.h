#ifndef GAME_STATETABLE_H
#define GAME_STATETABLE_H

#include "GLO_StateManager.h"
#include "shell/StateNames.h"

namespace zoq {

// The factory of each registered state, by StateNames value (index 0 unused).
extern const dravik::StateCreator s_StateCreators[STATE_COUNT];

}  // namespace zoq

#endif
