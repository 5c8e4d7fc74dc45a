#ifndef GFX_SUBMESH_H
#define GFX_SUBMESH_H

// One drawable part of a mesh: its vertex definition (declaration, vertex
// buffer, index buffer), primitive count, bounding box and names.

#include <cstdint>

#include "math/MATH_AxisAlignedBox.h"

namespace gfx {

class Mesh;
class VertexDefinition;

class SubMesh {
public:
    SubMesh();
    virtual ~SubMesh();
    virtual bool IsSkinned() const { return false; }

    SubMesh(const SubMesh&) = delete;
    SubMesh& operator=(const SubMesh&) = delete;

    char* m_szName;                         // owned
    char* m_szMaterialName;                 // owned
    VertexDefinition* m_pVertexDefinition;  // deleted by the mesh; null for an empty part
    uint32_t m_uPrimitiveCount;
    uint32_t m_uStartIndex;
    int32_t m_ePrimitiveType;  // 3: triangles
    math::AxisAlignedBox m_box;
    Mesh* m_pMesh;  // the owner, not owned
    int32_t m_iIndex;
};

}  // namespace gfx

#endif
