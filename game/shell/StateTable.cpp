#include "shell/StateTable.h"

#include "flight/FlightState.h"
#include "frontend/AccelerometerCalibrationState.h"
#include "frontend/BadgesState.h"
#include "frontend/CheatMenuState.h"
#include "frontend/CreditsState.h"
#include "frontend/MainMenuState.h"
#include "frontend/MapState.h"
#include "frontend/MicroModsState.h"
#include "frontend/NISState.h"
#include "frontend/OptionsState.h"
#include "frontend/PFXState.h"
#include "frontend/PlayMenuState.h"
#include "frontend/ShopState.h"
#include "frontend/TestState.h"
#include "frontend/VOTestState.h"
#include "minigames/apple_orchard/AppleOrchardState.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "minigames/spinner_race/RacingState.h"
#include "minigames/word_problem/WordProblemState.h"

namespace zoq {

// The class of each state, in the order of s_StateNames.
const dravik::StateCreator s_StateCreators[STATE_COUNT] = {
    nullptr,
    &TestState::Create,
    &PlayMenuState::Create,
    &FlightState::Create,
    &VOTestState::Create,
    &AccelerometerCalibrationState::Create,
    &NISState::Create,
    &MainMenuState::Create,
    &MicroModsState::Create,
    &BadgesState::Create,
    &MapState::Create,
    &PreFlightState::Create,
    &AppleOrchardState::Create,
    &WordProblemState::Create,
    &RacingState::Create,
    &ShopState::Create,
    &CheatMenuState::Create,
    &PFXState::Create,
    &OptionsState::Create,
    &CreditsState::Create,
};

}  // namespace zoq
