#ifndef GAME_FRONTEND_TESTSTATE_H
#define GAME_FRONTEND_TESTSTATE_H

#include "shell/ZOQBaseState.h"

namespace zoq {

// A developer screen for trying system sounds and voice lines and watching
// memory use: the status line goes into the developer overlay.
class TestState : public ZOQBaseState {
public:
    TestState(void* p_pParam0, void* p_pParam1);
    ~TestState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void Update(math::Fixed p_fDt) override;
    void UpdateMain(math::Fixed) override {}
    void Render() override;
    void CleanUp() override;
    void Exit() override { CleanUp(); }
    void ProcessInput(math::Fixed p_fDt) override;
};

}  // namespace zoq

#endif
