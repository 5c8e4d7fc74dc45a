#ifndef GAME_FRONTEND_ACCELEROMETERCALIBRATIONSTATE_H
#define GAME_FRONTEND_ACCELEROMETERCALIBRATIONSTATE_H

#include "shell/ZOQBaseState.h"

namespace gui {
class View;
}

namespace zoq {

// Asks the player to hold the device still and samples the accelerometer
// for 100 frames while gems fly round the screen, then confirms the result.
// On the very first run it can only be left by calibrating and confirming,
// and leads to the main menu; otherwise it returns to the options.
class AccelerometerCalibrationState : public ZOQBaseState {
public:
    static const int kSamples = 100;
    static const int kSparkles = 6;

    AccelerometerCalibrationState(void* p_pParam0, void* p_pParam1);
    ~AccelerometerCalibrationState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    void Update(math::Fixed p_fDt) override;
    void Render() override;
    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void UpdateMain(math::Fixed p_fDt) override;
    void CleanUp() override;
    void Exit() override;
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;
    void ProcessInput(math::Fixed p_fDt) override;

    void StartState();
    void BeginCalibration();
    void DoneState();

    int m_iStep;
    math::Fixed m_fSparkleTimer;
    int m_iSparkles;
    gui::View* m_pView;
    gui::View* m_pConfirmPanel;
    gui::View* m_pConfirmButton;
    gui::View* m_pBackButton;
    bool m_bWaitingToStart;
    bool m_bCalibrationFinished;
    bool m_bConfirmed;
    bool m_bBackAllowed;
    // The layout's calibration animation has ended; the done step waits for
    // both it and the last sample, whichever comes second.
    bool m_bAnimFinished;
    bool m_bDoneShown;

private:
    void StartCalibrating();
    void FitGemsBesideBack();
    void UpdateSparkles(math::Fixed p_fDt);
    void ShowDone();
    void SetInput(bool p_bEnabled);
};

}  // namespace zoq

#endif
