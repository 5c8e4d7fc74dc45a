#ifndef GAME_FLIGHTSTAGE_H
#define GAME_FLIGHTSTAGE_H

namespace zoq {

class ZOQBaseState;

// Reads the stage of a flight state; the flight game installs it.
typedef int (*FlightStageReader)(const ZOQBaseState* p_pFlightState);
extern FlightStageReader g_pfnFlightStageReader;

// Whether the state is the flight state.
bool IsFlightState(const ZOQBaseState* p_pState);
// True while the bexil of a flight state is in the air. Any other state, or a
// flight state whose stage cannot be read, counts as not flying.
bool IsBexilAirborne(const ZOQBaseState* p_pState);
// The state now running, or null before the first one.
ZOQBaseState* CurrentState();

}  // namespace zoq

#endif
