#ifndef GAME_ZOQAPP_H
#define GAME_ZOQAPP_H

#include <cstdint>

#include "AppInterface.h"
#include "DebugMPI.h"
#include "math/MATH_Fixed.h"

// The app object the platform's app manager drives: start-up of memory, the
// game record and the engine platform, and the frame's time step from the
// high-resolution timer.
class ZOQApp : public Quendrix::Tavu::CAppInterface {
public:
    explicit ZOQApp(void* p_pParam);
    ~ZOQApp() override;
    ZOQApp(const ZOQApp&) = delete;
    ZOQApp& operator=(const ZOQApp&) = delete;

    void Enter() override;
    void Update() override;
    void Exit() override;
    void Suspend() override;
    void Resume() override;

    // The time step of a timer difference in microseconds: through single
    // precision, rounded half away from zero.
    static math::Fixed StepFromMicroseconds(uint32_t p_uDelta);
    // Screen mode of a platform screen width; -1 leaves the mode as it was.
    static int ScreenModeForWidth(int p_iWidth);

    static ZOQApp* m_pInstance;

    Quendrix::Tavu::CDebugMPI m_Debug;
    bool m_bResumed;
    uint32_t m_uiLastHRT;
};

// Whole milliseconds of the last frame, for readers outside the module.
extern "C" uint32_t uiFrameTime;

#endif
