#ifndef GAME_MINIGAMES_MINIGAMECOMMON_H
#define GAME_MINIGAMES_MINIGAMECOMMON_H

namespace gui {
class View;
struct Param;
}  // namespace gui

namespace zoq {

// Builds the view tree of a gui file from its first top-level element. A file without one gives a log line
// that names the asking state, and null.
gui::View* LoadGuiTree(const char* p_szFile, const char* p_szOwner);

// A scene drawn for the 480x272 screen stands centred on a larger screen, and
// on a smaller one when p_bOnSmaller: every view under the root placed from
// its top-left corner (no alignment, no percentage) moves by the margin
// around a centred 480x272 scene; views aligned to an edge or as wide or as
// tall as the screen keep their places.
void StandSceneCentred(gui::View* p_pRoot, bool p_bOnSmaller);

// A sprite view plays the named animation; a picture view shows its looks by events of that name.
void ShowViewLook(gui::View* p_pView, const char* p_szLook);

// The integer part of a call's first parameter (a number, or a text holding one); -1 when it has none.
int CallParamInt(gui::Param* p_pParams, int p_iCount);

// The log hears that the activity ended.
void LogActivityExit();

}  // namespace zoq

#endif
