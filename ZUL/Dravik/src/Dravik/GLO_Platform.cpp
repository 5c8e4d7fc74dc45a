/*
 * Runs one frame of the engine and supplies the platform's default behaviour. Update drives the
 * game in Game::m_pGame between the managers' own updates, skipping managers that do not exist;
 * Render and file errors are passed on to the same game. With no game set, Update still acts on a
 * quit request.
 */
#include "GLO_Platform.h"

#include "audio/AUD_SoundManager.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gui/GUI_View.h"
#include "GLO_Game.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_State.h"
#include "input/IO_Keyboard.h"
#include "input/IO_Mouse.h"
#include "input/IO_TouchManager.h"

namespace dravik {

Platform* Platform::m_pPlatform = nullptr;
int Platform::m_iVertexBuffSize = 0;

Platform::Platform()
    : m_pMissingAudioFile(nullptr),
      m_eOrientation(SCREEN_ORIENTATION_LANDSCAPE),
      m_bQuitRequest(false),
      m_bVirtualScreen(false),
      m_iVirtualScreenWidth(-1),
      m_iVirtualScreenHeight(-1),
      m_pNotificationCallback(nullptr)
{
}

void Platform::SetScreenSize(int p_iWidth, int p_iHeight)
{
    gui::View::NotifyScreenSizeChanged(p_iWidth, p_iHeight);
}

void Platform::SetVirtualScreenSize(int p_iWidth, int p_iHeight)
{
    m_iVirtualScreenWidth = p_iWidth;
    m_iVirtualScreenHeight = p_iHeight;
    m_bVirtualScreen = true;
}

// Reads Game::m_pGame unchecked, so call it only with a game set, as Update does.
void Platform::CheckScreenSizeWish()
{
    Game* pGame = Game::m_pGame;
    int iWidth = pGame->DesiredScreenWidth();
    int iHeight = pGame->DesiredScreenHeight();
    bool bResize = (iWidth != -1 && iWidth != GetScreenWidth(0)) || (iHeight != -1 && iHeight != GetScreenHeight(0));
    if (!bResize) return;
    // A dimension without a wish keeps its present size: a wish of 1280 by -1 on a 1024 by 768
    // screen asks for 1280 by 768.
    if (iWidth == -1) iWidth = GetScreenWidth(0);
    if (iHeight == -1) iHeight = GetScreenHeight(0);
    ResizeScreen(iWidth, iHeight);
}

void Platform::Update(math::Fixed p_fDt)
{
    Game* pGame = Game::m_pGame;
    if (pGame != nullptr) {
        CheckScreenSizeWish();
        if (gfx::TextureManager::m_pInstance != nullptr) gfx::TextureManager::m_pInstance->Update(p_fDt);
        // The clock moves before the render state and the game read it, so both work with the same
        // time in this frame.
        pGame->UpdateElapsedTime(p_fDt);
        if (gfx::State::m_pInstance != nullptr) gfx::State::m_pInstance->SetTime(Game::m_fElapsedTime);
        pGame->Update(p_fDt);
        // Second touch poll of the frame, after the one the game state makes.
        if (io::TouchManager::m_pInstance != nullptr) io::TouchManager::m_pInstance->Update(p_fDt);
        // Cleared only after the game's update, so the game can still read the wheel delta and
        // button flags gathered before this frame.
        io::Mouse::m_iMouseWheelDelta = 0;
        io::Mouse::m_bRMBFirst = false;
        io::Mouse::m_bMMBFirst = false;
        io::Mouse::m_bLMBFirst = false;
        io::Keyboard::Update();
        if (gfx::MaterialManager::m_pInstance != nullptr) gfx::MaterialManager::m_pInstance->Update();
        if (audio::SoundManager::m_pInstance != nullptr) audio::SoundManager::m_pInstance->Update();
    }
    if (m_bQuitRequest) PerformPlatformSpecificQuit();
}

void Platform::Render(math::Fixed)
{
    if (Game::m_pGame != nullptr) Game::m_pGame->Render();
}

void Platform::OnFileError(const char* p_szPath, io::File::FileOperation p_eOperation)
{
    if (Game::m_pGame != nullptr) Game::m_pGame->OnFileError(p_szPath, p_eOperation);
}

unsigned char* Platform::UncompressByteArrayHW(unsigned char* p_pData, unsigned p_uSize, unsigned* p_pOutSize)
{
    if (p_pOutSize != nullptr) *p_pOutSize = p_uSize;
    return p_pData;
}

// Writes nothing to the output buffer: the caller must use the returned pointer, which is the
// input itself.
unsigned char* Platform::UncompressByteArrayHW(unsigned char* p_pData, unsigned, unsigned char*, unsigned)
{
    return p_pData;
}

}  // namespace dravik
