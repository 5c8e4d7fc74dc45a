/*
 * Ties each state's number to its name and to the function that creates it. The two tables are
 * parallel, so a state added, removed or moved in one needs the same change in the other and in
 * the enumeration that indexes them. Names and classes can differ: index 14 is "spinnerstate" but
 * creates RacingState. Index 0, "basestate", has no creator.
 */
#include "StateTable.h"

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
#include "ZUL_Hash.h"

namespace zoq {

// The extra entry is a null that ends the list, so the names can be walked without the count.
const char* const s_StateNames[STATE_COUNT + 1] = {
    "basestate",         "teststate",        "bexilselectstate",
    "flightstate",       "voteststate",      "accelerometercalibrationstate",
    "nisstate",          "mainmenustate",    "micromodsstate",
    "badgesstate",       "mapstate",         "preflightstate",
    "appleorchardstate", "wordproblemstate", "spinnerstate",
    "shopstate",         "cheatmenustate",   "pfxstate",
    "options",           "credits",          nullptr};

// The class of each state, in the order of the names above.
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

// Hashes with the same second argument, 0, as RequestStateChange, so a state asked for by name
// gives the same number. The index must be below STATE_COUNT, since the entry there is null.
unsigned StateHash(StateNames p_eState)
{
    return ZUL::StringToHash(s_StateNames[p_eState], 0);
}

}  // namespace zoq
