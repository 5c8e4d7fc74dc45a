#ifndef GAME_FRONTEND_VOTESTSTATE_H
#define GAME_FRONTEND_VOTESTSTATE_H

#include "shell/ZOQBaseState.h"

namespace gfx {
class Quad2D;
}

namespace zoq {

// The three status quads of the voice-over test screen (red, green, blue).
extern gfx::Quad2D* g_pVOQuad;
extern gfx::Quad2D* g_pBGMQuad;
extern gfx::Quad2D* g_pSFXQuad;

// A developer screen for voice, music and sound playback: A queues six
// voice lines, B repeats a sound every half second, up and down play and
// fade the music; a touch goes on to the test screen.
class VOTestState : public ZOQBaseState {
public:
    VOTestState(void* p_pParam0, void* p_pParam1);
    ~VOTestState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override {}
    void Update(math::Fixed p_fDt) override;
    void UpdateMain(math::Fixed) override {}
    void Render() override;
    void CleanUp() override;
    void Exit() override { CleanUp(); }
    using ZOQBaseState::ProcessTouch;
    // Keys are read in Update; the base's developer keys stay off here.
    void ProcessInput(math::Fixed) override {}
    void ProcessTouch();

    bool m_bRepeat;
    math::Fixed m_fRepeatTimer;
    int m_iRepeatCount;
};

}  // namespace zoq

#endif
