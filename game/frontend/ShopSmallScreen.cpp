// The shop fitted to the 320x240 screen.
#include "ShopState.h"
#include "shell/ShellServices.h"

namespace zoq {

// On the 320x240 screen the layout's percentages put the columns too close:
// the title starts at the left edge, clear of the gem count; the columns of
// the general upgrades spread 64 px apart so that their star rows (60 px)
// stay apart; the two upgrades of the bexil move right, their price plates
// clear of the back button.
void ShopState::FitSmallScreen()
{
    static const ViewShift kShifts[] = {
        {"shop_title", -74},     {"powerup_place_1", -9},       {"powerup_place_2", 5},       {"powerup_place_3", 14},
        {"powerup_place_4", 23}, {"bexil_special_place_1", 40}, {"bexil_special_place_2", 40}};
    ShiftViews(m_pView, kShifts, static_cast<int>(sizeof kShifts / sizeof kShifts[0]));
}

}  // namespace zoq
