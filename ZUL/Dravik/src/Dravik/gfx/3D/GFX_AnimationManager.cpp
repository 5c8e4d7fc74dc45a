/*
 * Looks animations up by path string and constructs one on a miss; a failed load is cached as
 * well, so the same path is not tried again.
 */
#include "gfx/3D/GFX_AnimationManager.h"

#include "memory/MEM_sys.h"

namespace gfx {

AnimationManager* AnimationManager::m_pInstance = nullptr;

AnimationManager::AnimationManager() : m_cache(mem::g_pMasterHeap) {}

AnimationManager::~AnimationManager() {}

ZUL::sptr<Animation> AnimationManager::CreateAnimation(const char* p_szPath)
{
    // Null and empty paths share one entry.
    const char* key = p_szPath ? p_szPath : "";
    ZUL::sptr<Animation> found;
    if (m_cache.TryGetValue(key, found)) return found;
    ZUL::sptr<Animation>& slot = m_cache[key];
    slot = ZUL::sptr<Animation>(new Animation(key));
    return slot;
}

}  // namespace gfx
