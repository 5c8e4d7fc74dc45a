/*
 * Answers questions about the running state by comparing its id, and asks an installed function
 * pointer for the flight stage, so this code needs no knowledge of the flight state's own class.
 */
#include "shell/FlightStage.h"

#include "GLO_StateManager.h"
#include "data/GameTypes.h"
#include "shell/ZOQBaseState.h"

namespace zoq {

FlightStageReader g_pfnFlightStageReader = nullptr;

bool IsFlightState(const ZOQBaseState* p_pState)
{
    return p_pState != nullptr && p_pState->m_eStateID == STATE_FLIGHT;
}

bool IsBexilAirborne(const ZOQBaseState* p_pState)
{
    // The state test comes first, so the reader is called only with a flight state.
    if (!IsFlightState(p_pState) || g_pfnFlightStageReader == nullptr) return false;
    return g_pfnFlightStageReader(p_pState) == FS_FLIGHT;
}

ZOQBaseState* CurrentState()
{
    // Every state the game registers derives from ZOQBaseState.
    return static_cast<ZOQBaseState*>(dravik::StateManager::m_pCurrentState);
}

}  // namespace zoq
