#ifndef GAME_FRONTEND_PFXSTATE_H
#define GAME_FRONTEND_PFXSTATE_H

#include "shell/ZOQBaseState.h"
#include "math/MATH_Vec2D.h"
#include "ondrel/OND_Lines.h"

namespace pfx {
class Effect;
}
namespace vornak {
class Sprite;
}

namespace zoq {

// The artists' particle viewer: one effect from the tuning file's pfx_path,
// following the body of a running bexil in the middle of the screen. A
// restarts the effect, B stops it, the side keys turn the bexil.
class PFXState : public ZOQBaseState {
public:
    PFXState(void* p_pParam0, void* p_pParam1);
    ~PFXState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void Update(math::Fixed p_fDt) override;
    void UpdateMain(math::Fixed) override {}
    void Render() override;
    void CleanUp() override;
    void Exit() override { CleanUp(); }
    void ProcessTouch(math::Fixed p_fDt) override;

    // The turn in radians for a step: 120 degrees a second, by direction
    // (-1, 0 or 1).
    static math::Fixed TurnForStep(math::Fixed p_fDt, int p_iDirection);

    pfx::Effect* m_pEffect;
    vornak::Sprite* m_pSprite;
    math::Vec2D m_vHeading;
    ondrel::Lines m_HeadingLines;
};

}  // namespace zoq

#endif
