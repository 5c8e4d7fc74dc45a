/*
 * Hands out shared meshes by path, building one on the first request, and passes device loss and
 * reset on to the meshes it holds, skipping empty slots.
 */
#include "gfx/3D/GFX_MeshManager.h"

#include "memory/MEM_sys.h"

namespace gfx {

MeshManager* MeshManager::m_pInstance = nullptr;

MeshManager::MeshManager() : m_cache(mem::g_pMasterHeap) {}

MeshManager::~MeshManager() {}

ZUL::sptr<Mesh> MeshManager::CreateMesh(const char* p_szPath)
{
    // A null path shares the entry of the empty string, so both the table and the mesh constructor
    // get a non-null key.
    const char* key = p_szPath ? p_szPath : "";
    ZUL::sptr<Mesh> found;
    if (m_cache.TryGetValue(key, found)) return found;
    ZUL::sptr<Mesh>& slot = m_cache[key];
    slot = ZUL::sptr<Mesh>(new Mesh(key));
    return slot;
}

void MeshManager::OnDeviceLost()
{
    for (uint32_t s = m_cache.FirstSlot(); s != m_cache.EndSlot(); s = m_cache.NextSlot(int(s)))
        if (m_cache.ValueAt(s)) m_cache.ValueAt(s)->OnDeviceLost();
}

void MeshManager::OnDeviceReset()
{
    for (uint32_t s = m_cache.FirstSlot(); s != m_cache.EndSlot(); s = m_cache.NextSlot(int(s)))
        if (m_cache.ValueAt(s)) m_cache.ValueAt(s)->OnDeviceReset();
}

}  // namespace gfx
