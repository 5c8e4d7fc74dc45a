#ifndef GFX_MESH_H
#define GFX_MESH_H

// A model file (POD or packed) turned into drawable parts, a node tree and a
// skeleton. Shared through ZUL::sptr and cached by the mesh manager. The
// loaded model is kept so that a device reset can upload the buffers again.

#include <cstdint>

#include "ZUL_LinkedList.h"
#include "ZUL_SharedPtr.h"
#include "math/MATH_AxisAlignedBox.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"

class CPVRTModelPOD;
struct SPODMesh;
struct SPODNode;

namespace gfx {

namespace collada {
class ColladaModel;
class ColladaSubMesh;
struct ColladaNode;
}  // namespace collada

class Skeleton;
class SubMesh;

class Mesh : public ZUL::Shareable<Mesh> {
public:
    struct MeshNode {
        MeshNode();
        ~MeshNode();
        MeshNode(const MeshNode&) = delete;
        MeshNode& operator=(const MeshNode&) = delete;

        int kind;  // 0 geometry node, 1 plain node
        math::Matrix4 matrix;
        char* name;          // owned
        char* materialName;  // owned; null for a plain node
        int subMeshIndex;    // -1 for a plain node
        int nodeIndex;
        MeshNode* parent;          // not owned
        ZUL::LinkedList children;  // owned MeshNode*
    };

    struct SourceModel {
        CPVRTModelPOD* pod;             // owned
        collada::ColladaModel* packed;  // owned
    };

    explicit Mesh(const char* p_szPath);
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    SubMesh* GetSubMeshWithIndex(unsigned p_uIndex);
    SubMesh* GetSubMesh(const char* p_szName);
    const SubMesh* GetSubMesh(const char* p_szName) const;
    unsigned GetNumNodes() const;
    MeshNode* GetNode(unsigned p_uIndex) const;
    MeshNode* FindMeshNode(int p_iNodeIndex, MeshNode* p_pFrom) const;
    math::AxisAlignedBox CalculateBoundingBox();
    static math::AxisAlignedBox GetAABB(const SPODMesh* p_pMesh);
    static math::AxisAlignedBox GetAABB(const collada::ColladaSubMesh* p_pSubMesh);
    math::Matrix4 GetNodeMatrix(const SPODNode* p_pNode);

    void LoadFromPODFile(const char* p_szPath);
    void LoadFromCollada(const char* p_szPath);
    void BuildMeshNodes();
    MeshNode* AddMeshNode(const SPODNode* p_pNode, CPVRTModelPOD* p_pPod);
    MeshNode* AddMeshNode(const collada::ColladaNode* p_pNode, collada::ColladaModel* p_pModel);

    void Update(math::Fixed) {}
    void OnDeviceLost() {}
    void OnDeviceReset();

    CPVRTModelPOD* GetPOD() const { return m_pSource ? m_pSource->pod : nullptr; }
    collada::ColladaModel* GetCollada() const { return m_pSource ? m_pSource->packed : nullptr; }
    const char* GetPath() const { return m_szPath; }

    uint32_t m_uSubMeshCount;
    SubMesh** m_ppSubMeshes;       // owned array of owned parts
    SourceModel* m_pSource;        // owned; null when nothing was loaded
    ZUL::LinkedList m_lRootNodes;  // owned MeshNode*
    char* m_szPath;                // owned
    Skeleton* m_pSkeleton;         // owned; null when nothing was loaded

private:
    struct NodeLookup;
    bool ParentChainEnds(int p_iNode) const;
    MeshNode* FindBuiltNode(int p_iNodeIndex) const;
    void DropSource();

    NodeLookup* m_pNodeLookup;  // owned; only while BuildMeshNodes runs
};

}  // namespace gfx

#endif
