#ifndef DAE_SUBMESH_H
#define DAE_SUBMESH_H

// One drawable part of a packed model: interleaved vertex data described by
// its layout entries, 16- or 32-bit indices, and the name of its material.

#include <cstdint>

#include "gfx/3D/DAE_Array.h"

namespace gfx {
namespace collada {

// One vertex element: six 32-bit words, the same in the file and in memory.
struct VertexLayoutDesc {
    uint32_t m_uUsage = 16;     // gfx::Attribute; 16 none
    uint32_t m_uType = 16;      // gfx::AttributeType; 16 none
    uint32_t m_uCount = 0;      // component count, low 8 bits used
    uint32_t m_uReserved0 = 0;  // kept as read
    uint32_t m_uReserved1 = 0;  // kept as read
    uint32_t m_uOffset = 0;     // byte offset in the vertex, low 16 bits used
};
static_assert(sizeof(VertexLayoutDesc) == 24, "a vertex layout entry is six 32-bit words in the file");

class ColladaSubMesh {
public:
    ColladaSubMesh();
    ~ColladaSubMesh();
    ColladaSubMesh(const ColladaSubMesh&) = delete;
    ColladaSubMesh& operator=(const ColladaSubMesh&) = delete;

    const char* GetName() const { return m_szName ? m_szName : ""; }
    // Takes a copy of n bytes as the name (cut at a NUL).
    bool SetName(const char* p_pBytes, uint32_t p_uLength);
    // Bytes of the index data: 4 or 2 per index.
    uint64_t IndexBytes() const { return uint64_t(m_uIndexCount) * (m_b32BitIndices ? 4 : 2); }
    uint64_t VertexBytes() const { return uint64_t(m_uVertexCount) * m_uVertexStride; }

    char* m_szName;
    char* m_szUnused;  // a second name, always empty; not in the file
    unsigned char* m_pVertexData;
    unsigned char* m_pIndexData;  // null when there are no indices
    uint32_t m_uVertexCount;
    uint32_t m_uVertexStride;
    uint32_t m_uIndexCount;
    bool m_b32BitIndices;
    uint32_t m_uBatchTriangleCount;
    // Not in the file and not used: five slots of -1, a 0, three lists.
    int32_t m_aiUnused[5];
    uint32_t m_uUnused;
    Array<uint32_t> m_lUnused0;
    Array<uint32_t> m_lUnused1;
    Array<uint32_t> m_lUnused2;
    Array<VertexLayoutDesc> m_lLayout;
};

}  // namespace collada
}  // namespace gfx

#endif
