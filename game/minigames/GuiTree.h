#ifndef GAME_MINIGAMES_GUITREE_H
#define GAME_MINIGAMES_GUITREE_H

namespace gui {
class View;
}

namespace zoq {

// Builds the view tree of a gui file from its first top-level element. A file without one gives a log line
// that names the asking state, and null.
gui::View* LoadGuiTree(const char* p_szFile, const char* p_szOwner);

}  // namespace zoq

#endif
