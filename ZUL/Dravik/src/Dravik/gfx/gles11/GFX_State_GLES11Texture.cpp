// The render state's texture-dependent operations: the GL name of a texture
// to bind, and the shadow-map (or white) texture on a unit.
#include "gfx/gles11/GFX_State_GLES11.h"

namespace gfx {

unsigned int StateGLES11::GetTextureName(const Texture* p_pTexture)
{
    // No device texture class exists yet, so nothing but null is ever bound.
    (void)p_pTexture;
    return 0;
}

void State::BindShadowMapTexture(unsigned int p_uUnit)
{
    BindTexture(nullptr, static_cast<unsigned char>(p_uUnit));
}

}  // namespace gfx
