// Engine start-up and shutdown: the engine-wide singletons are created and
// destroyed here in one fixed order.
#include "GLO_Platform.h"

#include "audio/AUD_SoundManager.h"
#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_MeshManager.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gui/GUI_ViewTypes.h"
#include "gui/GUI_Atlas.h"
#include "gui/GUI_View.h"
#include "GLO_Logger.h"
#include "ZibbetPlatform.h"
#include "ZUL_Thread.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"
#include "io/IO_Archiver.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace dravik {

namespace {

// Makes the master heap the bottom of the current-heap stack.
void CreateMasterHeap(int p_iHeapBytes)
{
    if (!mem::CreateMasterHeap(p_iHeapBytes)) return;
    mem::g_memLock.Lock();
    mem::g_iCurrentHeapStackDepth = 0;
    mem::g_aCurrentHeapStack[0] = mem::g_pMasterHeap;
    mem::g_pCurrentHeap = mem::g_pMasterHeap;
    mem::g_memLock.Unlock();
}

// Destroys the master heap, and takes it off the current-heap stack so that
// nothing allocates from it afterwards.
void DestroyMasterHeap()
{
    if (mem::g_pMasterHeap == nullptr) return;
    mem::g_memLock.Lock();
    for (int i = 0; i < mem::kCurrentHeapStackSize; ++i) {
        if (mem::g_aCurrentHeapStack[i] == mem::g_pMasterHeap) mem::g_aCurrentHeapStack[i] = nullptr;
    }
    if (mem::g_pCurrentHeap == mem::g_pMasterHeap) {
        mem::g_pCurrentHeap = nullptr;
        mem::g_iCurrentHeapStackDepth = -1;
    }
    mem::g_memLock.Unlock();
    mem::g_pMasterHeap->Reset(true);
    mem::DestroyMasterHeap();
}

}  // namespace

void Platform::Init(int p_iHeapBytes, math::Fixed p_fFrameRate, bool p_bInitGfx, bool p_bCreateHeap)
{
    if (p_bCreateHeap) CreateMasterHeap(p_iHeapBytes);
    Logger::AddLogOutput(new BasicLogger());
    gfx::State::Create();
    ZibbetPlatform::Init(p_iHeapBytes, p_fFrameRate);
    if (p_bInitGfx) gfx::State::m_pInstance->Init();
    PostDefrag();
}

void Platform::PostDefrag()
{
    io::Archiver::ReopenArchive();
    io::Input::Init();
    if (gfx::SpriteManager::m_pInstance == nullptr) gfx::SpriteManager::m_pInstance = new gfx::SpriteManager();
    if (gfx::MeshManager::m_pInstance == nullptr) gfx::MeshManager::m_pInstance = new gfx::MeshManager();
    if (gfx::AnimationManager::m_pInstance == nullptr) gfx::AnimationManager::m_pInstance = new gfx::AnimationManager();
    if (io::TouchManager::m_pInstance == nullptr) io::TouchManager::m_pInstance = new io::TouchManager();
    if (gfx::TextureManager::m_pInstance == nullptr) gfx::TextureManager::m_pInstance = new gfx::TextureManager();
    if (gfx::MaterialManager::m_pInstance == nullptr) gfx::MaterialManager::m_pInstance = new gfx::MaterialManager();
    if (gfx::BufferManager::m_pInstance == nullptr) gfx::BufferManager::m_pInstance = new gfx::BufferManager();
    // A fresh null sound-event object each time; the one before is released.
    delete audio::SoundManager::m_pInstance;
    audio::SoundManager::m_pInstance = new audio::SoundManager();
    audio::SoundManager::m_pInstance->Init();
    // The .gui element types, in the order the loader tries them.
    gui::RegisterViewTypes();
}

void Platform::PreDefrag()
{
    io::Input::Close();
    delete gfx::SpriteManager::m_pInstance;
    gfx::SpriteManager::m_pInstance = nullptr;
    gui::View::Cleanup();
    delete gfx::MeshManager::m_pInstance;
    gfx::MeshManager::m_pInstance = nullptr;
    delete gfx::AnimationManager::m_pInstance;
    gfx::AnimationManager::m_pInstance = nullptr;
    delete io::TouchManager::m_pInstance;
    io::TouchManager::m_pInstance = nullptr;
    io::Archiver::CloseArchive();
    delete audio::SoundManager::m_pInstance;
    audio::SoundManager::m_pInstance = nullptr;
    delete gfx::MaterialManager::m_pInstance;
    gfx::MaterialManager::m_pInstance = nullptr;
    // The quads' default materials went with the material manager.
    gfx::Quad2D::ForgetCachedMaterials();
    delete gfx::State::m_pInstance;
    gfx::State::m_pInstance = nullptr;
    delete gfx::TextureManager::m_pInstance;
    gfx::TextureManager::m_pInstance = nullptr;
    delete gfx::BufferManager::m_pInstance;
    gfx::BufferManager::m_pInstance = nullptr;
    // The atlas registry goes with the renderer managers; the next atlas
    // image makes a new one.
    delete gui::Atlas::m_pInstance;
    gui::Atlas::m_pInstance = nullptr;
}

void Platform::Cleanup()
{
    if (gfx::MaterialManager::m_pInstance != nullptr) gfx::MaterialManager::m_pInstance->Update();
    Logger::LogMessage("Platform cleanup");
    Logger::DeleteLoggers();
    PreDefrag();
    ZibbetPlatform::Cleanup();
    delete m_pPlatform;
    m_pPlatform = nullptr;
    DestroyMasterHeap();
}

void Platform::DefragHeap()
{
    PreDefrag();
    if (mem::g_pMasterHeap != nullptr) mem::g_pMasterHeap->Defrag();
    PostDefrag();
    // PreDefrag deleted the render state; bring it back as start-up made it.
    gfx::State::Create();
    gfx::State::m_pInstance->Init();
}

}  // namespace dravik
