/*
 * Declares the state that runs a journey's map screen on top of ZOQBaseState. Per-frame work is
 * split into enter, main and exit updates, and the longer sequences into steps that take the same
 * frame time. Waypoints and minigames are passed around as int indexes into fixed arrays of
 * sprites. Input is held off through one shared test, which combines a lock value with the fact
 * that the state is leaving.
 */
#ifndef GAME_FRONTEND_MAPSTATE_H
#define GAME_FRONTEND_MAPSTATE_H

#include "FrontEnd.h"
#include "shell/ZOQBaseState.h"
#include "math/MATH_Vec2D.h"

namespace gui {
// Forward declarations are enough here because the class holds only pointers to these types; code
// that calls into them needs their full headers.
class View;
class VornakSprite;
}  // namespace gui
namespace vornak {
class Sprite;
}

namespace zoq {

// The map of the current journey: four waypoints joined by dotted paths, the
// journey's bexil walking between them, five minigame icons, the shop and
// back buttons; the unlock sequence after progress and the spoken summary of
// a completed journey.
class MapState : public ZOQBaseState {
public:
    // These counts are the bounds of the member arrays below: valid indexes run from 0 to 3 for
    // waypoints and from 0 to 4 for minigames.
    static const int kWaypoints = 4;
    static const int kMinigames = 5;
    static const int kDots = 4;
    enum EWaypointStates {
        WP_LOCKED = 0,
        WP_UNLOCKED = 1,
        WP_LOCKED_FLASH = 2,
        WP_FLASH = 3,
        WP_UNLOCKED_ANIM = 4,
        WP_PRESSED = 5
    };
    static const int m_aMinigameIdToGameStateId[kMinigames];

    MapState(void* p_pParam0, void* p_pParam1);
    ~MapState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void Update(math::Fixed p_fDt) override;
    void UpdateEnter(math::Fixed p_fDt) override;
    void UpdateMain(math::Fixed p_fDt) override;
    void UpdateExit(math::Fixed p_fDt) override;
    void Render() override;
    void CleanUp() override;
    void Exit() override {}
    void ProcessTouch(math::Fixed) override {}
    void ProcessInput(math::Fixed p_fDt) override;
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;

    void LoadView();
    void AddBackgroundMapToScreen();
    void KeepMinigameRowOverTheMap();
    void DrawWaypointsNearerTheMiddle();
    void InitBexil();
    void SelectWaypoint(int p_iWaypoint, bool p_bPressed);
    void UnselectCurrentWaypoint();
    void SetWaypoint(int p_iWaypoint);
    void MoveToWaypoint(int p_iWaypoint, bool p_bFlag);
    void UpdateMoveToWaypoint(math::Fixed p_fDt);
    void FlashLockedWaypoint(int p_iWaypoint);
    void SelectMinigame(int p_iMinigame, bool p_bByTouch);
    void GoToSelectedMinigame();
    void GoToSelectedMinigameAfterWait(math::Fixed p_fDt);
    void PlayVOForMinigame(int p_iMinigame);
    void PlayVOForSelectedWaypoint();
    // The name goes back through the caller's buffer, whose size is passed in p_iSize.
    void GetAnimationNameForWaypoint(int p_iWaypoint, EWaypointStates p_eState, char* p_szOut, int p_iSize) const;
    void LockInput();
    void UnlockInput();
    // Locked, or the map has already chosen where it goes.
    bool IgnoreInput() const { return m_iIgnoreInput > 0 || IsLeaving(); }
    void PressBackButton(bool p_bPressAnim);
    // The target has to be a MapState member that takes one math::Fixed, as
    // GoToSelectedMinigameAfterWait does; GoToSelectedMinigame, without that parameter, does not
    // fit.
    void WaitBeforeCallingFunction(math::Fixed p_fDelay, TFunctor<MapState, math::Fixed>::Method p_pTarget,
                                   TFunctor<MapState, math::Fixed>* p_pFunctor);
    void UpdateWaitBeforeCallingFunction(math::Fixed p_fDt);

    // The unlock sequence and the completed-journey summary.
    void StartWaypointUnlockedAnimations();
    void UpdateWaypointUnlockedAnimation(math::Fixed p_fDt);
    void StartMiniGameUnlockedAnimations(math::Fixed p_fDt);
    bool StartNextMiniGameUnlockedAnimations();
    void UpdateMiniGameUnlockedAnimation_CenterPicture(math::Fixed p_fDt);
    void UpdateMiniGameUnlockedAnimation_BarPicture(math::Fixed p_fDt);
    void UpdateCompletedJourneySpeal(math::Fixed p_fDt);

    // One above the stored value: m_iJourney 0 gives 1. Keep the two apart when indexing or
    // building names.
    int Journey() const { return m_iJourney + 1; }
    bool IsJourneyCompleted() const;
    int Progression() const;

    gui::View* m_pView;
    gui::VornakSprite* m_pBexilView;
    vornak::Sprite* m_pMinigames[kMinigames];
    vornak::Sprite* m_pWaypoints[kWaypoints];
    // One row for each gap between neighbouring waypoints: four waypoints leave three gaps, so 3 x
    // 4 = 12 dots, and 3 is not a valid row.
    vornak::Sprite* m_pDots[kWaypoints - 1][kDots];
    vornak::Sprite* m_pStoreBtn;
    vornak::Sprite* m_pGem;
    math::Vec2D m_vWaypointPos[kWaypoints];
    int m_iJourney;
    const char* m_szNextState;
    // Tested as greater than zero rather than as a flag: at 2, taking one away still leaves input
    // ignored.
    int m_iIgnoreInput;
    int m_iSelectedMinigame;
    int m_iUnlockIndex;
    int m_iCurrentWaypoint;
    int m_iTargetWaypoint;
    math::Fixed m_fHop;
    int m_iNarrationCounter;
    bool m_bScaledDown;
    int m_iSpealStep;
    math::Fixed m_fSpealTimer;
    bool m_bKeepMusic;
    bool m_bAppearSound;
    math::Fixed m_fAppearDelay;
    int m_iWaypointBeingUnlocked;
    // Held by value, so a pointer to it stays valid as long as the state lives.
    TFunctor<MapState, math::Fixed> m_Functor;
    DelayedCall<MapState> m_Wait;

private:
    void ContinueJourney();
    void PlaceBexil(const math::Vec2D& p_vPos);
    bool PassesGate() const;
    int FirstUnlockedMinigame(int p_iFrom, int p_iStep) const;
    bool IsMinigameLocked(int p_iMinigame) const;
};

}  // namespace zoq

#endif
