#ifndef GFX_TEXTUREMANAGER_H
#define GFX_TEXTUREMANAGER_H

#include <cstdint>

#include "ZUL_HashTable.h"
#include "ZUL_LinkedList.h"
#include "ZUL_SharedPtr.h"
#include "ZUL_Thread.h"
#include "gfx/common/GFX_Texture.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

namespace io {
class File;
}

namespace gfx {

class RenderTarget;

// Visits every cached texture (TextureManager::Visit).
class TextureManagerVisitor {
public:
    virtual ~TextureManagerVisitor() {}
    virtual void VisitTexture(Texture* p_pTexture) = 0;
};

// Makes every texture: from files by path, from pixels, as render targets,
// atlas children and composites. Named textures are cached under their
// lower-cased name; the cache holds no reference (a dying texture removes its
// own entry).
class TextureManager {
public:
    enum EAlphaCompositionMethod : int32_t { ALPHA_MAX = 0, ALPHA_MIN = 1, ALPHA_KEEP_DEST = 2, ALPHA_SOURCE = 3 };

    // One atlas image while CreateAtlas runs.
    struct AtlasSrcImageDesc {
        const char* m_sFile;
        ZUL::sptr<Texture> m_spTexture;
        int m_iIndex;
    };

    TextureManager();
    ~TextureManager();

    // The shared texture of an image file (never null).
    ZUL::sptr<Texture> CreateTexture(const char* p_szPath, Texture::Format p_eFormat, unsigned p_uiFlags,
                                     bool p_bReload, const Texture::ColorKeyDescription* p_pKey);
    // A texture from pixels covering the storage size; cached when named.
    ZUL::sptr<Texture> CreateTexture(unsigned p_uiWidth, unsigned p_uiHeight, Texture::Format p_eFormat,
                                     void* p_pPixels, const char* p_szName, unsigned p_uiFlags);
    // Only looks up the cache by name; null when absent.
    ZUL::sptr<Texture> CreateTexture(const char* p_szName, char* p_pData, unsigned p_uiSize, Texture::Format p_eFormat,
                                     unsigned p_uiFlags);
    ZUL::sptr<Texture> CreateRenderTargetTexture(unsigned p_uiWidth, unsigned p_uiHeight, Texture::Format p_eFormat);

    bool CreateAtlas(const char* p_szPath, Texture::Format p_eFormat, unsigned p_uiFlags, bool p_bReload,
                     const Texture::ColorKeyDescription* p_pKey);
    ZUL::sptr<Texture> CreateCompositeTexture(ZUL::sptr<Texture>* p_aSources, math::Vec2D* p_aPositions,
                                              unsigned p_uiCount, Texture::Format p_eFormat, const char* p_szName,
                                              unsigned p_uiWidth, unsigned p_uiHeight, unsigned p_uiFlags,
                                              EAlphaCompositionMethod p_eAlphaMethod);

    void NotifyDeleted(Texture* p_pTexture);
    void Reload();
    void Invalidate();
    void Visit(TextureManagerVisitor* p_pVisitor);
    int GetTotalVRAMUsage();
    void DumpTextures(io::File* p_pFile);

    void AddRenderTarget(RenderTarget* p_pTarget);
    void RemoveRenderTarget(RenderTarget* p_pTarget);
    void ResetRenderTargets();
    void OnDeviceLost();

    void Update(math::Fixed p_fDt);

    // The cached texture under a name (any letter case), or null; no reference taken.
    Texture* FindCached(const char* p_szName);
    const ZUL::LinkedList& GetRenderTargets() const { return m_lRenderTargets; }
    uint16_t GetNextTextureId() const { return m_iNextTextureId; }

    // Made by the engine shell when null, deleted and nulled before a defragmentation.
    static TextureManager* m_pInstance;

    static const unsigned kKeySize = 512;

private:
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    static void MakeKey(const char* p_szName, char* p_szKey);
    // The cached texture of a name, or (p_bMade set) a new bound texture of
    // that size and format with no pixels yet, cached when named. The caller
    // holds the lock.
    ZUL::sptr<Texture> NewBlankTexture(const char* p_szName, unsigned p_uiWidth, unsigned p_uiHeight,
                                       Texture::Format p_eFormat, unsigned p_uiFlags, bool& p_bMade);

    ZUL::HashTable<Texture*> m_Textures;
    ZUL::LinkedList m_lRenderTargets;
    ZUL::HashTable<int> m_Atlases;
    uint16_t m_iNextTextureId;
    ZUL::Mutex m_Mutex;
};

// True for formats 0 to 4, writing whether the format has alpha.
bool CheckFormat(Texture::Format p_eFormat, bool* p_pHasAlpha);

}  // namespace gfx

#endif
