#ifndef GFX_BATCHER_H
#define GFX_BATCHER_H

#include <cstdint>

#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_Buffer.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_Renderable.h"
#include "gfx/common/GFX_VertexBuffer.h"
#include "gfx/common/GFX_VertexDeclaration.h"
#include "math/MATH_Matrix4.h"

namespace gfx {

class MaterialInstance;
class MaterialPass;

// The pass a material instance draws with: the current pass of its
// material's current technique, else that technique's first pass; null
// when there is none.
MaterialPass* ActivePassOf(const MaterialInstance* p_pInstance);

// Draws one 2D primitive queue in as few draws as it can: copies every
// renderable's vertices into one dynamic vertex buffer, writes their indices
// rebased onto it into one dynamic index buffer, and splits the sequence
// into ranges wherever the material instance or the scissor rectangle
// changes. The whole batch is drawn under one world matrix, its transform.
class Batcher : public Renderable {
public:
    // Highest vertex a 16-bit index can address, plus one.
    static constexpr uint32_t kMaxVerticesPerDraw = 0x10000;

    struct Range {
        uint32_t m_uiStart;
        uint32_t m_uiNumPrimitives;
        int16_t m_aScissor[4];
        Renderable* m_pRenderable;
    };

    Batcher(unsigned p_uiNumVertices, unsigned p_uiNumIndices, unsigned p_uiVertexSize,
            const ZUL::sptr<VertexDeclaration>& p_spDeclaration, PrimitiveType p_ePrimitiveType, int p_iNumBuffers);
    ~Batcher() override;

    // Draws the renderables of the entries in order; nothing for a count of 0 or less.
    void Render(RenderQueue::Entry* p_pEntries, int p_iCount);
    using Renderable::Render;
    void DestroyBuffers();

    int GetNumBuffers() const { return m_iNumBuffers; }
    int GetNumRanges() const { return m_iNumRanges; }
    const Range& GetRange(int p_iIndex) const { return m_pRanges[p_iIndex]; }
    int GetRangeCapacity() const { return m_iRangeCapacity; }
    const ZUL::sptr<VertexBuffer>& GetVertexBuffer(int p_iSlot) const { return m_aspVertexBuffers[p_iSlot]; }
    const ZUL::sptr<IndexBuffer>& GetIndexBuffer(int p_iSlot) const { return m_aspIndexBuffers[p_iSlot]; }
    // Draw calls made by the last Render.
    int GetNumDraws() const { return m_iNumDraws; }

    int m_iNumBuffers;
    int m_iBufferIndex;
    ZUL::sptr<VertexBuffer>* m_aspVertexBuffers;
    ZUL::sptr<IndexBuffer>* m_aspIndexBuffers;
    Range* m_pRanges;
    int m_iRangeCapacity;
    // Never set: batches that would need 32-bit indices are split instead,
    // because the device draws 16-bit indices only.
    bool m_b32BitIndices;
    math::Matrix4 m_mTransform;

private:
    // Fills slot k with entries [p_iFirst, p_iFirst + p_iCount) and draws them.
    void RenderChunk(RenderQueue::Entry* p_pEntries, int p_iCount);
    void EnsureRoom(uint32_t p_uiVerts, uint32_t p_uiIndices, uint32_t p_uiVertexSize);
    void CloseRange(uint32_t p_uiStart, uint32_t p_uiPrims, Renderable* p_pRenderable);
    void DrawRanges();

    int m_iNumRanges;
    int m_iNumDraws;
};

}  // namespace gfx

#endif
