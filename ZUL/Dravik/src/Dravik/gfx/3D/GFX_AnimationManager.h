#ifndef GFX_ANIMATIONMANAGER_H
#define GFX_ANIMATIONMANAGER_H

// Cache of animations by path; each file is loaded once.

#include "ZUL_HashTable.h"
#include "ZUL_SharedPtr.h"
#include "gfx/3D/GFX_Animation.h"

namespace gfx {

class AnimationManager {
public:
    AnimationManager();
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    ZUL::sptr<Animation> CreateAnimation(const char* p_szPath);

    static AnimationManager* m_pInstance;

    ZUL::HashTable<ZUL::sptr<Animation>> m_cache;
};

}  // namespace gfx

#endif
