#include "StateTable.h"

#include "PlaceholderState.h"
#include "frontend/MainMenuState.h"
#include "frontend/MapState.h"
#include "frontend/NISState.h"
#include "frontend/PlayMenuState.h"
#include "flight/FlightState.h"
#include "minigames/apple_orchard/AppleOrchardState.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "minigames/word_problem/WordProblemState.h"
#include "ZUL_Hash.h"

namespace zoq {

const char* const s_StateNames[STATE_COUNT + 1] = {
    "basestate",         "teststate",        "bexilselectstate",
    "flightstate",       "voteststate",      "accelerometercalibrationstate",
    "nisstate",          "mainmenustate",    "micromodsstate",
    "badgesstate",       "mapstate",         "preflightstate",
    "appleorchardstate", "wordproblemstate", "spinnerstate",
    "shopstate",         "cheatmenustate",   "pfxstate",
    "options",           "credits",          nullptr};

// States without their own class yet are placeholders.
const dravik::StateCreator s_StateCreators[STATE_COUNT] = {
    nullptr,
    &PlaceholderState::Create<STATE_TEST>,
    &PlayMenuState::Create,
    &FlightState::Create,
    &PlaceholderState::Create<STATE_VO_TEST>,
    &PlaceholderState::Create<STATE_ACCEL_CALIBRATION>,
    &NISState::Create,
    &MainMenuState::Create,
    &PlaceholderState::Create<STATE_MICROMODS>,
    &PlaceholderState::Create<STATE_BADGES>,
    &MapState::Create,
    &PreFlightState::Create,
    &AppleOrchardState::Create,
    &WordProblemState::Create,
    &PlaceholderState::Create<STATE_SPINNER>,
    &PlaceholderState::Create<STATE_SHOP>,
    &PlaceholderState::Create<STATE_CHEAT_MENU>,
    &PlaceholderState::Create<STATE_PFX>,
    &PlaceholderState::Create<STATE_OPTIONS>,
    &PlaceholderState::Create<STATE_CREDITS>,
};

unsigned StateHash(StateNames p_eState)
{
    return ZUL::StringToHash(s_StateNames[p_eState], 0);
}

}  // namespace zoq
