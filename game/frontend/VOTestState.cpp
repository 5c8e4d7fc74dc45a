/*
 * Runs a screen for trying out voice, music and sound playback from the buttons, with three
 * coloured quads on a green background. Update reads the buttons, advances the repeat timer and
 * then checks for a touch, which asks for the change to STATE_TEST. The quads are globals shared
 * by all instances: Init frees the old ones before making new ones, and CleanUp frees them and
 * resets the pointers.
 */
#include "VOTestState.h"

#include "data/GameData.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "input/IO_Input.h"

namespace zoq {

gfx::Quad2D* g_pVOQuad = nullptr;
gfx::Quad2D* g_pBGMQuad = nullptr;
gfx::Quad2D* g_pSFXQuad = nullptr;

namespace {

// Raw fixed-point values: 32768 is the half second of the repeat, so 131072 is two seconds of
// fade.
const math::Fixed kRepeatTime = math::Fixed::FromRaw(32768);
const math::Fixed kVOTestMusicFade = math::Fixed::FromRaw(131072);
const char* const kQueuedLines[] = {"bookseller_icon_1_1", "VO_S1_P3_WA_BEGINNING_PART1",
                                    "LG_NA_SndB",          "VO_S1_P3_WA_BEGINNING_PART2",
                                    "LG_NA_SndB",          "VO_S1_P3_WA_BEGINNING_PART3"};

// Returns a new quad that the caller owns. The x positions 10, 120 and 230 with a width of 80
// leave a gap of 30 between neighbours.
gfx::Quad2D* MakeQuad(unsigned char p_r, unsigned char p_g, unsigned char p_b, int p_iX)
{
    gfx::Quad2D* pQuad = new gfx::Quad2D(math::Fixed(80), math::Fixed(80));
    pQuad->SetColor(gfx::Color4b{p_r, p_g, p_b, 255});
    pQuad->SetPos(math::Fixed(p_iX), math::Fixed(80));
    return pQuad;
}

}  // namespace

dravik::BaseState* VOTestState::Create(void* p_pParam0, void* p_pParam1)
{
    return new VOTestState(p_pParam0, p_pParam1);
}

VOTestState::VOTestState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1), m_bRepeat(false), m_fRepeatTimer(0), m_iRepeatCount(0)
{
    Init();
}

VOTestState::~VOTestState()
{
    DebugPrintf("\nQMDEBUG in ~VOTestState\n");
    VOTestState::CleanUp();
}

void VOTestState::Init()
{
    DebugPrintf("\nQMDEBUG in VOTestState::Init\n");
    ZOQBaseState::Init();
    // A screen entered again replaces the quads of the one before.
    VOTestState::CleanUp();
    g_pVOQuad = MakeQuad(255, 0, 0, 10);
    g_pBGMQuad = MakeQuad(0, 255, 0, 120);
    g_pSFXQuad = MakeQuad(0, 0, 255, 230);
}

void VOTestState::Update(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    if (m_bRepeat) {
        m_fRepeatTimer += p_fDt;
        // The timer must pass the limit, not just reach it, and restarts from zero, so the
        // overshoot is dropped: with steps of 0.2 seconds it fires at 0.6, then 0.6 later.
        if (m_fRepeatTimer > kRepeatTime) {
            if (gd != nullptr) gd->PlaySFXByID("MG_FLIGHT_SFX_PU_STAR1", true, false, -1, true);
            m_fRepeatTimer = math::Fixed(0);
            ++m_iRepeatCount;
            DebugPrintf("Count of VO: %d\n", m_iRepeatCount);
        }
    }
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if ((uPressed & io::Input::BUTTON_A) != 0) {
        DebugPrintf("QMDEBUG: A Pressed toggle m_bPlayVO\n");
        if (gd != nullptr)
            for (const char* szLine : kQueuedLines) gd->PlayVOByID(szLine, true, false);
    }
    if ((uPressed & io::Input::BUTTON_B) != 0) {
        DebugPrintf("QMDEBUG: B Pressed toggle m_bPlayBGM\n");
        // Only the flag flips; the timer and the count keep their values, so a repeat switched on
        // again goes on from where it stopped.
        m_bRepeat = !m_bRepeat;
    }
    if ((uPressed & io::Input::BUTTON_DOWN) != 0) {
        DebugPrintf("QMDEBUG: DOWN Pressed Fade Out BGM\n");
        if (gd != nullptr) gd->FadeOutBGM(kVOTestMusicFade);
    }
    if ((uPressed & io::Input::BUTTON_UP) != 0) {
        DebugPrintf("QMDEBUG: UP Pressedplay BGM\n");
        if (gd != nullptr) gd->PlayBGMByID("MG_FLIGHT_MUS", math::Fixed(1));
    }
    ProcessTouch();
    ZOQBaseState::Update(p_fDt);
}

void VOTestState::ProcessTouch()
{
    // Reacts only to the moment the pointer goes down, so a held finger does not ask for the
    // change again.
    if (!io::Input::s_bPointerJustDown) return;
    DebugPrintf("VOTestState SCREEN TOUCHED! - going to change state to menustate\n");
    ChangeState(StateHash(STATE_TEST), false);
}

void VOTestState::Render()
{
    gfx::State* pState = gfx::State::m_pInstance;
    if (pState != nullptr) {
        pState->SetClearColor(math::Fixed(0), math::Fixed(1), math::Fixed(0), math::Fixed(1));
        pState->ClearFramebuffer(true, false);
    }
    gfx::RenderQueue* pQueue = gfx::RenderQueue::m_pActive;
    // Without a render queue the background is still cleared, but no quad is drawn.
    if (pQueue == nullptr || pState == nullptr) return;
    pState->Begin2D();
    for (gfx::Quad2D* pQuad : {g_pVOQuad, g_pBGMQuad, g_pSFXQuad})
        if (pQuad != nullptr) pQuad->Render();
    pState->End2D();
    pQueue->RenderPrimitives(gfx::PRT_ALL);
}

void VOTestState::CleanUp()
{
    // Deleting a null pointer does nothing, so this also works before the first quads exist. The
    // pointers must be reset below because Exit and the destructor both come here, and a second
    // run would otherwise free the same quads twice.
    delete g_pVOQuad;
    delete g_pBGMQuad;
    delete g_pSFXQuad;
    g_pVOQuad = nullptr;
    g_pBGMQuad = nullptr;
    g_pSFXQuad = nullptr;
    ZOQBaseState::CleanUp();
}

}  // namespace zoq
