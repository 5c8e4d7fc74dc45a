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
}  // namespace zoq

#endif
