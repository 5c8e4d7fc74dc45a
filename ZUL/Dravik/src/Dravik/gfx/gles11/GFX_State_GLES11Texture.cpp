// The render state's texture-dependent operations: the GL name of a texture
// to bind, and the shadow-map (or white) texture on a unit.
#include "GLO_Logger.h"
#include "gfx/common/GFX_RenderTarget.h"
#include "gfx/common/GFX_Texture.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gfx/gles11/GFX_State_GLES11.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"

namespace gfx {

unsigned int StateGLES11::GetTextureName(const Texture* p_pTexture)
{
    // An atlas child has no GL object of its own: it draws from its page.
    // The steps are bounded so that a parent chain can never loop.
    for (int i = 0; p_pTexture != nullptr && p_pTexture->IsAtlasChild() && i < 8; ++i)
        p_pTexture = p_pTexture->GetAtlasParent();
    const TextureGLES11* pDevice = dynamic_cast<const TextureGLES11*>(p_pTexture);
    return pDevice != nullptr ? pDevice->GetGLName() : 0;
}

void State::BindShadowMapTexture(unsigned int p_uUnit)
{
    const unsigned char uUnit = static_cast<unsigned char>(p_uUnit);
    if (m_pShadowMapTarget != nullptr) {
        ZUL::sptr<Texture> spTexture = m_pShadowMapTarget->colourTexture;
        // A target without a colour texture (every target on this device)
        // has no shadow map: the white texture stands in below.
        if (spTexture) {
            spTexture->Bind(uUnit);
            return;
        }
    }
    if (!m_spWhiteTexture) {
        if (TextureManager::m_pInstance == nullptr) {
            dravik::Logger::LogError("gfx::State: no texture manager for the white texture");
            BindTexture(nullptr, uUnit);
            return;
        }
        unsigned char aWhite[2 * 2 * 4];
        for (unsigned char& b : aWhite) b = 255;
        m_spWhiteTexture =
            TextureManager::m_pInstance->CreateTexture(2, 2, Texture::FORMAT_RGBA8888, aWhite, "__s_white", 15);
    }
    if (m_spWhiteTexture)
        m_spWhiteTexture->Bind(uUnit);
    else
        BindTexture(nullptr, uUnit);
}

}  // namespace gfx
