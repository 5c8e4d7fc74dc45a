#ifndef GAME_FRONTEND_OPTIONSSTATE_H
#define GAME_FRONTEND_OPTIONSSTATE_H

#include "shell/ZOQBaseState.h"

namespace gui {
class View;
}

namespace zoq {

// The options: tilt or d-pad steering, erasing the saved progress after a
// confirmation, the tilt calibration and the credits, introduced one by one
// by a narrator when the screen opens.
class OptionsState : public ZOQBaseState {
public:
    OptionsState(void* p_pParam0, void* p_pParam1);
    ~OptionsState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    void Update(math::Fixed p_fDt) override { ZOQBaseState::Update(p_fDt); }
    void Render() override;
    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void UpdateMain(math::Fixed p_fDt) override;
    void CleanUp() override;
    void Exit() override {}
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;
    void ProcessTouch(math::Fixed p_fDt) override;
    void ProcessInput(math::Fixed p_fDt) override;

    void LoadView();
    void UpdateIntro(math::Fixed p_fDt);
    void Interupt();
    void CheckAccelerometor();
    void PrepareToGoToState(StateNames p_eTarget);
    void PressBackButton();

    TFunctor<OptionsState, math::Fixed> m_Functor;
    gui::View* m_pView;
    gui::View* m_pCalibrationPanel;
    gui::View* m_pControlPanel;
    gui::View* m_pCreditsPanel;
    gui::View* m_pErasePanel;
    int m_iStartupLock;
    gui::View* m_pTiltIcon;
    gui::View* m_pDpadIcon;
    gui::View* m_pFirstBar;
    gui::View* m_pSecondBar;
    bool m_bHasTilt;
    StateNames m_eTarget;
    int m_iIntroStep;
    math::Fixed m_fIntroTimer;
    bool m_bIntroRunning;
    bool m_bAreYouSurePending;
    bool m_bBusy;
    bool m_bEraseQuestionOpen = false;  // shown or sliding in, not yet closed

private:
    void FitSmallScreen();
    void CentreEraseQuestion();
    void SetPanelsEnabled(bool p_bEnabled);
    void ShowSteering(bool p_bTilt);
    void CloseConfirmation();
    bool IntroStepReady(math::Fixed p_fDt);
};

}  // namespace zoq

#endif
