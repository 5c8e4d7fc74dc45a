/*
 * Blends vertices in main memory and uploads the result to a vertex buffer of its own. Prepare
 * resolves the part's declaration into a Layout, keeps one untouched copy of the vertices and one
 * output copy, and builds a VertexDefinition around a new buffer. Skin then walks the indices of
 * each bone batch and has SkinVertex blend from the untouched copy into the output copy, so
 * repeated calls start from the bind pose instead of adding up. Prepare has to succeed for a part
 * before Skin does anything for it.
 */
#include "gfx/3D/GFX_CpuSkinning.h"

#include <cstring>

#include "gfx/3D/GFX_SkinnedSubMesh.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_VertexDefinition.h"

namespace gfx {

namespace {

using math::Fixed;

// Reads component p_i, counted in elements of its type and not in bytes, as 16.16. A byte is
// scaled: 128 gives 128 * 65536 / 255 = 32896, about 0.502. For other types the result is false
// and p_out stays as it was.
bool ReadFixed(int p_iType, const uint8_t* p_p, int p_i, Fixed& p_out)
{
    switch (p_iType) {
        case ATTRTYPE_FIXED: {
            int32_t v;
            std::memcpy(&v, p_p + 4 * p_i, 4);
            p_out = Fixed::FromRaw(v);
            return true;
        }
        case ATTRTYPE_FLOAT: {
            float f;
            std::memcpy(&f, p_p + 4 * p_i, 4);
            p_out = Fixed(f);
            return true;
        }
        case ATTRTYPE_UBYTE:  // weights in bytes: 255 is 1.0
            p_out = Fixed::FromRaw(int32_t(p_p[p_i]) * 65536 / 255);
            return true;
        default:
            return false;
    }
}

void WriteFixed(int p_iType, uint8_t* p_p, int p_i, Fixed p_v)
{
    if (p_iType == ATTRTYPE_FIXED) {
        const int32_t v = p_v.Raw();
        std::memcpy(p_p + 4 * p_i, &v, 4);
    } else {
        const float f = p_v.ToFloat();
        std::memcpy(p_p + 4 * p_i, &f, 4);
    }
}

// Gives -1 for an unsupported type or a float out of range, NaN included because comparisons with
// it fail; SkinVertex skips such an influence. A 16.16 index keeps its whole part: raw 196608 is
// bone 3.
int ReadIndex(int p_iType, const uint8_t* p_p, int p_i)
{
    switch (p_iType) {
        case ATTRTYPE_UBYTE:
            return p_p[p_i];
        case ATTRTYPE_USHORT: {
            uint16_t v;
            std::memcpy(&v, p_p + 2 * p_i, 2);
            return v;
        }
        case ATTRTYPE_FIXED: {
            int32_t v;
            std::memcpy(&v, p_p + 4 * p_i, 4);
            return v >> 16;
        }
        case ATTRTYPE_FLOAT: {
            float f;
            std::memcpy(&f, p_p + 4 * p_i, 4);
            return (f >= 0.0f && f < 65536.0f) ? int(f) : -1;
        }
        default:
            return -1;
    }
}

unsigned SizeOf(int p_iType)
{
    switch (p_iType) {
        case ATTRTYPE_FLOAT:
        case ATTRTYPE_FIXED:
        case ATTRTYPE_INT:
        case ATTRTYPE_COLOR:
            return 4;
        case ATTRTYPE_SHORT:
        case ATTRTYPE_USHORT:
        case ATTRTYPE_SHORT_NORM:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

CpuSkinning::CpuSkinning()
    : m_pPrepared(nullptr),
      m_layout(),
      m_pSource(nullptr),
      m_pOut(nullptr),
      m_uVertexCount(0),
      m_pIndices(nullptr),
      m_uIndexCount(0),
      m_pDefinition(nullptr)
{
}

CpuSkinning::~CpuSkinning()
{
    Release();
}

// Resets every pointer and count, so it can run before the first Prepare, between two parts and
// again in the destructor.
void CpuSkinning::Release()
{
    delete[] m_pSource;
    delete[] m_pOut;
    delete[] m_pIndices;
    delete m_pDefinition;
    m_pSource = m_pOut = nullptr;
    m_pIndices = nullptr;
    m_pDefinition = nullptr;
    m_pPrepared = nullptr;
    m_uVertexCount = m_uIndexCount = 0;
}

bool CpuSkinning::Prepare(const SkinnedSubMesh* p_pSub)
{
    if (IsPreparedFor(p_pSub)) return true;
    Release();
    if (p_pSub == nullptr || p_pSub->m_pVertexDefinition == nullptr || BufferManager::m_pInstance == nullptr)
        return false;
    const VertexDefinition& def = *p_pSub->m_pVertexDefinition;
    VertexBuffer* pSource = def.GetDataSource(0).get();
    IndexBuffer* pIndices = def.GetIndexBuffer().get();
    const VertexDeclaration* pDecl = def.GetDeclaration().get();
    if (pSource == nullptr || pIndices == nullptr || pDecl == nullptr) return false;
    if (pIndices->GetIndexType() != IndexBuffer::INDEX_16 || pSource->GetVertexSize() == 0) return false;

    // An offset of -1 marks an attribute as absent until the loop finds a usable element for it.
    Layout l = {-1, 0, -1, 0, -1, 0, 0, -1, 0, 0, pSource->GetVertexSize()};
    for (int i = 0; i < pDecl->GetCount(); ++i) {
        const VertexElement& e = pDecl->GetElement(i);
        // Only data source 0 is copied below, so an offset into another stream would point at
        // nothing here.
        if (e.stream != 0) continue;
        const unsigned uEnd = e.offset + SizeOf(e.type) * e.components;
        if (uEnd > l.stride) continue;  // outside the vertex: never read
        const bool bReal = e.type == ATTRTYPE_FIXED || e.type == ATTRTYPE_FLOAT;
        switch (e.attribute) {
            case ATTR_POSITION:
                if (bReal && e.components >= 3) l.positionOffset = e.offset, l.positionType = e.type;
                break;
            case ATTR_NORMAL:
                if (bReal && e.components >= 3) l.normalOffset = e.offset, l.normalType = e.type;
                break;
            case ATTR_BLEND_WEIGHTS:
                if (bReal || e.type == ATTRTYPE_UBYTE)
                    l.weightOffset = e.offset, l.weightType = e.type, l.weightCount = e.components;
                break;
            case ATTR_BLEND_INDICES:
                l.indexOffset = e.offset, l.indexType = e.type, l.indexCount = e.components;
                break;
            default:
                break;
        }
    }
    // Nothing has been allocated up to this point, so a refusal leaves the object released.
    if (l.positionOffset < 0) return false;

    m_uVertexCount = pSource->GetNumVertices();
    m_uIndexCount = pIndices->GetCount();
    const unsigned uBytes = pSource->GetSize();
    m_pSource = new uint8_t[uBytes];
    m_pOut = new uint8_t[uBytes];
    m_pIndices = new uint16_t[m_uIndexCount ? m_uIndexCount : 1];
    pSource->Read(m_pSource, uBytes, 0);
    // The output starts as a full copy because SkinVertex writes positions and normals only; all
    // other attributes have to be there already.
    std::memcpy(m_pOut, m_pSource, uBytes);
    if (m_uIndexCount) pIndices->Read(m_pIndices, m_uIndexCount * 2, 0);

    m_pDefinition = new VertexDefinition();
    // Declaration and index buffer are shared with the part, so the new buffer has to keep its
    // stride and vertex order.
    m_pDefinition->SetDeclaration(def.GetDeclaration());
    m_pDefinition->SetIndexBuffer(def.GetIndexBuffer());
    m_pDefinition->SetDataSource(
        0, BufferManager::m_pInstance->CreateVertexBuffer(m_uVertexCount, l.stride, Buffer::USAGE_DYNAMIC));
    m_layout = l;
    m_pPrepared = p_pSub;
    return true;
}

// Adds up weight * (matrix * vertex) over the influences. Matrices are column-major with the
// translation in elements 12 to 14, which normals leave out. With weights 0.75 and 0.25 and bones
// that shift x by 4 and 8, x = 1 becomes 5 * 0.75 + 9 * 0.25 = 6. Weights are used as stored and
// not rescaled to total 1.
void CpuSkinning::SkinVertex(const Layout& p_l, const uint8_t* p_pVertex, uint8_t* p_pOut,
                             const math::Matrix4* p_pPalette, unsigned p_uPaletteSize)
{
    Fixed p[3], n[3], outP[3] = {}, outN[3] = {};
    for (int c = 0; c < 3; ++c) ReadFixed(p_l.positionType, p_pVertex + p_l.positionOffset, c, p[c]);
    const bool bNormal = p_l.normalOffset >= 0;
    if (bNormal)
        for (int c = 0; c < 3; ++c) ReadFixed(p_l.normalType, p_pVertex + p_l.normalOffset, c, n[c]);
    // Without weights the first index carries the whole vertex; without
    // indices the first palette entry does.
    const int iInfluences = p_l.weightOffset >= 0 ? p_l.weightCount : 1;
    bool bAny = false;
    for (int k = 0; k < iInfluences; ++k) {
        Fixed w = Fixed(1);
        if (p_l.weightOffset >= 0 && !ReadFixed(p_l.weightType, p_pVertex + p_l.weightOffset, k, w)) continue;
        // A zero weight is passed over before its index is read, so an unused slot may hold any
        // index.
        if (w == Fixed()) continue;
        int iBone = 0;
        if (p_l.indexOffset >= 0)
            iBone = k < p_l.indexCount ? ReadIndex(p_l.indexType, p_pVertex + p_l.indexOffset, k) : -1;
        if (iBone < 0 || unsigned(iBone) >= p_uPaletteSize) continue;
        const math::Matrix4& m = p_pPalette[iBone];
        for (int r = 0; r < 3; ++r) {
            const Fixed v = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
            outP[r] += v * w;
            if (bNormal) outN[r] += (m[r] * n[0] + m[4 + r] * n[1] + m[8 + r] * n[2]) * w;
        }
        bAny = true;
    }
    if (!bAny) return;  // nothing moves the vertex: it keeps its bind position
    for (int c = 0; c < 3; ++c) WriteFixed(p_l.positionType, p_pOut + p_l.positionOffset, c, outP[c]);
    if (bNormal)
        for (int c = 0; c < 3; ++c) WriteFixed(p_l.normalType, p_pOut + p_l.normalOffset, c, outN[c]);
}

void CpuSkinning::Skin(const SkinnedSubMesh* p_pSub, math::Matrix4* const* p_ppPalettes, unsigned p_uPaletteCount)
{
    if (!IsPreparedFor(p_pSub) || p_ppPalettes == nullptr) return;
    const unsigned uBatches = p_pSub->m_uBatchCount < p_uPaletteCount ? p_pSub->m_uBatchCount : p_uPaletteCount;
    for (unsigned b = 0; b < uBatches; ++b) {
        const SkinnedSubMesh::BoneBatch& batch = p_pSub->m_pBatches[b];
        const math::Matrix4* pPalette = p_ppPalettes[b];
        if (pPalette == nullptr || batch.firstIndex > m_uIndexCount) continue;
        // Worked out in 64 bits: 1431655766 triangles times 3 would wrap to 2 in 32 bits and slip
        // under the clamp.
        uint64_t uEnd = uint64_t(batch.firstIndex) + uint64_t(batch.triangleCount) * 3u;
        if (uEnd > m_uIndexCount) uEnd = m_uIndexCount;
        // A vertex is blended again for each index that names it, with the same result inside one
        // batch; a vertex shared by two batches keeps the blend of the later one.
        for (uint64_t i = batch.firstIndex; i < uEnd; ++i) {
            const unsigned v = m_pIndices[i];
            if (v >= m_uVertexCount) continue;
            const size_t uOffset = size_t(v) * m_layout.stride;
            SkinVertex(m_layout, m_pSource + uOffset, m_pOut + uOffset, pPalette, batch.boneCount);
        }
    }
    m_pDefinition->GetDataSource(0)->Write(m_pOut, m_uVertexCount * m_layout.stride, 0);
}

}  // namespace gfx
