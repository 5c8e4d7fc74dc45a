// Each frame of the spinner race: updating the state, the layers, the effects
// and the boosts, and drawing.
#include "RacingState.h"
#include "RaceShared.h"

#include <cstdlib>
#include <cstring>

#include "flight/BexilCam.h"
#include "learn/CLogger.h"
#include "learn/CurricularLevel.h"
#include "flight/FG_Layer.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "flight/ZOQ_PFXManager.h"
#include "flight/ZOQ_Player.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_Hash.h"
#include "ZUL_HashTable.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "shell/StateHelpers.h"

namespace zoq {

using namespace race;

// ---- frame -----------------------------------------------------------------

void RacingState::Update(math::Fixed p_fDt)
{
    // The lockout counts down before the base and view updates, so in the frame where it ends they
    // already find the flag cleared.
    if (m_bWrongLockout) {
        m_fWrongLockoutTimer -= p_fDt;
        if (m_fWrongLockoutTimer <= math::Fixed()) {
            m_bWrongLockout = false;
            m_fWrongLockoutTimer = math::Fixed();
        }
    }
    ZOQBaseState::Update(p_fDt);
    if (m_pView != nullptr) m_pView->Update(p_fDt);
    for (Spinner* p : m_pSpinners)
        if (p != nullptr) p->Update(p_fDt);
}

void RacingState::UpdateEnter(math::Fixed p_fDt)
{
    if (m_RacePhase.m_bEnabled) m_RacePhase(p_fDt);
    ZOQBaseState::UpdateEnter(p_fDt);
}

void RacingState::UpdateMain(math::Fixed p_fDt)
{
    if (m_RacePhase.m_bEnabled) m_RacePhase(p_fDt);
    if (m_pCamera != nullptr) m_pCamera->Update(p_fDt, GroundY());

    // Inactivity repeat: the base has already advanced the timer this frame.
    m_fInactivityTimer += p_fDt;
    // While the tutorial runs or a voice is playing the count is held at zero, so idle time is
    // measured from the end of the last speech. The test stands after the addition, otherwise this
    // frame's step would remain in the timer.
    if (m_bTutorialRunning || VoicePlaying()) m_fInactivityTimer = math::Fixed();
    if (m_fInactivityTimer >= math::Fixed(30)) RepeatQuestion();

    // The highlights go to normal first and the chosen wheel is selected again afterwards; the
    // other way round the reset could wipe the selection.
    if (m_bReplaying) {
        m_fReplayTimer -= p_fDt;
        if (m_fReplayTimer <= math::Fixed()) {
            Highlights("normal");
            if (m_iChosenSpinner >= 0 && m_iChosenSpinner < 2) Fire(m_pHighlights[m_iChosenSpinner], "select");
            m_bReplaying = false;
        }
    }
    if (m_bWrongFlash) {
        m_fWrongFlashTimer -= p_fDt;
        if (m_fWrongFlashTimer <= math::Fixed()) {
            m_bWrongFlash = false;
            if (m_iChosenSpinner >= 0 && m_iChosenSpinner < 2) Fire(m_pHighlights[m_iChosenSpinner], "normal");
        }
    }
    // This timer counts up, where the ones above count down, and it is not cleared at the end.
    // Whatever sets m_bConfirmPressed has to start it from zero, or the pressed look would be cut
    // short.
    if (m_bConfirmPressed) {
        m_fConfirmTimer += p_fDt;
        if (m_fConfirmTimer > kHalf) {
            if (m_pConfirmButton != nullptr) m_pConfirmButton->SetAnim("normal_confirm");
            m_bConfirmPressed = false;
        }
    }
}

void RacingState::UpdateExit(math::Fixed p_fDt)
{
    UpdateChase(p_fDt);
    ZOQBaseState::UpdateExit(p_fDt);
}

// The order matters: BoostBexil places the runners, their own updates follow, and UpdatePFX comes
// after both because it reads node matrices from the runners' sprites. Run earlier, it would pin
// the effects to last frame's positions.
void RacingState::UpdateChase(math::Fixed p_fDt)
{
    BoostBexil(p_fDt);
    if (m_pRival != nullptr) m_pRival->Update(p_fDt);
    if (m_pPlayer != nullptr) m_pPlayer->Update(p_fDt);
    UpdateLayers(p_fDt);
    UpdatePFX(p_fDt);
}

void RacingState::UpdateLayers(math::Fixed p_fDt)
{
    if (m_pSkyLayer != nullptr) m_pSkyLayer->Update(p_fDt);
    if (m_pCloudLayer != nullptr) m_pCloudLayer->Update(p_fDt);
    if (m_pBackgroundLayer != nullptr) m_pBackgroundLayer->Update(p_fDt);
    if (m_pThemeLayer != nullptr) m_pThemeLayer->Update(p_fDt);
}

// Draws from back to front: a later layer covers an earlier one, so the sky has to stay first and
// the theme layer last.
void RacingState::RenderLayers()
{
    if (m_pSkyLayer != nullptr) m_pSkyLayer->Render();
    if (m_pCloudLayer != nullptr) m_pCloudLayer->Render();
    if (m_pBackgroundLayer != nullptr) m_pBackgroundLayer->Render();
    if (m_pThemeLayer != nullptr) m_pThemeLayer->Render();
}

void RacingState::UpdatePFX(math::Fixed p_fDt)
{
    if (m_pEffects == nullptr) return;
    if (m_pPlayer != nullptr && m_pPlayer->m_pSprite != nullptr) {
        // The player's three effects share the matrix of one node, fetched anew on each call so
        // that they follow the moving body. The matrix has an effect through the flag, so the two
        // fields are set together.
        const math::Matrix4 m = m_pPlayer->m_pSprite->GetNodeMatrix("body_01", false, 0, nullptr);
        for (pfx::Effect* e : {m_pPlayerTrail, m_pPlayerDust, m_pPlayerBoostHooves})
            if (e != nullptr) {
                e->m_mWorld = m;
                e->m_bUseWorldMatrix = true;
            }
    }
    if (m_pRival != nullptr && m_pRival->m_pSprite != nullptr) {
        const math::Matrix4 m = m_pRival->m_pSprite->GetNodeMatrix("body_01", false, 0, nullptr);
        for (pfx::Effect* e : {m_pRivalTrail, m_pRivalBoostHooves, m_pRivalDust})
            if (e != nullptr) {
                e->m_mWorld = m;
                e->m_bUseWorldMatrix = true;
            }
    }
    m_pEffects->Update(p_fDt);
    m_pEffects->UpdateInFront(p_fDt);
}

// Moves each boosting runner from its start to its target. The time t grows by the frame time and
// doubles as the interpolation factor, 0 at the start and 1 at the target, so a boost lasts about
// one second. Outside free flight it drives x alone and leaves the height as it is.
void RacingState::BoostBexil(math::Fixed p_fDt)
{
    struct Runner {
        bool& boosting;
        math::Fixed& t;
        math::Vec2D& from;
        math::Vec2D& to;
        ZOQ_Player* player;
    };
    Runner runners[2] = {
        {m_bPlayerBoosting, m_fPlayerBoostT, m_vPlayerBoostFrom, m_vPlayerBoostTo, m_pPlayer},
        {m_bRivalBoosting, m_fRivalBoostT, m_vRivalBoostFrom, m_vRivalBoostTo, m_pRival},
    };
    for (Runner& r : runners) {
        if (!r.boosting) continue;
        r.t += p_fDt;
        math::Vec2D p;
        p.Interpolate(r.from, r.to, r.t);
        if (r.player != nullptr) r.player->SetPos(math::Vec2D(p.x, m_bFreeFlight ? p.y : r.player->m_vPos.y));
        // The target becomes the next start and t returns to zero, because StartBoost does not
        // reset t itself. The sprite's speed goes back to one after the doubling there.
        if (r.t > math::FIXED_ONE) {
            r.from = r.to;
            r.t = math::Fixed();
            r.boosting = false;
            if (r.player != nullptr && r.player->m_pSprite != nullptr) r.player->m_pSprite->m_fSpeed = math::FIXED_ONE;
            if (m_pPlayerTrail != nullptr) m_pPlayerTrail->Stop();
            if (m_pRivalTrail != nullptr) m_pRivalTrail->Stop();
        }
    }
}

// Sets up a boost that BoostBexil then carries out frame by frame. Just the x values are set here;
// the y values in from and to keep what they held, which matters in free flight, where BoostBexil
// applies them.
void RacingState::StartBoost(bool p_bRival)
{
    ZOQ_Player* runner = p_bRival ? m_pRival : m_pPlayer;
    math::Vec2D& from = p_bRival ? m_vRivalBoostFrom : m_vPlayerBoostFrom;
    math::Vec2D& to = p_bRival ? m_vRivalBoostTo : m_vPlayerBoostTo;
    if (runner != nullptr) from.x = runner->m_vPos.x;
    to.x = from.x + BoostDistance(ScreenMode());
    (p_bRival ? m_bRivalBoosting : m_bPlayerBoosting) = true;
    if (runner != nullptr && runner->m_pSprite != nullptr) runner->m_pSprite->m_fSpeed = math::Fixed(2);
    Sfx(kBoostSfx);
    pfx::Effect* trail = p_bRival ? m_pRivalTrail : m_pPlayerTrail;
    // Reset comes before Start, so the trail plays from its beginning even if an earlier boost
    // left it part way.
    if (trail != nullptr) {
        trail->Reset();
        trail->Start();
    }
}

void RacingState::Render()
{
    gfx::State* pState = gfx::State::m_pInstance;
    if (pState != nullptr) {
        pState->SetClearColor(math::Fixed(0), math::Fixed(1), math::Fixed(1), math::Fixed(1));
        pState->ClearFramebuffer(true, false);
    }
    gfx::RenderQueue* queue = gfx::RenderQueue::m_pActive;
    if (pState != nullptr && queue != nullptr) {
        pState->Begin2D();
        RenderLayers();
        if (m_pRival != nullptr) m_pRival->Render();
        // Flushing the queue here puts the layers and the rival on screen before the effects and
        // the player, which keeps the rival beneath both. The second flush does the same for the
        // player ahead of the front effects.
        queue->RenderPrimitives(gfx::PRT_ALL);
        if (m_pEffects != nullptr) m_pEffects->Render();
        if (m_pPlayer != nullptr) m_pPlayer->Render();
        queue->RenderPrimitives(gfx::PRT_ALL);
        if (m_pEffects != nullptr) m_pEffects->RenderInFront();
        pState->End2D();
    }
    // The view comes after the 2D pass has ended, so it lies over the race, and it is drawn even
    // when that pass was skipped.
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

}  // namespace zoq
