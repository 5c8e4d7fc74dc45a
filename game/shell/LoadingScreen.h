#ifndef GAME_LOADINGSCREEN_H
#define GAME_LOADINGSCREEN_H

#include "ZUL_Functor.h"
#include "gui/GUI_ViewController.h"
#include "math/MATH_Fixed.h"

namespace gui {
class View;
}

namespace zoq {

// The full-screen picture shown while a state loads its assets. Showing it
// makes its view visible and fades the black cover away; hiding it fades to
// black and then makes the view invisible.
class LoadingScreen {
public:
    LoadingScreen();
    virtual ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    void Show();
    void Hide(bool p_bRelease, bool p_bImmediate);
    bool IsVisible() const;
    void Update(math::Fixed p_fDt);
    void Render();
    void ReleaseView();

    void UpdateEnter(math::Fixed p_fDt);
    void UpdateMain(math::Fixed p_fDt);
    void UpdateExit(math::Fixed p_fDt);

    static LoadingScreen* m_pInstance;

    // Taps on the loading screen do nothing: every handler keeps its default.
    gui::ViewController m_Controller;
    gui::View* m_pView;
    TFunctor<LoadingScreen, math::Fixed> m_PhaseFunctor;

private:
    void LoadView();
};

}  // namespace zoq

#endif
