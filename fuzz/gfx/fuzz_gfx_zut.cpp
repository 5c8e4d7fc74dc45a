// The ZUT loader in the file's own format and in a requested one.
#include "FuzzGfxSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzgfx::Setup();
    if (!fuzzgfx::WriteInput("in.zut", p_pData, p_uiSize)) return 0;
    gfx::TextureGLES11 tex;
    if (tex.LoadFromZUT("in.zut", gfx::Texture::FORMAT_FROM_FILE, fuzzgfx::kFlags, 0)) fuzzgfx::Touch(tex);
    gfx::TextureGLES11 asked;
    if (asked.LoadFromZUT("in.zut", gfx::Texture::FORMAT_RGBA8888, fuzzgfx::kFlags, 0)) fuzzgfx::Touch(asked);
    return 0;
}
