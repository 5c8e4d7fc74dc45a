#ifndef GAME_FRONTEND_BADGESSTATE_H
#define GAME_FRONTEND_BADGESSTATE_H

#include "FrontEnd.h"
#include "data/GameTypes.h"
#include "shell/ZOQBaseState.h"

namespace gui {
class View;
class TextBox;
}  // namespace gui
namespace vornak {
class Sprite;
}

namespace zoq {

// The player's 25 badges as a vertical list that glides to the selected
// badge; the narrator names each badge and says how to earn it or that the
// player has it. Newly earned badges carry a "new" icon on this visit only.
class BadgesState : public ZOQBaseState {
public:
    struct BadgeRecord {
        gui::TextBox* m_pName;
        gui::View* m_pArt;
        gui::View* m_pNewIcon;
        vornak::Sprite* m_pSprite;
        gui::View* m_pImage;
    };

    BadgesState(void* p_pParam0, void* p_pParam1);
    ~BadgesState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void Update(math::Fixed p_fDt) override;
    void UpdateEnter(math::Fixed p_fDt) override { ZOQBaseState::UpdateEnter(p_fDt); }
    void UpdateMain(math::Fixed) override {}
    void Render() override;
    void CleanUp() override;
    void Exit() override {}
    void ProcessInput(math::Fixed p_fDt) override;
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;

    void StartCall(math::Fixed p_fDt);
    void ChangeSelection(int p_iDelta);
    math::Fixed GetYOffsetForSelection(int p_iSelection) const;
    bool IsSelectionOnScreen(int p_iSelection) const;
    void PlayBadgeVO(EBadgeID p_eID);
    void SelectArrow(vornak::Sprite* p_pArrow);
    void DeselectArrows(math::Fixed p_fDt);
    void StartFinishAnimations();
    void PressBackButton();
    void UpdateStartAnimationScrollPosition(math::Fixed p_fDt);
    void UpdateScrollPosition(math::Fixed p_fDt);
    void UpdateFinishAnimationScrollPosition(math::Fixed p_fDt);

    TFunctor<BadgesState, math::Fixed> m_ScrollFunctor;
    TFunctor<BadgesState, math::Fixed> m_ArrowFunctor;
    gui::View* m_pView;
    BadgeRecord m_aBadges[BADGE_COUNT];
    gui::View* m_pList;
    math::Fixed m_fItemHeight;
    math::Fixed m_fListBaseY;
    math::Fixed m_fListBaseX;
    math::Fixed m_fScrollPos;
    math::Fixed m_fScrollTarget;
    int m_iSelection;
    int m_iAnimLock;
    bool m_bDirectionCall;
    vornak::Sprite* m_pArrowUp;
    vornak::Sprite* m_pArrowDown;
    math::Fixed m_fArrowTimer;
    // Set once the slide-out has asked for the main menu, so that the
    // change and its save happen once.
    bool m_bExitRequested;

private:
    void ScrollStep(math::Fixed p_fDt);
    void ShowBadgeSprite(int p_iBadge, bool p_bSelected);
};

}  // namespace zoq

#endif
