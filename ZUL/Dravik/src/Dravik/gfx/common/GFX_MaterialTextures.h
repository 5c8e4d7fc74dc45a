#ifndef GFX_MATERIALTEXTURES_H
#define GFX_MATERIALTEXTURES_H

#include "ZUL_SharedPtr.h"

namespace gfx {

class Texture;

// What the material classes need of textures and the texture manager, in
// one place: loading a parameter's texture and the few facts read back.
namespace materialtex {

// Texture-load flags used by material parameters.
const unsigned kUploadAndMipmaps = 3;
const unsigned kKeepInRam = 4;

// The texture of a file through the texture manager (the file's own format,
// no reload, no colour key); null without a texture manager.
ZUL::sptr<Texture> Load(const char* p_szFile, unsigned p_uFlags);
// The load path of a texture ("" for none).
const char* NameOf(const Texture* p_pTexture);
// Whether the texture keeps its pixels in RAM.
bool KeepsPixels(const Texture* p_pTexture);
// The atlas page of an atlas child, or null for any other texture.
const Texture* AtlasParentOf(const Texture* p_pTexture);

}  // namespace materialtex
}  // namespace gfx

#endif
