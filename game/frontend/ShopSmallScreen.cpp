// The shop fitted to the 320x240 screen.
#include "ShopState.h"
#include "shell/ShellServices.h"

namespace zoq {

// On the 320x240 screen the layout's percentages put the columns too close:
// the title starts at the left edge, clear of the gem count; the columns of
// the general upgrades spread 64 px apart so that their star rows (60 px)
// stay apart; the two upgrades of the bexil move right, their price plates
// clear of the back button. The title and the gem count stand 6 px higher,
// clear of the upgrades' buttons, which the screen's 16 px shorter height
// brings up.
void ShopState::FitSmallScreen()
{
    static const ViewShift kShifts[] = {
        {"shop_title", -74, -6}, {"gem_label", 0, -6},          {"player_gem_count", 0, -6},
        {"powerup_place_1", -9}, {"powerup_place_2", 5},        {"powerup_place_3", 14},
        {"powerup_place_4", 23}, {"bexil_special_place_1", 40}, {"bexil_special_place_2", 40}};
    ShiftViews(m_pView, kShifts, static_cast<int>(sizeof kShifts / sizeof kShifts[0]));
}

}  // namespace zoq
