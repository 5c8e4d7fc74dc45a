// What the race's source files share: the game data and the voice channel.
#pragma once

#include "data/GameData.h"
#include "math/MATH_Fixed.h"

namespace zoq {
namespace race {

const math::Fixed kHalf = math::Fixed::FromRaw(0x8000);
// The race's number among the minigames.
const int kMinigame = 1;

inline GameData* GD()
{
    return GameData::m_pInstance;
}

inline int Journey()
{
    GameData* gd = GD();
    return gd != nullptr ? gd->m_iThemeID : 1;
}

inline bool VoicePlaying()
{
    GameData* gd = GD();
    return gd != nullptr && gd->IsVoicePlaying();
}

}  // namespace race
}  // namespace zoq
