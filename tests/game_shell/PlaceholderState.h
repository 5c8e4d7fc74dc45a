#ifndef GAME_PLACEHOLDERSTATE_H
#define GAME_PLACEHOLDERSTATE_H

#include "shell/ZOQBaseState.h"

namespace gui {
class View;
}

namespace zoq {

class PlaceholderMinigame;

// A plain state for the shell's tests: it carries a state's identity and its
// part in the shell's protocols (loading screen, home key), shows
// "gui/placeholder.gui" and lets the player go on ("next") or pause.
class PlaceholderState : public ZOQBaseState {
public:
    PlaceholderState(void* p_pParam0, void* p_pParam1, StateNames p_eID);
    ~PlaceholderState() override;

    bool RequiresLoadingScreen() override;
    void Init() override;
    void LoadAssets() override;
    void Update(math::Fixed p_fDt) override;
    void Render() override;
    void UpdateMain(math::Fixed p_fDt) override;
    void UpdateEnter(math::Fixed p_fDt) override;
    void CleanUp() override;
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;

    // The state factory registered for each state-name table entry.
    template <StateNames ID>
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1)
    {
        return new PlaceholderState(p_pParam0, p_pParam1, ID);
    }

    // Whether a state of this id needs the loading screen.
    static bool NeedsLoadingScreen(StateNames p_eID);
    // Whether its screen takes the loading screen down on entry.
    static bool HidesLoadingScreen(StateNames p_eID);

    gui::View* m_pView;
    // The curriculum, activity log and answer buttons of a minigame; null
    // for the other states.
    PlaceholderMinigame* m_pMinigame;

private:
    void LoadView();
    void LeaveCutScene();
    void NextStep();
};

}  // namespace zoq

#endif
