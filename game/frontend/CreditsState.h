#ifndef GAME_FRONTEND_CREDITSSTATE_H
#define GAME_FRONTEND_CREDITSSTATE_H

#include "FrontEnd.h"
#include "shell/ZOQBaseState.h"

namespace gui {
class View;
}

namespace zoq {

class CreditsManager;

// The credits, laid out from "credits.xml", scrolling up endlessly over a
// translucent backdrop until the player goes back to the options.
class CreditsState : public ZOQBaseState {
public:
    CreditsState(void* p_pParam0, void* p_pParam1);
    ~CreditsState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void UpdateMain(math::Fixed p_fDt) override;
    void Render() override;
    void CleanUp() override;
    void Exit() override {}
    void ProcessTouch(math::Fixed) override {}
    void ProcessInput(math::Fixed p_fDt) override;
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;

    void LoadView();
    void UpdateCreditsPosition(math::Fixed p_fDt);
    void PressBackButton();

    // The scroll speed for a screen height: a tenth of it per second,
    // rounded to the nearest 16.16 step.
    static math::Fixed ScrollSpeedForHeight(int p_iHeight);

    TFunctor<CreditsState, math::Fixed> m_Functor;
    gui::View* m_pView;
    gui::View* m_pCreditsView;
    gui::View* m_pBackdrop;
    math::Fixed m_fSpeed;
    CreditsManager* m_pCredits;
    int m_iStartupLock;
    math::Fixed m_fBackdropAlphaTarget;
    math::Fixed m_fCreditsAlphaTarget;

private:
    void BackAction();
};

}  // namespace zoq

#endif
