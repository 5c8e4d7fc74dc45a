#ifndef GAME_PLACEHOLDERMINIGAME_H
#define GAME_PLACEHOLDERMINIGAME_H

#include "shell/ZOQBaseState.h"

class LevelManager;
namespace gui {
class View;
}

namespace zoq {

// The learning side of a minigame that is not built yet: its curriculum list,
// its activity in the log, and two buttons that answer "right" or "wrong".
class PlaceholderMinigame {
public:
    // Null for a state that is no minigame. A math minigame reads its list
    // (and writes "Curric.save") here, as the state's constructor would.
    static PlaceholderMinigame* Create(StateNames p_eID);
    ~PlaceholderMinigame();

    // Adds the answer buttons and the sublevel line to the state's view.
    void AttachButtons(gui::View* p_pRoot);
    // Opens the activity with its code (and the current sublevel's name).
    void Start();
    // One answer; a move up shows the level-up banner.
    void Answer(bool p_bCorrect);
    // Closes the activity as an ordinary end of the minigame.
    void Stop();

    LevelManager* m_pLevelMgr;

private:
    PlaceholderMinigame(int p_iList, const char* p_szCode, int p_iQuestionBase);
    PlaceholderMinigame(const PlaceholderMinigame&) = delete;
    PlaceholderMinigame& operator=(const PlaceholderMinigame&) = delete;
    void ShowSublevel();
    const char* m_szCode;
    int m_iQuestionBase;
    gui::View* m_pButtons;  // owned by the state's view once attached
};

}  // namespace zoq

#endif
