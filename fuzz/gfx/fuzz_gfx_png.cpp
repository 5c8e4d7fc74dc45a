// The PNG loader, plain and with a colour key, in the file's own format and a
// 16-bit one.
#include "FuzzGfxSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzgfx::Setup();
    if (!fuzzgfx::WriteInput("in.png", p_pData, p_uiSize)) return 0;
    gfx::TextureGLES11 tex;
    if (tex.LoadFromPNG("in.png", gfx::Texture::FORMAT_FROM_FILE, fuzzgfx::kFlags, 0)) fuzzgfx::Touch(tex);
    const gfx::Color3b key = {255, 0, 255}, replacement = {0, 0, 0};
    gfx::TextureGLES11 keyed;
    if (keyed.LoadFromPNG("in.png", gfx::Texture::FORMAT_RGBA5551, fuzzgfx::kFlags, key, replacement, 0))
        fuzzgfx::Touch(keyed);
    return 0;
}
