/*
 * Draws a particle effect pinned to the body of an animated sprite, with a line that shows which
 * way the sprite faces. Construction loads both objects and starts the effect; after that
 * ProcessTouch changes the sprite's rotation, Update carries the body's matrix over to the effect,
 * and Render draws the result. Either object may be null, so the code checks each before using it.
 */
#include "PFXState.h"

#include "data/GameData.h"
#include "ZUL_DebugPrintf.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "input/IO_Input.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

const char kBexilSprite[] = "vornak/characters/bexil_01/bexil_01_Master.vnkb";
const math::Fixed kHeadingLength = math::Fixed(50);
// Pi in 16.16 fixed point: 205887 / 65536 is about 3.14159.
const math::Fixed kPFXPi = math::Fixed::FromRaw(205887);
// How far right of the centre the bexil stands, by screen mode.
const math::Fixed kOffsetX[3] = {math::Fixed::FromRaw(2048000), math::Fixed::FromRaw(3072000), math::Fixed(100)};
const uint32_t kTurnLeft = io::Input::BUTTON_LEFT | io::Input::BUTTON_EXTRA1;
const uint32_t kTurnRight = io::Input::BUTTON_RIGHT | io::Input::BUTTON_EXTRA2;

}  // namespace

dravik::BaseState* PFXState::Create(void* p_pParam0, void* p_pParam1)
{
    return new PFXState(p_pParam0, p_pParam1);
}

PFXState::PFXState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_pEffect(nullptr),
      m_pSprite(nullptr),
      m_vHeading(kHeadingLength, math::Fixed(0)),
      m_HeadingLines()
{
    LoadAssets();
    Init();
}

PFXState::~PFXState()
{
    PFXState::CleanUp();
}

// Only the sign of the direction counts. A step of 0.5 to the right gives 0.5 * 120 = 60 degrees,
// then 60 / 180 * pi, about 1.047 radians.
math::Fixed PFXState::TurnForStep(math::Fixed p_fDt, int p_iDirection)
{
    if (p_iDirection == 0) return math::Fixed(0);
    const math::Fixed fDegrees = p_iDirection < 0 ? math::Fixed(-120) : math::Fixed(120);
    return ((p_fDt * fDegrees) / math::Fixed(180)) * kPFXPi;
}

void PFXState::LoadAssets()
{
    GameData* gd = GameData::m_pInstance;
    // The null checks here and on the sprite let a repeated call load only what is not there yet.
    if (m_pEffect == nullptr) {
        if (gd != nullptr && gd->m_sPFXPath[0] != '\0') {
            m_pEffect = new pfx::Effect(gd->m_sPFXPath, nullptr, 0, nullptr);
            m_pEffect->Set2D(true);
        } else {
            DebugPrintf("PFXState: no pfx_path in the tuning file; no effect\n");
        }
    }
    if (m_pSprite == nullptr) {
        m_pSprite = new vornak::Sprite(kBexilSprite, nullptr);
        m_pSprite->HideNode("bb");
        int iMode = gd != nullptr ? gd->m_iScreenMode : 1;
        // The mode indexes kOffsetX, so a value outside 0 to 2 falls back to 1. With no GameData
        // the sprite stands at x = 480 / 2 + 46.875 = 286.875 and y = 136.
        if (iMode < 0 || iMode > 2) iMode = 1;
        const int iWidth = gd != nullptr ? gd->GetDeviceScreenWidth() : 480;
        const int iHeight = gd != nullptr ? gd->GetDeviceScreenHeight() : 272;
        m_pSprite->m_vPos.x = math::Fixed(iWidth / 2) + kOffsetX[iMode];
        m_pSprite->m_vPos.y = math::Fixed(iHeight / 2);
        m_pSprite->m_bNodesValid = 0;
        m_pSprite->SetAnim("run_01", false);
    }
}

void PFXState::Init()
{
    if (m_pEffect != nullptr) m_pEffect->Start();
    ZOQBaseState::Init();
}

void PFXState::Update(math::Fixed p_fDt)
{
    if (m_pSprite != nullptr) {
        // Rebuilt from the unrotated vector each step, so rounding errors from repeated turns do
        // not pile up in its length.
        m_vHeading = math::Vec2D(kHeadingLength, math::Fixed(0));
        m_vHeading.Rotate(m_pSprite->m_fRotation);
        m_pSprite->m_bNodesValid = 0;
        m_pSprite->Update(p_fDt);
    }
    if (m_pEffect != nullptr) {
        if (m_pSprite != nullptr) {
            // Taken after the sprite's own update, so that the effect follows this step's pose and
            // not the previous one.
            m_pEffect->m_mWorld = m_pSprite->GetNodeMatrix("body_01", false, 0, nullptr);
            m_pEffect->m_bUseWorldMatrix = true;
        }
        m_pEffect->Update(p_fDt);
    }
    ZOQBaseState::Update(p_fDt);
}

void PFXState::ProcessTouch(math::Fixed p_fDt)
{
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if (m_pEffect != nullptr) {
        if ((uPressed & io::Input::BUTTON_A) != 0) {
            m_pEffect->Reset();
            m_pEffect->Start();
        }
        if ((uPressed & io::Input::BUTTON_B) != 0) m_pEffect->Stop();
    }
    const uint32_t uHeld = io::Input::s_uiQuery;
    // Left and right held together cancel out to 0, which leaves the rotation alone.
    const int iDirection = ((uHeld & kTurnRight) != 0 ? 1 : 0) - ((uHeld & kTurnLeft) != 0 ? 1 : 0);
    if (iDirection != 0 && m_pSprite != nullptr) {
        m_pSprite->m_fRotation += TurnForStep(p_fDt, iDirection);
        m_pSprite->m_bNodesValid = 0;
    }
}

void PFXState::Render()
{
    gfx::State* pState = gfx::State::m_pInstance;
    if (pState != nullptr) {
        pState->SetClearColor(math::Fixed(0), math::Fixed(0), math::Fixed(1), math::Fixed(1));
        pState->ClearFramebuffer(true, false);
    }
    gfx::RenderQueue* pQueue = gfx::RenderQueue::m_pActive;
    if (pQueue == nullptr || pState == nullptr) return;
    if (m_pEffect != nullptr) m_pEffect->Render();
    pQueue->Render3D(true);
    if (m_pSprite != nullptr) {
        m_pSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
        // The line is built anew for each frame, from the sprite's position to the tip of the
        // heading.
        m_HeadingLines.Clear();
        const math::Fixed x = m_pSprite->m_vPos.x;
        const math::Fixed y = m_pSprite->m_vPos.y;
        m_HeadingLines.AddLine(x, y, x + m_vHeading.x, y + m_vHeading.y);
        m_HeadingLines.Render();
    }
    pState->Begin2D();
    pState->End2D();
    pQueue->RenderPrimitives(gfx::PRT_ALL);
}

void PFXState::CleanUp()
{
    delete m_pEffect;
    // Exit and the destructor both come through here; the null pointers keep the second pass from
    // deleting anything twice.
    m_pEffect = nullptr;
    delete m_pSprite;
    m_pSprite = nullptr;
    ZOQBaseState::CleanUp();
}

}  // namespace zoq
