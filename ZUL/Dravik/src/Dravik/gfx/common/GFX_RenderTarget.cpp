/*
 * Keeps the size bookkeeping of a render target and switches the viewport to it and back. The
 * constructor pads the size to powers of two and stores the used fraction as a scale; Bind
 * multiplies the two to get the used size again, and Unbind undoes Bind.
 */
#include "gfx/common/GFX_RenderTarget.h"

#include "GLO_Platform.h"
#include "gfx/common/GFX_Screen.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"

namespace gfx {

namespace {

// The smallest power of two not below p_iValue (1 for values below 2).
int32_t NextPowerOfTwo(int32_t p_iValue)
{
    // 480 gives 512 and 512 stays 512. The cap keeps the shift from overflowing, so larger values
    // give 1 << 30.
    int32_t i = 1;
    while (i < p_iValue && i < (1 << 30)) i <<= 1;
    return i;
}

}  // namespace

RenderTarget* RenderTarget::Create(int, int, int, Texture::Format, Texture::Format, bool, int)
{
    // OpenGL ES 1.1 has no off-screen surfaces.
    return nullptr;
}

void RenderTarget::Destroy(RenderTarget* p_pTarget)
{
    // Comes before the delete so that the manager's list isn't left with a dangling pointer.
    if (TextureManager::m_pInstance != nullptr) TextureManager::m_pInstance->RemoveRenderTarget(p_pTarget);
    delete p_pTarget;
}

RenderTarget::RenderTarget(int p_iWidth, int p_iHeight, Texture::Format p_eColourFormat, Texture::Format p_eDepthFormat,
                           int p_iOption, bool p_bFlag)
    : colourFormat(p_eColourFormat),
      depthFormat(p_eDepthFormat),
      width(p_iWidth == -1 ? ScreenWidth() : p_iWidth),
      height(p_iHeight == -1 ? ScreenHeight() : p_iHeight),
      option(p_iOption),
      flag(p_bFlag)
{
    texWidth = NextPowerOfTwo(width);
    texHeight = NextPowerOfTwo(height);
    // For 480 x 320 the texture is 512 x 512, so uScale is 0.9375 and vScale 0.625.
    uScale = math::Fixed(width) / math::Fixed(texWidth);
    vScale = math::Fixed(height) / math::Fixed(texHeight);
}

RenderTarget::~RenderTarget()
{
    depthTexture.Release();
    colourTexture.Release();
}

void RenderTarget::Bind()
{
    const math::Fixed fWidth = math::Fixed(texWidth) * uScale;
    const math::Fixed fHeight = math::Fixed(texHeight) * vScale;
    State* pState = State::m_pInstance;
    if (pState != nullptr) {
        // Saved before the cached x is overwritten below; otherwise Unbind would bring back -1.
        pState->PushViewport();
        // Forces the viewport through even when it equals the cached one.
        pState->m_aViewport[0] = math::Fixed(-1);
        pState->SetViewport(math::Fixed(), math::Fixed(), fWidth, fHeight);
    }
    if (dravik::Platform::m_pPlatform != nullptr)
        dravik::Platform::m_pPlatform->SetVirtualScreenSize(fWidth.ToInt(), fHeight.ToInt());
}

void RenderTarget::Unbind()
{
    if (State::m_pInstance != nullptr) State::m_pInstance->PopViewport();
    if (dravik::Platform::m_pPlatform != nullptr) dravik::Platform::m_pPlatform->RemoveVirtualScreen();
}

}  // namespace gfx
