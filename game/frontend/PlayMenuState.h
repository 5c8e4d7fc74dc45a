/*
 * Declares the state behind the journey select screen, which keeps the loaded view, the sprite
 * tables for journeys, chains and bexils, and the current selection in one object. Work that
 * spreads over several frames is written as methods taking a time step, bound to one of the two
 * functors or started late through m_Wait. Touches reach it through Call, since ProcessTouch is
 * empty, and keys through ProcessInput.
 */
#ifndef GAME_FRONTEND_PLAYMENUSTATE_H
#define GAME_FRONTEND_PLAYMENUSTATE_H

#include "FrontEnd.h"
#include "shell/ZOQBaseState.h"

namespace gui {
// Forward declarations are enough because views and sprites are held by pointer here; code that
// calls into them needs their full headers.
class View;
}
namespace vornak {
class Sprite;
}

namespace zoq {

// The journey select screen: six journeys of four bexils, locked ones flash,
// a journey unlocked since the last visit plays its unlock animation; a new
// journey starts through the next level, a started one opens the map.
class PlayMenuState : public ZOQBaseState {
public:
    static const int kJourneys = 6;
    static const int kBexils = 4;
    static const int kMaxChains = 4;
    // The numbers are fixed by hand and have gaps, so a new entry needs its own explicit value.
    enum NextState { NEXT_NONE = 0, NEXT_MAIN_MENU = 7, NEXT_MAP = 10, NEXT_JOURNEY = 11 };

    PlayMenuState(void* p_pParam0, void* p_pParam1);
    ~PlayMenuState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void Update(math::Fixed p_fDt) override;
    void UpdateEnter(math::Fixed p_fDt) override;
    void UpdateMain(math::Fixed p_fDt) override;
    void Render() override;
    void CleanUp() override;
    // Exit does the full cleanup, so nothing released by CleanUp may be used once the state has
    // been exited.
    void Exit() override { CleanUp(); }
    void ProcessTouch(math::Fixed) override {}
    void ProcessInput(math::Fixed p_fDt) override;
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;
    void AnimFinished(gui::View*, const char*) override {}

    void LoadView();
    void InitSprites();
    void FitSmallScreen();
    void SetupAnimations();
    static void AddPopupAnimationToView(gui::View* p_pView, math::Fixed p_fDelay);
    static void AddImplodeAnimationToView(gui::View* p_pView, math::Fixed p_fDelay);
    void SelectJourney(int p_iJourney, bool p_bByTouch);
    void GoToWaypointScreen();
    void GoToWaypointScreenAfterWait(math::Fixed p_fDt);
    void PlayVOForJourney(int p_iJourney);
    void UpdateBexilSprites();
    bool IsBexilLocked(int p_iBexil) const;
    void HighlightDeniedSelection(int p_iJourney);
    void UpdateDeniedSelectionHighlight(math::Fixed p_fDt);
    void CancelDeniedSelectionHighlight();
    void StartUnlockAnimation();
    void UpdateUnlockJourneyChainAnimation(math::Fixed p_fDt);
    void UpdateUnlockJourneyBadgeAnimation(math::Fixed p_fDt);
    void PressBackButton(bool p_bPressAnim);
    // The target must be a member taking one math::Fixed, as UpdateUnlockJourneyChainAnimation
    // does; the functor passed in must be able to hold that same method type.
    void WaitBeforeCallingFunction(math::Fixed p_fDelay, TFunctor<PlayMenuState, math::Fixed>::Method p_pTarget,
                                   TFunctor<PlayMenuState, math::Fixed>* p_pFunctor);
    void UpdateWaitBeforeCallingFunction(math::Fixed p_fDt);

    gui::View* m_pView;
    vornak::Sprite* m_pJourneys[kJourneys];
    // Six rows of four slots, 24 pointers in all; m_iChainCount has one entry for each row.
    vornak::Sprite* m_pChains[kJourneys][kMaxChains];
    int m_iChainCount[kJourneys];
    vornak::Sprite* m_pBexils[kBexils];
    int m_iSelection;
    int m_iDenied;
    int m_iJustUnlocked;
    int m_iChainIndex;
    int m_iJourneyToSpeak;
    int m_iNextState;
    bool m_bKeepMusic;
    int m_iInputLock;
    // Two functors let two stepped methods be bound at once, so rebinding one leaves the other's
    // method in place.
    TFunctor<PlayMenuState, math::Fixed> m_Functor;
    TFunctor<PlayMenuState, math::Fixed> m_DeniedFunctor;
    DelayedCall<PlayMenuState> m_Wait;

private:
    bool IsCompleted(int p_iJourney) const;
    void PlayJourneyAnim(int p_iJourney, const char* p_szCompleted, const char* p_szBlank);
};

}  // namespace zoq

#endif
