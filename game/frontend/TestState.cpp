/*
 * Runs a screen that starts its own music, rewrites a memory status line on every update and plays
 * fixed sounds and voice lines on button presses. The constructor calls Init, which switches the
 * inactivity timer off, and CleanUp switches it on again.
 */
#include "TestState.h"

#include "AppManager.h"
#include "data/GameData.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_TextBox.h"
#include "input/IO_Input.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace zoq {

dravik::BaseState* TestState::Create(void* p_pParam0, void* p_pParam1)
{
    return new TestState(p_pParam0, p_pParam1);
}

TestState::TestState(void* p_pParam0, void* p_pParam1) : ZOQBaseState(p_pParam0, p_pParam1)
{
    Init();
}

TestState::~TestState()
{
    // Exit calls CleanUp too, so it may run twice for one screen; the second run only sets the
    // same flag again.
    TestState::CleanUp();
}

void TestState::Init()
{
    ZOQBaseState::Init();
    Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(false);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlayBGMByID("MG_ORCHARD_MUSIC", math::Fixed(1));
    LoadAssets();
}

// The inactivity timer switched off in Init runs again once the screen goes.
void TestState::CleanUp()
{
    Quendrix::Tavu::CAppManager::Instance()->EnableInactivity(true);
}

void TestState::LoadAssets()
{
    ZOQBaseState::LoadAssets();
}

void TestState::Update(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    // Shows 0 when there is no master heap; the cast below makes the unsigned count match the %d
    // in the format.
    const unsigned uFree = mem::g_pMasterHeap != nullptr ? mem::g_pMasterHeap->GetBytesAvailable() : 0u;
    str::print(m_szDebugText, sizeof m_szDebugText, "Mem: %d, Total Ent Mem: %d, VRAM: %d\n", static_cast<int>(uFree),
               gd != nullptr ? gd->m_iEntityMemory : 0, gd != nullptr ? gd->m_iVRAMUsage : 0);
    if (m_pDebugTextBox != nullptr) m_pDebugTextBox->SetText(m_szDebugText);
    ZOQBaseState::Update(p_fDt);
}

void TestState::Render()
{
    gfx::State* pState = gfx::State::m_pInstance;
    if (pState != nullptr) {
        // The colour must be set before the clear that uses it, and both come before the base's
        // Render, whose drawing the clear would otherwise wipe.
        pState->SetClearColor(math::Fixed(0), math::Fixed(0), math::Fixed(1), math::Fixed(1));
        pState->ClearFramebuffer(true, false);
    }
    ZOQBaseState::Render();
}

void TestState::ProcessInput(math::Fixed)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    // Each button is tested by its own bit, so A and B pressed in the same frame both act.
    if ((uPressed & io::Input::BUTTON_A) != 0) {
        gd->PlaySFXByID("L_ZELM_MenuSelectSfx_6", true, false, -1, true);
        gd->PlaySFXByID("h_ZELM_CorrectAnswerSfx_6", true, false, -1, true);
        gd->PlaySFXByID("h_ZELM_AchievementNtfctnSfx_6", true, false, -1, true);
        gd->PlayVOByID("MG_FLIGHT_TUT_01", false, false);
    }
    if ((uPressed & io::Input::BUTTON_B) != 0) gd->PlayVOByID("MG_FLIGHT_TUT_07", false, false);
}

}  // namespace zoq
