#ifndef GAME_STATEHELPERS_H
#define GAME_STATEHELPERS_H

// Small helpers every game state uses on its views and sounds, in one place:
// each is null-safe, so a state skips what its layout or the title lacks.
namespace gui {
class View;
}
namespace vornak {
class Sprite;
}

namespace zoq {

// The subview named by a number format ("apple_%d", 3 gives "apple_3") under
// the root; a missing one is logged with the asking state's name and given as
// null.
gui::View* FindNumberedView(gui::View* p_pRoot, const char* p_szFormat, int p_iNumber, const char* p_szOwner);

// The sprite of a sprite view, or null.
vornak::Sprite* SpriteOf(gui::View* p_pView);

// Shows or hides a view.
void ShowView(gui::View* p_pView, bool p_bShow);

// Runs the view's "slide_in" or "slide_out" event.
void SlideView(gui::View* p_pView, bool p_bIn);

// Plays a voice line by id through the game data, queued after the current
// line or at once; nothing without game data or an id.
void PlayVoice(const char* p_szID, bool p_bQueue = false);

}  // namespace zoq

#endif
