/*
 * Construction and release of mesh parts, plain and skinned, where each destructor frees only the
 * arrays its own class owns.
 */
#include "gfx/3D/GFX_SubMesh.h"

#include "gfx/3D/GFX_SkinnedSubMesh.h"

namespace gfx {

SubMesh::SubMesh()
    : m_szName(nullptr),
      m_szMaterialName(nullptr),
      m_pVertexDefinition(nullptr),
      m_uPrimitiveCount(0),
      m_uStartIndex(0),
      m_ePrimitiveType(3),
      m_box(),
      m_pMesh(nullptr),
      m_iIndex(-1)
{
}

SubMesh::~SubMesh()
{
    delete[] m_szName;
    delete[] m_szMaterialName;
}

// A batch count of 0 leaves the array null; otherwise every batch starts zeroed.
SkinnedSubMesh::SkinnedSubMesh(unsigned p_uBatchCount)
    : m_uBatchCount(p_uBatchCount), m_pBatches(p_uBatchCount ? new BoneBatch[p_uBatchCount]() : nullptr)
{
}

SkinnedSubMesh::~SkinnedSubMesh()
{
    delete[] m_pBatches;
}

}  // namespace gfx
