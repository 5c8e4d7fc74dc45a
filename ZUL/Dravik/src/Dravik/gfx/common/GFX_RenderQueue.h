#ifndef GFX_RENDERQUEUE_H
#define GFX_RENDERQUEUE_H

#include <cstdint>

#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_MaterialTechnique.h"
#include "gfx/common/GFX_Renderable.h"
#include "math/MATH_Matrix4.h"

namespace gfx {

class Batcher;
class VertexDeclaration;
class VertexDefinition;

// The frame's draw list. Drawables submit themselves through
// Renderable::Render; the owner of the frame then has the queue draw. Five
// 2D primitive queues (quads, point sprites, lines and two more) are drawn
// in submission order through a batcher each; three 3D queues (default,
// alpha-blended, multipass) are filed and sorted by material and drawn by
// Render3D. Queue storage only grows, so a steady frame allocates nothing.
class RenderQueue {
public:
    typedef gfx::PrimitiveRenderType PrimitiveRenderType;
    static constexpr int kNumPrimQueues = 5;
    static constexpr uint32_t kFirstAutoDepth = 0x7FFFFFFF;

    struct Entry {
        Renderable* m_pRenderable;
        uint64_t m_ullKey;
    };

    // Both arguments are unused.
    RenderQueue(unsigned int p_uiUnused0 = 0, unsigned int p_uiUnused1 = 0);
    virtual ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Virtual operations, in slot order.
    virtual void Add(Renderable* p_pRenderable);
    virtual void Render();
    virtual void RenderPrimitives(PrimitiveRenderType p_eType);
    virtual void Render3D(bool p_bClear);
    virtual void ClearCurrentPrimitives();
    virtual void ResetBatcherBufferIndexes();
    virtual void Sort();
    virtual void SortPrimitiveQueue(PrimitiveRenderType p_eType);
    virtual void Add(PrimitiveRenderType p_eType, Renderable* p_pRenderable);
    virtual void CreateEntry(Entry* p_pEntry, Renderable* p_pRenderable);

    void SetBatchersTransform(const math::Matrix4& p_m);
    uint64_t GetDefaultKey(Renderable* p_pRenderable);
    static int DefaultComparator(const void* p_pA, const void* p_pB);
    static ZUL::sptr<VertexDeclaration> GetPosUVColorVertexDecl();

    // Read access for tests and tools.
    uint32_t GetPrimCount(int p_iQueue) const { return m_auiPrimCount[p_iQueue]; }
    uint32_t GetPrimCapacity(int p_iQueue) const { return m_auiPrimCapacity[p_iQueue]; }
    const Entry* GetPrimEntries(int p_iQueue) const { return m_apPrimEntries[p_iQueue]; }
    uint32_t GetNextDepth(int p_iQueue) const { return m_auiNextDepth[p_iQueue]; }
    Batcher* GetBatcher(int p_iSet, int p_iQueue) const { return m_apBatchers[p_iSet][p_iQueue]; }

    static RenderQueue* m_pActive;
    static bool m_bIsRendering;
    static ECommonTechnique m_eCurrentTechnique;
    static ZUL::sptr<VertexDeclaration> s_vertexDeclPosUVColor;
    static ZUL::sptr<VertexDeclaration> s_vertexDeclPosColor;
    static ZUL::sptr<VertexDeclaration> s_vertexDeclPosColorPoint;

    Entry* m_pDefaultEntries;
    uint32_t m_uiDefaultCount;
    uint32_t m_uiDefaultCapacity;
    Entry* m_pAlphaEntries;
    uint32_t m_uiAlphaCount;
    uint32_t m_uiAlphaCapacity;
    Entry* m_pMultipassEntries;
    uint32_t m_uiMultipassCount;
    uint32_t m_uiMultipassCapacity;
    uint32_t m_uiBatcherSet;
    Entry* m_apPrimEntries[kNumPrimQueues];
    uint32_t m_auiPrimCount[kNumPrimQueues];
    uint32_t m_auiPrimCapacity[kNumPrimQueues];
    uint32_t m_auiNextDepth[kNumPrimQueues];
    Batcher* m_apBatchers[2][kNumPrimQueues];
    math::Matrix4 m_mBatchTransform;

    // Binds the streams of a vertex definition and resolves its declaration
    // (also used by drawables that switch streams while drawn, such as parts
    // skinned on the CPU).
    static void BindVertexLayout(VertexDefinition* p_pDefinition, const ZUL::sptr<Material>& p_spMaterial);

private:
    // The two batchers (set 0, then set 1) of one 2D queue.
    void MakeBatchers(int p_iQueue, const ZUL::sptr<VertexDeclaration>& p_spLayout);
    // The next free entry of a queue, doubling its storage when it is full.
    static Entry* Append(Entry*& p_pEntries, uint32_t& p_uiCount, uint32_t& p_uiCapacity);
    // Sets the render state's per-object matrices from a world matrix.
    static void SetObjectMatrices(const math::Matrix4& p_mWorld);
};

}  // namespace gfx

#endif
