/*
 * Steers a 2D camera that follows one flight target, or in x the midpoint of two. Update places
 * the view, either directly at a scaled offset or through UpdateDynamicCam, which drifts at fixed
 * speeds towards limits around the target; it then holds the view above the ground and runs the
 * camera's own Update. The mode, screen height and upgrades come from GameData, with fallbacks
 * when there is none.
 */
#include "flight/BexilCam.h"

#include "data/GameData.h"
#include "flight/ZOQ_Player.h"
#include "gfx/common/GFX_State.h"

namespace zoq {

namespace {

// Catch-up speed of the view after a boost, and its fall-back speeds while
// boosting (plain and with the Quorblin), in px/s.
const math::Fixed kCatchUpSpeed(60);
const math::Fixed kFallBackSpeed(80);
const math::Fixed kQuorblinFallBackSpeed(160);
const math::Fixed kVerticalSpeed(120);

// The screen mode; the large screen (2) without game data.
int ScreenModeOrLarge()
{
    return GameData::m_pInstance ? GameData::m_pInstance->m_iScreenMode : 2;
}

// Skarra's specific upgrade 1 on the journeys she flies.
bool HasQuorblin()
{
    const GameData* gd = GameData::m_pInstance;
    if (!gd || (gd->m_iThemeID != 5 && gd->m_iThemeID != 6)) return false;
    return gd->GetBexilSpecificUpgrade(BEXIL_SKARRA, 1) > math::Fixed();
}

// How much further the view may drop back with the Quorblin, per screen mode.
math::Fixed QuorblinExtra(int p_iMode)
{
    // These extras keep the x proportions of ScaleOffset: 35.15625 / 23.4375 and 30720 / 20480 are
    // both 1.5. Change them together.
    if (p_iMode == 0) return math::Fixed(23.4375);
    if (p_iMode == 1) return math::Fixed(35.15625);
    return math::Fixed(75);
}

}  // namespace

BexilCam::BexilCam() : m_pTarget(nullptr), m_pSecondTarget(nullptr), m_bDynamic(false), m_pCamera2D(new gfx::Camera2D())
{
    if (gfx::State::m_pInstance) gfx::State::m_pInstance->SetCamera2D(m_pCamera2D);
}

BexilCam::~BexilCam()
{
    // Unregisters before the delete, so the state is not left with a dangling pointer. It clears
    // whichever camera is set, so a replacement BexilCam must be created after this one is
    // destroyed.
    if (gfx::State::m_pInstance) gfx::State::m_pInstance->SetCamera2D(nullptr);
    delete m_pCamera2D;
}

math::Vec2D BexilCam::ScaleOffset(const math::Vec2D& p_vOffset, int p_iScreenMode)
{
    // x and y have different factors; any mode other than 0 and 1 leaves the offset as it is.
    if (p_iScreenMode == 0)
        return math::Vec2D(p_vOffset.x * math::Fixed::FromRaw(20480), p_vOffset.y * math::Fixed::FromRaw(26214));
    if (p_iScreenMode == 1)
        return math::Vec2D(p_vOffset.x * math::Fixed::FromRaw(30720), p_vOffset.y * math::Fixed::FromRaw(29710));
    return p_vOffset;
}

void BexilCam::Update(math::Fixed p_fDt, math::Fixed p_fGroundY)
{
    if (m_pTarget) {
        if (m_bDynamic) {
            UpdateDynamicCam(p_fDt);
        } else {
            const math::Vec2D o = ScaleOffset(m_vOffset, ScreenModeOrLarge());
            const math::Vec2D& t = m_pTarget->m_vPos;
            math::Fixed x = t.x + o.x;
            // Centres on the midpoint in x, while y follows the first target alone: targets at 400
            // and 200 with an offset of 50 give 400 - 100 + 50 = 350.
            if (m_pSecondTarget) x = t.x - (t.x - m_pSecondTarget->m_vPos.x) / math::Fixed(2) + o.x;
            m_pCamera2D->SetScreenCenter(math::Vec2D(x, t.y + o.y));
        }
    }
    // The ground clamp comes last so that it wins over the vertical follow.
    const math::Fixed screenH(GameData::m_pInstance ? GameData::m_pInstance->GetDeviceScreenHeight() : 600);
    // y grows downwards, so this compares the ground with the bottom edge of the view. With a
    // height of 600 and ground at 1000, a pos.y of 450 becomes 400.
    if (p_fGroundY <= m_pCamera2D->pos.y + screenH) {
        m_pCamera2D->panDuration = math::Fixed();
        m_pCamera2D->panTime = math::Fixed();
        m_pCamera2D->pos.y = p_fGroundY - screenH;
    }
    m_pCamera2D->Update(p_fDt);
}

void BexilCam::UpdateDynamicCam(math::Fixed p_fDt)
{
    if (!m_pTarget) return;
    const int mode = ScreenModeOrLarge();
    const math::Fixed lead = ScaleOffset(m_vOffset, mode).x;
    const math::Vec2D& t = m_pTarget->m_vPos;
    math::Vec2D c = m_pCamera2D->GetScreenCenter();

    if (!m_pTarget->m_bBoosting) {
        c.x += kCatchUpSpeed * p_fDt;
        // Snaps within half a pixel, and also when the view is already past the goal.
        if (c.x >= t.x + lead - math::Fixed(0.5)) c.x = t.x + lead;
    } else {
        const bool quorblin = HasQuorblin();
        c.x -= (quorblin ? kQuorblinFallBackSpeed : kFallBackSpeed) * p_fDt;
        // With t.x 500, lead 100 and m_vMinOffset.x 80, the view stops at 520; a Quorblin extra of
        // 75 lowers that to 445.
        const math::Fixed limit = t.x + lead - m_vMinOffset.x - (quorblin ? QuorblinExtra(mode) : math::Fixed());
        if (c.x < limit) c.x = limit;
        // Switches on after a quarter of the plain drop, at 580 in the same numbers. Nothing here
        // switches it off again.
        if (quorblin && c.x <= t.x - m_vMinOffset.x / math::Fixed(4) + lead) m_pTarget->m_bBoostEffectOn = true;
    }

    // Zero rotation leaves y alone. Each branch limits only its own direction: with t.y 300 and
    // m_vMinOffset.y 50, a step of 12 from 255 reaches 243 and is set back to 250.
    if (m_pTarget->m_fRotation < math::Fixed()) {
        c.y -= kVerticalSpeed * p_fDt;
        const math::Fixed top = t.y - m_vMinOffset.y;
        if (c.y < top) c.y = top;
    } else if (m_pTarget->m_fRotation > math::Fixed()) {
        c.y += kVerticalSpeed * p_fDt;
        const math::Fixed bottom = t.y + m_vMaxOffset.y;
        if (c.y > bottom) c.y = bottom;
    }
    m_pCamera2D->SetScreenCenter(c);
}

}  // namespace zoq
