#pragma once
// The follow camera of the flight world: owns a 2D camera, makes it the
// render state's current 2D camera, keeps a character (or the midpoint of
// two) in view, drops back while the character boosts, follows its nose up
// and down, and never shows anything below the ground line.
#include "gfx/common/GFX_Camera2D.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

namespace zoq {

class ZOQ_Player;

class BexilCam {
public:
    BexilCam();
    ~BexilCam();
    BexilCam(const BexilCam&) = delete;
    BexilCam& operator=(const BexilCam&) = delete;

    // Follows the target (dynamic or fixed offset), then keeps the view's
    // bottom edge at or above p_fGroundY, then advances the camera.
    void Update(math::Fixed p_fDt, math::Fixed p_fGroundY);
    // The dynamic follow: a horizontal lead that drops back while boosting
    // and a vertical follow by the sign of the target's pitch.
    void UpdateDynamicCam(math::Fixed p_fDt);

    // m_vOffset scaled from the 1024x600 layout to the current screen mode.
    static math::Vec2D ScaleOffset(const math::Vec2D& p_vOffset, int p_iScreenMode);

    ZOQ_Player* m_pTarget;
    ZOQ_Player* m_pSecondTarget;
    math::Vec2D m_vOffset;
    math::Vec2D m_vMinOffset;
    math::Vec2D m_vMaxOffset;
    bool m_bDynamic;
    gfx::Camera2D* m_pCamera2D;
};

}  // namespace zoq
