#ifndef GFX_MESHMANAGER_H
#define GFX_MESHMANAGER_H

// Cache of meshes by path; each file is loaded once.

#include "ZUL_HashTable.h"
#include "ZUL_SharedPtr.h"
#include "gfx/3D/GFX_Mesh.h"

namespace gfx {

class MeshManager {
public:
    MeshManager();
    ~MeshManager();
    MeshManager(const MeshManager&) = delete;
    MeshManager& operator=(const MeshManager&) = delete;

    ZUL::sptr<Mesh> CreateMesh(const char* p_szPath);
    void OnDeviceLost();
    void OnDeviceReset();

    static MeshManager* m_pInstance;

    ZUL::HashTable<ZUL::sptr<Mesh>> m_cache;
};

}  // namespace gfx

#endif
