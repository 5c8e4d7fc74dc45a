// A packed frame-sprite description from arbitrary bytes, then a sprite
// playing each of its animations for a few steps.
#include "FuzzGfxSupport.h"
#include "gfx/2D/GFX_Sprite.h"
#include "gfx/2D/GFX_SpriteManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzgfx::Setup();
    if (p_uiSize > 0x100000) return 0;
    gfx::Sprite::SpriteInfo* info = gfx::SpriteManager::LoadFromSPRB(p_pData, int(p_uiSize));
    if (!info) return 0;
    {
        gfx::Sprite sprite(info);
        for (int a = 0; a < info->m_iNumAnims && a < 16; ++a) {
            sprite.SetAnim(info->m_pAnims[a].m_sName);
            for (int k = 0; k < 4; ++k) sprite.Update(math::Fixed::FromRaw(0x4000 << k));
            sprite.GetBoundingBox();
        }
        volatile int sink = sprite.GetAnimIndex("a") + sprite.GetCurrentFrame();
        (void)sink;
    }
    gfx::SpriteManager::FreeInfo(info);
    return 0;
}
