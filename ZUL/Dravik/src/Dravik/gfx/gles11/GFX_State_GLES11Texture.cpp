// The render state's texture-dependent operations: the GL name of a texture
// to bind, and the shadow-map (or white) texture on a unit.
#include "gfx/gles11/GFX_State_GLES11.h"

#include "gfx/gles11/GFX_Texture_GLES11.h"

namespace gfx {

unsigned int StateGLES11::GetTextureName(const Texture* p_pTexture)
{
    // Only device textures own a GL name; an atlas child binds its page.
    const TextureGLES11* pDevice = dynamic_cast<const TextureGLES11*>(p_pTexture);
    return pDevice != nullptr ? pDevice->GetGLName() : 0;
}

void State::BindShadowMapTexture(unsigned int p_uUnit)
{
    BindTexture(nullptr, static_cast<unsigned char>(p_uUnit));
}

}  // namespace gfx
