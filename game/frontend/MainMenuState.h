/*
 * Declares the title menu state, whose members are mostly the memory between frames of a chain of
 * timed steps. The methods taking a math::Fixed without being overrides fit the signature of
 * m_Functor, which calls one of them per frame; m_Wait puts a delay in front of such a step.
 */
#ifndef GAME_FRONTEND_MAINMENUSTATE_H
#define GAME_FRONTEND_MAINMENUSTATE_H

#include "FrontEnd.h"
#include "shell/ZOQBaseState.h"

namespace gui {
class View;
}
namespace vornak {
class Sprite;
}

namespace zoq {

// The title menu: micromods, play, badges and options (and the developer
// button with cheats on), chosen by touch or by the d-pad and A; the title
// narration and a short tutorial the first time in a run.
class MainMenuState : public ZOQBaseState {
public:
    // These values index the sprite, name, voice and animation tables, so a new button needs an
    // entry in each and BTN_COUNT must stay last.
    enum EMainMenuButtons { BTN_MICROMODS = 0, BTN_PLAY = 1, BTN_BADGES = 2, BTN_OPTIONS = 3, BTN_COUNT = 4 };
    static const char* const s_aBtnNames[BTN_COUNT];

    MainMenuState(void* p_pParam0, void* p_pParam1);
    ~MainMenuState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void Update(math::Fixed p_fDt) override;
    void UpdateEnter(math::Fixed p_fDt) override;
    void UpdateMain(math::Fixed p_fDt) override;
    void Render() override;
    void CleanUp() override;
    void Exit() override {}
    void ProcessTouch(math::Fixed) override {}
    void ProcessInput(math::Fixed p_fDt) override;
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;

    void LoadView();
    void SelectNextOption(int p_iStep);
    void DeselectAllOptions();
    void AccessOption(int p_iButton, bool p_bByTouch);
    void PlayVOForOption(int p_iButton);
    void PrepareToChangeState(StateNames p_eTarget);
    void PerformStateChange(math::Fixed p_fDt);
    void WaitForVOBeforeChangeState(math::Fixed p_fDt);
    void StartTutorial(math::Fixed p_fDt);
    void WaitBeforeHighlightingOptionsButton(math::Fixed p_fDt);
    void HighlightOptionsButton(math::Fixed p_fDt);
    void WaitOptionsButtonVO(math::Fixed p_fDt);
    void CancelTutorial();
    void WaitBeforeCallingFunction(math::Fixed p_fDelay, TFunctor<MainMenuState, math::Fixed>::Method p_pTarget,
                                   TFunctor<MainMenuState, math::Fixed>* p_pFunctor);
    void UpdateWaitBeforeCallingFunction(math::Fixed p_fDt);

    gui::View* m_pView;
    vornak::Sprite* m_pButtons[BTN_COUNT];
    // -1 while nothing is highlighted, otherwise an EMainMenuButtons value.
    int m_iSelection;
    // Keys and buttons are ignored while this is above zero.
    int m_iInputLock;
    bool m_bTutorial;
    // Meaningful once PrepareToChangeState has run; until then it is STATE_BASE.
    StateNames m_eTarget;
    // The touched option whose name Update has still to speak, or -1 before the first such touch.
    int m_iOptionToSpeak;
    bool m_bFadeMusic;
    bool m_bAppearSound;
    math::Fixed m_fAppearDelay;
    TFunctor<MainMenuState, math::Fixed> m_Functor;
    DelayedCall<MainMenuState> m_Wait;

private:
    void Step(math::Fixed p_fDt);
};

}  // namespace zoq

#endif
