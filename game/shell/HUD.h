#ifndef GAME_HUD_H
#define GAME_HUD_H

#include "gui/GUI_ViewController.h"
#include "math/MATH_Fixed.h"

namespace gui {
class View;
struct Param;
}  // namespace gui

// The badge and level-up banners that slide over whatever screen runs.
// Badges awarded while a banner is up wait in a small last-in first-out queue.
class BadgeScreen : public gui::ViewController {
public:
    static constexpr int kQueueSlots = 25;
    static constexpr int kTextSize = 256;

    BadgeScreen();
    ~BadgeScreen() override;
    BadgeScreen(const BadgeScreen&) = delete;
    BadgeScreen& operator=(const BadgeScreen&) = delete;

    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;
    void AnimFinished(gui::View* p_pView, const char* p_szAnimation) override;

    void AwardBadge(const char* p_szText);
    void AwardLevelUp();
    void Update(math::Fixed p_fDt);
    void Render();
    gui::View* LoadGuiFromXml(const char* p_szPath);

    gui::View* m_pView;
    gui::View* m_pBadgeOverlay;
    gui::View* m_pLevelUpOverlay;
    bool m_bBadgeShowing;
    int m_iQueuedBadges;
    // Slot k holds the k-th waiting text, k from 1; slot 0 is unused.
    char m_szQueuedBadges[kQueueSlots][kTextSize];
    bool m_bLevelUpShowing;
};

// Owns the badge overlay; the shell updates and draws it after the state.
class HUD {
public:
    HUD();
    ~HUD();
    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

    void Update(math::Fixed p_fDt);
    void Render();

    static HUD* m_pInstance;

    BadgeScreen* m_pBadgeScreen;
};

#endif
