#pragma once
// The flight minigame: one flight leg of a journey. The bexil is launched
// with a timed bar, glides, boosts on its energy, is steered by the d-pad or
// the tilt of the device, collects pick-ups, chases the dark rival on the
// pursuit legs, lands and shows a summary that turns stars into gems.
#include "data/GameTypes.h"
#include "shell/ZOQBaseState.h"
#include "ZUL_Functor.h"
#include "math/MATH_Vec2D.h"

namespace gui {
class View;
class TextBox;
}  // namespace gui
namespace pfx {
class Effect;
}
namespace vornak {
class Sprite;
}

namespace zoq {

class BexilCam;
class FG_EntityLayer;
class FG_Layer;
class ZOQ_PFXManager;
class ZOQ_Player;
class ZOQ_VexmarManager;

enum FlightTutorial { FT_TAKE_OFF = 0, FT_BOOSTING = 1, FT_TILT = 2, FT_STALL = 3 };

class FlightState : public ZOQBaseState {
public:
    typedef void (FlightState::*Step)(math::Fixed);

    FlightState(void* p_pParam0, void* p_pParam1);
    ~FlightState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    void Update(math::Fixed p_fDt) override;
    void Render() override;
    bool RequiresLoadingScreen() override { return true; }
    void Init() override;
    void LoadAssets() override;
    void UpdateMain(math::Fixed p_fDt) override;
    void CleanUp() override;
    void Exit() override { CleanUp(); }
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;
    void ProcessTouch(math::Fixed p_fDt) override;
    void ProcessInput(math::Fixed p_fDt) override;

    virtual void LoadView();
    virtual void LoadSummary();
    virtual void UnloadView();
    virtual void UpdateLaunch(math::Fixed p_fDt);
    virtual void UpdateFlight(math::Fixed p_fDt);
    virtual void UpdateLanding(math::Fixed p_fDt);
    virtual void UpdateSummary(math::Fixed p_fDt);
    virtual void ProcessSummaryInput(math::Fixed p_fDt);

    void SetStep(Step p_pStep) { m_PhaseFunctor.SetMethod(p_pStep); }
    bool IsStep(Step p_pStep) const { return m_PhaseFunctor.m_pMethod == p_pStep; }

    // Loading.
    void LoadBexils();
    void LoadPFX();
    void UnloadPFX();

    // Intro, tutorials and hints.
    void UpdateIntro(math::Fixed p_fDt);
    void UpdateHowToPlay(math::Fixed p_fDt);
    void UpdateTutIntroAndTakeOff(math::Fixed p_fDt);
    void UpdateTutBoosting(math::Fixed p_fDt);
    void UpdateTutTiltControl(math::Fixed p_fDt);
    void UpdateTutStall(math::Fixed p_fDt);
    void PlayHintHTP();
    void PlayHintVO();
    void StartTutorial(int p_iTutorial);

    // Launch and landing.
    void StartLaunchBexil();
    void EndLaunchBexil();
    void ProcessLaunchTouch(math::Fixed p_fDt);
    void ProcessFlightTouch(math::Fixed p_fDt);
    void PressBackButton(bool p_bFromKey);

    // Flight control.
    void UpdatePlayer(math::Fixed p_fDt);
    bool RotatePlayer(math::Fixed p_fDt, math::Vec2D* p_pDir);
    void ApplyAirForces(math::Fixed p_fDt);
    bool CheckForStall(bool p_bForce);
    void ApplyDownBoost(math::Fixed p_fDt);
    void DealWithBoost(math::Fixed p_fDt);
    void CapSpeed(math::Fixed p_fDt);
    void GroundCheck();
    void CeilingCheck();
    void StartBoosting();
    void StopBoosting();
    void PlayerRecharge(bool p_bStart);
    void Land();

    // World.
    void UpdateLayers(math::Fixed p_fDt);
    void RenderLayers();
    void UpdatePFX(math::Fixed p_fDt);

    // Rival chase.
    void UpdateDoppleRororiz(math::Fixed p_fDt);
    void PlayDoppleRororizSighting();

    // Summary.
    void InitSummary(math::Fixed p_fDt);
    void SetSummaryScreenCompletionBarAnimation();
    void UpdateCompletionBarAnimation(math::Fixed p_fDt);
    void FinishCompletionBarAnimation();
    void StartSummaryCounters();
    void UpdateRegularStarCounter(math::Fixed p_fDt);
    void UpdateMagicStarCounter(math::Fixed p_fDt);
    bool UpdateGenericCounter(gui::TextBox* p_pCounter, math::Fixed p_fDt);
    void UpdateGemCounter(int p_iProgress, math::Fixed p_fRatio, bool p_bMagic);
    void FinishCounterAnimation();
    int CalculateCollectedGems();
    void UpdateBuyButtonAnimation();
    void ProcessSummaryTouch(math::Fixed p_fDt);
    void ContinueFromSummary(bool p_bByButton);

    // The leg distance of the current journey and leg; 0 (logged) outside the table.
    int LegDistance() const;
    // The pitch of a direction in screen coordinates: 0 level, nose up negative.
    static math::Fixed PitchOf(const math::Vec2D& p_vDir);
    static math::Fixed ToDegrees(math::Fixed p_fRadians);
    static math::Fixed ToRadians(math::Fixed p_fDegrees);
    // The launch strength of launch-bar frame p_iFrame: up to 1.0 and back down.
    static math::Fixed LaunchStrength(int p_iFrame);
    // A star-to-gem ratio as a whole divisor (at least 1).
    static int WholeRatio(math::Fixed p_fRatio);

    TFunctor<FlightState, math::Fixed> m_PhaseFunctor;
    FlightStage m_eStage;
    BexilCam* m_pCamera;
    ZOQ_Player* m_pPlayer;
    ZOQ_Player* m_pRival;
    char m_sPlayerSpriteFile[64];
    char m_sRivalSpriteFile[64];
    FG_Layer* m_pCloudLayer;
    FG_Layer* m_pBackgroundLayer;
    FG_Layer* m_pThemeLayer;
    FG_EntityLayer* m_pEntityLayer;
    ZOQ_VexmarManager* m_pVexmarManager;
    int m_iTutorialStep;
    bool m_bInTutorial;
    int m_iTutorial;
    math::Fixed m_fTutorialTimer;
    int m_iIntroStep;
    char m_sEnergyBarAnim[32];
    bool m_bBoostTutorial;
    int m_iJourney;
    int m_iBexilTheme;
    gui::View* m_pHUDView;
    gui::View* m_pTutorialView;
    gui::View* m_pTutorialImage;
    gui::View* m_pSummaryView;
    gui::View* m_pEnergyBar;
    gui::View* m_pEnergyBarFill;
    gui::View* m_pLaunchBarIdle;
    gui::View* m_pLaunchBarView;
    gui::View* m_pLaunchBarBorder;
    gui::View* m_pAButton;
    gui::View* m_pEnergyBorder;
    vornak::Sprite* m_pShieldSprite;
    bool m_bLaunchTouch;
    bool m_bLaunchButton;
    math::Vec2D m_vTouchStart;
    math::Vec2D m_vTouchPos;
    math::Fixed m_fTouchTime;
    bool m_bLaunching;
    bool m_bLaunchTransition;
    bool m_bLaunchLevelled;
    bool m_bLaunched;
    math::Vec2D m_vLaunchVelocity;
    math::Fixed m_fPitch;
    bool m_bPitchUp;
    bool m_bPitchDown;
    bool m_bBoostPressed;
    bool m_bBoostFinished;
    math::Fixed m_fGustTimer;
    math::Fixed m_fAltitude;
    math::Fixed m_fAltitudePeak;
    bool m_bCeilingVOPlayed;
    math::Fixed m_fTiltDeadZone;
    bool m_bFlyingVOPending;
    bool m_bRivalImpact;
    bool m_bCaptureLock;
    math::Fixed m_fRivalPassTimer;
    bool m_bRivalPassed;
    bool m_bRivalPresent;
    bool m_bRivalVOPlayed;
    bool m_bSightingPlayed;
    bool m_bRivalCaught;
    bool m_bLegDistanceReached;
    bool m_bOrchardVOPlayed;
    // Summary.
    vornak::Sprite* m_pDistanceBar;
    vornak::Sprite* m_pBexilMarker;
    gui::View* m_pStarView;
    gui::View* m_pMagicStarView;
    gui::View* m_pGemView;
    gui::View* m_pFlagEndView;
    gui::View* m_pStoreButton;
    int m_iCounterStep;
    math::Fixed m_fCounterTimer;
    math::Fixed m_fBarSpeed;
    math::Fixed m_fBarTarget;
    math::Fixed m_fBarFrame;
    int m_iStarsAtLanding;
    int m_iStarsShown;
    int m_iMagicStarsShown;
    int m_iGemsShown;
    int m_iStarGemProgress;
    int m_iMagicGemProgress;
    int m_iStarsToCount;
    int m_iMagicStarsToCount;
    bool m_bCountersStarted;
    bool m_bSummaryReady;
    math::Fixed m_fSummaryInputDelay;
    TFunctor<FlightState, math::Fixed> m_CounterFunctor;
    gui::TextBox* m_pStarCounter;
    gui::TextBox* m_pMagicStarCounter;
    gui::TextBox* m_pGemCounter;
    // Effects.
    ZOQ_PFXManager* m_pPFXManager;
    pfx::Effect* m_pTrailPFX;
    pfx::Effect* m_pRivalTrailPFX;
    pfx::Effect* m_pKarmaPFX;
    pfx::Effect* m_pQuorblinPFX;
    pfx::Effect* m_pBookPFX;
    math::Fixed m_aClearColour[3];
    bool m_bALatch;
    bool m_bHUDButtonsOn;
    math::Fixed m_fRelaunchTimer;
    bool m_bRelaunchDelay;
    bool m_bLeaving;
    math::Fixed m_fHintIdleTimer;
    // The touch of the previous frame, to see a touch come down.
    bool m_bTouchWasDown;
    // The back key leaves once, however long it is held.
    bool m_bBackPressed;
    bool m_bBoostLogged;
    bool m_bLaunchTransitionAnimPlayed;
    // Whether the running tutorial has been logged.
    bool m_bTutorialLogged;
};

}  // namespace zoq
