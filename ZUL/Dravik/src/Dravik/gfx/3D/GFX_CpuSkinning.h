#ifndef GFX_CPUSKINNING_H
#define GFX_CPUSKINNING_H

// Skinning on the CPU for devices without GL_OES_matrix_palette: the part's
// vertices are blended by their bone weights through the batch palettes and
// drawn from a buffer of their own, with the part's declaration and indices.
// Everything is allocated once in Prepare; Skin allocates nothing.

#include <cstdint>

#include "ZUL_SharedPtr.h"
#include "math/MATH_Matrix4.h"

namespace gfx {

class SkinnedSubMesh;
class VertexBuffer;
class VertexDefinition;

class CpuSkinning {
public:
    CpuSkinning();
    ~CpuSkinning();
    CpuSkinning(const CpuSkinning&) = delete;
    CpuSkinning& operator=(const CpuSkinning&) = delete;

    // Copies the part's vertices and indices and makes the buffer drawn
    // from. False (and nothing kept) when the part has no vertex buffer, no
    // 16-bit index buffer or no position of three 16.16 or float components.
    // A second call for the same part does nothing.
    bool Prepare(const SkinnedSubMesh* p_pSub);
    bool IsPreparedFor(const SkinnedSubMesh* p_pSub) const { return p_pSub != nullptr && m_pPrepared == p_pSub; }

    // Blends the vertices of every batch (those its indices reach) with the
    // batch's palette and uploads the result. Palette entries past a batch's
    // bone count and vertex indices past the vertices are skipped.
    void Skin(const SkinnedSubMesh* p_pSub, math::Matrix4* const* p_ppPalettes, unsigned p_uPaletteCount);

    // The definition to draw with once Skin has run; null before Prepare.
    VertexDefinition* GetDefinition() const { return m_pDefinition; }

    // Blends one vertex at p_pVertex (layout as described by the offsets)
    // into p_pOut. Exposed for the skinning of single vertices in tests.
    struct Layout {
        int positionOffset, positionType;  // type: 15 fixed, 0 float
        int normalOffset, normalType;      // -1 when absent
        int weightOffset, weightType, weightCount;
        int indexOffset, indexType, indexCount;
        unsigned stride;
    };
    static void SkinVertex(const Layout& p_layout, const uint8_t* p_pVertex, uint8_t* p_pOut,
                           const math::Matrix4* p_pPalette, unsigned p_uPaletteSize);

private:
    void Release();

    const SkinnedSubMesh* m_pPrepared;
    Layout m_layout;
    uint8_t* m_pSource;  // the part's vertices as uploaded
    uint8_t* m_pOut;     // the blended vertices
    unsigned m_uVertexCount;
    uint16_t* m_pIndices;
    unsigned m_uIndexCount;
    VertexDefinition* m_pDefinition;
};

}  // namespace gfx

#endif
