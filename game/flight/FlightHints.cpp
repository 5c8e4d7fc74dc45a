/*
 * Pure choices that depend on their arguments alone: no game data is read and no state is kept, so
 * the caller stores the journey, stage and intro variation and passes them in.
 */
#include "flight/FlightHints.h"

#include "ZUL_String.h"

namespace zoq {

FlightHintAction ChooseFlightHint(FlightStage p_eStage, bool p_bLaunchRun, bool p_bStalled, bool p_bFirstFlight)
{
    if (p_eStage == FS_LAUNCH) return HINT_TAKE_OFF_TUTORIAL;
    if (p_eStage != FS_FLIGHT || p_bLaunchRun) return HINT_NOTHING;
    if (p_bStalled) return HINT_STALL_TUTORIAL;
    return p_bFirstFlight ? HINT_VOICE : HINT_TILT_TUTORIAL;
}

const char* TutorialPicture(bool p_bRight, bool p_bAccelerometer, int p_iScreenMode)
{
    if (!p_bAccelerometer) return p_bRight ? "dpad_right" : "dpad_left";
    if (p_iScreenMode == 0) return p_bRight ? "accel_tilt_right_handheld" : "accel_tilt_left_handheld";
    return p_bRight ? "accel_tilt_right_tablet" : "accel_tilt_left_tablet";
}

void FlightIntroLine(char* p_szOut, int p_iSize, int p_iJourney, int p_iAssetTheme, int p_iVariation)
{
    // The variation counts from 0 and the line id from 1: journey 2, theme 3, variation 0 gives
    // MG_FLIGHT_CHAR_INTRO_J2_3_1.
    str::print(p_szOut, static_cast<unsigned>(p_iSize), "MG_FLIGHT_CHAR_INTRO_J%d_%d_%d", p_iJourney, p_iAssetTheme,
               p_iVariation + 1);
}

int NextIntroVariation(int p_iVariation)
{
    return p_iVariation == 0 ? 1 : 0;
}

}  // namespace zoq
