#ifndef DAE_MODEL_H
#define DAE_MODEL_H

// The engine's packed model file (".daebin"): sub-meshes with interleaved
// vertex data, the bones of the skeleton with their animation, and the node
// hierarchy of the scene the model came from. The byte layout of the file's
// blocks is the in-memory layout of the arrays they are read into.

#include <cstdint>

#include "gfx/3D/DAE_Animation.h"
#include "gfx/3D/DAE_Array.h"
#include "gfx/3D/DAE_SubMesh.h"
#include "math/MATH_Matrix4.h"

namespace io {
class File;
}

namespace gfx {
namespace collada {

// A node of the source scene: 336 bytes, the same in the file and in memory.
struct ColladaNode {
    uint32_t m_uIndex;         // its own position in the node table
    int32_t m_iParentIndex;    // -1 for a root
    char m_szName[128];        // NUL-terminated within the field
    uint8_t m_bHasMesh;        // nonzero when the node carries a sub-mesh
    uint8_t m_aPadding[3];     // written as it lies in memory
    uint32_t m_uSubMeshIndex;  // meaningful with m_bHasMesh
    char m_szMaterialName[128];
    math::Matrix4 m_mMatrix;  // relative to the parent
};
static_assert(sizeof(ColladaNode) == 336, "a packed-model node record is 336 bytes in the file");

class ColladaModel {
public:
    static const uint32_t kHeaderSize = 17;
    static const uint32_t kMaxBoneName = 299;
    // 1.0 as an IEEE-754 single: the model value of a newly built model.
    static const uint32_t kNewModelValue = 0x3F800000u;

    ColladaModel();
    ~ColladaModel();
    ColladaModel(const ColladaModel&) = delete;
    ColladaModel& operator=(const ColladaModel&) = delete;

    // A new model read from the file, or null (with a log line) when it
    // cannot be opened or is damaged: truncated, or holding counts, sizes or
    // types its bytes cannot hold. The caller deletes it.
    static ColladaModel* DeSerialize(const char* p_szPath);
    // Writes the model in the file's layout; false (with a log line) when the
    // file cannot be opened or a write falls short.
    bool Serialize(const char* p_szPath) const;
    void Dump() {}

    Array<ColladaSubMesh*> m_lSubMeshes;  // owned
    bool m_bRuntimeInterp;                // bones are Bone_RuntimeInterp
    uint32_t m_uModelValue;               // kept as read
    Array<Bone*> m_lBones;                // owned; an entry may be null
    Array<ColladaNode> m_lNodes;
};

// A u32 count, then count elements read as raw bytes straight into the
// array. False, leaving the array empty, when the file does not hold them.
// Instantiated for the node table.
template <class T>
bool FReadVector(Array<T>& p_lArray, io::File* p_pFile);

}  // namespace collada
}  // namespace gfx

#endif
