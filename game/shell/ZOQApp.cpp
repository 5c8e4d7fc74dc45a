/*
 * Starts the game up in Enter, advances and draws it in Update, and takes it down in Exit. Enter
 * prepares the heap, the game record and the platform before the game, then stamps the timer that
 * Update measures its first step from. Each Update turns the time since the last stamp into a
 * fixed-point step for the platform. Resume leaves a flag that makes the next step zero.
 */
#include "shell/ZOQApp.h"

#include <cmath>

#include "GLO_Game.h"
#include "GLO_Platform.h"
#include "data/GameData.h"
#include "KernelMPI.h"
#include "shell/ZOQGame.h"
#include "ZUL_DebugPrintf.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"

extern "C" {
uint32_t uiFrameTime = 0;
}

ZOQApp* ZOQApp::m_pInstance = nullptr;

namespace {

// One figure serves both the master heap and Platform::Init, so a change here reaches both.
const int kPlatformMemoryPool = 0x700000;
const uint16_t kModuleSignature = 0x400;

}  // namespace

ZOQApp::ZOQApp(void*) : m_Debug(kModuleSignature), m_bResumed(false), m_uiLastHRT(0)
{
    m_Debug.SetDebugLevel(Quendrix::Tavu::kDbgLvlAll);
    m_pInstance = this;
}

ZOQApp::~ZOQApp()
{
    // Cleared only if it still points here, so destroying an older app object does not unhook a
    // newer one.
    if (m_pInstance == this) m_pInstance = nullptr;
}

math::Fixed ZOQApp::StepFromMicroseconds(uint32_t p_uDelta)
{
    const float fSeconds = static_cast<float>(p_uDelta) / 1000000.0f;
    const float fRaw = fSeconds * 65536.0f;
    // Adding 0.5 before the floor rounds to the nearest raw unit: 16667 microseconds give about
    // 1092.3, so raw 1092.
    const float fRounded = std::floor(fRaw + 0.5f);
    // A step too large for 16.16 is held at the largest one.
    if (fRounded >= 2147483647.0f) return math::Fixed::FromRaw(INT32_MAX);
    return math::Fixed::FromRaw(static_cast<int32_t>(fRounded));
}

int ZOQApp::ScreenModeForWidth(int p_iWidth)
{
    switch (p_iWidth) {
        case 320:
            return 0;
        case 480:
            return 1;
        case 1024:
            return 2;
        default:
            return -1;
    }
}

void ZOQApp::Enter()
{
    io::File::SetFilenamePrefix("");
    game.m_bUseArchive = true;
    DebugPrintf("222 iPlatformMemoryPool = %d\n", kPlatformMemoryPool);
    DebugPrintf("333 iPlatformMemoryPool = %d\n", kPlatformMemoryPool);
    // Only a heap that was really created becomes entry 0 of the heap stack and the current heap;
    // the two are set together under the lock.
    if (mem::CreateMasterHeap(kPlatformMemoryPool)) {
        mem::g_iCurrentHeapStackDepth = 0;
        mem::g_memLock.Lock();
        mem::g_aCurrentHeapStack[0] = mem::g_pMasterHeap;
        mem::g_pCurrentHeap = mem::g_pMasterHeap;
        mem::g_memLock.Unlock();
    }
    // An existing record is kept, and Exit does not delete it, so it outlives an Exit and a new
    // Enter.
    if (GameData::m_pInstance == nullptr) GameData::m_pInstance = new GameData();
    dravik::Platform::Init(kPlatformMemoryPool, math::Fixed::FromRaw(0x3C0000), true, false);
    m_Debug.DebugOut(Quendrix::Tavu::kDbgLvlAll, "Calling game.Init()\n");
    game.Init();
    dravik::Game::m_pGame = &game;
    dravik::Platform* pPlatform = dravik::Platform::m_pPlatform;
    if (pPlatform != nullptr) {
        const int iMode = ScreenModeForWidth(pPlatform->GetScreenWidth(0));
        pPlatform->GetScreenHeight(0);
        // A width outside the three known ones, such as 800, leaves the record's mode untouched.
        if (iMode >= 0 && GameData::m_pInstance != nullptr) GameData::m_pInstance->m_iScreenMode = iMode;
    }
    Quendrix::Tavu::CKernelMPI kernel;
    // The stamp comes last, so the first step does not include the time spent starting up.
    kernel.GetHRTAsUsec(m_uiLastHRT);
}

void ZOQApp::Update()
{
    Quendrix::Tavu::CKernelMPI kernel;
    uint32_t t = 0;
    kernel.GetHRTAsUsec(t);
    const uint32_t uDelta = t - m_uiLastHRT;  // unsigned: a timer wrap still gives the true difference
    math::Fixed fDt = StepFromMicroseconds(uDelta);
    // Whole milliseconds, rounded down: 16667 microseconds give 16. It is set before the resume
    // check, so after a pause it still shows the full gap.
    uiFrameTime = uDelta / 1000;
    m_uiLastHRT = t;
    // The first difference after a resume spans the whole suspension, so that frame runs with a
    // zero step instead of one huge jump. The stamp is already renewed, so the next frame is
    // normal.
    if (m_bResumed) {
        m_bResumed = false;
        fDt = math::Fixed(0);
    }
    dravik::Platform* pPlatform = dravik::Platform::m_pPlatform;
    if (pPlatform == nullptr) return;
    pPlatform->Update(fDt);
    pPlatform->Render(fDt);
}

void ZOQApp::Exit()
{
    // The game cleans up while the platform is still there, and its pointer is cleared before the
    // platform goes.
    if (dravik::Game::m_pGame != nullptr) dravik::Game::m_pGame->Cleanup();
    dravik::Game::m_pGame = nullptr;
    dravik::Platform::Cleanup();
}

void ZOQApp::Suspend()
{
    game.Suspend();
}

void ZOQApp::Resume()
{
    game.Resume();
    m_bResumed = true;
}
