// What the race's source files share: the game data's calls, the journey and
// the ground line.
#pragma once

#include "data/GameDataAccess.h"
#include "math/MATH_Fixed.h"

namespace zoq {
namespace race {

const math::Fixed kHalf = math::Fixed::FromRaw(0x8000);
// The race's number among the minigames.
const int kMinigame = 1;

// The boost's sound effect.
const char* const kBoostSfx = "MG_RACE_SFX_BOOST2";

inline int Journey()
{
    GameData* gd = GD();
    return gd != nullptr ? gd->m_iThemeID : 1;
}

inline math::Fixed GroundY()
{
    return ScreenMode() == 2 ? math::Fixed(71) : math::Fixed(32);
}

}  // namespace race
}  // namespace zoq
