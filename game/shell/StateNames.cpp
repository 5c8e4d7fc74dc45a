/*
 * Keeps the state names in one table and hashes them on request.
 */
#include "shell/StateNames.h"

#include "ZUL_Hash.h"

namespace zoq {

// The order must match both StateNames and s_StateCreators: entry 18, "options", belongs to
// STATE_OPTIONS.
const char* const s_StateNames[STATE_COUNT + 1] = {
    "basestate",         "teststate",        "bexilselectstate",
    "flightstate",       "voteststate",      "accelerometercalibrationstate",
    "nisstate",          "mainmenustate",    "micromodsstate",
    "badgesstate",       "mapstate",         "preflightstate",
    "appleorchardstate", "wordproblemstate", "spinnerstate",
    "shopstate",         "cheatmenustate",   "pfxstate",
    "options",           "credits",          nullptr};

unsigned StateHash(StateNames p_eState)
{
    // The index is not checked: it must be below STATE_COUNT, whose entry is the null end mark.
    return ZUL::StringToHash(s_StateNames[p_eState], 0);
}

}  // namespace zoq
