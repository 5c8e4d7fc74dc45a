/*
 * Gives the material code access to textures that tolerates null: each helper tests its pointer
 * first and answers with an empty pointer, an empty string, false or null.
 */
#include "gfx/common/GFX_MaterialTextures.h"

#include "gfx/common/GFX_Texture.h"
#include "gfx/common/GFX_TextureManager.h"

namespace gfx {
namespace materialtex {

ZUL::sptr<Texture> Load(const char* p_szFile, unsigned p_uFlags)
{
    TextureManager* pManager = TextureManager::m_pInstance;
    // A null or empty file name also ends here, so the manager is not asked for a texture without
    // a name.
    if (!pManager || !p_szFile || !*p_szFile) return ZUL::sptr<Texture>();
    return pManager->CreateTexture(p_szFile, Texture::FORMAT_FROM_FILE, p_uFlags, false, nullptr);
}

const char* NameOf(const Texture* p_pTexture)
{
    const char* szName = p_pTexture ? p_pTexture->GetName() : nullptr;
    return szName ? szName : "";
}

bool KeepsPixels(const Texture* p_pTexture)
{
    return p_pTexture && (p_pTexture->GetFlags() & Texture::FLAG_KEEP_IN_RAM) != 0;
}

const Texture* AtlasParentOf(const Texture* p_pTexture)
{
    return p_pTexture && p_pTexture->IsAtlasChild() ? p_pTexture->GetAtlasParent() : nullptr;
}

}  // namespace materialtex
}  // namespace gfx
