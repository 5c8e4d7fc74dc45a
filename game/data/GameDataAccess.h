#ifndef GAME_GAMEDATAACCESS_H
#define GAME_GAMEDATAACCESS_H

// The running game's data and the calls on it that the states and the flight
// world share. Each is safe without game data (before start-up, in tests).
#include "data/GameData.h"

namespace zoq {

inline GameData* GD()
{
    return GameData::m_pInstance;
}

inline bool VoicePlaying()
{
    return GD() != nullptr && GD()->IsVoicePlaying();
}

// The screen mode; 1 (the handheld's own screen) without game data.
inline int ScreenMode()
{
    return GD() != nullptr ? GD()->m_iScreenMode : 1;
}

// Plays a sound effect by id at once, on the effects' rotation.
inline void PlaySFX(const char* p_szID)
{
    if (GD() != nullptr) GD()->PlaySFXByID(p_szID, true, false, -1, true);
}

}  // namespace zoq

#endif
