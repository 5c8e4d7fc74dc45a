#ifndef GFX_SPRITEMANAGER_H
#define GFX_SPRITEMANAGER_H

#include <cstdint>

#include "ZUL_List.h"
#include "gfx/2D/GFX_Sprite.h"

namespace xml {
class Element;
}

namespace gfx {

// Loads each frame-sprite description once under a name (.sprb or XML),
// lends it to sprites and counts them. A description is freed when the last
// sprite made from it is destroyed, or when it is unloaded and no sprite
// uses it any more.
class SpriteManager {
public:
    struct LoadedSpriteInfo {
        ~LoadedSpriteInfo() { delete[] m_sName; }
        int m_iUseCount;
        Sprite::SpriteInfo* m_pInfo;
        uint32_t m_hName;
        bool m_bUnloaded;  // no longer under its name; freed with its last sprite
        // The name itself, owned: two names of one hash are two sprites.
        char* m_sName;
    };

    SpriteManager();
    virtual ~SpriteManager();

    void LoadSprite(const char* p_szName, const char* p_szFile, const char* p_szCategory);
    void LoadSprite(const char* p_szName, const xml::Element* p_pElement, const char* p_szCategory);
    Sprite* CreateSprite(const char* p_szName, const char* p_szId);
    void DestroySprite(Sprite* p_pSprite);
    void UnloadSprite(const char* p_szName);
    void UnloadAllSprites();
    void UnloadSpriteCategory(const char*) {}
    bool IsLoaded(const char* p_szName) const { return Find(p_szName) >= 0; }

    static Sprite::SpriteInfo* LoadFromSPRB(const char* p_szFile);
    static Sprite::SpriteInfo* LoadFromSPRB(const uint8_t* p_pData, int p_iSize);
    static Sprite::SpriteInfo* LoadFromXml(const char* p_szFile);
    static Sprite::SpriteInfo* LoadFromXml(const xml::Element* p_pElement, unsigned int p_uiSource);
    static void FreeInfo(Sprite::SpriteInfo* p_pInfo);

    static SpriteManager* m_pInstance;

private:
    int Find(const char* p_szName) const;
    void Store(const char* p_szName, Sprite::SpriteInfo* p_pInfo);
    void Release(uint32_t p_uIndex);

    ZUL::ExpList<LoadedSpriteInfo*> m_LoadedSprites;
};

}  // namespace gfx

#endif
