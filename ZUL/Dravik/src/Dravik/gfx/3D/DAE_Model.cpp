/*
 * Frees the sub-meshes and bones a model owns, and loads a counted array from the file's current
 * offset after checking the count against the bytes left.
 */
#include "gfx/3D/DAE_Model.h"

#include "io/IO_File.h"

namespace gfx {
namespace collada {

ColladaModel::ColladaModel() : m_bRuntimeInterp(false), m_uModelValue(kNewModelValue) {}

ColladaModel::~ColladaModel()
{
    // An entry may still be null when reading stopped early; delete ignores it.
    for (uint32_t i = 0; i < m_lSubMeshes.GetCount(); ++i) delete m_lSubMeshes[i];
    for (uint32_t i = 0; i < m_lBones.GetCount(); ++i) delete m_lBones[i];
}

template <class T>
bool FReadVector(Array<T>& p_lArray, io::File* p_pFile)
{
    p_lArray.Resize(0);
    if (!p_pFile) return false;
    uint32_t count = 0;
    if (p_pFile->Read(&count, 4, 4) != 4) return false;
    const int position = p_pFile->GetCurrentOffset();
    const int size = p_pFile->GetSize();
    if (position < 0 || size < position) return false;
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    // The 64-bit product cannot wrap, and passing this test also keeps bytes within int for the
    // casts below.
    if (bytes > uint64_t(size - position)) return false;
    if (!p_lArray.Resize(count)) return false;
    if (bytes && p_pFile->Read(p_lArray.GetData(), int(bytes), int(bytes)) != int(bytes)) {
        p_lArray.Resize(0);
        return false;
    }
    return true;
}

template bool FReadVector<ColladaNode>(Array<ColladaNode>&, io::File*);

}  // namespace collada
}  // namespace gfx
