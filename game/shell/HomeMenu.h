#ifndef GAME_HOMEMENU_H
#define GAME_HOMEMENU_H

#include "gui/GUI_ViewController.h"
#include "math/MATH_Fixed.h"

namespace gui {
class View;
struct Param;
}  // namespace gui

// The overlay of the home key and the minigames' pause button: the exit
// confirmation or the pause menu. While it is up it pauses the game's sounds
// and takes the frame.
class HomeMenu : public gui::ViewController {
public:
    static constexpr int kPausedChannelCount = 9;
    static const int s_aPausedChannels[kPausedChannelCount];

    HomeMenu();
    ~HomeMenu() override;
    HomeMenu(const HomeMenu&) = delete;
    HomeMenu& operator=(const HomeMenu&) = delete;

    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;

    void Show(bool p_bPause);
    void Hide();
    void Update(math::Fixed p_fDt);
    void Render();

    gui::View* m_pView;
    gui::View* m_pHomeView;
    gui::View* m_pPauseView;
    bool m_bShown;
    bool m_bClosing;
    bool m_bFinished;
    bool m_bExitConfirmed;
    bool m_bPauseMode;
    bool m_bPauseDelay;
    math::Fixed m_fPauseDelay;

private:
    void PauseChannels(bool p_bPause);
    void Trigger(gui::View* p_pView, const char* p_szEvent);
    void AnswerYes();
};

#endif
