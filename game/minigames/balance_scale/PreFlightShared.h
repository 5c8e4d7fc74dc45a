#ifndef GAME_MINIGAMES_BALANCE_SCALE_PREFLIGHTSHARED_H
#define GAME_MINIGAMES_BALANCE_SCALE_PREFLIGHTSHARED_H

// Small helpers the balance-scale files share: the game data's calls, the
// host's sprite file and a check for its sprite views.
#include <cstring>

#include "data/GameDataAccess.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "math/MATH_Fixed.h"

namespace zoq {
namespace preflight {

const char kHostSpriteFile[] = "vornak/characters/bexil_05_mini/bexil_05_Mini.vnkb";
const math::Fixed kHalfSecond = math::Fixed::FromRaw(0x8000);

inline gui::VornakSprite* AsSprite(gui::View* p_pView)
{
    if (p_pView == nullptr || std::strcmp(p_pView->GetTypeName(), "vornak_sprite") != 0) return nullptr;
    return static_cast<gui::VornakSprite*>(p_pView);
}

}  // namespace preflight
}  // namespace zoq

#endif
