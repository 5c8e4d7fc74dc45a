#pragma once
// Small helpers of the flight state: playing a view's animation (the sprite
// behind a view comes with the shell's state helpers), and the screen-mode
// constants of the flight world.
#include "math/MATH_Fixed.h"
#include "shell/StateHelpers.h"

namespace gui {
class View;
}
namespace vornak {
class Sprite;
}

namespace zoq {

// Plays an animation on a sprite view, else fires it as an event of the view.
void PlayViewAnim(gui::View* p_pView, const char* p_szAnim);
// The name of the animation a sprite view plays, or "".
const char* ViewAnimName(gui::View* p_pView);

// Plays a sound effect by id, at once, through the game data.
void FlightSfx(const char* p_szID);
// Whether the player steers by tilting the device.
bool FlightAccelerometerOn();
// Switches the device's inactivity timer, with a log line.
void FlightEnableInactivity(bool p_bOn);

// The theme layer's y at launch height: below it the bexil has landed.
inline math::Fixed GroundLine(int p_iMode)
{
    return math::Fixed(p_iMode == 2 ? -494 : -224);
}
// How far ahead of the player the rival may be, beyond the screen width.
math::Fixed RivalAheadLimit(int p_iMode);
// The y above which the rival is not placed.
inline math::Fixed RivalTopLimit(int p_iMode)
{
    return p_iMode == 2 ? math::Fixed(-6776.4707) : math::Fixed(-3072);
}
// The lowest touch that counts below the HUD's buttons.
inline math::Fixed TouchLineY(int p_iMode)
{
    return math::Fixed(p_iMode == 2 ? 75 : 34);
}

}  // namespace zoq
