#ifndef GAME_FRONTEND_CHEATMENUSTATE_H
#define GAME_FRONTEND_CHEATMENUSTATE_H

#include "FrontEnd.h"
#include "shell/ZOQBaseState.h"

namespace gui {
class View;
class TextBox;
}  // namespace gui

namespace zoq {

// The developer's cheat menu: switches the developer cheats and their bits,
// advances journeys and waypoints, gives gems and erases data. Each cheat's
// panel is green while it acts and red while it does not.
class CheatMenuState : public ZOQBaseState {
public:
    enum EPanel {
        PANEL_WAYPOINTS,
        PANEL_JOURNEYS,
        PANEL_MINIGAMES,
        PANEL_INFINITY_POWER,
        PANEL_MICROMODS,
        PANEL_CHEAT,
        PANEL_COUNT
    };
    static const int JOURNEYS = 6;
    // The most gems the menu gives: doubling stops here so that the count
    // never overflows and stays within what the game shows.
    static const int MAX_GEMS = 9999;

    CheatMenuState(void* p_pParam0, void* p_pParam1);
    ~CheatMenuState() override;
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
    void UpdateViewColors();
    static void SetEnabledColor(gui::View* p_pView);
    static void SetDisabledColor(gui::View* p_pView);
    void UpdateJourneyWaypointTextBoxes();
    void UpdateGemCount();
    void AdvanceJourney();
    void AdvanceWaypointFromJourney(int p_iJourney);
    void ResetData();
    void ResetPermanentData();
    // A press on a cheat bit's panel: sets the bit while the developer
    // cheats are off, flips it while they are on.
    static void SwitchCheatBit(int p_iBit);
    // The gem count after "GiveGems": doubled, 1 from 0, held at MAX_GEMS.
    static int GivenGems(int p_iGems);

    TFunctor<CheatMenuState, math::Fixed> m_Functor;
    gui::View* m_pView;
    gui::View* m_pPanels[PANEL_COUNT];
    gui::TextBox* m_pAdvanceJourneyText;
    gui::TextBox* m_pWaypointTexts[JOURNEYS];
    gui::TextBox* m_pGemsText;
};

}  // namespace zoq

#endif
