/*
 * Creates an empty sub-mesh, frees its names and data buffers, and replaces its name with a
 * terminated copy.
 */
#include "gfx/3D/DAE_SubMesh.h"

#include <cstring>
#include <new>

namespace gfx {
namespace collada {

ColladaSubMesh::ColladaSubMesh()
    : m_szName(nullptr),
      m_szUnused(nullptr),
      m_pVertexData(nullptr),
      m_pIndexData(nullptr),
      m_uVertexCount(0),
      m_uVertexStride(0),
      m_uIndexCount(0),
      m_b32BitIndices(false),
      m_uBatchTriangleCount(0),
      m_aiUnused{-1, -1, -1, -1, -1},
      m_uUnused(0)
{
}

ColladaSubMesh::~ColladaSubMesh()
{
    delete[] m_szName;
    delete[] m_szUnused;
    delete[] m_pVertexData;
    delete[] m_pIndexData;
}

bool ColladaSubMesh::SetName(const char* p_pBytes, uint32_t p_uLength)
{
    // The copy is complete before the old name is freed, so running out of memory keeps the old
    // name. Five bytes take six, the last a zero.
    char* p = new (std::nothrow) char[size_t(p_uLength) + 1]();
    if (!p) return false;
    if (p_uLength) std::memcpy(p, p_pBytes, p_uLength);
    delete[] m_szName;
    m_szName = p;
    return true;
}

}  // namespace collada
}  // namespace gfx
