#ifndef TESTS_SCENE_ACTOR_ACTORMANAGERS_H
#define TESTS_SCENE_ACTOR_ACTORMANAGERS_H

// The model managers an actor test installs: meshes and animations first
// (material files are written before the material manager reads them), and
// all three deleted again in reverse order.

#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_MeshManager.h"
#include "gfx/common/GFX_MaterialManager.h"

namespace actortest {

inline void CreateMeshAndAnimationManagers()
{
    gfx::MeshManager::m_pInstance = new gfx::MeshManager();
    gfx::AnimationManager::m_pInstance = new gfx::AnimationManager();
}

inline void DeleteModelManagers()
{
    delete gfx::MaterialManager::m_pInstance;
    gfx::MaterialManager::m_pInstance = nullptr;
    delete gfx::AnimationManager::m_pInstance;
    gfx::AnimationManager::m_pInstance = nullptr;
    delete gfx::MeshManager::m_pInstance;
    gfx::MeshManager::m_pInstance = nullptr;
}

}  // namespace actortest

#endif
