#pragma once
// The choices of the flight's intro, tutorials and hint button that depend
// only on the flight's situation: which picture and line a tilt or stall
// step shows, what the hint button does, and the intro's voice line.
#include "data/GameTypes.h"

namespace zoq {

// The activity-log record of a hint that replays a flight tutorial.
const int kFlightHintRecord = 48;

// What the hint button does in the flight.
enum FlightHintAction {
    HINT_NOTHING = 0,
    HINT_TAKE_OFF_TUTORIAL,  // FlightTutorial 0
    HINT_TILT_TUTORIAL,      // FlightTutorial 2
    HINT_STALL_TUTORIAL,     // FlightTutorial 3
    HINT_VOICE               // a spoken hint instead of a tutorial
};

// The hint button: in the launch stage the take-off tutorial; in flight,
// outside the launch run, the stall tutorial for a stalled player, a spoken
// hint in the first flight, else the tilt tutorial; nothing elsewhere.
FlightHintAction ChooseFlightHint(FlightStage p_eStage, bool p_bLaunchRun, bool p_bStalled, bool p_bFirstFlight);
// Whether the action logs the hint record.
inline bool HintLogsRecord(FlightHintAction p_eAction)
{
    return p_eAction == HINT_TAKE_OFF_TUTORIAL || p_eAction == HINT_TILT_TUTORIAL || p_eAction == HINT_STALL_TUTORIAL;
}

// The tutorial picture of a tilt or stall step: the d-pad, or with the
// accelerometer on a tilted device ("tablet" on screen modes 1 and 2,
// "handheld" on mode 0).
const char* TutorialPicture(bool p_bRight, bool p_bAccelerometer, int p_iScreenMode);

// The intro's voice line of a journey, and the variation that follows (0 and
// 1 alternate; anything else starts again at 0).
void FlightIntroLine(char* p_szOut, int p_iSize, int p_iJourney, int p_iAssetTheme, int p_iVariation);
int NextIntroVariation(int p_iVariation);

}  // namespace zoq
