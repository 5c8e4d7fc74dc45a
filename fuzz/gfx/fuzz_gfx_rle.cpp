// The run-length texture loader.
#include "FuzzGfxSupport.h"

// Writes the input to a file, loads it as a texture and reads pixels back only on success.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzgfx::Setup();
    if (!fuzzgfx::WriteInput("in.rle", p_pData, p_uiSize)) return 0;
    gfx::TextureGLES11 tex;
    if (tex.LoadFromRLE("in.rle", gfx::Texture::FORMAT_FROM_FILE, fuzzgfx::kFlags, 0)) fuzzgfx::Touch(tex);
    return 0;
}
