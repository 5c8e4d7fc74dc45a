#ifndef GAME_SHELLSERVICES_H
#define GAME_SHELLSERVICES_H

// Small services the shell asks of the game's record keeping, in one place.
namespace zoq {

// Logs a tracker id ("LogTracker tracker for ID: %d").
void LogTracker(int p_iID);
// An activity paused or resumed under the pause menu.
void LogPause();
void LogUnpause();

}  // namespace zoq

namespace gui {
class View;
class TextBox;
}  // namespace gui

namespace zoq {
// The view as a text box, or null when it is none.
gui::TextBox* AsTextBox(gui::View* p_pView);

// A view of a screen moved from where its layout puts it (right and down by
// whole pixels): how the game fits a screen drawn for the larger screens onto
// the 320x240 one.
struct ViewShift {
    const char* szView;
    int iDx;
    int iDy = 0;
};
// Moves each named view under the root by its shift; a view placed by a
// percentage keeps the place it has now and moves from there.
void ShiftViews(gui::View* p_pRoot, const ViewShift* p_aShifts, int p_iCount);
}  // namespace zoq

#endif
